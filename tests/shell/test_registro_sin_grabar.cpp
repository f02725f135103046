// Every record window the registry holds (one whose Agregar opens a record to type and whose Ok
// saves it): a save the database does not take (another workstation writing past the wait, the
// server out of reach, a database a newer version of the program upgraded) is told in one box
// that says why, and the record stays typed, in its mode; once the database takes it again, the
// same Ok stores it.
#include "common/bloqueoretenido.h"
#include "common/cadaventana.h"
#include "common/servidorcaido.h"
#include "common/versionnueva.h"
#include "platform/db/pool.h"
#include "platform/ui/grilla.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <functional>
#include <map>
#include <memory>

using namespace prueba;

namespace test_registro_sin_grabar {

// What a record window holds typed: each named box, list, tick and date as it shows it.
std::map<QString, QString> tipeado(QWidget* w)
{
    std::map<QString, QString> m;
    auto visible = [&](QWidget* c) { return !c->objectName().isEmpty() && c->isVisibleTo(w); };
    for (auto* e : w->findChildren<QLineEdit*>())
        if (visible(e) && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && !qobject_cast<QComboBox*>(e->parentWidget()))
            m["caja " + e->objectName()] = e->text();
    for (auto* e : w->findChildren<QPlainTextEdit*>())
        if (visible(e)) m["texto " + e->objectName()] = e->toPlainText();
    for (auto* e : w->findChildren<QTextEdit*>())
        if (visible(e)) m["texto " + e->objectName()] = e->toPlainText();
    for (auto* e : w->findChildren<QComboBox*>())
        if (visible(e)) m["lista " + e->objectName()] = e->currentText();
    for (auto* e : w->findChildren<QCheckBox*>())
        if (visible(e)) m["marca " + e->objectName()] = e->isChecked() ? "1" : "0";
    for (auto* e : w->findChildren<QDateEdit*>())
        if (visible(e)) m["fecha " + e->objectName()] = e->date().toString(Qt::ISODate);
    return m;
}

QStringList diferencias(const std::map<QString, QString>& antes, const std::map<QString, QString>& ahora)
{
    QStringList d;
    for (const auto& [k, v] : antes) {
        const auto i = ahora.find(k);
        if (i == ahora.end()) d << k + " ya no se ve";
        else if (i->second != v) d << k + ": '" + v + "' -> '" + i->second + "'";
    }
    return d;
}

bool enModo(QWidget* w)
{
    auto* ok = w->findChild<QPushButton*>("cmdOk");
    return ok && ok->isVisible() && ok->isEnabled();
}

// The boxes a save showed, its questions aside.
QStringList cajas(const ui::DialogosGuionados& d)
{
    QStringList m;
    for (const auto& x : d.mostrados)
        if (x.tipo == "msgbox" && (x.estilo & 0x7) != ui::vbYesNo && (x.estilo & 0x7) != ui::vbYesNoCancel) m << x.texto;
    return m;
}

// How a window's record is typed once Agregar opened it: the boxes an office fills, with the
// rows the fixture holds. A window with no way of its own (especiales) gets every empty box
// filled with a number, every empty text with a note and every list with its first row.
using Completar = std::function<void(QWidget*)>;

void rellenar(QWidget* w)
{
    for (auto* e : w->findChildren<QLineEdit*>()) {
        if (e->objectName().isEmpty() || !e->isVisible() || !e->isEnabled() || e->isReadOnly()) continue;
        if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        if (e->text().trimmed().isEmpty()) e->setText("12");
    }
    for (auto* e : w->findChildren<QPlainTextEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->toPlainText().trimmed().isEmpty())
            e->setPlainText("Pidió presupuesto de 12 puestos a $ 1.234,56");
    for (auto* e : w->findChildren<QComboBox*>())
        if (e->isVisible() && e->isEnabled() && e->currentIndex() < 0 && e->count() > 0) e->setCurrentIndex(0);
}

// How a save is kept from the database: another workstation writing past the wait (SQLite: its
// write lock; PostgreSQL: every table held in share mode by its open transaction), the server
// out of reach (PostgreSQL: a relay between the two, stopped), a database a newer version of
// the program upgraded.
enum class Falla { Ocupada, Caida, MasNueva };

const char* nombreDe(Falla f) { return f == Falla::Ocupada ? "Ocupada" : f == Falla::Caida ? "Caida" : "MasNueva"; }

// Words that say why nothing was stored, for each way.
bool diceElMotivo(Falla f, const QString& t)
{
    switch (f) {
    case Falla::Ocupada: return t.contains(QString::fromUtf8(marco::textoOtroPuestoGraba));
    case Falla::Caida:
        return t.contains("No se pudo llegar a la base de datos") || t.contains("No se pudo leer la base de datos")
            || t.contains("No se pudo conectar con la base de datos");
    case Falla::MasNueva: return t.contains(QString::fromUtf8("actualizada por una versión más nueva del programa"));
    }
    return false;
}

class RegistroSinGrabar : public CadaVentanaPrueba, public ::testing::WithParamInterface<Falla> {
protected:
    void SetUp() override
    {
        CadaVentanaPrueba::SetUp();
        cadena_ = CadenaConexion;
    }
    void TearDown() override
    {
        ClienteActual = 0;
        NombreCliente.clear();
        CadaVentanaPrueba::TearDown();
        CadenaConexion = cadena_;
        bd::pool::vaciar();
    }
    // The rows an office has before it types a record: its catalogs, a customer, a supplier, a
    // cash account and an open case.
    void oficina()
    {
        for (const char* fila : {
                 "INSERT INTO Provincias (Prov_Nombre) VALUES ('Buenos Aires')",
                 "INSERT INTO Vendedor (Ven_Desc) VALUES ('Oficina Central')",
                 "INSERT INTO Despacho (Desp_Desc) VALUES ('Retira en oficina')",
                 "INSERT INTO Zonas (Zona_Desc) VALUES ('Zona Norte')",
                 "INSERT INTO empresa (Emp_Nombre, Emp_CUIT, Emp_NRE) VALUES ('Servicios Contables SRL', '30712345671', 0)",
                 "INSERT INTO Usuarios (User_Nombre, User_Pwd, User_Tipo, User_Activo) VALUES ('Ana', '', 1, 1)",
                 "INSERT INTO Articulos (Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
                 "('Abono mensual', 1234.56, 0, 'Abono mensual del sistema', 1)",
                 "INSERT INTO Proveedores (Pr_Nombre, Pr_Provincia, Pr_CUIT, Pr_TeCompro) VALUES "
                 "('Papelera del Centro SRL', 1, '30712345671', 'Resmas A4 y toner')",
                 "INSERT INTO Cuentas (Cue_Cod, Cue_Nombre) VALUES (4110, 'Gastos de oficina')",
                 "INSERT INTO TipoCaso (TC_Desc) VALUES ('Soporte de impresión')",
                 "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, "
                 "Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, "
                 "Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo, Cli_Tel) "
                 "VALUES (40, 'Librería Del Sur SA', 'Librería Del Sur SA', 1, 1, 1, 10, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, "
                 "0, 0, 0, '011 4555-1234')",
                 "INSERT INTO Casos (Caso_Nombre, Caso_Asunto, Caso_Desc, Caso_Cliente, Caso_Estado, Caso_UserAlta) VALUES "
                 "('Sr. Gómez', 'No imprime la factura B 0004-00012345', 'Sale en blanco', 40, 1, 'Ana')"})
            sql(QString::fromUtf8(fila));
        caso_ = valor("SELECT MAX(Caso_Id) FROM Casos").toInt();
    }
    // PostgreSQL: every table of the database, for another workstation to hold.
    QString todasLasTablas()
    {
        bd::RS rs = cn().consultar("SELECT string_agg(quote_ident(tablename), ', ') FROM pg_tables WHERE schemaname = current_schema()");
        return rs && rs->RecordCount() == 1 ? rs->en(0, 0).texto() : QString();
    }
    QString cadena_;
    int caso_ = 0;
};

// How a window not opened by its name alone is opened (a Tag, a modal window as the program
// opens it), and how its record is typed.
struct Especial {
    std::function<QString(int caso)> tag;
    bool modal = false;
    Completar completar;
};

void caja(QWidget* w, const char* nombre, const QString& texto)
{
    auto* e = w->findChild<QLineEdit*>(nombre);
    if (!e) ADD_FAILURE() << "no hay " << nombre;
    else e->setText(texto);
}

void lista(QWidget* w, const char* nombre, const QString& valor)
{
    auto* c = w->findChild<ui::ComboLista*>(nombre);
    if (!c) ADD_FAILURE() << "no hay " << nombre;
    else c->setValue(valor);
}

const std::map<QString, Especial>& especiales()
{
    static const std::map<QString, Especial> m{
        {"frmCasoDetalle", {[](int caso) { return QString::number(caso); }, false, {}}},
        {"frmCerrarCaso", {[](int caso) { return QString::number(caso); }, false, {}}},
        {"frmDCaso", {[](int) { return QString("Alta Consul"); }, false, {}}},
        {"frmDCliente",
         {[](int) { return QString("Agregar"); }, false,
          [](QWidget* w) {
              rellenar(w);
              caja(w, "txtCodigo", "41");
              caja(w, "txtEmail", "compras@libreriadelnorte.com.ar");
              caja(w, "txtEmailFac", "facturas@libreriadelnorte.com.ar");
              caja(w, "txtCUIT", "30-71234567-1");
              caja(w, "txtNroTarjeta", "");
              caja(w, "txtLicencia", "QEL-4512");
          }}},
        {"frmPrefa",
         {{}, true,
          [](QWidget* w) {
              caja(w, "txtFamilia", "40");
              caja(w, "txtCliente", "40");
              caja(w, "txtCuantos", "12");
          }}},
        {"frmCajaChica",
         {{}, false,
          [](QWidget* w) {
              rellenar(w);
              caja(w, "txtCompro", "");
              caja(w, "mskImporte", "1.234,56");
              caja(w, "txtDetalle", "Resmas A4 para facturación");
          }}},
        {"frmCompras",
         {{}, false,
          [](QWidget* w) {
              caja(w, "txtNro1", "0004");
              caja(w, "txtNro2", "00012345");
              caja(w, "txtCodPro", "1");
              caja(w, "txtNombre", "Papelera del Centro SRL");
              caja(w, "mskTasa", "21");
              caja(w, "mskBaseImponible", "1000000");
              caja(w, "mskBaseExento", "0");
              caja(w, "mskIVA", "210000");
              caja(w, "mskRetIVA", "0");
              caja(w, "mskIB", "0");
              caja(w, "mskRetGan", "0");
              caja(w, "mskTotal", "1210000");
          }}},
        {"frmEmpresa",
         {{}, false,
          [](QWidget* w) {
              rellenar(w);
              lista(w, "cboProv", "1");
              caja(w, "txtCUIT", "30-71234567-1");
              caja(w, "txtCPA", "B1832ABC");
          }}},
    };
    return m;
}

} // namespace test_registro_sin_grabar

using namespace test_registro_sin_grabar;

TEST_P(RegistroSinGrabar, UnaCajaDiceQueNoYElRegistroQuedaTipeado)
{
    const Falla falla = GetParam();
    if (falla == Falla::Caida && !usaPostgres()) GTEST_SKIP() << "SQLite no tiene un servidor que se caiga";
    oficina();
    const EsperaCorta corta(300);
    const QString tablas = usaPostgres() ? todasLasTablas() : QString();
    if (falla == Falla::MasNueva) ASSERT_NO_FATAL_FAILURE(OtraVersionActualiza(cadena_));
    abrirPrincipal(false);
    ASSERT_TRUE(area);
    IdUsuario = 1;
    NombreUsuario = "Ana";
    QStringList registros;
    // the server out of reach: a relay between the workstation and it, stopped, then started
    // again on the same port
    std::unique_ptr<Relevo> relevo;
    int puerto = 0;

    // The check of one window, open and shown.
    auto probar = [&](const QString& nombre, QPointer<ui::Formulario> w, const Especial* e) {
        // a record window: its Agregar opens a record to type, or it opens on one, and Ok saves it
        if (!enModo(w)) {
            auto* agregar = w->findChild<QPushButton*>("cmdAgregar");
            if (agregar && agregar->isVisible() && agregar->isEnabled()) {
                agregar->click();
                QCoreApplication::processEvents();
            }
        }
        if (!w || !enModo(w)) return;
        registros << nombre;
        if (e && e->completar) e->completar(w);
        else rellenar(w);
        const auto antes = tipeado(w);

        std::unique_ptr<BloqueoRetenido> otroPuesto;
        if (falla == Falla::Ocupada) {
            otroPuesto = std::make_unique<BloqueoRetenido>(usaPostgres() ? QStringList{"LOCK TABLE " + tablas + " IN SHARE MODE"}
                                                                         : QStringList{});
            ASSERT_TRUE(otroPuesto->tomado());
        }
        if (relevo) relevo->detener();
        dialogos.limpiar();
        Clic(w->findChild<QPushButton*>("cmdOk"));
        QCoreApplication::processEvents();
        const QStringList m = cajas(dialogos);
        EXPECT_EQ(m.size(), 1) << m.join(" | ").toStdString();
        EXPECT_TRUE(!m.isEmpty() && diceElMotivo(falla, m.last())) << m.join(" | ").toStdString();
        for (const QString& t : m) {
            EXPECT_FALSE(t.contains("INSERT INTO") || t.contains("UPDATE ")) << "never the statement: " << t.toStdString();
            EXPECT_FALSE(t.contains(QString::number(bd::ERR_BASE_MAS_NUEVA))) << t.toStdString();
        }
        ASSERT_TRUE(w);
        EXPECT_TRUE(enModo(w)) << "the record stays in its mode";
        EXPECT_EQ(diferencias(antes, tipeado(w)).join(" | ").toStdString(), "") << "what was typed stays";

        // the database takes it again: the same Ok stores it
        otroPuesto.reset();
        if (relevo) {
            relevo = std::make_unique<Relevo>(pgPuerto(), puerto);
            ASSERT_EQ(relevo->puerto, puerto);
        }
        if (falla != Falla::MasNueva && w && enModo(w)) {
            dialogos.limpiar();
            Clic(w->findChild<QPushButton*>("cmdOk"));
            QCoreApplication::processEvents();
            for (const QString& t : cajas(dialogos)) EXPECT_FALSE(diceElMotivo(falla, t)) << t.toStdString();
            EXPECT_TRUE(!w || !w->isVisible() || !enModo(w)) << "stored at the next Ok: " << cajas(dialogos).join(" | ").toStdString();
        }
    };

    for (const QString& nombre : ui::ventanasRegistradas()) {
        if (nombre == "frmLogin") continue;
        SCOPED_TRACE(nombre.toStdString());
        dialogos.limpiar();
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(area->window());
        // a customer handed over, as the customer windows hand theirs
        ClienteActual = 40;
        NombreCliente = QString::fromUtf8("Librería Del Sur SA");
        if (falla == Falla::Caida) {
            relevo = std::make_unique<Relevo>(pgPuerto());
            ASSERT_GT(puerto = relevo->puerto, 0);
            CadenaConexion = relevo->cadena(cadena_);
            bd::pool::vaciar();
        }
        const auto i = especiales().find(nombre);
        const Especial* e = i != especiales().end() ? &i->second : nullptr;
        const QString tag = e && e->tag ? e->tag(caso_) : QString();
        if (e && e->modal) {
            ui::fijarGuionModal([&](ui::Formulario* f) { probar(nombre, f, e); });
            ui::MostrarConTag(nombre, tag, ui::Modo::Modal);
        } else {
            ui::fijarGuionModal([](ui::Formulario*) {});
            QPointer<ui::Formulario> w = tag.isEmpty() ? ui::Mostrar(nombre) : ui::MostrarConTag(nombre, tag);
            QCoreApplication::processEvents();
            if (w && w->isVisible()) probar(nombre, w, e);
        }
        ui::fijarGuionModal(nullptr);
        ui::DescargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (relevo) {
            relevo.reset();
            CadenaConexion = cadena_;
            bd::pool::vaciar();
        }
    }
    // the windows this rule was written for are found by the walk, not listed for it
    for (const char* nombre : {"frmCompras", "frmUsuarios", "frmCasoDetalle", "frmPrefa", "frmVendedor", "frmEmpresa"})
        EXPECT_TRUE(registros.contains(nombre)) << nombre << " en " << registros.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fallas, RegistroSinGrabar, ::testing::Values(Falla::Ocupada, Falla::Caida, Falla::MasNueva),
                         [](const ::testing::TestParamInfo<Falla>& i) { return std::string(nombreDe(i.param)); });
