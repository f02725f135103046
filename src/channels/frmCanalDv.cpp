#include "channels/frmCanalDv.h"
#include "channels/AltaCanal.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmCanalDv);

frmCanalDv::frmCanalDv()
{
    setCaption("Alta de Canales para Dorvel");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    auto* g = new QGridLayout;
    auto caja = [&](QLineEdit*& c, const char* nombre, const QString& etiqueta, int fila, int col, int largo) {
        c = new QLineEdit(this);
        c->setObjectName(nombre);
        if (largo > 0) ui::LimitarCaracteres(c, largo);
        ui::SeleccionarAlEntrar(c);
        g->addWidget(new QLabel(etiqueta, this), fila, col);
        g->addWidget(c, fila, col + 1);
    };
    caja(txtCodCli, "txtCodCli", "Cod. Cliente:", 0, 0, 0);
    caja(txtNombre, "txtNombre", "Nombre:", 0, 2, 0);
    caja(txtCanal, "txtCanal", "Cuit Asig. -1:", 1, 0, 10);
    caja(txtPwd, "txtPwd", "Proveedor:", 1, 2, 50);
    txtCodCli->setReadOnly(true);
    txtNombre->setReadOnly(true);
    TeclasSoloEnteros(txtCanal);
    g->setColumnStretch(3, 1);
    arriba->addLayout(g, 1);

    auto* marcoFechas = new QGroupBox("Descarga Inicial", this);
    auto* f = new QGridLayout(marcoFechas);
    fecDesde = ui::CajaFecha(marcoFechas, "fecDesde");
    fecHasta = ui::CajaFecha(marcoFechas, "fecHasta");
    for (QDateEdit* d : {fecDesde, fecHasta}) d->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
    f->addWidget(new QLabel("Desde:", marcoFechas), 0, 0);
    f->addWidget(fecDesde, 0, 1);
    f->addWidget(new QLabel("Hasta:", marcoFechas), 1, 0);
    f->addWidget(fecHasta, 1, 1);
    auto* grupo = new QButtonGroup(this);
    const char* textos[2] = {"Ultimos 6 Meses", "Ultimos 12 Meses"};
    for (int i = 0; i < 2; ++i) {
        optFechas[i] = new QRadioButton(textos[i], marcoFechas);
        optFechas[i]->setObjectName(QString("optFechas%1").arg(i));
        grupo->addButton(optFechas[i], i);
        f->addWidget(optFechas[i], i, 2);
        QObject::connect(optFechas[i], &QRadioButton::clicked, this, [this, i] { optFechas_Click(i); });
    }
    arriba->addWidget(marcoFechas);
    raiz->addLayout(arriba);

    auto* botones = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
    };
    botones->addStretch(1);
    boton(cmdAgregar, "cmdAgregar", "Guardar");
    boton(cmdVer, "cmdVer", "Ver Cargados");
    boton(cmdVolver, "cmdVolver", "Volver");
    raiz->addLayout(botones);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod."}, {"Nombre"}, {"Cuit"}, {"Prov."}, {"F.Alta"}, {"F.Desde"}, {"F.Hasta"}, {"Log"}});
    grd1->setCaption("Clientes");
    raiz->addWidget(grd1, 1);
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdAgregar_Click(); });
    QObject::connect(cmdVer, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVer_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVolver_Click(); });
}

void frmCanalDv::iniciarPeriodo(const QDate& hoy)
{
    primero_ = QDate(hoy.year(), hoy.month(), 1);
    fecDesde->setDate(primero_);
    fecHasta->setDate(primero_.addMonths(1).addDays(-1));
}

void frmCanalDv::Form_Load()
{
    iniciarPeriodo(QDate::currentDate());
    QString codigo, nombre;
    const bool hay = canales::ClienteDeConsulta(&codigo, &nombre);
    txtCodCli->setText(codigo);
    txtNombre->setText(nombre);
    txtPwd->setText("7");
    txtPwd->setEnabled(false);
    marco()->resize(ui::Pixeles(10785, logicalDpiX()), ui::Pixeles(2940, logicalDpiY()));
    grd1->RemoveAll();
    if (!hay) {
        cmdAgregar->setEnabled(false);
        ui::MsgBox(canales::SIN_CLIENTE, ui::vbExclamation);
    }
}

void frmCanalDv::optFechas_Click(int indice)
{
    // each choice starts again from the first of the reference month
    fecDesde->setDate(primero_.addMonths(indice == 0 ? -6 : -12));
}

clsDvCliQelN* frmCanalDv::canal()
{
    if (!canal_) {
        // the open may retry, letting events run: the window ignores its buttons and its close
        abriendo_ = true;
        canal_ = std::make_unique<clsDvCliQelN>();
        abriendo_ = false;
    }
    return canal_.get();
}

clsLogUserN* frmCanalDv::log()
{
    if (!log_) {
        abriendo_ = true;
        log_ = std::make_unique<clsLogUserN>();
        abriendo_ = false;
    }
    return log_.get();
}

void frmCanalDv::cmdAgregar_Click()
{
    if (txtCodCli->text().trimmed().isEmpty()) {
        ui::MsgBox(canales::SIN_CLIENTE, ui::vbExclamation);
        return;
    }
    if (txtCanal->text().trimmed().size() < 2) {
        ui::MsgBox("Verifique el CUIT Ingresado", ui::vbExclamation);
        txtCanal->setFocus();
        return;
    }
    clsDvCliQelN& c = *canal();
    switch (c.ExisteCanal(txtCanal->text().trimmed())) {
    case 0: ui::MsgBox(canales::MensajeRegistro("Existe el Cuit ingresado", c), ui::vbExclamation); return;
    case 2: ui::MsgBox(canales::MensajeRegistro("Existe el CUIT ingresado", c), ui::vbExclamation); return;
    case 3:
        ui::MsgBox("Error en el proceso de alta\r\nIntente nuevamente en unos minutos", ui::vbExclamation);
        return;
    default: break;
    }
    cmdAgregar->setEnabled(false);
    c.QelCod = txtCodCli->text().trimmed().toInt();
    c.QelNom = txtNombre->text();
    c.UserQn = txtCanal->text();
    c.PassQn = txtPwd->text();
    c.fDesde = fecDesde->date();
    c.fHasta = fecHasta->date();
    c.Ualta = canales::SelloAlta(*log());
    if (c.addCliQel())
        ui::MsgBox("Alta correcta!!!", ui::vbInformation);
    else
        ui::MsgBox("problemas en el alta contacte a su administrador", ui::vbCritical);
}

void frmCanalDv::cmdVer_Click()
{
    PunteroEspera();
    grd1->RemoveAll();
    bd::RS rs = canal()->getDvCliQel("", "DvCli_User");
    if (!rs) {
        PunteroNormal();
        ui::MsgBox("No se puede conectar a la nube. intente mas tarde", ui::vbInformation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const bd::Recordset& r = *rs;
        grd1->AddItem(QStringList{r["DvCli_QelCod"].texto(), r["DvCli_QelNom"].texto(), r["DvCli_User"].texto(),
                                  r["DvCli_Pass"].texto(), canales::TextoFechaHora(r["DvCli_Falta"].fechaHora()),
                                  r["DvCli_FDesde"].fecha().toString("dd/MM/yyyy"),
                                  r["DvCli_FHasta"].fecha().toString("dd/MM/yyyy"), r["DvCli_Ualta"].texto()}
                          .join(SeparadorCampos));
        ui::DoEvents();
    }
    PunteroNormal();
    marco()->resize(ui::Pixeles(10785, logicalDpiX()), ui::Pixeles(5505, logicalDpiY()));
}
