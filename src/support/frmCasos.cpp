/*
 * Shows a filtered list of cases that is searched again by button, by timer and on return from
 * some of the windows it opens. Condicion turns the filter boxes into an SQL condition, Buscar
 * passes it to casos_ and loads the resulting record set into the grid, and abrir hands the chosen
 * case to another window. llenando_ keeps clicks and ticks from starting work while Buscar
 * processes events or loads rows, and descargado_ stops work once the window is unloaded.
 * Form_Load must run before any search, since it creates casos_ and tipos_.
 */
#include "support/frmCasos.h"
#include "catalogs/CatalogosFaltantes.h"
#include "catalogs/clsTipoCaso.h"
#include "platform/db/conexion.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "platform/ui/temporizador.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include "support/clsCasos.h"
#include "support/frmCasoDetalle.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmCasos);

frmCasos::frmCasos()
{
    setTabulacionVisible(true);
    setCaption("Casos");
    construir();
}

frmCasos::~frmCasos() = default;

// Creates every widget and connects it, but reads no data: the combos are filled in Form_Load and
// the grid in Buscar.
void frmCasos::construir()
{
    auto* raiz = new QVBoxLayout(this);
    auto* fraFiltro = new QGroupBox("Filtro", this);
    auto* g = new QGridLayout(fraFiltro);
    auto fecha = [&](const char* n) {
        QDateEdit* f = ui::CajaFecha(fraFiltro, n);
        f->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
        return f;
    };
    auto check = [&](const char* n) {
        auto* c = new QCheckBox("Todos", fraFiltro);
        c->setObjectName(n);
        return c;
    };
    auto caja = [&](const char* n) {
        auto* c = new QLineEdit(fraFiltro);
        c->setObjectName(n);
        ui::LimitarCaracteres(c, 50);
        ui::SeleccionarAlEntrar(c);
        return c;
    };
    fecAltaDesde = fecha("fecAltaDesde");
    fecAltaHasta = fecha("fecAltaHasta");
    chkAlta = check("chkAlta");
    fecCierreDesde = fecha("fecCierreDesde");
    fecCierreHasta = fecha("fecCierreHasta");
    chkCierre = check("chkCierre");
    cboEstado = new ui::ComboLista(fraFiltro);
    cboEstado->setObjectName("cboEstado");
    // Each item is a code and a text. The code is what setValue takes and what Condicion reads
    // back through Value.
    cboEstado->definirColumnas({"Cod", "Estado"}, 1, 0);
    chkEstado = check("chkEstado");
    txtNombre = caja("txtNombre");
    txtCaso = caja("txtCaso");
    txtDesc = caja("txtDesc");
    cboTipo = new ui::ComboLista(fraFiltro);
    cboTipo->setObjectName("cboTipo");
    cboTipo->definirColumnas({"Cod", "Tipo"}, 1, 0);
    chkTipo = check("chkTipo");
    cmdBuscar = ui::Boton(fraFiltro, "cmdBuscar", "Buscar");
    cmdBuscar->setDefault(true);
    cmdBlanquear = ui::Boton(fraFiltro, "cmdBlanquear", "Blanquear");

    g->addWidget(new QLabel("Alta Desde:", fraFiltro), 0, 0);
    g->addWidget(fecAltaDesde, 0, 1);
    g->addWidget(new QLabel("hasta", fraFiltro), 0, 2);
    g->addWidget(fecAltaHasta, 0, 3);
    g->addWidget(chkAlta, 0, 4);
    g->addWidget(new QLabel("Estado:", fraFiltro), 0, 5);
    g->addWidget(cboEstado, 0, 6);
    g->addWidget(chkEstado, 0, 7);
    g->addWidget(new QLabel("Cierre Desde:", fraFiltro), 1, 0);
    g->addWidget(fecCierreDesde, 1, 1);
    g->addWidget(new QLabel("hasta", fraFiltro), 1, 2);
    g->addWidget(fecCierreHasta, 1, 3);
    g->addWidget(chkCierre, 1, 4);
    g->addWidget(new QLabel("Tipo:", fraFiltro), 1, 5);
    g->addWidget(cboTipo, 1, 6);
    g->addWidget(chkTipo, 1, 7);
    g->addWidget(new QLabel("Nombre:", fraFiltro), 2, 0);
    g->addWidget(txtNombre, 2, 1, 1, 3);
    g->addWidget(new QLabel("Caso:", fraFiltro), 2, 5);
    g->addWidget(txtCaso, 2, 6, 1, 2);
    g->addWidget(new QLabel("Descripción", fraFiltro), 3, 0);
    g->addWidget(txtDesc, 3, 1, 1, 3);
    g->addWidget(cmdBuscar, 3, 6);
    g->addWidget(cmdBlanquear, 3, 7);
    raiz->addWidget(fraFiltro);

    auto* cuentas = new QHBoxLayout;
    auto etiqueta = [&](QLabel*& l, const char* nombre, const char* texto) {
        cuentas->addWidget(new QLabel(texto, this));
        l = new QLabel(this);
        l->setObjectName(nombre);
        cuentas->addWidget(l);
        cuentas->addSpacing(20);
    };
    etiqueta(lblLectura, "lblLectura", "Ultima lectura:");
    etiqueta(lblCAbiertos, "lblCAbiertos", "Casos Abiertos:");
    etiqueta(lblCCerrados, "lblCCerrados", "Casos Cerrados:");
    cuentas->addStretch(1);
    raiz->addLayout(cuentas);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The cases come as their record set; moments, state and type name are written when shown.
    using ui::columnaDeCampo;
    // The column ids "Id" and "Estado" are read back by abrir, and "Id" also by Buscar to keep the
    // choice, so renaming one means changing those places too.
    grd1->definirColumnas(
        {columnaDeCampo("Id", 600, "Caso_Id"), columnaDeCampo("Caso", 2200, "Caso_Asunto"),
         columnaDeCampo("Descripcion", 3000, "Caso_Desc"), columnaDeCampo("Cliente", 700, "Caso_Cliente"),
         columnaDeCampo("Oficina", 1800, "Caso_Oficina"), columnaDeCampo("Nombre", 1800, "Caso_Nombre"),
         columnaDeCampo("Alta", 1800, "Caso_FechaAlta", [](const bd::Valor& v) { return soporte::MomentoDe(v, true); }),
         columnaDeCampo("Usuario", 1100, "Caso_UserAlta"),
         columnaDeCampo("Cierre", 1800, "Caso_FechaFin", [](const bd::Valor& v) { return soporte::MomentoCierreDe(v); }),
         columnaDeCampo("Estado", 900, "Caso_Estado",
                        [](const bd::Valor& v) {
                            const int e = v.entero();
                            // abrir compares this displayed text with "Cerrado" to tell whether
                            // the case was listed as closed; a change of wording here must be made
                            // there as well. Any state other than 1 or 2 shows blank.
                            return e == 1 ? QStringLiteral("Pendiente") : e == 2 ? QStringLiteral("Cerrado") : QString();
                        }),
         // a case without a type counts as type 7
         columnaDeCampo("Tipo", 1300, "Caso_Tipo", [this](const bd::Valor& v) { return nombreTipo(v.esNulo() ? 7 : v.entero()); })});
    raiz->addWidget(grd1, 1);

    auto* botones = new QHBoxLayout;
    for (auto [b, nombre, texto] : {std::tuple<QPushButton**, const char*, const char*>{&cmdAlta, "cmdAlta", "Nuevo"},
                                    {&cmdVer, "cmdVer", "Visualizar"}, {&cmdDetalle, "cmdDetalle", "Detalles"},
                                    {&cmdCerrar, "cmdCerrar", "Cerrar"}, {&cmdEditar, "cmdEditar", "Editar"},
                                    {&cmdVolver, "cmdVolver", "Volver"}}) {
        *b = new QPushButton(texto, this);
        (*b)->setObjectName(nombre);
        botones->addWidget(*b);
    }
    raiz->addLayout(botones);

    Timer1 = new ui::Temporizador(this);
    // The tick needs no test of its own, because Buscar returns at once while llenando_ is set.
    Timer1->alVencer([this] { Buscar(); });

    auto atar = [](QCheckBox* chk, std::initializer_list<QWidget*> campos) {
        QObject::connect(chk, &QCheckBox::toggled, chk, [campos = QList<QWidget*>(campos)](bool todos) {
            for (QWidget* w : campos) w->setEnabled(!todos);
        });
    };
    atar(chkAlta, {fecAltaDesde, fecAltaHasta});
    atar(chkCierre, {fecCierreDesde, fecCierreHasta});
    atar(chkEstado, {cboEstado});
    atar(chkTipo, {cboTipo});

    // Clicks can arrive while Buscar is processing events, hence the llenando_ test here and on
    // the other buttons, where abrir makes it.
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { if (!llenando_) Buscar(); });
    QObject::connect(cmdBlanquear, &QPushButton::clicked, this, [this] { if (!llenando_) Blanquear(); });
    // The last two arguments say whether a chosen case is required and whether the list is
    // searched again afterwards. A new case needs no row but may add one; Editar and Ver need a
    // row and leave the list as it was.
    QObject::connect(cmdAlta, &QPushButton::clicked, this, [this] { abrir("frmDCaso", "Alta", false, true); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { abrir("frmDCaso", "Editar", true, false); });
    QObject::connect(cmdVer, &QPushButton::clicked, this, [this] { abrir("frmDCaso", "Ver", true, false); });
    QObject::connect(cmdDetalle, &QPushButton::clicked, this, [this] { abrir("frmCasoDetalle", "", true, true); });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { abrir("frmCerrarCaso", "", true, true); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { if (!llenando_) Unload(); });
    grd1->alDobleClick([this] { if (grd1->Rows() > 0) abrir("frmCasoDetalle", "", true, true); });
}

// Creates the data objects, fills both combos and only then calls Blanquear, whose default state
// "1" has to be among the items already. No search is run here, so the list starts empty.
void frmCasos::Form_Load()
{
    marco()->resize(ui::Pixeles(15000, logicalDpiX()), ui::Pixeles(8000, logicalDpiY()));
    casos_ = std::make_unique<clsCasos>();
    tipos_ = std::make_unique<clsTipoCaso>();
    cboEstado->RemoveAll();
    cboEstado->AddItem("1" + SeparadorCampos + "Pendiente");
    cboEstado->AddItem("2" + SeparadorCampos + "Cerrado");
    cboTipo->RemoveAll();
    if (bd::RS rs = tipos_->getTipoCaso("", "")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboTipo->AddItem(rs->campo("TC_Id").texto() + SeparadorCampos + rs->campo("TC_Desc").texto().replace('\t', ' '));
        cboTipo->setValue(QString::number(tipos_->primerTipo()));
    }
    else {
        ui::MsgBox(catalogos::TextoSinCatalogos("Error leyendo tipos de caso", {"TipoCaso"}));
    }
    lblCAbiertos->setText("0");
    lblCCerrados->setText("0");
    // With both date ranges left out and Blanquear's defaults, the first search filters by state
    // alone: Caso_Estado = 1.
    chkAlta->setChecked(true);
    chkCierre->setChecked(true);
    Blanquear();
    Timer1->iniciar(60000);
}

// The flag is set for code still on the stack: Buscar tests it after processing events and abrir
// after the window it opened returns. Stopping the timer prevents further searches from ticks.
void frmCasos::Form_Unload()
{
    descargado_ = true;
    Timer1->detener();
}

// Puts default values in the filter and empties the list without searching, so the buttons that
// act on a listed case are switched off too.
void frmCasos::Blanquear()
{
    const QDate hoy = reloj::hoy(), primero(hoy.year(), hoy.month(), 1);
    fecAltaDesde->setDate(primero);
    fecAltaHasta->setDate(hoy);
    fecCierreDesde->setDate(primero);
    // The first of next month less one day gives the month's last day whatever its length. On 15
    // February 2024 the closing range is 1 to 29 February, while the intake range ends on the
    // 15th.
    fecCierreHasta->setDate(primero.addMonths(1).addDays(-1));
    for (QLineEdit* c : {txtNombre, txtCaso, txtDesc}) c->clear();
    for (QDateEdit* f : {fecAltaDesde, fecAltaHasta, fecCierreDesde, fecCierreHasta}) f->setEnabled(false);
    grd1->RemoveAll();
    chkEstado->setChecked(false);
    cboEstado->setValue("1");
    cboEstado->setEnabled(true);
    chkTipo->setChecked(true);
    cboTipo->setEnabled(false);
    for (QPushButton* b : {cmdVer, cmdDetalle, cmdCerrar}) b->setEnabled(false);
}

// Returns the filters that are on, joined with AND. An empty result is also what a search without
// filters gives, so a refused date range is told apart only by rechazado, which the caller must
// test first.
QString frmCasos::Condicion(bool* rechazado)
{
    *rechazado = false;
    // the ranges are checked whether their filter is on or not
    const struct { QDateEdit *desde, *hasta; } rangos[] = {{fecAltaDesde, fecAltaHasta}, {fecCierreDesde, fecCierreHasta}};
    for (const auto& r : rangos)
        if (r.desde->date() > r.hasta->date()) {
            ui::MsgBox("Rango de fechas inválido", ui::vbExclamation);
            // A disabled box cannot take the focus, and the range may be refused while its filter
            // is off.
            if (r.desde->isEnabled()) r.desde->setFocus();
            *rechazado = true;
            return {};
        }
    QStringList partes;
    // The upper bound carries 23:59:59 so that the whole last day counts: with "hasta" on 31
    // March, a case of 31 March at 18:30 is included. BETWEEN is not true for a null date, so a
    // row without one drops out.
    auto rango = [](const char* col, QDateEdit* d, QDateEdit* h) {
        return QString(col) + " BETWEEN " + bd::Fecha(d->date()) + " AND "
            + bd::FechaHora(QDateTime(h->date(), QTime(23, 59, 59)));
    };
    if (!chkAlta->isChecked()) partes << rango("Caso_FechaAlta", fecAltaDesde, fecAltaHasta);
    if (!chkCierre->isChecked()) partes << rango("Caso_FechaFin", fecCierreDesde, fecCierreHasta);
    if (!chkEstado->isChecked()) partes << "Caso_Estado = " + QString::number(cboEstado->Value().toInt());
    const QString n = txtNombre->text().trimmed(), c = txtCaso->text().trimmed(), d = txtDesc->text().trimmed();
    // The inner OR needs its own grouping, since AND binds tighter and the other filters would
    // otherwise apply to the office half only.
    if (!n.isEmpty()) partes << "(Caso_Nombre LIKE " + bd::Contiene(n) + " OR Caso_Oficina LIKE " + bd::Contiene(n) + ")";
    if (!c.isEmpty()) partes << "Caso_Asunto LIKE " + bd::Contiene(c);
    if (!d.isEmpty()) partes << "Caso_Desc LIKE " + bd::Contiene(d);
    if (!chkTipo->isChecked()) partes << "Caso_Tipo = " + QString::number(cboTipo->Value().toInt());
    QString cond;
    // Two parts A and B become "(A) AND (B)", and no parts leave the text empty.
    for (const QString& p : partes) cond += (cond.isEmpty() ? "(" : " AND (") + p + ")";
    return cond;
}

// Empties the list, checks the filter, lets pending events run, then reads the counts, the cases
// and the type names before loading the grid. Each early return leaves the list empty and the case
// buttons off.
void frmCasos::Buscar()
{
    if (llenando_) return;
    // Held by scope, so it is released on the early returns as well.
    ui::Temporizador::Ocupado ocupado(*Timer1);
    // the case the user chose stays chosen; once it is no longer listed, none is
    ui::FilaRecordada elegida(grd1, "Id");
    for (QPushButton* b : {cmdVer, cmdDetalle, cmdCerrar}) b->setEnabled(false);
    grd1->RemoveAll();
    bool rechazado = false;
    const QString cond = Condicion(&rechazado);
    if (rechazado) return;
    // a close asked before the reading ends the run here
    QPointer<frmCasos> yo(this);
    // Set around DoEvents so that a click or tick handled there cannot start a second search or
    // open a window over the emptied list.
    llenando_ = true;
    ui::DoEvents();
    // yo is tested first: if the window was destroyed during the events, reading descargado_ would
    // touch a dead object.
    if (!yo || descargado_) return;
    llenando_ = false;
    lblLectura->setText(soporte::Momento(reloj::ahora()));
    // The counts are not given the filter, so they need not add up to the number of cases listed.
    lblCAbiertos->setText(QString::number(casos_->CasosAbiertos()));
    lblCCerrados->setText(QString::number(casos_->CasosCerrados()));
    // The case number settles the order among cases with the same intake moment, so rows do not
    // swap places between searches.
    bd::RS rs = casos_->getCaso(cond, "Caso_FechaAlta, Caso_Id");
    if (!rs) return;
    // the case types read once for the whole list, as a lookup per row would name them
    sinTipos_ = false;
    nombresTipo_.clear();
    // Must be done before the grid is loaded, because the type column takes its names from this
    // map. A failed read does not stop the list; it only sets sinTipos_.
    if (bd::RS t = tipos_->conexion().consultar("SELECT TC_Id, TC_Desc FROM TipoCaso")) {
        for (t->MoveFirst(); !t->Eof(); t->MoveNext()) {
            const bd::Valor d = t->campo(1);
            nombresTipo_.insert(t->campo(0).entero(), d.esNulo() ? QString("Desconocido") : d.texto());
        }
    }
    else {
        sinTipos_ = true;
    }
    // The guard is raised again while the rows load, so a click or tick handled meanwhile does
    // nothing.
    llenando_ = true;
    grd1->cargar(rs);
    llenando_ = false;
    for (QPushButton* b : {cmdVer, cmdDetalle, cmdCerrar}) b->setEnabled(true);
    // Called once the rows are back, since the remembered case can only be found again by its Id
    // among loaded rows.
    elegida.volver();
    grd1->setCaption("Casos Listados: " + QString::number(grd1->Rows()));
}

// Called by the type column when a cell is shown, so the map has to outlive Buscar. "Desconocido"
// means the types could not be read or the type has a null name; "No encontrado" means the number
// is not among those read.
QString frmCasos::nombreTipo(int tipo) const
{
    if (sinTipos_) return QStringLiteral("Desconocido");
    return nombresTipo_.value(tipo, QStringLiteral("No encontrado"));
}

// Opens a window over this one. For frmDCaso the tag is the mode ("Alta", "Editar", "Ver") and the
// case number travels in ClienteActual; for the other windows the case number itself is the Tag
// and the tag argument is not used.
void frmCasos::abrir(const QString& ventana, const QString& tag, bool conCaso, bool buscarAlVolver)
{
    if (llenando_) return;
    QString caso;
    if (conCaso) {
        // Having rows is not enough: after a search that no longer lists the chosen case, the grid
        // has rows but none is current.
        if (grd1->Rows() == 0 || grd1->Row() < 0) {
            ui::MsgBox("Elija un caso de la lista.", ui::vbExclamation);
            return;
        }
        caso = grd1->texto("Id");
    }
    if (ventana == "frmDCaso") {
        if (conCaso) ClienteActual = caso.toInt();
        ui::MostrarConTag(ventana, tag, ui::Modo::Modal, this);
        // Reset after the modal window returns, so the case number does not remain in a global
        // that frmConsulCasos reads as a customer.
        if (conCaso) ClienteActual = 0;
    }
    else if (ui::Formulario* f = ventana == "frmCerrarCaso" ? ui::crearVentana(ventana) : nullptr) {
        // the closing window also learns whether the list showed the case open
        f->Tag = caso;
        // Handed over before the window is shown, because its Ok uses it to decide whether the
        // case was seen open. A state listed as blank is passed as Abierto.
        if (auto* cierre = dynamic_cast<frmCerrarCaso*>(f))
            cierre->EstadoMostrado = grd1->texto("Estado") == "Cerrado" ? clsCasos::Cerrado : clsCasos::Abierto;
        ui::MostrarVentana(f, ui::Modo::Modal, this);
    }
    else {
        ui::MostrarConTag(ventana, caso, ui::Modo::Modal, this);
    }
    // This window may have been unloaded while the other was open, and then there is no list to
    // refresh.
    if (buscarAlVolver && !descargado_) Buscar();
}
