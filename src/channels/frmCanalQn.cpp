#include "channels/frmCanalQn.h"
#include "channels/AltaCanal.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

QEL_VENTANA(frmCanalQn);

frmCanalQn::frmCanalQn()
{
    setCaption("Alta de Canales para Quenta");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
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
    caja(txtCanal, "txtCanal", "Canal:", 1, 0, 5);
    caja(txtPwd, "txtPwd", "Constraseña:", 1, 2, 50);
    txtCodCli->setReadOnly(true);
    txtNombre->setReadOnly(true);
    TeclasSoloEnteros(txtCanal);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);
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
    grd1->definirColumnas({{"Cod."}, {"Nombre"}, {"Canal"}, {"Contraseña"}, {"Alta"}, {"Log"}});
    grd1->setCaption("Clientes");
    raiz->addWidget(grd1, 1);
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdAgregar_Click(); });
    QObject::connect(cmdVer, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVer_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { if (!abriendo_) cmdVolver_Click(); });
}

void frmCanalQn::Form_Load()
{
    QString codigo, nombre;
    const bool hay = canales::ClienteDeConsulta(&codigo, &nombre);
    txtCodCli->setText(codigo);
    txtNombre->setText(nombre);
    marco()->resize(ui::Pixeles(7965, logicalDpiX()), ui::Pixeles(2940, logicalDpiY()));
    grd1->RemoveAll();
    if (!hay) {
        cmdAgregar->setEnabled(false);
        ui::MsgBox(canales::SIN_CLIENTE, ui::vbExclamation);
    }
}

clsQnCliQelN* frmCanalQn::canal()
{
    if (!canal_) {
        // the open may retry, letting events run: the window ignores its buttons and its close
        abriendo_ = true;
        canal_ = std::make_unique<clsQnCliQelN>();
        abriendo_ = false;
    }
    return canal_.get();
}

clsLogUserN* frmCanalQn::log()
{
    if (!log_) {
        abriendo_ = true;
        log_ = std::make_unique<clsLogUserN>();
        abriendo_ = false;
    }
    return log_.get();
}

void frmCanalQn::cmdAgregar_Click()
{
    if (txtCodCli->text().trimmed().isEmpty()) {
        ui::MsgBox(canales::SIN_CLIENTE, ui::vbExclamation);
        return;
    }
    if (txtCanal->text().trimmed().size() < 2) {
        ui::MsgBox("Verifique el Canal Ingresado", ui::vbExclamation);
        txtCanal->setFocus();
        return;
    }
    if (txtPwd->text().trimmed().size() < 8) {
        ui::MsgBox("Verifique la contraseña Ingresada", ui::vbExclamation);
        txtPwd->setFocus();
        return;
    }
    clsQnCliQelN& c = *canal();
    QList<int> mostradas;
    const auto fallaConsulta = [] {
        ui::MsgBox("Error en el proceso de alta\r\nIntente nuevamente en unos minutos", ui::vbExclamation);
    };
    switch (c.ExisteCanal(txtCanal->text().trimmed())) {
    case 0:
    case 2:
        ui::MsgBox(canales::MensajeRegistro("Existe el canal ingresado", c), ui::vbExclamation);
        mostradas << c.Id;
        break;
    case 3: fallaConsulta(); return;
    default: break;
    }
    const int cliente = txtCodCli->text().trimmed().toInt();
    switch (c.ExisteCliente(cliente)) {
    case 0:
        ui::MsgBox(canales::MensajeRegistro("Existe el Cliente ingresado", c), ui::vbExclamation);
        if (!mostradas.contains(c.Id)) mostradas << c.Id;
        break;
    case 2:
        ui::MsgBox(canales::MensajeRegistro("Existe el cliente ingresado", c), ui::vbExclamation);
        if (!mostradas.contains(c.Id)) mostradas << c.Id;
        break;
    case 3: fallaConsulta(); return;
    default: break;
    }
    QList<int> reemplazar;
    if (!mostradas.isEmpty()
        && ui::MsgBox("Desea Borrar el ingreso anterior y reemplazar por el nuevo?",
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
            == ui::vbYes)
        reemplazar = mostradas;

    cmdAgregar->setEnabled(false);
    c.QelCod = cliente;
    c.QelNom = txtNombre->text();
    c.UserQn = txtCanal->text();
    c.PassQn = txtPwd->text();
    c.Ualta = canales::SelloAlta(*log());
    if (c.addCliQel(reemplazar))
        ui::MsgBox("Alta correcta!!!", ui::vbInformation);
    else
        ui::MsgBox("problemas en el alta contacte a su administrador", ui::vbCritical);
}

QList<int> frmCanalQn::ordenPorCanal(const QStringList& usuarios)
{
    QList<int> orden;
    for (int i = 0; i < usuarios.size(); ++i) orden << i;
    auto numero = [&usuarios](int i) -> std::optional<qint64> {
        const QString t = usuarios[i].trimmed();
        if (t.isEmpty() || t.size() > 18) return std::nullopt;
        for (int k = 0; k < t.size(); ++k)
            if (!(t[k].isDigit() && t[k].unicode() < 128) && !(k == 0 && t[k] == u'-' && t.size() > 1)) return std::nullopt;
        return t.toLongLong();
    };
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const auto na = numero(a), nb = numero(b);
        if (na && nb) return *na < *nb;
        return na.has_value() && !nb.has_value();
    });
    return orden;
}

void frmCanalQn::cmdVer_Click()
{
    PunteroEspera();
    grd1->RemoveAll();
    bd::RS rs = canal()->getQuentaCliQel("", "");
    if (!rs) {
        PunteroNormal();
        ui::MsgBox("No se puede conectar a la nube. intente mas tarde", ui::vbInformation);
        return;
    }
    QStringList usuarios;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) usuarios << (*rs)["QnCli_UserQn"].texto();
    for (int i : ordenPorCanal(usuarios)) {
        rs->irA(i);
        grd1->AddItem(QStringList{(*rs)["QnCli_QelCod"].texto(), (*rs)["QnCli_QelNom"].texto(),
                                  (*rs)["QnCli_UserQn"].texto(), (*rs)["QnCli_PassQn"].texto(),
                                  canales::TextoFechaHora((*rs)["QnCli_Falta"].fechaHora()), (*rs)["QnCli_Ualta"].texto()}
                          .join(SeparadorCampos));
        ui::DoEvents();
    }
    PunteroNormal();
    marco()->resize(ui::Pixeles(10785, logicalDpiX()), ui::Pixeles(5490, logicalDpiY()));
}

void frmCanalQn::cmdVolver_Click() { Unload(); }
