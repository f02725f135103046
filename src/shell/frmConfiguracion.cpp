#include "shell/frmConfiguracion.h"
#include "shell/Derechos.h"
#include "platform/config.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "shell/ArchivoKRD.h"
#include "shell/Todo.h"
#include "shell/cQueryReg.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmConfiguracion);

frmConfiguracion::frmConfiguracion()
{
    setCaption("Configuración Base de Datos");
    auto* v = new QVBoxLayout(this);
    auto* marco = new QGroupBox(this);
    auto* f = new QFormLayout(marco);
    auto caja = [&](const char* nombre, const char* etiqueta) {
        auto* e = new QLineEdit(marco);
        e->setObjectName(nombre);
        f->addRow(etiqueta, e);
        ui::SeleccionarAlEntrar(e);
        return e;
    };
    txtProveedor = caja("txtProveedor", "Proveedor:");
    txtUsuario = caja("txtUsuario", "Usuario:");
    txtPassword = caja("txtPassword", "Contraseña:");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtServidor = caja("txtServidor", "Servidor:");
    txtCatalogo = caja("txtCatalogo", "Catálogo:");
    v->addWidget(marco);
    auto* b = new QHBoxLayout;
    cmdGrabar = new QPushButton("&Grabar", this);
    cmdGrabar->setObjectName("cmdGrabar");
    cmdGrabar->setDefault(true);
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    b->addStretch();
    b->addWidget(cmdGrabar);
    b->addWidget(cmdVolver);
    v->addLayout(b);
    QObject::connect(cmdGrabar, &QPushButton::clicked, this, [this] { cmdGrabar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void frmConfiguracion::Form_Load()
{
    // the login's own road, before any session, needs no rights: the database may be out of reach
    if (ui::ventanaPrincipal() && !derechos::EsAdministrador()) {
        derechos::Retirar(this);
        return;
    }
    ArchivoConfiguracion = krd::Ruta();
    QStringList l;
    if (ExisteArchivo(ArchivoConfiguracion)) {
        krd::Leer(&l);
        // a short file shows the lines it has
        txtProveedor->setText(l.value(0));
        txtUsuario->setText(l.value(1));
        txtPassword->setText(l.value(2));
        txtServidor->setText(l.value(3));
        txtCatalogo->setText(l.value(4));
        return;
    }
    txtProveedor->setText(config::texto("BaseDeDatos/ProveedorPropuesto", "SQLite"));
    txtUsuario->setText("qel");
    // no secret is proposed: the report login's password would be shown to whoever opens this
    txtPassword->clear();
    txtServidor->setText(config::texto("BaseDeDatos/ServidorPropuesto", rutas::RutaPrograma() + "/datos"));
    txtCatalogo->setText("qel");
}

void frmConfiguracion::Form_Activate() { restaurar(); }

void frmConfiguracion::cmdGrabar_Click()
{
    struct Chequeo { QLineEdit* caja; const char* mensaje; };
    for (const Chequeo& c : {Chequeo{txtProveedor, "Debe indicar un 'Proveedor'"}, Chequeo{txtUsuario, "Debe indicar un 'Usuario'"},
                             Chequeo{txtServidor, "Debe indicar un 'Servidor'"}, Chequeo{txtCatalogo, "Debe indicar un 'Catalogo'"}}) {
        if (c.caja->text().trimmed().isEmpty()) {
            ui::MsgBox(c.mensaje, ui::vbOKOnly);
            c.caja->setFocus();
            return;
        }
    }
    // the file is kept in Windows-1252, one value a line: a character outside it would be saved
    // as "?", a line break (a pasted value) would shift every line after it
    struct Campo { QLineEdit* caja; const char* nombre; };
    for (const Campo& c : {Campo{txtProveedor, "Proveedor"}, Campo{txtUsuario, "Usuario"}, Campo{txtPassword, "Contraseña"},
                           Campo{txtServidor, "Servidor"}, Campo{txtCatalogo, "Catálogo"}}) {
        QString car = krd::CaracterNoGuardable(c.caja->text());
        if (car.isEmpty()) continue;
        QString m;
        if (car == "\r" || car == "\n")
            m = QString("El campo '%1' tiene un salto de línea, que no se puede guardar en la configuración").arg(c.nombre);
        else {
            m = QString("El campo '%1' tiene un carácter que no se puede guardar en la configuración").arg(c.nombre);
            // the password's characters are not shown
            if (c.caja != txtPassword) m += QString(": \"%1\"").arg(car);
        }
        ui::MsgBox(m, ui::vbExclamation);
        c.caja->setFocus();
        return;
    }
    QString error;
    if (!krd::Escribir({txtProveedor->text(), txtUsuario->text(), txtPassword->text(), txtServidor->text(), txtCatalogo->text()}, &error)) {
        ui::MsgBox("No se pudo grabar la configuración en " + ArchivoConfiguracion + ": " + error, ui::vbCritical);
        return;
    }
    if (!ConfigurarDSN(txtServidor->text(), txtCatalogo->text()))
        ui::MsgBox("Error en la Modificacion del DSN, debe cambiarlo a mano", ui::vbCritical);
    cQueryReg reg;
    reg.SetReg("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", txtServidor->text(),
               "DBMSSOCN," + txtServidor->text() + ",1433", cQueryReg::HKEY_LOCAL_MACHINE, 1, true);
    // every window closes (the main window asks first); the new settings apply at the next start
    if (QWidget* principal = ui::ventanaPrincipal()) {
        // declined: the main window stays with the connection it started with
        if (!principal->close()) Unload();
        return;
    }
    if (ui::DescargarTodas()) ui::TerminarPrograma();
}

void frmConfiguracion::cmdVolver_Click() { Unload(); }
