// What the start-up runs over the whole voucher store: it must only read what is in order, and
// reach what it looks for through an index.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "shell/clsNegocios.h"
#include <QRegularExpression>

using namespace prueba;

// Two checks share this fixture, on PostgreSQL or SQLite. The first puts triggers on Ventas and
// Items that log updated rows in t_escrituras, runs clsNegocios::AjustarCentavos over rounded and
// unrounded amounts, and compares the log and the stored amounts. The second asks the engine for
// the plan of each statement in a list and searches its text. The triggers must exist before
// AjustarCentavos runs, since the log holds only later updates.
class Escala : public BdPrueba {
protected:
    // Every row an UPDATE writes on Ventas or Items leaves a line in t_escrituras.
    void registrarEscrituras()
    {
        sql("CREATE TABLE t_escrituras (Tabla VARCHAR(10), Id INTEGER)");
        const char* tablas[][2] = {{"Ventas", "FVen_Id"}, {"Items", "Item_Id"}};
        for (auto& t : tablas) {
            const QString tabla = t[0], id = t[1];
            // The table name is a quoted literal, which keeps its capitals on both engines. The
            // closing semicolon is needed inside both trigger bodies.
            const QString insertar = "INSERT INTO t_escrituras VALUES ('" + tabla + "', NEW." + id + ");";
            if (usaPostgres()) {
                sql("CREATE FUNCTION f_escr_" + tabla + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + insertar
                    + " RETURN NEW; END $$");
                // The trigger fires for each row an UPDATE matches, even if the value stays the
                // same, so an empty log means no row was matched, not just that no amount changed.
                sql("CREATE TRIGGER tr_escr_" + tabla + " AFTER UPDATE ON " + tabla + " FOR EACH ROW EXECUTE FUNCTION f_escr_"
                    + tabla + "()");
            } else {
                sql("CREATE TRIGGER tr_escr_" + tabla + " AFTER UPDATE ON " + tabla + " BEGIN " + insertar + " END");
            }
        }
    }
    QString escrituras()
    {
        QStringList out;
        // Sorted so that the text does not depend on the order of the updates; a row updated three
        // times appears three times.
        bd::RS rs = cn().consultar("SELECT Tabla, Id FROM t_escrituras ORDER BY Tabla, Id");
        EXPECT_TRUE(rs);
        if (!rs) return {};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out << rs->campo(0).texto() + ":" + rs->campo(1).texto();
        return out.join(" ");
    }
    QString importes(const QString& tabla, const QString& columnas, const QString& id, qint64 clave)
    {
        bd::RS rs = cn().consultar("SELECT " + columnas + " FROM " + tabla + " WHERE " + id + " = " + QString::number(clave));
        EXPECT_TRUE(rs && rs->RecordCount() == 1);
        if (!rs || rs->RecordCount() == 0) return {};
        rs->MoveFirst();
        QStringList out;
        // The number of fields is the commas plus one, so columnas must hold plain names:
        // round(x,2) would count as two.
        for (int i = 0; i < columnas.count(',') + 1; ++i) out << rs->campo(i).moneda().aTextoSQL();
        return out.join(" ");
    }
    // The plan of a statement: PostgreSQL with sequential scans priced out, so that any usable
    // index is taken however small the table; SQLite as its planner chooses.
    QString plan(const QString& s)
    {
        // Either form of EXPLAIN only plans the statement, so the updates passed here change no
        // row.
        bd::RS rs = cn().consultar((usaPostgres() ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + s);
        EXPECT_TRUE(rs) << s.toStdString() << ": " << cn().error().descripcion.toStdString();
        if (!rs) return {};
        QStringList out;
        // PostgreSQL returns the plan as one text column; SQLite puts its description in the
        // fourth.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out << rs->campo(usaPostgres() ? 0 : 3).texto();
        return out.join("\n");
    }
};

TEST_F(Escala, AjustarCentavosSoloEscribeLoQueNoEstaRedondeado)
{
    registrarEscrituras();
    qint64 v1 = 0, v2 = 0, i1 = 0, i2 = 0;
    // A failed ASSERT leaves only the lambda, not the test.
    auto venta = [&](const QString& base, const QString& iva, const QString& total, qint64* id) {
        ASSERT_TRUE(cn().insertar("INSERT INTO Ventas (FVen_Tipo, FVen_BaseImponible, FVen_Iva, FVen_Total, FVen_CAE) VALUES ('A', "
                                      + base + ", " + iva + ", " + total + ", '')", {}, "FVen_Id", id));
    };
    auto item = [&](const QString& precio, const QString& iva, const QString& total, qint64* id) {
        ASSERT_TRUE(cn().insertar("INSERT INTO Items (Item_Factura, Item_Precio, Item_Iva, Item_Total) VALUES (1, " + precio + ", "
                                      + iva + ", " + total + ")", {}, "Item_Id", id));
    };
    venta("10.12", "2.13", "12.25", &v1);
    item("1500", "315.5", "1815.5", &i1);
    clsNegocios n;
    // a rounded store: read, nothing written
    EXPECT_TRUE(n.AjustarCentavos());
    EXPECT_EQ(escrituras(), "");

    // Two of the three amounts have more than two decimals, hence two log lines for this row.
    // 12.2566 becomes 12.26: the total is rounded by itself, not added up again, which would give
    // 10.12 + 2.13 = 12.25.
    venta("10.1234", "2.13", "12.2566", &v2);
    item("5.5678", "1.1692", "-6.7371", &i2);
    EXPECT_TRUE(n.AjustarCentavos());
    // one write per amount that needed it, on those rows only
    const QString v = QString::number(v2), i = QString::number(i2);
    EXPECT_EQ(escrituras(), "Items:" + i + " Items:" + i + " Items:" + i + " Ventas:" + v + " Ventas:" + v);
    EXPECT_EQ(importes("Ventas", "FVen_BaseImponible, FVen_Iva, FVen_Total", "FVen_Id", v2), "10.1200 2.1300 12.2600");
    EXPECT_EQ(importes("Items", "Item_Precio, Item_Iva, Item_Total", "Item_Id", i2), "5.5700 1.1700 -6.7400");
    EXPECT_EQ(importes("Ventas", "FVen_BaseImponible, FVen_Iva, FVen_Total", "FVen_Id", v1), "10.1200 2.1300 12.2500");
    EXPECT_EQ(importes("Items", "Item_Precio, Item_Iva, Item_Total", "Item_Id", i1), "1500.0000 315.5000 1815.5000");

    sql("DELETE FROM t_escrituras");
    EXPECT_TRUE(n.AjustarCentavos());   // a second run changes nothing
    EXPECT_EQ(escrituras(), "");
}

TEST_F(Escala, ConsultasDelArranqueUsanUnIndice)
{
    // the statements of the start-up, the login and the receipt draws, with the index each one
    // must find (empty: any index will do)
    struct Caso { QString sql, indice; };
    // The condition is != 0 and not > 0 because the remainder can have either sign: 10.1234 leaves
    // 0.0034, 1.1692 leaves -0.0008.
    const QString centavos = "update %1 set %2 = round(%2,2) where (%2 - round(%2,2)) != 0";
    const Caso casos[] = {
        {centavos.arg("ventas", "fven_baseimponible"), "ix_ventas_base_centavos"},
        {centavos.arg("ventas", "fven_iva"), "ix_ventas_iva_centavos"},
        {centavos.arg("ventas", "fven_total"), "ix_ventas_total_centavos"},
        {centavos.arg("items", "item_precio"), "ix_items_precio_centavos"},
        {centavos.arg("items", "item_iva"), "ix_items_iva_centavos"},
        {centavos.arg("items", "item_total"), "ix_items_total_centavos"},
        {"select count(fven_id) from ventas where fven_fecha > " + bd::Fecha(QDate(2019, 1, 1))
             + " and fven_tipo NOT in ('f','g','h') and ((fven_empresa = 10) OR (fven_pv=1 and fven_empresa = 6) OR "
               "(fven_pv=3 and fven_empresa = 9) OR (fven_pv=3 and fven_empresa = 1) OR (fven_pv=4 and fven_empresa in(2,3,7,8))) "
               "and fven_cae < '1'", ""},
        {"select max(pag_nre) from pagos where pag_empresa = 3 and pag_tipo != 'f' and pag_nre > 0", ""},
        {"select max(pag_recibo) from pagos where pag_tipo = 'f'", "ix_pagos_tipo_recibo"},
        {"select max(pag_recibo) from pagos where pag_empresa = 3 and pag_tipo != 'f'", ""},
        {"select max(PagP_NroRec) from pagospendientes where pagp_empresa = 3 and pagp_presup != 1", ""},
        {"SELECT Vis_Id, cli_nombre, cli_email FROM Visitas inner join clientes on vis_cliente = cli_cod "
         "Where (vis_estado = 2 OR vis_estado = 1) and cli_email > '' and vis_envio = 0 and vis_fecha between "
             + bd::Fecha(QDate(2026, 1, 1)) + " and " + bd::Fecha(QDate(2026, 1, 8)), "ix_visitas_sin_envio"},
        {"SELECT * FROM Usuarios WHERE User_Id=1", ""},
    };
    // The setting lasts for the session, so it is put back after the loop. It does not forbid
    // sequential scans: one still shows in the plan when no index is usable, and the check relies
    // on that.
    if (usaPostgres()) sql("SET enable_seqscan = off");
    // SQLite describes a full read as SCAN and the table name alone, and a walk through an index
    // as SCAN, the name and USING INDEX. The end anchor tells them apart, and the multiline option
    // applies it to each line of the plan.
    static const QRegularExpression completa("^SCAN \\w+$", QRegularExpression::MultilineOption);
    for (const Caso& c : casos) {
        const QString p = plan(c.sql);
        EXPECT_FALSE(p.contains("Seq Scan") || p.contains(completa)) << c.sql.toStdString() << "\n" << p.toStdString();
        // PostgreSQL folds unquoted index names to lower case and SQLite keeps them as created,
        // hence the comparison without case.
        if (!c.indice.isEmpty()) EXPECT_TRUE(p.contains(c.indice, Qt::CaseInsensitive)) << c.sql.toStdString() << "\n" << p.toStdString();
    }
    if (usaPostgres()) sql("RESET enable_seqscan");
}
