// The mailing's search run against real customers: each criterion, the account option, the
// subscription option and the order, compared by the customers found.
#include "correo_prueba.h"
#include "platform/ui/grilla.h"
#include "statements/frmMailing.h"
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace test_mailing_criterios {

// criterion indexes of the window
enum { cEstado, cCondiPago, cVendedor, cDespacho, cVersion, cImputacion, cZona, cTarjeta, cProv };

class MailingCriterios : public CorreoPrueba {
protected:
    void SetUp() override
    {
        CorreoPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (const char* t : {"Vendedor (Ven_Id, Ven_Desc) VALUES (2, 'Calle')", "Zonas (Zona_Id, Zona_Desc) VALUES (2, 'Norte')",
                              "Despacho (Desp_Id, Desp_Desc) VALUES (2, 'Retira')",
                              "Imputacion (Impu_Id, Impu_Desc) VALUES (2, 'Servicios')"})
            sql(QString("INSERT INTO ") + t);
        // Customer 1 is the base; each of the others differs from it in one column (4 in two).
        struct Fila { int cod; const char* cambio; };
        const Fila filas[] = {
            {1, ""},
            {2, "Cli_Estado = 2"},
            {3, "Cli_Prov = 2, Cli_FacProv = 2"},
            {4, "Cli_FacProv = 2, Cli_Estado = 2"},   // province 2 only where it is billed
            {5, "Cli_Imputacion = 2"},
            {6, "Cli_CondiPago = 2"},
            {7, "Cli_Tarjeta = 1"},
            {8, "Cli_Vendedor = 2"},
            {9, "Cli_Zona = 2"},
            {10, "Cli_Version = 2"},
            {11, "Cli_Despacho = 2"},
            {12, "Cli_Negro = 1"},
            {13, "Cli_Email = ''"},                   // no address: never listed
            {14, "Cli_Zona = 9"},                     // a zone the catalog lacks: never listed
        };
        for (const Fila& f : filas) {
            // names run against the codes, so the two orders differ
            clienteConCorreo(f.cod, QString("Cliente %1").arg(100 - f.cod), QString("c%1@cli.test").arg(f.cod), 1, 1);
            if (*f.cambio) sql(QString("UPDATE Clientes SET ") + f.cambio + " WHERE Cli_Cod = " + QString::number(f.cod));
        }
        // customer 3 is the only one a recurring billing line serves
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES (3, 3, 30, 1)");
    }

    frmMailing* abrirMailing()
    {
        return prueba::requerir(dynamic_cast<frmMailing*>(abrir("frmMailing")), "frmMailing");
    }

    // The codes listed, the support row left out (it must be last); "nada" when the search
    // found nobody.
    static QList<int> codigos(frmMailing* w)
    {
        QList<int> l;
        const int filas = w->grd1->Rows();
        if (filas == 0) return {-1};
        EXPECT_EQ(w->grd1->celda(filas - 1, "Estado"), "Soporte");
        for (int i = 0; i + 1 < filas; ++i) l << w->grd1->celda(i, "Codigo").toInt();
        return l;
    }
};

QList<int> todosMenos(std::initializer_list<int> fuera)
{
    QList<int> l;
    for (int c = 1; c <= 12; ++c)
        if (!QList<int>(fuera).contains(c)) l << c;
    return l;
}

TEST_F(MailingCriterios, CadaCriterioEncuentraSusClientes)
{
    struct Caso { const char* nombre; QList<QPair<int, int>> criterios; int cobranza; int abono; QList<int> esperados; };
    const QList<Caso> casos = {
        {"ninguno", {}, 0, 2, todosMenos({})},
        {"estado 2", {{cEstado, 2}}, 0, 2, {2, 4}},
        {"estado 1", {{cEstado, 1}}, 0, 2, todosMenos({2, 4})},
        {"provincia 2, de domicilio o de facturación", {{cProv, 2}}, 0, 2, {3, 4}},
        {"provincia 1", {{cProv, 1}}, 0, 2, todosMenos({3})},
        {"imputación 2", {{cImputacion, 2}}, 0, 2, {5}},
        {"condición de pago 2", {{cCondiPago, 2}}, 0, 2, {6}},
        {"tarjeta 1", {{cTarjeta, 1}}, 0, 2, {7}},
        {"vendedor 2", {{cVendedor, 2}}, 0, 2, {8}},
        {"zona 2", {{cZona, 2}}, 0, 2, {9}},
        {"versión 2", {{cVersion, 2}}, 0, 2, {10}},
        {"despacho 2", {{cDespacho, 2}}, 0, 2, {11}},
        {"CD 1", {}, 1, 2, todosMenos({12})},
        {"CD 2", {}, 2, 2, {12}},
        // the province's two columns stay together against the other criteria and options
        {"provincia 2 y estado 2", {{cProv, 2}, {cEstado, 2}}, 0, 2, {4}},
        {"provincia 2 y estado 1", {{cProv, 2}, {cEstado, 1}}, 0, 2, {3}},
        {"provincia 2 y CD 2", {{cProv, 2}}, 2, 2, {-1}},
        {"zona 2 y vendedor 2", {{cZona, 2}, {cVendedor, 2}}, 0, 2, {-1}},
        {"abonados", {}, 0, 0, {3}},
        {"no abonados", {}, 0, 1, todosMenos({3})},
        {"provincia 2 abonados", {{cProv, 2}}, 0, 0, {3}},
        {"provincia 2 no abonados", {{cProv, 2}}, 0, 1, {4}},
        {"estado 2 abonados", {{cEstado, 2}}, 0, 0, {-1}},
    };
    frmMailing* w = abrirMailing();
    w->optOrden[0]->click();   // by code
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos.limpiar();
        w->cmdBorrar->click();
        w->crit[cEstado].chk->click();   // the state starts active: tick it so each case names its own
        for (auto [i, v] : c.criterios) {
            w->crit[i].chk->click();
            w->crit[i].cbo->setValue(QString::number(v));
        }
        w->optCob[c.cobranza]->click();
        w->optAbono[c.abono]->click();
        w->cmdBuscar->click();
        EXPECT_EQ(codigos(w), c.esperados);
        if (c.esperados == QList<int>{-1}) {
            EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay clientes para esta selección"});
            EXPECT_FALSE(w->cmdSMTP->isEnabled());
        } else {
            EXPECT_TRUE(dialogos.mensajes().isEmpty());
            EXPECT_EQ(w->grd1->Caption(), QString::number(c.esperados.size()) + " Clientes encontrados")
                << "the support mailbox's row is no customer";
        }
    }
}

TEST_F(MailingCriterios, OrdenAlfabeticoOPorCodigo)
{
    frmMailing* w = abrirMailing();
    w->crit[cEstado].chk->click();
    w->crit[cProv].chk->click();
    w->crit[cProv].cbo->setValue("2");
    w->optAbono[2]->click();
    w->cmdBuscar->click();   // "Alfabético" at opening: "Cliente 96" before "Cliente 97"
    EXPECT_EQ(codigos(w), (QList<int>{4, 3}));
    EXPECT_EQ(w->grd1->filaTexto(0), "Baja\t4\tCliente 96\tc4@cli.test\t0");
    w->optOrden[0]->click();
    w->cmdBuscar->click();
    EXPECT_EQ(codigos(w), (QList<int>{3, 4}));
    EXPECT_EQ(w->grd1->filaTexto(0), "Activo\t3\tCliente 97\tc3@cli.test\t0");
}

} // namespace test_mailing_criterios
