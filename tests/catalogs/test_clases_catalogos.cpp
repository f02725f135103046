// The nine key-and-description catalogs, run through one table of cases.
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsDespacho.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsProvincias.h"
#include "catalogs/clsTarjeta.h"
#include "catalogs/clsVendedor.h"
#include "catalogs/clsVersion.h"
#include "catalogs/clsZonas.h"
#include "common/bdprueba.h"
#include <functional>

namespace {

// One catalog object seen through the operations every catalog has.
struct CatalogoVisto {
    virtual ~CatalogoVisto() = default;
    virtual void poner(int clave, const QString& desc) = 0;
    virtual int clave() const = 0;
    virtual QString desc() const = 0;
    virtual bool alta() = 0;
    virtual bool cambio() = 0;
    virtual bool baja() = 0;
    virtual bd::RS get(const QString& c, const QString& o) = 0;
    virtual int primer() = 0;
    virtual QString resolver() = 0;
    virtual ClaseDatos& objeto() = 0;
};

template <class C>
struct Miembros {
    QString C::* desc;
    int C::* clave;
    bool (C::*alta)();
    bool (C::*cambio)();
    bool (C::*baja)();
    bd::RS (C::*get)(const QString&, const QString&);
    int (C::*primer)();
    QString (C::*resolver)();
};

template <class C>
struct CatalogoDe : CatalogoVisto {
    explicit CatalogoDe(Miembros<C> m) : m(m) {}
    C o;
    Miembros<C> m;
    void poner(int k, const QString& d) override { o.*m.clave = k; o.*m.desc = d; }
    int clave() const override { return o.*m.clave; }
    QString desc() const override { return o.*m.desc; }
    bool alta() override { return (o.*m.alta)(); }
    bool cambio() override { return (o.*m.cambio)(); }
    bool baja() override { return (o.*m.baja)(); }
    bd::RS get(const QString& c, const QString& ord) override { return (o.*m.get)(c, ord); }
    int primer() override { return (o.*m.primer)(); }
    QString resolver() override { return (o.*m.resolver)(); }
    ClaseDatos& objeto() override { return o; }
};

struct CasoCatalogo {
    const char* tabla;
    const char* colClave;
    const char* colDesc;
    int ancho;
    bool esProvincia;  // its own boxes and answers
    std::function<std::unique_ptr<CatalogoVisto>()> crear;
};

template <class C>
std::function<std::unique_ptr<CatalogoVisto>()> fabrica(Miembros<C> m)
{
    return [m] { return std::make_unique<CatalogoDe<C>>(m); };
}

std::ostream& operator<<(std::ostream& os, const CasoCatalogo& c) { return os << c.tabla; }

const std::vector<CasoCatalogo>& casosCatalogo()
{
    static const std::vector<CasoCatalogo> v{
        {"Vendedor", "Ven_Id", "Ven_Desc", 25, false, fabrica<clsVendedor>({&clsVendedor::Desc, &clsVendedor::Id,
            &clsVendedor::addVendedor, &clsVendedor::updateVendedor, &clsVendedor::deleteVendedor,
            &clsVendedor::getVendedor, &clsVendedor::GetPrimerVendedor, &clsVendedor::ResolverVendedor})},
        {"Provincias", "Prov_Id", "Prov_Nombre", 25, true, fabrica<clsProvincias>({&clsProvincias::Nombre,
            &clsProvincias::Cod, &clsProvincias::addProvincia, &clsProvincias::updateProvincia,
            &clsProvincias::deleteProvincia, &clsProvincias::getProvincias, &clsProvincias::getPrimerProvincia,
            &clsProvincias::resolverPvcia})},
        {"CondiPago", "CP_Id", "CP_Desc", 25, false, fabrica<clsCondiPago>({&clsCondiPago::Desc, &clsCondiPago::Id,
            &clsCondiPago::addCondiPago, &clsCondiPago::updateCondiPago, &clsCondiPago::deleteCondiPago,
            &clsCondiPago::getCondiPago, &clsCondiPago::GetPrimerCP, &clsCondiPago::ResolverCP})},
        {"Despacho", "Desp_Id", "Desp_Desc", 20, false, fabrica<clsDespacho>({&clsDespacho::Desc, &clsDespacho::Id,
            &clsDespacho::addDespacho, &clsDespacho::updateDespacho, &clsDespacho::deleteDespacho,
            &clsDespacho::getDespacho, &clsDespacho::GetPrimerDespacho, &clsDespacho::ResolverDespacho})},
        {"Imputacion", "Impu_Id", "Impu_Desc", 25, false, fabrica<clsImputacion>({&clsImputacion::Desc,
            &clsImputacion::Id, &clsImputacion::addImputacion, &clsImputacion::updateImputacion,
            &clsImputacion::deleteImputacion, &clsImputacion::getImputacion, &clsImputacion::GetPrimerImputacion,
            &clsImputacion::ResolverImputacion})},
        {"Zonas", "Zona_Id", "Zona_Desc", 20, false, fabrica<clsZonas>({&clsZonas::Desc, &clsZonas::Id,
            &clsZonas::addZonas, &clsZonas::updateZonas, &clsZonas::deleteZonas, &clsZonas::getZonas,
            &clsZonas::GetPrimerZonas, &clsZonas::ResolverZonas})},
        {"Version", "Ver_Id", "Ver_Desc", 20, false, fabrica<clsVersion>({&clsVersion::Desc, &clsVersion::Id,
            &clsVersion::addVersion, &clsVersion::updateVersion, &clsVersion::deleteVersion,
            &clsVersion::getVersion, &clsVersion::GetPrimerVersion, &clsVersion::ResolverVersion})},
        {"Estado", "Est_Id", "Est_Desc", 25, false, fabrica<clsEstado>({&clsEstado::Desc, &clsEstado::Id,
            &clsEstado::addEstado, &clsEstado::updateEstado, &clsEstado::deleteEstado, &clsEstado::getEstado,
            &clsEstado::GetPrimerEstado, &clsEstado::ResolverEstado})},
        {"Tarjetas", "Tarj_Id", "Tarj_Desc", 25, false, fabrica<clsTarjeta>({&clsTarjeta::Desc, &clsTarjeta::Id,
            &clsTarjeta::addTarjetas, &clsTarjeta::updateTarjetas, &clsTarjeta::deleteTarjetas,
            &clsTarjeta::getTarjetas, &clsTarjeta::GetPrimerTarjetas, &clsTarjeta::ResolverTarjetas})},
    };
    return v;
}

class ClasesCatalogo : public prueba::BdPrueba, public ::testing::WithParamInterface<CasoCatalogo> {
protected:
    const CasoCatalogo& caso() const { return GetParam(); }
    QString tabla() const { return caso().tabla; }
    QString colClave() const { return caso().colClave; }
    QString colDesc() const { return caso().colDesc; }
    QString noHay() const { return caso().esProvincia ? "No Encontrada" : "*"; }
    int maxClave() { return valor("SELECT COALESCE(max(" + colClave() + "),0) FROM " + tabla()).toInt(); }
    int cuenta() { return valor("SELECT count(*) FROM " + tabla()).toInt(); }
};

TEST_P(ClasesCatalogo, AltaCambioBajaYLectura)
{
    auto c = caso().crear();
    const int previo = maxClave();

    c->poner(0, "Primero");
    ASSERT_TRUE(c->alta());
    EXPECT_EQ(c->clave(), 0) << "the new key is not read back";
    c->poner(0, "Segundo");
    ASSERT_TRUE(c->alta());

    // One row loads both properties; its key comes after every row already there.
    ASSERT_TRUE(c->get(colDesc() + " = 'Primero'", ""));
    const int k1 = c->clave();
    EXPECT_EQ(c->desc(), "Primero");
    EXPECT_GT(k1, previo);

    // Several rows: the set, in the order asked, and the properties untouched.
    bd::RS todos = c->get("   ", colClave() + " DESC");
    ASSERT_TRUE(todos);
    EXPECT_EQ(todos->RecordCount(), cuenta());
    EXPECT_EQ(todos->campo(colDesc()).texto(), "Segundo");
    EXPECT_EQ(c->clave(), k1);
    EXPECT_EQ(c->desc(), "Primero");

    c->poner(k1, "Cambiado");
    ASSERT_TRUE(c->cambio());
    c->poner(k1, "");
    EXPECT_EQ(c->resolver(), "Cambiado");

    ASSERT_TRUE(c->baja());
    EXPECT_FALSE(c->get(colClave() + " = " + QString::number(k1), ""));
    EXPECT_EQ(c->resolver(), noHay());
    EXPECT_TRUE(c->baja()) << "deleting a key no row has is not a failure";
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_P(ClasesCatalogo, TextoMasLargoQueLaColumna)
{
    auto c = caso().crear();
    const int antes = cuenta();
    const QString justo(caso().ancho, 'x');
    const QString largo(caso().ancho + 1, 'y');

    c->poner(0, justo);
    ASSERT_TRUE(c->alta());
    ASSERT_TRUE(dialogos.mostrados.isEmpty());

    c->poner(0, largo);
    EXPECT_FALSE(c->alta());
    const QString separador = caso().esProvincia ? "  " : " ";
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith(QString::number(bd::ERR_TEXTO_LARGO) + separador));
    EXPECT_FALSE(dialogos.mostrados[0].texto.mid(QString::number(bd::ERR_TEXTO_LARGO).size() + separador.size())
                     .startsWith(" "));
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("INSERT INTO " + tabla()));
    EXPECT_TRUE(dialogos.mostrados[1].texto.contains("?"));
    EXPECT_EQ(cuenta(), antes + 1);

    dialogos.limpiar();
    ASSERT_TRUE(c->get(colDesc() + " = '" + justo + "'", ""));
    const int k = c->clave();
    c->poner(k, largo);
    EXPECT_FALSE(c->cambio());
    if (caso().esProvincia) {
        ASSERT_EQ(dialogos.mostrados.size(), 1) << "the provinces' update shows no statement";
        EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith(QString::number(bd::ERR_TEXTO_LARGO) + "  "));
    } else {
        ASSERT_EQ(dialogos.mostrados.size(), 2);
        EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("UPDATE " + tabla()));
        EXPECT_TRUE(dialogos.mostrados[1].texto.endsWith(" = " + QString::number(k)));
    }
    c->poner(k, "");
    EXPECT_EQ(c->resolver(), justo) << "the failed update changed nothing";
}

TEST_P(ClasesCatalogo, TablaVaciaYDescripcionNula)
{
    sql("DELETE FROM " + tabla());
    auto c = caso().crear();
    c->poner(3, "queda");
    EXPECT_EQ(c->primer(), 0);
    EXPECT_FALSE(c->get("", colClave()));
    EXPECT_EQ(c->clave(), 3);
    EXPECT_EQ(c->desc(), "queda");
    EXPECT_EQ(c->resolver(), noHay());

    sql("INSERT INTO " + tabla() + " (" + colDesc() + ") VALUES ('b')");
    sql("INSERT INTO " + tabla() + " (" + colDesc() + ") VALUES (NULL)");
    const int menor = valor("SELECT min(" + colClave() + ") FROM " + tabla()).toInt();
    const int nula = valor("SELECT " + colClave() + " FROM " + tabla() + " WHERE " + colDesc() + " IS NULL").toInt();
    EXPECT_EQ(c->primer(), menor);
    ASSERT_TRUE(c->get(colClave() + " = " + QString::number(nula), ""));
    EXPECT_EQ(c->clave(), nula);
    EXPECT_EQ(c->desc(), "");
    EXPECT_EQ(c->resolver(), "");
}

TEST_P(ClasesCatalogo, ConLaConexionCaida)
{
    auto c = caso().crear();
    c->objeto().conexion().cerrar();
    c->poner(7, "algo");
    EXPECT_EQ(c->resolver(), caso().esProvincia ? QString("No Encontrada") : QString("7 - Desconocido"));
    EXPECT_EQ(c->primer(), 0);
    EXPECT_FALSE(c->get("", ""));
    EXPECT_FALSE(c->baja());
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << "delete, get and the lookups fail silently";
    EXPECT_FALSE(c->alta());
    EXPECT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(c->clave(), 7);
    EXPECT_EQ(c->desc(), "algo");
}

INSTANTIATE_TEST_SUITE_P(Catalogos, ClasesCatalogo, ::testing::ValuesIn(casosCatalogo()),
                         [](const ::testing::TestParamInfo<CasoCatalogo>& i) { return std::string(i.param.tabla); });

} // namespace
