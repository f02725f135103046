// The catalogs seen through their key and description, run through one table of cases; what
// each does differently (long texts, boxes, answers of the lookups) is a column of the table.
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsCuentas.h"
#include "catalogs/clsDespacho.h"
#include "catalogs/clsEstado.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsProvincias.h"
#include "catalogs/clsTarjeta.h"
#include "catalogs/clsTipoCaso.h"
#include "catalogs/clsTipoEvento.h"
#include "catalogs/clsVendedor.h"
#include "catalogs/clsVersion.h"
#include "catalogs/clsZonas.h"
#include "common/bdprueba.h"
#include <functional>

namespace {

// One catalog object seen through the operations the catalogs share; a class without the first
// key or the lookup of a description answers tienePrimer / tieneResolver false.
struct CatalogoVisto {
    virtual ~CatalogoVisto() = default;
    virtual void poner(int clave, const QString& desc) = 0;
    virtual int clave() const = 0;
    virtual QString desc() const = 0;
    virtual bool alta() = 0;
    virtual bool cambio() = 0;
    virtual bool baja() = 0;
    virtual bd::RS get(const QString& c, const QString& o) = 0;
    virtual bool tienePrimer() const = 0;
    virtual int primer() = 0;
    virtual bool tieneResolver() const = 0;
    // The description of the row whose key the object holds.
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
    std::function<int(C&)> primer;
    std::function<QString(C&)> resolver;
};

template <class C>
struct CatalogoDe : CatalogoVisto {
    explicit CatalogoDe(Miembros<C> m) : m(std::move(m)) {}
    C o;
    Miembros<C> m;
    void poner(int k, const QString& d) override { o.*m.clave = k; o.*m.desc = d; }
    int clave() const override { return o.*m.clave; }
    QString desc() const override { return o.*m.desc; }
    bool alta() override { return (o.*m.alta)(); }
    bool cambio() override { return (o.*m.cambio)(); }
    bool baja() override { return (o.*m.baja)(); }
    bd::RS get(const QString& c, const QString& ord) override { return (o.*m.get)(c, ord); }
    bool tienePrimer() const override { return bool(m.primer); }
    int primer() override { return m.primer(o); }
    bool tieneResolver() const override { return bool(m.resolver); }
    QString resolver() override { return m.resolver(o); }
    ClaseDatos& objeto() override { return o; }
};

// What a description longer than its column does.
enum class Largo {
    Rechaza,        // the write is refused with its boxes
    Corta,          // stored cut to the column; the property keeps the whole text
    CortaYDevuelve, // stored cut, and the property is cut as well
};

struct CasoCatalogo {
    const char* tabla;
    const char* colClave;
    const char* colDesc;
    int ancho;
    Largo largo;
    const char* blancos;       // between the error's number and its description in the boxes
    bool sentenciaAlta;        // a failed add shows the statement in a second box
    bool sentenciaCambio;      // and so does a failed update
    int primerSinFilas;        // the first key of an empty table, or when the query fails
    const char* noHay;         // the lookup of a key no row has
    const char* falla;         // the lookup of key 7 when the query fails
    std::function<std::unique_ptr<CatalogoVisto>()> crear;
    bool bajaEnTransaccion = false;  // the delete opens a transaction of its own before the row
};

template <class C>
std::function<std::unique_ptr<CatalogoVisto>()> fabrica(Miembros<C> m)
{
    return [m] { return std::make_unique<CatalogoDe<C>>(m); };
}

// The usual first key and lookup of a catalog: members without arguments.
template <class C>
std::function<int(C&)> primerDe(int (C::*f)()) { return [f](C& o) { return (o.*f)(); }; }
template <class C>
std::function<QString(C&)> resolverDe(QString (C::*f)()) { return [f](C& o) { return (o.*f)(); }; }

std::ostream& operator<<(std::ostream& os, const CasoCatalogo& c) { return os << c.tabla; }

const std::vector<CasoCatalogo>& casosCatalogo()
{
    static const std::vector<CasoCatalogo> v{
        {"Vendedor", "Ven_Id", "Ven_Desc", 25, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsVendedor>({&clsVendedor::Desc, &clsVendedor::Id, &clsVendedor::addVendedor, &clsVendedor::updateVendedor,
             &clsVendedor::deleteVendedor, &clsVendedor::getVendedor, primerDe(&clsVendedor::GetPrimerVendedor),
             resolverDe(&clsVendedor::ResolverVendedor)})},
        // the provinces: two blanks in their boxes, no statement after a failed update, one answer
        {"Provincias", "Prov_Id", "Prov_Nombre", 25, Largo::Rechaza, "  ", true, false, 0, "No Encontrada", "No Encontrada",
         fabrica<clsProvincias>({&clsProvincias::Nombre, &clsProvincias::Cod, &clsProvincias::addProvincia,
             &clsProvincias::updateProvincia, &clsProvincias::deleteProvincia, &clsProvincias::getProvincias,
             primerDe(&clsProvincias::getPrimerProvincia), resolverDe(&clsProvincias::resolverPvcia)})},
        {"CondiPago", "CP_Id", "CP_Desc", 25, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsCondiPago>({&clsCondiPago::Desc, &clsCondiPago::Id, &clsCondiPago::addCondiPago,
             &clsCondiPago::updateCondiPago, &clsCondiPago::deleteCondiPago, &clsCondiPago::getCondiPago,
             primerDe(&clsCondiPago::GetPrimerCP), resolverDe(&clsCondiPago::ResolverCP)})},
        {"Despacho", "Desp_Id", "Desp_Desc", 20, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsDespacho>({&clsDespacho::Desc, &clsDespacho::Id, &clsDespacho::addDespacho, &clsDespacho::updateDespacho,
             &clsDespacho::deleteDespacho, &clsDespacho::getDespacho, primerDe(&clsDespacho::GetPrimerDespacho),
             resolverDe(&clsDespacho::ResolverDespacho)})},
        {"Imputacion", "Impu_Id", "Impu_Desc", 25, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsImputacion>({&clsImputacion::Desc, &clsImputacion::Id, &clsImputacion::addImputacion,
             &clsImputacion::updateImputacion, &clsImputacion::deleteImputacion, &clsImputacion::getImputacion,
             primerDe(&clsImputacion::GetPrimerImputacion), resolverDe(&clsImputacion::ResolverImputacion)})},
        {"Zonas", "Zona_Id", "Zona_Desc", 20, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsZonas>({&clsZonas::Desc, &clsZonas::Id, &clsZonas::addZonas, &clsZonas::updateZonas,
             &clsZonas::deleteZonas, &clsZonas::getZonas, primerDe(&clsZonas::GetPrimerZonas),
             resolverDe(&clsZonas::ResolverZonas)})},
        {"Version", "Ver_Id", "Ver_Desc", 20, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsVersion>({&clsVersion::Desc, &clsVersion::Id, &clsVersion::addVersion, &clsVersion::updateVersion,
             &clsVersion::deleteVersion, &clsVersion::getVersion, primerDe(&clsVersion::GetPrimerVersion),
             resolverDe(&clsVersion::ResolverVersion)})},
        {"Estado", "Est_Id", "Est_Desc", 25, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsEstado>({&clsEstado::Desc, &clsEstado::Id, &clsEstado::addEstado, &clsEstado::updateEstado,
             &clsEstado::deleteEstado, &clsEstado::getEstado, primerDe(&clsEstado::GetPrimerEstado),
             resolverDe(&clsEstado::ResolverEstado)})},
        {"Tarjetas", "Tarj_Id", "Tarj_Desc", 25, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsTarjeta>({&clsTarjeta::Desc, &clsTarjeta::Id, &clsTarjeta::addTarjetas, &clsTarjeta::updateTarjetas,
             &clsTarjeta::deleteTarjetas, &clsTarjeta::getTarjetas, primerDe(&clsTarjeta::GetPrimerTarjetas),
             resolverDe(&clsTarjeta::ResolverTarjetas)})},
        // the VAT situations look a key up by argument
        {"Iva", "Iva_Id", "Iva_Desc", 25, Largo::Rechaza, " ", true, true, 0, "*", "7 - Desconocido",
         fabrica<clsIva>({&clsIva::Desc, &clsIva::Id, &clsIva::addIva, &clsIva::updateIva, &clsIva::deleteIva, &clsIva::getIva,
             primerDe(&clsIva::GetPrimerIva), [](clsIva& o) { return o.ResolverIva(o.Id); }})},
        // case types: cut to the column, one box with three blanks, 1 as the first key of none
        {"TipoCaso", "TC_Id", "TC_Desc", 30, Largo::Corta, "   ", false, false, 1, "No encontrado", "Desconocido",
         fabrica<clsTipoCaso>({&clsTipoCaso::Desc, &clsTipoCaso::Id, &clsTipoCaso::addTipoCaso, &clsTipoCaso::updateTipoCaso,
             &clsTipoCaso::deleteTipoCaso, &clsTipoCaso::getTipoCaso, primerDe(&clsTipoCaso::primerTipo),
             [](clsTipoCaso& o) { return o.QueCaso(o.Id); }})},
        // event types: cut to the column, one box with two blanks, no first key nor lookup
        {"TipoEvento", "Even_Id", "Even_Descripcion", 30, Largo::Corta, "  ", false, false, 0, "", "",
         fabrica<clsTipoEvento>({&clsTipoEvento::Descripcion, &clsTipoEvento::Id, &clsTipoEvento::addTipoEvento,
             &clsTipoEvento::updateTipoEvento, &clsTipoEvento::deleteTipoEvento, &clsTipoEvento::getTipoEvento, {}, {}})},
        // petty-cash accounts: the name is cut and written back; no lookup; the delete locks the
        // accounts of its code in a transaction first
        {"Cuentas", "Cue_Id", "Cue_Nombre", 30, Largo::CortaYDevuelve, " ", true, true, 0, "", "",
         fabrica<clsCuentas>({&clsCuentas::Nombre, &clsCuentas::Id, &clsCuentas::addCuenta, &clsCuentas::updateCuenta,
             &clsCuentas::deleteCuenta, &clsCuentas::getCuenta, primerDe(&clsCuentas::PrimerCuenta), {}}), true},
    };
    return v;
}

class ClasesCatalogo : public prueba::BdPrueba, public ::testing::WithParamInterface<CasoCatalogo> {
protected:
    const CasoCatalogo& caso() const { return GetParam(); }
    QString tabla() const { return caso().tabla; }
    QString colClave() const { return caso().colClave; }
    QString colDesc() const { return caso().colDesc; }
    int maxClave() { return valor("SELECT COALESCE(max(" + colClave() + "),0) FROM " + tabla()).toInt(); }
    int cuenta() { return valor("SELECT count(*) FROM " + tabla()).toInt(); }
    QString guardado(int k)
    {
        return valor("SELECT " + colDesc() + " FROM " + tabla() + " WHERE " + colClave() + " = " + QString::number(k)).toString();
    }
    // The box of a failed write: the error's number, the row's blanks, the description.
    QString caja(int numero, const QString& descripcion) const { return QString::number(numero) + caso().blancos + descripcion; }
};

TEST_P(ClasesCatalogo, AltaCambioBajaYLectura)
{
    auto c = caso().crear();
    const int previo = maxClave();

    c->poner(0, "Primero");
    ASSERT_TRUE(c->alta());
    const int leida = c->clave();
    c->poner(0, "Segundo");
    ASSERT_TRUE(c->alta());

    // One row loads both properties; its key comes after every row already there.
    c->poner(0, "");
    ASSERT_TRUE(c->get(colDesc() + " = 'Primero'", ""));
    const int k1 = c->clave();
    EXPECT_EQ(c->desc(), "Primero");
    EXPECT_GT(k1, previo);
    EXPECT_EQ(leida, k1) << "the add reads back the key the database gave the row";

    // Several rows: the set, in the order asked, and the properties untouched.
    bd::RS todos = c->get("   ", colClave() + " DESC");
    ASSERT_TRUE(todos);
    EXPECT_EQ(todos->RecordCount(), cuenta());
    EXPECT_EQ(todos->campo(colDesc()).texto(), "Segundo");
    EXPECT_EQ(c->clave(), k1);
    EXPECT_EQ(c->desc(), "Primero");

    c->poner(k1, "Cambiado");
    ASSERT_TRUE(c->cambio());
    EXPECT_EQ(guardado(k1), "Cambiado");
    if (c->tieneResolver()) {
        c->poner(k1, "");
        EXPECT_EQ(c->resolver(), "Cambiado");
    }
    if (c->tienePrimer()) EXPECT_EQ(c->primer(), valor("SELECT min(" + colClave() + ") FROM " + tabla()).toInt());

    c->poner(k1, "");
    ASSERT_TRUE(c->baja());
    EXPECT_FALSE(c->get(colClave() + " = " + QString::number(k1), ""));
    if (c->tieneResolver()) EXPECT_EQ(c->resolver(), caso().noHay);
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    // another workstation deleted it meanwhile: a change or a delete of it is refused in one box
    EXPECT_FALSE(c->baja()) << "deleting a key no row has is not reported as done";
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
    dialogos.limpiar();
    c->poner(k1, "Otra vez");
    EXPECT_FALSE(c->cambio()) << "changing a key no row has is not reported as done";
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM " + tabla() + " WHERE " + colClave() + " = " + QString::number(k1)).toInt(), 0)
        << "nothing written";
}

TEST_P(ClasesCatalogo, TextoMasLargoQueLaColumna)
{
    auto c = caso().crear();
    const int antes = cuenta();
    const QString justo(caso().ancho, 'x');
    const QString largo(caso().ancho + 1, 'y');
    const QString excede = QString("El valor de %1 excede el largo permitido (%2 caracteres)").arg(colDesc()).arg(caso().ancho);

    c->poner(0, justo);
    ASSERT_TRUE(c->alta());
    ASSERT_TRUE(dialogos.mostrados.isEmpty());
    ASSERT_TRUE(c->get(colDesc() + " = '" + justo + "'", ""));
    const int k = c->clave();

    c->poner(0, largo);
    if (caso().largo == Largo::Rechaza) {
        EXPECT_FALSE(c->alta());
        ASSERT_EQ(dialogos.mostrados.size(), caso().sentenciaAlta ? 2 : 1);
        EXPECT_EQ(dialogos.mostrados[0].texto, caja(bd::ERR_TEXTO_LARGO, excede));
        if (caso().sentenciaAlta) {
            EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("INSERT INTO " + tabla()));
            EXPECT_TRUE(dialogos.mostrados[1].texto.contains("?"));
        }
        EXPECT_EQ(cuenta(), antes + 1);

        dialogos.limpiar();
        c->poner(k, largo);
        EXPECT_FALSE(c->cambio());
        ASSERT_EQ(dialogos.mostrados.size(), caso().sentenciaCambio ? 2 : 1);
        EXPECT_EQ(dialogos.mostrados[0].texto, caja(bd::ERR_TEXTO_LARGO, excede));
        if (caso().sentenciaCambio) {
            EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("UPDATE " + tabla()));
            EXPECT_TRUE(dialogos.mostrados[1].texto.endsWith(" = " + QString::number(k)));
        }
        EXPECT_EQ(guardado(k), justo) << "the failed update changed nothing";
    } else {
        // stored cut to the column, without a box
        const QString queda = caso().largo == Largo::CortaYDevuelve ? largo.left(caso().ancho) : largo;
        ASSERT_TRUE(c->alta());
        EXPECT_EQ(c->desc(), queda);
        EXPECT_EQ(cuenta(), antes + 2);
        EXPECT_EQ(valor("SELECT count(*) FROM " + tabla() + " WHERE " + colDesc() + " = '" + largo.left(caso().ancho) + "'").toInt(),
                  1);
        const QString otro(caso().ancho + 5, 'z');
        c->poner(k, otro);
        ASSERT_TRUE(c->cambio());
        EXPECT_EQ(c->desc(), caso().largo == Largo::CortaYDevuelve ? otro.left(caso().ancho) : otro);
        EXPECT_EQ(guardado(k), otro.left(caso().ancho));
        if (c->tieneResolver()) {
            c->poner(k, "");
            EXPECT_EQ(c->resolver(), otro.left(caso().ancho));
        }
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    }
}

TEST_P(ClasesCatalogo, TablaVaciaYDescripcionNula)
{
    sql("DELETE FROM " + tabla());
    auto c = caso().crear();
    c->poner(3, "queda");
    if (c->tienePrimer()) EXPECT_EQ(c->primer(), caso().primerSinFilas);
    EXPECT_FALSE(c->get("", colClave()));
    EXPECT_EQ(c->clave(), 3);
    EXPECT_EQ(c->desc(), "queda");
    if (c->tieneResolver()) EXPECT_EQ(c->resolver(), caso().noHay);

    sql("INSERT INTO " + tabla() + " (" + colDesc() + ") VALUES ('b')");
    sql("INSERT INTO " + tabla() + " (" + colDesc() + ") VALUES (NULL)");
    const int menor = valor("SELECT min(" + colClave() + ") FROM " + tabla()).toInt();
    const int nula = valor("SELECT " + colClave() + " FROM " + tabla() + " WHERE " + colDesc() + " IS NULL").toInt();
    if (c->tienePrimer()) EXPECT_EQ(c->primer(), menor);
    ASSERT_TRUE(c->get(colClave() + " = " + QString::number(nula), ""));
    EXPECT_EQ(c->clave(), nula);
    EXPECT_EQ(c->desc(), "");
    // the case types' lookup cannot read a missing description: it answers as on a failure
    if (c->tieneResolver()) EXPECT_EQ(c->resolver(), tabla() == "TipoCaso" ? QString(caso().falla) : QString());
}

TEST_P(ClasesCatalogo, ConLaConexionCaida)
{
    auto c = caso().crear();
    c->objeto().conexion().cerrar();
    c->poner(7, "algo");
    if (c->tieneResolver()) EXPECT_EQ(c->resolver(), caso().falla);
    if (c->tienePrimer()) EXPECT_EQ(c->primer(), caso().primerSinFilas);
    EXPECT_FALSE(c->baja());
    EXPECT_FALSE(c->get("", ""));
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << "delete, get and the lookups fail silently";
    // the get that failed left the object on no row: a delete after it writes nothing and says
    // why (one whose transaction cannot begin fails silently there, before the row)
    EXPECT_FALSE(c->baja());
    const int negadas = caso().bajaEnTransaccion ? 0 : 1;
    ASSERT_EQ(dialogos.mostrados.size(), negadas);
    if (negadas)
        EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("No se grabó nada: no se pudo leer el registro"))
            << dialogos.mostrados[0].texto.toStdString();
    // an add holds no row it read: it is tried, and fails with its boxes
    EXPECT_FALSE(c->alta());
    ASSERT_EQ(dialogos.mostrados.size(), negadas + (caso().sentenciaAlta ? 2 : 1));
    EXPECT_EQ(dialogos.mostrados[negadas].texto, caja(bd::ERR_CONEXION, "La conexión con la base de datos no está abierta"));
    EXPECT_EQ(c->clave(), 7);
    EXPECT_EQ(c->desc(), "algo");
}

INSTANTIATE_TEST_SUITE_P(Catalogos, ClasesCatalogo, ::testing::ValuesIn(casosCatalogo()),
                         [](const ::testing::TestParamInfo<CasoCatalogo>& i) { return std::string(i.param.tabla); });

} // namespace
