#include "shell/Todo.h"
#include "platform/rutas.h"
#include "platform/ui/espera.h"
#include "platform/ui/formulario.h"
#include "shell/globales.h"
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

namespace {
QString& formatoFechaCortaTodo() { static QString f = "dd/MM/yyyy"; return f; }

bool escribirDSN(const QString& nombre, const QString& servidor, const QString& base, bool debeExistir)
{
    QSettings s(rutas::RutaPrograma() + "/odbc.ini", QSettings::IniFormat);
    if (debeExistir && !s.childGroups().contains(nombre)) return false;
    s.beginGroup(nombre);
    s.setValue("SERVER", servidor);
    s.setValue("DESCRIPTION", nombre);
    s.setValue("DATABASE", base);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}
} // namespace

void PunteroEspera() { ui::PunteroEspera(); }
void PunteroNormal() { ui::PunteroNormal(); }

int ValorCheck(int valor) { return valor == -1 ? 1 : 0; }
bool ValorBooleano(int valor) { return valor != 0; }

QString CompletarDerecha(const QString& texto, int largo)
{
    if (largo <= 0) return QString();
    return (texto + QString(largo, ' ')).left(largo);
}

void MostrarForm(ui::Formulario* f)
{
    if (!f) return;
    ui::MostrarVentana(f, ui::Modo::Modeless);
}

void CentrarForm(ui::Formulario* f, QWidget*)
{
    if (f) f->centrar();
}

QString LeerConfigRegional(int item)
{
    switch (item) {
    case 14: return ",";
    case 15: return ".";
    case 0x1F: return formatoFechaCortaTodo();
    default: return QString();
    }
}

static int filtroTecla(int& tecla, const QString& permitidos)
{
    if (SeparadorDecimal == "," && tecla == '.') tecla = ',';
    if (tecla == 8 || tecla == 9 || tecla == 13) return tecla;
    if (tecla > 0 && tecla < 0x10000 && permitidos.contains(QChar(tecla))) return tecla;
    return 0;
}

int SoloDecimales(int& tecla) { return filtroTecla(tecla, "0123456789.,+-"); }
int SoloEnteros(int& tecla) { return filtroTecla(tecla, "0123456789"); }

void SeleccionarTexto(QWidget* control)
{
    if (auto* e = dynamic_cast<QLineEdit*>(control)) e->selectAll();
}

bool ExisteArchivo(const QString& ruta)
{
    if (ruta.trimmed().isEmpty()) return false;
    QFileInfo fi(rutas::Mapear(ruta));
    return fi.exists() && fi.isFile();
}

void CambiarCR(QString&) { formatoFechaCortaTodo() = "dd/MM/yyyy"; }

QString FormatoFechaCorta() { return formatoFechaCortaTodo(); }

bool CrearDSN(const QString& nombre, const QString& servidor, const QString& baseDatos)
{
    return escribirDSN(nombre, servidor, baseDatos, false);
}

bool ConfigurarDSN(const QString& servidor, const QString& baseDatos)
{
    return escribirDSN("Qel", servidor, baseDatos, true);
}
