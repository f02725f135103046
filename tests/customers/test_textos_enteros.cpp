// The customer windows at the smallest supported screen (1366x768) show their longest list
// texts and their headings whole.
#include "common/cadaventana.h"
#include "platform/ui/grilla.h"
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

namespace {

class TextosEnteros : public prueba::CadaVentanaPrueba {};

// The text part of a combo: what its longest entry needs.
int anchoTexto(QComboBox* c)
{
    // initFrom copies only the general widget state, such as the rectangle and font. The editable
    // and frame flags are set by hand because the style uses them to work out how much room is
    // left beside the arrow and border.
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    o.frame = c->hasFrame();
    o.subControls = QStyle::SC_All;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width();
}

TEST_F(TextosEnteros, LasListasMuestranSusNombresMasLargos)
{
    abrirPrincipal(true);
    ASSERT_TRUE(area);
    const struct Caso {
        const char* ventana;
        const char* lista;
        const char* texto;
    } casos[] = {
        {"frmDCliente", "cboProv", "Ciudad de Buenos Aires"},
        {"frmDCliente", "cboFacProv", "Ciudad de Buenos Aires"},
        {"frmDCliente", "cboIVA", "Responsable Inscripto"},
        {"frmConsul", "cboProv", "Ciudad de Buenos Aires"},
        {"frmConsul", "cboVersion", "Versión Anterior"},
        {"frmConsul", "cboIVA", "Responsable Inscripto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + "." + c.lista);
        ui::fijarGuionModal([](ui::Formulario*) {});
        QPointer<ui::Formulario> f = QString(c.ventana) == "frmDCliente" ? ui::MostrarConTag(c.ventana, "Agregar") : ui::Mostrar(c.ventana);
        ASSERT_TRUE(f);
        // Runs the pending layout work first, so the combo is measured at its settled width.
        QCoreApplication::processEvents();
        auto* cbo = f->findChild<QComboBox*>(c.lista);
        ASSERT_TRUE(cbo);
        // findText gives -1 when no entry contains the text. Without this check, a list lacking
        // the name could still pass on width alone.
        ASSERT_GE(cbo->findText(QString::fromUtf8(c.texto), Qt::MatchContains), 0) << "the list holds it";
        EXPECT_GE(anchoTexto(cbo), cbo->fontMetrics().horizontalAdvance(QString::fromUtf8(c.texto)));
        ui::fijarGuionModal(nullptr);
        ui::DescargarTodas();
        // Deferred deletions wait for an event loop, which this loop never returns to, so they are
        // delivered here before the next case opens the same window name again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TextosEnteros, ControlDeMigracionesMuestraSusCuatroEncabezados)
{
    abrirPrincipal(false);
    ASSERT_TRUE(area);
    QPointer<ui::Formulario> f = ui::Mostrar("frmControloMigra");
    ASSERT_TRUE(f);
    QCoreApplication::processEvents();
    auto* grilla = f->findChild<ui::Grilla*>("grd1");
    ASSERT_TRUE(grilla);
    QTableView* t = grilla->tabla();
    QHeaderView* h = t->horizontalHeader();
    QStringList cortados;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        // Positions count from the viewport's left edge: a column starting at 700 and 120 wide
        // ends at 820, so it is cut off in a viewport of 800.
        if (h->sectionViewportPosition(i) < 0 || h->sectionViewportPosition(i) + h->sectionSize(i) > t->viewport()->width())
            cortados << t->model()->headerData(i, Qt::Horizontal).toString();
    }
    // An empty list of cut headings would also come from a grid with no visible columns, so
    // exactly four must be showing.
    EXPECT_EQ(h->count() - h->hiddenSectionCount(), 4);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(", ").toStdString();
}

} // namespace
