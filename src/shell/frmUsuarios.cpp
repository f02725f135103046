#include "shell/frmUsuarios.h"
#include "platform/ui/formulario.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "shell/ClaseDatos.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QEL_VENTANA(frmUsuarios);

namespace {

// Twips of the window's design to pixels, at the screen's logical resolution.
int usuPx(int twips)
{
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return ui::Pixeles(twips, pantalla ? pantalla->logicalDotsPerInchX() : 96.0);
}

bool usuMarcado(QCheckBox* c) { return c->checkState() != Qt::Unchecked; }
void usuMarcar(QCheckBox* c, const QString& v) { c->setChecked(v.trimmed() == "1"); }
QString usuCheck(bool b) { return b ? "1" : "0"; }

// Grid columns fed from the flags of the table, in the order of the detail's boxes.
const char* const USU_COL_AREAS[6] = {"Seg", "Lumbra", "Equipos", "Cobranza", "Comercial", "Recep"};

} // namespace

frmUsuarios::frmUsuarios()
{
    setTabulacionVisible(true);
    setCaption("Usuarios");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);

    // filter buttons
    auto* fraVer = new QGroupBox("Ver", this);
    fraVer->setObjectName("fraVer");
    fraVer->setStyleSheet("QGroupBox { font-weight: bold; }");
    auto* lVer = new QHBoxLayout(fraVer);
    const char* filtros[3] = {" NO Activos", "Activos", "Todos"};
    for (int i = 0; i < 3; ++i) {
        cmdUsuario[i] = new QPushButton(filtros[i], fraVer);
        cmdUsuario[i]->setObjectName(QString("cmdUsuario_%1").arg(i));
        cmdUsuario[i]->setMinimumWidth(usuPx(1215));
        lVer->addWidget(cmdUsuario[i]);
        QObject::connect(cmdUsuario[i], &QPushButton::clicked, this, [this, i] { cmdUsuario_Click(i); });
    }
    auto* lArriba = new QHBoxLayout;
    lArriba->addStretch();
    lArriba->addWidget(fraVer);
    lArriba->addStretch();
    raiz->addLayout(lArriba);

    // the first start: who the administrators will be, before anybody is made
    lblPrimerDia = new QLabel(
        "Base de datos nueva: todavía no hay usuarios. Los dos primeros usuarios que se agreguen "
        "(códigos 1 y 2) son los administradores, cualquiera sea su Tipo: sólo ellos agregan y "
        "modifican usuarios y llegan a Empresas. Agregue ahora al menos el primero con Agregar, "
        "cierre con Volver e ingrese con su nombre y contraseña.",
        this);
    lblPrimerDia->setObjectName("lblPrimerDia");
    lblPrimerDia->setWordWrap(true);
    lblPrimerDia->setFrameShape(QFrame::StyledPanel);
    lblPrimerDia->setMargin(6);
    lblPrimerDia->hide();
    raiz->addWidget(lblPrimerDia);

    // grid; the password is never listed
    grdUsuarios = new ui::Grilla(this);
    grdUsuarios->setObjectName("grdUsuarios");
    grdUsuarios->definirColumnas({
        {"Código", "Cód.", 794},
        {"Nombre", "Nombre", 2858},
        {"Tipo", "Tipo", 2223},
        {"Facturación", "Facturación", 1746, false, false, true},
        {"Cobranzas", "Cobranzas", 1614, false, false, true},
        {"Activo", "Activo", 1138, false, false, true},
        {"Seg", "Seg", 900, false, false, true},
        {"Lumbra", "Lumbra", 1535, false, false, true},
        {"Equipos", "Equipos", 1455, false, false, true},
        {"Cobranza", "Cobranza", 1640, false, false, true},
        {"Comercial", "Comercial", 1535, false, false, true},
        {"Recep", "Recep", 1349, false, false, true},
        {"Mail", "Mail", 3200},
    });
    grdUsuarios->setMinimumHeight(usuPx(2100));
    grdUsuarios->alCambiarFila([this] { MuestroFila(); });
    raiz->addWidget(grdUsuarios, 1);

    // detail
    auto* lDetalle = new QHBoxLayout;
    auto* fraDatos = new QGroupBox("Datos Usuario: ", this);
    fraDatos->setObjectName("fraDatos");
    fraDatos->setStyleSheet("QGroupBox { font-weight: bold; }");
    auto* g = new QGridLayout(fraDatos);
    txtCodigo = new QLineEdit(fraDatos);
    txtCodigo->setObjectName("txtCodigo");
    txtCodigo->setEnabled(false);
    txtCodigo->setMaximumWidth(usuPx(675) + 10);
    chkActivo = new QCheckBox(fraDatos);
    chkActivo->setObjectName("chkActivo");
    txtNombre = new QLineEdit(fraDatos);
    txtNombre->setObjectName("txtNombre");
    ui::LimitarCaracteres(txtNombre, clsUsuario::LARGO_NOMBRE);
    txtPwd = new QLineEdit(fraDatos);
    txtPwd->setObjectName("txtPwd");
    ui::LimitarCaracteres(txtPwd, clsUsuario::LARGO_CLAVE);
    txtPwd->setEchoMode(QLineEdit::Password);
    cboTipo = new ui::ComboLista(fraDatos);
    cboTipo->setObjectName("cboTipo");
    cboTipo->definirColumnas({"Cod", "Tipo"}, 1, 0);
    txtMail = new QLineEdit(fraDatos);
    txtMail->setObjectName("txtMail");
    ui::LimitarCaracteres(txtMail, clsUsuario::LARGO_MAIL);
    ui::SeleccionarAlEntrar(txtNombre);
    ui::SeleccionarAlEntrar(txtPwd);

    auto* lCodigo = new QHBoxLayout;
    lCodigo->addWidget(txtCodigo);
    lCodigo->addSpacing(20);
    lCodigo->addWidget(new QLabel("Activo:", fraDatos));
    lCodigo->addWidget(chkActivo);
    lCodigo->addStretch();
    g->addWidget(new QLabel("Código:", fraDatos), 0, 0);
    g->addLayout(lCodigo, 0, 1);
    g->addWidget(new QLabel("Nombre:", fraDatos), 1, 0);
    g->addWidget(txtNombre, 1, 1);
    g->addWidget(new QLabel("Contraseña:", fraDatos), 2, 0);
    g->addWidget(txtPwd, 2, 1);
    g->addWidget(new QLabel("Tipo:", fraDatos), 3, 0);
    g->addWidget(cboTipo, 3, 1);
    g->addWidget(new QLabel("Mail:", fraDatos), 4, 0);
    g->addWidget(txtMail, 4, 1);
    lDetalle->addWidget(fraDatos, 4);

    auto* fraPerfiles = new QGroupBox("Perfiles", this);
    fraPerfiles->setObjectName("fraPerfiles");
    fraPerfiles->setStyleSheet("QGroupBox { font-weight: bold; }");
    auto* lPerfiles = new QVBoxLayout(fraPerfiles);
    const char* perfiles[2] = {"Facturación", "Cobranzas"};
    for (int i = 0; i < 2; ++i) {
        chkPerfiles[i] = new QCheckBox(perfiles[i], fraPerfiles);
        chkPerfiles[i]->setObjectName(QString("chkPerfiles_%1").arg(i));
        lPerfiles->addWidget(chkPerfiles[i]);
    }
    lPerfiles->addStretch();
    lDetalle->addWidget(fraPerfiles, 2);

    auto* fraArea = new QGroupBox("Area", this);
    fraArea->setObjectName("fraArea");
    fraArea->setStyleSheet("QGroupBox { font-weight: bold; }");
    auto* lArea = new QGridLayout(fraArea);
    const char* areas[6] = {"Soporte Seguros", "Soporte Lumbra", "Soporte Equipos", "Cobranzas", "Comercial", "Recepción"};
    for (int i = 0; i < 6; ++i) {
        chkArea[i] = new QCheckBox(areas[i], fraArea);
        chkArea[i]->setObjectName(QString("chkArea_%1").arg(i));
        lArea->addWidget(chkArea[i], i % 3, i / 3);
    }
    lArea->setRowStretch(3, 1);
    lDetalle->addWidget(fraArea, 5);
    raiz->addLayout(lDetalle);

    // action buttons
    auto* fraBotones = new QGroupBox(this);
    fraBotones->setObjectName("fraBotones");
    auto* lBotones = new QHBoxLayout(fraBotones);
    auto boton = [this](QWidget* padre, const QString& nombre, const QString& texto) {
        auto* b = new QPushButton(texto, padre);
        b->setObjectName(nombre);
        b->setMinimumSize(usuPx(1215), usuPx(495));
        return b;
    };
    cmdEditar = boton(fraBotones, "cmdEditar", "&Editar");
    cmdBorrar = boton(fraBotones, "cmdBorrar", "&Borrar");
    cmdAgregar = boton(fraBotones, "cmdAgregar", "&Agregar");
    cmdOk = boton(fraBotones, "cmdOk", "&Ok");
    cmdCancelar = boton(fraBotones, "cmdCancelar", "&Cancelar");
    for (QPushButton* b : {cmdEditar, cmdBorrar, cmdAgregar, cmdOk, cmdCancelar}) lBotones->addWidget(b);
    cmdOk->hide();
    cmdCancelar->hide();
    cmdFinalizar = boton(this, "cmdFinalizar", "Finalizar Aplicación");
    cmdFinalizar->hide();
    cmdVolver = boton(this, "cmdVolver", "&Volver");
    auto* lAbajo = new QHBoxLayout;
    lAbajo->addStretch();
    lAbajo->addWidget(fraBotones);
    lAbajo->addStretch();
    lAbajo->addWidget(cmdFinalizar);
    lAbajo->addSpacing(20);
    lAbajo->addWidget(cmdVolver);
    raiz->addLayout(lAbajo);

    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdFinalizar, &QPushButton::clicked, this, [this] { cmdFinalizar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmUsuarios::~frmUsuarios() = default;

clsUsuario& frmUsuarios::usuario()
{
    if (!Usuario_) Usuario_ = std::make_unique<clsUsuario>();
    return *Usuario_;
}

bool frmUsuarios::esAdministrador() { return IdUsuario < 3; }

QString frmUsuarios::nombreTipo(int tipo)
{
    if (tipo == 1) return "Administrador";
    if (tipo == 2) return "Operador";
    return "Visitante";
}

bool frmUsuarios::filaPropia() const
{
    return grdUsuarios->Row() >= 0 && grdUsuarios->texto("Código").toInt() == IdUsuario;
}

// Editar and Borrar follow the shown row and the rights: everybody else edits only their own row.
void frmUsuarios::habilitarEdicion()
{
    bool hay = grdUsuarios->Row() >= 0;
    bool admin = esAdministrador();
    cmdAgregar->setEnabled(admin);
    cmdBorrar->setEnabled(hay && admin);
    cmdEditar->setEnabled(hay && (admin || filaPropia()));
}

void frmUsuarios::Form_Load()
{
    cboTipo->RemoveAll();
    cboTipo->AddItem("1" + SeparadorCampos + "Administrador");
    cboTipo->AddItem("2" + SeparadorCampos + "Operador");
    cboTipo->AddItem("3" + SeparadorCampos + "Visitante");
    cmdFinalizar->hide();
    FiltroActual = 1;
    // a new database has no user at all: the window opens to add the first one, with nothing
    // to announce
    cargaInicial_ = true;
    CargoGrilla(1);
    cargaInicial_ = false;
    lblPrimerDia->setVisible(!usuario().getUsuarios("", ""));
    grdUsuarios->MoveFirst();
    MuestroFila();
    BloqueoCampos();
}

void frmUsuarios::LimpioCampos()
{
    for (QLineEdit* t : {txtCodigo, txtNombre, txtPwd, txtMail}) t->clear();
}

void frmUsuarios::BotonesEdicion()
{
    // a listing would put another user's row into the boxes being typed: the filters wait
    // until Ok or Cancelar
    for (QPushButton* b : cmdUsuario) b->setEnabled(false);
    cmdEditar->hide();
    cmdAgregar->hide();
    cmdBorrar->hide();
    cmdOk->show();
    cmdCancelar->show();
}

void frmUsuarios::BotonesConsulta()
{
    for (QPushButton* b : cmdUsuario) b->setEnabled(true);
    cmdEditar->show();
    cmdAgregar->show();
    cmdBorrar->show();
    cmdOk->hide();
    cmdCancelar->hide();
    txtCodigo->setReadOnly(true);
}

void frmUsuarios::BloqueoCampos()
{
    for (QLineEdit* t : {txtNombre, txtPwd, txtMail}) t->setReadOnly(true);
    cboTipo->setEnabled(false);
    chkActivo->setEnabled(false);
    for (QCheckBox* c : chkPerfiles) c->setEnabled(false);
    for (QCheckBox* c : chkArea) c->setEnabled(false);
}

void frmUsuarios::DesbloqueoCampos()
{
    txtPwd->setReadOnly(false);
    // the rest of the user's data is only for those who manage users
    bool admin = esAdministrador();
    txtNombre->setReadOnly(!admin);
    txtMail->setReadOnly(!admin);
    cboTipo->setEnabled(admin);
    chkActivo->setEnabled(admin);
    for (QCheckBox* c : chkPerfiles) c->setEnabled(admin);
    for (QCheckBox* c : chkArea) c->setEnabled(admin);
}

void frmUsuarios::CargoGrilla(int filtro)
{
    QString condicion;
    if (filtro == 0) condicion = "User_Activo = 0";
    else if (filtro == 1) condicion = "User_Activo = 1";
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    grdUsuarios->RemoveAll();
    bd::RS rs = usuario().getUsuarios(condicion, "User_Id");
    if (!rs) {
        // the detail must not keep a user the listing no longer shows
        LimpioDetalle();
        if (!cargaInicial_ || usuario().getUsuarios("", "")) ui::MsgBox("No hay datos con esa selección", ui::vbInformation);
        cmdFinalizar->show();
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const bd::Recordset& r = *rs;
        QStringList fila{r["User_Id"].texto(), r["User_Nombre"].texto(), nombreTipo(r["User_Tipo"].entero()),
                         usuCheck(r["User_Fac"].booleano()), usuCheck(r["User_Cob"].booleano()),
                         usuCheck(r["User_Activo"].booleano()), usuCheck(r["User_SopoSeg"].booleano()),
                         usuCheck(r["User_SopoLumbra"].booleano()), usuCheck(r["User_SopoHard"].booleano()),
                         usuCheck(r["User_Cobranza"].booleano()), usuCheck(r["User_Comer"].booleano()),
                         usuCheck(r["User_Recep"].booleano()), r["User_Mail"].texto()};
        // cells, not tab-joined text: a name or mail holding a tab keeps its columns
        grdUsuarios->agregarFila(fila);
    }
    grdUsuarios->setCaption("Cantidad de Usuarios: " + QString::number(grdUsuarios->Rows()));
    cmdFinalizar->hide();
    habilitarEdicion();
}

void frmUsuarios::LimpioDetalle()
{
    LimpioCampos();
    cboTipo->setCurrentIndex(-1);
    chkActivo->setChecked(false);
    for (QCheckBox* c : chkPerfiles) c->setChecked(false);
    for (QCheckBox* c : chkArea) c->setChecked(false);
}

void frmUsuarios::MuestroFila()
{
    if (grdUsuarios->Row() < 0) {
        LimpioDetalle();
        habilitarEdicion();
        return;
    }
    txtCodigo->setText(grdUsuarios->texto("Código"));
    txtNombre->setText(grdUsuarios->texto("Nombre"));
    // the stored password is never shown: the box only takes a new one
    txtPwd->clear();
    cboTipo->setText(grdUsuarios->texto("Tipo"));
    usuMarcar(chkPerfiles[0], grdUsuarios->texto("Facturación"));
    usuMarcar(chkPerfiles[1], grdUsuarios->texto("Cobranzas"));
    usuMarcar(chkActivo, grdUsuarios->texto("Activo"));
    for (int i = 0; i < 6; ++i) usuMarcar(chkArea[i], grdUsuarios->texto(USU_COL_AREAS[i]));
    txtMail->setText(grdUsuarios->texto("Mail"));
    habilitarEdicion();
}

void frmUsuarios::ActualizoFila()
{
    if (grdUsuarios->Row() < 0) return;
    grdUsuarios->setTexto("Código", txtCodigo->text());
    grdUsuarios->setTexto("Nombre", txtNombre->text());
    grdUsuarios->setTexto("Mail", txtMail->text());
    grdUsuarios->setTexto("Tipo", nombreTipo(cboTipo->Value().toInt()));
    grdUsuarios->setTexto("Facturación", usuCheck(usuMarcado(chkPerfiles[0])));
    grdUsuarios->setTexto("Cobranzas", usuCheck(usuMarcado(chkPerfiles[1])));
    grdUsuarios->setTexto("Activo", usuCheck(usuMarcado(chkActivo)));
    for (int i = 0; i < 6; ++i) grdUsuarios->setTexto(USU_COL_AREAS[i], usuCheck(usuMarcado(chkArea[i])));
}

void frmUsuarios::cmdUsuario_Click(int Index)
{
    // while a user is added or edited the boxes hold what was typed
    if (!cmdOk->isHidden()) return;
    FiltroActual = Index;
    CargoGrilla(FiltroActual);
    grdUsuarios->MoveFirst();
    MuestroFila();
}

void frmUsuarios::cmdAgregar_Click()
{
    if (!esAdministrador()) {
        ui::MsgBox("Solo un administrador puede agregar usuarios", ui::vbExclamation);
        return;
    }
    grdUsuarios->setEnabled(false);
    BotonesEdicion();
    DesbloqueoCampos();
    cmdVolver->setEnabled(false);
    txtCodigo->setReadOnly(false);
    LimpioCampos();
    cboTipo->setValue("1");
    txtNombre->setFocus();
    for (QCheckBox* c : chkArea) c->setChecked(false);
    // a new user is always stored active: the box shows it and is not offered
    chkActivo->setChecked(true);
    chkActivo->setEnabled(false);
}

void frmUsuarios::cmdEditar_Click()
{
    if (!esAdministrador() && !filaPropia()) {
        ui::MsgBox("Solo puede cambiar su propia contraseña", ui::vbExclamation);
        return;
    }
    // the user as stored now, loaded into the object the save writes through, so that Ok
    // writes only what is changed here over what another workstation stored meanwhile
    clsUsuario& u = usuario();
    bd::RS rs = u.getUsuarios("User_Id = " + QString::number(txtCodigo->text().toInt()), "");
    if (rs && rs->RecordCount() == 1) {
        txtNombre->setText(u.Nombre);
        txtPwd->clear();
        cboTipo->setValue(QString::number(u.Tipo));
        chkPerfiles[0]->setChecked(u.Fac);
        chkPerfiles[1]->setChecked(u.Cob);
        chkActivo->setChecked(u.Activo);
        const bool areas[6] = {u.SopoSeg, u.SopoLumbra, u.SopoHard, u.Cobranza, u.Comer, u.Recep};
        for (int i = 0; i < 6; ++i) chkArea[i]->setChecked(areas[i]);
        txtMail->setText(u.Mail);
        ActualizoFila();
    } else if (rs || !u.conexion().error().hay()) {
        // deleted at another workstation: the list no longer offers it (a read that failed
        // edits the user as listed; its save tells the failure)
        marco::decirQueYaNoExisteAlAbrir();
        CargoGrilla(FiltroActual);
        grdUsuarios->MoveFirst();
        MuestroFila();
        return;
    }
    grdUsuarios->setEnabled(false);
    BotonesEdicion();
    DesbloqueoCampos();
    cmdVolver->setEnabled(false);
    txtCodigo->setReadOnly(true);
    if (!esAdministrador()) txtPwd->setFocus();
}

void frmUsuarios::cmdOk_Click()
{
    bool edicion = txtCodigo->isReadOnly();
    bool admin = esAdministrador();
    if (txtNombre->text().trimmed().isEmpty()) {
        ui::MsgBox("El nombre no puede estar en blanco", ui::vbExclamation);
        txtNombre->setFocus();
        return;
    }
    clsUsuario& u = usuario();
    auto volver = [this, &u] {
        // the typed password is not kept once saved or refused
        u.Password.clear();
        txtPwd->clear();
        BotonesConsulta();
        BloqueoCampos();
        cmdVolver->setEnabled(true);
        grdUsuarios->setEnabled(true);
    };

    if (!admin) {
        // checked again here: the disabled controls are not the only guard
        if (!edicion || txtCodigo->text().toInt() != IdUsuario) {
            ui::MsgBox("Solo puede cambiar su propia contraseña", ui::vbExclamation);
            volver();
            MuestroFila();
            return;
        }
        // everything but the password is written back as stored
        const marco::YaDicho dicho;
        bd::RS rs = u.getUsuarios("User_Id = " + QString::number(IdUsuario), "");
        bool ok = rs && rs->RecordCount() == 1;
        if (ok) {
            u.Id = IdUsuario;
            u.Password = txtPwd->text();
            ok = u.updateUsuario();
        }
        if (!ok && dicho()) {
            // told why: the new password stays typed, to be saved with Ok or dropped with Cancelar
            u.Password.clear();
            return;
        }
        if (!ok) ui::MsgBox("Hubo un error actualizando el Usuario", ui::vbExclamation);
        volver();
        MuestroFila();
        return;
    }

    u.Nombre = txtNombre->text();
    u.Password = txtPwd->text();
    u.Tipo = cboTipo->Value().toInt();
    u.Fac = usuMarcado(chkPerfiles[0]);
    u.Cob = usuMarcado(chkPerfiles[1]);
    u.Activo = usuMarcado(chkActivo);
    u.SopoSeg = usuMarcado(chkArea[0]);
    u.SopoLumbra = usuMarcado(chkArea[1]);
    u.SopoHard = usuMarcado(chkArea[2]);
    u.Cobranza = usuMarcado(chkArea[3]);
    u.Comer = usuMarcado(chkArea[4]);
    u.Recep = usuMarcado(chkArea[5]);
    u.Mail = txtMail->text();

    if (edicion) {
        u.Id = txtCodigo->text().toInt();
        const marco::YaDicho dicho;
        if (u.updateUsuario()) {
            ActualizoFila();
        } else if (dicho()) {
            // refused and told (changed or deleted meanwhile): what was typed stays in its
            // mode, to be saved with Ok or dropped with Cancelar
            u.Password.clear();
            return;
        } else {
            ui::MsgBox("Hubo un error actualizando el Usuario", ui::vbExclamation);
        }
    } else {
        const marco::YaDicho dicho;
        if (alta(u)) {
            // taken before the reload, whose one row would load another user into u
            const int nuevo = u.Id;
            // the database has users now: the first-start notice no longer holds
            lblPrimerDia->hide();
            CargoGrilla(FiltroActual);
            // the new user's own row, wherever the list puts it; none when the filter leaves
            // it out, so that Editar and Borrar act on nobody else
            const int fila = ui::buscarFila(*grdUsuarios, "Código", QString::number(nuevo));
            if (fila >= 0) grdUsuarios->setRow(fila);
            else grdUsuarios->sinFila();
            MuestroFila();
        } else if (dicho()) {
            // told why (another workstation writing, the database out of reach or newer than
            // this program): the new user stays typed, password too, to be saved with Ok or
            // dropped with Cancelar
            u.Password.clear();
            return;
        } else {
            ui::MsgBox("Hubo un error en alta de Usuario", ui::vbExclamation);
        }
    }
    volver();
}

bool frmUsuarios::alta(clsUsuario& u) { return u.addUsuario(); }

void frmUsuarios::cmdCancelar_Click()
{
    txtPwd->clear();
    BotonesConsulta();
    BloqueoCampos();
    cmdVolver->setEnabled(true);
    grdUsuarios->setEnabled(true);
    MuestroFila();
}

void frmUsuarios::cmdBorrar_Click()
{
    if (txtCodigo->text().trimmed().isEmpty()) return;
    if (txtCodigo->text().toInt() == IdUsuario) {
        ui::MsgBox("No se puede borrar a si mismo", ui::vbCritical);
        return;
    }
    if (!esAdministrador()) {
        ui::MsgBox("Solo un administrador puede borrar usuarios", ui::vbExclamation);
        return;
    }
    if (ui::MsgBox("Esta seguro de borrar el Usuario '" + txtNombre->text() + "'",
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    clsUsuario& u = usuario();
    const int id = txtCodigo->text().toInt();
    u.Id = id;
    QString enUso;
    const marco::YaDicho borradoDicho;
    if (u.deleteUsuario(&enUso)) {
        CargoGrilla(FiltroActual);
        if (grdUsuarios->Rows() > 0) {
            grdUsuarios->MoveFirst();
            MuestroFila();
        }
        return;
    }
    if (enUso.isEmpty()) {
        if (!borradoDicho()) ui::MsgBox("Hubo un error borrando el Usuario", ui::vbOKOnly);
        return;
    }
    // the rows the user made keep their author; the user can still be kept from logging in
    if (ui::MsgBox(enUso + "\r\n¿Desea desactivarlo? No podrá ingresar al sistema.",
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    bd::RS rs = u.getUsuarios("User_Id = " + QString::number(id), "");
    bool ok = rs && rs->RecordCount() == 1;
    const marco::YaDicho dicho;
    if (ok) {
        u.Password.clear();
        u.Activo = false;
        ok = u.updateUsuario();
    }
    if (!ok) {
        if (!dicho()) ui::MsgBox("Hubo un error actualizando el Usuario", ui::vbExclamation);
        return;
    }
    const int fila = grdUsuarios->Row();
    CargoGrilla(FiltroActual);
    if (grdUsuarios->Rows() > 0) {
        // the same place in the list: the user itself, or the next one when the list hides it
        grdUsuarios->setRow(std::min(fila, grdUsuarios->Rows() - 1));
        MuestroFila();
    }
}

void frmUsuarios::cmdVolver_Click() { Unload(); }

void frmUsuarios::cmdFinalizar_Click()
{
    // at once: the window may be open from the login before the main loop has started, where
    // leaving the event loops would not end the program
    ui::TerminarPrograma(0);
}
