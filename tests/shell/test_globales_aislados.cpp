// What one test leaves in the session globals does not reach the next: the database fixture
// gives every one of them back as it found it.
#include "common/bdprueba.h"
#include "shell/globales.h"

namespace {

// Checks that a BdPrueba fixture gives the listed session globals back unchanged: it copies their
// values, runs SetUp and TearDown by hand around a pass that overwrites them, and compares.
// FixtureSuelta makes both methods public and supplies the TestBody gtest requires, so a fixture
// can run inside another test.
class FixtureSuelta : public prueba::BdPrueba {
public:
    void TestBody() override {}
    using prueba::BdPrueba::SetUp;
    using prueba::BdPrueba::TearDown;
};

} // namespace

TEST(GlobalesAislados, CadaPruebaDevuelveLasVariablesDeSesion)
{
    // Pointers, so the same list serves to save, overwrite and compare; a global left out goes
    // unchecked.
    QString* textos[] = {&CadenaConexion, &CadenaConexionNube, &NombreUsuario, &NombreTipoUsuario, &SeparadorDecimal,
                         &SeparadorMiles, &SeparadorCampos, &RutaAplicacion, &RutaReportes, &ProveedorBD, &UsuarioBD,
                         &ClaveBD, &ServidorBD, &CatalogoBD, &UsuarioReportes, &ClaveReportes, &NombreEquipo,
                         &DominioUsuario, &UsuarioWindows, &NombreCliente, &TextoBuscado};
    int* enteros[] = {&TiempoEsperaComando, &IdUsuario, &ClienteActual, &ClienteBuscado, &IdDetalleActual};
    QStringList antesTextos;
    for (QString* t : textos) antesTextos << *t;
    QList<int> antesEnteros;
    for (int* e : enteros) antesEnteros << *e;

    FixtureSuelta f;
    f.SetUp();
    // A failed ASSERT inside SetUp returns only from SetUp.
    ASSERT_FALSE(f.HasFatalFailure());
    for (QString* t : textos) *t = "cambiada por la prueba";
    for (int* e : enteros) *e = 4242;
    f.TearDown();

    for (int i = 0; i < int(std::size(textos)); ++i) EXPECT_EQ(*textos[i], antesTextos[i]) << i;
    for (int i = 0; i < int(std::size(enteros)); ++i) EXPECT_EQ(*enteros[i], antesEnteros[i]) << i;
}
