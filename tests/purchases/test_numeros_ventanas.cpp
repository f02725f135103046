// Every window that reads an amount, a price or a rate, typed key by key through its key filter
// and pasted with Ctrl+V: the same text gives the same stored value everywhere, and a text that
// is no number is refused, stores nothing and stays in the box as it was written.
#include "common/ventanaprueba.h"
#include "catalogs/frmArticulos.h"
#include "catalogs/frmIva.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmCajaChica.h"
#include "purchases/frmCompras.h"
#include <QClipboard>
#include <QDateEdit>
#include <QKeyEvent>
#include <functional>
#include <optional>

using namespace prueba;

namespace numeros_ventanas {

enum class Forma { Tecleado, Pegado };

// Each character as a key press of its own, the way the keyboard sends it: the box's key filter
// sees them all.
void teclear(QLineEdit* e, const QString& texto)
{
    for (QChar c : texto) {
        int tecla = 0;
        if (c >= u'0' && c <= u'9') tecla = Qt::Key_0 + (c.unicode() - u'0');
        else if (c == u'.') tecla = Qt::Key_Period;
        else if (c == u',') tecla = Qt::Key_Comma;
        else if (c == u'-') tecla = Qt::Key_Minus;
        else if (c == u'$') tecla = Qt::Key_Dollar;
        else if (c == u' ') tecla = Qt::Key_Space;
        QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &p);
        QKeyEvent r(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &r);
    }
}

// Empties the box and writes the text into it as a person does.
void escribir(QLineEdit* e, const QString& texto, Forma forma)
{
    e->clear();
    if (forma == Forma::Tecleado) {
        teclear(e, texto);
        return;
    }
    QApplication::clipboard()->setText(texto);
    QKeyEvent p(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(e, &p);
}

// What one window did with a text: the value stored (in ten-thousandths) or nothing, what the box
// held afterwards and what was said.
struct Resultado {
    std::optional<qint64> guardado;
    QString caja;
    QStringList mensajes;
};

// A case: the text, and what it must store typed and pasted (nullopt: refused). Typing goes
// through the key filter, which turns a "." into "," and drops what is no number key.
struct Caso {
    const char* texto;
    std::optional<qint64> tecleado;
    std::optional<qint64> pegado;
    bool teclear = true;   // letters and blanks never reach the box by keys
};

} // namespace numeros_ventanas

using namespace numeros_ventanas;

class NumerosVentanas : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')");
        clsProveedores p;
        p.Nombre = "Distribuidora del Sur SA";
        p.Provincia = 1;
        p.CUIT = "30-71234567-9";
        ASSERT_TRUE(p.addProveedor());
        proveedor_ = p.Id;
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (?,?,?)",
                                  {bd::pEntero("c", 101), bd::pTexto("n", 30, "Librería"), bd::pEntero("b", 0)}));
    }

    static std::optional<qint64> crudo(const QVariant& v)
    {
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return qRound64(v.toDouble() * 10000);
    }
    int filas(const QString& tabla) { return valor("SELECT COUNT(*) FROM " + tabla).toInt(); }

    // Runs every case on one window, typed and pasted, checking the refusals keep the box's text.
    void recorrer(const char* ventana, const std::vector<Caso>& casos, const std::function<Resultado(const QString&, Forma)>& probar,
                  const QString& rechazo)
    {
        for (const Caso& c : casos)
            for (Forma forma : {Forma::Tecleado, Forma::Pegado}) {
                if (forma == Forma::Tecleado && !c.teclear) continue;
                const bool tecleado = forma == Forma::Tecleado;
                SCOPED_TRACE(std::string(ventana) + (tecleado ? " tecleado " : " pegado ") + c.texto);
                dialogos.limpiar();
                const Resultado r = probar(QString::fromUtf8(c.texto), forma);
                const std::optional<qint64> espera = tecleado ? c.tecleado : c.pegado;
                EXPECT_EQ(r.guardado, espera);
                if (espera) {
                    EXPECT_TRUE(r.mensajes.isEmpty()) << r.mensajes.join("|").toStdString();
                } else {
                    // told once on leaving the box and again by Ok, or by Ok alone
                    EXPECT_FALSE(r.mensajes.isEmpty());
                    for (const QString& m : r.mensajes) EXPECT_EQ(m, rechazo);
                    // the typed work stays for the user to mend
                    EXPECT_FALSE(r.caja.isEmpty());
                }
            }
    }

    int proveedor_ = 0;
};

namespace numeros_ventanas {

// Amounts and prices: 10.000,81 at 4 decimals is 10008100 ten-thousandths.
const std::vector<Caso> kImportes{
    {"1000.81", 10008100, 10008100},   // typed, the "." is already the decimal ","
    {"1000,81", 10008100, 10008100},
    {"1.000,81", std::nullopt, 10008100}, // typed it reads "1,000,81"
    {"1,000.81", std::nullopt, 10008100},
    {"1.5", 15000, 15000},
    {"1.000", 10000, 10000000},        // typed "1,000" is one; pasted, a thousand
    {"250,75", 2507500, 2507500},
    {"5-", std::nullopt, std::nullopt},
    {"1,2,3", std::nullopt, std::nullopt},
    {"1.00.0", std::nullopt, std::nullopt},
    {"1e3", std::nullopt, std::nullopt, false},
    {"nan", std::nullopt, std::nullopt, false},
    {"inf", std::nullopt, std::nullopt, false},
    {"12 5", std::nullopt, std::nullopt, false},
};

// Rates in percent.
const std::vector<Caso> kTasas{
    {"10.5", 105000, 105000},
    {"10,5", 105000, 105000},
    {"21", 210000, 210000},
    {"2.50", 25000, 25000},
    {"1,2,3", std::nullopt, std::nullopt},
    {"1.00.0", std::nullopt, std::nullopt},
    {"1e3", std::nullopt, std::nullopt, false},
    {"nan", std::nullopt, std::nullopt, false},
    {"inf", std::nullopt, std::nullopt, false},
};

} // namespace numeros_ventanas

TEST_F(NumerosVentanas, ComprasBaseYTasa)
{
    auto* w = requerir(dynamic_cast<frmCompras*>(abrir("frmCompras")), "frmCompras");
    w->txtAno->setText("2024");
    w->cboMes->setValue("3");
    w->cboEmpresa->setValue("1");
    int nro = 0;
    // the box given the text, the others as an office types them: a base of 1.000 at 21 %
    auto probar = [&](QLineEdit* caja, const QString& texto, Forma forma, const char* columna) {
        sql("DELETE FROM Compras");
        w->cmdAgregar->click();
        w->cboTipo->setValue("1");
        w->txtNro1->setText("3");
        w->txtNro2->setText(QString::number(++nro));
        w->txtCodPro->setText(QString::number(proveedor_));
        EXPECT_TRUE(w->txtCodPro_LostFocus());
        w->fecfactura->setDate(QDate(2024, 3, 5));
        w->mskTasa->setText("21");
        w->mskBaseImponible->setText("1000");
        w->mskRetGan->setText("0");
        escribir(caja, texto, forma);
        if (caja == w->mskTasa) w->mskTasa_LostFocus();
        w->mskBaseImponible_LostFocus();
        w->mskTotal_GotFocus();
        w->cmdOk->click();
        Resultado r;
        r.caja = caja->text();
        r.mensajes = dialogos.mensajes();
        if (filas("Compras") == 1) r.guardado = crudo(valor(QString("SELECT ") + columna + " FROM Compras"));
        // the rest of the voucher as typed, not lost to the refusal
        if (!r.guardado) {
            EXPECT_EQ(w->txtNro2->text(), QString::number(nro));
            EXPECT_EQ(w->mskRetGan->text(), "0");
        }
        if (!w->cmdCancelar->isHidden()) w->cmdCancelar->click();
        return r;
    };
    recorrer("Compras base", kImportes,
             [&](const QString& t, Forma f) { return probar(w->mskBaseImponible, t, f, "FCom_BaseImponible"); },
             "Número incorrecto!!");
    recorrer("Compras tasa", kTasas, [&](const QString& t, Forma f) { return probar(w->mskTasa, t, f, "FCom_TasaIva"); },
             "Número incorrecto!!");
    // the VAT of a pasted 1000.81 at a pasted 10.5 %: 105,08505, half to the even cent 105,09
    sql("DELETE FROM Compras");
    w->cmdAgregar->click();
    w->txtNro2->setText("999");
    w->txtCodPro->setText(QString::number(proveedor_));
    EXPECT_TRUE(w->txtCodPro_LostFocus());
    w->fecfactura->setDate(QDate(2024, 3, 5));
    escribir(w->mskTasa, "10.5", Forma::Pegado);
    escribir(w->mskBaseImponible, "1000.81", Forma::Pegado);
    EXPECT_TRUE(w->mskBaseImponible_LostFocus());
    w->mskRetGan->setText("0");
    w->mskTotal_GotFocus();
    w->cmdOk->click();
    EXPECT_EQ(crudo(valor("SELECT FCom_Iva FROM Compras")), 1050900);
    EXPECT_EQ(crudo(valor("SELECT FCom_Total FROM Compras")), 11059000);
}

TEST_F(NumerosVentanas, ArticulosPrecioYDescuento)
{
    auto* w = requerir(dynamic_cast<frmArticulos*>(abrir("frmArticulos")), "frmArticulos");
    sql("DELETE FROM Articulos");
    auto probar = [&](QLineEdit* caja, const QString& texto, Forma forma, const char* columna) {
        sql("DELETE FROM Articulos");
        boton(w, "cmdAgregar")->click();
        w->txtNombre->setText("Abono mensual");
        w->txtLeyenda->setText("Abono de servicios contables");
        w->mskImporte->setText("1000");
        w->mskDto->setText("0");
        escribir(caja, texto, forma);
        boton(w, "cmdOk")->click();
        Resultado r;
        r.caja = caja->text();
        r.mensajes = dialogos.mensajes();
        if (filas("Articulos") == 1) r.guardado = crudo(valor(QString("SELECT ") + columna + " FROM Articulos"));
        if (!r.guardado) EXPECT_EQ(w->txtNombre->text(), "Abono mensual");
        if (!boton(w, "cmdCancelar")->isHidden()) boton(w, "cmdCancelar")->click();
        return r;
    };
    recorrer("Artículos precio", kImportes, [&](const QString& t, Forma f) { return probar(w->mskImporte, t, f, "Art_Importe"); },
             "El IMPORTE debe ser un número");
    recorrer("Artículos descuento", kTasas, [&](const QString& t, Forma f) { return probar(w->mskDto, t, f, "Art_Dto"); },
             "El DESCUENTO debe ser un número");
    // a discount that reads but is out of its range is the window's own refusal
    dialogos.limpiar();
    EXPECT_EQ(probar(w->mskDto, "1.000", Forma::Pegado, "Art_Dto").mensajes, QStringList{"El DESCUENTO debe estar entre 0 y 100"});
}

TEST_F(NumerosVentanas, IvaTasa)
{
    auto* w = requerir(dynamic_cast<frmIva*>(abrir("frmIva")), "frmIva");
    auto probar = [&](const QString& texto, Forma forma) {
        sql("DELETE FROM Iva WHERE Iva_Desc = 'Monotributo Social'");
        boton(w, "cmdAgregar")->click();
        w->txtNombre->setText("Monotributo Social");
        w->txtNomCorto->setText("MS");
        w->cboTipoFac->setValue("2");
        escribir(w->mskTasa, texto, forma);
        boton(w, "cmdOk")->click();
        Resultado r;
        r.caja = w->mskTasa->text();
        r.mensajes = dialogos.mensajes();
        if (valor("SELECT COUNT(*) FROM Iva WHERE Iva_Desc = 'Monotributo Social'").toInt() == 1)
            r.guardado = crudo(valor("SELECT Iva_Tasa FROM Iva WHERE Iva_Desc = 'Monotributo Social'"));
        if (!boton(w, "cmdCancelar")->isHidden()) boton(w, "cmdCancelar")->click();
        return r;
    };
    recorrer("IVA tasa", kTasas, probar, "La TASA debe ser un número");
}

TEST_F(NumerosVentanas, CajaChicaImporte)
{
    auto* f = static_cast<frmCajaChica*>(abrir("frmCajaChica"));
    auto probar = [&](const QString& texto, Forma forma) {
        sql("DELETE FROM CajaChica");
        f->cmdAgregar_Click();
        f->fecMovim->setDate(reloj::hoy());
        f->cboTipo->setValue("1");
        f->cboCuenta->setValue("101");
        f->txtDetalle->setText("Resmas A4");
        escribir(f->mskImporte, texto, forma);
        f->cmdOk_Click();
        Resultado r;
        r.caja = f->mskImporte->text();
        r.mensajes = dialogos.mensajes();
        if (filas("CajaChica") == 1) r.guardado = crudo(valor("SELECT CC_Importe FROM CajaChica"));
        if (!r.guardado) EXPECT_EQ(f->txtDetalle->text(), "Resmas A4");
        if (f->cmdOk->isEnabled()) f->cmdCancelar_Click();
        return r;
    };
    // a text that is no amount is told as such, not as an amount of zero
    recorrer("Caja chica", kImportes, probar, "El IMPORTE no es un importe válido");
}
