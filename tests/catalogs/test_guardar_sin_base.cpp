// A save in a maintenance window when the database cannot be reached (its sessions ended by a
// restart, the server gone) or another workstation's write holds it past the wait: one box says
// so and that nothing was stored, what was typed stays in its mode to be saved again, and the
// save sent once the database is back stores one row. A save the server refuses for a reason of
// its own keeps its own messages.
#include "common/bloqueoretenido.h"
#include "common/corteconfirmar.h"
#include "common/servidorcaido.h"
#include "common/ventanaprueba.h"
#include "platform/db/pool.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include "platform/db/sqltexto.h"
#include <functional>
#include <ostream>

using namespace prueba;

namespace test_guardar_sin_base {

struct CasoGuardar {
    const char* ventana;
    const char* tabla;
    const char* colDesc;
    const char* errAlta;
    // fills what the window needs beyond the name, once Agregar was pressed
    std::function<void(QWidget*)> completar;
    // Ok reads the table before it saves: a read meets the ended session and opens a new one
    bool leeAntes = false;
    // a row stored before the window opens, and how the window lists it (a window that lists
    // only what its filter finds keeps Editar and Borrar off until a list shows rows)
    const char* filaPrevia = nullptr;
    std::function<void(QWidget*)> listar = nada;
};

// A failing case names its window, not the bytes and addresses of its fields.
void PrintTo(const CasoGuardar& c, std::ostream* os) { *os << c.ventana; }

void nada(QWidget*) {}

void listarPapelera(QWidget* w)
{
    w->findChild<QLineEdit*>("txtFNom")->setText("Papelera");
    Clic(w->findChild<QPushButton*>("cmdFiltro"));
}

const CasoGuardar casos[] = {
    {"frmCondiPago", "CondiPago", "CP_Desc", "Hubo un error en alta de Condicion de Pago", nada},
    {"frmDespacho", "Despacho", "Desp_Desc", "Hubo un error en alta del Despacho", nada},
    {"frmImputacion", "Imputacion", "Impu_Desc", "Hubo un error en alta de Imputación", nada},
    {"frmZonas", "Zonas", "Zona_Desc", "Hubo un error en alta de Zonas", nada},
    {"frmVendedor", "Vendedor", "Ven_Desc", "Hubo un error en alta de Vendedor", nada},
    {"frmTipoCaso", "TipoCaso", "TC_Desc", "Hubo un error en alta del Tipo", nada},
    {"frmIva", "Iva", "Iva_Desc", "Hubo un error en alta de Iva",
     [](QWidget* w) { w->findChild<QLineEdit*>("txtNomCorto")->setText("EX"); }},
    {"frmArticulos", "Articulos", "Art_Desc", "Hubo un error en alta de Articulo",
     [](QWidget* w) {
         w->findChild<QLineEdit*>("txtLeyenda")->setText("Abono mensual sucursal");
         w->findChild<QLineEdit*>("mskImporte")->setText("1.234.567,89");
         w->findChild<QLineEdit*>("mskDto")->setText("12,5");
     }},
    {"frmCuentas", "Cuentas", "Cue_Nombre", "Hubo un error en alta de Cuenta",
     [](QWidget* w) { w->findChild<QLineEdit*>("txtCodigo")->setText("4110"); }, true},
    {"frmEmpresa", "Empresa", "Emp_Nombre", "Hubo un error en alta de Empresa",
     [](QWidget* w) {
         w->findChild<ui::ComboLista*>("cboProv")->setValue("1");
         w->findChild<QLineEdit*>("txtCUIT")->setText("30712345671");
         w->findChild<QLineEdit*>("txtCPA")->setText("x5000abc");
     }},
    {"frmProveedores", "Proveedores", "Pr_Nombre", "Hubo un error en alta de Proveedor",
     [](QWidget* w) {
         w->findChild<ui::ComboLista*>("cboProv")->setValue("1");
         w->findChild<QLineEdit*>("txtCUIT")->setText("30-71234567-1");
     },
     false,
     "INSERT INTO Proveedores (Pr_Nombre, Pr_Provincia, Pr_CUIT, Pr_TeCompro) VALUES "
     "('Papelera del Centro SRL', 1, '30712345671', 'Resmas A4 y toner')",
     listarPapelera},
};

const QString SIN_BASE = "No se pudo llegar a la base de datos: no se grabó nada.";
const QString INCIERTA = "Se perdió la conexión con la base de datos al grabar y no se pudo saber si quedó grabado";

class GuardarSinBase : public VentanaConOtroServidor, public ::testing::WithParamInterface<CasoGuardar> {
protected:
    const CasoGuardar& c() const { return GetParam(); }
    // The case's window, listing the row stored before it opened.
    ui::Formulario* abrirVentana()
    {
        if (c().filaPrevia) sql(c().filaPrevia);
        ui::Formulario* w = abrir(c().ventana);
        c().listar(w);
        return w;
    }
    int conNombre(const QString& nombre)
    {
        // (articles keep their names filled with blanks)
        return valor("SELECT COUNT(*) FROM " + QString(c().tabla) + " WHERE RTRIM(" + c().colDesc + ") = " + bd::Texto(nombre)).toInt();
    }
    // Agregar, the name and what else the window needs typed.
    void agregar(ui::Formulario* w, const QString& nombre)
    {
        Clic(boton(w, "cmdAgregar"));
        ASSERT_TRUE(enEdicion(w));
        caja(w, "txtNombre")->setText(nombre);
        c().completar(w);
    }
    // Ok pressed once more: stored once, the window browsing it. (The accounts window asks
    // whether to go on when the code is taken, as it is by the account being changed.)
    void guardarDeNuevo(ui::Formulario* w, const QString& nombre)
    {
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        Clic(boton(w, "cmdOk"));
        for (const auto& d : dialogos.mostrados)
            EXPECT_TRUE(c().leeAntes && (d.estilo & ui::vbYesNo)) << d.texto.toStdString();
        EXPECT_EQ(conNombre(nombre), 1) << "one row: the failed save was not sent again";
        EXPECT_TRUE(enConsulta(w));
        EXPECT_EQ(caja(w, "txtNombre")->text().trimmed(), nombre);
    }
    // The failed save: one box, nothing stored, the window still in its mode with what was typed.
    void fallaUnaVez(ui::Formulario* w, const QString& nombre, const char* donde)
    {
        SCOPED_TRACE(donde);
        // (the accounts window first asks whether to go on with a code its own row holds)
        QStringList m;
        for (const auto& d : dialogos.mostrados)
            if (!(d.estilo & ui::vbYesNo) && !d.texto.contains(QString::fromUtf8("¿Continua?"))) m << d.texto;
        ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
        if (c().leeAntes)   // its check read, or its object's opening, said it first
            EXPECT_TRUE(m[0].contains("No se pudo conectar con la base de datos")) << m[0].toStdString();
        else {
            EXPECT_TRUE(m[0].startsWith(SIN_BASE)) << m[0].toStdString();
            EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
        }
        EXPECT_TRUE(enEdicion(w)) << "the grid stays off: no row shows beside what was typed";
        EXPECT_EQ(caja(w, "txtNombre")->text(), nombre);
    }
};

} // namespace test_guardar_sin_base

using namespace test_guardar_sin_base;

// The server restarted while the window was open: the first save meets the ended session, which
// is taken again before anything is written, and the save is stored at that press.
TEST_P(GuardarSinBase, SesionCortadaSeGrabaAlPrimerIntento)
{
    if (!usaPostgres()) GTEST_SKIP() << "solo un servidor corta sesiones";
    ui::Formulario* w = abrirVentana();
    const QString nombre = "Córdoba Centro";
    agregar(w, nombre);
    ASSERT_TRUE(CortarSesiones(cn()));
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    Clic(boton(w, "cmdOk"));
    QStringList m;
    for (const auto& d : dialogos.mostrados)
        if (!(d.estilo & ui::vbYesNo)) m << d.texto;
    EXPECT_TRUE(m.isEmpty()) << m.join(" | ").toStdString();
    EXPECT_EQ(conNombre(nombre), 1);
    EXPECT_TRUE(enConsulta(w));
    EXPECT_FALSE(caja(w, "txtCodigo")->text().isEmpty()) << "the new row's key";
}

// The connection cut at the save's COMMIT after the server stored it (its answer lost), before
// the COMMIT reached it, or at the write itself: an add and a change are stored once, with no
// box when stored, and with one box and what was typed kept in its mode when not.
TEST_P(GuardarSinBase, CorteAlGrabarUnaCajaYUnaSolaFila)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    ui::Formulario* w = abrirVentana();
    enum Corte { Respuesta, Antes, Escritura };
    struct Caso { const char* nombre; Corte corte; const char* alta; const char* cambio; };
    const Caso cortes[] = {{"respuesta perdida", Respuesta, "Córdoba Centro", "Córdoba Cerro"},
                           {"cortado antes", Antes, "Rosario Norte", "Rosario Sur"},
                           {"escritura cortada", Escritura, "Mendoza Oeste", "Mendoza Este"}};
    for (const Caso& k : cortes) {
        SCOPED_TRACE(k.nombre);
        auto guardar = [&](const QString& nombre, const QString& antes) {
            SCOPED_TRACE(antes.isEmpty() ? "alta" : "cambio");
            dialogos.limpiar();
            dialogos.respuestas = {ui::vbYes, ui::vbYes};
            ASSERT_TRUE(k.corte == Escritura ? corte.cortarEscritura() : corte.cortar(k.corte == Respuesta));
            Clic(boton(w, "cmdOk"));
            EXPECT_TRUE(corte.cortado());
            QStringList m;
            for (const auto& d : dialogos.mostrados)
                if (!(d.estilo & ui::vbYesNo)) m << d.texto;
            // the accounts' change runs in a transaction of the account's own, which asks no key
            // when its COMMIT's answer is lost: told that it is not known
            const bool incierta = c().leeAntes && !antes.isEmpty() && k.corte != Escritura;
            if (k.corte == Respuesta && !incierta) {
                EXPECT_TRUE(m.isEmpty()) << m.join(" | ").toStdString();
                EXPECT_TRUE(enConsulta(w));
            } else {
                ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
                EXPECT_TRUE(m[0].startsWith(incierta ? INCIERTA : SIN_BASE)) << m[0].toStdString();
                EXPECT_TRUE(enEdicion(w));
                EXPECT_EQ(caja(w, "txtNombre")->text(), nombre);
                EXPECT_EQ(conNombre(nombre), k.corte == Respuesta ? 1 : 0);
                if (!antes.isEmpty()) EXPECT_EQ(conNombre(antes), k.corte == Respuesta ? 0 : 1);
                guardarDeNuevo(w, nombre);
            }
            EXPECT_EQ(conNombre(nombre), 1);
        };
        agregar(w, k.alta);
        guardar(k.alta, {});
        Clic(boton(w, "cmdEditar"));
        ASSERT_TRUE(enEdicion(w));
        caja(w, "txtNombre")->setText(k.cambio);
        guardar(k.cambio, k.alta);
        EXPECT_EQ(conNombre(k.alta), 0);
    }
}

// The add's answer lost and the server then out of reach, so nobody can tell whether it was
// stored: said in one box, what was typed kept. Ok pressed again while the server is still out
// of reach stores nothing; pressed once it is back, the row stored then is the add: one row.
TEST_P(GuardarSinBase, AltaSinSaberSiSeGraboNoSeGrabaDosVeces)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    ui::Formulario* w = abrirVentana();
    const QString nombre = "Córdoba Centro";
    agregar(w, nombre);
    auto mensajes = [&] {
        QStringList m;
        for (const auto& d : dialogos.mostrados)
            if (!(d.estilo & ui::vbYesNo)) m << d.texto;
        return m;
    };
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    ASSERT_TRUE(corte.cortar(true, true));
    Clic(boton(w, "cmdOk"));
    EXPECT_TRUE(corte.cortado());
    QStringList m = mensajes();
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    EXPECT_TRUE(m[0].startsWith(INCIERTA)) << m[0].toStdString();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(caja(w, "txtNombre")->text(), nombre);
    EXPECT_EQ(conNombre(nombre), 1) << "stored by the server all the same";

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    Clic(boton(w, "cmdOk"));
    m = mensajes();
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(conNombre(nombre), 1);

    ASSERT_TRUE(corte.volver());
    guardarDeNuevo(w, nombre);
}

// The server gone: an add and a change each say it once per press of Ok, keep what was typed,
// and are stored once the server is back.
TEST_P(GuardarSinBase, ServidorCaidoAltaYCambioQuedanParaReintentar)
{
    if (!usaPostgres()) GTEST_SKIP() << "solo un servidor se cae";
    auto relevo = std::make_unique<Relevo>(pgPuerto());
    ASSERT_GT(relevo->puerto, 0);
    const int puerto = relevo->puerto;
    CadenaConexion = relevo->cadena(cadena_);
    ui::Formulario* w = abrirVentana();
    const QString nombre = "Córdoba Centro";
    agregar(w, nombre);
    relevo->detener();
    for (int vez = 1; vez <= 2; ++vez) {
        dialogos.limpiar();
        Clic(boton(w, "cmdOk"));
        fallaUnaVez(w, nombre, vez == 1 ? "alta" : "alta, otra vez");
    }
    relevo = std::make_unique<Relevo>(pgPuerto(), puerto);
    ASSERT_EQ(relevo->puerto, puerto);
    EXPECT_EQ(conNombre(nombre), 0);
    guardarDeNuevo(w, nombre);

    const QString otro = "Rosario Norte";
    Clic(boton(w, "cmdEditar"));
    ASSERT_TRUE(enEdicion(w));
    caja(w, "txtNombre")->setText(otro);
    relevo->detener();
    dialogos.limpiar();
    Clic(boton(w, "cmdOk"));
    fallaUnaVez(w, otro, "cambio");
    relevo = std::make_unique<Relevo>(pgPuerto(), puerto);
    EXPECT_EQ(conNombre(nombre), 1) << "the stored name is untouched";
    guardarDeNuevo(w, otro);
    EXPECT_EQ(conNombre(nombre), 0);
}

// A name the table already holds, under a unique index: the server refuses it and the frame's
// boxes and the window's message say so, as before; the window goes back to browsing.
TEST_P(GuardarSinBase, RechazoDelServidorConservaSusMensajes)
{
    const QString nombre = "Mendoza Sur";
    sql("CREATE UNIQUE INDEX prueba_nombre_unico ON " + QString(c().tabla) + " (" + c().colDesc + ")");
    ui::Formulario* w = abrirVentana();
    agregar(w, nombre);
    guardarDeNuevo(w, nombre);
    agregar(w, nombre);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    Clic(boton(w, "cmdOk"));
    const QStringList m = dialogos.mensajes();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m.last(), c().errAlta);
    for (const QString& t : m) EXPECT_FALSE(t.startsWith(SIN_BASE)) << t.toStdString();
    EXPECT_EQ(conNombre(nombre), 1);
    EXPECT_TRUE(enConsulta(w));
}

// Another workstation writing past the wait (SQLite: its write lock; PostgreSQL: the table the
// add writes, the row the change and the delete must take, held by its open transaction): one
// box says so in words, never the statement; the add and the change keep what was typed in their
// mode, the delete keeps the row, and each goes through once the other has ended.
TEST_P(GuardarSinBase, OtroPuestoGrabandoUnaCajaYLoEscritoQueda)
{
    const EsperaCorta corta(300);
    ui::Formulario* w = abrirVentana();
    const QString nombre = "Córdoba Centro", otro = "Rosario Norte";
    const QString ocupado = QString::fromUtf8(marco::textoOtroPuestoGraba);
    auto unaCaja = [&](const QString& primera, const char* donde) {
        SCOPED_TRACE(donde);
        const QStringList m = dialogos.mensajes();
        ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
        EXPECT_EQ(m[0], primera + "\n" + ocupado);
    };
    // what the other workstation's open transaction holds (SQLite: the write lock itself)
    auto tabla = [&] { return usaPostgres() ? QStringList{"LOCK TABLE " + QString(c().tabla) + " IN SHARE MODE"} : QStringList{}; };
    auto fila = [&](const QString& n) {
        return usaPostgres() ? QStringList{"SELECT 1 FROM " + QString(c().tabla) + " WHERE RTRIM(" + c().colDesc + ") = "
                                           + bd::Texto(n) + " FOR UPDATE"}
                             : QStringList{};
    };
    agregar(w, nombre);
    {
        BloqueoRetenido puesto(tabla());
        ASSERT_TRUE(puesto.tomado());
        dialogos.limpiar();
        Clic(boton(w, "cmdOk"));
        unaCaja("No se grabó nada.", "alta");
        EXPECT_TRUE(enEdicion(w));
        EXPECT_EQ(caja(w, "txtNombre")->text(), nombre);
    }
    EXPECT_EQ(conNombre(nombre), 0);
    guardarDeNuevo(w, nombre);
    Clic(boton(w, "cmdEditar"));
    ASSERT_TRUE(enEdicion(w));
    caja(w, "txtNombre")->setText(otro);
    {
        BloqueoRetenido puesto(fila(nombre));
        ASSERT_TRUE(puesto.tomado());
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        Clic(boton(w, "cmdOk"));
        unaCaja(c().leeAntes ? QString::fromUtf8("No se grabó la cuenta.") : QString::fromUtf8("No se grabó nada."), "cambio");
        EXPECT_TRUE(enEdicion(w));
        EXPECT_EQ(caja(w, "txtNombre")->text(), otro);
    }
    EXPECT_EQ(conNombre(nombre), 1);
    guardarDeNuevo(w, otro);
    const QString guardado = caja(w, "txtNombre")->text().trimmed();
    {
        BloqueoRetenido puesto(fila(guardado));
        ASSERT_TRUE(puesto.tomado());
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        Clic(boton(w, "cmdBorrar"));
        // the question, then the one box
        ASSERT_FALSE(dialogos.mostrados.isEmpty());
        EXPECT_TRUE(dialogos.mostrados[0].estilo & ui::vbYesNo);
        dialogos.mostrados.removeFirst();
        unaCaja("No se borró nada.", "baja");
    }
    EXPECT_EQ(conNombre(guardado), 1);
    EXPECT_TRUE(enConsulta(w));
}

INSTANTIATE_TEST_SUITE_P(Catalogos, GuardarSinBase, ::testing::ValuesIn(test_guardar_sin_base::casos),
                         [](const ::testing::TestParamInfo<CasoGuardar>& i) { return std::string(i.param.ventana); });
