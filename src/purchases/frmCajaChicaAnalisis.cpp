/*
 * Shows the petty cash balance, entries minus exits, of each account in one of two grids, and
 * writes a control listing of the cash box to a text file. The first grid holds a year and its
 * twelve months, the second the current year and the five before it; both get their figures from
 * one grouped query in saldos. Account rows and columns must exist before an analysis, which only
 * fills cells. The year last analysed is kept so that the CSV export is named after it. The
 * listing goes by the moment a movement was recorded, the grids by the movement's own date.
 */
#include "purchases/frmCajaChicaAnalisis.h"
#include "catalogs/clsCuentas.h"
#include "platform/db/sqltexto.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "purchases/clsCajaChica.h"
#include "shell/Alineacion.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QSaveFile>
#include <QVBoxLayout>

QEL_VENTANA(frmCajaChicaAnalisis);

namespace {

// The order is the calendar's, because the position decides the grid column: Enero lands in column
// 3, Diciembre in column 14.
const char* const MesesCajaChica[12] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                        "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

QDateEdit* fechaAnalisisCajaChica(QWidget* padre, const char* nombre)
{
    auto* f = ui::CajaFecha(padre, nombre);
    // Qt brings a date outside this range to the nearest limit, so the listing can only be asked
    // for days from 2000 to 2050.
    f->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    return f;
}

// "0.00" with the regional comma, right-aligned in its width; a longer amount widens the line
// rather than lose a digit.
QString importeControlCajaChica(Moneda m, int ancho) { return m.formato(2, false).rightJustified(ancho, ' '); }

QString textoControlCajaChica(QString t, int ancho) { return AlinearTexto(t, ancho, 1); }

} // namespace

frmCajaChicaAnalisis::frmCajaChicaAnalisis()
{
    setCaption("Caja Chica - Análisis");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    auto* opciones = new QVBoxLayout;
    opt0 = new QRadioButton("Analiza un Año", this);
    opt0->setObjectName("opt0");
    opt0->setChecked(true);
    opt1 = new QRadioButton("Analiza Totales por Año", this);
    opt1->setObjectName("opt1");
    opciones->addWidget(opt0);
    opciones->addWidget(opt1);
    arriba->addLayout(opciones);

    fra1 = new QGroupBox(this);
    fra1->setObjectName("fra1");
    auto* g1 = new QHBoxLayout(fra1);
    txtAno = new QLineEdit(fra1);
    txtAno->setObjectName("txtAno");
    txtAno->setMaxLength(10);
    txtAno->setMinimumWidth(ui::Pixeles(800, txtAno->logicalDpiX()));
    ui::SeleccionarAlEntrar(txtAno);
    cmdAnalizar = new QPushButton("Analizar", fra1);
    cmdAnalizar->setObjectName("cmdAnalizar");
    g1->addWidget(new QLabel("Año:", fra1));
    g1->addWidget(txtAno);
    g1->addWidget(cmdAnalizar);
    arriba->addWidget(fra1);
    arriba->addStretch(1);

    cmdExpoX = new QPushButton("Grd a CSV", this);
    cmdExpoX->setObjectName("cmdExpoX");
    arriba->addWidget(cmdExpoX);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* gf = new QHBoxLayout(Frame1);
    FDesde = fechaAnalisisCajaChica(Frame1, "FDesde");
    FHasta = fechaAnalisisCajaChica(Frame1, "FHasta");
    cmdControlMes = new QPushButton("Lista CONTROL", Frame1);
    cmdControlMes->setObjectName("cmdControlMes");
    gf->addWidget(new QLabel("Desde:", Frame1));
    gf->addWidget(FDesde);
    gf->addWidget(new QLabel("hasta", Frame1));
    gf->addWidget(FHasta);
    gf->addWidget(cmdControlMes);
    arriba->addWidget(Frame1);
    raiz->addLayout(arriba);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Movimientos");
    // analizarAno writes by position, so the order is fixed: code 0, name 1, total 2, then the
    // months from 3 to 14. Each column added here needs its type added to tipos at the same place.
    QList<ui::ColumnaGrilla> cols{{"Cod", "Cod", 570}, {"Cuenta", "Cuenta", 1605}, {"Total", "Total", 1400}};
    QList<TipoDato> tipos{TipoDato::String, TipoDato::String, TipoDato::Currency};
    for (const char* mes : MesesCajaChica) {
        cols << ui::ColumnaGrilla{mes, mes, 1150};
        tipos << TipoDato::Currency;
    }
    grd1->definirColumnas(cols);
    for (int c = 2; c < grd1->Cols(); ++c) grd1->columnaMoneda(c);
    grd1->alinearColumna("Cod", Qt::AlignRight);
    FijarTiposColumnas(*grd1, tipos);
    raiz->addWidget(grd1, 1);

    // No columns yet: their headings are years that depend on the current date, so armarGrillaAnos
    // defines them when the mode is chosen.
    grd2 = new ui::Grilla(this);
    grd2->setObjectName("grd2");
    raiz->addWidget(grd2, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    // The signal is clicked, not toggled: it comes once for the button pressed, while toggled
    // would also come from the button that loses its mark and from setChecked in code.
    QObject::connect(opt0, &QRadioButton::clicked, this, [this] { opt_Click(0); });
    QObject::connect(opt1, &QRadioButton::clicked, this, [this] { opt_Click(1); });
    QObject::connect(cmdAnalizar, &QPushButton::clicked, this, [this] { cmdAnalizar_Click(); });
    QObject::connect(cmdExpoX, &QPushButton::clicked, this, [this] { cmdExpoX_Click(); });
    QObject::connect(cmdControlMes, &QPushButton::clicked, this, [this] { cmdControlMes_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmCajaChicaAnalisis::Form_Load()
{
    marco()->resize(ui::Pixeles(13050, logicalDpiX()), ui::Pixeles(6840, logicalDpiY()));
    grd1->RemoveAll();
    grd2->RemoveAll();
    grd2->hide();
    // The rows have to be in place before the first analysis, since analizarAno runs over the
    // existing rows and adds none.
    llenarCuentas(grd1);
    const QDate hoy = reloj::hoy();
    txtAno->setText(QString::number(hoy.year()));
    inicioMes_ = QDate(hoy.year(), hoy.month(), 1);
    // The last day is reached from the first of the next month, which gets month lengths and the
    // year's end right: 1 December 2024 goes to 1 January 2025 and back to 31 December.
    finMes_ = inicioMes_.addMonths(1).addDays(-1);
    FDesde->setDate(inicioMes_);
    FHasta->setDate(finMes_);
    ui::DoEvents();
}

// Analyses again on each activation, so the single-year grid takes in movements stored in the
// meantime. The multi-year grid is only recalculated by opt_Click.
void frmCajaChicaAnalisis::Form_Activate()
{
    ui::DoEvents();
    // in the five-year mode the year box is hidden: a wrong year waits for the single-year mode
    // instead of a message that cannot lead to it
    analizarAno(!opt1->isChecked());
}

// Adds one row per account, with code and name in the first two cells and the rest padded with
// empty text up to the grid's width. The columns must therefore be defined before the call.
// Without a recordset the grid gets no rows.
void frmCajaChicaAnalisis::llenarCuentas(ui::Grilla* g)
{
    clsCuentas cuentas;
    bd::RS rs = cuentas.getCuenta("", "Cue_Cod");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QStringList fila{rs->campo("Cue_Cod").texto(), rs->campo("Cue_Nombre").texto()};
        while (fila.size() < g->Cols()) fila << QString();
        g->agregarFila(fila);
    }
}

// Gives the year, or 0 for text that is none, so "0" and "0000" count as invalid too. Only one to
// four ASCII digits pass after trimming: " 2024 " gives 2024, while "-5", "20a4" and "12024" give
// 0.
int frmCajaChicaAnalisis::AnoValido(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 4) return 0;
    for (QChar c : t)
        if (c < '0' || c > '9') return 0;
    return t.toInt();
}

// The balance per account code for each of the given periods, both ends included. The amounts of
// an account stand in the order of the periods. An account without movements in the whole span is
// absent from the result, so callers need a fallback for it.
QHash<int, QList<Moneda>> frmCajaChicaAnalisis::saldos(const QList<QPair<QDate, QDate>>& periodos)
{
    QHash<int, QList<Moneda>> r;
    // The span below starts from the first period, which an empty list does not have.
    if (periodos.isEmpty()) return r;
    // whole days, as each account's balance: a movement carrying a time of day on a period's
    // last day is in that period
    const QString signo = "CASE WHEN CC_EoS = 1 THEN CC_Importe WHEN CC_EoS = 2 THEN -CC_Importe ELSE 0 END";
    // The outermost dates of all periods go into the WHERE, so the table is limited once while
    // each CASE picks its own part. Periods may overlap: the year and its months are summed in the
    // same pass.
    QDate primero = periodos.first().first, ultimo = periodos.first().second;
    QString sql = "SELECT CC_Cod";
    for (int i = 0; i < periodos.size(); ++i) {
        const auto& [d, h] = periodos[i];
        primero = std::min(primero, d);
        ultimo = std::max(ultimo, h);
        // The upper limit is the day after the last one, excluded: January runs from 1 January to
        // before 1 February, so 31 January at 18:30 is still in it. The three texts are put in by
        // one arg call, and the second fills the %4 that remains.
        sql += QString(",\r\nSUM(CASE WHEN CC_Fecha >= %1 AND CC_Fecha < %2 THEN %3 ELSE 0 END) AS S%4")
                   .arg(bd::Fecha(d), bd::Fecha(h.addDays(1)), signo).arg(i);
    }
    sql += "\r\nFROM CajaChica\r\nWHERE CC_Fecha >= " + bd::Fecha(primero) + " AND CC_Fecha < " + bd::Fecha(ultimo.addDays(1))
         + "\r\nGROUP BY CC_Cod";
    clsNegocios negocios;
    bd::RS rs = negocios.RsSQL(sql);
    if (!rs) return r;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QList<Moneda> v;
        // Field 0 is the account code, so period i is read from field i + 1.
        for (int i = 0; i < periodos.size(); ++i) v << rs->campo(i + 1).moneda();
        r.insert(rs->campo(0).entero(), v);
    }
    return r;
}

// Fills the single-year grid for the year in the box and tells whether it did. An invalid year
// leaves the grid and anoGrilla_ as they were; avisar decides whether the user gets a message and
// the focus.
bool frmCajaChicaAnalisis::analizarAno(bool avisar)
{
    // An emptied box is shown as 0, which AnoValido then rejects like any other wrong year.
    if (txtAno->text().trimmed().isEmpty()) txtAno->setText("0");
    const int ano = AnoValido(txtAno->text());
    if (ano == 0) {
        if (avisar) {
            ui::MsgBox("Debe ingresar el año");
            txtAno->setFocus();
        }
        return false;
    }
    // The whole year comes first and the months after it, matching the columns: period 0 goes to
    // Total in column 2, period 1 to Enero in column 3, period 12 to Diciembre in column 14.
    QList<QPair<QDate, QDate>> periodos{{QDate(ano, 1, 1), QDate(ano, 12, 31)}};
    for (int m = 1; m <= 12; ++m) {
        const QDate d(ano, m, 1);
        periodos << qMakePair(d, d.addMonths(1).addDays(-1));
    }
    const auto s = saldos(periodos);
    const QList<Moneda> ceros(13);
    for (int f = 0; f < grd1->Rows(); ++f) {
        // An account that saldos does not return takes the default amounts, so figures of a year
        // analysed earlier do not stay in its row.
        const QList<Moneda>& v = s.contains(grd1->celda(f, 0).toInt()) ? s[grd1->celda(f, 0).toInt()] : ceros;
        for (int i = 0; i < 13; ++i) grd1->setCelda(f, 2 + i, v[i].formatoMoneda());
    }
    // Set only once the cells are filled, so the export's file name matches what the grid shows
    // even if the box is edited afterwards.
    anoGrilla_ = ano;
    if (grd1->Rows() > 0) grd1->MoveFirst();
    return true;
}

void frmCajaChicaAnalisis::cmdAnalizar_Click() { analizarAno(true); }

// Rebuilds the multi-year grid from nothing: six year columns, in 2024 those from 2019 to 2024,
// and then the account rows. The captions are also the keys by which analizarAnos finds its cells,
// so both must cover the same years.
void frmCajaChicaAnalisis::armarGrillaAnos()
{
    grd2->RemoveAll();
    const int actual = reloj::hoy().year();
    QList<ui::ColumnaGrilla> cols{{"Cod", "Cod", 570}, {"Cuenta", "Cuenta", 1600}};
    QList<TipoDato> tipos{TipoDato::String, TipoDato::String};
    for (int a = actual - 5; a <= actual; ++a) {
        cols << ui::ColumnaGrilla{QString::number(a), QString::number(a), 1200};
        tipos << TipoDato::Double;
    }
    grd2->definirColumnas(cols);
    for (int c = 0; c < grd2->Cols(); ++c)
        if (c != 1) grd2->alinearColumna(grd2->captionColumna(c), Qt::AlignRight);
    FijarTiposColumnas(*grd2, tipos);
    llenarCuentas(grd2);
}

// Needs the columns and rows of armarGrillaAnos. Period i is the year actual - 5 + i, and its
// amount goes to the column with that year as its name, not to a position.
void frmCajaChicaAnalisis::analizarAnos()
{
    const int actual = reloj::hoy().year();
    QList<QPair<QDate, QDate>> periodos;
    for (int a = actual - 5; a <= actual; ++a) periodos << qMakePair(QDate(a, 1, 1), QDate(a, 12, 31));
    const auto s = saldos(periodos);
    const QList<Moneda> ceros(6);
    for (int f = 0; f < grd2->Rows(); ++f) {
        const int cod = grd2->celda(f, 0).toInt();
        const QList<Moneda>& v = s.contains(cod) ? s[cod] : ceros;
        for (int i = 0; i < 6; ++i) grd2->setCelda(f, QString::number(actual - 5 + i), v[i].formato(2, false));
    }
    if (grd2->Rows() > 0) grd2->MoveFirst();
}

// Choosing the multi-year mode builds and calculates its grid each time. Going back only swaps
// what is visible, so the single-year grid keeps the figures it had.
void frmCajaChicaAnalisis::opt_Click(int indice)
{
    if (indice == 1) {
        fra1->hide();
        grd1->hide();
        grd2->show();
        ui::DoEvents();
        armarGrillaAnos();
        ui::DoEvents();
        analizarAnos();
        ui::DoEvents();
    } else {
        fra1->show();
        grd1->show();
        grd2->hide();
    }
}

void frmCajaChicaAnalisis::cmdExpoX_Click()
{
    ui::Grilla* g = grd2;
    QString archivo = "Analisis_caja_multi.csv", titulo = "S";
    if (opt0->isChecked()) {
        // the file is named after the year whose figures the grid holds, not the box's text,
        // which may have changed since the grid was analysed
        if (anoGrilla_ == 0) {
            ui::MsgBox("Debe ingresar el año");
            txtAno->setFocus();
            return;
        }
        archivo = "Analisis_caja_" + QString::number(anoGrilla_) + ".csv";
        titulo.clear();
        g = grd1;
    }
    // A grid without accounts ends the export without a file and without a message.
    if (g->Rows() == 0) return;
    const QString ruta = QDir(RutaAplicacion).filePath(archivo);
    if (GrillaACSV(*g, ruta, titulo)) ui::MsgBox("archivo generado \n" + QDir::toNativeSeparators(ruta), ui::vbInformation);
    else ui::MsgBox("error al generar archvio de salida", ui::vbCritical);
}

// Builds the text of the listing without touching the database or the disk. The running balance
// starts at saldoAnterior: from 100,00 an entry of 50,00 gives 150,00 and an exit of 30,00 then
// 120,00. The closing saldo comes from the caller and covers all movements, so it need not equal
// the last running balance.
QStringList frmCajaChicaAnalisis::LineasControl(const bd::Recordset& rsc, const QDate& desde, const QDateTime& ahora,
                                                Moneda saldoAnterior, bool conSaldo, Moneda saldo)
{
    // Reading moves the set's cursor, which a const set does not allow; the caller gets it back
    // standing at the end.
    auto& rs = const_cast<bd::Recordset&>(rsc);
    QStringList l;
    l << QString(73, '-');
    l << "-- C O N T R O L   D E   C A J A   C H I C A ";
    l << "-- CAJA CHICA DESDE " + desde.toString("dd/MM/yyyy") + " HASTA " + ahora.toString("dd/MM/yyyy HH:mm:ss");
    l << QString(73, '=');
    l << "Ingreso  Mov      Cuenta                 Entrada   Salida     Saldo   Detalles";
    // The widths add up to the detail lines' layout: 31 characters of label, 8 of date, 20 blanks
    // and 10 of amount end at column 69, where the running balance of a line with a three-digit
    // code ends.
    l << "          000 Saldo Anterior   " + desde.toString("dd/MM/yy") + QString(20, ' ')
             + importeControlCajaChica(saldoAnterior, 10);
    Moneda entradas, salidas, corriente = saldoAnterior;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const Moneda importe = rs.campo("CC_Importe").moneda();
        QString entrada(10, ' '), salida(10, ' ');
        // a direction neither entry nor exit moves no balance of the cash box, so none here either
        const int eos = rs.campo("CC_EoS").entero();
        if (eos == 1) {
            entrada = importeControlCajaChica(importe, 10);
            entradas += importe;
            corriente += importe;
        } else if (eos == 2) {
            salida = importeControlCajaChica(importe, 10);
            salidas += importe;
            corriente -= importe;
        }
        // Codes are filled to three digits, 7 becoming 007 and 1234 staying whole. A negative code
        // is written as it is, so no zeros mix with its sign.
        const int cod = rs.campo("CC_Cod").entero();
        l << rs.campo("CC_FechaIng").fechaHora().toString("dd/MM/yy") + " "
                 + rs.campo("cc_fecha").fechaHora().toString("dd/MM/yy") + " "
                 + (cod < 0 ? QString::number(cod) : QString("%1").arg(cod, 3, 10, QChar('0'))) + " "
                 + textoControlCajaChica(rs.campo("Cue_Nombre").texto(), 15) + " "
                 + entrada + salida + " " + importeControlCajaChica(corriente, 10) + " "
                 + rs.campo("cc_comprobante").texto() + " "
                 + textoControlCajaChica(rs.campo("CC_User").texto(), 5) + " "
                 + textoControlCajaChica(rs.campo("CC_PC").texto(), 5) + " "
                 + textoControlCajaChica(rs.campo("CC_Detalle").texto(), 30);
    }
    // Without a closing balance the whole footer is left out, the sums of entries and exits
    // included. The indents differ by the length of each label, so the three amounts end at column
    // 71: 47 + 10 + 14, 48 + 9 + 14 and 50 + 7 + 14.
    if (conSaldo) {
        l << QString(44, ' ') + QString(27, '=');
        l << QString(47, ' ') + "Ingresos: " + importeControlCajaChica(entradas, 14);
        l << QString(48, ' ') + "Egresos: " + importeControlCajaChica(salidas, 14);
        l << QString(50, ' ') + "Saldo: " + importeControlCajaChica(saldo, 14);
        l << QString(71, '=');
    }
    return l;
}

// Gives the path of the file written, or an empty text after telling the user why there is none.
// The data is all read before a file name is taken, so a failed read leaves no file behind.
QString frmCajaChicaAnalisis::ListaControl(const QDateTime& ahora)
{
    clsNegocios negocios;
    // recorded from the first day's start to the last day's end; the opening balance takes
    // every movement recorded before that start, so each one counts once, on its line or in it
    const QDate desde = FDesde->date(), hasta = FHasta->date();
    const QString ingreso = clsCajaChica::ExpresionIngreso();
    // The left join keeps movements whose code has no account, with an empty name; dropping them
    // would break the running balance. That balance also depends on the order, so movements
    // recorded at the same moment are sorted by date and then by CC_Id.
    const QString sql = "select " + ingreso + " AS CC_FechaIng, CC_Cod, COALESCE(Cue_Nombre, '') AS Cue_Nombre, CC_EoS, "
                        "CC_Importe, cc_fecha, CC_User, CC_PC, CC_Detalle, cc_comprobante\r\n"
                        "From CajaChica\r\n"
                        "left join " + clsCajaChica::CuentasPorCodigo() + " cuentas on cc_cod=Cue_Cod\r\n"
                        "Where " + ingreso + " >= " + bd::Fecha(desde) + " And " + ingreso + " < " + bd::Fecha(hasta.addDays(1)) + " \r\n"
                        "order by " + ingreso + ", cc_fecha, CC_Id";
    bd::RS rs = negocios.RsSQL(sql);
    if (!rs) {
        ui::MsgBox("No hay informacion para la seleccion de fechas");
        return QString();
    }
    clsCajaChica caja;
    bool leido = false;
    const Moneda saldoAnterior = caja.SaldoIngresadoAntes(desde, &leido);
    if (!leido) {
        // a balance that could not be read is not a balance of 0
        ui::MsgBox("No se pudo leer el saldo anterior de la caja chica. Intente nuevamente.", ui::vbCritical);
        return QString();
    }
    // a side without movements counts as 0
    bd::RS rsSaldo = negocios.RsSQL("select (select COALESCE(sum(CC_Importe),0) from CajaChica Where CC_EoS=1 )"
                                    "-(select COALESCE(sum(CC_Importe),0) from CajaChica Where CC_EoS=2 ) as Saldo");
    // A missing closing balance only costs the footer, unlike the opening one, on which each
    // line's balance rests.
    const QStringList lineas = LineasControl(*rs, desde, ahora, saldoAnterior, bool(rsSaldo),
                                             rsSaldo ? rsSaldo->campo("saldo").moneda() : Moneda());

    // a listing of the same second (another workstation's, on a shared folder) is never
    // replaced: the name is taken by creating it, else the next one
    const QDir carpeta(RutaAplicacion);
    const QString sello = "CajaChica_" + ahora.toString("yyMMddHHmmss");
    QString ruta = carpeta.filePath(sello + ".txt");
    bool ok = false;
    // NewOnly makes the open fail if the name exists, so checking and taking it are one step. For
    // 5 March 2024 at 14:07:09 the names tried are CajaChica_240305140709.txt, then the same with
    // _2, _3 and so on.
    for (int n = 2; !ok && n < 1000; ++n) {
        QFile reserva(ruta);
        ok = reserva.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        // The open failed though no such file exists, so the folder itself refuses the file and
        // another number would not help.
        if (!ok && !reserva.exists()) break;
        if (!ok) ruta = carpeta.filePath(sello + "_" + QString::number(n) + ".txt");
    }
    // written whole or not at all
    QSaveFile f(ruta);
    // Remembers that the empty file under this name was created here, because ok goes on to tell
    // whether the writing succeeded.
    const bool reservado = ok;
    ok = ok && f.open(QIODevice::WriteOnly);
    for (const QString& l : lineas) {
        if (!ok) break;
        const QByteArray b = codif::aWindows1252(l) + "\r\n";
        // A short write counts as a failure, and the loop then stops at the next line.
        ok = f.write(b) == b.size();
    }
    // The lines go to a temporary file until commit puts it in place of the reserved one. On
    // failure the empty reserved file is removed, but only if this call created it, so another
    // listing's file stays.
    if (!ok || !f.commit()) {
        f.cancelWriting();
        if (reservado) QFile::remove(ruta);
        ui::MsgBox("No se pudo escribir el archivo " + QDir::toNativeSeparators(ruta), ui::vbCritical);
        return QString();
    }
    return ruta;
}

// The clock is read once, so the time in the heading and the one in the file name are the same.
void frmCajaChicaAnalisis::cmdControlMes_Click() { ListaControl(reloj::ahora()); }

void frmCajaChicaAnalisis::cmdVolver_Click() { Unload(); }
