#include "shell/frmEmpresa.h"
#include "catalogs/clsProvincias.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmEmpresa);

frmEmpresa::frmEmpresa()
{
    setCaption("Empresa");
    resize(575, 312);
    auto* v = new QVBoxLayout(this);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    QList<ui::ColumnaGrilla> cols;
    for (const char* c : {"Codigo", "Nombre", "Domicilio", "Localidad", "Provincia", "CPA", "CUIT"})
        cols.append({c, c, 0, false, true});
    grd1->definirColumnas(cols);
    grd1->setCaption("Empresas");
    v->addWidget(grd1, 1);

    Frame1 = new QGroupBox("Datos Empresa ", this);
    Frame1->setObjectName("Frame1");
    QFont f = Frame1->font();
    f.setBold(true);
    Frame1->setFont(f);
    auto* fl = new QFormLayout(Frame1);
    auto caja = [&](const char* nombre, const char* etiqueta, int largo) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        e->setProperty("Tag", "TBOX");
        e->setFont(QFont());
        fl->addRow(etiqueta, e);
        return e;
    };
    txtCodigo = caja("txtCodigo", "Código:", 10);
    txtCodigo->setEnabled(false);
    txtNombre = caja("txtNombre", "Nombre:", 50);
    txtDomicilio = caja("txtDomicilio", "Domicilio:", 50);
    txtLocalidad = caja("txtLocalidad", "Localidad:", 50);
    cboProv = new ui::ComboLista(Frame1);
    cboProv->setObjectName("cboProv");
    cboProv->definirColumnas({"Codigo", "Provincia"}, 1, 0);
    cboProv->setFont(QFont());
    fl->addRow("Provincia:", cboProv);
    txtCPA = caja("txtCPA", "C.P.A.:", 25);
    txtCUIT = caja("txtCUIT", "CUIT:", 13);
    for (QLineEdit* e : {txtNombre, txtDomicilio, txtLocalidad, txtCPA, txtCUIT}) ui::SeleccionarAlEntrar(e);
    v->addWidget(Frame1);

    Frame2 = new QFrame(this);
    Frame2->setObjectName("Frame2");
    auto* b = new QHBoxLayout(Frame2);
    auto boton = [&](const char* nombre, const char* caption) {
        auto* p = new QPushButton(caption, Frame2);
        p->setObjectName(nombre);
        b->addWidget(p);
        return p;
    };
    cmdEditar = boton("cmdEditar", "&Editar");
    cmdBorrar = boton("cmdBorrar", "&Borrar");
    cmdAgregar = boton("cmdAgregar", "&Agregar");
    cmdOk = boton("cmdOk", "&Ok");
    cmdCancelar = boton("cmdCancelar", "&Cancelar");
    cmdOk->hide();
    cmdCancelar->hide();
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(Frame2);
    abajo->addStretch();
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    abajo->addWidget(cmdVolver);
    v->addLayout(abajo);

    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    grd1->alCambiarFila([this] { if (grd1->isEnabled()) MuestroFila(); });
}

frmEmpresa::~frmEmpresa() = default;

clsEmpresa& frmEmpresa::empresa()
{
    if (!empresa_) empresa_ = std::make_unique<clsEmpresa>();
    return *empresa_;
}

clsProvincias& frmEmpresa::provincias()
{
    if (!provincias_) provincias_ = std::make_unique<clsProvincias>();
    return *provincias_;
}

void frmEmpresa::Form_Load()
{
    CargoProvincias();
    CargoGrilla();
    if (grd1->Rows() > 0) {
        grd1->MoveFirst();
        MuestroFila();
    }
    BloqueoCampos();
}

void frmEmpresa::Form_Activate() { restaurar(); }

void frmEmpresa::LimpioCampos()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->property("Tag").toString() == "TBOX") e->clear();
}

void frmEmpresa::BotonesEdicion()
{
    cmdEditar->hide();
    cmdAgregar->hide();
    cmdBorrar->hide();
    cmdOk->show();
    cmdCancelar->show();
    cmdVolver->setEnabled(false);
}

void frmEmpresa::BotonesConsulta()
{
    cmdEditar->show();
    cmdAgregar->show();
    cmdBorrar->show();
    cmdOk->hide();
    cmdCancelar->hide();
    cmdVolver->setEnabled(true);
    txtCodigo->setReadOnly(true);
}

void frmEmpresa::BloqueoCampos() { Frame1->setEnabled(false); }
void frmEmpresa::DesbloqueoCampos() { Frame1->setEnabled(true); }

void frmEmpresa::CargoProvincias()
{
    cboProv->RemoveAll();
    bd::RS rs = provincias().getProvincias("", "Prov_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboProv->AddItem(rs->campo("Prov_Id").texto() + SeparadorCampos + rs->campo("Prov_Nombre").texto());
}

void frmEmpresa::CargoGrilla()
{
    grd1->RemoveAll();
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    bd::RS rs = empresa().LeoEmpresa("", "Emp_Id");
    if (!rs) {
        ui::MsgBox("No hay datos para esa selección", ui::vbInformation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->agregarFila({rs->campo("Emp_Id").texto(), rs->campo("Emp_Nombre").texto(), rs->campo("Emp_Domicilio").texto(),
                           rs->campo("Emp_Localidad").texto(), rs->campo("Prov_Nombre").texto(), rs->campo("Emp_CPA").texto(),
                           rs->campo("Emp_CUIT").texto()});
    grd1->setCaption(QString::number(grd1->Rows()) + " Empresas");
    cmdEditar->setEnabled(true);
    cmdBorrar->setEnabled(true);
    grd1->MoveFirst();
    MuestroFila();
}

void frmEmpresa::MuestroFila()
{
    if (grd1->Row() < 0) return;
    txtCodigo->setText(grd1->texto("Codigo"));
    txtNombre->setText(grd1->texto("Nombre"));
    txtDomicilio->setText(grd1->texto("Domicilio"));
    txtLocalidad->setText(grd1->texto("Localidad"));
    cboProv->setText(grd1->texto("Provincia"));
    txtCPA->setText(grd1->texto("CPA"));
    txtCUIT->setText(grd1->texto("CUIT"));
}

void frmEmpresa::ActualizoFila()
{
    grd1->setTexto("Codigo", txtCodigo->text());
    grd1->setTexto("Nombre", txtNombre->text());
    grd1->setTexto("Domicilio", txtDomicilio->text());
    grd1->setTexto("Localidad", txtLocalidad->text());
    grd1->setTexto("Provincia", cboProv->Text());
    grd1->setTexto("CPA", txtCPA->text());
    grd1->setTexto("CUIT", txtCUIT->text());
}

void frmEmpresa::cmdAgregar_Click()
{
    modo = Modo::Alta;
    grd1->setEnabled(false);
    BotonesEdicion();
    DesbloqueoCampos();
    txtCodigo->setReadOnly(false);
    LimpioCampos();
    txtNombre->setFocus();
}

void frmEmpresa::cmdEditar_Click()
{
    modo = Modo::Edicion;
    grd1->setEnabled(false);
    BotonesEdicion();
    DesbloqueoCampos();
    txtCodigo->setReadOnly(true);
}

void frmEmpresa::cmdOk_Click()
{
    if (txtNombre->text().trimmed().isEmpty()) {
        ui::MsgBox("El nombre no puede estar en blanco", ui::vbInformation);
        txtNombre->setFocus();
        return;
    }
    // a province of the list is needed
    if (cboProv->currentIndex() < 0) {
        ui::MsgBox("Debe elegir una Provincia de la lista", ui::vbInformation);
        cboProv->setFocus();
        return;
    }
    txtCPA->setText(txtCPA->text().toUpper());
    clsEmpresa& e = empresa();
    if (modo == Modo::Edicion) {
        // the stored receipt counter is kept as it is
        e.getEmpresa("Emp_Id = " + QString::number(txtCodigo->text().toInt()), "");
        e.Id = txtCodigo->text().toInt();
    }
    e.Nombre = txtNombre->text();
    e.Domicilio = txtDomicilio->text();
    e.Localidad = txtLocalidad->text();
    e.CPA = txtCPA->text();
    e.CUIT = txtCUIT->text();
    e.Prov = cboProv->Value().toInt();
    if (modo == Modo::Edicion) {
        if (e.updateEmpresa()) ActualizoFila();
        else ui::MsgBox("Hubo un error actualizando la Empresa", ui::vbInformation);
    } else {
        if (e.addEmpresa()) {
            CargoGrilla();
            grd1->MoveLast();
            MuestroFila();
        } else {
            ui::MsgBox("Hubo un error en alta de Empresa", ui::vbInformation);
        }
    }
    modo = Modo::Consulta;
    BotonesConsulta();
    BloqueoCampos();
    grd1->setEnabled(true);
}

void frmEmpresa::cmdCancelar_Click()
{
    modo = Modo::Consulta;
    BotonesConsulta();
    BloqueoCampos();
    grd1->setEnabled(true);
    if (grd1->Rows() > 0) MuestroFila();
}

void frmEmpresa::cmdBorrar_Click()
{
    if (ui::MsgBox("Esta seguro de borrar la Empresa '" + txtNombre->text() + "'", ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    empresa().Id = txtCodigo->text().toInt();
    if (empresa().deleteEmpresa()) CargoGrilla();
    else ui::MsgBox("Hubo un error borrando la Empresa", ui::vbInformation);
}

void frmEmpresa::cmdVolver_Click() { Unload(); }
