/*
 * Runs a catalog maintenance window: a grid of rows, a detail box for the current one, and buttons
 * that move between consulting, adding and editing. Texts, sizes and options come from t_, while
 * leerTabla, cargarParaEditar, alta, cambio and baja do the reading and storing. CargoGrilla fills
 * the grid and MuestroFila copies its current row into the boxes. Agregar and Editar set modo_ and
 * disable the grid; Ok stores according to modo_, and aConsulta returns to consulting. The key
 * shown in cajaClave() ties the boxes to a row, so the handlers check it before they act.
 */
#include "shell/frmMantenimiento.h"
#include "platform/ui/formulario.h"
#include "platform/db/conexion.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/filarecordada.h"
#include "shell/ClaseDatos.h"
#include "shell/Todo.h"
#include <QCoreApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Limits what the user types without touching what setText puts in.
class LargoTecleoMant : public QValidator {
public:
    LargoTecleoMant(int n, QObject* parent) : QValidator(parent), n_(n) {}
    // Exactly n_ characters are still accepted: with n_ = 5, the sixth keystroke gives Invalid and
    // the line edit refuses it. The length is the one bd::caracteres counts, not the QString size.
    State validate(QString& t, int&) const override { return bd::caracteres(t) <= n_ ? Acceptable : Invalid; }
private:
    int n_;
};

} // namespace

frmMantenimiento::frmMantenimiento(const Textos& t) : t_(t)
{
    setCaption(t_.caption);
    setSinMaximizar(!t_.maximizar);
    // Changing a window flag hides a window that is already visible, so this is done here, before
    // it is shown.
    if (!t_.maximizar) setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setTabulacionVisible(true);

    auto* raiz = new QVBoxLayout(this);
    // Starts empty and sits above the grid, so whatever is added to it later appears there without
    // rebuilding the layout.
    arriba = new QVBoxLayout;
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    QList<ui::ColumnaGrilla> cols;
    for (const QString& c : t_.columnas) cols.append(ui::ColumnaGrilla{c});
    grd1->definirColumnas(cols);
    grd1->setCaption(t_.captionInicial);
    raiz->addWidget(grd1, 1);

    Frame1 = new QGroupBox(t_.captionDetalle, this);
    Frame1->setObjectName("Frame1");
    Frame1->setStyleSheet("QGroupBox#Frame1 { font-weight: bold; } QGroupBox#Frame1 * { font-weight: normal; }");
    detalle = new QFormLayout(Frame1);
    txtCodigo = new QLineEdit(Frame1);
    txtCodigo->setObjectName("txtCodigo");
    // Being disabled as well as read-only, the box takes no typing even when its read-only state
    // is lifted.
    txtCodigo->setEnabled(false);
    txtCodigo->setReadOnly(true);
    // The tag is what LimpioCampos looks for: a box without it keeps its text when a new row is
    // started.
    etiquetar(txtCodigo, "TBOX");
    txtNombre = new QLineEdit(Frame1);
    txtNombre->setObjectName("txtNombre");
    ui::LimitarCaracteres(txtNombre, t_.largoNombre);
    txtNombre->setReadOnly(true);
    etiquetar(txtNombre, "TBOX");
    lblCodigo = new QLabel(t_.etiquetaCodigo, Frame1);
    lblNombre = new QLabel(t_.etiquetaNombre, Frame1);
    detalle->addRow(lblCodigo, txtCodigo);
    detalle->addRow(lblNombre, txtNombre);
    raiz->addWidget(Frame1);
    if (t_.seleccionarNombre) seleccionarAlEntrar(txtNombre);

    auto* abajo = new QHBoxLayout;
    Frame2 = new QFrame(this);
    Frame2->setObjectName("Frame2");
    Frame2->setFrameShape(QFrame::StyledPanel);
    auto* botones = new QHBoxLayout(Frame2);
    auto boton = [this](const char* nombre, const char* caption, QLayout* l, QWidget* padre) {
        auto* b = new QPushButton(QString::fromUtf8(caption), padre);
        b->setObjectName(nombre);
        l->addWidget(b);
        return b;
    };
    cmdEditar = boton("cmdEditar", "&Editar", botones, Frame2);
    cmdOk = boton("cmdOk", "&Ok", botones, Frame2);
    cmdBorrar = boton("cmdBorrar", "&Borrar", botones, Frame2);
    cmdCancelar = boton("cmdCancelar", "&Cancelar", botones, Frame2);
    cmdAgregar = boton("cmdAgregar", "&Agregar", botones, Frame2);
    // The window opens in consulting mode, where Ok and Cancelar have nothing to confirm or drop;
    // BotonesEdicion brings them out.
    cmdOk->hide();
    cmdCancelar->hide();
    abajo->addWidget(Frame2);
    abajo->addStretch(1);
    cmdVolver = boton("cmdVolver", "&Volver", abajo, this);
    raiz->addLayout(abajo);

    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    // A disabled grid (adding or editing) raises no row events.
    grd1->alCambiarFila([this] { if (grd1->isEnabled()) MuestroFila(); });
}

// ---- helpers ----

void frmMantenimiento::etiquetar(QWidget* w, const char* tag) { w->setProperty("Tag", QString::fromLatin1(tag)); }

void frmMantenimiento::soloEnteros(QWidget* w) { TeclasSoloEnteros(w); }

void frmMantenimiento::soloDecimales(QWidget* w) { TeclasSoloDecimales(w); }

// Judges one key code: digits, comma and point come back unchanged and the rest become 0, so '7'
// gives 55 and 'a' gives 0.
static int teclaTasa(int& k) { return (k >= '0' && k <= '9') || k == ',' || k == '.' ? k : 0; }

void frmMantenimiento::cajaTasa(QLineEdit* e) { FiltrarTeclas(e, &teclaTasa); }

void frmMantenimiento::seleccionarAlEntrar(QLineEdit* e) { ui::SeleccionarAlEntrar(e); }

void frmMantenimiento::limitarTecleo(QLineEdit* e, int n)
{
    // The line edit owns the validator, which is destroyed with it.
    e->setValidator(new LargoTecleoMant(n, e));
}

void frmMantenimiento::alSalir(QWidget* w, std::function<void()> f)
{
    // f returns nothing, so the wrapper supplies the bool. The handler outlives this call, so f
    // must not capture the caller's locals by reference.
    ui::AlSalir(w, [f = std::move(f)] { f(); return true; });
}

// QString::number ignores the locale and writes no thousands separators, so the only point to
// replace is the decimal one: 1234.5 becomes "1234.50" and then "1234,50".
QString frmMantenimiento::formato2(double d) { return QString::number(d, 'f', 2).replace('.', ','); }

void frmMantenimiento::info(const QString& texto) { ui::MsgBox(texto, ui::vbInformation); }

// Gives 0 for an empty, non-numeric or overflowing text, and callers take 0 or less as no key: "
// 12 " gives 12, "12a" gives 0.
int frmMantenimiento::clave() const
{
    bool ok = false;
    int n = cajaClave()->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool frmMantenimiento::hayFilaMostrada()
{
    // After a failed add the key box is empty: show the current row again rather than
    // act on no key.
    if (clave() > 0) return true;
    if (grd1->Rows() > 0 && grd1->Row() >= 0) MuestroFila();
    // The key is read again because showing the row may still leave the box without a usable one.
    return clave() > 0;
}

QString frmMantenimiento::captionCuenta(int n) const { return t_.prefijoCuenta + QString::number(n) + t_.sufijoCuenta; }

QWidget* frmMantenimiento::primerCampo() const { return txtNombre; }

QString frmMantenimiento::nombreFila() const { return txtNombre->text(); }

// ---- the window ----

void frmMantenimiento::Form_Load()
{
    resize(ui::Pixeles(t_.ancho, logicalDpiX()), ui::Pixeles(t_.alto, logicalDpiY()));
    centrar();
    CargoGrilla();
    if (grd1->Rows() > 0) {
        grd1->MoveFirst();
        MuestroFila();
    }
    BloqueoCampos();
}

void frmMantenimiento::Form_Activate()
{
    if (t_.activarNormal) restaurar();
}

void frmMantenimiento::LimpioCampos()
{
    // The search goes through nested widgets too, so it reaches the boxes inside Frame1. A new row
    // starts with its text boxes empty but its tagged check boxes ticked.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString tag = w->property("Tag").toString();
        if (tag == "TBOX") {
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        } else if (tag == "CBOX") {
            if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(true);
        }
    }
}

void frmMantenimiento::BotonesEdicion()
{
    cmdEditar->hide();
    cmdAgregar->hide();
    cmdBorrar->hide();
    cmdOk->show();
    cmdCancelar->show();
    // With Volver disabled, the user has to choose Ok or Cancelar before leaving through it.
    cmdVolver->setEnabled(false);
}

void frmMantenimiento::BotonesConsulta()
{
    cmdEditar->show();
    cmdAgregar->show();
    cmdBorrar->show();
    cmdOk->hide();
    cmdCancelar->hide();
    cmdVolver->setEnabled(true);
    // Takes back the typing that cmdAgregar_Click allows in the key box.
    cajaClave()->setReadOnly(true);
}

void frmMantenimiento::BloqueoCampos() { txtNombre->setReadOnly(true); }

void frmMantenimiento::DesbloqueoCampos() { txtNombre->setReadOnly(false); }

void frmMantenimiento::CargoGrilla()
{
    // Disabled before reading, so the early return for a failed or empty read leaves nothing to
    // edit or delete.
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    grd1->RemoveAll();
    if (!t_.captionCarga.isEmpty()) grd1->setCaption(t_.captionCarga);
    // Taken before leerTabla so that a rise in the count shows that this very read failed.
    const int faltas = marco::faltasDeLaBase();
    bd::RS rs = leerTabla();
    if (!rs || rs->RecordCount() == 0) {
        // a database that could not be reached was told already: it is not an empty table
        if (marco::faltasDeLaBase() == faltas && avisarVacia()) info(t_.vacia);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) grd1->agregarFila(celdasDe(*rs));
    cmdEditar->setEnabled(grd1->Rows() > 0);
    cmdBorrar->setEnabled(grd1->Rows() > 0);
    grd1->setCaption(captionCuenta(grd1->Rows()));
    if (t_.cargaMuestraPrimera && grd1->Rows() > 0) {
        grd1->MoveFirst();
        MuestroFila();
    }
}

void frmMantenimiento::MuestroFila()
{
    // Without a current row the boxes keep what they have. The first two columns must be the code
    // and the name, in that order.
    if (grd1->Row() < 0) return;
    txtCodigo->setText(grd1->texto(t_.columnas.value(0)));
    txtNombre->setText(grd1->texto(t_.columnas.value(1)));
}

void frmMantenimiento::ActualizoFila()
{
    if (grd1->Row() < 0) return;
    grd1->setTexto(t_.columnas.value(0), txtCodigo->text());
    grd1->setTexto(t_.columnas.value(1), txtNombre->text());
}

void frmMantenimiento::aEdicion()
{
    // The current row must not change while the boxes are being edited, because ActualizoFila
    // writes them back into whichever row is current.
    grd1->setEnabled(false);
    BotonesEdicion();
    DesbloqueoCampos();
}

void frmMantenimiento::aConsulta()
{
    BotonesConsulta();
    BloqueoCampos();
    grd1->setEnabled(true);
    modo_ = Modo::Consulta;
}

void frmMantenimiento::cmdAgregar_Click()
{
    modo_ = Modo::Alta;
    aEdicion();
    cajaClave()->setReadOnly(false);
    // Only the boxes are emptied: the grid keeps its current row, which lets Cancelar show it
    // again.
    LimpioCampos();
    if (QWidget* w = primerCampo()) w->setFocus();
}

void frmMantenimiento::cmdEditar_Click()
{
    if (!hayFilaMostrada()) return;
    if (!cargarParaEditar()) {
        // deleted at another workstation: the list no longer offers it
        recargarTrasBorrar();
        return;
    }
    // Set only once the row has loaded, so a failed load leaves the window consulting.
    modo_ = Modo::Edicion;
    aEdicion();
    cajaClave()->setReadOnly(true);
}

bool frmMantenimiento::validar()
{
    // A name made only of spaces counts as blank; the text itself is not trimmed here.
    if (txtNombre->text().trimmed().isEmpty()) {
        info(t_.enBlanco);
        txtNombre->setFocus();
        return false;
    }
    return true;
}

void frmMantenimiento::cmdOk_Click()
{
    if (modo_ == Modo::Consulta) return;
    if (!validar()) return;
    // Must exist before alta or cambio runs, since it is asked afterwards whether the failure was
    // already explained.
    const marco::YaDicho dicho;
    const int yaNoExisten = marco::filasQueYaNoExisten();
    const bool guardado = modo_ == Modo::Edicion ? cambio() : alta();
    // taken at once: a reload that finds one row loads it into the data object
    const int nueva = guardado && modo_ == Modo::Alta ? claveAlta() : 0;
    // the frame told why (the database could not be reached, the row was deleted or changed
    // meanwhile, a row it names is gone): nothing was stored, and what was typed stays in its
    // mode, to be saved with Ok or dropped with Cancelar
    if (!guardado && dicho()) {
        // the list no longer shows a row that is gone; the boxes keep what was typed
        if (marco::filasQueYaNoExisten() != yaNoExisten) quitarFilaMostrada();
        return;
    }
    if (modo_ == Modo::Edicion) {
        if (guardado) ActualizoFila();
        else info(t_.errActualizar);
    } else {
        if (guardado) {
            if (t_.altaAgregaFila) {
                grd1->agregarFila(celdasAlta());
                // the first row of an empty catalog can be edited and deleted at once
                cmdEditar->setEnabled(true);
                cmdBorrar->setEnabled(true);
            } else {
                CargoGrilla();
            }
            // Comes after the reload, which may have moved to the first row, so that the added row
            // ends up as the current one.
            mostrarAlta(nueva);
        } else {
            info(t_.errAlta);
        }
    }
    // Reached after a success and after a failure explained only here; in both cases editing ends.
    aConsulta();
}

// Sorts a fresh read of one row into three results. No recordset plus a connection error is
// SinLeer, exactly one record is Cargada, and anything else, such as 0 records, is reported to the
// user and returned as Borrada.
frmMantenimiento::Releida frmMantenimiento::releerFila(ClaseDatos& d, const bd::RS& rs)
{
    if (!rs && d.conexion().error().hay()) return Releida::SinLeer;
    if (!rs || rs->RecordCount() != 1) {
        marco::decirQueYaNoExisteAlAbrir();
        return Releida::Borrada;
    }
    return Releida::Cargada;
}

void frmMantenimiento::mostrarAlta(int nueva)
{
    // Found by key because a reload can place the new row anywhere. If it is not there, no row
    // stays current and the detail is emptied, rather than passing off another row as the new one.
    const int fila = ui::buscarFila(*grd1, columnaClave(), QString::number(nueva));
    if (fila >= 0) {
        grd1->setRow(fila);
        MuestroFila();
        return;
    }
    grd1->sinFila();
    LimpioDetalle();
}

void frmMantenimiento::quitarFilaMostrada()
{
    const int fila = grd1->Row();
    // Removes the row only if its key matches the one in the box. After a failed add the box does
    // not hold the current row's key, so that unrelated row stays.
    if (fila < 0 || clave() <= 0 || grd1->texto(columnaClave()).trimmed() != cajaClave()->text().trimmed()) return;
    grd1->eliminarFila(fila);
    grd1->setCaption(captionCuenta(grd1->Rows()));
}

void frmMantenimiento::cmdCancelar_Click()
{
    aConsulta();
    // Overwrites what was typed with the values of the row that stayed current.
    if (grd1->Rows() > 0) MuestroFila();
}

void frmMantenimiento::recargarTrasBorrar()
{
    CargoGrilla();
    if (grd1->Rows() > 0) {
        grd1->MoveFirst();
        MuestroFila();
    }
}

void frmMantenimiento::cmdBorrar_Click()
{
    if (!hayFilaMostrada()) return;
    // Only the closing quote is added here, so t_.pregunta has to bring the opening one. The
    // second button, No, is the default, so a stray Enter deletes nothing.
    int r = ui::MsgBox(t_.pregunta + nombreFila() + "'", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    if (r != ui::vbYes) return;
    const marco::YaDicho dicho;
    if (baja()) recargarTrasBorrar();
    // a refusal or failure the data class already explained needs no second box
    else if (!dicho()) info(t_.errBorrar);
}

void frmMantenimiento::cmdVolver_Click() { Unload(); }
