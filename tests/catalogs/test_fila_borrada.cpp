// A maintenance window whose shown row another workstation deletes meanwhile: Ok after Editar
// and Borrar each say in one box that the row no longer exists; an edit keeps what was typed
// in its mode and stores nothing, and no window reports the change or the delete as done.
// A row another workstation changes meanwhile: what it stored in a column this window does not
// touch is kept; a column both changed is refused in one box, nothing stored, the typed work
// kept in its mode.
#include "catalogs/frmCuentas.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/ClaseDatos.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmProveedores.h"
#include "shell/globales.h"
#include <QPushButton>
#include <functional>
#include <ostream>

using namespace prueba;

namespace test_fila_borrada {

// One maintenance window and how to bring it to a shown row. abrirConFila runs sembrar first, then
// opens the window, then calls mostrar, so seeds may not count on the window and mostrar may count
// on the seeds.
struct CasoFila {
    // Passed to abrir and also used as the test's name suffix, which GoogleTest requires to be
    // unique and made of letters, digits or underscores. It is also the link to the entry in
    // cambios.
    const char* ventana;
    const char* tabla;
    // The column whose text the window shows in txtNombre; the tests find, delete and change the
    // row by it.
    const char* colDesc;
    // the rows the window lists: statements run on the test's own connection
    std::function<QStringList()> sembrar;
    // what the window needs before a row is shown (a filter run)
    std::function<void(QWidget*)> mostrar;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside CasoFila; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const CasoFila& c, std::ostream* os) { *os << c.ventana; }

// For windows that already show a row on opening.
void nada(QWidget*) {}

// Builds the function but runs nothing yet. The lambda keeps copies of the two pointers, not of
// the texts, so pass string literals or something else that outlives the tests.
std::function<QStringList()> filas(const char* tabla, const char* col)
{
    return [=] {
        QStringList l;
        for (const char* n : {"Alfa", "Beta"}) l << "INSERT INTO " + QString(tabla) + " (" + col + ") VALUES ('" + n + "')";
        return l;
    };
}

// Both suites run over this table. A window added here also needs an entry in cambios, or
// FilaCambiada stops in SetUp.
const CasoFila casos[] = {
    {"frmCondiPago", "CondiPago", "CP_Desc", filas("CondiPago", "CP_Desc"), nada},
    {"frmDespacho", "Despacho", "Desp_Desc", filas("Despacho", "Desp_Desc"), nada},
    {"frmImputacion", "Imputacion", "Impu_Desc", filas("Imputacion", "Impu_Desc"), nada},
    {"frmZonas", "Zonas", "Zona_Desc", filas("Zonas", "Zona_Desc"), nada},
    {"frmVendedor", "Vendedor", "Ven_Desc", filas("Vendedor", "Ven_Desc"), nada},
    {"frmTipoCaso", "TipoCaso", "TC_Desc", filas("TipoCaso", "TC_Desc"), nada},
    // the rates the schema brings
    {"frmIva", "Iva", "Iva_Desc", [] { return QStringList{}; }, nada},
    {"frmArticulos", "Articulos", "Art_Desc",
     [] {
         return QStringList{"INSERT INTO Articulos (Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
                            "VALUES ('Abono mensual', 1234567.89, 12.5, 'Abono mensual sucursal', 1)",
                            "INSERT INTO Articulos (Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) "
                            "VALUES ('Descuento por volumen', -15000.25, 0, 'Descuento por volumen', 1)"};
     },
     [](QWidget* w) { w->findChild<QPushButton*>("cmdBuscar")->click(); }},
    {"frmCuentas", "Cuentas", "Cue_Nombre",
     [] {
         return QStringList{"INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (4110, 'Caja chica', 0)",
                            "INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (4120, 'Viaticos', 0)"};
     },
     [](QWidget* w) {
         // Setting the text does not by itself send returnPressed, so the signal is emitted by
         // hand to run the search as Enter would, here with an empty name.
         auto* c = dynamic_cast<frmCuentas*>(w);
         c->txtFNom->setText("");
         emit c->txtFNom->returnPressed();
     }},
    {"frmEmpresa", "empresa", "Emp_Nombre",
     [] {
         // A global the window may need on loading; it is set here because seeding comes before
         // opening.
         SeparadorCampos = "\t";
         // The order matters: the company row takes its province from the highest Prov_Id, which
         // exists once the first statement has run.
         return QStringList{"INSERT INTO Provincias (Prov_Nombre) VALUES ('Buenos Aires')",
                            "INSERT INTO empresa (Emp_Nombre, Emp_Prov, Emp_CUIT, Emp_NRE) "
                            "VALUES ('Qel SA', (SELECT MAX(Prov_Id) FROM Provincias), '30-71234567-1', 7)"};
     },
     nada},
    {"frmProveedores", "Proveedores", "Pr_Nombre",
     [] {
         // Seeded through the class instead of SQL, so the row is stored while this function runs
         // and the returned list is empty.
         clsProveedores p;
         p.Nombre = "Papelera del Sur";
         p.Provincia = 3;
         p.Telefono = "4300-1234";
         p.TeCompro = "papel y toner";
         EXPECT_TRUE(p.addProveedor());
         return QStringList{};
     },
     [](QWidget* w) {
         auto* p = dynamic_cast<frmProveedores*>(w);
         // The filter text is only the start of the seeded name, Papelera del Sur, and is enough
         // to show it.
         p->txtFNom->setText("Papelera");
         p->cmdFiltro->click();
     }},
};

// Shared steps for a window whose row is touched behind its back. The window is driven through its
// buttons, and the other workstation is played by direct SQL that the window is not told about.
class FilaBorrada : public VentanaPrueba, public ::testing::WithParamInterface<CasoFila> {
protected:
    const CasoFila& c() const { return GetParam(); }
    // Counts rows by name. RTRIM is needed because some tables, such as Articulos, store names
    // padded with blanks, while the name taken from the window is trimmed.
    int conNombre(const QString& nombre)
    {
        return valor("SELECT COUNT(*) FROM " + QString(c().tabla) + " WHERE RTRIM(" + c().colDesc + ") = " + bd::Texto(nombre))
            .toInt();
    }
    // The window open with a stored row shown; the row's name.
    QString abrirConFila(ui::Formulario*& w)
    {
        for (const QString& s : c().sembrar()) sql(s);
        w = abrir(c().ventana);
        c().mostrar(w);
        // The name is read from the window, not assumed from the seeds, since which row is shown
        // first is up to the window; for frmIva it is one the schema brought.
        const QString nombre = caja(w, "txtNombre")->text().trimmed();
        EXPECT_FALSE(nombre.isEmpty());
        // The name has to be unique: the later DELETE and the key lookup go by it, and with
        // duplicates they could hit another row.
        EXPECT_EQ(conNombre(nombre), 1);
        return nombre;
    }
    // Another workstation deletes it.
    void borrarDetras(const QString& nombre)
    {
        sql("DELETE FROM " + QString(c().tabla) + " WHERE RTRIM(" + c().colDesc + ") = " + bd::Texto(nombre));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(conNombre(nombre), 0);
    }
    // What the user was told, the questions answered aside.
    QStringList avisos() const
    {
        QStringList l;
        // The low three bits of the style hold the set of buttons, so a yes/no question is
        // recognised even with icon bits added: in the Visual Basic numbering 36 & 7 gives 4,
        // yes/no. Boxes of other kinds are left out by tipo.
        for (const auto& d : dialogos.mostrados)
            if (d.tipo == "msgbox" && (d.estilo & 0x7) != ui::vbYesNo) l << d.texto;
        return l;
    }
};

// The same windows with their row changed at another workstation after Editar.
struct CasoCambio {
    // Matched by text with CasoFila::ventana in FilaCambiada::SetUp.
    const char* ventana;  // a window of casos
    const char* clave;    // its table's key column
    // Goes as it stands after SET, so it may hold several assignments separated by commas.
    const char* otro;     // what the other workstation sets, in columns the user does not touch
    // With a null here the typing step is skipped and tecleado is not read.
    const char* caja;     // the box the user edits; none: Ok as loaded
    const char* tecleado;
    // Goes as it stands after AND in a count by key, so it has to be a complete SQL condition.
    const char* queda;    // what the row holds afterwards: both workstations' changes
};

void PrintTo(const CasoCambio& c, std::ostream* os) { *os << c.ventana; }

// In the entries without a box, the other workstation changes the very description the window
// still shows in its old form. Ok on the untouched text must not write it back: with frmZonas the
// row has to end as Zona Norte. The other entries have the user change a different column, and
// both changes must survive.
const CasoCambio cambios[] = {
    {"frmCondiPago", "CP_Id", "CP_Desc = 'Contado 10 días'", nullptr, nullptr, "CP_Desc = 'Contado 10 días'"},
    {"frmDespacho", "Desp_Id", "Desp_Desc = 'Correo Andreani'", nullptr, nullptr, "Desp_Desc = 'Correo Andreani'"},
    {"frmImputacion", "Impu_Id", "Impu_Desc = 'Gastos bancarios'", nullptr, nullptr, "Impu_Desc = 'Gastos bancarios'"},
    {"frmZonas", "Zona_Id", "Zona_Desc = 'Zona Norte'", nullptr, nullptr, "Zona_Desc = 'Zona Norte'"},
    {"frmVendedor", "Ven_Id", "Ven_Desc = 'Pérez, Ana'", nullptr, nullptr, "Ven_Desc = 'Pérez, Ana'"},
    {"frmTipoCaso", "TC_Id", "TC_Desc = 'Reclamo técnico'", nullptr, nullptr, "TC_Desc = 'Reclamo técnico'"},
    {"frmIva", "Iva_Id", "Iva_Tasa = 27", "txtNombre", "Resp. Inscripto Cba", "Iva_Tasa = 27 AND Iva_Desc = 'Resp. Inscripto Cba'"},
    {"frmArticulos", "Art_Cod", "Art_Importe = 1300000.50, Art_Dto = 7.5, Art_Activo = 0", "txtLeyenda",
     "Abono mensual casa central",
     "Art_Importe = 1300000.50 AND Art_Dto = 7.5 AND Art_Activo = 0 AND RTRIM(Art_Leyenda) = 'Abono mensual casa central'"},
    {"frmCuentas", "Cue_Id", "Cue_Cod = 4111", "txtNombre", "Caja chica central",
     "Cue_Cod = 4111 AND Cue_Nombre = 'Caja chica central'"},
    {"frmEmpresa", "Emp_Id", "Emp_NRE = 41, Emp_Domicilio = 'Av. de Mayo 1370'", "txtNombre", "Qel Rudodove SA",
     "Emp_NRE = 41 AND Emp_Domicilio = 'Av. de Mayo 1370' AND Emp_Nombre = 'Qel Rudodove SA'"},
    {"frmProveedores", "Pr_Id", "Pr_Telefono = '011 4300-1235', Pr_CUIT = '30-70999888-5'", "txtNombre",
     "Papelera del Sur SA",
     "Pr_Telefono = '011 4300-1235' AND Pr_CUIT = '30-70999888-5' AND Pr_Nombre = 'Papelera del Sur SA'"},
};

// Takes the same parameter as its base, so seeding and opening are reused, and adds the change
// case that belongs to the same window.
class FilaCambiada : public FilaBorrada {
protected:
    const CasoCambio& cc() const { return cambio_; }
    void SetUp() override
    {
        FilaBorrada::SetUp();
        // Copies the entry with the same window name. If there is none, cambio_ keeps its null
        // ventana and the ASSERT below fails, which makes GoogleTest skip the test body.
        for (const CasoCambio& c : cambios)
            if (QString(c.ventana) == GetParam().ventana) cambio_ = c;
        ASSERT_TRUE(cambio_.ventana) << "no change case for " << GetParam().ventana;
    }
    // The window open and in Editar on a stored row; its key.
    QString editar(ui::Formulario*& w, QString* nombre)
    {
        *nombre = abrirConFila(w);
        if (!w) return {};
        // The key is taken while the name still identifies the row; from here on the tests change
        // the name, so only the key can be relied on.
        const QString k = valor("SELECT " + QString(cc().clave) + " FROM " + c().tabla + " WHERE RTRIM(" + c().colDesc
                                + ") = " + bd::Texto(*nombre))
                              .toString();
        // Editar comes before the other workstation's change, so the window works from values that
        // are about to become old.
        boton(w, "cmdEditar")->click();
        EXPECT_TRUE(enEdicion(w));
        return k;
    }
    // Gives 1 when the row with key k meets the condition and 0 otherwise.
    int filaCon(const QString& k, const QString& condicion)
    {
        return valor("SELECT COUNT(*) FROM " + QString(c().tabla) + " WHERE " + cc().clave + " = " + k + " AND " + condicion)
            .toInt();
    }

private:
    CasoCambio cambio_{};
};

} // namespace test_fila_borrada

using namespace test_fila_borrada;

TEST_P(FilaCambiada, LoQueOtroPuestoGraboEnOtraColumnaSeConserva)
{
    ui::Formulario* w = nullptr;
    QString nombre;
    const QString k = editar(w, &nombre);
    ASSERT_TRUE(w);
    // Between Editar and Ok: the window has already loaded the row and does not know of this
    // change.
    sql("UPDATE " + QString(c().tabla) + " SET " + cc().otro + " WHERE " + cc().clave + " = " + k);
    if (cc().caja) caja(w, cc().caja)->setText(QString::fromUtf8(cc().tecleado));
    // Earlier boxes are dropped so that avisos sees only what Ok shows; the yes is there for a
    // confirmation question, should the window ask one.
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(" | ").toStdString();
    EXPECT_TRUE(enConsulta(w));
    // One count checks both changes on the same row. For frmIva it needs the rate 27 from the
    // other workstation and the name typed here; if the window wrote back every column it had
    // loaded, the old rate would return and the count would be 0.
    EXPECT_EQ(filaCon(k, QString::fromUtf8(cc().queda)), 1) << "the other workstation's change and this one's are both stored";
}

TEST_P(FilaCambiada, UnaColumnaQueAmbosCambiaronSeRehusaEnUnaCaja)
{
    ui::Formulario* w = nullptr;
    QString nombre;
    const QString k = editar(w, &nombre);
    ASSERT_TRUE(w);
    const QString otro = "Otro puesto";
    // Changes the same column the user is about to edit, so there are three values in play: the
    // one loaded, this one and the typed one.
    sql("UPDATE " + QString(c().tabla) + " SET " + c().colDesc + " = " + bd::Texto(otro) + " WHERE " + cc().clave + " = " + k);
    const QString nuevo = "Córdoba Centro";
    caja(w, "txtNombre")->setText(nuevo);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdOk")->click();
    // Compared as a whole list: exactly one box, with exactly this text.
    EXPECT_EQ(avisos(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_EQ(conNombre(nuevo), 0) << "nothing stored";
    EXPECT_EQ(conNombre(otro), 1) << "the other workstation's name stays";
    EXPECT_TRUE(enEdicion(w)) << "what was typed stays in its mode";
    EXPECT_EQ(caja(w, "txtNombre")->text(), nuevo);
    // The refusal leaves the user in edit mode, and Cancelar must still lead out of it.
    boton(w, "cmdCancelar")->click();
    EXPECT_TRUE(enConsulta(w));
}

TEST_P(FilaBorrada, EditarUnaFilaQueOtroPuestoBorroNoSeDaPorGrabado)
{
    ui::Formulario* w = nullptr;
    const QString nombre = abrirConFila(w);
    ASSERT_TRUE(w);
    boton(w, "cmdEditar")->click();
    ASSERT_TRUE(enEdicion(w));
    const QString nuevo = "Córdoba Centro";
    caja(w, "txtNombre")->setText(nuevo);
    // The row goes after the user has typed, so only Ok can discover it: an update by key then
    // finds no row to change.
    borrarDetras(nombre);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdOk")->click();
    const QStringList m = avisos();
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    // Only this phrase is checked, so the rest of the message may differ between windows.
    EXPECT_TRUE(m[0].contains("ya no existe")) << m[0].toStdString();
    EXPECT_EQ(conNombre(nuevo), 0) << "nothing stored";
    EXPECT_TRUE(enEdicion(w)) << "what was typed stays in its mode";
    EXPECT_EQ(caja(w, "txtNombre")->text(), nuevo);
    boton(w, "cmdCancelar")->click();
    EXPECT_TRUE(enConsulta(w));
}

TEST_P(FilaBorrada, BorrarUnaFilaQueOtroPuestoBorroNoSeDaPorHecho)
{
    ui::Formulario* w = nullptr;
    const QString nombre = abrirConFila(w);
    ASSERT_TRUE(w);
    // The window goes on showing the deleted row, so Borrar is pressed on something the table no
    // longer has.
    borrarDetras(nombre);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    const QStringList m = avisos();
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    EXPECT_TRUE(m[0].contains("ya no existe")) << m[0].toStdString();
    // Unlike a refused edit, there is no typed work to keep, so the window has to be back in its
    // query mode.
    EXPECT_TRUE(enConsulta(w));
}

INSTANTIATE_TEST_SUITE_P(Mantenimiento, FilaBorrada, ::testing::ValuesIn(test_fila_borrada::casos),
                         [](const ::testing::TestParamInfo<CasoFila>& i) { return std::string(i.param.ventana); });
// Runs over casos, not cambios, because abrirConFila needs the seeds; SetUp finds the matching
// change by name.
INSTANTIATE_TEST_SUITE_P(Mantenimiento, FilaCambiada, ::testing::ValuesIn(test_fila_borrada::casos),
                         [](const ::testing::TestParamInfo<CasoFila>& i) { return std::string(i.param.ventana); });
