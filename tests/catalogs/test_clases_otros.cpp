// What the catalogs hold beyond a key and a description (their shared operations run through
// the catalogs' table), and the rows other areas rely on.
#include "catalogs/clsArticulos.h"
#include "catalogs/clsCuentas.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsProducto.h"
#include "catalogs/clsTipoEvento.h"
#include "common/bdprueba.h"

namespace {

using ClasesFijas = prueba::BdPrueba;

// Keys are written into the code of other areas, so each listed row must exist under exactly that
// number. The second half then inserts rows without a key, to show that the fixed rows do not get
// in the way of the database's own numbering.
TEST_F(ClasesFijas, FilasQueOtrasAreasUsanPorClave)
{
    struct Fila { const char* tabla; const char* clave; const char* desc; int k; };
    const Fila filas[] = {
        {"Estado", "Est_Id", "Est_Desc", 1}, {"Estado", "Est_Id", "Est_Desc", 2},
        {"Estado", "Est_Id", "Est_Desc", 3}, {"Estado", "Est_Id", "Est_Desc", 4},
        {"Version", "Ver_Id", "Ver_Desc", 1}, {"Version", "Ver_Id", "Ver_Desc", 2},
        {"Tarjetas", "Tarj_Id", "Tarj_Desc", 1}, {"Tarjetas", "Tarj_Id", "Tarj_Desc", 2},
        {"CondiPago", "CP_Id", "CP_Desc", 1}, {"CondiPago", "CP_Id", "CP_Desc", 2},
        {"Imputacion", "Impu_Id", "Impu_Desc", 10},
        {"Iva", "Iva_Id", "Iva_Desc", 1}, {"Iva", "Iva_Id", "Iva_Desc", 3}, {"Iva", "Iva_Id", "Iva_Desc", 10},
        {"Articulos", "Art_Cod", "Art_Desc", 20}, {"Articulos", "Art_Cod", "Art_Desc", 25},
        {"Producto", "Prod_Id", "Prod_Desc", 1}, {"Producto", "Prod_Id", "Prod_Desc", 2},
    };
    for (const Fila& f : filas) {
        const QString t = f.tabla;
        // The text is trimmed before the check, so a description made only of blanks fails just
        // like an empty one.
        EXPECT_FALSE(valor("SELECT " + QString(f.desc) + " FROM " + t + " WHERE " + f.clave + " = "
                           + QString::number(f.k)).toString().trimmed().isEmpty())
            << f.tabla << " " << f.k;
    }
    EXPECT_EQ(valor("SELECT Prod_Id FROM Producto WHERE Prod_Desc = 'Parvix'").toInt(), 2);
    // For these names only their presence matters, whatever their key; Parvix above is tied to key
    // 2.
    for (const char* p : {"Seguros", "Lumbra", "Nolvar"})
        EXPECT_GT(valor(QString("SELECT count(*) FROM Producto WHERE Prod_Desc = '") + p + "'").toInt(), 0) << p;
    EXPECT_EQ(valor("SELECT Iva_TipoFac FROM Iva WHERE Iva_Id = 1").toString(), "1");

    // A row added after the fixed ones gets a key of its own.
    for (const char* t : {"Estado", "Version", "Tarjetas", "CondiPago", "Imputacion", "Iva", "Producto"}) {
        const QString tabla = t;
        // The last branch serves Imputacion by elimination. A table added to the list above
        // without a branch of its own would be given Impu_Desc, so extend both together.
        const QString col = tabla == "Iva" ? "Iva_Desc" : tabla == "Producto" ? "Prod_Desc"
            : tabla == "Estado" ? "Est_Desc" : tabla == "Version" ? "Ver_Desc" : tabla == "Tarjetas" ? "Tarj_Desc"
            : tabla == "CondiPago" ? "CP_Desc" : "Impu_Desc";
        // The key column is left out on purpose: the database has to choose the number.
        EXPECT_TRUE(cn().ejecutar("INSERT INTO " + tabla + " (" + col + ") VALUES ('nueva')")) << t << cn().error().descripcion.toStdString();
    }
    EXPECT_TRUE(cn().ejecutar("INSERT INTO Articulos (Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
                              "VALUES ('x', 1, 0, 'x', 1)")) << cn().error().descripcion.toStdString();
    // 25 is the highest Articulos key in the list above. A new row numbered 26 or more passes,
    // while one that filled a gap below 25 would not raise the maximum.
    EXPECT_GT(valor("SELECT max(Art_Cod) FROM Articulos").toInt(), 25);
}

// Follows one rate through add, load, a refused update and an accepted one, reading the values
// back through a second object or plain SQL so that they come from the database and not from the
// fields just set.
TEST_F(ClasesFijas, IvaGuardaTasaTipoYNombreCorto)
{
    clsIva iva;
    // A number the insert has to ignore: the checks below want the stored key to differ from 99
    // and Id to be overwritten with the real one.
    iva.Id = 99;
    iva.Desc = "Responsable Inscripto";
    iva.Tasa = 10.5;
    iva.TipoFac = "1";
    iva.Desc2 = "RI";
    ASSERT_TRUE(iva.addIva());
    const int k = valor("SELECT max(Iva_Id) FROM Iva").toInt();
    EXPECT_NE(k, 99);
    EXPECT_EQ(iva.Id, k) << "the key the database gave is read back";

    clsIva otro;
    ASSERT_TRUE(otro.getIva("Iva_Id = " + QString::number(k), ""));
    EXPECT_EQ(otro.Id, k);
    EXPECT_EQ(otro.Desc, "Responsable Inscripto");
    EXPECT_DOUBLE_EQ(otro.Tasa, 10.5);
    EXPECT_EQ(otro.TipoFac, "1");
    EXPECT_EQ(otro.Desc2, "RI");

    // the short name has 4 characters
    otro.Desc2 = "LARGO";
    // LARGO has 5 characters against a limit of 4, so the update returns false instead of cutting
    // the text.
    EXPECT_FALSE(otro.updateIva());
    // One refusal shows two boxes: first the error number with its text, then a text that ends in
    // the WHERE clause of the row being updated.
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[0].texto,
              QString::number(bd::ERR_TEXTO_LARGO) + " El valor de Iva_Desc2 excede el largo permitido (4 caracteres)");
    EXPECT_TRUE(dialogos.mostrados[1].texto.endsWith(" WHERE Iva_Id = " + QString::number(k)));
    // Without this the two boxes above would still be listed, and the final check that the good
    // update shows none would fail.
    dialogos.limpiar();
    otro.Desc2 = "RI";
    otro.Tasa = 21;
    ASSERT_TRUE(otro.updateIva());
    EXPECT_DOUBLE_EQ(valor("SELECT Iva_Tasa FROM Iva WHERE Iva_Id = " + QString::number(k)).toDouble(), 21);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Texts are padded with blanks to a fixed width or cut to it, in the object as well as in the
// table, and a new article is active whatever the caller set.
TEST_F(ClasesFijas, ArticulosRellenanYQuedanActivos)
{
    clsArticulos a;
    a.Cod = 77;
    a.Desc = "Abono";
    a.Leyenda = "Abono mensual";
    // The amount is given in cents: 123450 is 1234.50.
    a.Importe = Moneda::desdeCentavos(123450);
    a.Dto = 10;
    // Set to false so that the true expected after the insert can only come from addArticulos
    // itself.
    a.Activo = false;
    ASSERT_TRUE(a.addArticulos());
    EXPECT_EQ(a.Cod, valor("SELECT max(Art_Cod) FROM Articulos").toInt()) << "the key the database gave is read back";
    EXPECT_TRUE(a.Activo);
    // 5 letters plus 25 blanks make the 30 characters of Desc; Leyenda is filled from 13 to 50 in
    // the same way.
    EXPECT_EQ(a.Desc, "Abono" + QString(25, ' '));
    EXPECT_EQ(a.Leyenda.size(), 50);

    const int k = valor("SELECT max(Art_Cod) FROM Articulos").toInt();
    EXPECT_EQ(valor("SELECT Art_Desc FROM Articulos WHERE Art_Cod = " + QString::number(k)).toString(), a.Desc);

    clsArticulos b;
    ASSERT_TRUE(b.getArticulos("Art_Cod = " + QString::number(k), ""));
    EXPECT_EQ(b.Cod, k);
    EXPECT_EQ(b.Desc, a.Desc) << "the stored padding stays";
    EXPECT_EQ(b.Importe, a.Importe);
    EXPECT_DOUBLE_EQ(b.Dto, 10);
    EXPECT_TRUE(b.Activo);
    // The price is looked up by the key passed in and has to agree with the one loaded into the
    // fields.
    EXPECT_EQ(b.PreUnitario(k), a.Importe);

    // 35 characters are cut to 30; an update stores the mark as set.
    b.Desc = QString(35, 'd');
    b.Activo = false;
    ASSERT_TRUE(b.updateArticulos());
    EXPECT_EQ(b.Desc, QString(30, 'd'));
    clsArticulos c;
    ASSERT_TRUE(c.getArticulos("Art_Cod = " + QString::number(k), ""));
    EXPECT_FALSE(c.Activo);
    EXPECT_EQ(c.Desc, QString(30, 'd'));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    // c was loaded from row k just above, so its own key decides which row goes; the same filter
    // must then find nothing.
    ASSERT_TRUE(c.deleteArticulos());
    EXPECT_FALSE(c.getArticulos("Art_Cod = " + QString::number(k), ""));
}

// Starts from an empty table so that the keys, the null price and the counts are exactly those
// inserted here.
TEST_F(ClasesFijas, ArticulosPrimeroPrecioYAbonos)
{
    sql("DELETE FROM Articulos");
    clsArticulos a;
    // With no article at all the answer is 0, not an error.
    EXPECT_EQ(a.getPrimerArticulo(), 0);
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES (1, 'uno', 5, 0, 'l', 0)");
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES (3, 'tres', NULL, 0, 'l', 1)");
    // Article 1 has the lower key but Art_Activo 0, so the first one offered is 3.
    EXPECT_EQ(a.getPrimerArticulo(), 3) << "inactive articles are skipped";
    EXPECT_EQ(a.PreUnitario(3), Moneda()) << "a null price reads 0";
    EXPECT_EQ(a.PreUnitario(999), Moneda());

    // IF NOT EXISTS lets the test run whether or not the schema already brings this table.
    sql("CREATE TABLE IF NOT EXISTS Prefacturas (Pre_Id INTEGER PRIMARY KEY, Pre_Articulo INTEGER)");
    for (int i = 1; i <= 3; ++i)
        sql("INSERT INTO Prefacturas (Pre_Id, Pre_Articulo) VALUES (" + QString::number(9000 + i) + ", 3)");
    // The result has one row per article with its count in Cantidad: rows 9001 to 9003 all point
    // to article 3, which gives 3.
    bd::RS rs = a.CantAbonos("Art_Cod = 3");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Cantidad").entero(), 3);
    // An empty filter takes in both articles, so article 1 has its row although no Prefacturas row
    // was added for it.
    rs = a.CantAbonos("");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    // When no article matches, the result itself is empty and tests false; callers must check it
    // before reading RecordCount.
    EXPECT_FALSE(a.CantAbonos("Art_Cod = 42"));

    // Kept for the end because everything above needs the connection open. Once closed, the reads
    // fall back to their empty values: article 1 is priced at 5, yet PreUnitario(1) gives a zero
    // amount.
    a.conexion().cerrar();
    EXPECT_EQ(a.getPrimerArticulo(), 0);
    EXPECT_EQ(a.PreUnitario(1), Moneda());
    EXPECT_FALSE(a.CantAbonos(""));
}

// The mark is stored as true and then changed to false, each time read back by a fresh object, so
// neither value can be a leftover in memory.
TEST_F(ClasesFijas, TiposDeEventoRecortanYGuardanSuMarca)
{
    clsTipoEvento e;
    e.Descripcion = "  Reunión  ";
    e.Tipo = true;
    ASSERT_TRUE(e.addTipoEvento());
    clsTipoEvento f;
    // The filter uses e.Id, so this also depends on addTipoEvento leaving the new key in the
    // object.
    ASSERT_TRUE(f.getTipoEvento("Even_Id = " + QString::number(e.Id), ""));
    EXPECT_EQ(f.Descripcion, "Reunión") << "loaded without its blanks";
    EXPECT_TRUE(f.Tipo);
    f.Tipo = false;
    ASSERT_TRUE(f.updateTipoEvento());
    clsTipoEvento g;
    ASSERT_TRUE(g.getTipoEvento("Even_Id = " + QString::number(e.Id), ""));
    EXPECT_FALSE(g.Tipo);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(ClasesFijas, Productos)
{
    clsProducto p;
    // An empty filter with an order returns the whole list, already standing on its first row:
    // Prod_Id is read without a MoveFirst.
    bd::RS rs = p.getProducto("", "Prod_Id");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("Prod_Id").entero(), 1);
    ASSERT_TRUE(p.getProducto("Prod_Id = 2", ""));
    EXPECT_EQ(p.Id, 2);
    EXPECT_EQ(p.Desc, "Parvix");
    EXPECT_FALSE(p.getProducto("Prod_Id = 999", ""));
}

// The Baja mark belongs to neither the update nor the load: adding resets it to 0, and afterwards
// it changes here only through direct SQL.
TEST_F(ClasesFijas, CuentasDeCajaChicaCodigoYBaja)
{
    clsCuentas c;
    c.Cod = 12;
    c.Nombre = "Caja";
    // A value the insert must replace: both the field and the stored column have to end at 0.
    c.Baja = 5;
    ASSERT_TRUE(c.addCuenta());
    EXPECT_EQ(c.Baja, 0);
    EXPECT_EQ(valor("SELECT Cue_Baja FROM Cuentas WHERE Cue_Id = " + QString::number(c.Id)).toInt(), 0);
    EXPECT_EQ(valor("SELECT Cue_Cod FROM Cuentas WHERE Cue_Id = " + QString::number(c.Id)).toInt(), 12);

    // An update leaves the mark as it is; get does not load it.
    sql("UPDATE Cuentas SET Cue_Baja = 1 WHERE Cue_Id = " + QString::number(c.Id));
    // c.Baja is still 0 while the row now holds 1. If updateCuenta wrote the field, the search for
    // Cue_Baja=1 below would find nothing.
    c.Cod = 13;
    c.Nombre = "Caja";
    ASSERT_TRUE(c.updateCuenta());
    clsCuentas d;
    // A marker value: it must still be 9 after getCuenta, although the row found has 1.
    d.Baja = 9;
    ASSERT_TRUE(d.getCuenta("Cue_Baja=1", "cue_cod"));
    EXPECT_EQ(d.Id, c.Id);
    EXPECT_EQ(d.Cod, 13);
    EXPECT_EQ(d.Nombre, "Caja");
    EXPECT_EQ(d.Baja, 9);
    // The only account is marked, so the opposite filter has no row and returns false.
    EXPECT_FALSE(d.getCuenta("Cue_Baja=0", ""));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

} // namespace
