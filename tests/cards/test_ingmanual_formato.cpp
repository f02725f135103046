// The hand debit's amount shows in the amount format "$#,##0.00;($#,##0.00)" out of focus, the
// plain number in focus, and what the format shows reads back as the same amount.
#include "cards/frmIngManual.h"
#include "common/ventanaprueba.h"
#include <QFocusEvent>
#include <QLineEdit>

namespace test_ingmanual_formato {

class FormatoIngManual : public prueba::VentanaPrueba {
protected:
    static void foco(QWidget* w, QEvent::Type tipo)
    {
        QFocusEvent e(tipo, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(FormatoIngManual, FueraDeFocoConFormatoYSeLeeIgual)
{
    struct Caso { QString tipeado, fuera, dentro; bool acepta; Moneda importe; const char* rehuso; } casos[] = {
        {"1234,5", "$1.234,50", "1234,50", true, Moneda::desdeTexto("1234.50"), ""},
        {"-1", "($1,00)", "-1,00", false, Moneda(), "negativo"},
        {"0,5", "$0,50", "0,50", true, Moneda::desdeTexto("0.50"), ""},
        // a third decimal is not rounded away by the format: it is refused
        {"10,125", "10,125", "10,125", false, Moneda(), "más de dos decimales"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipeado.toStdString());
        dialogos.limpiar();
        ui::fijarGuionModal([&](ui::Formulario* f) {
            QLineEdit* imp = caja(f, "mskImporte");
            caja(f, "txtCod")->setText("999");
            foco(imp, QEvent::FocusIn);
            imp->setText(c.tipeado);
            foco(imp, QEvent::FocusOut);
            EXPECT_EQ(imp->text(), c.fuera);
            foco(imp, QEvent::FocusIn);
            EXPECT_EQ(imp->text(), c.dentro);
            foco(imp, QEvent::FocusOut);
            EXPECT_EQ(imp->text(), c.fuera);
            ui::fijarGuionModal(nullptr);
            boton(f, "cmdAceptar")->click();   // reads what the format shows
        });
        const std::optional<DebitoManual> r = frmIngManual::Pedir(nullptr);
        EXPECT_EQ(r.has_value(), c.acepta);
        if (r) EXPECT_EQ(r->Importe, c.importe);
        else EXPECT_TRUE(dialogos.mensajes().join("|").contains(QString::fromUtf8(c.rehuso))) << dialogos.mensajes().join("|").toStdString();
    }
}

} // namespace test_ingmanual_formato
