/*
 * Corrects or deletes one receipt, booked or pending, along with the instruments of its group.
 * Form_Load fills the lists; Form_Activate then reads the tag, loads the receipt into pagos() or
 * pendientes() and puts the instruments in the grid. The two halves are saved differently: an
 * edited grid cell is written at once, while the header boxes wait for cmdGrabar_Click, which
 * compares them with the record object held since loading. celdas_ and leidos_ run parallel to the
 * grid rows, so the three must stay in step. foto_ keeps the header text that decides whether
 * closing asks first.
 */
#include "collections/frmModiCobValor.h"
#include "collections/GraboGrupo.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "collections/clsValores.h"
#include "collections/frmCobranza.h"
#include "platform/anotipeado.h"
#include "platform/fechas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QEL_VENTANA(frmModiCobValor);

namespace modi_cob_valor {
const QString CRLF = "\r\n";

QString fecha(const QDateTime& d) { return d.date().toString("dd/MM/yyyy"); }
// Tries the four patterns in turn and gives nullopt when none yields a date from 1900 to 2050. Qt
// reads a two-digit year as 19xx, so 5/3/24 is first 1924 and is then moved by whole years to
// 2024, while 5/3/1924 matches a four-digit pattern earlier and is left alone.
std::optional<QDate> fecha(const QString& t)
{
    for (const QString formato : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
        QDate d = QDate::fromString(t.trimmed(), formato);
        if (d.isValid()) {
            // two-digit years below 30 are of this century; a year typed whole stays as typed
            if (!formato.endsWith("yyyy")) d = d.addYears(AnoDeDosCifras(d.year() % 100) - d.year());
            if (d >= QDate(1900, 1, 1) && d <= QDate(2050, 12, 31)) return d;
        }
    }
    return std::nullopt;
}
// The two-decimal text put in the amount box and the amount cells; the same text is later read
// back with frmCobranza::LeerImporte.
QString importe(Moneda m) { return m.formato(2, false); }
} // namespace modi_cob_valor


// The codes have a gap after 6, so a position in this list is not a code: code 9 stands at index
// 7. Work with the code, as cboPFP does through setValue and Value.
QList<QPair<int, QString>> frmModiCobValor::MediosDePago()
{
    return {{0, "Efectivo"}, {1, "Cheque"}, {2, "CBU"}, {3, "Tarjeta"}, {4, "Deposito"}, {5, "PES (Banelco)"},
            {6, "RapiPago GIRE"}, {9, "Efectivo a Caja Chica"}, {10, "Mercadopago"}, {11, "QR"}};
}

frmModiCobValor::frmModiCobValor()
{
    setObjectName("frmModiCobValor");
    setCaption("Modificacion de Cobranza");
    setSinMaximizar(true);
    // its closing compares the whole receipt with what was loaded and asks itself
    setPreguntaPropia(true);

    auto fechaBox = [this](const char* nombre) {
        auto* d = ui::CajaFecha(this, nombre);
        // The same span that fecha() accepts for the dates typed in the grid.
        d->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
        return d;
    };
    auto boton = [this](const char* nombre, const QString& t) { return ui::Boton(this, nombre, t); };
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    txtRecibo = new QLineEdit(this);
    txtRecibo->setObjectName("txtRecibo");
    txtRecibo->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+0-9.,]{0,12}"), txtRecibo));
    ui::SeleccionarAlEntrar(txtRecibo);
    chkNegro = new QCheckBox("Presup.", this);
    chkNegro->setObjectName("chkNegro");
    fecRecibo = fechaBox("fecRecibo");
    mskImporte = new QLineEdit(this);
    mskImporte->setObjectName("mskImporte");
    mskImporte->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+()$0-9., ]{0,20}"), mskImporte));
    ui::SeleccionarAlEntrar(mskImporte);
    fecPago = fechaBox("fecPago");
    cboPFP = new ui::ComboLista(this);
    cboPFP->setObjectName("cboPFP");
    cboPFP->definirColumnas({"Cod", "Nombre"}, 1, 0);
    grd2 = new ui::Grilla(this);
    grd2->setObjectName("grd2");
    lblTotValores = new QLabel(this);
    lblTotValores->setObjectName("lblTotValores");
    lblTotValores->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotValores->setFrameShape(QFrame::Panel);
    lblTotValores->setFrameShadow(QFrame::Sunken);
    lblTotValores->setMinimumWidth(110);
    cmdGrabar = boton("cmdGrabar", "Grabar");
    cmdEliminarRecibo = boton("cmdEliminarRecibo", "Eliminar Recibo");
    cmdVolver = boton("cmdVolver", "Volver");

    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Empresa:", this), 0, 0);
    g->addWidget(cboEmpresa, 0, 1, 1, 3);
    g->addWidget(new QLabel("Nrol. Recibo:", this), 1, 0);
    g->addWidget(txtRecibo, 1, 1);
    g->addWidget(chkNegro, 1, 2);
    g->addWidget(new QLabel("Fecha Recibo", this), 2, 0);
    g->addWidget(fecRecibo, 2, 1);
    g->addWidget(new QLabel("Importe:", this), 2, 2);
    g->addWidget(mskImporte, 2, 3);
    g->addWidget(new QLabel("Fecha Pago", this), 3, 0);
    g->addWidget(fecPago, 3, 1);
    g->addWidget(new QLabel("F. Pago:", this), 3, 2);
    g->addWidget(cboPFP, 3, 3);
    fraValores = new QGroupBox("Valores ", this);
    fraValores->setObjectName("fraValores");
    auto* vv = new QVBoxLayout(fraValores);
    vv->addWidget(grd2, 1);
    vv->addWidget(lblTotValores, 0, Qt::AlignRight);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdGrabar);
    botones->addWidget(cmdEliminarRecibo);
    botones->addStretch();
    botones->addWidget(cmdVolver);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(fraValores, 1);
    v->addLayout(botones);

    // A text that grd2_CambioCelda refuses is replaced by the one in celdas_, which still holds
    // the row as last written. escribiendo_ is raised around setCelda so that putting the old text
    // back is not taken for another edit by the user.
    grd2->alCambiarCelda([this](int fila, int col) {
        if (escribiendo_) return;
        const QString nuevo = grd2->celda(fila, col);
        if (!grd2_CambioCelda(fila, col, nuevo) && fila < celdas_.size()) {
            escribiendo_ = true;
            grd2->setCelda(fila, col, celdas_[fila].value(col));
            escribiendo_ = false;
        }
    });
    QObject::connect(cmdGrabar, &QPushButton::clicked, this, [this] { cmdGrabar_Click(); });
    QObject::connect(cmdEliminarRecibo, &QPushButton::clicked, this, [this] { cmdEliminarRecibo_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmModiCobValor::~frmModiCobValor() = default;

// This accessor and the four after it create their object on first use and then return the same
// one until Form_Unload drops it. Saving depends on that: the receipt read by mostrarRecibo is
// still in pagos() or pendientes() when cmdGrabar_Click looks for what changed.
clsEmpresa& frmModiCobValor::empresas() { if (!empresas_) empresas_ = std::make_unique<clsEmpresa>(); return *empresas_; }
clsNegocios& frmModiCobValor::negocios() { if (!negocios_) negocios_ = std::make_unique<clsNegocios>(); return *negocios_; }
clsPagos& frmModiCobValor::pagos() { if (!pagos_) pagos_ = std::make_unique<clsPagos>(); return *pagos_; }
clsPagosPendientes& frmModiCobValor::pendientes() { if (!pendientes_) pendientes_ = std::make_unique<clsPagosPendientes>(); return *pendientes_; }
clsValores& frmModiCobValor::valores() { if (!valores_) valores_ = std::make_unique<clsValores>(); return *valores_; }

void frmModiCobValor::Form_Load()
{
    marco()->resize(ui::Pixeles(10500, logicalDpiX()), ui::Pixeles(6500, logicalDpiY()));
    centrar();

    // the drop-downs of the grid: kinds and banks by code, own accounts by label
    QStringList formas, bancos, cuentas;
    cboPFP->RemoveAll();
    for (const auto& [cod, texto] : MediosDePago()) cboPFP->AddItem(QString::number(cod) + SeparadorCampos + texto);
    if (bd::RS rs = negocios().RsSQL("Select * FROM FormaDePago ORDER BY FP_Desc"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) formas << rs->campo("FP_Id").texto().trimmed();
    if (bd::RS rs = negocios().RsSQL("Select * FROM Bancos ORDER BY Banco_Nombre"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) bancos << rs->campo("Banco_Id").texto().trimmed();
    for (const cobranza::CuentaPropia& c : cobranza::CuentasPropias()) cuentas << c.Nombre;
    // The order must follow the Col enum, since cells are addressed by those indexes here, in
    // cargarValores and in grd2_CambioCelda.
    QList<ui::ColumnaGrilla> cols = {{"Id"}, {"Orden"}, {"Forma de Pago"}, {"Fecha Pago"}, {"Importe"}, {"En Banco"},
                                     {"Nro. Cheque"}, {"Fecha Cheque"}, {"Banco"}};
    // Hidden but needed: the Val_Id kept in this column is how an edited row finds its instrument
    // again.
    cols[cId].oculta = true;
    cols[cOrden].bloqueada = true;
    cols[cFP].lista = formas;
    cols[cEnBanco].lista = cuentas;
    cols[cBanco].lista = bancos;
    // typed, every point is the decimal mark; pasted, the amount reads as in any box
    cols[cImporte].pegaImporte = true;
    grd2->definirColumnas(cols);
    grd2->setEditable(true);

    cboEmpresa->RemoveAll();
    if (bd::RS rs = empresas().getEmpresa("", "Emp_Id"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboEmpresa->AddItem(rs->campo("Emp_Id").texto().trimmed() + SeparadorCampos
                                + rs->campo("Emp_Nombre").texto().trimmed().replace('\t', ' '));
    total_ = Moneda();
    // Stays hidden until Form_Activate decides by user id whether to show it.
    cmdEliminarRecibo->setVisible(false);
}

void frmModiCobValor::Form_Unload()
{
    empresas_.reset();
    negocios_.reset();
    pagos_.reset();
    pendientes_.reset();
    valores_.reset();
}

// Splits the tag into kind, number and, for a pending receipt, its own id. "P;123" gives numero_
// 123; "Q;45;678" gives group 45 and idPendiente_ 678; "Q;45" leaves idPendiente_ at 0 for
// mostrarRecibo to fill in. A first part other than P counts as pending, and a number that is
// missing, not an integer or not positive makes the tag invalid.
bool frmModiCobValor::leerTag()
{
    const QStringList partes = Tag.split(';');
    if (partes.size() < 2) return false;
    tipo_ = partes[0].trimmed().toUpper() == "P" ? "P" : "Q";
    const std::optional<int> n = EnteroDeTexto(partes[1]);
    if (!n || *n <= 0) return false;
    numero_ = *n;
    idPendiente_ = 0;
    if (tipo_ == "Q" && partes.size() > 2) {
        const std::optional<int> id = EnteroDeTexto(partes[2]);
        if (!id || *id <= 0) return false;
        idPendiente_ = *id;
    }
    return true;
}

void frmModiCobValor::Form_Activate()
{
    // The load runs on the first activation; repeating it when the window is activated again would
    // overwrite header edits not yet saved.
    if (activado_) return;
    activado_ = true;
    grd2->RemoveAll();
    celdas_.clear();
    leidos_.clear();
    // User ids of 3 and above do not see the delete button.
    cmdEliminarRecibo->setVisible(IdUsuario < 3);
    valido_ = leerTag();
    if (valido_) mostrarRecibo();
    cmdGrabar->setEnabled(valido_);
    cmdEliminarRecibo->setEnabled(valido_);
    // Taken once mostrarRecibo has filled the boxes, so the loaded receipt counts as unchanged. It
    // is taken for an invalid tag too, which lets that window close without a question.
    foto_ = cabecera();
    if (!valido_) {
        ui::MsgBox("No se encontró el recibo a modificar", ui::vbExclamation);
        return;
    }
    cargarValores();
    mostrarTotal();
}

// Copies the receipt into the header boxes and sets grupo_, which cargarValores needs afterwards.
// When the query does not give exactly one row it clears valido_, and Form_Activate then disables
// saving and deleting.
void frmModiCobValor::mostrarRecibo()
{
    if (tipo_ == "Q") {
        grupo_ = numero_;
        clsPagosPendientes& p = pendientes();
        // the receipt the statement row names; a group alone names it only when it holds one
        bd::RS rs = idPendiente_ > 0 ? p.getPago("PagP_Id = " + QString::number(idPendiente_), "")
                                     : p.getPago("PagP_Valores = " + QString::number(grupo_), "");
        // Besides being a single row, the receipt must belong to the group named in the tag;
        // otherwise the grid would show instruments of a different group.
        if (!rs || rs->RecordCount() != 1 || p.Valores != grupo_) {
            valido_ = false;
            return;
        }
        // A tag with the group alone left this at 0, and cmdEliminarRecibo_Click needs the id to
        // delete this receipt.
        idPendiente_ = p.Id;
        txtRecibo->setText(QString::number(p.NroRec));
        fecRecibo->setDate(p.FechaRec.date());
        fecPago->setDate(FechaNula().date());
        mskImporte->setText(modi_cob_valor::importe(p.Importe));
        chkNegro->setChecked(p.Presup);
        cboEmpresa->setValue(QString::number(p.Empresa));
        // For a pending receipt cmdGrabar_Click uses neither the payment form nor the payment
        // date, so no form is selected and the list is disabled.
        cboPFP->setCurrentIndex(-1);
        cboPFP->setEnabled(false);
        return;
    }
    clsPagos& p = pagos();
    bd::RS rs = p.getPago("Pag_Id = " + QString::number(numero_), "");
    if (!rs || rs->RecordCount() != 1) {
        valido_ = false;
        return;
    }
    grupo_ = p.Valores;
    // The box shows one number but the record has two fields for it. This remembers which one was
    // in use, so that a corrected number goes back to the same field.
    conNRE_ = p.NRE != 0;
    txtRecibo->setText(QString::number(p.NRE > 0 ? p.NRE : p.Recibo));
    fecRecibo->setDate(p.Fecha.date());
    fecPago->setDate(p.FechaPago.date());
    mskImporte->setText(modi_cob_valor::importe(p.Importe));
    chkNegro->setChecked(p.Tipo.trimmed().toUpper() == "F");
    cboEmpresa->setValue(QString::number(p.Empresa));
    cboPFP->setValue(QString::number(p.FPago));
}

// Adds one entry to the grid, to celdas_ and to leidos_ for each instrument, so one row index
// serves all three, and sums the amounts into total_. A receipt without a group leaves the grid
// empty, and cmdGrabar_Click does nothing while there are no rows.
void frmModiCobValor::cargarValores()
{
    total_ = Moneda();
    if (grupo_ <= 0) return;
    bd::RS rs = valores().getValor("Val_NumValor = " + QString::number(grupo_), "Val_Id");
    if (!rs) return;
    // Keeps the cell-change handler from treating the rows being filled in as edits to be written.
    escribiendo_ = true;
    int orden = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Cheque number, date and bank are shown for cheques alone; on other rows the three cells
        // start empty even if the record holds something there.
        const bool cheque = rs->campo("Val_CFP").entero() == cobranza::kCheque;
        const Moneda m = rs->campo("Val_Importe").moneda();
        QStringList fila = {rs->campo("Val_Id").texto().trimmed(), QString::number(++orden), rs->campo("Val_CFP").texto().trimmed(),
                            modi_cob_valor::fecha(rs->campo("Val_FecPago").fechaHora()), modi_cob_valor::importe(m), rs->campo("Val_EnBanco").texto(),
                            cheque ? rs->campo("Val_NroCheque").texto().trimmed() : QString(),
                            cheque ? modi_cob_valor::fecha(rs->campo("Val_FecCheque").fechaHora()) : QString(),
                            cheque ? rs->campo("Val_Banco").texto().trimmed() : QString()};
        grd2->agregarFila(fila);
        celdas_ << fila;
        leidos_ << clsValores::leer(*rs);
        total_ = total_ + m;
    }
    escribiendo_ = false;
}

void frmModiCobValor::mostrarTotal() { lblTotValores->setText(total_.formatoMoneda()); }

// Joins number, tick, receipt date and amount into one string that can be compared with foto_.
// Instrument cells have no place in it, as they are already written when the user leaves them.
QString frmModiCobValor::cabecera() const
{
    return txtRecibo->text() + (chkNegro->isChecked() ? "1" : "0") + fecRecibo->text() + mskImporte->text();
}

// Works in three steps: checks and normalizes the new text by column, writes the instrument, then
// brings leidos_, total_ and celdas_ up to date. Those copies change only after updateValor
// succeeds, so on any earlier false the caller can still restore the old text from celdas_.
bool frmModiCobValor::grd2_CambioCelda(int fila, int col, const QString& nuevoTexto)
{
    if (fila < 0 || fila >= celdas_.size()) return false;
    QStringList filaNueva = celdas_[fila];
    QString nuevo = nuevoTexto.trimmed();
    Moneda monto;
    switch (col) {
    case cFecPago:
    case cFecCheque: {
        const std::optional<QDate> d = modi_cob_valor::fecha(nuevo);
        if (!d) return false;
        nuevo = d->toString("dd/MM/yyyy");
        break;
    }
    case cImporte: {
        // With the comma as decimal mark a typed point becomes one, so 12.50 is read as 12,50. A
        // text with two marks, such as 1.234,50, then fails the pattern and is refused.
        if (SeparadorDecimal == ",") nuevo.replace('.', ',');
        static const QRegularExpression numero("^[-+]?[0-9]{1,12}(,[0-9]*)?$");
        if (!numero.match(nuevo).hasMatch()) return false;
        bool ok = false;
        // every decimal typed counts in the rounding to the cent, halves to the even cent
        QString t = nuevo;
        if (t.endsWith(',')) t.chop(1);
        const int coma = t.indexOf(',');
        const QString enteros = coma < 0 ? t : t.left(coma);
        QString decimales = coma < 0 ? QString() : t.mid(coma + 1);
        const bool negativo = enteros.startsWith('-');
        // The sign is read from the text and set aside because it would be lost on zero pesos:
        // -0,50 has 0 pesos and 50 cents and must end as -50 cents. Twelve digits at most, times
        // 100, fit easily in 64 bits.
        const qint64 pesos = QString(enteros).remove('+').remove('-').toLongLong(&ok);
        if (!ok) return false;
        // Padding with zeros makes a lone decimal count as tens of cents: in 12,3 the "3" becomes
        // "300", cut to 30.
        const qint64 cent = (decimales + "00").left(2).toLongLong();
        const QString resto = decimales.mid(2);
        qint64 centavos = pesos * 100 + cent;
        // An exact half goes to the even cent: 12,345 has 1234 cents and stays 12,34, while 12,355
        // has 1235 and goes up to 12,36. Any further digit other than zero makes it more than
        // half, so 12,3451 becomes 12,35.
        const bool mitad = !resto.isEmpty() && resto[0] == '5' && resto.mid(1).count('0') == resto.size() - 1;
        const bool masDeMitad = !resto.isEmpty() && (resto[0] > '5' || (resto[0] == '5' && !mitad));
        if (masDeMitad || (mitad && centavos % 2 == 1)) ++centavos;
        monto = Moneda::desdeCentavos(negativo ? -centavos : centavos);
        nuevo = modi_cob_valor::importe(monto);
        break;
    }
    case cNroCheque: {
        // One to eight digits; an empty number is refused, so a cheque number once set cannot be
        // blanked from the grid.
        static const QRegularExpression digitos("^[0-9]{1,8}$");
        if (!digitos.match(nuevo).hasMatch()) return false;
        break;
    }
    case cFP:
    case cBanco:
        // The cell holds a code, not a name. Empty is accepted and becomes 0 when it is converted
        // with toInt.
        if (!nuevo.isEmpty() && !EnteroDeTexto(nuevo)) return false;
        break;
    case cEnBanco:
        break;
    default:
        return false;
    }
    filaNueva[col] = nuevo;
    // The kind comes from the row as it would be after the edit. To turn a row into a cheque the
    // user must therefore fill in the cheque date first and change the kind afterwards; the other
    // way round is refused.
    const int tipo = filaNueva[cFP].toInt();
    // a cheque is written only with a cheque date that is a date, whatever cell was edited
    if (tipo == cobranza::kCheque && !modi_cob_valor::fecha(filaNueva[cFecCheque])) {
        ui::MsgBox("Falta la FECHA CHEQUE del valor", ui::vbExclamation);
        return false;
    }
    // Shows the normalized text, for instance 05/03/2024 for a typed 5/3/24. If a later step
    // fails, the handler set up in the constructor puts the old text back.
    escribiendo_ = true;
    grd2->setCelda(fila, col, nuevo);
    escribiendo_ = false;
    // Leaving a cell with the value it already had causes no write.
    if (nuevo == celdas_[fila][col]) return true;

    clsValores& v = valores();
    const int id = filaNueva[cId].toInt();
    // Confirms that the instrument is still there under its id before anything is written over it.
    bd::RS rs = v.getValor("Val_Id = " + QString::number(id), "");
    if (!rs || rs->RecordCount() != 1 || fila >= leidos_.size()) {
        ui::MsgBox("Cagamos Valores");
        return false;
    }
    // the instrument as shown, and over it only the cells the user changed: what another
    // workstation stored in the others meanwhile is kept
    v.mostrado(leidos_[fila]);
    const QStringList& antes = celdas_[fila];
    auto cambio = [&](int c) { return filaNueva[c] != antes[c]; };
    if (cambio(cFP)) v.CFP = tipo;
    if (cambio(cFecPago))
        v.fecPago = QDateTime(modi_cob_valor::fecha(filaNueva[cFecPago]).value_or(FechaNula().date()), QTime(0, 0));
    if (cambio(cImporte)) v.Importe = frmCobranza::LeerImporte(filaNueva[cImporte]).value_or(Moneda());
    if (cambio(cEnBanco)) v.EnBanco = filaNueva[cEnBanco];
    if (tipo == cobranza::kCheque) {
        // a row that becomes a cheque takes its cheque cells as they stand
        const bool seVuelveCheque = antes[cFP].toInt() != cobranza::kCheque;
        // While a row is not a cheque, what is typed in its cheque cells stays in celdas_ and is
        // not passed to the instrument. When the kind changes to cheque those cells no longer
        // differ from celdas_, so testing for changes alone would leave them out.
        if (seVuelveCheque || cambio(cNroCheque)) v.NroCheque = filaNueva[cNroCheque];
        if (seVuelveCheque || cambio(cFecCheque)) v.FecCheque = QDateTime(*modi_cob_valor::fecha(filaNueva[cFecCheque]), QTime(0, 0));
        if (seVuelveCheque || cambio(cBanco)) v.Banco = filaNueva[cBanco].toInt();
    }
    if (!v.updateValor()) return false;
    // The next edit of this row starts from what has just been stored; with the older copy, this
    // change would not be part of its starting point.
    leidos_[fila] = v.leido();
    if (col == cImporte) {
        // Needs the old amount, so it must run before celdas_ takes the new row. With a total of
        // 500 and a cell going from 200 to 250, it gives 500 - 200 + 250 = 550.
        total_ = total_ - frmCobranza::LeerImporte(celdas_[fila][cImporte]).value_or(Moneda()) + monto;
        mostrarTotal();
    }
    celdas_[fila] = filaNueva;
    return true;
}

void frmModiCobValor::cmdGrabar_Click()
{
    if (!valido_ || grd2->Rows() == 0) return;
    const std::optional<int> numero = EnteroDeTexto(txtRecibo->text());
    if (!numero) {
        ui::MsgBox("El NRO. RECIBO debe ser un número entero", ui::vbExclamation);
        txtRecibo->setFocus();
        return;
    }
    std::optional<Moneda> monto = frmCobranza::LeerImporte(mskImporte->text());
    if (!monto || mskImporte->text().trimmed().isEmpty()) {
        ui::MsgBox("El IMPORTE no es un importe válido", ui::vbExclamation);
        mskImporte->setFocus();
        return;
    }
    // The sum is taken from the grid again rather than from total_. Answering No keeps the typed
    // amount and saves the receipt with the difference; answering Yes puts the sum in the box as
    // well.
    Moneda suma;
    for (int i = 0; i < grd2->Rows(); ++i) suma = suma + frmCobranza::LeerImporte(grd2->celda(i, cImporte)).value_or(Moneda());
    if (suma.crudo() != monto->crudo()
        && ui::MsgBox("La suma de valores no coincide con el importe del recibo." + modi_cob_valor::CRLF + modi_cob_valor::CRLF + "Ajusta el importe del Recibo?",
                      ui::vbYesNo | ui::vbQuestion)
               == ui::vbYes) {
        mskImporte->setText(modi_cob_valor::importe(suma));
        monto = suma;
    }
    // Taken after the amount may have been adjusted, so it matches what is about to be saved. It
    // becomes foto_ only if the save succeeds.
    const QString foto = cabecera();
    const QDateTime diaRecibo(fecRecibo->date(), QTime(0, 0));
    bool ok = false, duplicado = false;
    // A separate object for the receipt that already has the number; reading it into pagos() would
    // overwrite the one being edited.
    clsPagos otro;
    const marco::YaDicho dicho;
    // the receipt as it was shown (loaded once, when the window opened), and over it only
    // what the boxes changed: what another workstation stored in the rest is not put back
    auto mostrado = [](Moneda m) { return frmCobranza::LeerImporte(modi_cob_valor::importe(m)).value_or(m); };
    const QString empresa = cboEmpresa->Value();
    if (tipo_ == "Q") {
        clsPagosPendientes& p = pendientes();
        if (*numero != p.NroRec) p.NroRec = *numero;
        if (chkNegro->isChecked() != p.Presup) p.Presup = chkNegro->isChecked();
        if (diaRecibo.date() != p.FechaRec.date()) p.FechaRec = diaRecibo;
        // The stored amount goes through the same two-decimal text as the box before comparing.
        // Digits beyond the cent, if it has them, are then not taken for an edit and rounded away.
        if (*monto != mostrado(p.Importe)) p.Importe = *monto;
        // No company selected means the stored one is kept, not replaced by 0.
        if (!empresa.isEmpty() && empresa.toInt() != p.Empresa) p.Empresa = empresa.toInt();
        bool hallada = false;
        // An update that runs but does not find the pending receipt counts as a failure too.
        ok = p.updatePago(&hallada) && hallada;
    } else {
        clsPagos& p = pagos();
        // Compares with the number the box was filled from. If it changed, one field takes it and
        // the other is zeroed: with conNRE_ set, typing 120 stores NRE 120 and Recibo 0.
        if (*numero != (p.NRE > 0 ? p.NRE : p.Recibo)) {
            p.Recibo = conNRE_ ? 0 : *numero;
            p.NRE = conNRE_ ? *numero : 0;
        }
        if (chkNegro->isChecked() != (p.Tipo.trimmed().toUpper() == "F")) p.Tipo = chkNegro->isChecked() ? "F" : "A";
        if (diaRecibo.date() != p.Fecha.date()) p.Fecha = diaRecibo;
        if (*monto != mostrado(p.Importe)) p.Importe = *monto;
        if (!empresa.isEmpty() && empresa.toInt() != p.Empresa) p.Empresa = empresa.toInt();
        if (fecPago->date() != p.FechaPago.date()) p.FechaPago = QDateTime(fecPago->date(), QTime(0, 0));
        const QString forma = cboPFP->Value();
        if (!forma.isEmpty() && forma.toInt() != p.FPago) p.FPago = forma.toInt();
        // a number changed is checked against the book under the company's lock
        ok = p.updatePagoRecibo(!conNRE_ && *numero > 0, &duplicado, &otro);
    }
    // The window stays open with the typed data and foto_ untouched, so the user can enter another
    // number and save again.
    if (duplicado) {
        ui::MsgBox("Ese NUMERO DE RECIBO está cargado. " + modi_cob_valor::CRLF + modi_cob_valor::CRLF + "Cliente: "
                       + QString::number(otro.Cliente) + modi_cob_valor::CRLF + "Fecha: " + otro.Fecha.date().toString("dd/MM/yyyy"),
                   ui::vbExclamation);
        txtRecibo->setFocus();
        return;
    }
    if (ok) {
        foto_ = foto;
        ui::MsgBox("Pago modificado con exito", ui::vbInformation);
    } else if (!dicho()) {
        ui::MsgBox("El pago no fue actualizado", ui::vbCritical);
    }
}

// Deletes after a confirmation whose default answer is No. On failure the window stays open; on
// success foto_ is renewed before Unload, because Form_QueryUnload would otherwise ask about edits
// to a receipt that no longer exists.
void frmModiCobValor::cmdEliminarRecibo_Click()
{
    if (!valido_) return;
    if (ui::MsgBox("Esta seguro de eliminar el recibo?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) return;
    const marco::YaDicho dicho;
    // the receipt on show alone: another receipt the same instruments paid (another customer's,
    // as one cheque may pay two) keeps them and stays, so nobody owes again what he paid
    const bool ok = tipo_ == "Q" ? pendientes().BorrarUnRecibo(idPendiente_) : pagos().BorroRecibo(numero_);
    if (!ok) {
        if (!dicho()) ui::MsgBox("El pago no fue eliminado", ui::vbCritical);
        return;
    }
    ui::MsgBox("Pago eliminado", ui::vbInformation);
    foto_ = cabecera();   // nothing left to keep
    Unload();
}

// Returning true lets the window close. With unsaved header changes it closes only on an explicit
// Yes, since the default button is No.
bool frmModiCobValor::Form_QueryUnload()
{
    if (cabecera() == foto_) return true;
    return ui::MsgBox("Se cambió el pago. Descarta el cambio?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
}

void frmModiCobValor::cmdVolver_Click() { Unload(); }
