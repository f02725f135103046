/*
 * Keeps receipts in Pagos and their cheques in Cheques: inserting, correcting, loading and
 * deleting rows. Reads, corrections and deletes go through the static column tables, while new
 * receipts use a hand-built insert whose column list, question marks and valores() must agree
 * position by position. The amount in words is computed from Importe before the values are
 * gathered. addPagoNegro also carries state from one call to the next: when a commit's answer is
 * lost, the doubt is kept in dudoso_ and reciboDudoso_, and the next call settles it before
 * storing anything.
 */
#include "collections/clsPagos.h"
#include "shell/clsNegocios.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "shell/RespuestaPerdida.h"
#include "shell/clsNumLetra.h"

namespace pagos_registro {
// The written columns in the order of the insert (Pag_FechaAlta is the tenth).
const char* const kColumnas[] = {"Pag_Fecha", "Pag_Cliente", "Pag_Recibo", "Pag_Tipo", "Pag_Importe", "Pag_Descuento", "Pag_FPago",
                                 "Pag_FechaPago", "Pag_Empresa", "Pag_FechaAlta", "Pag_Valores", "Pag_NRE", "Pag_LImpo", "Pag_Lote"};
// Width of Pag_LImpo, shared by the column table and by valores(), so that both cut the words at
// the same length.
constexpr int kAnchoLetras = 200;

// The fourteen question marks are written by hand: a column added to kColumnas needs one more here
// and one more value at the same position in valores(). addPagoNegro also searches this text for
// its opening "VALUES (?,?,?,", so that spelling has to stay.
QString textoInsert()
{
    QStringList cols;
    for (const char* c : pagos_registro::kColumnas) cols << c;
    return "INSERT INTO Pagos (\r\n" + cols.join(",\r\n") + "\r\n) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
}

// The rows a receipt points to, its company and its customer. addPago, addPagoNegro and
// tablaCambio() share this one list, so a new reference added here reaches all three.
const std::vector<marco::Referencia>& referencias()
{
    static const std::vector<marco::Referencia> r{{"Pag_Empresa", "empresa", "Emp_Id", "La Empresa"},
                                                  marco::clienteDe("Pag_Cliente")};
    return r;
}

// Takes the connection as an argument because addPagoNegro has to look on the one that draws the
// number, not on the object's own.
bool referidasVigentes(bd::Conexion& c, const QList<bd::Parametro>& ps, QString* falta)
{
    return marco::referidasExisten(c, referencias(), ps, falta);
}
} // namespace pagos_registro

const marco::Tabla<clsPagos>& clsPagos::tabla()
{
    // Read by getPago and deletePago; the writes bind valores().
    static const marco::Tabla<clsPagos> t{"Pagos", "Pag_Id", &clsPagos::Id, {
        {"Pag_Fecha", &clsPagos::Fecha},
        {"Pag_Cliente", &clsPagos::Cliente},
        {"Pag_Recibo", &clsPagos::Recibo},
        {"Pag_Tipo", &clsPagos::Tipo, 1},
        {"Pag_Importe", &clsPagos::Importe},
        {"Pag_Descuento", &clsPagos::Descuento},
        {"Pag_FPago", &clsPagos::FPago},
        {"Pag_FechaPago", &clsPagos::FechaPago},
        {"Pag_Empresa", &clsPagos::Empresa},
        {"Pag_FechaAlta", &clsPagos::FechaAlta, marco::fechaVacia},
        {"Pag_Valores", &clsPagos::Valores},
        {"Pag_NRE", &clsPagos::NRE},
        {"Pag_LImpo", &clsPagos::LImpo, pagos_registro::kAnchoLetras, marco::cortado},
        {"Pag_Lote", &clsPagos::Lote}}};
    return t;
}

// Has to run before the values are gathered, since valores() binds LImpo as it stands; a changed
// Importe would otherwise be stored with the old words.
void clsPagos::calcularLetras()
{
    clsNumLetra letras;
    LImpo = letras.ConvertCurrencyToSpanish(Importe, "pesos", false);
}

// The values are matched to the question marks by position, so their order is that of kColumnas:
// fourteen with the creation date, thirteen without it.
QList<bd::Parametro> clsPagos::valores(bool conAlta) const
{
    QList<bd::Parametro> ps{
        bd::pFecha("Pag_Fecha", Fecha),
        bd::pEntero("Pag_Cliente", Cliente),
        bd::pEntero("Pag_Recibo", Recibo),
        bd::pTexto("Pag_Tipo", 1, Tipo),
        bd::pMoneda("Pag_Importe", Importe),
        bd::pMoneda("Pag_Descuento", Descuento),
        bd::pEntero("Pag_FPago", FPago),
        bd::pFecha("Pag_FechaPago", FechaPago),
        bd::pEntero("Pag_Empresa", Empresa),
    };
    // Goes in here, after Pag_Empresa and before Pag_Valores, because the creation date is the
    // tenth column of the insert.
    if (conAlta) ps << bd::pFecha("Pag_FechaAlta", FechaAlta);
    // the property keeps the whole text; the column its first 200 characters
    ps << bd::pEntero("Pag_Valores", Valores) << bd::pEntero("Pag_NRE", NRE)
       << bd::pTexto("Pag_LImpo", pagos_registro::kAnchoLetras, bd::primeros(LImpo, pagos_registro::kAnchoLetras).trimmed()) << bd::pEntero("Pag_Lote", Lote);
    return ps;
}

bool clsPagos::addPago()
{
    // The creation date and the words are set before valores(true) copies them into the
    // parameters; set later, they would not reach the row.
    FechaAlta = reloj::ahora();
    calcularLetras();
    static const QString sql = pagos_registro::textoInsert();
    const QList<bd::Parametro> ps = valores(true);
    // the key the database gives tells, when a commit's answer is lost, whether the receipt is
    // stored: asked by the transaction of its own, or by the caller's
    qint64 id = 0;
    // The lambdas hold id by reference: the insert fills it, and the last lambda, which looks for
    // the row by its key, reads the value it has by then. Id itself changes only on success.
    const bool ok = escribirReferidas(
        pagos_registro::referencias(), ps, [&] { return ejecutarEscritura(sql, ps, marco::Cajas::DosCajas, "Pag_Id", &id); },
        [&] { mostrarError(sql, marco::Cajas::DosCajas); }, [&] { return marco::filaConClave("Pagos", "Pag_Id", id); });
    if (ok) Id = int(id);
    return ok;
}

// Joins with spaces what tells one receipt from another: book, company, customer, amount,
// discount, payment form, number and both dates. Valores, NRE and Lote are left out, so two saves
// that differ only in those count as the same receipt.
QString clsPagos::esteRecibo(QChar libro) const
{
    return QStringList{QString(libro), QString::number(Empresa), QString::number(Cliente), Importe.aTextoSQL(),
                       Descuento.aTextoSQL(), QString::number(FPago), QString::number(Recibo),
                       Fecha.toString(Qt::ISODate), FechaPago.toString(Qt::ISODate)}
        .join(' ');
}

// Three answers: true when this same receipt is already stored, false when the caller may go on
// and store, and empty when it must stop, the user having been told why.
std::optional<bool> clsPagos::grabadoAntes(const QString& recibo)
{
    if (!dudoso_.hay()) return false;
    const bool otro = recibo != reciboDudoso_;
    // Asked even when the receipt is another one, because nothing more may be stored while the
    // earlier one is in doubt.
    const std::optional<bool> r = dudoso_.preguntar();
    if (!r) {
        marco::decirNegativa("Todavía no se puede saber si quedó grabado el recibo anterior, cuya grabación perdió la "
                             "conexión con la base de datos: no se grabó nada más. Intente otra vez en unos momentos.");
        return r;
    }
    // another receipt typed since: the earlier one, if stored, is told before anything more is
    if (otro) {
        // The earlier receipt was not stored, so it does not stand in the way of the one typed
        // now.
        if (!*r) return false;
        marco::decirNegativa(QString("El recibo anterior número %1, cuya grabación perdió la conexión con la base de datos, "
                                     "quedó grabado.\nNo se grabó éste: revise aquel recibo antes de grabarlo.")
                                 .arg(dudoso_.numero));
        return std::nullopt;
    }
    // The object takes the key and number of the stored row, and so ends up as if the first save
    // had been answered.
    if (*r) {
        Id = int(dudoso_.clave);
        Recibo = dudoso_.numero;
    }
    return r;
}

// Does nothing unless the database was lost. A doubt is kept only when the connection cannot tell
// whether the commit went through; the user is told in both cases.
void clsPagos::anotarDuda(const bd::Conexion& c, qint64 id, int numero, const QString& recibo)
{
    if (!c.faltoLaBase()) return;
    if (c.sinSaberSiSeGrabo()) {
        dudoso_ = c.duda();
        dudoso_.clave = id;
        dudoso_.numero = numero;
        reciboDudoso_ = recibo;
    }
    marco::decirFaltaDeLaBase(c);
}

bool clsPagos::addPagoNegro()
{
    // Taken before Tipo and Recibo change. A failed save leaves Recibo as it was, so a second try
    // with the same data gives the same text and is recognised.
    const QString recibo = esteRecibo('F');
    // An empty answer returns false with the object untouched; true means that the receipt is
    // already in the book, so only Tipo is brought into line and no second number is drawn.
    if (const std::optional<bool> antes = grabadoAntes(recibo); !antes || *antes) {
        if (antes) Tipo = "F";
        return antes.value_or(false);
    }
    FechaAlta = reloj::ahora();
    calcularLetras();
    // Tipo must be "F" before valores() reads it, so the earlier value is kept for the failure
    // path.
    const QString tipoAntes = Tipo;
    Tipo = "F";
    QList<bd::Parametro> ps = valores(true);
    // the number is drawn by the insert itself, its third value
    ps.removeAt(2);
    QString sql = pagos_registro::textoInsert();
    clsNegocios negocios;
    QString falta;
    qint64 id = 0;
    int tomado = 0;
    // The lambda returns the number stored, or 0 for failure. The key and number are also left in
    // id and tomado, outside it, because a lost commit gives no number back and anotarDuda still
    // needs them.
    const int numero = negocios.TomarReciboN([&](bd::Conexion& c, const QString& n) {
        if (!pagos_registro::referidasVigentes(c, ps, &falta)) return 0;
        // The number goes in as SQL text in place of the third question mark: with n "57" the list
        // starts "VALUES (?,?,57,", leaving thirteen marks for the thirteen values. Starting from
        // a fresh textoInsert() keeps the mark there to be found on every run.
        sql = pagos_registro::textoInsert().replace("VALUES (?,?,?,", "VALUES (?,?," + n + ",")
            + " RETURNING Pag_Recibo, Pag_Id";
        const bd::RS rs = c.consultar(sql, ps);
        if (!rs || rs->RecordCount() != 1) return 0;
        tomado = rs->en(0, 0).entero();
        id = rs->en(0, 1).entero();
        // Registered once the key is known and before the commit, so that a lost answer can be
        // settled by looking for this very row.
        c.alPerderseLaRespuesta(marco::filaConClave("Pagos", "Pag_Id", id));
        return tomado;
    });
    if (numero > 0) {
        Recibo = numero;
        return true;
    }
    Tipo = tipoAntes;
    if (negocios.conexion().faltoLaBase()) {
        anotarDuda(negocios.conexion(), id, tomado, recibo);
        return false;
    }
    // the draw's connection holds the reason; a lost connection fails the check of the rows too
    if (!falta.isEmpty() && !negocios.conexion().faltoLaBase()) marco::decirNegativa(falta);
    else marco::decirFallaDeEscritura(negocios.conexion(), "No se grabó el recibo.");
    return false;
}

const marco::Tabla<clsPagos>& clsPagos::tablaCambio()
{
    // the correction: every column but the creation date; what this user changed is written
    // whatever another workstation stored in it meanwhile, and nothing else is
    static const marco::Tabla<clsPagos> t = [] {
        marco::Tabla<clsPagos> r{"Pagos", "Pag_Id", &clsPagos::Id, {}};
        // Copied from tabla(), so a column added there is also corrected here without a second
        // list to maintain.
        for (const auto& c : tabla().columnas)
            if (c.columna != "Pag_FechaAlta") r.columnas.push_back(c);
        r.referencias = pagos_registro::referencias();
        r.ultimoGana = true;
        return r;
    }();
    return t;
}

// The words are computed again first, so that a corrected Importe takes its text along in the same
// update.
bool clsPagos::updatePago()
{
    calcularLetras();
    return actualizar(*this, tablaCambio());
}

bool clsPagos::deletePago()
{
    if (!conectado()) return borrar(*this, tabla());
    // a card debit this receipt settled is settled no more: "Generar Cobranza" books it again,
    // or the office takes its tick back, in the liquidation window
    const int id = Id;
    // Holds a copy of the key, so the question put after a lost answer is about this receipt
    // whatever Id contains by then.
    const std::function<bd::SiSeGrabo()> borrado = [id] { return marco::sinFilas("Pagos", "Pag_Id", id); };
    const marco::YaDicho dicho;
    // The debit is released first and the receipt deleted after; && stops at the first failure, so
    // no delete is tried when the release failed. The reference lists are empty because a delete
    // needs no company or customer to exist.
    const bool ok = escribirReferidas({}, {}, [&] {
        return conexion().ejecutar("UPDATE VenTarjetas SET VenT_PagId = 0 WHERE VenT_PagId = ?", {bd::pEntero("VenT_PagId", id)})
               && borrar(*this, tabla());
    }, [] {}, borrado);
    // a lost answer is asked by the receipt's key; what is still not known is said as such
    if (!ok && !dicho())
        marco::decirFallaDeEscritura(conexion(), "No se dio de baja el pago.",
                                     "Vuelva a abrir el estado de cuenta del cliente para ver si el recibo sigue.");
    return ok;
}

bd::RS clsPagos::getPago(const QString& Condicion, const QString& orden)
{
    // older rows may hold no creation date: it reads as the empty one
    return obtener(*this, tabla(), Condicion, orden);
}

int clsPagos::ReciboNegro(bool* ok)
{
    bool bien = false;
    QVariant v;
    if (conectado()) v = conexion().valor("SELECT Max(Pag_Recibo)+1 FROM Pagos WHERE Pag_Tipo = 'f'", {}, &bien);
    if (ok) *ok = bien;
    if (!bien) return 0;
    // Max over no matching rows is null, and null plus 1 stays null, which is read as 1; a highest
    // number of 57 gives 58.
    return v.isNull() ? 1 : int(v.toLongLong());
}

// Looks at both books, as Pag_Tipo is not in the condition. False is also the answer without a
// connection or when the query fails.
bool clsPagos::ExisteRecibo(int pNumero, int pEmpresa)
{
    if (!conectado()) return false;
    bd::RS rs = conexion().consultar("SELECT Pag_Id From Pagos WHERE Pag_Recibo = ? And Pag_Empresa = ? LIMIT 1",
                                     {bd::pEntero("Pag_Recibo", pNumero), bd::pEntero("Pag_Empresa", pEmpresa)});
    return rs && rs->RecordCount() > 0;
}

bool clsPagos::BorroPagoXValor(int pnum)
{
    // group 0 is every receipt without instruments, never one group
    if (!conectado() || pnum <= 0) return false;
    int filas = 0;
    if (!marco::borrarFilas(conexion(), "Pagos", "Pag_Valores", pnum, &filas)) {
        marco::decirFallaDeEscritura(conexion(), "No se eliminó el recibo.",
                                     "Vuelva a abrir el estado de cuenta del cliente para ver si el recibo sigue.");
        return false;
    }
    // The delete ran but found no row, which is told apart from a failure; the result is true only
    // when something was deleted.
    if (filas == 0) marco::decirNegativa("El recibo ya no existe: otro puesto lo borró antes.");
    return filas > 0;
}

bool clsPagos::BorroRecibo(int pId)
{
    if (!conectado() || pId <= 0) return false;
    bd::Conexion& c = conexion();
    int filas = 0;
    // the card debit it settled is reopened with it: both, or neither
    auto borrar = [&] {
        // Only the delete fills filas, so the count speaks of the receipt and not of the debits
        // released.
        return c.ejecutar("UPDATE VenTarjetas SET VenT_PagId = 0 WHERE VenT_PagId = ?", {bd::pEntero("VenT_PagId", pId)})
               && c.ejecutar("DELETE FROM Pagos WHERE Pag_Id = ?", {bd::pEntero("Pag_Id", pId)}, &filas);
    };
    bool ok;
    // Inside a caller's transaction the two statements just join it, and the commit stays with the
    // caller; otherwise the method opens and confirms its own.
    if (c.enTransaccion()) {
        ok = borrar();
    } else {
        bd::Transaccion t(c);
        ok = t.ok() && marco::esperaCortaAOtroPuesto(c) && borrar();
        // Confirmed only when a receipt was deleted. With no rows ok stays true, so the message
        // below says that the receipt is gone instead of reporting a failed write.
        if (ok && filas > 0) ok = t.confirmar([&] { return marco::sinFilas("Pagos", "Pag_Id", pId); });
    }
    if (!ok) {
        marco::decirFallaDeEscritura(c, "No se eliminó el recibo.", "Vuelva a abrir el estado de cuenta del cliente para ver si el recibo sigue.");
        return false;
    }
    if (filas == 0) marco::decirNegativa("El recibo ya no existe: otro puesto lo borró antes.");
    return filas > 0;
}

int clsPagos::NuevoLote()
{
    if (!conectado()) return 0;
    // on this object's connection: inside the caller's transaction the batch is drawn there
    clsNegocios negocios(conexion());
    // COALESCE turns the null maximum of an empty table into 0, so the query yields a number even
    // before the first receipt.
    return negocios.Reservar("Lote", "SELECT COALESCE(MAX(Pag_Lote), 0) FROM Pagos");
}

// ---- Cheques ----

const marco::Tabla<clsCheques>& clsCheques::tabla()
{
    static const marco::Tabla<clsCheques> t{"Cheques", "Che_Id", &clsCheques::Id, {
        {"Che_Banco", &clsCheques::Banco},
        {"Che_Numero", &clsCheques::numero, 10, marco::cortado},
        {"Che_Fecha", &clsCheques::Fecha, marco::fechaVacia},
        {"Che_Importe", &clsCheques::Importe},
        {"Che_PagoID", &clsCheques::PagoID}}, true};
    return t;
}

bool clsCheques::addCheque() { return insertar(*this, tabla()); }
bool clsCheques::updateCheque() { return actualizar(*this, tabla()); }
bool clsCheques::deleteCheque() { return borrar(*this, tabla()); }

bd::RS clsCheques::getCheque(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    // Only a single row is loaded into the properties, so with none or several numero is left as
    // it was.
    if (rs && rs->RecordCount() == 1) {
        numero = numero.trimmed();
    }
    return rs;
}
