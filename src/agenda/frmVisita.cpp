/*
 * Lists the visits that match a date range, visitor, state and customer, and mails one visitor the
 * schedule shown. Form_Load sets the defaults, and Filtro turns the current controls into a query
 * and fills the grid; the date options, the visitor and state check boxes and the mail button all
 * go through it. The mail text is built from the grid's cells, so Filtro has to finish before it
 * is composed. Two flags protect the fill: llenando_ refuses a second one inside the first, and
 * cerrada_ ends it once the window has been unloaded.
 */
#include "agenda/frmVisita.h"
#include "agenda/CorreoVisitas.h"
#include "catalogs/CatalogosFaltantes.h"
#include "shell/ClaseDatos.h"
#include "platform/textofecha.h"
#include "platform/db/conexion.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmVisita);

frmVisita::frmVisita()
{
    setObjectName("frmVisita");
    setCaption("Visitas");
    armar();
}

// Builds the filter, the grid and the buttons, and connects them. No value is set here, so nothing
// is queried before Form_Load.
void frmVisita::armar()
{
    auto* raiz = new QVBoxLayout(this);
    Frame1 = new QGroupBox("Filtro de consulta", this);
    Frame1->setObjectName("Frame1");
    auto* lf = new QGridLayout(Frame1);

    fecDesde = ui::CajaFecha(Frame1, "fecDesde");
    fecHasta = ui::CajaFecha(Frame1, "fecHasta");
    for (QDateEdit* f : {fecDesde, fecHasta}) f->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    lf->addWidget(new QLabel("Desde:", Frame1), 0, 0);
    lf->addWidget(fecDesde, 0, 1);
    lf->addWidget(new QLabel("hasta ", Frame1), 0, 2);
    lf->addWidget(fecHasta, 0, 3);
    auto* lo = new QHBoxLayout;
    const char* opciones[] = {"Dia", "Semana", "Mes", "Todas"};
    for (int i = 0; i < 4; ++i) {
        optFecha[i] = new QRadioButton(opciones[i], Frame1);
        optFecha[i]->setObjectName(QString("optFecha%1").arg(i));
        lo->addWidget(optFecha[i]);
        // The button's position is the index that optFecha_Click switches on, so the order of
        // opciones and the cases there must agree.
        QObject::connect(optFecha[i], &QRadioButton::clicked, this, [this, i] { optFecha_Click(i); });
    }
    lf->addLayout(lo, 0, 4, 1, 3);

    cboVisitante = new ui::ComboLista(Frame1);
    cboVisitante->setObjectName("cboVisitante");
    cboVisitante->definirColumnas({"Cod", "Nombre"}, 1, 0);
    chkVis = new QCheckBox("todos", Frame1);
    chkVis->setObjectName("chkVis");
    cboEstado = new ui::ComboLista(Frame1);
    cboEstado->setObjectName("cboEstado");
    cboEstado->definirColumnas({"Cod", "Estado"}, 1, 0);
    chkEst = new QCheckBox("todos", Frame1);
    chkEst->setObjectName("chkEst");
    lf->addWidget(new QLabel("Visitante:", Frame1), 1, 0);
    lf->addWidget(cboVisitante, 1, 1);
    lf->addWidget(chkVis, 1, 2);
    lf->addWidget(new QLabel("Estado:", Frame1), 1, 3);
    lf->addWidget(cboEstado, 1, 4);
    lf->addWidget(chkEst, 1, 5);

    txtCod = new QLineEdit(Frame1);
    txtCod->setObjectName("txtCod");
    TeclasSoloEnteros(txtCod);
    ui::SeleccionarAlEntrar(txtCod);
    txtNombre = new QLineEdit(Frame1);
    txtNombre->setObjectName("txtNombre");
    ui::LimitarCaracteres(txtNombre, 50);
    chkCli = new QCheckBox("todos", Frame1);
    chkCli->setObjectName("chkCli");
    cmdBuscar = new QPushButton("Aplicar Filtro", Frame1);
    cmdBuscar->setObjectName("cmdBuscar");
    lf->addWidget(new QLabel("Cliente:", Frame1), 2, 0);
    lf->addWidget(txtCod, 2, 1);
    lf->addWidget(new QLabel("Nombre:", Frame1), 2, 2);
    lf->addWidget(txtNombre, 2, 3, 1, 2);
    lf->addWidget(chkCli, 2, 5);
    lf->addWidget(cmdBuscar, 2, 6);
    // the room left goes to the right, not into the boxes
    lf->setColumnStretch(7, 1);
    raiz->addWidget(Frame1);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // Filtro adds its cells by position in this order, and cmdMail_Click reads "Clientes",
    // "Fecha", "Hora" and "EstMotivo" by key; a change here touches both.
    grd1->definirColumnas({{"Fecha", "Fecha", 1100}, {"Hora", "Hora", 700}, {"Duracion", "Duracion", 1100},
                           {"Motivo", "Motivo", 2000}, {"Visitante", "Visitante", 1500}, {"Estado", "Estado", 1100},
                           {"EstMotivo", "Observaciones", 2200}, {"Id", "Id", 600}, {"Detalle", "Detalle", 2500},
                           {"Clientes", "Clientes", 800}, {"Nombre", "Nombre", 2500}, {"Visitas", "Visitas", 700}});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    cmdMail = new QPushButton("Enviar Mail de Agenda", this);
    cmdMail->setObjectName("cmdMail");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdMail);
    abajo->addStretch(1);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);
    setTabulacionVisible(true);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { Filtro(); });
    QObject::connect(chkVis, &QCheckBox::clicked, this, [this] { cboVisitante->setEnabled(!chkVis->isChecked()); Filtro(); });
    QObject::connect(chkEst, &QCheckBox::clicked, this, [this] { cboEstado->setEnabled(!chkEst->isChecked()); Filtro(); });
    QObject::connect(cmdMail, &QPushButton::clicked, this, [this] { cmdMail_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    // Progress and errors of the mail appear in the window's caption, each replacing the one
    // before.
    QObject::connect(&oSMTP, &OSSMTP::StatusChanged, this, [this](const QString& s) { setCaption(s + "\r\n"); });
    QObject::connect(&oSMTP, &OSSMTP::ErrorSMTP, this,
                     [this](int n, const QString& d) { setCaption("Error " + QString::number(n) + ": " + d + "\r\n"); });
}

// Explains why the visitor list could not be loaded. It counts the users that meet the condition,
// and only a successful count of 0 adds who is missing; then comes the given remedy or, when that
// is empty, the menu route of frmUsuarios if there is one. Without a connection, with a failed
// count or with users present, the general text is returned alone, since an empty table is not the
// proven cause.
QString frmvisita_::TextoSinVisitantes(const QString& condicion, const QString& quien, const QString& remedio)
{
    const QString texto = "Error al cargar Visitantes";
    ClaseDatos datos;
    if (!datos.conectado()) return texto;
    bool ok = false;
    // the condition is the program's own, never a person's text
    const QVariant n = datos.conexion().valor("SELECT COUNT(*) FROM Usuarios WHERE " + condicion, {}, &ok);
    if (!ok || n.toLongLong() > 0) return texto;
    QString r = texto + ": no hay " + quien;
    if (!remedio.isEmpty()) return r + ". " + remedio;
    const QString ruta = catalogos::RutaMenu("frmUsuarios");
    if (!ruta.isEmpty()) r += ". Cárguelos en " + ruta;
    return r;
}

void frmVisita::Form_Load()
{
    marco()->resize(ui::Pixeles(19300, logicalDpiX()), ui::Pixeles(8790, logicalDpiY()));
    txtCod->clear();
    // The same condition goes to TextoSinVisitantes below; if the two differed, the message would
    // count other users than the ones sought here.
    bd::RS rs = usuarios_.getUsuarios("User_Activo = 1 and User_SopoSeg = 1 ", "User_Nombre");
    if (!rs) {
        ui::MsgBox(frmvisita_::TextoSinVisitantes("User_Activo = 1 and User_SopoSeg = 1 ",
                                                  QString::fromUtf8("usuarios activos del área Soporte Seguros")),
                   ui::vbExclamation);
    } else {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboVisitante->AddItem(rs->campo("User_Id").texto() + SeparadorCampos + rs->campo("User_Nombre").texto());
        for (int e = 1; e <= 4; ++e) cboEstado->AddItem(QString::number(e) + SeparadorCampos + visitas::EstadoVisita(e));
    }
    // The first range runs from three days ago to eleven days ahead: opened on 10 March, it shows
    // 7 to 21 March.
    const QDate desde = reloj::hoy().addDays(-3);
    fecDesde->setDate(desde);
    fecHasta->setDate(desde.addDays(14));
    // setChecked emits no clicked, so optFecha_Click does not run and the dates just set remain.
    optFecha[1]->setChecked(true);
    chkVis->setChecked(true);
    chkEst->setChecked(true);
    chkCli->setChecked(true);
    cboVisitante->setValue(QString::number(correovisitas::VisitanteNuevaVisita()));
    cboEstado->setValue("1");
    cboVisitante->setEnabled(false);
    // Comes last because it reads all the controls set above.
    Filtro();
}

// The window can be unloaded while Filtro is still adding rows; the loop there looks at this flag
// after each one.
void frmVisita::Form_Unload() { cerrada_ = true; }

// Sets both dates from today and filters again. Both ends belong to the range, so "Semana" clicked
// on 10 March asks for 10 to 17 March. addMonths keeps to real dates: a month from 31 January is
// the last day of February. The last option looks back six months and ends today.
void frmVisita::optFecha_Click(int indice)
{
    const QDate hoy = reloj::hoy();
    switch (indice) {
    case 0: fecDesde->setDate(hoy); fecHasta->setDate(hoy.addDays(1)); break;
    case 1: fecDesde->setDate(hoy); fecHasta->setDate(hoy.addDays(7)); break;
    case 2: fecDesde->setDate(hoy); fecHasta->setDate(hoy.addMonths(1)); break;
    default: fecDesde->setDate(hoy.addMonths(-6)); fecHasta->setDate(hoy); break;
    }
    Filtro();
}

// Returns false when a fill is already under way or this one was cut short, and true otherwise.
// True does not promise rows: a bad range, an unknown customer or no visits also give it, with the
// grid empty, so a caller that needs rows must check Rows() as well.
bool frmVisita::Filtro()
{
    // Comes before RemoveAll, so that a call arriving during a fill cannot empty the grid under
    // the running loop.
    if (llenando_) return false;
    grd1->RemoveAll();
    grd1->setCaption("Visitas");
    // Equal dates are valid and ask for a single day.
    if (fecHasta->date() < fecDesde->date()) {
        ui::MsgBox("Rango de fechas inválido", ui::vbExclamation);
        return true;
    }
    QString condicion = "Vis_Fecha BETWEEN " + bd::Fecha(fecDesde->date()) + " And " + bd::Fecha(fecHasta->date()) + " ";
    // the codes come from the combos' own rows; only numbers reach the statement
    if (!chkVis->isChecked())
        condicion += " and Vis_Visitante=" + bd::Texto(QString::number(EnteroDeTexto(cboVisitante->Value()).value_or(0))) + " ";
    // A combo without a numeric code filters by 0 instead of dropping the filter, so an unset
    // choice never widens the list to every state.
    if (!chkEst->isChecked())
        condicion += " and Vis_Estado=" + QString::number(EnteroDeTexto(cboEstado->Value()).value_or(0)) + " ";
    // 0 means all customers. A positive code wins over the name: with 25 in the code box the name
    // is ignored, while a blank or 0 code falls back to the name.
    int cliente = 0;
    if (!chkCli->isChecked()) {
        const auto cod = EnteroDeTexto(txtCod->text());
        if (cod && *cod > 0) {
            cliente = *cod;
        } else if (!txtNombre->text().trimmed().isEmpty()) {
            cliente = clientes_.traigoNum(txtNombre->text().trimmed());
            // a name that matches nobody lists nothing, not every customer's visits
            if (cliente <= 0) {
                ui::MsgBox("No hay visitas", ui::vbInformation);
                return true;
            }
        } else {
            // Both boxes are blank, so the tick is set to show that the list covers all customers.
            chkCli->setChecked(true);
        }
    }
    bd::RS rs = visitas_.LeoVisitas(cliente, condicion);
    if (!rs) {
        ui::MsgBox("No hay visitas", ui::vbInformation);
        return true;
    }
    // visitors repeat along the list: each name is looked up once; the customers' names come in
    // one query over the same visits
    QHash<int, QString> visitantes;
    // Returns a copy of the name, so a later insert that rearranges the hash cannot affect a text
    // already handed out.
    auto nombreVisitante = [&](int id) {
        auto it = visitantes.constFind(id);
        if (it == visitantes.constEnd()) it = visitantes.insert(id, usuarios_.resolver(id));
        return *it;
    };
    QHash<qint64, QString> clientes;
    // Has to select the same visits as LeoVisitas above, or some customers would lack a name. For
    // customer 25 it reads "Vis_Cliente = 25 And Vis_Fecha BETWEEN ...".
    const QString deLasVisitas = cliente > 0 ? "Vis_Cliente = " + QString::number(cliente) + " And " + condicion : condicion;
    bd::RS nombres = clientes_.conexion().consultar("SELECT Cli_Cod, Cli_Nombre FROM Clientes WHERE Cli_Cod IN "
                                                    "(SELECT Vis_Cliente FROM Visitas WHERE " + deLasVisitas + ")");
    if (nombres)
        for (nombres->MoveFirst(); !nombres->Eof(); nombres->MoveNext())
            clientes.insert(nombres->campo("Cli_Cod").largo(), nombres->campo("Cli_Nombre").texto());
    // If the joint query failed, each name is looked up on its own. Otherwise a code that is not a
    // number gives "No encontrado", and a number absent from the hash gives an empty name.
    auto nombreCliente = [&](const QString& cod) {
        if (!nombres) return clientes_.traigoNom(cod);
        bool ok = false;
        const qint64 n = cod.trimmed().toLongLong(&ok);
        return ok ? clientes.value(n) : QString("No encontrado");
    };
    ui::Relleno relleno(this);
    // Raised only now, after the message boxes and early returns above, none of which fills the
    // grid.
    llenando_ = true;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const auto visitante = EnteroDeTexto(rs->campo("Vis_Visitante").texto());
        const QDate fecha = rs->campo("Vis_Fecha").fecha();
        grd1->agregarFila({TextoFecha(fecha, FormatoFechaCorta()),
                           visitas::HoraVisita(rs->campo("Vis_Hora").texto()),
                           visitas::DuracionVisita(rs->campo("Vis_Duracion").entero()), rs->campo("Vis_Motivo").texto(),
                           visitante ? nombreVisitante(*visitante) : QString("No encuentro"),
                           visitas::EstadoVisita(rs->campo("Vis_Estado").entero()), rs->campo("Vis_EstMotivo").texto(),
                           rs->campo("Vis_Id").texto(), rs->campo("Vis_Detalle").texto(), rs->campo("Vis_Cliente").texto(),
                           nombreCliente(rs->campo("Vis_Cliente").texto()), rs->campo("cuantas").texto()});
        // The false result keeps cmdMail_Click from mailing a schedule with part of its rows.
        if (!relleno.seguir() || cerrada_) return false;
    }
    llenando_ = false;
    grd1->setCaption("Cantidad de Registros: " + QString::number(grd1->Rows()));
    return true;
}

// Filters again, writes one block of text per grid row and sends it to the chosen visitor. Any
// customer that cannot be read stops the whole mail, so no schedule goes out with a visit left
// out.
void frmVisita::cmdMail_Click()
{
    if (chkVis->isChecked()) {
        ui::MsgBox("No habilitado para todos los visitantes juntos");
        return;
    }
    // the rows shown must be the chosen visitor's: the filter runs for them first
    if (!Filtro()) return;
    // a bad range or no visits has already been told: an empty schedule is not mailed
    if (grd1->Rows() == 0) return;
    const QString visitante = cboVisitante->Text();
    const QString nl = "\r\n";
    QString texto = visitante + ":" + nl + nl;
    for (int r = 0; r < grd1->Rows(); ++r) {
        const int codigo = EnteroDeTexto(grd1->celda(r, "Clientes")).value_or(0);
        // a fresh record per row: a missing customer never prints the previous row's data
        clsClientes cli;
        if (!cli.getClientes("Cli_Cod=" + QString::number(codigo), "")) {
            bool ok = false;
            // getClientes fails alike for a missing customer and for a read error, and this count
            // tells them apart. Only a successful count of 0 lets the mail go on; a failed count,
            // or a customer that exists but could not be read, ends it with a message.
            const QVariant n = cli.conexion().valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = ?",
                                                    {bd::pEntero("Cli_Cod", codigo)}, &ok);
            if (!ok || n.toInt() != 0) {
                QString msg = "Error leyendo el cliente " + QString::number(codigo);
                if (cli.conexion().error().hay()) msg += nl + cli.conexion().error().descripcion;
                ui::MsgBox(msg, ui::vbExclamation);
                return;
            }
            cli.Nombre = QString::number(codigo);   // deleted meanwhile: its code, empty lines
        }
        // The date and time are the texts of the grid, so the mail shows them in the same format
        // as the screen.
        texto += correovisitas::LineasCliente("", cli, grd1->celda(r, "Fecha"), grd1->celda(r, "Hora"));
        texto += "Observ   : " + grd1->celda(r, "EstMotivo") + QString(66, '=') + nl + nl;
    }
    const auto cod = EnteroDeTexto(cboVisitante->Value());
    if (correovisitas::Enviar(oSMTP, cod ? usuarios_.traigoMail(*cod) : QString("No encuentro"), "Visitas para " + visitante, texto))
        ui::MsgBox("mail ok");
}
