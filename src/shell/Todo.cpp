/*
 * Gathers small helpers the windows share: placing and opening them, filtering typed keys,
 * checking texts and files, and writing the data-source file. Key filtering runs in layers: a
 * filter function judges one character and may replace it, and an event filter installed on the
 * box applies it to each key press. Client windows receive their client through the globals
 * ClienteActual and NombreCliente, set just before opening and reset afterwards.
 */
#include "shell/Todo.h"
#include <QKeyEvent>
#include "platform/db/conexion.h"
#include "platform/rutas.h"
#include "platform/ui/espera.h"
#include "platform/ui/formulario.h"
#include "shell/globales.h"
#include "platform/ui/dialogos.h"
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <limits>

namespace {
QString& formatoFechaCortaTodo() { static QString f = "dd/MM/yyyy"; return f; }

// The program's own data-source file, odbc.ini beside the program; an entry missing is created.
bool escribirDSN(const QString& nombre, const QString& servidor, const QString& base)
{
    QSettings s(rutas::RutaPrograma() + "/odbc.ini", QSettings::IniFormat);
    s.beginGroup(nombre);
    s.setValue("SERVER", servidor);
    s.setValue("DESCRIPTION", nombre);
    s.setValue("DATABASE", base);
    s.endGroup();
    // Writes the file now, so that the status below reports the result of the write itself.
    s.sync();
    return s.status() == QSettings::NoError;
}
} // namespace

void PunteroEspera() { ui::PunteroEspera(); }
void PunteroNormal() { ui::PunteroNormal(); }

// Only -1 counts as checked; 1 gives 0, whereas ValorBooleano takes any nonzero value as true.
int ValorCheck(int valor) { return valor == -1 ? 1 : 0; }
bool ValorBooleano(int valor) { return valor != 0; }

QString CompletarDerecha(const QString& texto, int largo)
{
    return bd::completarDerecha(texto, largo);
}

void MostrarForm(ui::Formulario* f)
{
    if (!f) return;
    ui::MostrarVentana(f, ui::Modo::Modeless);
}

// Centres on the parent, keeps the window on the screen, then lifts it by elevacion. A 400x300
// window over a 1024x768 parent at 0,0 with elevacion 27 lands at x 312, y 234 - 27 = 207.
QPoint PosicionCentrada(const QSize& ventana, const QRect& padre, const QSize& pantalla, int elevacion)
{
    int x = (padre.width() - ventana.width()) / 2 + padre.left();
    int y = (padre.height() - ventana.height()) / 2 + padre.top();
    if (ventana.width() + x > pantalla.width()) x = pantalla.width() - ventana.width();
    else if (x < 0) x = 0;
    if (ventana.height() + y > pantalla.height()) y = pantalla.height() - ventana.height();
    y -= elevacion;
    // Comes last because both the lift and a window taller than the screen can make y negative.
    if (y < 0) y = 0;
    return {x, y};
}

void CentrarForm(ui::Formulario* f, QWidget* padre)
{
    if (!f) return;
    QWidget* m = f->marco();
    QScreen* pantalla = m->screen() ? m->screen() : QApplication::primaryScreen();
    // 400 twips at the screen's resolution
    int elevacion = pantalla ? ui::Pixeles(400, pantalla->logicalDotsPerInchY()) : 27;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m); sub && sub->mdiArea()) {
        // a child window lives in the main window's client area
        QRect area = sub->mdiArea()->viewport()->rect();
        m->move(PosicionCentrada(m->size(), area, area.size(), elevacion));
        return;
    }
    if (!padre) padre = ui::ventanaPrincipal();
    QRect pant = pantalla ? pantalla->geometry() : QRect(0, 0, 1024, 768);
    QRect r = padre ? padre->frameGeometry() : pant;
    m->move(PosicionCentrada(m->frameSize(), r, pant.size(), elevacion));
}

QString LeerConfigRegional(int item)
{
    switch (item) {
    case 14: return ",";
    case 15: return ".";
    case 0x1F: return formatoFechaCortaTodo();
    default:
        ui::MsgBox("Error Confg Regional Editando valor " + QString::number(item));
        return QString();
    }
}

// Returns the accepted key, or 0 to reject it. The swap of "." for "," is made in the caller's
// variable and comes before the check, so the replaced key is the one judged.
static int filtroTecla(int& tecla, const QString& permitidos)
{
    if (SeparadorDecimal == "," && tecla == '.') tecla = ',';
    // Backspace, Tab and Enter pass whatever the permitted set is.
    if (tecla == 8 || tecla == 9 || tecla == 13) return tecla;
    if (tecla > 0 && tecla < 0x10000 && permitidos.contains(QChar(tecla))) return tecla;
    return 0;
}

int SoloDecimales(int& tecla) { return filtroTecla(tecla, "0123456789.,+-"); }
int SoloEnteros(int& tecla) { return filtroTecla(tecla, "0123456789"); }

namespace {

// Each typed character goes through the filter; keys that type nothing (Enter, Backspace, Tab,
// arrows, Delete) and shortcuts pass untouched.
class FiltroTeclas : public QObject {
public:
    FiltroTeclas(int (*filtro)(int&), QObject* parent) : QObject(parent), filtro_(filtro) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const QString t = k->text();
        if (t.isEmpty() || t.at(0) < QChar(' ') || t.at(0) == QChar(0x7f)) return false;
        QString paso;
        for (QChar c : t) {
            int tecla = c.unicode();
            // One refused character drops the whole event; returning true keeps it from the box.
            if (filtro_(tecla) == 0) return true;
            paso += QChar(tecla);
        }
        if (paso == t) return false;
        // the filter changed the key ("." where "," is the decimal separator): type that one
        QKeyEvent cambiada(QEvent::KeyPress, paso == "," ? int(Qt::Key_Comma) : 0, k->modifiers(), paso);
        // The new event passes through this filter again, but "," comes out unchanged, so it goes
        // on to the box and the resending stops.
        QCoreApplication::sendEvent(o, &cambiada);
        return true;
    }

private:
    int (*filtro_)(int&);
};

} // namespace

// The box is the filter's parent and deletes it along with itself.
void FiltrarTeclas(QWidget* caja, int (*filtro)(int&)) { caja->installEventFilter(new FiltroTeclas(filtro, caja)); }

void TeclasSoloEnteros(QWidget* caja) { FiltrarTeclas(caja, &SoloEnteros); }

void TeclasSoloDecimales(QWidget* caja) { FiltrarTeclas(caja, &SoloDecimales); }

void MostrarConCliente(const QString& ventana, const QString& tag, int codigo, ui::Formulario* abridor,
                       const std::optional<QString>& nombre)
{
    ClienteActual = codigo;
    if (nombre) NombreCliente = *nombre;
    ui::MostrarConTag(ventana, tag, ui::Modo::Modal, abridor);
    // Cleared once the modal call returns, so that a later window does not pick up this client.
    // NombreCliente is touched only when a name was given.
    ClienteActual = 0;
    if (nombre) NombreCliente.clear();
}

// Accepts plain digits only: a sign, a separator or an inner space gives nullopt.
std::optional<int> EnteroDeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    // Ten digits are enough for the largest int, 2147483647, and cannot overflow the qint64 below;
    // 9999999999 gets that far and is refused by the range test.
    if (t.isEmpty() || t.size() > 10) return std::nullopt;
    for (QChar c : t)
        if (c < QChar('0') || c > QChar('9')) return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}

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
    return escribirDSN(nombre, servidor, baseDatos);
}

bool ConfigurarDSN(const QString& servidor, const QString& baseDatos)
{
    return escribirDSN("Qel", servidor, baseDatos);
}
