#pragma once
// The database server lost by the workstation, as the window tests need it: its sessions ended
// (a restart, an administrator), or the server gone (tests/peers/relay.py between the two,
// stopped and started again); and a click of the user's, which starts a new action of the user.
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "platform/db/conexion.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "shell/ArchivoKRD.h"
#include "shell/frmLogin.h"
#include "shell/globales.h"
#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <gtest/gtest.h>

namespace prueba {

// tests/peers/relay.py between the workstation and the server: stopped, the server is gone for
// the workstation (its connections cut, new ones refused); started again on the same port, the
// server is back.
class Relevo {
public:
    // host: the loopback address it listens on
    explicit Relevo(int destino, int escucha = 0, const QString& host = "127.0.0.1") : host_(host)
    {
        p_.setProgram("/usr/bin/python3");
        p_.setArguments({QStringLiteral(QEL_TEST_PEERS "/relay.py"), QString::number(destino), "0", host,
                         QString::number(escucha)});
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start();
        p_.waitForStarted(PlazoPares);
        puerto = LineaDe(p_).trimmed().toInt();
        if (puerto <= 0) ADD_FAILURE() << "relay.py no escucha";
    }
    ~Relevo() { detener(); }
    void detener()
    {
        if (p_.state() == QProcess::NotRunning) return;
        p_.kill();
        p_.waitForFinished(PlazoPares);
    }
    // An order of relay.py's ("respuesta", "antes", "escritura", "caer", "volver"), in force once
    // this returns.
    bool ordenar(const char* orden)
    {
        p_.write(QByteArray(orden) + "\n");
        return p_.waitForBytesWritten(PlazoPares) && !LineaDe(p_, "ok", PlazoPares).isEmpty();
    }
    // The queries the clients sent through relay.py (each a round trip to the server) since the
    // last count; -1 when it did not say.
    int consultas()
    {
        p_.write("contar\n");
        if (!p_.waitForBytesWritten(PlazoPares)) return -1;
        const QByteArray l = LineaDe(p_, "consultas ", PlazoPares).trimmed();
        if (l.isEmpty() || LineaDe(p_, "ok", PlazoPares).isEmpty()) return -1;
        return l.mid(10).toInt();
    }
    // Whether relay.py cut a connection at a COMMIT since the last time it was asked.
    bool cortado() { return !LineaDe(p_, "cortado", PlazoPares).isEmpty(); }
    // The connection string cadena with the relay as its server.
    QString cadena(const QString& cadena) const
    {
        const bd::DatosConexion d = bd::interpretarCadena(cadena);
        return krd::ArmarCadena(d.proveedor, d.usuario, d.clave, host_ + "," + QString::number(puerto), d.catalogo);
    }
    int puerto = 0;

private:
    QString host_;
    QProcess p_;
};

// Ends every session of admin's database but admin's own, as a restart does, and waits until
// they are gone.
inline bool CortarSesiones(bd::Conexion& admin)
{
    admin.valor("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = current_database() "
                "AND pid <> pg_backend_pid()");
    return Esperar([&] {
        return admin.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()")
                   .toInt()
            == 0;
    });
}

// A click of the user's mouse on w (a button, a window, the menu): the button is pressed.
inline void Clic(QWidget* w)
{
    const QPointF centro = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(centro);
    QMouseEvent baja(QEvent::MouseButtonPress, centro, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &baja);
    QMouseEvent sube(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &sube);
}

// A window test that points the workstation at servers of its own: the pool is emptied before
// and after it, and the connection string put back.
class VentanaConOtroServidor : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        cadena_ = CadenaConexion;
        bd::pool::vaciar();
    }
    void TearDown() override
    {
        VentanaPrueba::TearDown();
        bd::pool::vaciar();
        if (!cadena_.isEmpty()) CadenaConexion = cadena_;
    }
    QString cadena_;
};

// The login as the workstation opens it, its boxes counted from there and the modal windows it
// opens noted by name.
class LoginAbierto {
public:
    explicit LoginAbierto(ui::DialogosGuionados& dialogos) : guion_(instalar(dialogos, modales))
    {
        login.Form_Load();
        login.Form_Activate();
    }
    ~LoginAbierto() { ui::fijarGuionModal(nullptr); }
    QStringList modales;

private:
    static bool instalar(ui::DialogosGuionados& dialogos, QStringList& modales)
    {
        dialogos.limpiar();
        ui::fijarGuionModal([&modales](ui::Formulario* f) { modales << f->objectName(); });
        return true;
    }
    bool guion_;

public:
    frmLogin login;
};

} // namespace prueba
