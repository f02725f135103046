// The tax authority's login ticket kept in the shared database, so that workstations with
// installs of their own reuse the one the service granted (it refuses another while that one
// is valid), and ask for it one at a time.
#include "einvoice/AutorizacionComun.h"
#include "platform/afip/wsaa.h"
#include "platform/db/conexion.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"

namespace autorizacion::comun {

namespace {

// Both the row and the lock are keyed by the same pair, titular_ and servicio_, so logins for
// different holders or services neither share a ticket nor wait for each other.
class TicketEnBase : public afip::AlmacenTicket {
public:
    TicketEnBase(const QString& titular, const QString& servicio)
        : titular_(titular), servicio_(servicio), cerrojo_("TA/" + titular + "/" + servicio, 10 * 60)
    {
    }

    bool tomar(int segundos, QString* error) override
    {
        // The widening to qint64 comes before the product: in int, the milliseconds would overflow
        // from 2,147,484 seconds on.
        if (cerrojo_.esperar(qint64(segundos) * 1000)) return true;
        *error = cerrojo_.error;
        return false;
    }
    void soltar() override { cerrojo_.soltar(); }

    // A missing row is not an error: the result is true with datos empty, so the caller tells "no
    // ticket yet" by the emptiness and a database failure by false.
    bool leer(QByteArray* datos, QString* error) override
    {
        bd::Prestada cn(CadenaConexion);
        if (!cn->abierta()) return falla(*cn, error);
        bd::RS rs = cn->consultar("SELECT TA_Ticket FROM TicketsAcceso WHERE " + condicion());
        if (!rs) return falla(*cn, error);
        datos->clear();
        if (!rs->Eof()) *datos = QByteArray::fromBase64(rs->campo("TA_Ticket").texto().toLatin1());
        return true;
    }

    // The ticket travels as Base64, which keeps its bytes intact in a text column; leer undoes it.
    // Update and insert share one transaction.
    bool grabar(const QByteArray& datos, QString* error) override
    {
        bd::Prestada cn(CadenaConexion);
        if (!cn->abierta()) return falla(*cn, error);
        const QString ticket = bd::Texto(QString::fromLatin1(datos.toBase64()));
        bd::Transaccion t(*cn);
        int filas = 0;
        if (!t.ok() || !cn->ejecutar("UPDATE TicketsAcceso SET TA_Ticket = " + ticket + " WHERE " + condicion(), {}, &filas))
            return falla(*cn, error);
        // No row updated means this pair has no ticket stored yet, so its row is created.
        if (filas == 0
            && !cn->ejecutar("INSERT INTO TicketsAcceso (TA_Titular, TA_Servicio, TA_Ticket) VALUES (" + bd::Texto(titular_) + ", "
                             + bd::Texto(servicio_) + ", " + ticket + ")"))
            return falla(*cn, error);
        // The check handed to confirmar looks for this exact ticket, not just for the pair's row,
        // so an older ticket cannot pass for the new one.
        if (!t.confirmar([&] {
                return bd::filaGrabada("SELECT COUNT(*) FROM TicketsAcceso WHERE " + condicion() + " AND TA_Ticket = " + ticket, {});
            }))
            return falla(*cn, error);
        return true;
    }

    QString donde() const override { return QStringLiteral("la base de datos, %1 %2").arg(titular_, servicio_); }

private:
    QString condicion() const { return "TA_Titular = " + bd::Texto(titular_) + " AND TA_Servicio = " + bd::Texto(servicio_); }
    bool falla(bd::Conexion& cn, QString* error)
    {
        *error = QStringLiteral("No se pudo usar el ticket guardado en la base de datos: %1").arg(cn.error().descripcion);
        return false;
    }

    QString titular_, servicio_;
    Cerrojo cerrojo_;
};

// Every login of the program keeps its ticket in the database it works on.
const bool kRegistrado = [] {
    // Registration runs during static initialisation, but the lambda reads CadenaConexion only
    // when called, so the connection may be set later. Without a connection, holder or service it
    // yields no store.
    afip::WSAA::FijarAlmacen([](const QString& titular, const QString& servicio) -> std::unique_ptr<afip::AlmacenTicket> {
        if (CadenaConexion.isEmpty() || titular.isEmpty() || servicio.isEmpty()) return nullptr;
        return std::make_unique<TicketEnBase>(titular, servicio);
    });
    return true;
}();

} // namespace

} // namespace autorizacion::comun
