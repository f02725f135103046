// PostgreSQL, the print marks' COMMIT cut (tests/peers/relay.py): after the server stored them,
// the vouchers read again tell so and the run goes on as printed and marked; cut before it
// reached the server, one box says nothing was stored and the vouchers stay to be printed; stored
// with the server then out of reach, one box says it is not known and where to look. Over each
// road that marks a voucher printed: the batch (originals and duplicates), the vouchers named
// by number, and the mark of one voucher (the digital export's).
#include "comprobantes_prueba.h"
#include "common/corteconfirmar.h"
#include "reports/frmImpreFactura.h"
#include "reports/frmImpreFacturas.h"
#include "sales/clsVentas.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace test_marcas_respuesta_perdida {

const QString SIN_SABER = QString::fromUtf8("Se perdió la conexión con la base de datos al grabar y no se pudo saber si quedó "
                                            "grabado: verifíquelo antes de grabar otra vez.\n");
const QString NO_LLEGO = QString::fromUtf8("No se pudo llegar a la base de datos: no se grabó nada.\n");

// A cut of the marks' COMMIT: after the server stored them (llega), or before; with caer the
// server then stays out of reach until the box is up.
struct CorteMarca {
    const char* nombre;
    bool llega, caer;
    bool marcadas;
};
const CorteMarca CORTES_MARCA[] = {
    {"respuesta perdida", true, false, true},
    {"cortado antes", false, false, false},
    {"respuesta perdida y base caída", true, true, true},
};

} // namespace test_marcas_respuesta_perdida

using namespace test_marcas_respuesta_perdida;

class MarcasRespuestaPerdida : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        if (HasFatalFailure()) return;
        if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
        corte_ = std::make_unique<prueba::CorteAlConfirmar>();
        ASSERT_TRUE(corte_->corta());
    }
    void TearDown() override
    {
        corte_.reset();
        ComprobantesPrueba::TearDown();
    }
    // The last box: the summary when the marks are known stored (it begins so), else what is
    // known of them.
    static void comprobarCaja(const CorteMarca& c, const QStringList& m, const QString& siStored, const QString& verificar)
    {
        ASSERT_FALSE(m.isEmpty());
        if (!c.llega) EXPECT_TRUE(m.last().startsWith(NO_LLEGO)) << m.join(" | ").toStdString();
        else if (c.caer) EXPECT_TRUE(m.last().startsWith(SIN_SABER + verificar + "\n")) << m.join(" | ").toStdString();
        else EXPECT_TRUE(m.last().startsWith(siStored)) << m.join(" | ").toStdString();
    }
    std::unique_ptr<prueba::CorteAlConfirmar> corte_;
};

// The batch of four vouchers, originals and then duplicates: its marks stored are told as the
// run's end, never as "Error actualizando Impre Facturas".
TEST_F(MarcasRespuestaPerdida, ElLoteDiceLoQueSeSabeDeSusMarcas)
{
    const QString verificar = "Busque otra vez: las facturas del lote que sigan en la lista no quedaron marcadas como impresas.";
    int nro = 400;
    auto* f = prueba::requerir(dynamic_cast<frmImpreFacturas*>(abrir("frmImpreFacturas")), "frmImpreFacturas");
    for (const bool duplicados : {false, true}) {
        const char* bandera = duplicados ? "FVen_Impresa2" : "FVen_Impresa";
        for (const CorteMarca& c : CORTES_MARCA) {
            SCOPED_TRACE(std::string(c.nombre) + (duplicados ? ", duplicados" : ", originales"));
            // only this lot is listed
            sql(QString("UPDATE Ventas SET %1 = 1").arg(bandera));
            QList<qint64> ids;
            for (int i = 0; i < 4; ++i) ids << venta("A", ++nro, i, 3);
            f->cboEmpresa->setValue("1");
            f->txtCuantas->setText("30");
            f->cmdBuscar[duplicados ? 1 : 0]->click();
            ASSERT_EQ(f->grd1->Rows(), 4);
            dialogos.limpiar();
            dialogos.respuestas = {ui::vbNo};
            ASSERT_TRUE(corte_->cortar(c.llega, c.caer));
            prueba::Clic(duplicados ? f->cmdImpreD : f->Command1);
            EXPECT_TRUE(corte_->cortado());
            ASSERT_TRUE(corte_->volver());
            comprobarCaja(c, dialogos.mensajes(),
                          // the window counts what it printed since it opened
                          QString::fromUtf8("¡¡¡Proceso Finalizado!!!4\r\nFacturas Seleccionadas: 4\r\nFacturas Impresas: "),
                          verificar);
            for (qint64 id : ids) EXPECT_EQ(impresa(id, bandera), c.marcadas ? 1 : 0) << id;
            // the list is emptied only by a lot known marked
            EXPECT_EQ(f->grd1->Rows(), c.llega && !c.caer ? 0 : 4);
        }
    }
}

// The vouchers named by number, both marks in one write.
TEST_F(MarcasRespuestaPerdida, LasNombradasPorNumeroDicenLoQueSeSabeDeSusMarcas)
{
    const QString verificar = QString::fromUtf8("Las facturas que sigan en la lista de Impresión de Facturas (originales o "
                                                "duplicados) no quedaron marcadas como impresas.");
    int nro = 600;
    auto* f = prueba::requerir(dynamic_cast<frmImpreFactura*>(abrir("frmImpreFactura")), "frmImpreFactura");
    f->cboEmpresa->setValue("1");
    f->txtPV->setText("1");
    for (const CorteMarca& c : CORTES_MARCA) {
        SCOPED_TRACE(c.nombre);
        const qint64 a = venta("A", ++nro, 0, 1);
        const qint64 b = venta("A", ++nro, 1, 1);
        f->cmdDelLista->click();
        f->txtNroFac->setText(QString("%1-%2").arg(nro - 1).arg(nro));
        f->cmdAgregar->click();
        dialogos.limpiar();
        ASSERT_TRUE(corte_->cortar(c.llega, c.caer));
        prueba::Clic(f->cmdImprimo);
        EXPECT_TRUE(corte_->cortado());
        ASSERT_TRUE(corte_->volver());
        const QStringList m = dialogos.mensajes();
        if (c.llega && !c.caer) EXPECT_TRUE(m.isEmpty()) << m.join(" | ").toStdString();
        else comprobarCaja(c, m, QString(), verificar);
        for (qint64 id : {a, b}) {
            EXPECT_EQ(impresa(id), c.marcadas ? 1 : 0) << id;
            EXPECT_EQ(impresa(id, "FVen_Impresa2"), c.marcadas ? 1 : 0) << id;
        }
    }
}

// One voucher's mark outside a transaction (the digital export marks each PDF so): asked by the
// voucher when its answer is lost.
TEST_F(MarcasRespuestaPerdida, LaMarcaDeUnComprobanteSePreguntaPorElComprobante)
{
    int nro = 800;
    for (const CorteMarca& c : CORTES_MARCA) {
        SCOPED_TRACE(c.nombre);
        const qint64 id = venta("A", ++nro, 0, 4, 10, 1, "Cliente Diez SA", "7123456789012" + QString::number(nro % 10));
        clsVentas v;
        v.Id = int(id);
        v.Impresa = true;
        // each mark is an action of its own, told on its own
        QWidget accion;
        accion.show();
        prueba::Clic(&accion);
        dialogos.limpiar();
        ASSERT_TRUE(corte_->cortar(c.llega, c.caer));
        EXPECT_EQ(v.updateFacturaImpre(), c.llega && !c.caer);
        EXPECT_TRUE(corte_->cortado());
        ASSERT_TRUE(corte_->volver());
        const QStringList m = dialogos.mensajes();
        if (c.llega && !c.caer) {
            EXPECT_TRUE(m.isEmpty()) << m.join(" | ").toStdString();
        } else {
            ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
            EXPECT_TRUE(m[0].startsWith(c.caer ? SIN_SABER : NO_LLEGO)) << m[0].toStdString();
        }
        EXPECT_EQ(impresa(id), c.marcadas ? 1 : 0);
    }
}
