#include "catalogs/clsCuentas.h"
#include "platform/config.h"
#include "platform/db/conexion.h"
#include "shell/RespuestaPerdida.h"
#include <optional>

const marco::Tabla<clsCuentas>& clsCuentas::tabla()
{
    static const marco::Tabla<clsCuentas> t{"Cuentas", "Cue_Id", &clsCuentas::Id, {
        {"Cue_Cod", &clsCuentas::Cod},
        {"Cue_Nombre", &clsCuentas::Nombre, 30}}, true};
    return t;
}

// The insert also writes the mark of an active account.
const marco::Tabla<clsCuentas>& clsCuentas::tablaAlta()
{
    static const marco::Tabla<clsCuentas> t{"Cuentas", "Cue_Id", &clsCuentas::Id, {
        {"Cue_Cod", &clsCuentas::Cod},
        {"Cue_Nombre", &clsCuentas::Nombre, 30},
        {"Cue_Baja", &clsCuentas::Baja}}, true};
    return t;
}

bool clsCuentas::addCuenta()
{
    Nombre = bd::primeros(Nombre, 30);
    Baja = 0;
    return insertar(*this, tablaAlta());
}

// The movements name their account by its code: a code they use is not changed while no other
// account holds it, or the petty-cash lists would drop them while the balances count them.
bool clsCuentas::updateCuenta()
{
    Nombre = bd::primeros(Nombre, 30);
    bd::Conexion& c = conexion();
    const bool pg = c.motor() == bd::Motor::PostgreSQL;
    QString negativa;
    bool fallaLeyendo = false;
    // the row as loaded: a code this save keeps is no change of code, whatever another
    // workstation stored meanwhile (the save leaves that column as it is); it is put back
    // before each run, as a run undone by the database wrote nothing
    const marco::FilaCargada* base = cargadaDe("Cuentas", Id);
    const std::optional<marco::FilaCargada> cargada = base ? std::optional<marco::FilaCargada>(*base) : std::nullopt;
    const int j = cargada ? cargada->indice("Cue_Cod") : -1;
    const std::optional<int> codCargado = j >= 0 ? std::optional<int>(std::get<int>(cargada->valores[size_t(j)])) : std::nullopt;
    auto comoSeCargo = [&] {
        if (!cargada) olvidarCargadas();
        else if (marco::FilaCargada* f = cargadaDe("Cuentas", Id)) *f = *cargada;
    };
    auto cambiar = [&] {
        negativa.clear();
        fallaLeyendo = false;
        comoSeCargo();
        // the row for update: a movement being saved under its code takes it for key share
        // first, so it is waited for and then counted
        bd::RS fila = c.consultar("SELECT Cue_Cod, Cue_Nombre FROM Cuentas WHERE Cue_Id = ?" + QString(pg ? " FOR UPDATE" : ""),
                                  {bd::pEntero("Cue_Id", Id)});
        if (!fila) {
            fallaLeyendo = true;
            return false;
        }
        const qint64 antes = fila->RecordCount() > 0 && !fila->campo(0).esNulo() ? fila->campo(0).largo() : qint64(Cod);
        // this save moves the code, from the one stored (a code both changed is refused by the save)
        const bool mueve = codCargado ? Cod != *codCargado && antes == *codCargado : true;
        if (mueve && antes != Cod) {
            bd::RS usos = c.consultar("SELECT (SELECT count(*) FROM CajaChica WHERE CC_Cod = ?), "
                                      "(SELECT count(*) FROM Cuentas WHERE Cue_Cod = ? AND Cue_Id <> ?)",
                                      {bd::pEntero("CC_Cod", antes), bd::pEntero("Cue_Cod", antes), bd::pEntero("Cue_Id", Id)});
            if (!usos || usos->RecordCount() == 0) {
                fallaLeyendo = true;
                return false;
            }
            const qint64 n = usos->campo(0).largo();
            const bool otraLoTiene = usos->campo(1).largo() > 0;
            const QString cuenta = fila->campo(1).texto().trimmed();
            if (!otraLoTiene && n > 0) {
                negativa = QString("No se puede cambiar el código de la Cuenta '%1': %2 %3 de caja chica con el código %4.")
                               .arg(cuenta, n == 1 ? "hay 1" : "hay " + QString::number(n),
                                    n == 1 ? "movimiento" : "movimientos", QString::number(antes));
                return false;
            }
            // the daily collection books its cash under this code: moved, that cash would
            // go to a code no account lists
            if (!otraLoTiene && antes == CuentaCajaChica()) {
                negativa = QString("No se puede cambiar el código de la Cuenta '%1': la cobranza anota el efectivo de caja "
                                   "chica con el código %2.")
                               .arg(cuenta, QString::number(antes));
                return false;
            }
        }
        return actualizar(*this, tabla());
    };
    bool ok;
    if (c.enTransaccion()) {
        ok = cambiar();
    } else {
        ok = bd::conReintento(c, [&] {
            if (!c.iniciarTransaccion()) {
                fallaLeyendo = true;
                return false;
            }
            if (cambiar()) {
                if (c.confirmar([] { return bd::sinClave("si la cuenta quedó grabada"); })) return true;
                fallaLeyendo = true;
                return false;
            }
            c.deshacer();
            return false;
        });
    }
    if (!ok) comoSeCargo();
    // told once the transaction has ended, so no box holds the row
    if (!ok && !negativa.isEmpty()) marco::decirNegativa(negativa);
    else if (!ok && fallaLeyendo) marco::decirFallaDeEscritura(c, "No se grabó la cuenta.");
    return ok;
}

// The movements hold the account's code, not its key, and codes may repeat: while another
// account keeps the code, the movements stay with it and this one goes.
bool clsCuentas::deleteCuenta()
{
    static const marco::Usos usos{"la Cuenta", "Cue_Nombre",
                                  {{"CajaChica", "CC_Cod", "movimiento de caja chica", "movimientos de caja chica"}}, "Cue_Cod"};
    bd::Conexion& c = conexion();
    const bool pg = c.motor() == bd::Motor::PostgreSQL;
    auto borrarla = [&] {
        if (!marco::esperaCortaAOtroPuesto(c)) return false;
        // this account and the others of its code, for update: none leaves the code meanwhile
        bd::RS delCodigo = c.consultar("SELECT Cue_Id FROM Cuentas WHERE Cue_Cod = "
                                       "(SELECT Cue_Cod FROM Cuentas WHERE Cue_Id = ?)" + QString(pg ? " FOR UPDATE" : ""),
                                       {bd::pEntero("Cue_Id", Id)});
        if (!delCodigo) return false;
        return delCodigo->RecordCount() > 1 ? borrar(*this, tabla()) : borrar(*this, tabla(), usos);
    };
    if (c.enTransaccion()) return borrarla();
    return bd::conReintento(c, [&] {
        if (!c.iniciarTransaccion()) {
            // another workstation writing: said as any delete of the frame says it
            decirSiOtroPuestoGraba("No se borró nada.");
            return false;
        }
        if (borrarla()) {
            if (c.confirmar([&] { return marco::sinFilas("Cuentas", "Cue_Id", Id); })) return true;
            // its answer lost: not deleted, or not known, said as any delete of the frame says it
            decirSiOtroPuestoGraba("No se borró nada.");
            return false;
        }
        c.deshacer();
        // a wait for another workstation that ran out, said once the row is let go
        decirSiOtroPuestoGraba("No se borró nada.");
        return false;
    });
}

bd::RS clsCuentas::getCuenta(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}

int clsCuentas::CuentaCajaChica() { return config::entero("Cobranza/CuentaCajaChica", 103); }

int clsCuentas::PrimerCuenta() { return primeraClave("SELECT min(Cue_Id) FROM Cuentas"); }
