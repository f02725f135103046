// The settings reader: a key left empty, as the example file ships most of them, reads as the
// caller's default, in every reader; a list written without quotes reads as written.
#include "common/bdprueba.h"
#include "platform/archivoini.h"
#include "platform/config.h"
#include <QDir>
#include <QFile>

namespace test_config_vacias {

class PuroConfigVacias : public prueba::CarpetaPrueba {
protected:
    void escribirAjustes(const QByteArray& texto)
    {
        QFile f(config::archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        f.close();
        config::recargar();
    }
};

TEST_F(PuroConfigVacias, VaciaOAusenteTomaElValorPorDefecto)
{
    ASSERT_NO_FATAL_FAILURE(escribirAjustes("; ajustes de la oficina\n"
                                            "[Prueba]\n"
                                            "Vacia=\n"
                                            "Blancos=   \n"
                                            "Comillas=\"\"\n"
                                            "Lista=25,587\n"
                                            "ListaCitada=\"2,3,7,8\"\n"
                                            "Numero= 45\n"
                                            "Texto=Servicios Contables SRL\n"
                                            "Si=1\n"
                                            "No=no\n"));
    const struct {
        const char* clave;
        const char* texto;   // with "D" as default
        int entero;          // with 7 as default
        bool booleano;       // with true as default
    } casos[] = {
        {"Prueba/Vacia", "D", 7, true},       {"Prueba/Blancos", "D", 7, true},
        {"Prueba/Comillas", "D", 7, true},    {"Prueba/Ausente", "D", 7, true},
        {"Prueba/Lista", "25,587", 7, false}, {"Prueba/ListaCitada", "2,3,7,8", 7, false},
        {"Prueba/Numero", "45", 45, false},   {"Prueba/Texto", "Servicios Contables SRL", 7, false},
        {"Prueba/Si", "1", 1, true},          {"Prueba/No", "no", 7, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(config::texto(c.clave, "D"), c.texto);
        EXPECT_EQ(config::entero(c.clave, 7), c.entero);
        EXPECT_EQ(config::booleano(c.clave, true), c.booleano);
    }
    EXPECT_EQ(config::booleano("Prueba/Si", false), true);
    EXPECT_EQ(config::texto("Prueba/Vacia"), QString());
}

// The example copied as it ships: every key it leaves empty reads as its default, the title
// among them, and the lists it fills read as written.
TEST_F(PuroConfigVacias, ElEjemploCopiadoTalCual)
{
    QFile ejemplo(QDir::cleanPath(QStringLiteral(QEL_TEST_FIXTURES) + "/../../qel.ini.example"));
    ASSERT_TRUE(ejemplo.open(QIODevice::ReadOnly));
    ASSERT_NO_FATAL_FAILURE(escribirAjustes(ejemplo.readAll()));
    EXPECT_EQ(config::TituloAplicacion(), "Qel Rudodove - Administración");
    EXPECT_EQ(config::texto("SMTP/PuertosSTARTTLS", "x"), "25,587");
    EXPECT_EQ(config::entero("SMTP/PuertoHosting", 25), 465);

    const ini::Archivo crudo = ini::Archivo::leer(config::archivo());
    int vacias = 0;
    for (const QString& k : crudo.claves()) {
        if (!crudo.valor(k).trimmed().isEmpty()) continue;
        ++vacias;
        EXPECT_EQ(config::texto(k, "por defecto"), "por defecto") << qPrintable(k);
        EXPECT_EQ(config::entero(k, 1234), 1234) << qPrintable(k);
        EXPECT_TRUE(config::booleano(k, true)) << qPrintable(k);
    }
    // the example leaves most keys empty: the loop above must have seen them
    EXPECT_GT(vacias, 50);
}

} // namespace test_config_vacias
