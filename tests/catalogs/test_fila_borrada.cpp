// A maintenance window whose shown row another workstation deletes meanwhile: Ok after Editar
// and Borrar each say in one box that the row no longer exists; an edit keeps what was typed
// in its mode and stores nothing, and no window reports the change or the delete as done.
#include "catalogs/frmCuentas.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "purchases/clsProveedores.h"
#include "purchases/frmProveedores.h"
#include "shell/globales.h"
#include <QPushButton>
#include <functional>
#include <ostream>

using namespace prueba;

namespace test_fila_borrada {

struct CasoFila {
    const char* ventana;
    const char* tabla;
    const char* colDesc;
    // the rows the window lists: statements run on the test's own connection
    std::function<QStringList()> sembrar;
    // what the window needs before a row is shown (a filter run)
    std::function<void(QWidget*)> mostrar;
};

void PrintTo(const CasoFila& c, std::ostream* os) { *os << c.ventana; }

void nada(QWidget*) {}

std::function<QStringList()> filas(const char* tabla, const char* col)
{
    return [=] {
        QStringList l;
        for (const char* n : {"Alfa", "Beta"}) l << "INSERT INTO " + QString(tabla) + " (" + col + ") VALUES ('" + n + "')";
        return l;
    };
}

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
                            "VALUES ('Abono mensual', 1234567.89, 12.5, 'Abono mensual sucursal', 1)"};
     },
     [](QWidget* w) { w->findChild<QPushButton*>("cmdBuscar")->click(); }},
    {"frmCuentas", "Cuentas", "Cue_Nombre",
     [] {
         return QStringList{"INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (4110, 'Caja chica', 0)",
                            "INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (4120, 'Viaticos', 0)"};
     },
     [](QWidget* w) {
         auto* c = dynamic_cast<frmCuentas*>(w);
         c->txtFNom->setText("");
         emit c->txtFNom->returnPressed();
     }},
    {"frmEmpresa", "empresa", "Emp_Nombre",
     [] {
         SeparadorCampos = "\t";
         return QStringList{"INSERT INTO Provincias (Prov_Nombre) VALUES ('Buenos Aires')",
                            "INSERT INTO empresa (Emp_Nombre, Emp_Prov, Emp_CUIT, Emp_NRE) "
                            "VALUES ('Qel SA', (SELECT MAX(Prov_Id) FROM Provincias), '30-71234567-1', 7)"};
     },
     nada},
    {"frmProveedores", "Proveedores", "Pr_Nombre",
     [] {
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
         p->txtFNom->setText("Papelera");
         p->cmdFiltro->click();
     }},
};

class FilaBorrada : public VentanaPrueba, public ::testing::WithParamInterface<CasoFila> {
protected:
    const CasoFila& c() const { return GetParam(); }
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
        const QString nombre = caja(w, "txtNombre")->text().trimmed();
        EXPECT_FALSE(nombre.isEmpty());
        EXPECT_EQ(conNombre(nombre), 1);
        return nombre;
    }
    // Another workstation deletes it.
    void borrarDetras(const QString& nombre)
    {
        sql("DELETE FROM " + QString(c().tabla) + " WHERE RTRIM(" + c().colDesc + ") = " + bd::Texto(nombre));
        ASSERT_EQ(conNombre(nombre), 0);
    }
    // What the user was told, the questions answered aside.
    QStringList avisos() const
    {
        QStringList l;
        for (const auto& d : dialogos.mostrados)
            if (d.tipo == "msgbox" && (d.estilo & 0x7) != ui::vbYesNo) l << d.texto;
        return l;
    }
};

} // namespace test_fila_borrada

using namespace test_fila_borrada;

TEST_P(FilaBorrada, EditarUnaFilaQueOtroPuestoBorroNoSeDaPorGrabado)
{
    ui::Formulario* w = nullptr;
    const QString nombre = abrirConFila(w);
    ASSERT_TRUE(w);
    boton(w, "cmdEditar")->click();
    ASSERT_TRUE(enEdicion(w));
    const QString nuevo = "Córdoba Centro";
    caja(w, "txtNombre")->setText(nuevo);
    borrarDetras(nombre);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdOk")->click();
    const QStringList m = avisos();
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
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
    borrarDetras(nombre);
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    const QStringList m = avisos();
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    EXPECT_TRUE(m[0].contains("ya no existe")) << m[0].toStdString();
    EXPECT_TRUE(enConsulta(w));
}

INSTANTIATE_TEST_SUITE_P(Mantenimiento, FilaBorrada, ::testing::ValuesIn(test_fila_borrada::casos),
                         [](const ::testing::TestParamInfo<CasoFila>& i) { return std::string(i.param.ventana); });
