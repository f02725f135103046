// A customer code the channel windows cannot read as a number ends "Guardar" with the Ruv
// Izivu box naming the handler, and nothing is written.
#include "canalesprueba.h"
#include "channels/AltaCanal.h"
#include "channels/frmCanalDv.h"
#include "channels/frmCanalQn.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QLineEdit>
#include <QPushButton>

namespace test_canales_ruv_izivu {

// Takes the place of frmConsul with just the grid grd1, where the channel windows find the
// customer.
class ConsultaSuplente : public ui::Formulario {
public:
    ConsultaSuplente()
    {
        grd1 = new ui::Grilla(this);
        grd1->setObjectName("grd1");
        grd1->definirColumnas({{"Codigo"}, {"Nombre"}});
    }
    ui::Grilla* grd1;
};

class CanalesRuvIzivu : public CanalesPrueba {
protected:
    void SetUp() override
    {
        CanalesPrueba::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before going on.
        if (HasFatalFailure()) return;
        IdUsuario = 4;
        NombreUsuario = "ana";
        // Registered before Mostrar, which then builds this form under that name; the cast below
        // relies on it.
        consulta_ = std::make_unique<prueba::VentanaTemporal>("frmConsul", [] { return new ConsultaSuplente; });
        auto* c = static_cast<ConsultaSuplente*>(ui::Mostrar("frmConsul"));
        c->grd1->agregarFila({"5", "Perez"});
        // Makes the added row current; without a current row the channel windows have no customer
        // and disable saving.
        c->grd1->MoveFirst();
    }
    void TearDown() override
    {
        consulta_.reset();
        CanalesPrueba::TearDown();
    }
    std::unique_ptr<prueba::VentanaTemporal> consulta_;
};

TEST_F(CanalesRuvIzivu, CodigoIlegibleMuestraLaCajaYNoGuarda)
{
    // "5x" is not a number and gives error 13; 99999999999 is one, but lies beyond the 32-bit
    // limit of 2147483647 and gives error 6.
    struct Caso { const char* ventana; const char* codigo; const char* error; } casos[] = {
        {"frmCanalQn", "5x", "Error: 13\r\nDesc.: (No coinciden los tipos) \r\n"},
        {"frmCanalQn", "99999999999", "Error: 6\r\nDesc.: (Desbordamiento) \r\n"},
        {"frmCanalDv", "5x", "Error: 13\r\nDesc.: (No coinciden los tipos) \r\n"},
        {"frmCanalDv", "-99999999999", "Error: 6\r\nDesc.: (Desbordamiento) \r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + " " + c.codigo);
        auto* w = static_cast<canales::VentanaAltaCanal*>(ui::Mostrar(c.ventana));
        ASSERT_NE(w, nullptr);
        // Replaces the 5 taken from the query; the channel and password are acceptable, so the
        // code is the only cause of failure.
        w->txtCodCli->setText(c.codigo);
        w->txtCanal->setText("20333");
        w->txtPwd->setText("12345678");
        dialogos.limpiar();
        w->cmdAgregar->click();
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join("|").toStdString();
        const auto& m = dialogos.mostrados.first();
        EXPECT_EQ(m.titulo, "Ruv Izivu");
        // The mask keeps the icon bits of the box style and drops its buttons.
        EXPECT_EQ(m.estilo & 0x70, ui::vbCritical);
        EXPECT_EQ(m.texto, QString(c.error) + "Proc.: Formulario - " + c.ventana + " - Sub - cmdAgregar_Click ");
        w->Unload();
        // Runs the pending deletion now, so the next case opens a new window under the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(valorQuenta("SELECT COUNT(*) FROM QuentaCliQel").toInt(), 0);
    EXPECT_EQ(valorNube("SELECT COUNT(*) FROM DvCliQel").toInt(), 0);
}

} // namespace test_canales_ruv_izivu
