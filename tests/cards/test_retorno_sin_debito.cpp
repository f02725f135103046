// An approved return record that settles no stored debit is booked once, whatever return file
// brings it again; equal records of one file are separate debits.
#include "cards/LiquidoTarjetas.h"
#include "collections/clsPagos.h"
#include "common/bdprueba.h"
#include <gtest/gtest.h>

namespace test_retorno_sin_debito_ {

// A return record of the processor's layout (224 characters).
QByteArray Registro(const char* cod, const char* centavos, const char* tarjeta)
{
    QByteArray l = "1" + QByteArray(223, ' ');
    auto poner = [&](int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
    poner(27, tarjeta);
    poner(63, QByteArray(centavos).rightJustified(15, '0'));
    poner(105, cod);
    poner(130, "A");
    poner(131, "00");
    poner(133, QByteArray("APROBADA").leftJustified(29, ' '));
    poner(209, "0000000000000000");
    return l + "\r\n";
}

class RetornoSinDebito : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        prueba::BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Velmo SA'), (2, 'Ruvelo SRL')");
        for (int cod : {7, 123, 4512})
            sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_Tarjeta, Cli_NroTarjeta, "
                        "Cli_Imputacion, Cli_TipoIva, Cli_CondiPago) VALUES (%1, 'Cliente %1', 1, %2, 0, 1, '4540%1', 10, 1, 1)")
                    .arg(cod).arg(cod == 4512 ? 2 : 1));
    }
    int pagos(int cliente) { return valor("SELECT COUNT(*) FROM Pagos WHERE Pag_FPago = 3 AND Pag_Cliente = " + QString::number(cliente)).toInt(); }
};

TEST_F(RetornoSinDebito, SeRegistraUnaSolaVezEntreArchivos)
{
    // no debit is stored for any of them: 4512 was presented twice with the same amount
    const QByteArray a = Registro("04512", "1250050", "4509000011112222"), b = Registro("00123", "3400000", "4509000033334444");
    clsPagos p;
    tarjetas::ResultadoRetorno r =
        tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("0RDVISA 20240605\r\n" + a + a + b + "9000003\r\n"), "RD0605.txt", QDate(2024, 6, 10), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 3);
    EXPECT_EQ(pagos(4512), 2);
    EXPECT_EQ(pagos(123), 1);

    // another return with another header brings one of 4512's records and 123's again, and 7's
    const QByteArray c = Registro("00007", "98765", "4509000055556666");
    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("0RDVISA 20240612 REENVIO\r\n" + b + a + c + "9000003\r\n"), "RD0612.txt",
                                   QDate(2024, 6, 14), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    EXPECT_EQ(r.YaCobrados, (QStringList{"123", "4512"}));
    EXPECT_EQ(pagos(4512), 2);
    EXPECT_EQ(pagos(123), 1);
    EXPECT_EQ(pagos(7), 1);
    EXPECT_EQ(valor("SELECT Pag_Importe FROM Pagos WHERE Pag_Cliente = 7").toString().left(6), "987.65");

    // a third copy of 4512's record is a debit not booked before
    r = tarjetas::IncorporoRetorno(tarjetas::LeoRetorno("CAB\r\n" + a + a + a), "RD0620.txt", QDate(2024, 6, 20), p);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Registrados, 1);
    EXPECT_EQ(pagos(4512), 3);
}

} // namespace test_retorno_sin_debito_
