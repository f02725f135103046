/*
 * Prepares a known database and session for the support tests and gives them short ways to write
 * rows and read them back. SetUp runs the base window fixture, empties the shared catalogs, fills
 * them with fixed numbers and signs in user 1; TearDown clears the session's globals before the
 * base fixture takes its own things down. The writers use plain SQL, so a test picks the moment,
 * state and holder of a call itself. The readers query the same connection and answer a fallback
 * value when the row is not there.
 */
#pragma once
// What the support tests share: users with the desk's rights, customers the intake's query
// can list, calls and steps written with plain SQL at chosen moments, and case types.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <QMap>

namespace soporteprueba {

class SoportePrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        // The base goes first. A fatal failure inside it only returns from that function, so the
        // check after it is what stops this one from going on to the tables; fixtures built on
        // this one repeat the same check.
        prueba::VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        // Emptied before the inserts below, whose fixed numbers could otherwise meet rows already
        // there.
        for (const char* t : {"Provincias", "Despacho", "Vendedor", "Zonas", "Usuarios", "empresa"})
            sql(QString("DELETE FROM ") + t);
        // Number 1 in these catalogs is what cliente() puts in Cli_Prov, Cli_Despacho,
        // Cli_Vendedor, Cli_Zona and Cli_Empresa; change it here and there together.
        sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (1, 'Buenos Aires')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Norte')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
        // 1 and 2 see every area; 7 serves hardware only; 8 is at reception; 9 left
        usuario(1, "ana");
        usuario(2, "beto");
        usuario(7, "hugo", "User_SopoHard = 1");
        usuario(8, "rita", "User_Recep = 1");
        usuario(9, "viejo", "User_Activo = 0");
        // The signed-in user is this pair of globals. A test that acts as somebody else sets both,
        // since cases store the name and the history notes the number.
        IdUsuario = 1;
        NombreUsuario = "ana";
    }
    void TearDown() override
    {
        // These globals outlive the test: a number or name left in them would reach the next one.
        // IdUsuario is not cleared, as SetUp gives it a value each time.
        NombreUsuario.clear();
        ClienteActual = 0;
        NombreCliente.clear();
        IdDetalleActual = 0;
        prueba::VentanaPrueba::TearDown();
    }

    // The user is inserted active; extra is a raw SET list run afterwards as an UPDATE, so it can
    // also undo what the insert wrote, as user 9's "User_Activo = 0" does.
    void usuario(int id, const QString& nombre, const QString& extra = QString())
    {
        sql(QString("INSERT INTO Usuarios (User_Id, User_Nombre, User_Pwd, User_Activo) VALUES (%1, %2, '', 1)")
                .arg(id).arg(bd::Texto(nombre)));
        if (!extra.isEmpty()) sql("UPDATE Usuarios SET " + extra + " WHERE User_Id = " + QString::number(id));
    }

    // A customer whose every catalog code has its row; otros replaces columns (SQL literals).
    void cliente(int cod, const QString& nombre, const QString& tel = QString(), const QMap<QString, QString>& otros = {})
    {
        // Values are SQL literals, not plain text: numbers go bare and strings need their quotes,
        // which bd::Texto adds.
        QMap<QString, QString> v{
            {"Cli_Cod", QString::number(cod)}, {"Cli_Nombre", bd::Texto(nombre)}, {"Cli_Estado", "1"},
            {"Cli_Prov", "1"}, {"Cli_FacProv", "1"}, {"Cli_Imputacion", "10"}, {"Cli_CondiPago", "1"},
            {"Cli_TipoIva", "1"}, {"Cli_Despacho", "1"}, {"Cli_Tarjeta", "1"}, {"Cli_Vendedor", "1"},
            {"Cli_Zona", "1"}, {"Cli_Version", "2"}, {"Cli_UserAlta", "1"}, {"Cli_UserModi", "2"},
            {"Cli_Empresa", "1"}, {"Cli_EstVisita", "0"}, {"Cli_Negro", "0"}, {"Cli_Etiqueta", "0"},
            {"Cli_Nube", "0"}, {"Cli_FacNombre", "''"}, {"Cli_Licencia", "''"}, {"Cli_Tel", bd::Texto(tel)},
            {"Cli_Domicilio", bd::Texto("Calle " + QString::number(cod))}, {"Cli_Localidad", "'Tandil'"},
            {"Cli_CPA", "'B7000'"}, {"Cli_HorarioAtencion", "'9 a 13'"}, {"Cli_Saldo", "0"},
        };
        // Replaces a default or adds a column that has none: {"Cli_Zona", "3"} turns the 1 above
        // into 3.
        for (auto it = otros.begin(); it != otros.end(); ++it) v[it.key()] = it.value();
        // QMap gives keys() and values() in the same key order, which is what pairs each column
        // with its value.
        sql("INSERT INTO Clientes (" + v.keys().join(", ") + ") VALUES (" + v.values().join(", ") + ")");
    }

    // A call taken at that moment; returns its number.
    int llamado(const QDateTime& fecha, int estado, int area, int holder = 0, int cli = 0, int alta = 1,
                const QString& asunto = "Consulta", const QString& tel = "4444")
    {
        // holder is stored in Ll_CierreUser, the column estadoDe() reads back, and the closing
        // moment starts as the null date. A failed insert fails the test but does not stop it.
        qint64 id = 0;
        EXPECT_TRUE(cn().insertar("INSERT INTO Llamados (Ll_Fecha, Ll_Telefono, Ll_Cliente, Ll_Asunto, Ll_Estado, "
                                  "Ll_CierreFecha, Ll_CierreUser, Ll_UserAlta, Ll_Area, Ll_Horario) "
                                  "VALUES (?,?,?,?,?,?,?,?,?,?)",
                                  {bd::pFecha("f", fecha), bd::pTexto("t", 50, tel), bd::pEntero("c", cli),
                                   bd::pTexto("a", 50, asunto), bd::pEntero("e", estado),
                                   bd::pFecha("cf", QDateTime(QDate(1900, 1, 1), QTime(0, 0))),
                                   bd::pEntero("cu", holder), bd::pEntero("ua", alta), bd::pEntero("ar", area),
                                   bd::pTexto("h", 50, "tarde")},
                                  "Ll_Id", &id))
            << cn().error().descripcion.toStdString();
        return int(id);
    }
    void paso(int llamado, int derivado, const QDateTime& fecha, const QString& desc = "hablado", int alta = 1)
    {
        EXPECT_TRUE(cn().ejecutar("INSERT INTO LlamadosD (LlD_Llamado, LlD_UserAlta, LlD_Fecha, LlD_UserDerivado, "
                                  "LlD_Contacto, LlD_Descripcion) VALUES (?,?,?,?,?,?)",
                                  {bd::pEntero("l", llamado), bd::pEntero("u", alta), bd::pFecha("f", fecha),
                                   bd::pEntero("d", derivado), bd::pTexto("c", 30, "Pedro"), bd::pTexto("x", 300, desc)}));
    }
    void tipoCaso(int id, const QString& desc)
    {
        sql(QString("INSERT INTO TipoCaso (TC_Id, TC_Desc) VALUES (%1, %2)").arg(id).arg(bd::Texto(desc)));
    }
    // A date-time value as the program reads it.
    QDateTime momento(const QString& consulta)
    {
        // Takes the first column of the first row; a failed query or an empty answer gives an
        // invalid QDateTime.
        bd::RS rs = cn().consultar(consulta);
        return rs && rs->RecordCount() > 0 ? rs->campo(0).fechaHora() : QDateTime();
    }
    // State and holder of a call as stored.
    QPair<int, int> estadoDe(int id)
    {
        // State first, holder second. {-1, -1} means the query failed or did not find exactly one
        // call.
        bd::RS rs = cn().consultar("SELECT Ll_Estado, Ll_CierreUser FROM Llamados WHERE Ll_Id = ?", {bd::pEntero("i", id)});
        if (!rs || rs->RecordCount() != 1) return {-1, -1};
        return {rs->campo(0).entero(), rs->campo(1).entero()};
    }
};

} // namespace soporteprueba
