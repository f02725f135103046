#include "renewals/frmRenoNube.h"
#include "platform/config.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "renewals/RelojReno.h"
#include "renewals/TextosReno.h"
#include "renewals/GrabaDeuda.h"
#include "renewals/clsDeuda.h"
#include "renewals/clsRenoQel.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmRenoNube);

frmRenoNube::frmRenoNube()
{
    setCaption("Renovacion Nube");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    raiz->addWidget(Frame1);
    auto* g = new QGridLayout(Frame1);
    Label1 = new QLabel("Cliente:", Frame1);
    Label1->setObjectName("Label1");
    g->addWidget(Label1, 0, 0);
    txtCliente = new QLineEdit(Frame1);
    txtCliente->setObjectName("txtCliente");
    g->addWidget(txtCliente, 0, 1);
    chkTodos = new QCheckBox("Todos", Frame1);
    chkTodos->setObjectName("chkTodos");
    g->addWidget(chkTodos, 0, 2);
    cmdProcesar = ui::Boton(Frame1, "cmdProcesar", "Procesar");
    g->addWidget(cmdProcesar, 0, 3);
    cmdVolver = ui::Boton(Frame1, "cmdVolver", "&Volver");
    g->addWidget(cmdVolver, 1, 3);
    PB1 = new QProgressBar(Frame1);
    PB1->setObjectName("PB1");
    g->addWidget(PB1, 2, 0, 1, 4);
    grdFacturas = new ui::Grilla(Frame1);
    grdFacturas->setObjectName("grdFacturas");
    grdFacturas->definirColumnas({{"T", "T", 300}, {"Tipo", "Tipo", 450}, {"Nro", "Nro", 1000}, {"Fecha", "Fecha", 1100},
                                  {"Importe", "Importe", 1300}, {"Pago", "Pago", 1300}, {"Saldo", "Saldo", 1300}});
    g->addWidget(grdFacturas, 3, 0, 1, 4);

    TeclasSoloEnteros(txtCliente);
    ui::SeleccionarAlEntrar(txtCliente);
    QObject::connect(chkTodos, &QCheckBox::clicked, this, [this] { chkTodos_Click(); });
    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

frmRenoNube::~frmRenoNube() = default;

void frmRenoNube::Form_Load()
{
    // Copied at load because the run starts later: it must stay with the customer the window was
    // opened for, whatever the global holds by then.
    entregado_ = ClienteActual;
    marco()->resize(ui::Pixeles(6015, logicalDpiX()), ui::Pixeles(3150, logicalDpiY()));
    // setChecked does not emit clicked, so chkTodos_Click does not run here and the box has to be
    // locked by hand to match the tick.
    chkTodos->setChecked(true);
    txtCliente->setReadOnly(true);
    grdFacturas->hide();
    cmdVolver->hide();
}

void frmRenoNube::Form_Activate()
{
    // With no customer handed over the window waits for the button; corrio_ keeps a later
    // activation from starting a second run.
    if (entregado_ <= 0 || corrio_) return;
    txtCliente->setText(QString::number(entregado_));
    chkTodos->setChecked(false);
    chkTodos_Click();
    cmdProcesar_Click();
}

void frmRenoNube::chkTodos_Click()
{
    txtCliente->setReadOnly(chkTodos->isChecked());
    if (!chkTodos->isChecked()) txtCliente->setFocus();
}

QDate frmRenoNube::CalcularVto(int meses) { return textosreno::CalcularVto(meses, relojreno::ahora().date()); }

void frmRenoNube::cmdProcesar_Click()
{
    // corrio_ is set only after the box has been accepted, so a refused number can be corrected
    // and tried again in the same window.
    if (corrio_ || !cmdProcesar->isEnabled()) return;
    // the box is a number or nothing: its text never reaches a statement
    const QString texto = txtCliente->text().trimmed();
    int codigo = 0;
    if (!texto.isEmpty()) {
        const std::optional<int> n = EnteroDeTexto(texto);
        if (!n || *n < 0) {
            ui::MsgBox("El CLIENTE debe ser un número entero", ui::vbExclamation);
            if (!txtCliente->isReadOnly()) txtCliente->setFocus();
            return;
        }
        codigo = *n;
    }
    const int soloUno = chkTodos->isChecked() ? 0 : codigo;
    corrio_ = true;
    escritos_ = 0;
    fallidos_.clear();
    PB1->setMinimum(0);
    PB1->setValue(0);
    cmdProcesar->setEnabled(false);
    PunteroEspera();

    if (!renoqel_) renoqel_ = std::make_unique<clsRenoQel>();
    if (!negocios_) negocios_ = std::make_unique<clsNegocios>();
    QString sql = "SELECT Cli_Cod, Cli_Vendedor FROM Clientes WHERE Cli_Estado = 1";
    QList<bd::Parametro> ps;
    if (soloUno > 0) {
        sql += " AND Cli_Cod = ?";
        ps << bd::pEntero("Cli_Cod", soloUno);
    }
    bd::RS lista = negocios_->conexion().consultar(sql + " ORDER BY Cli_Cod", ps);
    QSet<int> tocados;
    // Stays false when the list could not be read. The reset after the loop depends on it: with
    // tocados empty for that reason, it would treat all the customers as not reached.
    bool listado = false;
    if (lista) {
        listado = true;
        // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
        // animation instead of progress.
        PB1->setMaximum(qMax(1, lista->RecordCount()));
        int contador = 0;
        ui::Relleno relleno(this);
        for (lista->MoveFirst(); !lista->Eof(); lista->MoveNext()) {
            if (!relleno.seguir()) {
                // closed during the run: the pointer is the whole program's
                PunteroNormal();
                return;
            }
            PB1->setValue(++contador);
            const int cliente = lista->campo("Cli_Cod").entero();
            // Entered before procesar is tried, so a customer that fails still counts as reached
            // and the reset passes over its row. Entering only the successes would blank the rows
            // the closing message says are unchanged.
            tocados.insert(cliente);
            // one customer's failure leaves its row as it was and the run goes on
            if (procesar(cliente, lista->campo("Cli_Vendedor").entero())) ++escritos_;
            else fallidos_ << cliente;
        }
    }
    // what the customers the run did not reach showed is blanked, as a reset first would have;
    // with Todos every such row, whatever code was left in the locked box
    if (listado) renoqel_->ReseteoSalvo(soloUno, tocados);
    PunteroNormal();
    if (!lista) {
        ui::MsgBox("No se pudo leer la lista de clientes: " + negocios_->conexion().error().descripcion, ui::vbExclamation);
    } else if (!fallidos_.isEmpty()) {
        QStringList cods;
        // Codes are padded to four digits: 37 is shown as 0037, and a longer code stays whole.
        for (int c : fallidos_) cods << QString("%1").arg(c, 4, 10, QChar('0'));
        ui::MsgBox("No se pudo calcular la renovación de los clientes " + cods.join(", ")
                       + ". Quedan como estaban.", ui::vbExclamation);
    }
    Unload();
}

// Returns false as soon as a step fails. The RenoQel row is saved last, after the balance, the
// movements and the debt tables have succeeded, which is what leaves a failed customer's row as it
// was.
bool frmRenoNube::procesar(int cliente, int vendedor)
{
    bd::Conexion& cn = negocios_->conexion();
    // MAX over no rows gives NULL, so a customer without Prefacturas is its own family: 120 stays
    // 120. If its highest Pre_Familia is 80, the balance and invoices of 80 decide the answer
    // stored for 120.
    bd::RS fam = cn.consultar("SELECT COALESCE(MAX(Pre_Familia), ?) AS Familia FROM Prefacturas WHERE Pre_Cliente = ?",
                              {bd::pEntero("Familia", cliente), bd::pEntero("Pre_Cliente", cliente)});
    if (!fam) return false;
    int familia = cliente;
    if (fam->RecordCount() > 0) {
        fam->MoveFirst();
        familia = fam->campo("Familia").entero();
    }
    const QDate hoy = relojreno::ahora().date();
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    const std::optional<Moneda> saldo = ventas_->SaldoFecha(familia, hoy, 0, 0, false);
    if (!saldo) return false;

    if (!deuda_) deuda_ = std::make_unique<clsDeuda>();
    if (!deuda2_) deuda2_ = std::make_unique<clsDeuda2>();
    if (!grabadeuda::Vaciar(*deuda_, *deuda2_)) return false;
    bd::RS rs = ventas_->Movimientos(familia, hoy.addMonths(-4), hoy, 0, 2);
    // A null record set is a failure only when the connection reports an error; otherwise it means
    // no movements and the run goes on with movs empty.
    if (!rs && ventas_->conexion().error().hay()) return false;
    std::vector<deudareno::Movimiento> movs;
    if (rs) movs = deudareno::Movimientos(*rs);

    int cuantas = 0;
    Moneda restante = *saldo;
    std::vector<deudareno::FilaDeuda> listadas;
    grdFacturas->RemoveAll();
    // Without movements cuantas stays 0, so the customer renews for the full term whatever the
    // balance, and restante remains the whole balance.
    if (movs.empty()) {
        if (!grabadeuda::SaldoSinMovimientos(*deuda2_, familia, *saldo)) return false;
    } else {
        const deudareno::Resultado r = deudareno::Recorrer(std::move(movs), *saldo, deudareno::OpcionesNube());
        for (const auto& m : r.movimientos) grdFacturas->agregarFila(m.celdas());
        if (!grabadeuda::Filas(*deuda_, familia, r.filas)) return false;
        cuantas = deudareno::Cuantas(r, vendedor);
        restante = r.restante;
        // listed oldest first: the reverse of the walk
        listadas.assign(r.filas.rbegin(), r.filas.rend());
    }

    const textosreno::TextoNube tipo = textosreno::DecidirNube(cuantas);
    Moneda total;
    const QString texto = textosreno::TextoClienteNube(tipo, listadas, config::texto("Cobranza/Casilla"), &total);
    // Each open invoice takes a month off the three: 0 gives 3 months, 1 gives 2, 2 gives 1. From
    // 3 on it is 0, Renueva is false and Hasta is the null date.
    const int meses = cuantas >= 3 ? 0 : 3 - cuantas;

    // One clsRenoQel object serves the whole run, so a field left unassigned here could carry the
    // previous customer's value into this row.
    clsRenoQel& r = *renoqel_;
    const bool existe = r.getRenoQel("RQ_Cliente=" + QString::number(cliente), "") != nullptr;
    if (!existe) r.Cliente = cliente;
    r.Equipos = QString();
    r.Renueva = cuantas < 3;
    r.Texto = texto;
    r.Hasta = meses > 0 ? QDateTime(CalcularVto(meses), QTime(0, 0)) : FechaNula();
    // total is filled by TextoClienteNube, so that call has to come before this line.
    r.Saldo = tipo == textosreno::TextoNube::Corto ? restante : total;
    if (existe && r.Cliente != cliente) return false;   // several rows answered: none is rewritten
    return existe ? r.updateRenoQel() : r.addRenoQel();
}
