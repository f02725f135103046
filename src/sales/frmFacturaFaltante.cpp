/*
 * Finds the voucher numbers missing from a company's classes and saves a zero-amount placeholder
 * for each. Buscar checks the year and shows the last numbers; Verificar reads the year, company
 * and last numbers again, then runs one pass per class, A and B for company 1, C for 2 and 3. A
 * pass tests each number up to the last one, lists the missing ones and hands them to the save
 * step. The passes and saves share one sales object, created when the form loads. Flags block a
 * second run and stop a pass when the window closes.
 */
#include "sales/frmFacturaFaltante.h"
#include "platform/fechas.h"
#include "platform/anotipeado.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmFacturaFaltante);

namespace factura_faltante {

// The label belongs to padre, so Qt deletes it with its parent and callers keep a plain pointer.
QLabel* Ultimo(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

// The letter a placeholder of the class carries.
QString LetraPlaceholder(const QString& clase)
{
    // Class A keeps its letter, B becomes X and anything else, here C, becomes K. Only the saved
    // Tipo uses this letter; the queries, the list and the messages keep the class itself.
    if (clase == "A") return "A";
    if (clase == "B") return "X";
    return "K";
}

} // namespace factura_faltante

frmFacturaFaltante::frmFacturaFaltante()
{
    setObjectName("frmFacturaFaltante");
    setCaption("Facturas Faltantes");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    // The widgets must exist before Form_Load, which clears the labels and fills the company list
    // without checking the pointers.
    armar();
}

// Defined here because the header only forward-declares clsVentas, and unique_ptr needs the
// complete type to delete it.
frmFacturaFaltante::~frmFacturaFaltante() = default;

void frmFacturaFaltante::armar()
{
    using factura_faltante::Ultimo;
    // Passing this installs the layout on the window; the inner layouts added to it are then owned
    // through it.
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QGridLayout;
    arriba->addWidget(new QLabel(QString::fromUtf8("Año:"), this), 0, 0);
    txtAno = new QLineEdit(this);
    txtAno->setObjectName("txtAno");
    // Four characters are enough for both accepted forms, 25 and 2025; LeerAno still checks the
    // content.
    txtAno->setMaxLength(4);
    txtAno->setMaximumWidth(ui::Pixeles(900, logicalDpiX()));
    TeclasSoloEnteros(txtAno);
    ui::SeleccionarAlEntrar(txtAno);
    arriba->addWidget(txtAno, 0, 1);
    arriba->addWidget(new QLabel("Empresa:", this), 1, 0);
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    arriba->addWidget(cboEmpresa, 1, 1);
    cmdBuscar = new QPushButton("Buscar", this);
    cmdBuscar->setObjectName("cmdBuscar");
    arriba->addWidget(cmdBuscar, 1, 2);
    arriba->setColumnStretch(1, 1);
    raiz->addLayout(arriba);

    auto* medio = new QHBoxLayout;
    auto* marcoUlt = new QGroupBox("Ultima factura ", this);
    marcoUlt->setObjectName("Frame1");
    auto* g = new QGridLayout(marcoUlt);
    lblUltFacA = Ultimo(marcoUlt, "lblUltFacA");
    lblUltFacB = Ultimo(marcoUlt, "lblUltFacB");
    lblUltFacC = Ultimo(marcoUlt, "lblUltFacC");
    g->addWidget(new QLabel("Tipo A:", marcoUlt), 0, 0);
    g->addWidget(lblUltFacA, 0, 1);
    g->addWidget(new QLabel("Tipo B:", marcoUlt), 1, 0);
    g->addWidget(lblUltFacB, 1, 1);
    g->addWidget(new QLabel("Tipo C:", marcoUlt), 2, 0);
    g->addWidget(lblUltFacC, 2, 1);
    auto* verif = new QHBoxLayout;
    cmdVerificar = new QPushButton("Verificar", marcoUlt);
    cmdVerificar->setObjectName("cmdVerificar");
    verif->addWidget(cmdVerificar);
    lbl2 = new QLabel(marcoUlt);
    lbl2->setObjectName("lbl2");
    lbl2->setMinimumWidth(30);
    verif->addWidget(lbl2);
    g->addLayout(verif, 3, 0, 1, 2);
    medio->addWidget(marcoUlt);

    auto* lista = new QVBoxLayout;
    lista->addWidget(new QLabel("Facturas faltantes:", this));
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    lista->addWidget(List1, 1);
    medio->addLayout(lista, 1);
    raiz->addLayout(medio, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    // With this as the context object, Qt drops the connections when the window is destroyed, so
    // no lambda runs on a dead pointer.
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdVerificar, &QPushButton::clicked, this, [this] { cmdVerificar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmFacturaFaltante::Form_Load()
{
    marco()->resize(ui::Pixeles(6090, logicalDpiX()), ui::Pixeles(4485, logicalDpiY()));
    CentrarForm(this);
    // Both button handlers use ventas_ without a null check, so it has to be created before the
    // user can click.
    ventas_ = std::make_unique<clsVentas>();
    lblUltFacA->clear();
    lblUltFacB->clear();
    lblUltFacC->clear();
    clsEmpresa empresas;
    // When no recordset comes back, the company list simply stays empty.
    if (bd::RS rs = empresas.getEmpresa("", "Emp_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos
                                + rs->campo("Emp_Nombre").texto().replace('\t', ' '));
    }
    cboEmpresa->setValue("1");
}

// Pasada tests this flag before each number, so closing the window ends a run early and without
// "Listo".
void frmFacturaFaltante::Form_Unload() { cerrando_ = true; }

std::optional<int> frmFacturaFaltante::LeerAno(const QString& texto, QString* motivo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    // Plain digits only: a sign, a decimal point or a letter, as in "2a", gives the message and no
    // value.
    for (QChar c : t)
        if (c < '0' || c > '9') {
            if (motivo) *motivo = QString::fromUtf8("El año debe ser un número");
            return std::nullopt;
        }
    // Tested before AnoTipeado, so "0" or "00" means no year typed instead of being read as a
    // two-digit year.
    if (t.toInt() == 0) return 0;
    // a year no voucher is dated before would fill every number from 1
    const std::optional<int> ano = AnoTipeado(t);
    if (!ano && motivo)
        *motivo = QString::fromUtf8("El año %1 no es válido: escríbalo con dos o cuatro cifras (25 o 2025), desde 1900").arg(t);
    return ano;
}

// Company 1 uses classes A and B, companies 2 and 3 only C. Any other company changes nothing and
// returns true. The members and labels are set only after the queries succeed, so a failure leaves
// the previous numbers in place.
bool frmFacturaFaltante::LeerUltimos(int empresa)
{
    bool ok = true;
    if (empresa == 1) {
        const int a = ventas_->UltA(empresa, &ok);
        // UltB is skipped when UltA failed, so that its own result cannot overwrite the false in
        // ok.
        const int b = ok ? ventas_->UltB(empresa, &ok) : 0;
        if (!ok) {
            ui::MsgBox(QString::fromUtf8("No se pudo leer la última factura de la empresa ") + QString::number(empresa),
                       ui::vbExclamation);
            return false;
        }
        ultA_ = a;
        ultB_ = b;
        ultC_ = 0;
        lblUltFacA->setText(QString::number(a));
        lblUltFacB->setText(QString::number(b));
        lblUltFacC->clear();
    } else if (empresa == 2 || empresa == 3) {
        const int c = ventas_->UltC(empresa, &ok);
        if (!ok) {
            ui::MsgBox(QString::fromUtf8("No se pudo leer la última factura de la empresa ") + QString::number(empresa),
                       ui::vbExclamation);
            return false;
        }
        ultC_ = c;
        ultA_ = ultB_ = 0;
        lblUltFacC->setText(QString::number(c));
        lblUltFacA->clear();
        lblUltFacB->clear();
    }
    return true;
}

void frmFacturaFaltante::cmdBuscar_Click()
{
    // Both handlers share the one sales object and the last-number members, so Buscar must not run
    // in the middle of a verification.
    if (corriendo_) return;
    QString motivo;
    const auto ano = LeerAno(txtAno->text(), &motivo);
    if (!ano) {
        ui::MsgBox(motivo, ui::vbExclamation);
        txtAno->setFocus();
        return;
    }
    // A blank or zero year is not an error: the box shows 0 and takes the focus, with no message
    // and no query.
    if (*ano == 0) {
        txtAno->setText("0");
        txtAno->setFocus();
        return;
    }
    LeerUltimos(cboEmpresa->Value().toInt());
    // A run leaves Verificar disabled, and this is where it becomes available again.
    cmdVerificar->setEnabled(true);
    ui::DoEvents();
}

void frmFacturaFaltante::cmdVerificar_Click()
{
    if (corriendo_) return;
    // the run works on the company and year shown now, whatever the last Buscar read
    QString motivo;
    const auto ano = LeerAno(txtAno->text(), &motivo);
    if (!ano || *ano == 0) {
        if (!ano) ui::MsgBox(motivo, ui::vbExclamation);
        txtAno->setFocus();
        return;
    }
    const int empresa = cboEmpresa->Value().toInt();
    const QString textoAno = QString::number(*ano);
    cmdVerificar->setEnabled(false);
    corriendo_ = true;
    // The window may be destroyed while the passes run; QPointer then turns null, which a copy of
    // this would not.
    QPointer<frmFacturaFaltante> yo(this);
    cmdBuscar->setEnabled(false);
    cmdVolver->setEnabled(false);
    // Captures yo and not this, so calling it after the window is gone does nothing. Verificar is
    // left disabled on purpose of the next Buscar enabling it.
    auto terminar = [yo] {
        if (!yo) return;
        yo->corriendo_ = false;
        yo->cmdBuscar->setEnabled(true);
        yo->cmdVolver->setEnabled(true);
    };

    bool sigue = true;
    // Reads the last numbers again, since the company may have changed after Buscar and the passes
    // use them as their upper end.
    if (empresa == 1 || empresa == 2 || empresa == 3) sigue = LeerUltimos(empresa);
    if (sigue && empresa == 1) {
        sigue = Pasada(empresa, "A", textoAno, ultA_);
        // Class B starts only after A ran to its end, and yo is tested before ultB_ is read from
        // the window.
        if (sigue && yo) sigue = Pasada(empresa, "B", textoAno, ultB_);
    } else if (sigue && (empresa == 2 || empresa == 3)) {
        sigue = Pasada(empresa, "C", textoAno, ultC_);
    }
    // From here on members are touched, so a destroyed window has to leave first.
    if (!yo) return;
    terminar();
    if (sigue) ui::MsgBox("Listo");
}

// Walks the numbers from the year's starting number to fin, both included. With inicio 120, fin
// 124 and only 122 missing, 122 is listed and saved and the other four are skipped. When fin is
// below inicio the loop never runs and the pass counts as complete.
bool frmFacturaFaltante::Pasada(int empresa, const QString& clase, const QString& ano, int fin)
{
    bool ok = true;
    const int inicio = clase == "A" ? ventas_->UltA1(empresa, ano, &ok)
                     : clase == "B" ? ventas_->UltB1(empresa, ano, &ok)
                                    : ventas_->UltC1(empresa, ano, &ok);
    // A start of zero or less is handled like a failed query, since voucher numbers here begin at
    // 1.
    if (!ok || inicio <= 0) {
        ui::MsgBox(QString::fromUtf8("No se pudo leer la última factura ") + clase + " de " + ano
                   + QString::fromUtf8(": no se completó ningún número"), ui::vbExclamation);
        return false;
    }
    List1->clear();
    ui::Relleno relleno(this);
    static const char* const giro[] = {"[-]", "[/]", "[|]", "[\\]"};
    for (int n = inicio; n <= fin && n > 0; ++n) {
        // Progress sign: n is positive, so n % 4 stays within 0 to 3; 122 gives 2, which shows
        // "[|]".
        lbl2->setText(QString::fromLatin1(giro[n % 4]));
        // Checked before the query, so a cancelled run saves nothing more; placeholders already
        // saved remain.
        if (!relleno.seguir() || cerrando_) return false;
        bool okHay = true;
        const bool hay = ventas_->HayFac(empresa, clase, n, &okHay);
        if (!okHay) {
            ui::MsgBox(QString::fromUtf8("No se pudo verificar la factura ") + clase + " " + QString::number(n)
                       + QString::fromUtf8(": se detiene la verificación"), ui::vbExclamation);
            return false;
        }
        if (hay) continue;
        // Listed before saving because Grabar removes the last item when the number turns out to
        // be taken.
        List1->addItem(QString::number(n));
        if (!Grabar(empresa, clase, n)) return false;
    }
    return true;
}

// Returns true when the run may go on, which includes a number found taken, and false when it must
// stop.
bool frmFacturaFaltante::Grabar(int empresa, const QString& clase, int nro)
{
    // No value means the date could not be read and stops the run; a value holding an invalid date
    // is accepted and replaced by today below.
    const std::optional<QDateTime> fecha = ventas_->FechaAnterior(empresa, clase, nro);
    if (!fecha) {
        ui::MsgBox(QString::fromUtf8("No se pudo leer la fecha de la factura anterior a ") + clase + " "
                   + QString::number(nro) + QString::fromUtf8(": se detiene la verificación"), ui::vbExclamation);
        return false;
    }
    // The same object serves each number, so the fields are set again every time and keep nothing
    // from the voucher before.
    clsVentas& v = *ventas_;
    v.Tipo = factura_faltante::LetraPlaceholder(clase);
    v.Nro = nro;
    // a class with no voucher to date it by is dated today
    v.Fecha = fecha->isValid() ? *fecha : QDateTime(reloj::hoy(), QTime(0, 0));
    v.Empresa = empresa;
    v.Cliente = 0;
    v.Vendedor = 0;
    v.CondiPago = 1;
    v.SitIVA = 1;
    v.Imputacion = 1;
    v.RazSocial.clear();
    v.CUIT.clear();
    v.Banelco.clear();
    v.BanelcoCB.clear();
    v.BanelcoNW.clear();
    v.RapiP.clear();
    v.RapiPNW.clear();
    // All amounts stay at zero, so the placeholder fills the number without adding to sales or
    // balances.
    v.BaseImponible = Moneda();
    v.TasaIva = 0;
    v.IVA = Moneda();
    v.Total = Moneda();
    v.Saldo = Moneda();
    v.SaldoCli = Moneda();
    v.Automatica = true;
    v.Impresa = true;
    v.Leyenda = "0";
    // The voucher carries a single line, with quantity 1 and no price set, whose text marks it as
    // voided.
    clsVentas::LineaComprobante linea;
    linea.Cliente = 0;
    linea.Desc = "Factura Anulada";
    linea.Cantidad = 1;
    const clsVentas::Grabacion g = v.GrabarComprobante({linea}, std::nullopt, clsVentas::Numeracion::Tipeado);
    if (g.ok()) return true;
    // a number another workstation took meanwhile is no longer missing
    if (g.resultado == clsVentas::ResultadoGrabacion::NumeroOcupado) {
        // takeItem hands the item over to the caller, so it must be deleted here. It is the last
        // one because Pasada has just added it.
        delete List1->takeItem(List1->count() - 1);
        return true;
    }
    // a number left unfilled ends the run (it stays listed, still missing): no "Listo"
    ui::MsgBox(QString::fromUtf8("No se pudo completar la factura ") + clase + " " + QString::number(nro) + ": "
                   + (g.mensaje.isEmpty() ? QString::number(g.error.numero) + " " + g.error.descripcion : g.mensaje)
                   + QString::fromUtf8(": se detiene la verificación"),
               ui::vbExclamation);
    return false;
}

void frmFacturaFaltante::cmdVolver_Click()
{
    // Leaving is ignored during a run, as the pass is still using the window and its sales object.
    if (corriendo_) return;
    Unload();
}
