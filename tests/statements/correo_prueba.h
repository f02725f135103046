#pragma once
// What the mailing windows' tests share: the mail settings of a test office, the catalogs a
// customer row needs, the mail log's folder, and customers with their addresses.
#include "common/pares.h"
#include "common/smtpprueba.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "statements/frmMailing.h"
#include "platform/net/codificacion.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

namespace correo_prueba {

// Lets the run's timers fire until listo says so, with a limit that only a hang reaches.
inline bool esperar(const std::function<bool()>& listo)
{
    QElapsedTimer t;
    t.start();
    while (!listo() && t.elapsed() < prueba::PlazoPares) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return listo();
}

// Ends the run's pause at once; the pauses after it are short.
inline void TerminarPausa(CorridaMail* c)
{
    c->msMinuto = 10;
    if (c->msPorFila > 0) c->msPorFila = 10;
    for (QTimer* t : c->findChildren<QTimer*>())
        if (t->isActive()) t->start(0);
}

// The mail log's lines, with every time stamp the pattern finds written "<ahora>".
inline QStringList lineasLog(const QRegularExpression& sello)
{
    QStringList l = codif::leerLineas(mandomail::Ruta());
    for (QString& s : l) s.replace(sello, "<ahora>");
    return l;
}

} // namespace correo_prueba

class CorreoPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
        config::escribir("SMTP/ServidorPublico", "localhost");
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
        config::escribir("SMTP/ClaveCobranzas", "cl4ve-cob");
        config::escribir("SMTP/CasillaNoReply", "noreply@qel.test");
        config::escribir("SMTP/ClaveNoReply", "cl4ve-nr");
        config::escribir("SMTP/CasillaSoporte", "soporte@qel.test");
        config::escribir("SMTP/CasillaInformes", "informes@qel.test");
        config::escribir("Mailing/MilisegundosMinuto", 20);
        config::escribir("Parvix/Producto", "Parvix Gestión");
        config::escribir("Parvix/PaginaWeb", "https://parvix.qel.test/descargas");
        config::escribir("Parvix/Instalador", "ParvixSetup.exe");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(mandomail::Ruta()).path()));
        for (const char* t : {"Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Casa')", "Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Centro')",
                              "Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')",
                              "Imputacion (Impu_Id, Impu_Desc) VALUES (1, 'Ventas')"})
            sql(QString("INSERT INTO ") + t);
    }
    void clienteConCorreo(int cod, const QString& nombre, const QString& email, int estado, int version)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email, Cli_EmailFac, Cli_Estado, Cli_Prov, Cli_Imputacion, "
            "Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, "
            "Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo, Cli_Empresa) VALUES ("
            + QString::number(cod) + ", '" + nombre + "', '" + email + "', '', " + QString::number(estado)
            + ", 1, 1, 1, 1, 1, 0, 1, 1, " + QString::number(version) + ", 1, 1, 1, 0, 0, 0, 1)");
    }
};
