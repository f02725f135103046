// The batch window's numbering repairs: all of a renumbering or none of it, under the
// company's turn, and a failed query that says so.
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/frmFE.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"
#include <QDateEdit>
#include <QLineEdit>

namespace {

class NumeracionFE : public prueba::VentanaPrueba {
protected:
    int venta(const QString& letra, int nro, int empresa, int pv, int cliente, const QDate& fecha)
    {
        clsVentas v;
        v.Empresa = empresa;
        v.PV = pv;
        v.Tipo = letra;
        v.Nro = nro;
        v.Cliente = cliente;
        v.Fecha = fecha.startOfDay();
        v.CAEVto = FechaNula();
        v.SitIVA = 1;
        v.CUIT = "30-71234567-1";
        v.TasaIva = 21;
        v.BaseImponible = Moneda::desdeCentavos(10000);
        v.IVA = Moneda::desdeCentavos(2100);
        v.Total = Moneda::desdeCentavos(12100);
        EXPECT_TRUE(v.addFactura());
        return v.Id;
    }
    int nro(int id) { return valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toInt(); }
    frmFE* abrirFE(int empresa)
    {
        auto* f = dynamic_cast<frmFE*>(abrir("frmFE"));
        if (!f) throw std::runtime_error("no se abrió frmFE");
        f->cboEmpresa->setValue(QString::number(empresa));
        f->fecDesde->setDate(QDate(2026, 11, 1));
        f->fecHasta->setDate(QDate(2026, 11, 30));
        return f;
    }
};

TEST_F(NumeracionFE, ArregloEsTodoONadaYBajoElTurnoDeLaEmpresa)
{
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Negro) VALUES (1, 'Uno', 0)");
    const int hecha = venta("K", 40, 8, 4, 1, QDate(2026, 11, 10));
    sql("UPDATE Ventas SET FVen_CAE = '71000000000001' WHERE FVen_Id = " + QString::number(hecha));
    const int primera = venta("K", 7, 8, 4, 1, QDate(2026, 11, 11));
    const int segunda = venta("M", 3, 8, 4, 1, QDate(2026, 11, 12));
    frmFE* w = abrirFE(8);

    // another station is asking a CAE of company 8: nothing changes
    {
        autorizacion::comun::Cerrojo otro(autorizacion::comun::Cerrojo::DeEmpresa(8, 4));
        otro.comoOtroPuesto();
        ASSERT_TRUE(otro.intentar()) << otro.error.toStdString();
        config::escribir("AFIP/SegundosBloqueo", 1);
        w->cmdArreglo->click();
        EXPECT_TRUE(dialogos.ultimo().startsWith("Otro puesto")) << dialogos.ultimo().toStdString();
        EXPECT_EQ(nro(primera), 7);
        EXPECT_EQ(nro(segunda), 3);
    }

    // the second update fails: the first is undone too
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION no_renumerar() RETURNS trigger AS $$ BEGIN IF NEW.FVen_Id = " + QString::number(segunda)
            + " THEN RAISE EXCEPTION 'no'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER sin_numero BEFORE UPDATE ON Ventas FOR EACH ROW EXECUTE FUNCTION no_renumerar()");
    } else {
        sql("CREATE TRIGGER sin_numero BEFORE UPDATE ON Ventas WHEN NEW.FVen_Id = " + QString::number(segunda)
            + " BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    dialogos.limpiar();
    w->cmdArreglo->click();
    EXPECT_TRUE(dialogos.ultimo().contains("No se renumeró ningún comprobante")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(nro(primera), 7);
    EXPECT_EQ(nro(segunda), 3);

    // without the failure both change, and the turn is free again
    sql(prueba::usaPostgres() ? "DROP TRIGGER sin_numero ON Ventas" : "DROP TRIGGER sin_numero");
    dialogos.limpiar();
    w->cmdArreglo->click();
    EXPECT_EQ(dialogos.ultimo(), "termine2");
    EXPECT_EQ(nro(primera), 41);
    EXPECT_EQ(nro(segunda), 42);
    autorizacion::comun::Cerrojo despues(autorizacion::comun::Cerrojo::DeEmpresa(8, 4));
    EXPECT_TRUE(despues.intentar());
}

// PostgreSQL, the renumbering's COMMIT cut: after the server stored it, the vouchers holding
// their new numbers tell so and "termine2" is said; cut before it reached the server, one box
// says nothing was renumbered; stored with the server then out of reach, one box says it is not
// known and what to look at. Never "No se renumeró ningún comprobante" for numbers stored.
TEST_F(NumeracionFE, ArregloConLaRespuestaPerdidaDiceLoQueSeSabe)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Negro) VALUES (1, 'Uno', 0)");
    const int hecha = venta("K", 40, 8, 4, 1, QDate(2026, 11, 10));
    sql("UPDATE Ventas SET FVen_CAE = '71000000000001' WHERE FVen_Id = " + QString::number(hecha));
    const int primera = venta("M", 3, 8, 4, 1, QDate(2026, 11, 11));
    const int segunda = venta("K", 7, 8, 4, 1, QDate(2026, 11, 12));
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    frmFE* w = abrirFE(8);
    const QString sinSaber = QString::fromUtf8("Se perdió la conexión con la base de datos al grabar y no se pudo saber si "
                                               "quedó grabado: verifíquelo antes de grabar otra vez.\n");
    struct Caso { const char* nombre; bool llega, caer; QString dicho; int tercera; };
    const Caso casos[] = {
        {"respuesta perdida", true, false, "termine2", 0},
        {"cortado antes", false, false, QString::fromUtf8("No se pudo llegar a la base de datos: no se grabó nada.\n"), 9},
        {"respuesta perdida y base caída", true, true,
         sinSaber + QString::fromUtf8("Verifique los números de los comprobantes sin CAE de la empresa 8 antes de renumerar "
                                      "otra vez.\n"),
         43},
    };
    int tercera = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // a third voucher after the first run: the second run's cut leaves it as it was
        if (c.tercera) tercera = tercera ? tercera : venta("K", 9, 8, 4, 1, QDate(2026, 11, 13));
        dialogos.limpiar();
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        prueba::Clic(w->cmdArreglo);
        EXPECT_TRUE(corte.cortado());
        ASSERT_TRUE(corte.volver());
        const QStringList m = dialogos.mensajes();
        ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
        EXPECT_TRUE(m[0].startsWith(c.dicho)) << m[0].toStdString();
        EXPECT_EQ(nro(primera), 41);
        EXPECT_EQ(nro(segunda), 42);
        if (tercera) EXPECT_EQ(nro(tercera), c.tercera);
    }
}

TEST_F(NumeracionFE, CorrelatividadConLaConsultaFallidaLoDiceYNoInventaUnFaltante)
{
    venta("A", 10, 1, 3, 1, QDate(2026, 11, 10));
    sql("ALTER TABLE Ventas RENAME TO VentasAparte");
    frmFE* w = abrirFE(1);
    w->txtUltima->setText("9");
    w->cmdCorre->click();
    sql("ALTER TABLE VentasAparte RENAME TO Ventas");
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo revisar la numeración")) << dialogos.ultimo().toStdString();
}

} // namespace
