/*
 * Searches customers by a filter, shows the matches in a grid and opens other windows for the
 * current row. cmdFiltro_Click checks the input, LeerFiltros gathers the controls into a
 * condcli::FiltroLista, CondicionLista turns that into CondicionActual, and LlenarGrilla runs the
 * query. After adding, editing or deleting, the list is read again with the same CondicionActual,
 * whatever the filter controls say by then. ocupada_ marks a fill during which events run: it bars
 * a second one, and a close requested meanwhile waits in cerrarAlTerminar_.
 */
#include "customers/frmClientes.h"
#include "catalogs/CatalogosFaltantes.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsVendedor.h"
#include "customers/CeldaFecha.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "shell/clsEmpresa.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QEL_VENTANA(frmClientes);

namespace {

// The list's columns: caption, the display query's field, check box, and how a date reads
// (1 a date, 2 a date with its time of day).
struct ColLista {
    // Also serves as the column's name in the grid: "Codigo", "Nombre" and "e-mail" are looked up
    // by this text, so changing one of them here means changing the lookups too.
    const char* caption;
    // Has to match a field of the record set that LeoClientes returns, since the grid reads its
    // cells from there.
    const char* campo;
    bool check;
    // Rows that leave it out get 0, and their column has no format function.
    int fecha = 0;
};

// The order here is the order of the columns on screen. Provincia and FacProvincia take two
// separate fields, Prov1 and Prov2, because a row carries both provinces.
const ColLista columnasLista[] = {
    {"Estado", "Est_Desc", false},           {"Codigo", "Cli_Cod", false},
    {"Nombre", "Cli_Nombre", false},         {"Domicilio", "Cli_Domicilio", false},
    {"CPA", "Cli_CPA", false},               {"Localidad", "Cli_Localidad", false},
    {"Provincia", "Prov1", false},           {"Telefono", "Cli_Tel", false},
    {"Fax", "Cli_Fax", false},               {"Celular", "Cli_Celular", false},
    {"e-mail", "Cli_Email", false},          {"Licencia", "Cli_Licencia", false},
    {"Imputacion", "Impu_Desc", false},      {"CondiPago", "CP_Desc", false},
    {"FacNombre", "Cli_FacNombre", false},   {"CUIT", "Cli_CUIT", false},
    {"TipoIva", "Iva_Desc", false},          {"FacDomicilio", "Cli_FacDomicilio", false},
    {"FacCPA", "Cli_FacCPA", false},         {"FacLocalidad", "Cli_FacLocalidad", false},
    {"FacProvincia", "Prov2", false},        {"Despacho", "Desp_Desc", false},
    {"Etiqueta", "Cli_Etiqueta", true},      {"Tarjeta", "Tarj_Desc", false},
    {"Nro Tarjeta", "Cli_NroTarjeta", false}, {"Instalacion", "Cli_FInstalacion", false, 1},
    {"Ult Instalador", "Cli_FUltInst", false, 1}, {"Migracion", "Cli_Migracion", false, 1},
    {"Equipo", "Cli_Equipo", false},         {"Vendedor", "Ven_Desc", false},
    {"Zona", "Zona_Desc", false},            {"Interfaces", "Cli_Interfaces", false},
    {"Version", "Ver_Desc", false},          {"Fecha Alta", "Cli_FechaAlta", false, 2},
    {"User Alta", "UAlta", false},           {"Fecha Modi", "Cli_FechaModi", false, 2},
    {"User Modi", "UModi", false},           {"Observaciones", "Cli_Observaciones", false},
    {"Cob 2", "Cli_Negro", true},
};

// Qt takes the letter after an & in the caption as the shortcut, so "&Editar" answers to Alt+E.
QPushButton* botonLista(QWidget* padre, const char* nombre, const QString& caption)
{
    auto* b = new QPushButton(caption, padre);
    b->setObjectName(nombre);
    return b;
}

} // namespace

frmClientes::frmClientes()
{
    setCaption("Clientes");
    setSinMaximizar(true);
    armar();
}

frmClientes::~frmClientes() = default;

// The controls in visible order, so that Tab follows them.
void frmClientes::armar()
{
    auto* raiz = new QVBoxLayout(this);

    auto* fraFiltro = new QGroupBox("Filtro ", this);
    fraFiltro->setObjectName("fraFiltro");
    auto* lFiltro = new QHBoxLayout(fraFiltro);
    raiz->addWidget(fraFiltro);

    // in the order of the filter: texts, code, lists, subscription, buttons
    auto* gTextos = new QGridLayout;
    gTextos->setVerticalSpacing(3);
    lFiltro->addLayout(gTextos, 3);
    // Makes the free text boxes alike; the code box is built apart because it takes digits only
    // and has no such length limit.
    auto caja = [fraFiltro](const char* nombre) {
        auto* e = new QLineEdit(fraFiltro);
        e->setObjectName(nombre);
        ui::LimitarCaracteres(e, 50);
        ui::SeleccionarAlEntrar(e);
        // room for a name or a street as typed, not a few letters
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 20);
        return e;
    };
    txtFNombre = caja("txtFNombre");
    txtFDomi = caja("txtFDomi");
    txtFTelefono = caja("txtFTelefono");
    gTextos->addWidget(new QLabel("Nombre:", fraFiltro), 0, 0);
    gTextos->addWidget(txtFNombre, 0, 1);
    gTextos->addWidget(new QLabel("Domicilio:", fraFiltro), 1, 0);
    gTextos->addWidget(txtFDomi, 1, 1);
    gTextos->addWidget(new QLabel("Teléfono:", fraFiltro), 2, 0);
    gTextos->addWidget(txtFTelefono, 2, 1);

    auto* fraCodigo = new QGroupBox("Código", fraFiltro);
    fraCodigo->setObjectName("fraCodigo");
    auto* lCod = new QVBoxLayout(fraCodigo);
    txtFCodigo = new QLineEdit(fraCodigo);
    txtFCodigo->setObjectName("txtFCodigo");
    ui::SeleccionarAlEntrar(txtFCodigo);
    // digits only, pasted text included
    txtFCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtFCodigo));
    lCod->addWidget(txtFCodigo);
    const char* comparaciones[3] = {"Igual", "Mayor Igual", "Menor Igual"};
    // The index carries the meaning: LeerFiltros reads button 1 as MayorIgual, 2 as MenorIgual and
    // otherwise Igual. Radio buttons exclude each other within one parent, so these and the Abono
    // ones need their separate group boxes.
    for (int i = 0; i < 3; ++i) {
        optCli[i] = new QRadioButton(comparaciones[i], fraCodigo);
        optCli[i]->setObjectName(QString("optCli_%1").arg(i));
        lCod->addWidget(optCli[i]);
    }
    lFiltro->addWidget(fraCodigo);

    auto lista = [this, fraFiltro](const char* nombre, const char* columna, const char* nombreChk) {
        auto* cbo = new ui::ComboLista(fraFiltro);
        cbo->setObjectName(nombre);
        cbo->definirColumnas({"Cod", columna}, 1, 0);
        auto* chk = new QCheckBox("Todos", fraFiltro);
        chk->setObjectName(nombreChk);
        // clicked fires for the user's clicks and not for setChecked. Code that changes a box must
        // therefore enable or disable its list itself or call chk_Click, as Form_Load,
        // cmdBorroFiltro_Click and Form_Activate do.
        QObject::connect(chk, &QCheckBox::clicked, this, [this, chk] { chk_Click(chk); });
        return std::pair{cbo, chk};
    };
    std::tie(cboFVendedor, chkVendedor) = lista("cboFVendedor", "Vendedor", "chkVendedor");
    std::tie(cboFEstado, chkEstado) = lista("cboFEstado", "Estado", "chkEstado");
    std::tie(cboEmpresa, chkEmpre) = lista("cboEmpresa", "Empresa", "chkEmpre");
    auto* gListas = new QGridLayout;
    gListas->setVerticalSpacing(3);
    lFiltro->addLayout(gListas, 3);
    gListas->addWidget(new QLabel("Vendedor:", fraFiltro), 0, 0);
    gListas->addWidget(cboFVendedor, 0, 1);
    gListas->addWidget(chkVendedor, 0, 2);
    gListas->addWidget(new QLabel("Estado:", fraFiltro), 1, 0);
    gListas->addWidget(cboFEstado, 1, 1);
    gListas->addWidget(chkEstado, 1, 2);
    gListas->addWidget(new QLabel("Empresa:", fraFiltro), 2, 0);
    gListas->addWidget(cboEmpresa, 2, 1);
    gListas->addWidget(chkEmpre, 2, 2);
    gListas->setColumnStretch(1, 1);

    auto* fraAbono = new QGroupBox("Abono", fraFiltro);
    fraAbono->setObjectName("fraAbono");
    auto* lAbo = new QVBoxLayout(fraAbono);
    const char* abonos[3] = {"Abonados", "NO Abonados", "Todos"};
    for (int i = 0; i < 3; ++i) {
        optAbono[i] = new QRadioButton(abonos[i], fraAbono);
        optAbono[i]->setObjectName(QString("optAbono_%1").arg(i));
        lAbo->addWidget(optAbono[i]);
    }
    lAbo->addStretch(1);

    // the buttons under Abono rather than beside it, so that the filter fits a narrow screen
    auto* lAboYBotones = new QVBoxLayout;
    lAboYBotones->addWidget(fraAbono, 1);
    cmdFiltro = botonLista(fraFiltro, "cmdFiltro", "&Filtrar");
    cmdFiltro->setDefault(true);
    cmdBorroFiltro = botonLista(fraFiltro, "cmdBorroFiltro", "Borrar Filtro");
    lAboYBotones->addWidget(cmdFiltro);
    lAboYBotones->addWidget(cmdBorroFiltro);
    lFiltro->addLayout(lAboYBotones);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    QList<ui::ColumnaGrilla> cols;
    // the customers are shown as the query gives them: a cell is written when the grid shows it
    for (const ColLista& c : columnasLista) {
        // The caption is given twice, as the name for lookups and as the heading.
        ui::ColumnaGrilla col{c.caption, c.caption};
        col.check = c.check;
        col.campo = c.campo;
        if (c.fecha == 1) col.formato = [](const bd::Valor& v) { return celdafecha::fecha(v); };
        else if (c.fecha == 2) col.formato = [](const bd::Valor& v) { return celdafecha::fechaHora(v); };
        cols << col;
    }
    grd1->definirColumnas(cols);
    grd1->setCaption("Clientes");
    raiz->addWidget(grd1, 1);

    auto* abajo = new QGridLayout;
    raiz->addLayout(abajo);
    cmdEditar = botonLista(this, "cmdEditar", "&Editar");
    cmdBorrar = botonLista(this, "cmdBorrar", "&Borrar");
    cmdAgregar = botonLista(this, "cmdAgregar", "&Agregar");
    cmdDetalle = botonLista(this, "cmdDetalle", "Detalle y Visitas");
    cmdRenovaciones = botonLista(this, "cmdRenovaciones", "Renovación");
    cmdCaso = botonLista(this, "cmdCaso", "Registrar Caso Nuevo");
    cmdCuenta = botonLista(this, "cmdCuenta", "Estado de Cuenta");
    cmdDetFactu = botonLista(this, "cmdDetFactu", "Detalle de Facturación");
    cmdMail = botonLista(this, "cmdMail", "Enviar Mail");
    cmdVolver = botonLista(this, "cmdVolver", "&Volver");
    abajo->addWidget(cmdEditar, 0, 0);
    abajo->addWidget(cmdBorrar, 0, 1);
    abajo->addWidget(cmdAgregar, 0, 2);
    abajo->addWidget(cmdDetalle, 0, 4);
    abajo->addWidget(cmdRenovaciones, 0, 5);
    abajo->addWidget(cmdCaso, 0, 6);
    abajo->addWidget(cmdCuenta, 1, 4);
    abajo->addWidget(cmdDetFactu, 1, 5);
    abajo->addWidget(cmdMail, 1, 6);
    abajo->addWidget(cmdVolver, 1, 8);
    abajo->setColumnStretch(3, 1);
    abajo->setColumnStretch(7, 1);

    QObject::connect(cmdFiltro, &QPushButton::clicked, this, [this] { cmdFiltro_Click(); });
    QObject::connect(cmdBorroFiltro, &QPushButton::clicked, this, [this] { cmdBorroFiltro_Click(); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdDetalle, &QPushButton::clicked, this, [this] { cmdDetalle_Click(); });
    QObject::connect(cmdRenovaciones, &QPushButton::clicked, this, [this] { cmdRenovaciones_Click(); });
    QObject::connect(cmdCaso, &QPushButton::clicked, this, [this] { cmdCaso_Click(); });
    QObject::connect(cmdCuenta, &QPushButton::clicked, this, [this] { cmdCuenta_Click(); });
    QObject::connect(cmdDetFactu, &QPushButton::clicked, this, [this] { cmdDetFactu_Click(); });
    QObject::connect(cmdMail, &QPushButton::clicked, this, [this] { cmdMail_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    grd1->alCambiarFila([this] { EvaluarFila(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
    setTabulacionVisible(true);
}

void frmClientes::Form_Load()
{
    // taken before the lists fill: their pauses may let another window open
    CodigoRecibido = ClienteActual;
    const int dpi = logicalDpiY();
    marco()->resize(ui::Pixeles(12810, dpi), ui::Pixeles(7800, dpi));
    if (QWidget* principal = ui::ventanaPrincipal()) {
        // Places the window near the bottom of the main one: 7800 is this window's own height and
        // 1350 the space left below it. When the main window is shorter than both together the
        // result is negative, and the window goes to the top edge instead.
        int arriba = principal->height() - ui::Pixeles(7800 + 1350, dpi);
        if (arriba < 1) arriba = 0;
        marco()->move(marco()->x(), arriba);
    }
    // No customer is current yet, so the buttons that act on a row start disabled, as do Editar
    // and Borrar below.
    deshabilitarFilas();
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    optCli[0]->setChecked(true);
    optAbono[2]->setChecked(true);
    for (QCheckBox* c : {chkVendedor, chkEstado, chkEmpre}) c->setChecked(true);
    // a checked "Todos" box leaves its list out of the filter
    cboFVendedor->setEnabled(false);
    cboFEstado->setEnabled(false);
    cboEmpresa->setEnabled(false);
    // A failure is only noted in ListasCargadas here; Form_Activate tells the user and closes the
    // window.
    LlenarListas();
}

// Loads the three filter lists one after another. The first catalog that returns no record set
// clears ListasCargadas and ends the method, so the lists after it stay unfilled.
void frmClientes::LlenarListas()
{
    ListasCargadas = true;
    cboFVendedor->RemoveAll();
    cboFEstado->RemoveAll();
    if (!vendedor_) vendedor_ = std::make_unique<clsVendedor>();
    bd::RS rs = vendedor_->getVendedor("", "Ven_Id");
    if (!rs) { ListasCargadas = false; return; }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboFVendedor->AddItem(condcli::FilaLista({rs->campo("Ven_Id").texto(), rs->campo("Ven_Desc").texto()}));
    cboFVendedor->setValue(QString::number(vendedor_->GetPrimerVendedor()));

    if (!estado_) estado_ = std::make_unique<clsEstado>();
    rs = estado_->getEstado("", "Est_Id");
    if (!rs) { ListasCargadas = false; return; }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboFEstado->AddItem(condcli::FilaLista({rs->campo("Est_Id").texto(), rs->campo("Est_Desc").texto()}));
    cboFEstado->setValue(QString::number(estado_->GetPrimerEstado()));

    if (!empresa_) empresa_ = std::make_unique<clsEmpresa>();
    rs = empresa_->getEmpresa("", "Emp_Id");
    if (!rs) { ListasCargadas = false; return; }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboEmpresa->AddItem(condcli::FilaLista({rs->campo("Emp_Id").texto(), rs->campo("Emp_Nombre").texto()}));
    cboEmpresa->setValue("1");
}

void frmClientes::Form_Activate()
{
    if (!ListasCargadas) {
        ui::MsgBox(catalogos::TextoSinCatalogos("Error en la carga de tablas", {"Vendedor", "Estado", "empresa"}), ui::vbInformation);
        Unload();
        return;
    }
    // a fill in course is not started again by a switch between windows
    if (CodigoRecibido > 0 && !ocupada_) {
        // CodigoRecibido is not reset, so each activation puts the handed code back in the box and
        // filters again. With 125 received, returning from another window shows 125 in the box
        // whatever was typed there since.
        txtFCodigo->setText(QString::number(CodigoRecibido));
        // The customer's state is left out of the filter, so that it cannot hide the handed
        // customer; chk_Click then disables the list to match.
        chkEstado->setChecked(true);
        chk_Click(chkEstado);
        QPointer<frmClientes> yo(this);
        {
            // the list comes back to the handed customer: the customer the user chose in another
            // list is not replaced by that one (none is chosen until he picks one)
            ui::FilaRecordada elegida(grd1, "Codigo");
            cmdFiltro_Click();
        }
        // The fill lets events run and the window may be gone, in which case the focus call below
        // would touch a deleted object.
        if (!yo) return;
    }
    txtFCodigo->setFocus();
}

bool frmClientes::Form_QueryUnload()
{
    // a fill in course stops at its next row, and the window closes then
    if (ocupada_) {
        cerrarAlTerminar_ = true;
        // Refuses the close for now; terminarOcupada carries it out when the fill gives up.
        return false;
    }
    return true;
}

// The shared code is cleared so that a window reading it on load, as Form_Load does here, is not
// handed a customer left over from this one.
void frmClientes::Form_Unload() { ClienteActual = 0; }

// Ends a fill and carries out a close that was put off. ocupada_ is cleared before Unload because
// Form_QueryUnload refuses while it is set. The window may be gone on return, so callers leave at
// once without touching members.
void frmClientes::terminarOcupada()
{
    ocupada_ = false;
    if (cerrarAlTerminar_) {
        cerrarAlTerminar_ = false;
        Unload();
    }
}

void frmClientes::keyPressEvent(QKeyEvent* e)
{
    // "&Filtrar" is the window's default button: Enter in a field runs the filter
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(focusWidget())) {
        cmdFiltro_Click();
        return;
    }
    // Enter with the focus on a button comes here as well, so that it is not taken for a search.
    ui::Formulario::keyPressEvent(e);
}

void frmClientes::chk_Click(QCheckBox* chk)
{
    // A box other than the first two is taken for chkEmpre; a fourth list would need its own case.
    ui::ComboLista* cbo = chk == chkVendedor ? cboFVendedor : chk == chkEstado ? cboFEstado : cboEmpresa;
    const bool libre = !chk->isChecked();
    cbo->setEnabled(libre);
    if (libre) cbo->setFocus();
}

void frmClientes::deshabilitarFilas()
{
    for (QPushButton* b : {cmdDetalle, cmdRenovaciones, cmdCaso, cmdCuenta, cmdDetFactu, cmdMail}) b->setEnabled(false);
}

// Matches the row buttons to the current row. It runs when the grid reports a change of row and is
// also called directly after a fill.
void frmClientes::EvaluarFila()
{
    if (grd1->Row() < 0) {
        // the customer the user chose left the list: the row buttons have none to act on
        if (grd1->Rows() > 0) deshabilitarFilas();
        return;
    }
    for (QPushButton* b : {cmdDetalle, cmdRenovaciones, cmdCaso, cmdCuenta, cmdDetFactu}) b->setEnabled(true);
    // Mail depends on the row and not just on having one: an address that is empty or only blanks
    // leaves the button disabled.
    cmdMail->setEnabled(!grd1->texto("e-mail").trimmed().isEmpty());
}

// Copies the controls into f and returns false when a list is in use but has no numeric entry
// chosen. f is filled in either case, so the caller has to look at the result before trusting the
// condition made from it.
bool frmClientes::LeerFiltros(condcli::FiltroLista* f) const
{
    f->Nombre = txtFNombre->text();
    f->Domicilio = txtFDomi->text();
    f->Telefono = txtFTelefono->text();
    bool ok = true;
    // ok is not looked at here, because cmdFiltro_Click turns away a bad code before it calls
    // this.
    f->Codigo = condcli::CodigoTecleado(txtFCodigo->text(), &ok);
    f->ComparaCodigo = optCli[1]->isChecked() ? condcli::FiltroLista::MayorIgual
        : optCli[2]->isChecked()              ? condcli::FiltroLista::MenorIgual
                                              : condcli::FiltroLista::Igual;
    f->TipoAbono = optAbono[0]->isChecked() ? condcli::FiltroLista::Abonados
        : optAbono[1]->isChecked()          ? condcli::FiltroLista::NoAbonados
                                            : condcli::FiltroLista::Todos;
    bool elegidas = true;
    auto lista = [&elegidas](ui::ComboLista* cbo, QCheckBox* chk, std::optional<int>* v) {
        v->reset();
        if (chk->isChecked()) return;
        bool esNumero = false;
        const int c = cbo->Value().toInt(&esNumero);
        if (esNumero) *v = c;
        else elegidas = false;
    };
    lista(cboFVendedor, chkVendedor, &f->Vendedor);
    lista(cboFEstado, chkEstado, &f->Estado);
    lista(cboEmpresa, chkEmpre, &f->Empresa);
    return elegidas;
}

// Runs a new search from the controls. The checks come before LlenarGrilla, so a refused search
// leaves the rows on display as they were, though with the row buttons disabled.
void frmClientes::cmdFiltro_Click()
{
    if (ocupada_) return;
    CondicionActual.clear();
    condicionInvalida_ = false;
    deshabilitarFilas();

    bool textosVacios = true;
    for (QLineEdit* t : {txtFNombre, txtFDomi, txtFTelefono, txtFCodigo})
        if (!t->text().trimmed().isEmpty()) textosVacios = false;
    bool listasSinTexto = true;
    for (auto [cbo, chk] : {std::pair{cboFVendedor, chkVendedor}, {cboFEstado, chkEstado}, {cboEmpresa, chkEmpre}})
        if (chk->isChecked() || !cbo->Text().isEmpty()) listasSinTexto = false;
    if (textosVacios && listasSinTexto) {
        ui::MsgBox("No hay datos para buscar", ui::vbExclamation);
        return;
    }

    bool codigoOk = true;
    // Called only for codigoOk; LeerFiltros reads the value again.
    condcli::CodigoTecleado(txtFCodigo->text(), &codigoOk);
    if (!codigoOk) {
        ui::MsgBox("El Código debe ser un número entero", ui::vbExclamation);
        txtFCodigo->setFocus();
        return;
    }
    condcli::FiltroLista f;
    // An incomplete list choice does not stop here: the flag makes LlenarGrilla skip the query and
    // report an empty selection.
    condicionInvalida_ = !LeerFiltros(&f);
    CondicionActual = condcli::CondicionLista(f);

    QPointer<frmClientes> yo(this);
    const bool hay = LlenarGrilla();
    // hay is a local and yo a guarded pointer, so both can be tested even if the window was
    // destroyed during the fill.
    if (!yo || !hay) return;
    for (QPushButton* b : {cmdDetalle, cmdRenovaciones, cmdCaso, cmdCuenta, cmdDetFactu}) b->setEnabled(true);
    grd1->MoveFirst();
    // The loop above leaves cmdMail out; this sets it from the first row's address.
    EvaluarFila();
}

// Reads the customers of CondicionActual into the grid and returns true when there are rows to
// show. False covers a fill already running, no result, a pending close and a destroyed window, so
// callers test their own QPointer before using members. It chooses no row itself. callada silences
// only the message about an empty selection.
bool frmClientes::LlenarGrilla(bool callada)
{
    if (ocupada_) return false;
    QPointer<frmClientes> yo(this);
    ocupada_ = true;
    // the rows go while the list fills and events run: no row button acts on a customer meanwhile
    deshabilitarFilas();
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    grd1->RemoveAll();
    grd1->setCaption("Clientes");

    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    bd::RS rs;
    ui::PunteroEspera();
    // Counted before the query and compared after it: 2 before and 3 after means the user has
    // already been told of the database, while 2 and 2 means the selection is simply empty.
    const int faltas = marco::faltasDeLaBase();
    // a list filter with no chosen entry makes no condition: the query fails
    if (!condicionInvalida_) rs = clientes_->LeoClientes(CondicionActual, "Cli_Cod", 0, 0);
    ui::PunteroNormal();
    ui::DoEvents();
    // This test has to come before the next one, which reads a member and would be invalid once
    // the window is destroyed.
    if (!yo) return false;
    if (cerrarAlTerminar_) { terminarOcupada(); return false; }
    if (!rs) {
        // a database that could not be reached was told as such: it is not an empty selection
        if (marco::faltasDeLaBase() == faltas && !callada) ui::MsgBox("No hay datos para esa selección", ui::vbInformation);
        terminarOcupada();
        return false;
    }

    grd1->cargar(rs);
    // Editar and Borrar come back only here, so after a failed or empty fill they stay disabled.
    cmdEditar->setEnabled(true);
    cmdBorrar->setEnabled(true);
    grd1->setCaption("Cantidad de Registros: " + QString::number(grd1->Rows()));
    ocupada_ = false;
    return true;
}

void frmClientes::cmdBorroFiltro_Click()
{
    if (ocupada_) return;
    for (QLineEdit* t : {txtFNombre, txtFDomi, txtFTelefono, txtFCodigo}) t->clear();
    cboFVendedor->setValue("1");
    cboFEstado->setValue("1");
    cboEmpresa->setValue("1");
    chkVendedor->setChecked(true);
    chkEmpre->setChecked(true);
    chkEstado->setChecked(false);
    cboFVendedor->setEnabled(false);
    cboEmpresa->setEnabled(false);
    cboFEstado->setEnabled(true);
    // CondicionActual keeps its text, but RefrescarLista does nothing on an empty grid, so the old
    // search does not come back by itself.
    grd1->RemoveAll();
    grd1->setCaption("Clientes");
    optCli[0]->setChecked(true);
    optAbono[2]->setChecked(true);
    deshabilitarFilas();
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
}

// Gives 0 when the cell holds no number.
int frmClientes::codigoFila() const { return grd1->texto("Codigo").trimmed().toInt(); }
QString frmClientes::nombreFila() const { return grd1->texto("Nombre"); }

void frmClientes::cmdAgregar_Click()
{
    // Emptied first so that the window for a new customer does not find the code of an earlier
    // one.
    ClienteActual = 0;
    QPointer<frmClientes> yo(this);
    ui::MostrarConTag("frmDCliente", "Agregar", ui::Modo::Modal, this);
    // The window was shown modal, so by now it has closed and the table may hold the new customer.
    if (yo) RefrescarLista();
}

void frmClientes::cmdEditar_Click()
{
    if (grd1->Row() < 0) return;
    // Taken before the other window opens, so that it does not depend on what happens to the grid
    // while that one is up.
    const int codigo = codigoFila();
    QPointer<frmClientes> yo(this);
    MostrarConCliente("frmDCliente", "Editar", codigo, this);
    if (yo) RefrescarLista();
}

void frmClientes::RefrescarLista()
{
    // only a list on display; a fill in course reads the table itself
    if (ocupada_ || grd1->Rows() == 0) return;
    QPointer<frmClientes> yo(this);
    bool hay = false;
    {
        // the customer the user chose stays current; one that no longer matches the filter
        // leaves the list quietly, and no other is chosen in its place
        ui::FilaRecordada elegida(grd1, "Codigo");
        // The block closes before EvaluarFila runs: the current row is settled when elegida goes
        // out of scope, and the buttons must follow that row.
        hay = LlenarGrilla(true);
    }
    if (!yo) return;
    if (!hay) {
        deshabilitarFilas();
        return;
    }
    EvaluarFila();
}

void frmClientes::grd1_DblClick()
{
    if (ocupada_ || grd1->Rows() == 0 || grd1->Row() < 0) return;
    // The same window as for editing, told apart by its Tag; the list is not read again
    // afterwards.
    MostrarConCliente("frmDCliente", "Consulta", codigoFila(), this);
}

void frmClientes::cmdBorrar_Click()
{
    if (ocupada_ || grd1->Row() < 0) return;
    // Kept for the messages below as well as for the question. The second button, No, is the
    // default, so a hasty Enter deletes nothing.
    const QString nombre = nombreFila();
    if (ui::MsgBox("Esta seguro de borrar el Cliente '" + nombre + "'", ui::vbYesNo + ui::vbDefaultButton2 + ui::vbQuestion)
        != ui::vbYes)
        return;
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    // clientes_ is the object the fills use too, so the code is set just before each deletion.
    clientes_->Cod = codigoFila();
    // Created before the call, so that it can tell whether a message was shown during the
    // deletion; a second one would repeat it.
    const marco::YaDicho dicho;
    if (!clientes_->deleteClientes()) {
        // refused and told by the class already
        if (dicho()) return;
        // the class keeps a customer that other records still name
        const QString motivo = clientes_->DatosQueImpidenBorrar();
        if (!motivo.isEmpty())
            ui::MsgBox("No se puede borrar el Cliente '" + nombre + "': todavía tiene " + motivo + ".", ui::vbExclamation);
        else
            ui::MsgBox("Hubo un error borrando el Cliente '" + nombre + "': no se borró nada.\n" + clientes_->MotivoDelError,
                       ui::vbExclamation);
        return;
    }
    QPointer<frmClientes> yo(this);
    bool hay = false;
    {
        // the deleted customer leaves the list and no other is chosen in his place
        ui::FilaRecordada elegida(grd1, "Codigo");
        // Not silent, unlike RefrescarLista: when the deleted customer was the only match, the
        // user is told that the selection is now empty.
        hay = LlenarGrilla();
    }
    // hay can be true only if the window outlived the query, since LlenarGrilla returns false
    // otherwise; the other branch has to ask yo.
    if (hay) EvaluarFila();
    else if (yo) deshabilitarFilas();
}

// Has no check for a current row, and neither do the next handlers for opening windows: they rely
// on deshabilitarFilas having disabled their buttons when there is none.
void frmClientes::cmdDetalle_Click()
{
    MostrarConCliente("frmDetalle", "Cliente", codigoFila(), this, nombreFila());
}

void frmClientes::cmdRenovaciones_Click()
{
    MostrarConCliente("frmRenovaciones", "Cliente", codigoFila(), this, nombreFila());
}

void frmClientes::cmdCaso_Click()
{
    MostrarConCliente("frmDCaso", "Alta Consul", codigoFila(), this);
}

// The name travels in the shared NombreCliente and the code in the Tag. The statement opens
// modeless and the name is cleared right after the call, so that window has to take it while
// opening.
void frmClientes::cmdCuenta_Click()
{
    NombreCliente = nombreFila();
    ui::MostrarConTag("frmCuenta", QString::number(codigoFila()), ui::Modo::Modeless, this);
    ClienteActual = 0;
    NombreCliente.clear();
}

void frmClientes::cmdDetFactu_Click()
{
    MostrarConCliente("frmPrefa", "*", codigoFila(), this);
}

void frmClientes::cmdMail_Click()
{
    const QString direccion = grd1->texto("e-mail");
    // Tested again on the row as it is now, so that no mail is started without an address.
    if (direccion.trimmed().isEmpty()) return;
    ui::AbrirConEscritorio(condcli::UrlCorreo(direccion));
}

void frmClientes::cmdVolver_Click()
{
    // During a fill this click is dropped, whereas a close that goes through Form_QueryUnload is
    // remembered and carried out later.
    if (ocupada_) return;
    Unload();
}
