/*
 * Rebuilds a list of a month's payments with the balance each paying customer had on a cut-off
 * date, then turns the marked rows into stored discount lines. The analysis only fills the grid
 * and remembers its month in mesAnalizado_; generating reads the marks back from the grid, so it
 * needs an analysis that ran to its end. Any change of month, year or invoice date clears the
 * marks and disables generating. Generating and deleting each run in one transaction that first
 * takes the discounts' turn and refuses a month whose automatic billing has begun. ocupada_ keeps
 * the three operations from overlapping and the window from closing under them.
 */
#include "debtors/frmDescuento.h"
#include "billing/clsPrefacturas.h"
#include "collections/clsPagos.h"
#include "debtors/RegistroDescuentos.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmDescuento);

namespace frmdescuento_ {

const char* const MESES[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                             "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// The limit is inclusive: a balance of 5,00 is marked and 5,01 is not. A credit balance, being
// below zero, is marked as well.
const Moneda TOPE = Moneda::desdeEntero(5);

QString fecha(const QDateTime& d) { return d.date().toString("dd/MM/yyyy"); }

} // namespace frmdescuento_

using namespace frmdescuento_;

frmDescuento::frmDescuento()
{
    setTabulacionVisible(true);
    setObjectName("frmDescuento");
    setCaption(QString::fromUtf8("Análisis de Descuentos"));

    cboMes = new ui::ComboLista(this);
    cboMes->setObjectName("cboMes");
    // The combo shows the month's name, while Value() gives the first column, the month number
    // that mesAnalizado reads and Form_Load sets.
    cboMes->definirColumnas({"Cod", "Mes"}, 1, 0);
    txtAno = new QLineEdit(this);
    txtAno->setObjectName("txtAno");
    txtAno->setMaxLength(4);
    txtAno->setMaximumWidth(60);
    ui::SeleccionarAlEntrar(txtAno);
    fecFactura = ui::CajaFecha(this, "fecFactura");
    fecFactura->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Analisis de Descuentos");
    // The marks live in this check column as "1" and "0"; cmdGenerar_Click compares with exactly
    // those texts.
    ui::ColumnaGrilla aplica{"Aplica", {}, 700};
    aplica.check = true;
    grd1->definirColumnas({{"Cod", {}, 700}, {"Cliente", {}, 2800}, {"Tipo", {}, 1300}, {"Pago", {}, 1200},
                           {"Saldo", {}, 1200}, aplica, {"Fecha", QString("Fecha Recibo"), 1400},
                           {"FechaPago", {}, 1300}, {"Empresa", {}, 900}});
    auto* frOrden = new QGroupBox("Orden", this);
    frOrden->setObjectName("fraOrden");
    auto* lo = new QHBoxLayout(frOrden);
    const char* ordenes[] = {"Forma de Pago", "Cliente", "Fecha Recibo", "Fecha de Pago"};
    for (int i = 0; i < 4; ++i) {
        optOrden[i] = new QRadioButton(ordenes[i], frOrden);
        optOrden[i]->setObjectName(QString("optOrden%1").arg(i));
        lo->addWidget(optOrden[i]);
        // The connection is to clicked, which setChecked does not emit, so choosing the default
        // order in Form_Load does not start an analysis.
        QObject::connect(optOrden[i], &QRadioButton::clicked, this, [this, i] { optOrden_Click(i); });
    }
    lblConDescuento = new QLabel("0", this);
    lblConDescuento->setObjectName("lblConDescuento");
    cmdBorrar = new QPushButton("Borrar Descuentos", this);
    cmdBorrar->setObjectName("cmdBorrar");
    cmdAnalizar = new QPushButton("Analizar", this);
    cmdAnalizar->setObjectName("cmdAnalizar");
    cmdGenerar = new QPushButton("Generar Descuentos", this);
    cmdGenerar->setObjectName("cmdGenerar");
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel("Pagos del mes de:", this), 0, 0);
    l->addWidget(cboMes, 0, 1);
    l->addWidget(txtAno, 0, 2);
    l->addWidget(new QLabel("Fecha de Factura:", this), 0, 3);
    l->addWidget(fecFactura, 0, 4);
    l->addWidget(frOrden, 1, 0, 1, 5);
    l->addWidget(grd1, 2, 0, 1, 5);
    auto* pie = new QHBoxLayout;
    pie->addWidget(new QLabel("Con Descuento:", this));
    pie->addWidget(lblConDescuento);
    pie->addStretch();
    for (QPushButton* b : {cmdBorrar, cmdAnalizar, cmdGenerar, cmdVolver}) pie->addWidget(b);
    l->addLayout(pie, 3, 0, 1, 5);
    l->setRowStretch(2, 1);
    resize(ui::Pixeles(11370, 96), ui::Pixeles(5640, 96));

    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdAnalizar, &QPushButton::clicked, this, [this] { cmdAnalizar_Click(); });
    QObject::connect(cmdGenerar, &QPushButton::clicked, this, [this] { cmdGenerar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    // marks belong to the inputs they were analysed with
    QObject::connect(cboMes, &QComboBox::currentIndexChanged, this, [this] { LimpiarMarcas(); });
    QObject::connect(txtAno, &QLineEdit::textChanged, this, [this] { LimpiarMarcas(); });
    QObject::connect(fecFactura, &QDateEdit::dateChanged, this, [this] { LimpiarMarcas(); });
}

// Runs on each change of the inputs, and also from cmdAnalizar_Click when a change arrived while
// it was working.
void frmDescuento::LimpiarMarcas()
{
    // Counted before the early return: a running analysis may have an empty grid and a disabled
    // button at this moment, and it still has to notice the change by comparing this counter with
    // the value it started with.
    ++entradas_;
    if (grd1->Rows() == 0 && !cmdGenerar->isEnabled()) return;
    for (int f = 0; f < grd1->Rows(); ++f) grd1->setCelda(f, "Aplica", "0");
    lblConDescuento->setText("0");
    cmdGenerar->setEnabled(false);
}

// Defined here and not in the header because the unique_ptr members need the complete clsVentas
// and clsPagos to delete them, and the header only declares those classes.
frmDescuento::~frmDescuento() = default;

// Created on first use and kept, so the error text read after a failed balance comes from the same
// object that made the query.
clsVentas& frmDescuento::ventas()
{
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    return *ventas_;
}

// A code without a label of its own, such as 1, is shown as its number. The text "Tarjeta" is more
// than a caption: cmdAnalizar_Click compares the column with it to choose the balance date.
QString frmDescuento::EtiquetaForma(int codigo)
{
    switch (codigo) {
    case 0: return "P.Pend.";
    case 2: return "CBU";
    case 3: return "Tarjeta";
    case 4: return QString::fromUtf8("Depósito en Cta.");
    case 5: return "PES (Banelco)";
    case 6: return "Rapipago";
    default: return QString::number(codigo);
    }
}

// A month outside 1 to 12 gives an empty string instead of reading past the table.
QString frmDescuento::NombreMes(int mes) { return mes >= 1 && mes <= 12 ? MESES[mes - 1] : QString(); }

QDate frmDescuento::FechaQuincena(int mes, int ano) { return QDate(ano, mes, 15); }

QDate frmDescuento::FechaTarjeta(const QDate& factura)
{
    // addMonths shortens the day when the earlier month lacks it, so the month is never skipped:
    // 31/03/2024 goes to 29/02/2024, and 10/05/2024 ends as 30/04/2024.
    const QDate d = factura.addMonths(-1);
    return QDate(d.year(), d.month(), d.daysInMonth());
}

void frmDescuento::Form_Load()
{
    lblConDescuento->setText("0");
    cmdGenerar->setEnabled(false);
    // Kept equal to the first entry of the table in optOrden_Click, the option checked on the next
    // line.
    orden = "Pag_FPago ";
    optOrden[0]->setChecked(true);
    cboMes->RemoveAll();
    for (int m = 1; m <= 12; ++m) cboMes->AddItem(QString::number(m) + SeparadorCampos + MESES[m - 1]);
    const QDate hoy = reloj::hoy();
    fecFactura->setDate(hoy);
    // The month offered is the previous one, with its own year: on 10/01/2025 the boxes show month
    // 12 and year 2024.
    const QDate anterior = hoy.addMonths(-1);
    cboMes->setValue(QString::number(anterior.month()));
    txtAno->setText(QString::number(anterior.year()));
}

void frmDescuento::Form_Activate()
{
    restaurar();
}

// Writes the two results only when both inputs are valid, with the year from 1900 to 2100;
// otherwise it tells the user and leaves them untouched.
bool frmDescuento::mesAnalizado(int* mes, int* ano)
{
    const std::optional<int> a = EnteroDeTexto(txtAno->text());
    const std::optional<int> m = EnteroDeTexto(cboMes->Value());
    if (!a || *a < 1900 || *a > 2100 || !m || *m < 1 || *m > 12) {
        ui::MsgBox(QString::fromUtf8("Año inválido"), ui::vbExclamation);
        return false;
    }
    *mes = *m;
    *ano = *a;
    return true;
}

// The chosen field becomes the order passed to PreDescuento, and the whole analysis is run again,
// because the rows are sorted by the query and not in the grid.
void frmDescuento::optOrden_Click(int indice)
{
    static const char* const ordenes[] = {"Pag_FPago ", "Pag_Cliente ", "Pag_Fecha ", "Pag_FechaPago "};
    if (indice < 0 || indice > 3) return;
    orden = ordenes[indice];
    cmdAnalizar_Click();
}

// Works in two passes: the first lists the payments with balance and mark at "0", the second reads
// each balance and sets the mark. Events are handled in between, so the inputs can change while it
// runs.
void frmDescuento::cmdAnalizar_Click()
{
    if (ocupada_) return;
    int mes = 0, ano = 0;
    if (!mesAnalizado(&mes, &ano)) return;
    const QDate quincena = FechaQuincena(mes, ano);
    const QDate tarjeta = FechaTarjeta(fecFactura->date());
    // Value of the change counter at the start; a different value at the end means the marks
    // belong to other inputs.
    const int entradas = entradas_;
    QPointer<frmDescuento> yo(this);
    // From here until fin() runs, Form_QueryUnload refuses to close and the other buttons'
    // handlers return at once.
    ocupada_ = true;
    cmdGenerar->setEnabled(false);
    for (QPushButton* b : {cmdBorrar, cmdAnalizar}) b->setEnabled(false);
    // Gives back only the buttons it took. Generar stays disabled, and is enabled at the very end,
    // once the marks are known to be complete and current.
    auto fin = [this] {
        ocupada_ = false;
        for (QPushButton* b : {cmdBorrar, cmdAnalizar}) b->setEnabled(true);
    };
    grd1->RemoveAll();
    lblConDescuento->setText("0");
    ui::DoEvents();
    if (!yo) return;
    // the analysis only reads: the discount lines stay as they are until they are generated
    if (!pagos_) pagos_ = std::make_unique<clsPagos>();
    bd::RS rs = pagos_->PreDescuento(mes, ano, orden);
    if (!rs) {
        fin();
        ui::MsgBox("No hay Descuentos para aplicar", ui::vbInformation);
        return;
    }
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir()) return;
        grd1->agregarFila({rs->campo("Pag_Cliente").texto(), rs->campo("Cli_Nombre").texto(),
                           EtiquetaForma(rs->campo("Pag_FPago").entero()), rs->campo("Pag_Importe").moneda().formatoMoneda(),
                           "0", "0", rs->campo("Pag_Fecha").fecha().toString("dd/MM/yyyy"),
                           rs->campo("Pag_FechaPago").fecha().toString("dd/MM/yyyy"), rs->campo("Cli_Empresa").texto()});
    }
    grd1->setCaption(QString::number(grd1->Rows()) + " Pagos");
    int cuenta = 0;
    const int filas = grd1->Rows();
    for (int f = 0; f < filas; ++f) {
        if (!relleno.seguir()) return;
        const QDate fecha
 = grd1->celda(f, "Tipo") == "Tarjeta" ? tarjeta : quincena;
        const int cod = grd1->celda(f, "Cod").toInt();
        // An empty optional means the balance could not be read. It must not be taken for zero,
        // since a zero balance would earn the discount.
        const std::optional<Moneda> saldo = ventas().SaldoFechaDescuento(cod, fecha, 0, 0);
        if (!saldo) {
            // marks of a half-done analysis must not be generated
            for (int g = 0; g < grd1->Rows(); ++g) grd1->setCelda(g, "Aplica", "0");
            lblConDescuento->setText("0");
            fin();
            ui::MsgBox("No se pudo leer el saldo del cliente " + QString::number(cod) + ": "
                           + ventas().conexion().error().descripcion + "\r\nEl análisis quedó incompleto.",
                       ui::vbExclamation);
            return;
        }
        grd1->setCelda(f, "Saldo", saldo->formatoMoneda());
        const bool aplica = *saldo <= TOPE;
        grd1->setCelda(f, "Aplica", aplica ? "1" : "0");
        // Counts marked rows, not customers: a customer with two marked payments adds two here,
        // although a single line will be written for him.
        if (aplica) lblConDescuento->setText(QString::number(++cuenta));
    }
    grd1->MoveFirst();
    fin();
    if (entradas != entradas_) {
        // the inputs changed while the analysis ran: its marks are not theirs
        LimpiarMarcas();
        return;
    }
    // Set only after a complete analysis with unchanged inputs; generating works on this month and
    // not on what the boxes show.
    mesAnalizado_ = QDate(ano, mes, 1);
    cmdGenerar->setEnabled(grd1->Rows() > 0);
}

// The user's answer about replacing an earlier generation is taken outside the transaction and
// checked again inside it. The loop repeats the question whenever the month's record turns out to
// be another one.
void frmDescuento::cmdGenerar_Click()
{
    if (ocupada_ || !cmdGenerar->isEnabled() || !mesAnalizado_.isValid()) return;
    // the discounts are those of the analysed month
    const QDate periodo = mesAnalizado_;
    const QString nombre = NombreMes(periodo.month()) + " " + QString::number(periodo.year());
    clsPrefacturas pre;
    // The descuentos functions receive the connection that pre writes through, so the lock, the
    // month's record and the lines belong to the same transaction.
    bd::Conexion& cn = pre.conexion();
    qint64 decidido = 0;   // the month's record the user answered for (0: none)
    // Three outcomes: an empty optional is a failed read, an invalid date means the month was not
    // generated, and a valid date tells when it was.
    std::optional<QDateTime> generado = descuentos::MesGenerado(cn, periodo.year(), periodo.month(), &decidido);
    if (!generado) {
        ui::MsgBox("No se pudo leer el registro de descuentos: " + cn.error().descripcion, ui::vbExclamation);
        return;
    }

    QList<int> familias;
    const int colAplica = grd1->indiceColumna("Aplica");
    // The marked codes are gathered once, before the loop, so a repeated question works on the
    // same list. A code may appear more than once.
    for (int f = 0; f < grd1->Rows(); ++f)
        if (grd1->celda(f, colAplica) == "1") familias << grd1->celda(f, "Cod").toInt();

    // told once the transaction is undone, so that no one waits on the box for the discounts' lock
    auto falla = [&](const QString& texto) {
        ocupada_ = false;
        marco::decir(texto + "\r\nLos descuentos anteriores quedan como estaban.", ui::vbExclamation);
    };
    for (;;) {
        if (generado->isValid()
            && ui::MsgBox("Los descuentos de " + nombre + " ya fueron generados el " + fecha(*generado)
                              + ".\r\n¿Desea reemplazarlos?",
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
            return;
        ocupada_ = true;
        // one writer at a time, and every line or none
        bd::Transaccion tx(cn);
        if (!tx.ok()) return falla("No se pudo iniciar la grabación: " + cn.error().descripcion);
        if (!descuentos::TomarTurno(cn)) return falla("No se pudo tomar el bloqueo de los descuentos: " + cn.error().descripcion);
        // the answer holds for the month's record it was given on: one another workstation stored
        // since (or was storing while the question was up) is asked about again, with the
        // transaction ended so that no one waits on the question
        qint64 ahora = 0;
        const std::optional<QDateTime> registrado = descuentos::MesGenerado(cn, periodo.year(), periodo.month(), &ahora);
        if (!registrado) return falla("No se pudo leer el registro de descuentos: " + cn.error().descripcion);
        // Example: no record was found, so decidido is 0, and another workstation then stores
        // record 12. Here ahora is 12, the transaction ends with the iteration, and the next turn
        // asks about replacing that generation.
        if (ahora != decidido) {
            ocupada_ = false;
            generado = registrado;
            decidido = ahora;
            continue;
        }
        const std::optional<QDateTime> facturado = descuentos::FacturacionIniciada(cn, periodo);
        if (!facturado) return falla("No se pudo verificar la facturación de " + nombre + ": " + cn.error().descripcion);
        if (facturado->isValid())
            return falla(QString::fromUtf8("La facturación automática de ") + nombre + " ya se realizó el "
                         + fecha(*facturado) + ": no se pueden generar sus descuentos.");
        // Must come before the insertions: the search in the loop below would find an old line for
        // a family and skip it.
        if (!pre.BorrarDescuentos()) return falla("Error borrando descuentos anteriores");
        int cuenta = 0;
        for (int familia : familias) {
            // Keeps one line per family: with codes 15, 15 and 20 the second 15 finds the line
            // just added, and cuenta ends at 2.
            if (pre.getPrefactura("Pre_Familia = " + QString::number(familia) + " And Pre_Articulo = 20", "")) continue;
            pre.Familia = familia;
            pre.Cliente = familia;
            pre.Articulo = 20;
            pre.Cuantos = 1;
            pre.Alta = false;
            pre.Cobrada = false;
            pre.Precio = Moneda();
            if (!pre.addPrefactura()) {
                marco::decir("Error");
                return falla("No se generaron los descuentos.");
            }
            ++cuenta;
        }
        // Receives the key of the month's new record, which the check passed to confirmar looks
        // for.
        qint64 registro = 0;
        if (!descuentos::RegistrarMes(cn, periodo.year(), periodo.month(), IdUsuario, cuenta, &registro))
            return falla("No se pudo registrar el mes de los descuentos: " + cn.error().descripcion);
        // the month's new record, written with the lines, tells whether they are stored when the
        // commit's answer is lost
        if (!tx.confirmar([&] { return marco::filaConClave("DescuentosMes", "DMes_Id", registro); })) {
            if (!cn.faltoLaBase()) return falla("No se pudieron grabar los descuentos: " + cn.error().descripcion);
            // a lost connection is told as what is known of the lines: not stored, or not known
            ocupada_ = false;
            marco::decirFallaDeEscritura(cn, "No se generaron los descuentos de " + nombre + ".",
                                         "Pulse otra vez \"Generar Descuentos\": si quedaron generados, se le "
                                         "preguntará si desea reemplazarlos.");
            return;
        }
        // From here the label shows the lines written, which can be fewer than the marked rows
        // counted by the analysis.
        lblConDescuento->setText(QString::number(cuenta));
        ocupada_ = false;
        ui::MsgBox("Se generaron " + QString::number(cuenta) + " Descuentos", ui::vbInformation);
        return;
    }
}

void frmDescuento::cmdBorrar_Click()
{
    if (ocupada_) return;
    clsPrefacturas pre;
    bd::Conexion& cn = pre.conexion();
    // told once the transaction is undone: the box would hold the discounts' lock
    auto error = [] { marco::decir("Error borrando descuentos anteriores", ui::vbExclamation); };
    bd::Transaccion tx(cn);
    if (!tx.ok()) return error();
    if (!descuentos::TomarTurno(cn)) return error();
    // the lines present are those of the month recorded last: it is forgotten with them, and
    // a month already billed keeps both
    const descuentos::UltimoMes u = descuentos::UltimoMesDescuento(cn);
    if (!u.ok) return error();
    bool hayLineas = false;
    // hayLineas is used twice: first it tells whether the query answered, then, two lines below,
    // whether the count is above zero.
    const QVariant lineas = cn.valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 20", {}, &hayLineas);
    if (!hayLineas) return error();
    hayLineas = lineas.toInt() > 0;
    // With no discount lines stored there is nothing for the billing to protect, so the check is
    // skipped, and further down the month's record is left in place.
    if (u.hay && hayLineas) {
        const std::optional<QDateTime> facturado = descuentos::FacturacionIniciada(cn, QDate(u.Ano, u.Mes, 1));
        if (!facturado) return error();
        if (facturado->isValid()) {
            marco::decir(QString::fromUtf8("La facturación automática de ") + NombreMes(u.Mes) + " " + QString::number(u.Ano)
                           + " ya se realizó el " + fecha(*facturado) + ": no se pueden borrar sus descuentos.",
                       ui::vbExclamation);
            return;
        }
    }
    if (!pre.BorrarDescuentos()) return error();
    if (u.hay && hayLineas && !descuentos::OlvidarUltimo(cn)) return error();
    // no discount line left tells whether the delete is stored when the commit's answer is lost
    if (!tx.confirmar([] { return bd::filasGrabadas("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 20", {}, 0); })) {
        if (!cn.faltoLaBase()) return error();
        // a lost connection is told as what is known of the delete: not stored, or not known
        marco::decirFallaDeEscritura(cn, "No se borraron los descuentos.",
                                     "Pulse otra vez \"Borrar Descuentos\": borrar lo ya borrado no cambia nada.");
        return;
    }
    ui::MsgBox("Descuentos Borrados!", ui::vbInformation);
}
