/*
 * Drives the monthly automatic invoicing from one window: it counts the vouchers to expect, runs
 * the billing and reports the outcome. The billing itself is done by corrida_, which calls back
 * after each family so that the window can show progress and pass on a request to stop. A new run
 * and a resumed one meet in correr, and both must hold corrida_ through Tomar before they get
 * there; correr releases it. While enCurso_ is set, events are still handled, so the other
 * handlers test it before they act.
 */
#include "billing/frmFactuAuto.h"
#include "billing/clsPrefacturas.h"
#include "debtors/RegistroDescuentos.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

QEL_VENTANA(frmFactuAuto);

namespace frmfactuauto_ {

// Makes the sunken box used for both the counts and the last numbers; the object name matters
// because limpiarEtiquetas finds most of these boxes by it.
QLabel* etiquetaNumero(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    return l;
}

// The codes are those CargarTipos puts in the combo; 1 and any unknown code read as an invoice.
QString nombreTipo(int tipo)
{
    switch (tipo) {
    case 2: return "Nota de Débito";
    case 3: return "Nota de Crédito";
    default: return "Factura";
    }
}

} // namespace frmfactuauto_

frmFactuAuto::frmFactuAuto()
{
    using frmfactuauto_::etiquetaNumero;
    setObjectName("frmFactuAuto");
    setCaption("Facturación Automática");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QGridLayout;
    raiz->addLayout(arriba);
    fecFactura = ui::CajaFecha(this, "fecFactura");
    fecFactura->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    fecFactura->setDate(reloj::hoy());
    cboTipo = new ui::ComboLista(this);
    cboTipo->setObjectName("cboTipo");
    // The first column is the text shown and the second the value, so Value() yields the code "1",
    // "2" or "3" and not the name.
    cboTipo->definirColumnas({"Tipo de Comprobante", "Cod"}, 0, 1);
    arriba->addWidget(new QLabel("Fecha de Factura:", this), 0, 0);
    arriba->addWidget(fecFactura, 0, 1);
    arriba->addWidget(new QLabel("Comprobante:", this), 1, 0);
    arriba->addWidget(cboTipo, 1, 1);
    arriba->setColumnStretch(2, 1);

    auto* fraTipo = new QGroupBox("Formulario ", this);
    fraTipo->setObjectName("fraTipo");
    auto* lt = new QHBoxLayout(fraTipo);
    const char* opciones[] = {"Todos", "Solo Tipo 'A'", "Solo Tipo 'B'"};
    // The index of each button is also the filter number stored with the run: 0 for all, 1 for
    // 'A', 2 for 'B'.
    for (int i = 0; i < 3; ++i) {
        optTipo[i] = new QRadioButton(opciones[i], fraTipo);
        optTipo[i]->setObjectName(QString("optTipo%1").arg(i));
        lt->addWidget(optTipo[i]);
    }
    optTipo[0]->setChecked(true);
    raiz->addWidget(fraTipo);

    auto* detalles = new QGridLayout;
    raiz->addLayout(detalles);
    txtDetalle = new QLineEdit(this);
    txtDetalle->setObjectName("txtDetalle");
    txtDetalleK = new QLineEdit(this);
    txtDetalleK->setObjectName("txtDetalleK");
    ui::LimitarCaracteres(txtDetalle, 50);
    ui::LimitarCaracteres(txtDetalleK, 50);
    detalles->addWidget(new QLabel("Detalle:", this), 0, 0);
    detalles->addWidget(txtDetalle, 0, 1);
    detalles->addWidget(new QLabel("Detalle:", this), 1, 0);
    detalles->addWidget(txtDetalleK, 1, 1);

    auto* fraCuentas = new QGroupBox(this);
    fraCuentas->setObjectName("fraCuentas");
    auto* lc = new QGridLayout(fraCuentas);
    // Each row holds the addresses of the member pointers, not the labels, because the labels do
    // not exist yet: the loop below creates them and stores them through these addresses. The
    // total row has no last number, hence its null entries.
    struct Fila { const char* caption; QLabel** cuenta; const char* nCuenta; QLabel** numero; const char* nNumero; };
    const Fila filas[] = {
        {"Facturas Tipo \"A\" (QEL):", &lblCanFacA, "lblCanFacA", &lblFacA, "lblFacA"},
        {"Facturas Tipo \"B\" (QEL):", &lblCanFacB, "lblCanFacB", &lblFacB, "lblFacB"},
        {"Facturas Tipo \"N\" (QEL):", &lblCanFacN, "lblCanFacN", &lblFacN, "lblFacN"},
        {"Facturas Tipo \"C Ruv\":", &lblCanFacCRuv, "lblCanFacCRuv", &lblFacCRuv, "lblFacCRuv"},
        {"Facturas Tipo \"C Tob\":", &lblCanFacCTob, "lblCanFacCTob", &lblFacCTob, "lblFacCTob"},
        {"Facturas Tipo \"C Fen\":", &lblCanFacCFen, "lblCanFacCFen", &lblFacCFen, "lblFacCFen"},
        {"Facturas Tipo \"C Yor\":", &lblCanFacCYor, "lblCanFacCYor", &lblFacCYor, "lblFacCYor"},
        {"Facturas Tipo \"A\" (Dremo):", &lblCanFacADremo, "lblCanFacADremo", &lblFacADremo, "lblFacADremo"},
        {"Facturas Tipo \"B\" (Dremo):", &lblCanFacBDremo, "lblCanFacBDremo", &lblFacBDremo, "lblFacBDremo"},
        {"Facturas Tipo \"N\"  (Dremo):", &lblCanFacNDremo, "lblCanFacNDremo", &lblFacNDremo, "lblFacNDremo"},
        {"Total:", &lblCanTotal, "lblCanTotal", nullptr, nullptr},
    };
    int fila = 0;
    for (const Fila& f : filas) {
        lc->addWidget(new QLabel(f.caption, fraCuentas), fila, 0);
        *f.cuenta = etiquetaNumero(fraCuentas, f.nCuenta);
        lc->addWidget(*f.cuenta, fila, 1);
        if (f.numero) {
            *f.numero = etiquetaNumero(fraCuentas, f.nNumero);
            lc->addWidget(*f.numero, fila, 2);
        }
        ++fila;
    }
    lc->setColumnStretch(0, 1);
    raiz->addWidget(fraCuentas, 1);

    prgCorrida = new QProgressBar(this);
    prgCorrida->setObjectName("prgCorrida");
    // A range of 0 to 0 would make Qt draw a busy indicator, so the idle bar uses 0 to 1.
    prgCorrida->setRange(0, 1);
    prgCorrida->setValue(0);
    prgCorrida->setFormat(QString());   // "Familia n de m" once a run starts
    lblFallidas = new QLabel(this);
    lblFallidas->setObjectName("lblFallidas");
    auto* progreso = new QHBoxLayout;
    progreso->addWidget(prgCorrida, 1);
    progreso->addWidget(lblFallidas);
    raiz->addLayout(progreso);

    auto* botones = new QHBoxLayout;
    cmdFacturar = new QPushButton("Facturar", this);
    cmdFacturar->setObjectName("cmdFacturar");
    cmdCancelar = new QPushButton("Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    // Enabled only by correr, while there is a run to stop.
    cmdCancelar->setEnabled(false);
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    botones->addWidget(cmdFacturar);
    botones->addWidget(cmdCancelar);
    botones->addStretch(1);
    botones->addWidget(cmdVolver);
    raiz->addLayout(botones);

    QObject::connect(cmdFacturar, &QPushButton::clicked, this, [this] { cmdFacturar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    // Emitted when the field loses focus or Enter is pressed, not on each change, so the counting
    // queries do not run at every keystroke.
    QObject::connect(fecFactura, &QDateEdit::editingFinished, this, [this] { fecFactura_LostFocus(); });
}

void frmFactuAuto::Form_Load()
{
    marco()->resize(ui::Pixeles(7455, logicalDpiX()), ui::Pixeles(8715, logicalDpiY()));
    CentrarForm(this);
    CargarTipos();
    limpiarEtiquetas();
    ContarFacturas();
    // a run left unfinished (here or on another workstation) is offered first
    CorridaFacturacion::Datos d;
    if (ofrecerPendiente(d)) {
        mostrarDatos(d);
        // The run starts from the event loop, after Form_Load has returned, instead of holding up
        // the load until the last family. The data is captured by value because d is a local that
        // is gone by then. The hold taken in ofrecerPendiente lasts until correr releases it.
        QTimer::singleShot(0, this, [this, d] { correr(d, true); });
    }
}

bool frmFactuAuto::Form_QueryUnload()
{
    // During a run the close is refused whatever the answer. A yes only sets two flags: cancelar_
    // makes the progress callback stop the run after the current family, and cerrarAlTerminar_
    // makes correr close the window after its report. A no lets the run go on.
    if (!enCurso_) return true;
    if (ui::MsgBox("La facturación automática está en curso.\n¿Desea detenerla después del comprobante actual?",
                   ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
        cancelar_ = true;
        cerrarAlTerminar_ = true;
    }
    return false;
}

void frmFactuAuto::CargarTipos()
{
    cboTipo->RemoveAll();
    cboTipo->AddItem("Factura\t1");
    cboTipo->AddItem("Nota de Débito\t2");
    cboTipo->AddItem("Nota de Crédito\t3");
    cboTipo->setValue("1");
}

void frmFactuAuto::limpiarEtiquetas()
{
    // The captions beside the boxes are labels too, but carry no object name and so keep their
    // text. lblCanTotal and lblFallidas match neither prefix, which is why they are handled
    // separately.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->objectName().startsWith("lblCanFac") || l->objectName().startsWith("lblFac") || l == lblCanTotal) l->clear();
    lblFallidas->clear();
}

void frmFactuAuto::ArmarPeriodo()
{
    periodo_ = CorridaFacturacion::Periodo(fecFactura->date());
    txtDetalle->setText(CorridaFacturacion::Leyenda(periodo_));
    txtDetalleK->setText(CorridaFacturacion::LeyendaK(periodo_));
}

void frmFactuAuto::ContarFacturas()
{
    // Comes first because the counts below are asked for periodo_, which it derives from the date
    // on screen: an invoice date of 15 January 2024 counts December 2023.
    ArmarPeriodo();
    clsPrefacturas& p = corrida_.prefacturas();
    // Ties each label to the counting method and the company it is called with; the same method
    // serves several rows, as CanFacC does for companies 2, 3, 7 and 8. A new row here also enters
    // the total.
    struct Cuenta { QLabel* l; int (clsPrefacturas::*f)(const QDate&, int); int empresa; };
    const Cuenta cuentas[] = {
        {lblCanFacA, &clsPrefacturas::CanFacA, 10},     {lblCanFacB, &clsPrefacturas::CanFacB, 1},
        {lblCanFacN, &clsPrefacturas::CanFacN, 10},     {lblCanFacCRuv, &clsPrefacturas::CanFacC, 2},
        {lblCanFacCTob, &clsPrefacturas::CanFacC, 3},   {lblCanFacCFen, &clsPrefacturas::CanFacC, 7},
        {lblCanFacCYor, &clsPrefacturas::CanFacC, 8},   {lblCanFacADremo, &clsPrefacturas::CanFacA, 9},
        {lblCanFacBDremo, &clsPrefacturas::CanFacB, 9}, {lblCanFacNDremo, &clsPrefacturas::CanFacN, 9},
    };
    int total = 0;
    for (const Cuenta& c : cuentas) {
        const int n = (p.*c.f)(periodo_, c.empresa);
        c.l->setText(QString::number(n));
        total += n;
    }
    lblCanTotal->setText(QString::number(total));
}

void frmFactuAuto::fecFactura_LostFocus()
{
    // During a run the period and legends on screen belong to that run and must not be recomputed
    // from the date.
    if (!enCurso_) ContarFacturas();
}

void frmFactuAuto::mostrarNumero(const QString& tipo, int empresa, int nro)
{
    // Picks the box by the voucher's letter and its company. The letters come in groups of three
    // that share a box: "B" from company 4 goes to lblFacA, "Y" from company 9 to lblFacBDremo.
    const QString t = tipo.toUpper();
    const bool claseA = t == "A" || t == "B" || t == "C";
    const bool claseB = t == "X" || t == "Y" || t == "Z";
    const bool claseN = t == "F" || t == "G" || t == "H";
    const bool claseC = t == "K" || t == "L" || t == "M";
    // These four companies share the boxes for A and B, whereas the N box takes every company
    // except 9, so "F" from company 2 shows in lblFacN.
    const bool qel = empresa == 1 || empresa == 4 || empresa == 6 || empresa == 10;
    QLabel* l = nullptr;
    if (claseA && qel) l = lblFacA;
    else if (claseB && qel) l = lblFacB;
    else if (claseN && empresa != 9) l = lblFacN;
    else if (claseC && empresa == 2) l = lblFacCRuv;
    else if (claseC && empresa == 3) l = lblFacCTob;
    else if (claseC && empresa == 7) l = lblFacCFen;
    else if (claseC && empresa == 8) l = lblFacCYor;
    else if (claseA && empresa == 9) l = lblFacADremo;
    else if (claseB && empresa == 9) l = lblFacBDremo;
    else if (claseN && empresa == 9) l = lblFacNDremo;
    // A pair that fits no box, such as "A" from company 5, is not shown; the run is not affected.
    if (l) l->setText(QString::number(nro));
}

void frmFactuAuto::mostrarDatos(const CorridaFacturacion::Datos& d)
{
    fecFactura->setDate(d.Fecha);
    // The period is taken from the stored run and not derived again from the date; setting the
    // date in code does not emit editingFinished, so nothing recounts over it.
    periodo_ = d.Periodo;
    cboTipo->setValue(QString::number(d.Tipo));
    // A stored filter outside 0 to 2 selects the first button, which keeps the index within the
    // array.
    optTipo[d.Filtro >= 0 && d.Filtro < 3 ? d.Filtro : 0]->setChecked(true);
    txtDetalle->setText(d.Detalle);
    txtDetalleK->setText(d.DetalleK);
}

bool frmFactuAuto::ofrecerPendiente(CorridaFacturacion::Datos& d)
{
    // Looks for an unfinished run first and only then takes hold of corrida_, so that nothing is
    // held when there is none to offer. On true the hold is kept for correr and d is filled; on
    // false d is untouched.
    const std::optional<CorridaFacturacion::Datos> p = corrida_.Pendiente();
    if (!p) return false;
    QString error;
    if (!corrida_.Tomar(&error)) {
        // it is running on another workstation: nothing to offer
        return false;
    }
    const QString texto =
        QString("Hay una facturación automática sin terminar (%1 del %2, período %3, iniciada en %4).\n"
                "¿Desea continuarla?")
            .arg(frmfactuauto_::nombreTipo(p->Tipo), p->Fecha.toString("dd/MM/yyyy"), CorridaFacturacion::MesPeriodo(p->Periodo),
                 p->Equipo.isEmpty() ? QString("otro equipo") : p->Equipo);
    if (ui::MsgBox(texto, ui::vbYesNo | ui::vbQuestion, "Facturación Automática") != ui::vbYes) {
        // A refusal gives up the hold, so a caller that wants to start a new run must take it
        // again.
        corrida_.Soltar();
        return false;
    }
    d = *p;
    return true;
}

bool frmFactuAuto::PreguntarMesDescuentos()
{
    // the discounts recorded last should be those of the month this run bills
    const QDate periodo = CorridaFacturacion::Periodo(fecFactura->date());
    const descuentos::UltimoMes u = descuentos::UltimoMesDescuento();
    if (!u.ok) {
        ui::MsgBox("No se pudo leer el registro de descuentos: " + u.error, ui::vbExclamation, "DESCUENTOS");
        return false;
    }
    // The recorded month is the billed one, so there is nothing to ask. For an invoice dated in
    // March that means discounts recorded for February of the same year.
    if (u.hay && u.Ano == periodo.year() && u.Mes == periodo.month()) return true;
    QString texto;
    if (u.hay) {
        texto = "Los descuentos registrados son de " + CorridaFacturacion::MesPeriodo(QDate(u.Ano, u.Mes, 1)) + " y se factura "
            + CorridaFacturacion::MesPeriodo(periodo) + ".";
    } else {
        // an office that never generated discounts has no month to mismatch: only discount
        // lines of no recorded month are worth the question
        clsPrefacturas p;
        bool ok = false;
        const int lineas = p.conexion().valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 20", {}, &ok).toInt();
        // Tells a failed read from a count of zero: the first stops the billing, the second lets
        // it go on without a question.
        if (!ok) {
            ui::MsgBox("No se pudieron leer las líneas de descuento: " + p.conexion().error().descripcion, ui::vbExclamation,
                       "DESCUENTOS");
            return false;
        }
        if (lineas == 0) return true;
        texto = (lineas == 1 ? QString("Hay una línea de descuento") : QString("Hay %1 líneas de descuento").arg(lineas))
            + " sin mes registrado y se factura " + CorridaFacturacion::MesPeriodo(periodo) + ".";
    }
    // The second button, No, is the default here, so pressing Enter does not bill with mismatched
    // discounts.
    return ui::MsgBox(texto + "\r\n¿Desea facturar de todos modos?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                      "DESCUENTOS")
        == ui::vbYes;
}

void frmFactuAuto::cmdFacturar_Click()
{
    // The window keeps handling events during a run, and a second run must not start inside the
    // first.
    if (enCurso_) return;
    QString error;
    // Taken before the offer so that a run held elsewhere is reported to the user;
    // ofrecerPendiente would just return false without a message.
    if (!corrida_.Tomar(&error)) {
        ui::MsgBox(error, ui::vbExclamation);
        return;
    }
    CorridaFacturacion::Datos d;
    if (ofrecerPendiente(d)) {
        mostrarDatos(d);
        correr(d, true);
        return;
    }
    // The offer may have been declined, which released the hold, and a new run needs it.
    if (!corrida_.Tomar(&error)) {
        ui::MsgBox(error, ui::vbExclamation);
        return;
    }
    // The month is checked only after a yes to the first question; a no to either, or a failed
    // read, releases the hold and bills nothing.
    if (ui::MsgBox("Fueron realizados los descuentos?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1, "DESCUENTOS") != ui::vbYes
        || !PreguntarMesDescuentos()) {
        corrida_.Soltar();
        return;
    }
    cmdFacturar->setEnabled(false);
    if (!anclas_.SeteoAnclas()) {
        corrida_.Soltar();
        ui::MsgBox("Error Seteando Anclas", ui::vbCritical, "PROCESO ANULADO!!");
        return;
    }
    // Refreshes periodo_ from the date now on screen, which the next lines copy into the run's
    // data.
    ContarFacturas();
    d.Fecha = fecFactura->date();
    d.Periodo = periodo_;
    d.Tipo = cboTipo->Value().toInt();
    // The same numbering mostrarDatos uses to check the button again when the run is resumed.
    d.Filtro = optTipo[1]->isChecked() ? 1 : optTipo[2]->isChecked() ? 2 : 0;
    d.Detalle = txtDetalle->text();
    d.DetalleK = txtDetalleK->text();
    // The run is registered before the first voucher, and without that record no billing starts.
    if (!corrida_.Iniciar(d)) {
        corrida_.Soltar();
        cmdFacturar->setEnabled(true);
        ui::MsgBox("No se pudo registrar la facturación automática: " + corrida_.ventas().conexion().error().descripcion,
                   ui::vbCritical);
        return;
    }
    correr(d, false);
}

void frmFactuAuto::cmdCancelar_Click()
{
    if (enCurso_) cancelar_ = true;
}

void frmFactuAuto::correr(CorridaFacturacion::Datos d, bool reanudada)
{
    cmdFacturar->setEnabled(false);
    // Only a resumed run goes through here; a new one was registered by Iniciar just before the
    // call.
    if (reanudada && !corrida_.Reanudar(d)) {
        corrida_.Soltar();
        cmdFacturar->setEnabled(true);
        ui::MsgBox("No se pudo continuar la facturación automática: " + corrida_.ventas().conexion().error().descripcion,
                   ui::vbCritical);
        return;
    }
    // Set before the billing, because the first DoEvents in the callback can already deliver a
    // click or a close that depends on it.
    enCurso_ = true;
    cancelar_ = false;
    cmdCancelar->setEnabled(true);
    lblFallidas->clear();
    prgCorrida->setRange(0, 1);
    prgCorrida->setValue(0);
    prgCorrida->setFormat("Familia %v de %m");
    ui::PunteroEspera();
    int fallidas = 0;
    bool huboPaso = false;
    // Called once per step with the position n of m families, so step 3 of 40 reads "Familia 3 de
    // 40". A billed family updates its last number and a failed one the count of failures; neither
    // stops the run. Returning false asks Facturar to stop.
    const CorridaFacturacion::Resultado r = corrida_.Facturar(d, [&](const CorridaFacturacion::Paso& p) {
        huboPaso = true;
        prgCorrida->setRange(0, p.m);
        prgCorrida->setValue(p.n);
        if (p.Facturada) mostrarNumero(p.Venta->Tipo, p.Venta->Empresa, p.Venta->Nro);
        else fallidas = fallidas + 1;
        if (!p.Facturada) lblFallidas->setText(QString("Fallidas: %1").arg(fallidas));
        // Lets the Cancel button and the window's close be handled between families; without it
        // cancelar_ could not change until the run had ended.
        ui::DoEvents();
        return !cancelar_;
    });
    // Released as soon as Facturar returns, whatever its result, and before any message waits for
    // the user.
    corrida_.Soltar();
    if (!r.ConexionPerdida) negocios_.AjustarCentavos();
    ui::PunteroNormal();
    enCurso_ = false;
    cmdCancelar->setEnabled(false);
    // If all of 12 families were billed before, the bar is full and reads "Familias ya facturadas:
    // 12 de 12". With no families the range still ends at 1, so Qt does not show the bar as busy.
    if (!huboPaso) {
        // no family was left to bill: the bar tells what the run found, not a family 0 of 1
        prgCorrida->setRange(0, std::max(1, r.Familias));
        prgCorrida->setValue(r.Familias > 0 ? r.Familias : 0);
        prgCorrida->setFormat(r.Familias > 0 && r.Salteadas == r.Familias
                                  ? QString("Familias ya facturadas: %1 de %2").arg(r.Salteadas).arg(r.Familias)
                                  : QString());
    }

    if (r.Familias == 0 && r.Error.isEmpty()) {
        ui::MsgBox("No hay Facturas", ui::vbExclamation);
        cmdFacturar->setEnabled(true);
        return;
    }
    // Shown before a pending close is carried out, so the user sees the result even when the
    // window is about to go.
    informar(r);
    if (cerrarAlTerminar_) {
        Unload();
        return;
    }
    // The summary is only for a run that reached its end; families that failed one by one do not
    // prevent it, as the report has already listed them.
    if (r.ConexionPerdida || r.Cancelada || !r.Error.isEmpty()) return;
    bd::RS rs = corrida_.ventas().ResumenFactura(d.Fecha);
    if (rs) ui::Mostrar("frmResumenFacturacion", ui::Modo::Modal, this);
}

void frmFactuAuto::informar(const CorridaFacturacion::Resultado& r)
{
    QStringList t;
    // Only the first cause that holds is told, the gravest first: a lost connection hides the
    // error text, and an error hides the cancellation. The counts below follow in every case.
    if (r.ConexionPerdida)
        t << "Se perdió la conexión con la base de datos y la facturación quedó interrumpida.\n"
             "Los comprobantes grabados están completos; al volver a abrir la ventana podrá continuarla.";
    else if (!r.Error.isEmpty())
        t << r.Error;
    else if (r.Cancelada)
        t << "La facturación automática se detuvo; podrá continuarla más tarde.";
    t << QString("Comprobantes emitidos: %1.").arg(r.Facturadas);
    if (r.Salteadas > 0) t << QString("Familias salteadas por estar ya facturadas en el período: %1.").arg(r.Salteadas);
    if (r.Facturadas > 0) t << "Los comprobantes quedan pendientes de autorización (CAE).";
    if (!r.Fallas.isEmpty()) {
        t << QString("Familias no facturadas: %1.").arg(r.Fallas.size());
        for (const auto& f : r.Fallas) t << QString("  %1 (empresa %2): %3").arg(f.Familia).arg(f.Empresa).arg(f.Motivo);
    }
    if (!r.Avisos.isEmpty()) {
        t << "Comprobantes a revisar:";
        for (const auto& f : r.Avisos) t << QString("  %1 (empresa %2): %3").arg(f.Familia).arg(f.Empresa).arg(f.Motivo);
    }
    // A lost connection or a general error is critical; otherwise one failed family or one voucher
    // to check is enough for the warning icon. A cancelled run with neither shows as plain
    // information.
    const int icono = r.ConexionPerdida || !r.Error.isEmpty() ? ui::vbCritical
                    : (r.Fallas.isEmpty() && r.Avisos.isEmpty() ? ui::vbInformation : ui::vbExclamation);
    ui::MsgBox(t.join("\n"), icono, "Facturación Automática");
}
