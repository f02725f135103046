// What the case desk and the call intake hand to the windows they open, whether they wait for
// them, and what they do once those windows return; and the desk's filter reset.
#include "soporteprueba.h"
#include "support/clsCasos.h"
#include "support/frmCasos.h"
#include "support/frmLlamadoIngreso.h"
#include "platform/reloj.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>

namespace test_casos_traspasos {

using soporteprueba::SoportePrueba;

QStringList columna(ui::Grilla* g, const QString& col)
{
    QStringList r;
    for (int i = 0; i < g->Rows(); ++i) r << g->celda(i, col);
    return r;
}

// What a window opened from the desk was handed: its name, its tag once shown, the current
// customer while it loaded, and whether the opener waited for it.
struct Apertura {
    QString ventana, tag;
    int clienteActual = -1;
    bool modal = false;
    bool operator==(const Apertura&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Apertura& a)
{
    return o << a.ventana.toStdString() << " tag=\"" << a.tag.toStdString() << "\" cliente=" << a.clienteActual
             << (a.modal ? " modal" : " no modal");
}

// A stand-in that notes the current customer when it loads.
class Testigo : public ui::Formulario {
public:
    explicit Testigo(int* cliente) : cliente_(cliente) {}
    void Form_Load() override { *cliente_ = ClienteActual; }
private:
    int* cliente_;
};

class CasosTraspasos : public SoportePrueba {
protected:
    void SetUp() override
    {
        SoportePrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("DELETE FROM TipoCaso");
        tipoCaso(2, "Consulta");
        tipoCaso(3, "Instalación");
        for (const char* n : {"frmDCaso", "frmCasoDetalle", "frmCerrarCaso"})
            testigos_.push_back(std::make_unique<prueba::VentanaTemporal>(n, [this] { return new Testigo(&clienteAlCargar_); }));
    }
    void TearDown() override
    {
        testigos_.clear();
        SoportePrueba::TearDown();
    }
    int caso(const QString& nombre)
    {
        clsCasos c;
        c.Nombre = nombre;
        c.Oficina = "Oficina " + nombre;
        c.Asunto = "Asunto " + nombre;
        c.Desc = "Desc";
        c.Telefono = "4444";
        c.UserAlta = "ana";
        c.Tipo = 2;
        EXPECT_TRUE(c.addCaso());
        return c.Id;
    }
    frmCasos* desk() { return prueba::requerir(dynamic_cast<frmCasos*>(abrir("frmCasos")), "frmCasos"); }

    int clienteAlCargar_ = -1;
    std::vector<std::unique_ptr<prueba::VentanaTemporal>> testigos_;
};

// Each button opens its window modally with what it hands over; the ones the user may have
// changed cases with are followed by a search (a case added meanwhile shows up), the others
// are not, and the current customer is given back.
TEST_F(CasosTraspasos, CadaBotonEntregaLoSuyoYBuscaSoloCuandoCorresponde)
{
    const int uno = caso("Uno"), dos = caso("Dos");
    caso("Tres");
    frmCasos* w = desk();
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 3);
    const QString idDos = QString::number(dos);

    struct Caso { const char* boton; Apertura esperada; bool busca; };
    const Caso casos[] = {
        {"cmdAlta", {"frmDCaso", "Alta", 0, true}, true},
        {"cmdVer", {"frmDCaso", "Ver", dos, true}, false},
        {"cmdEditar", {"frmDCaso", "Editar", dos, true}, false},
        {"cmdDetalle", {"frmCasoDetalle", idDos, 0, true}, true},
        {"cmdCerrar", {"frmCerrarCaso", idDos, 0, true}, true},
    };
    int agregados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        w->grd1->setRow(1);
        ASSERT_EQ(w->grd1->texto("Id"), idDos);
        const int antes = w->grd1->Rows();
        QList<Apertura> vistos;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            vistos << Apertura{f->objectName(), f->Tag, clienteAlCargar_, f->esModal()};
            caso("Nuevo " + QString::number(++agregados));   // another user's case, meanwhile
        });
        ClienteActual = 0;
        clienteAlCargar_ = -1;
        boton(w, c.boton)->click();
        ui::fijarGuionModal(nullptr);
        EXPECT_EQ(vistos, QList<Apertura>{c.esperada});
        EXPECT_EQ(ClienteActual, 0);
        EXPECT_EQ(w->grd1->Rows(), c.busca ? 3 + agregados : antes);
        if (c.busca) {
            EXPECT_EQ(w->grd1->Caption(), "Casos Listados: " + QString::number(3 + agregados));
            EXPECT_EQ(w->grd1->texto("Id"), idDos) << "the remembered case is current again";
            EXPECT_TRUE(w->cmdVer->isEnabled());
        }
    }

    // double-clicking a row is "Detalles"; the case of the row clicked goes
    w->grd1->setRow(0);
    ASSERT_EQ(w->grd1->texto("Id"), QString::number(uno));
    QList<Apertura> vistos;
    ui::fijarGuionModal([&](ui::Formulario* f) { vistos << Apertura{f->objectName(), f->Tag, clienteAlCargar_, f->esModal()}; });
    emit w->grd1->tabla()->doubleClicked(w->grd1->tabla()->model()->index(0, 0));
    EXPECT_EQ(vistos, (QList<Apertura>{{"frmCasoDetalle", QString::number(uno), 0, true}}));
}

// Without a current row the buttons that need a case open nothing and ask for one; "Nuevo"
// still opens.
TEST_F(CasosTraspasos, SinFilaSoloNuevoAbre)
{
    frmCasos* w = desk();
    EXPECT_EQ(w->grd1->Rows(), 0);
    QStringList abiertas;
    ui::fijarGuionModal([&](ui::Formulario* f) { abiertas << f->objectName() + ":" + f->Tag; });
    for (const char* b : {"cmdVer", "cmdEditar", "cmdDetalle", "cmdCerrar", "cmdAlta"}) boton(w, b)->click();
    EXPECT_EQ(abiertas, QStringList{"frmDCaso:Alta"});
    // Ver, Detalle and Cerrar wait disabled for a search; Editar asks for a case
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Elija un caso de la lista."});
    EXPECT_EQ(ClienteActual, 0);
}

TEST_F(CasosTraspasos, BlanquearVuelveElFiltroAlInicio)
{
    const int viejo = caso("Viejo");
    caso("Nuevo");
    // the old case was opened two months ago
    sql("UPDATE Casos SET Caso_FechaAlta = " + bd::Fecha(reloj::hoy().addMonths(-2)) + " WHERE Caso_Id = "
        + QString::number(viejo));
    frmCasos* w = desk();
    w->chkAlta->setChecked(false);   // the opening-date filter on, with the month's dates
    w->fecAltaDesde->setDate(QDate(2020, 1, 1));
    w->chkCierre->setChecked(false);
    w->fecCierreHasta->setDate(QDate(2049, 1, 1));
    w->chkEstado->setChecked(true);
    w->chkTipo->setChecked(false);
    w->cboTipo->setValue("3");
    w->txtNombre->setText("x");
    w->txtCaso->setText("y");
    w->txtDesc->setText("z");
    ASSERT_TRUE(w->cboTipo->isEnabled());

    // the reset is read against the program's day
    const QDate hoy = reloj::hoy();
    w->cmdBlanquear->click();
    const QDate primero(hoy.year(), hoy.month(), 1);
    EXPECT_EQ(w->fecAltaDesde->date(), primero);
    EXPECT_EQ(w->fecAltaHasta->date(), hoy);
    EXPECT_EQ(w->fecCierreDesde->date(), primero);
    EXPECT_EQ(w->fecCierreHasta->date(), primero.addMonths(1).addDays(-1));
    for (QDateEdit* f : {w->fecAltaDesde, w->fecAltaHasta, w->fecCierreDesde, w->fecCierreHasta}) EXPECT_FALSE(f->isEnabled());
    EXPECT_TRUE(w->txtNombre->text().isEmpty());
    EXPECT_TRUE(w->txtCaso->text().isEmpty());
    EXPECT_TRUE(w->txtDesc->text().isEmpty());
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(w->chkEstado->isChecked());
    EXPECT_EQ(w->cboEstado->Value(), "1");
    EXPECT_TRUE(w->cboEstado->isEnabled());
    EXPECT_TRUE(w->chkTipo->isChecked());
    EXPECT_FALSE(w->cboTipo->isEnabled());
    for (QPushButton* b : {w->cmdVer, w->cmdDetalle, w->cmdCerrar}) EXPECT_FALSE(b->isEnabled());
    // the date boxes are left as the user set them: the opening-date filter still applies,
    // now over this month, and so does the closing-date one (no open case has a closing date)
    EXPECT_FALSE(w->chkAlta->isChecked());
    EXPECT_FALSE(w->chkCierre->isChecked());
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->Rows(), 0);
    w->chkCierre->setChecked(true);
    w->cmdBuscar->click();
    EXPECT_EQ(columna(w->grd1, "Nombre"), QStringList{"Nuevo"});
    w->chkAlta->setChecked(true);
    w->cmdBuscar->click();
    EXPECT_EQ(columna(w->grd1, "Nombre"), (QStringList{"Viejo", "Nuevo"}));
}

// ---------------------------------------------------------------- call intake

class IngresoTraspasos : public SoportePrueba {
protected:
    frmLlamadoIngreso* ingreso()
    {
        return prueba::requerir(dynamic_cast<frmLlamadoIngreso*>(abrir("frmLlamadoIngreso")), "frmLlamadoIngreso");
    }
};

// "Estado de Cuenta" hands the current row's customer to the statement window, which opens
// beside the intake without making it wait; it is off until a search found customers.
TEST_F(IngresoTraspasos, EstadoDeCuentaDelClienteDeLaFila)
{
    cliente(21, "Sur Uno", "0249-1", {{"Cli_FacNombre", "'Razón Sur Uno'"}});
    cliente(22, "Sur Dos", "0249-2", {{"Cli_FacNombre", "'Razón Sur Dos'"}});
    frmLlamadoIngreso* w = ingreso();
    EXPECT_FALSE(w->cmdCuenta->isEnabled());
    w->txtCteNombre->setText("Sur");
    w->cmdBuscar->click();
    ASSERT_EQ(columna(w->grd1, "Codigo"), (QStringList{"21", "22"}));
    EXPECT_TRUE(w->cmdCuenta->isEnabled());
    w->grd1->setRow(1);
    w->txtCteCod->setText("21");   // the box does not choose: the row does

    QStringList modales;
    ui::fijarGuionModal([&](ui::Formulario* f) { modales << f->objectName(); });
    dialogos.limpiar();
    w->cmdCuenta->click();
    EXPECT_TRUE(modales.isEmpty());
    ui::Formulario* cuenta = ui::Instancia("frmCuenta");
    ASSERT_TRUE(cuenta);
    EXPECT_EQ(cuenta->Tag, "22");
    EXPECT_FALSE(cuenta->esModal());
    EXPECT_TRUE(cuenta->isVisible());
    EXPECT_EQ(caja(cuenta, "txtCodigo")->text(), "22");
    EXPECT_EQ(cuenta->findChild<QLabel*>("lblNombre")->text(), "Razón Sur Dos");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(w->isVisible()) << "the intake stays open";

    w->cmdLimpiar->click();
    EXPECT_FALSE(w->cmdCuenta->isEnabled());
}

// "Agenda" opens the agenda and waits for it, handing nothing over.
TEST_F(IngresoTraspasos, AgendaModalSinNadaEntregado)
{
    cliente(21, "Sur Uno", "0249-1");
    frmLlamadoIngreso* w = ingreso();
    w->txtCteNombre->setText("Sur");
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    QList<Apertura> vistos;
    ui::fijarGuionModal([&](ui::Formulario* f) { vistos << Apertura{f->objectName(), f->Tag, ClienteActual, f->esModal()}; });
    w->cmdAgenda->click();
    EXPECT_EQ(vistos, (QList<Apertura>{{"frmAgenda", "", 0, true}}));
    EXPECT_FALSE(ui::Instancia("frmAgenda")) << "closed when it returned";
    EXPECT_EQ(w->grd1->Rows(), 1) << "the intake keeps its search";
}

} // namespace test_casos_traspasos
