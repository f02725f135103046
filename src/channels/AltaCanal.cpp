/*
 * Builds the common frame of the channel registration windows and the steps their handlers share.
 * armarCajas() and armarComandos() create the widgets and have to run before cargarCliente(),
 * which fills the boxes, empties the list and may disable Guardar. A save can then go from
 * entradaValida() to codigoCliente(), completarAlta() and informarAlta(), while empezarListado()
 * and terminarListado() frame a listing. The customer is copied from the frmConsul grid once per
 * cargarCliente() call.
 */
#include "channels/AltaCanal.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

bool canales::ClienteDeConsulta(QString* codigo, QString* nombre)
{
    ui::Formulario* consulta = ui::Instancia("frmConsul");
    if (!consulta) return false;
    auto* grilla = consulta->findChild<ui::Grilla*>("grd1");
    if (!grilla || grilla->Rows() == 0 || grilla->Row() < 0) return false;
    *codigo = grilla->texto("Codigo").trimmed();
    *nombre = grilla->texto("Nombre");
    // A row with a blank code also answers false, although nombre has been filled by then.
    return !codigo->isEmpty();
}

QString canales::TextoFechaHora(const QDateTime& f)
{
    if (f.time() == QTime(0, 0)) return f.toString("dd/MM/yyyy");
    return f.toString("dd/MM/yyyy HH:mm:ss");
}

QString canales::MensajeRegistro(const QString& primera, const CanalUsuario& c)
{
    return primera + "\r\nCancela agregado\r\nCliente: " + QString::number(c.QelCod) + " " + c.QelNom
        + "\r\nCanal: " + c.UserQn + " Alta:" + TextoFechaHora(c.Falta);
}

QString canales::SelloAlta(clsLogUserN& log)
{
    // Has to come before the list below, which reads the OutIP, OutMac and OutPc it refreshes.
    log.VeoCnnSql();
    return QStringList{QString::number(IdUsuario), NombreUsuario, NombreTipoUsuario, NombreEquipo,
                       log.OutIP, log.OutMac, log.OutPc}
        .join("/");
}

void canales::CajaRuvIzivu(int numero, const QString& descripcion, const QString& donde)
{
    ui::MsgBox("Error: " + QString::number(numero) + "\r\nDesc.: (" + descripcion + ") \r\nProc.: " + donde,
               ui::vbCritical, "Ruv Izivu");
}

QGridLayout* canales::VentanaAltaCanal::armarCajas(const QString& etiquetaCanal, int largoCanal,
                                                   const QString& etiquetaPwd)
{
    auto* g = new QGridLayout;
    // Takes the member pointer by reference and fills it. The label goes in col and the box in col
    // + 1, so txtNombre at column 2 has its box in column 3, the one that stretches.
    auto caja = [&](QLineEdit*& c, const char* nombre, const QString& etiqueta, int fila, int col, int largo) {
        c = new QLineEdit(this);
        c->setObjectName(nombre);
        // A length of 0 leaves the box without a limit.
        if (largo > 0) ui::LimitarCaracteres(c, largo);
        ui::SeleccionarAlEntrar(c);
        g->addWidget(new QLabel(etiqueta, this), fila, col);
        g->addWidget(c, fila, col + 1);
    };
    caja(txtCodCli, "txtCodCli", "Cod. Cliente:", 0, 0, 0);
    caja(txtNombre, "txtNombre", "Nombre:", 0, 2, 0);
    caja(txtCanal, "txtCanal", etiquetaCanal, 1, 0, largoCanal);
    caja(txtPwd, "txtPwd", etiquetaPwd, 1, 2, 50);
    txtCodCli->setReadOnly(true);
    txtNombre->setReadOnly(true);
    TeclasSoloEnteros(txtCanal);
    g->setColumnStretch(3, 1);
    return g;
}

void canales::VentanaAltaCanal::armarComandos(QVBoxLayout* raiz, const QList<ui::ColumnaGrilla>& columnas)
{
    auto* botones = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto) {
        b = ui::Boton(this, nombre, texto);
        botones->addWidget(b);
    };
    botones->addStretch(1);
    boton(cmdAgregar, "cmdAgregar", "Guardar");
    boton(cmdVer, "cmdVer", "Ver Cargados");
    boton(cmdVolver, "cmdVolver", "Volver");
    raiz->addLayout(botones);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas(columnas);
    grd1->setCaption("Clientes");
    raiz->addWidget(grd1, 1);
    // abriendo_ is tested at each click, not when connecting. While abrir() is still constructing,
    // its pointer is null, so a click let through then could start a second open of the same
    // object.
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdAgregar_Click(); });
    QObject::connect(cmdVer, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVer_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVolver_Click(); });
}

void canales::VentanaAltaCanal::cargarCliente(int ancho)
{
    QString codigo, nombre;
    const bool hay = ClienteDeConsulta(&codigo, &nombre);
    txtCodCli->setText(codigo);
    txtNombre->setText(nombre);
    marco()->resize(ui::Pixeles(ancho, logicalDpiX()), ui::Pixeles(2940, logicalDpiY()));
    grd1->RemoveAll();
    if (!hay) {
        // Nothing here enables Guardar again, which is why the message asks for the window to be
        // reopened.
        cmdAgregar->setEnabled(false);
        ui::MsgBox(SIN_CLIENTE, ui::vbExclamation);
    }
}

bool canales::VentanaAltaCanal::entradaValida(const char* mensajeCanal)
{
    if (txtCodCli->text().trimmed().isEmpty()) {
        ui::MsgBox(SIN_CLIENTE, ui::vbExclamation);
        return false;
    }
    // the box takes digits only; a text pasted past its key filter (a CUIT with dashes) would
    // be another user to every lookup
    const QString canal = txtCanal->text().trimmed();
    // all_of is true for an empty text, so the size test is what stops a blank box. "7" and
    // "20-1234" are refused, " 45 " passes.
    const bool digitos = std::all_of(canal.begin(), canal.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (canal.size() < 2 || !digitos) {
        ui::MsgBox(mensajeCanal, ui::vbExclamation);
        txtCanal->setFocus();
        return false;
    }
    return true;
}

std::optional<int> canales::VentanaAltaCanal::codigoCliente(const QString& donde)
{
    bool ok = false;
    // Parsing in 64 bits first tells the two failures apart: "3000000000" is a number but exceeds
    // 2147483647, giving error 6, while "12a" does not parse and gives 13.
    const qint64 n = txtCodCli->text().trimmed().toLongLong(&ok);
    if (!ok) {
        CajaRuvIzivu(13, "No coinciden los tipos", donde);
        return std::nullopt;
    }
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        CajaRuvIzivu(6, "Desbordamiento", donde);
        return std::nullopt;
    }
    return int(n);
}

void canales::VentanaAltaCanal::completarAlta(CanalUsuario& c, int cliente)
{
    c.QelCod = cliente;
    c.QelNom = txtNombre->text();
    // Goes in as typed, with the blanks entradaValida() ignored; ExisteCanal() trims both sides
    // when it compares.
    c.UserQn = txtCanal->text();
    c.PassQn = txtPwd->text();
    // The first log() builds its object and may let events run; the boxes have been copied by
    // then.
    c.Ualta = SelloAlta(*log());
}

void canales::VentanaAltaCanal::informarAlta(bool bien, bool dicho)
{
    if (bien)
        ui::MsgBox("Alta correcta!!!", ui::vbInformation);
    else if (!dicho)
        ui::MsgBox("problemas en el alta contacte a su administrador", ui::vbCritical);
}

bool canales::VentanaAltaCanal::empezarListado(const bd::RS& rs)
{
    if (rs) return true;
    // The pointer is restored before the box opens, since a failed start does not go through
    // terminarListado().
    PunteroNormal();
    ui::MsgBox("No se puede conectar a la nube. intente mas tarde", ui::vbInformation);
    return false;
}

void canales::VentanaAltaCanal::terminarListado(int alto)
{
    PunteroNormal();
    marco()->resize(ui::Pixeles(10785, logicalDpiX()), ui::Pixeles(alto, logicalDpiY()));
}
