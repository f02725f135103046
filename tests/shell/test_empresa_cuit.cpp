// The companies window keeps only tax numbers whose check digit is right: the number goes to
// the tax authority with every voucher.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/frmEmpresa.h"
#include "shell/globales.h"

using namespace prueba;

class EmpresaCuit : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SeparadorCampos = "\t";
        sql("INSERT INTO Provincias (Prov_Nombre) VALUES ('Buenos Aires')");
        prov_ = valor("SELECT MAX(Prov_Id) FROM Provincias").toInt();
    }
    int prov_ = 0;
};

// Digits worked by hand with the weights 5,4,3,2,7,6,5,4,3,2: for 30-71234567 the sum is
// 15+0+21+2+14+18+20+20+18+14 = 142, 142 mod 11 = 10, 11 - 10 = 1; for 20-12345678 the sum is
// 10+0+3+4+21+24+25+24+21+16 = 148, mod 11 = 5, digit 6; for 30-11111111 the sum is 47, mod 11 = 3,
// digit 8; for 30-71111111 the sum is 15+0+21+2+7+6+5+4+3+2 = 65, mod 11 = 10, digit 1; for
// 20-00000001 the sum is 10+2 = 12, mod 11 = 1, 11 - 1 = 10 fits no digit.
TEST_F(EmpresaCuit, ElDigitoVerificadorDecideSiSeGuarda)
{
    // guardado: what the table holds, always with its two dashes
    struct Caso { const char* cuit; const char* mensaje; const char* guardado = ""; };
    const Caso casos[] = {
        {"30-71234567-2", "CUIT inválido: el dígito verificador no corresponde"},
        {"30-71234567-0", "CUIT inválido: el dígito verificador no corresponde"},
        {"20-12345678-9", "CUIT inválido: el dígito verificador no corresponde"},
        {"20-00000001-0", "CUIT inválido: el dígito verificador no corresponde"},
        {"20-0000000a-1", "CUIT inválido: el dígito verificador no corresponde"},
        {"30-7123456-1", "El CUIT debe tener 11 dígitos (por ejemplo 30-71234567-1)"},
        {"30-71234567-1", nullptr, "30-71234567-1"},
        {"20123456786", nullptr, "20-12345678-6"},
        {" 30711111111 ", nullptr, "30-71111111-1"},
        {"3071111111-1", nullptr, "30-71111111-1"},
        {"30-11111111-8", nullptr, "30-11111111-8"},
        // typed with blanks or dots, as on a printed voucher or a DNI
        {"20 12345678 6", nullptr, "20-12345678-6"},
        {"20.12345678.6", nullptr, "20-12345678-6"},
        {"20-12.345.678-6", nullptr, "20-12345678-6"},
        {" 30 7123 4567 1 ", nullptr, "30-71234567-1"},
        {"20 12345678 9", "CUIT inválido: el dígito verificador no corresponde"},
        {"20.12345678.5", "CUIT inválido: el dígito verificador no corresponde"},
        {"20.1234567.6", "El CUIT debe tener 11 dígitos (por ejemplo 30-71234567-1)"},
        {"20_12345678_6", "El CUIT debe tener 11 dígitos (por ejemplo 30-71234567-1)"},
        {"", nullptr, ""},   // not known yet: its vouchers wait for it
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuit);
        sql("DELETE FROM empresa");
        frmEmpresa* w = dynamic_cast<frmEmpresa*>(abrir("frmEmpresa"));
        ASSERT_TRUE(w);
        boton(w, "cmdAgregar")->click();
        caja(w, "txtNombre")->setText("Qel SA");
        w->cboProv->setValue(QString::number(prov_));
        caja(w, "txtCUIT")->setText(QString::fromUtf8(c.cuit));
        dialogos.limpiar();
        boton(w, "cmdOk")->click();
        if (c.mensaje) {
            EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_TRUE(enEdicion(w));
            EXPECT_EQ(valor("SELECT COUNT(*) FROM empresa").toInt(), 0);
        } else {
            EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
            EXPECT_EQ(valor("SELECT Emp_CUIT FROM empresa").toString(), QString::fromUtf8(c.guardado));
            EXPECT_EQ(caja(w, "txtCUIT")->text(), QString::fromUtf8(c.guardado));
        }
        cerrarVentanas();
    }
}

TEST_F(EmpresaCuit, EditarConUnDigitoEquivocadoNoCambiaNada)
{
    sql("INSERT INTO empresa (Emp_Nombre, Emp_Prov, Emp_CUIT, Emp_NRE) VALUES ('Qel SA', " + QString::number(prov_)
        + ", '30-71234567-1', 7)");
    frmEmpresa* w = dynamic_cast<frmEmpresa*>(abrir("frmEmpresa"));
    ASSERT_TRUE(w);
    boton(w, "cmdEditar")->click();
    caja(w, "txtCUIT")->setText("30-71234567-2");
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("CUIT inválido: el dígito verificador no corresponde")});
    EXPECT_EQ(valor("SELECT Emp_CUIT FROM empresa").toString(), "30-71234567-1");
}
