// The windows' amount boxes and cells read what the program shows through the one reader:
// every form of "$ 1.234,56" gives the same amount, and a malformed one is refused instead of
// being read as some other number.
#include "collections/frmCobranza.h"
#include "collections/frmCuponRapiPago.h"
#include "platform/moneda.h"
#include "purchases/frmCajaChica.h"
#include "sales/frmFactu.h"
#include "shell/frmMantenimiento.h"
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace test_importes_mostrados {

using Lector = std::function<std::optional<Moneda>(const QString&)>;

template <class F>
Lector conOk(F f)
{
    return [f](const QString& t) -> std::optional<Moneda> {
        bool ok = false;
        const Moneda m = f(t, &ok);
        return ok ? std::optional<Moneda>(m) : std::nullopt;
    };
}

} // namespace test_importes_mostrados

using namespace test_importes_mostrados;

TEST(PuroImportesMostrados, CadaVentanaLeeLoQueMuestraYRechazaLoMalFormado)
{
    const std::pair<const char*, Lector> lectores[] = {
        {"frmFactu", conOk([](const QString& t, bool* ok) { return frmFactu::LeerImporte(t, ok); })},
        {"frmCajaChica", conOk([](const QString& t, bool* ok) { return frmCajaChica::LeerImporte(t, ok); })},
        {"Moneda::leerTecleado", conOk([](const QString& t, bool* ok) { return Moneda::leerTecleado(t, ok); })},
        {"frmCobranza", [](const QString& t) { return frmCobranza::LeerImporte(t); }},
        {"frmCuponRapiPago", [](const QString& t) { return frmCuponRapiPago::LeerImporte(t); }},
    };
    // cents, worked by hand
    struct Caso { const char* texto; bool ok; qint64 centavos; };
    const Caso casos[] = {
        {"$ 1.234,56", true, 123456}, {"-$ 1.234,56", true, -123456}, {"$ -1.234,56", true, -123456},
        {"$1.234,56", true, 123456}, {"  $ 0,50 ", true, 50}, {"$ 1.000.000,00", true, 100000000},
        {"$ 1.23,4", false, 0},      // a dot out of its place among the thousands
        {"$ 12.34", false, 0},
        {"$ 1 234,56", false, 0},    // a blank inside the number
        {"$ abc", false, 0}, {"$", false, 0}, {"$ 1,2,3", false, 0}, {"$$ 5,00", false, 0}, {"-$ -5,00", false, 0},
    };
    for (const auto& [ventana, leer] : lectores)
        for (const Caso& c : casos) {
            const std::optional<Moneda> m = leer(QString::fromUtf8(c.texto));
            if (!c.ok) EXPECT_FALSE(m) << ventana << " " << c.texto;
            else EXPECT_EQ(m, std::optional<Moneda>(Moneda::desdeCentavos(c.centavos))) << ventana << " " << c.texto;
        }
}

// Text pasted into any amount box from a mail, a PDF or a spreadsheet: every window reads it as
// the same amount or refuses it; no dot is dropped and no "1e3" or "nan" becomes a number.
TEST(PuroImportesMostrados, LoPegadoSeLeeIgualEnCadaVentana)
{
    const std::pair<const char*, Lector> lectores[] = {
        {"frmFactu", conOk([](const QString& t, bool* ok) { return frmFactu::LeerImporte(t, ok); })},
        {"frmCajaChica", conOk([](const QString& t, bool* ok) { return frmCajaChica::LeerImporte(t, ok); })},
        {"Moneda::leerTecleado", conOk([](const QString& t, bool* ok) { return Moneda::leerTecleado(t, ok); })},
        {"frmCobranza", [](const QString& t) { return frmCobranza::LeerImporte(t); }},
        {"frmCuponRapiPago", [](const QString& t) { return frmCuponRapiPago::LeerImporte(t); }},
    };
    struct Caso { const char* texto; bool ok; qint64 centavos; };
    const Caso casos[] = {
        {"1000.81", true, 100081}, {"1,000.81", true, 100081}, {"1.000,81", true, 100081}, {"1.5", true, 150},
        {"1.000", true, 100000},   {"(12,00)", true, -1200},   {"-250,75", true, -25075},
        {"1e3", false, 0},         {"nan", false, 0},          {"inf", false, 0},          {"5-", false, 0},
        {"1,2,3", false, 0},       {"1.00.0", false, 0},
    };
    for (const auto& [ventana, leer] : lectores)
        for (const Caso& c : casos) {
            const std::optional<Moneda> m = leer(QString::fromUtf8(c.texto));
            if (!c.ok) EXPECT_FALSE(m) << ventana << " " << c.texto;
            else EXPECT_EQ(m, std::optional<Moneda>(Moneda::desdeCentavos(c.centavos))) << ventana << " " << c.texto;
        }
}
