// Amounts typed by hand in the invoice window's cells and the receipt boxes: every form a
// person writes is read as the shared reader reads it, and dots that do not group thousands in
// threes are refused instead of dropped.
#include "collections/frmCobranza.h"
#include "sales/frmFactu.h"
#include <gtest/gtest.h>
#include <optional>

TEST(PuroImportesTecleados, FormasEscritasPorUnaPersona)
{
    struct Caso { const char* texto; bool ok; qint64 centavos; };
    // cents worked by hand
    const Caso casos[] = {
        {"1.234,50", true, 123450},     {"1234,50", true, 123450},     {"1234.5", true, 123450},
        {"12.5", true, 1250},           {"1.500", true, 150000},       {"1.500.000", true, 150000000},
        {"2.345.678,90", true, 234567890}, {"-1.234,50", true, -123450}, {",5", true, 50},
        {"1.50,00", false, 0},          {"1.2.3", false, 0},           {"12,3,4", false, 0},
        {"1,234.5.6", false, 0},        {"1.23", true, 123},           {"1a", false, 0},
        {"10.000,5", true, 1000050},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        bool ok = false;
        const Moneda f = frmFactu::LeerImporte(c.texto, &ok);
        const std::optional<Moneda> r = frmCobranza::LeerImporte(c.texto);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(r.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(f, Moneda::desdeCentavos(c.centavos));
            EXPECT_EQ(r.value_or(Moneda()), Moneda::desdeCentavos(c.centavos));
        }
    }
}
