#pragma once
// Customers and catalogs for the tests of the customer query and the customer list: names
// with an apostrophe, "%", "_", "ñ", a customer found only by its invoicing name, one without
// any name, one subscribed and one that is only a billed family.
#include "common/ventanaprueba.h"
#include "platform/ui/grilla.h"
#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>
#include <set>

namespace fixture_consulta_clientes {

struct Cliente {
    int cod;
    const char* nombre;   // nullptr: NULL
    const char* facNombre;
    int estado;
    int prov;
    int vendedor;
    const char* email;
    int nube;
};

// Every customer is of company 1 and invoiced in province 1 unless it says otherwise.
inline const Cliente clientesFijos[] = {
    {1, "O'Brien Hnos", "O'Brien Hnos", 1, 1, 1, "ob@ejemplo.com", 1},
    {2, "100% Natural", "", 1, 1, 1, "", 0},
    {3, "Peña Hermanos", "", 1, 1, 1, "   ", 0},
    {4, "Juan Perez", "Distribuidora Sur", 1, 1, 1, "jp@ejemplo.com", 0},
    {5, "Natural 100", "", 1, 1, 1, "", 0},
    {6, "OBrien", "", 1, 1, 1, "", 0},
    {7, "Baja SA", "", 2, 1, 1, "", 0},
    {8, "Entre Rios SRL", "", 1, 5, 1, "", 0},
    {9, "A_B", "", 1, 1, 1, "", 0},
    {10, "AxB", "", 1, 1, 3, "", 0},
    {11, nullptr, nullptr, 1, 1, 1, "", 0},
};

class ConsultaClientesPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Ana')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (3, 'Carlos')");
        sql("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')");
        sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Centro')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'ana')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Otra SRL')");
        for (const Cliente& c : clientesFijos) agregarCliente(c);
        // customer 5 is served by a billing line of family 4: 4 is only the billed family
        sql("INSERT INTO Prefacturas (Pre_Id, Pre_Familia, Pre_Cliente, Pre_Articulo) VALUES (1, 4, 5, 1)");
        // product 2 is recorded for customers 1 and 7
        sql("INSERT INTO CliProd (CliProd_Id, CliProd_Cliente, CliProd_Producto) VALUES (1, 1, 2)");
        sql("INSERT INTO CliProd (CliProd_Id, CliProd_Cliente, CliProd_Producto) VALUES (2, 7, 2)");
        ClienteActual = 0;
        NombreCliente.clear();
        // a modal window is closed as soon as it is shown
        ui::fijarGuionModal([](ui::Formulario*) {});
    }
    void TearDown() override
    {
        prueba::VentanaPrueba::TearDown();
        ClienteActual = 0;
        NombreCliente.clear();
    }

    static QString lit(const char* s) { return s ? "'" + QString::fromUtf8(s).replace("'", "''") + "'" : "NULL"; }

    void agregarCliente(const Cliente& c)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Domicilio, "
                    "Cli_Localidad, Cli_Prov, Cli_FacProv, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, "
                    "Cli_Despacho, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, "
                    "Cli_Empresa, Cli_Etiqueta, Cli_Negro, Cli_Nube, Cli_Email, Cli_FInstalacion, Cli_FechaAlta) "
                    "VALUES (%1, %2, %3, %4, 'Calle %1', 'Ciudad', %5, 1, 10, 1, 1, 1, 0, %6, 1, 2, 1, 1, 1, %7, 0, "
                    "%8, %9, '2020-05-0%10 00:00:00', '2021-03-04 10:20:30')")
                .arg(c.cod).arg(c.estado).arg(lit(c.nombre), lit(c.facNombre)).arg(c.prov).arg(c.vendedor)
                .arg(c.cod % 2).arg(c.nube).arg(lit(c.email)).arg(1 + c.cod % 9));
    }

    // The codes listed in a grid, in its order.
    static std::vector<int> codigos(ui::Grilla* g)
    {
        std::vector<int> v;
        for (int r = 0; r < g->Rows(); ++r) v.push_back(g->celda(r, "Codigo").toInt());
        return v;
    }
    static std::vector<int> ordenados(std::vector<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    // The named controls come in this order along the window's tab chain.
    static void enOrdenDeTabulacion(QWidget* w, const QStringList& nombres)
    {
        QStringList cadena;
        QWidget* primero = de<QWidget>(w, nombres.first().toLatin1().constData());
        QWidget* c = primero;
        do {
            cadena << c->objectName();
            c = c->nextInFocusChain();
        } while (c && c != primero && cadena.size() < 500);
        int antes = -1;
        for (const QString& n : nombres) {
            const int i = cadena.indexOf(n);
            EXPECT_GT(i, antes) << n.toStdString();
            antes = i;
        }
    }
    static QCheckBox* chk(QWidget* w, const char* n) { return de<QCheckBox>(w, n); }
    static QRadioButton* opt(QWidget* w, const char* n) { return de<QRadioButton>(w, n); }
    static ui::ComboLista* cbo(QWidget* w, const char* n) { return de<ui::ComboLista>(w, n); }
};

// A window standing in for one of a later area: it notes what it was handed as it loaded, and
// its Tag when it became active.
struct Visto {
    QString ventana;
    int cliente = -1;
    QString nombre;
    QString tag;
};

class Suplente : public ui::Formulario {
public:
    Suplente(const QString& nombre, std::vector<Visto>* vistos) : nombre_(nombre), vistos_(vistos) {}
    void Form_Load() override
    {
        cliente_ = ClienteActual;
        nombreCliente_ = NombreCliente;
    }
    void Form_Activate() override { vistos_->push_back({nombre_, cliente_, nombreCliente_, Tag}); }
private:
    QString nombre_;
    int cliente_ = -1;
    QString nombreCliente_;
    std::vector<Visto>* vistos_;
};

} // namespace fixture_consulta_clientes
