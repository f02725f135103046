// The maintenance windows as a keyboard user meets them: Tab in the order the controls are laid
// out, rates typed with either decimal mark, amounts in one currency format, frames without a
// maximise button.
#include "common/ventanaprueba.h"
#include "catalogs/clsProducto.h"
#include "catalogs/clsTipoCaso.h"
#include "catalogs/frmArticulos.h"
#include "catalogs/frmIva.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace prueba;

namespace {

class Tabulacion : public VentanaPrueba {
protected:
    // Presses Tab in the window n times and names the control that has the focus after each.
    static QStringList tabular(QWidget* w, int n)
    {
        QStringList nombres;
        for (int i = 0; i < n; ++i) {
            // The focus is looked up again on each turn because the previous Tab moved it. With no
            // focus the list ends early, and the caller's comparison fails on its length.
            QWidget* actual = w->focusWidget();
            if (!actual) break;
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(actual, &tab);
            nombres << (w->focusWidget() ? w->focusWidget()->objectName() : QString());
        }
        return nombres;
    }
    // Sends the characters straight to the control, one event each and without a key code. Unlike
    // setText, this goes through the control's own filtering of keys.
    static void teclear(QWidget* e, const QString& s)
    {
        for (QChar ch : s) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(e, &k);
        }
    }
};

// One window and the controls Tab must visit, in order. The length of the list also sets how many
// times Tab is pressed.
struct CasoTab {
    const char* ventana;
    QStringList orden; // from the name box on, adding
};

TEST_F(Tabulacion, TabSigueElOrdenVisibleAlAgregar)
{
    sql("DELETE FROM Articulos");
    // Each list ends at txtNombre, where the walk begins, so it proves that the cycle closes and
    // that no hidden browsing button takes part. In frmCuentas the code box comes just before the
    // name, so it is reached last.
    const CasoTab casos[] = {
        {"frmEmpresa", {"txtDomicilio", "txtLocalidad", "cboProv", "txtCPA", "txtCUIT", "cmdOk", "cmdCancelar", "txtNombre"}},
        {"frmArticulos", {"mskImporte", "mskDto", "txtLeyenda", "cmdOk", "cmdCancelar", "chkActivo", "txtNombre"}},
        {"frmIva", {"mskTasa", "cboTipoFac", "txtNomCorto", "cmdOk", "cmdCancelar", "txtNombre"}},
        {"frmCuentas", {"cmdOk", "cmdCancelar", "txtCodigo", "txtNombre"}},
        {"frmZonas", {"cmdOk", "cmdCancelar", "txtNombre"}},
        {"frmTipoCaso", {"cmdOk", "cmdCancelar", "txtNombre"}},
    };
    for (const CasoTab& c : casos) {
        SCOPED_TRACE(c.ventana);
        dialogos.limpiar();
        ui::Formulario* w = abrir(c.ventana);
        ASSERT_TRUE(w);
        boton(w, "cmdAgregar")->click();
        QLineEdit* nombre = caja(w, "txtNombre");
        ASSERT_TRUE(nombre);
        nombre->setFocus();
        // Stops here if the name box did not take the focus, since the whole list would then be
        // shifted.
        ASSERT_EQ(w->focusWidget(), nombre);
        const QStringList vistos = tabular(w, int(c.orden.size()));
        EXPECT_EQ(vistos, c.orden);
        boton(w, "cmdCancelar")->click();
        // Unload may leave the window waiting for deletion, and no event loop is running here to
        // finish it. Delivering the deferred deletes clears it before the next window opens.
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Follows an amount through the real focus path: typed, formatted on leaving the box, then read
// back from the formatted text when Ok saves it.
TEST_F(Tabulacion, ElImporteTecleadoLlegaAlGrabarTrasTab)
{
    sql("DELETE FROM Articulos");
    auto* w = dynamic_cast<frmArticulos*>(abrir("frmArticulos"));
    ASSERT_TRUE(w);
    // Without an active window the application has no focused widget, and the formatting on
    // leaving the box might not run. The assertion after Tab confirms it is active.
    w->activateWindow();
    QApplication::processEvents();
    boton(w, "cmdAgregar")->click();
    w->txtNombre->setText("Abono");
    w->txtLeyenda->setText("Abono mensual");
    w->mskImporte->setFocus();
    teclear(w->mskImporte, "12500,5");
    tabular(w, 1);
    EXPECT_EQ(w->focusWidget(), w->mskDto);
    ASSERT_EQ(QApplication::focusWidget(), w->mskDto) << "the window is active";
    // leaving the box showed it as currency, with its price with VAT
    EXPECT_EQ(w->mskImporte->text(), "$ 12.500,50");
    // 12500.50 with 21% added is 15125.605, shown rounded up to 15.125,61.
    EXPECT_EQ(w->lblImpoMasIva->text(), "$ 15.125,61");
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(enConsulta(w)) << dialogos.mensajes().join("|").toStdString();
    // Currency format is for display only: the table holds the plain number 12500.5.
    EXPECT_DOUBLE_EQ(valor("SELECT Art_Importe FROM Articulos WHERE Art_Desc LIKE 'Abono%'").toDouble(), 12500.5);
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->celda(0, "Importe"), "$ 12.500,50");
}

// Calls the box's lost-focus handler directly, so these cases need neither focus nor an active
// window.
TEST_F(Tabulacion, ImporteConIvaYFormatoDeMoneda)
{
    auto* w = dynamic_cast<frmArticulos*>(abrir("frmArticulos"));
    ASSERT_TRUE(w);
    boton(w, "cmdAgregar")->click();
    struct Caso { const char* tecleado; const char* caja; const char* conIva; };
    // Each case gives the text entered, what the box shows afterwards and the price with VAT. For
    // example, 1234.50 with 21% added is 1493.745, shown as 1.493,75.
    const Caso casos[] = {
        {"100", "$ 100,00", "$ 121,00"},
        {"12500,5", "$ 12.500,50", "$ 15.125,61"},
        {"$ 1.234,50", "$ 1.234,50", "$ 1.493,75"},
        {"1,2,3", "1,2,3", ""},   // refused: the price with VAT of the last amount goes
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        // A valid amount goes first so that the price label is filled. An empty label after the
        // case then means it was cleared, not that it had never been set.
        w->mskImporte->setText("100");
        w->mskImporte_LostFocus();
        ASSERT_FALSE(w->lblImpoMasIva->text().isEmpty());
        w->mskImporte->setText(QString::fromUtf8(c.tecleado));
        w->mskImporte_LostFocus();
        EXPECT_EQ(w->mskImporte->text(), QString::fromUtf8(c.caja));
        EXPECT_EQ(w->lblImpoMasIva->text(), QString::fromUtf8(c.conIva));
    }

    // a refused amount at Ok leaves no price with VAT behind either
    w->txtNombre->setText("Malo");
    w->txtLeyenda->setText("Malo");
    w->mskImporte->setText("100");
    w->mskImporte_LostFocus();
    // The lost-focus handler is not called for this text, so the label still shows the price of
    // 100 when Ok is pressed, and Ok itself has to clear it.
    w->mskImporte->setText("1,2,3");
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El IMPORTE debe ser un número"});
    EXPECT_TRUE(w->lblImpoMasIva->text().isEmpty());
    EXPECT_TRUE(enEdicion(w));
}

// The rate of a VAT situation and the discount of an article: "," and "." both mark the
// decimals, and a rate outside 0-100 is refused naming the field.
TEST_F(Tabulacion, TasasConComaOPuntoEntreCeroYCien)
{
    // A null error means the value is saved and guardado is compared with the table; otherwise the
    // text follows the field's name in the message.
    struct Caso { const char* tecleado; double guardado; const char* error; };
    const Caso casos[] = {
        {"10.5", 10.5, nullptr},
        {"10,5", 10.5, nullptr},
        {"21,00", 21, nullptr},
        {"100", 100, nullptr},
        {"", 0, nullptr},
        {"100.01", 0, "debe estar entre 0 y 100"},
        {"250", 0, "debe estar entre 0 y 100"},
        {"1.000,5", 0, "debe estar entre 0 y 100"},   // a thousand and a half, as every box reads it
        {"5-", 0, "debe ser un número"},
    };
    sql("DELETE FROM Articulos");
    auto* iva = dynamic_cast<frmIva*>(abrir("frmIva"));
    auto* art = dynamic_cast<frmArticulos*>(abrir("frmArticulos"));
    // Both windows stay open through the loop and take the same text in each case, which shows
    // that the rate and the discount follow the same rules.
    ASSERT_TRUE(iva && art);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        // A new name for each case lets the queries below find that case's row and no other.
        const QString nombre = "Caso " + QString::number(++n);
        // the VAT situation
        dialogos.limpiar();
        boton(iva, "cmdAgregar")->click();
        iva->txtNombre->setText(nombre);
        iva->txtNomCorto->setText("C" + QString::number(n));
        iva->cboTipoFac->setValue("1");
        iva->mskTasa->setText(QString::fromUtf8(c.tecleado));
        boton(iva, "cmdOk")->click();
        // the article's discount
        boton(art, "cmdAgregar")->click();
        art->txtNombre->setText(nombre);
        art->txtLeyenda->setText("Leyenda");
        // The other fields of the article are valid, so a message can only come from the discount.
        art->mskImporte->setText("10");
        art->mskDto->setText(QString::fromUtf8(c.tecleado));
        boton(art, "cmdOk")->click();
        if (c.error) {
            // One message from each window, in the order the Ok buttons were pressed: the rate,
            // then the discount.
            ASSERT_EQ(dialogos.mensajes().size(), 2);
            EXPECT_EQ(dialogos.mensajes()[0], "La TASA " + QString::fromUtf8(c.error));
            EXPECT_EQ(dialogos.mensajes()[1], "El DESCUENTO " + QString::fromUtf8(c.error));
            EXPECT_TRUE(enEdicion(iva));
            EXPECT_TRUE(enEdicion(art));
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Iva WHERE Iva_Desc = " + bd::Texto(nombre)).toInt(), 0);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Articulos WHERE Art_Desc LIKE " + bd::Empieza(nombre)).toInt(), 0);
            // A refused Ok leaves both windows in editing, where Agregar is hidden, so they are
            // cancelled before the next case.
            boton(iva, "cmdCancelar")->click();
            boton(art, "cmdCancelar")->click();
        } else {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
            EXPECT_DOUBLE_EQ(valor("SELECT Iva_Tasa FROM Iva WHERE Iva_Desc = " + bd::Texto(nombre)).toDouble(), c.guardado);
            EXPECT_DOUBLE_EQ(valor("SELECT Art_Dto FROM Articulos WHERE Art_Desc LIKE " + bd::Empieza(nombre)).toDouble(), c.guardado);
        }
    }

    // typing: digits and the decimal marks only
    boton(iva, "cmdAgregar")->click();
    iva->mskTasa->clear();
    iva->mskTasa->setFocus();
    // The letter, the percent sign and the minus are dropped as they are typed. The "5-" case
    // above gets its minus in through setText, which does not go through the keys.
    teclear(iva->mskTasa, "1a0.5%-");
    EXPECT_EQ(iva->mskTasa->text(), "10.5");
    // Either mark may be typed, but leaving the box rewrites the rate with a comma and two
    // decimals.
    iva->mskTasa_LostFocus();
    EXPECT_EQ(iva->mskTasa->text(), "10,50");
    boton(iva, "cmdCancelar")->click();
}

TEST_F(Tabulacion, MarcosSinMaximizarYEmpresaVentanaPropia)
{
    auto* principal = new QMainWindow;
    principal->setObjectName("mdiMenu"); // closed by the fixture
    auto* area = new QMdiArea(principal);
    principal->setCentralWidget(area);
    // From here on ui::Mostrar places catalog windows inside this area. The setting outlives the
    // test, so it is cleared at the end.
    ui::fijarAreaMdi(area);
    principal->resize(1000, 700);
    principal->show();

    for (const char* v : {"frmCondiPago", "frmDespacho", "frmImputacion", "frmZonas", "frmVendedor", "frmTipoCaso",
                          "frmIva", "frmArticulos", "frmCuentas"}) {
        SCOPED_TRACE(v);
        dialogos.limpiar();
        ui::Formulario* w = abrir(v);
        ASSERT_TRUE(w);
        // The cast fails, and the test stops, if the window was not framed inside the area.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->marco());
        ASSERT_TRUE(sub) << "a child of the main window";
        EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    }

    // the companies window stands beside the main window, at its own size (8625 x 4680 twips)
    ui::Formulario* e = abrir("frmEmpresa");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isWindow());
    EXPECT_EQ(e->marco(), e);
    EXPECT_EQ(e->parentWidget(), principal) << "owned by the main window";
    EXPECT_FALSE(area->subWindowList().contains(qobject_cast<QMdiSubWindow*>(e->parentWidget())));
    // At 96 dots per inch a pixel is 15 twips: 8625 / 15 = 575 and 4680 / 15 = 312.
    EXPECT_EQ(e->size(), QSize(575, 312));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(ui::Mostrar("frmEmpresa"), e) << "one instance";
    boton(e, "cmdVolver")->click();
    // Volver closes the window, but the object goes only when its deferred delete is delivered;
    // until then Instancia might still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia("frmEmpresa"), nullptr);
    ui::fijarAreaMdi(nullptr);
}

// A product without a description cannot be read as one; a case type without one is unknown.
TEST_F(Tabulacion, DescripcionesNulas)
{
    sql("INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (90, NULL)");
    clsProducto p;
    EXPECT_FALSE(p.getProducto("Prod_Id = 90", ""));
    ASSERT_TRUE(p.getProducto("Prod_Id = 2", ""));
    EXPECT_EQ(p.Desc, "Parvix");
    // An empty condition selects more than one row. The rule about descriptions applies to reading
    // a single product, so here the rows come back as a recordset.
    bd::RS todos = p.getProducto("", "Prod_Id");
    ASSERT_TRUE(todos) << "several rows are answered as they are";
    EXPECT_EQ(todos->RecordCount(), 6);

    sql("DELETE FROM TipoCaso");
    sql("INSERT INTO TipoCaso (TC_Desc) VALUES ('Consulta')");
    sql("INSERT INTO TipoCaso (TC_Desc) VALUES (NULL)");
    const int consulta = valor("SELECT TC_Id FROM TipoCaso WHERE TC_Desc = 'Consulta'").toInt();
    const int nulo = valor("SELECT TC_Id FROM TipoCaso WHERE TC_Desc IS NULL").toInt();
    clsTipoCaso t;
    EXPECT_EQ(t.QueCaso(consulta), "Consulta");
    EXPECT_EQ(t.QueCaso(nulo), "Desconocido");
    // The sum is larger than either id, so no row has it. A missing row and a row without a
    // description must give different answers.
    EXPECT_EQ(t.QueCaso(nulo + consulta + 100), "No encontrado");
}

} // namespace
