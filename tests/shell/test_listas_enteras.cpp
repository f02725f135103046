// Every list opens with the values it shows whole, with an office's figures (balances in the
// hundreds of thousands and millions, long names, CUITs, dates and times): each cell in sight
// fits its column, what does not fit the screen scrolls, and the window stays on the screen.
#include "common/cadaventana.h"
#include "agenda/frmTareas.h"
#include "platform/reloj.h"
#include "platform/db/sqltexto.h"
#include <QAbstractItemView>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

using namespace prueba;

namespace test_listas_enteras {

// The smallest screen the program is used on.
const QRect Pantalla(0, 0, 1366, 768);

class ListasEnteras : public CadaVentanaPrueba {
protected:
    // An office's rows: companies with their CUITs, customers with long names, an invoice of
    // each customer of some hundreds of thousands or millions a month ago, receipts and
    // pending receipts of today, tasks and pending calls.
    void datosDeOficina()
    {
        const QDate hoy = reloj::hoy();
        const QString mes = bd::Fecha(hoy.addDays(-30)), dia = bd::Fecha(hoy);
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT, Emp_Prov, Emp_Domicilio, Emp_Localidad) VALUES "
            "(6, 'Servicios Informáticos del Litoral SRL', '30-71234567-9', 1, 'Av. Presidente Roque Sáenz Peña 1185 Piso 7', "
            "'Ciudad Autónoma de Buenos Aires')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (1, 'María Fernanda Etcheverry', 1)");
        const char* nombres[] = {"Distribuidora Mayorista de Repuestos Automotores del Oeste SA",
                                 "Estudio Contable Fernández Ibáñez & Asociados SRL",
                                 "Cooperativa de Trabajo Gráfica Patagónica Limitada"};
        const char* totales[] = {"1309575.00", "822571.40", "9876543.21"};
        for (int i = 0; i < 12; ++i) {
            const int cod = 1201 + i;
            const QString nombre = QString::fromUtf8(nombres[i % 3]);
            sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_CUIT, Cli_Tel, Cli_Estado, Cli_Version, "
                "Cli_Empresa, Cli_Negro, Cli_MailDeuda, Cli_CondiPago, Cli_Vendedor) VALUES (" + QString::number(cod) + ", "
                + bd::Texto(nombre) + ", " + bd::Texto(nombre) + ", '30-70912345-" + QString::number(i % 10)
                + "', '(011) 4555-1234 int. 2201', 1, 1, 6, 0, 1, 1, 1)");
            sql("INSERT INTO Ventas (FVen_Cliente, FVen_Fecha, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, "
                "FVen_PV) VALUES (" + QString::number(cod) + ", " + mes + ", 'A', " + QString::number(4500 + i) + ", "
                + totales[i % 3] + ", " + totales[i % 3] + ", 6, 3)");
            sql("INSERT INTO Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, Pag_Tipo, Pag_FPago, Pag_FechaPago, "
                "Pag_FechaAlta, Pag_Recibo, Pag_Descuento) VALUES (" + QString::number(cod) + ", " + dia + ", 1450000.00, 6, 'A', 2, "
                + dia + ", " + dia + ", " + QString::number(87001 + i) + ", 0)");
            sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_FechaRec, PagP_FechaPag, PagP_Importe, PagP_Empresa, PagP_FPago, "
                "PagP_Presup, PagP_NroRec, PagP_Dto) VALUES (" + QString::number(cod) + ", " + dia + ", " + dia
                + ", 250000.00, 6, 0, 0, " + QString::number(91001 + i) + ", 0)");
            sql("INSERT INTO Tareas (Tar_Usuario, Tar_Vence, Tar_Alta, Tar_Desc, Tar_Estado, Tar_Propietario) VALUES (0, "
                + bd::Fecha(hoy.addDays(i)) + ", " + mes + ", " + bd::Texto("Llamar a " + nombre + " por la renovación anual")
                + ", 0, 1)");
            sql("INSERT INTO Llamados (Ll_Cliente, Ll_Fecha, Ll_Telefono, Ll_Estado, Ll_Area, Ll_Asunto, Ll_UserAlta) VALUES ("
                + QString::number(cod) + ", " + dia + ", '(011) 4555-1234 int. 2201', 0, 1, "
                + bd::Texto("No imprime el libro IVA ventas del período de " + nombre) + ", 1)");
            sql("INSERT INTO LlamadosD (LlD_Llamado, LlD_Contacto, LlD_Descripcion) SELECT max(Ll_Id), "
                "'Contadora María Fernanda Etcheverry de Ibáñez', 'Pide que la llamen después de las 15 hs' FROM Llamados");
        }
    }

    // A cell in sight whose text does not fit its column, for each grid of the window.
    static QStringList cortadas(ui::Formulario* f, int* celdas)
    {
        QStringList r;
        for (QTableView* t : f->findChildren<QTableView*>()) {
            if (!t->isVisibleTo(f) || !t->model()) continue;
            const QAbstractItemModel* m = t->model();
            const int primera = t->rowAt(0);
            if (primera < 0) continue;
            int ultima = t->rowAt(t->viewport()->height() - 1);
            if (ultima < 0) ultima = m->rowCount() - 1;
            // the view's text margins (the style's focus frame and one pixel each side) and the grid line
            const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + (t->showGrid() ? 1 : 0);
            for (int c = 0; c < m->columnCount(); ++c) {
                if (t->isColumnHidden(c) || t->columnWidth(c) <= 8) continue;
                for (int fila = primera; fila <= ultima; ++fila) {
                    const QModelIndex i = m->index(fila, c);
                    const QString texto = i.data(Qt::DisplayRole).toString();
                    if (texto.isEmpty()) continue;
                    const QVariant letra = i.data(Qt::FontRole);
                    const QFontMetrics fm(letra.isValid() ? letra.value<QFont>() : t->font());
                    const int necesita = fm.horizontalAdvance(texto) + margen;
                    ++*celdas;
                    if (t->columnWidth(c) < necesita)
                        r << QString("%1 \"%2\" fila %3: \"%4\" (%5 < %6)")
                                 .arg(t->parentWidget()->objectName(), m->headerData(c, Qt::Horizontal).toString())
                                 .arg(fila)
                                 .arg(texto)
                                 .arg(t->columnWidth(c))
                                 .arg(necesita);
                }
            }
        }
        return r;
    }

    // Where the window lies outside its room: the main window's area, or the screen.
    QString fuera(ui::Formulario* f) const
    {
        QWidget* m = f->marco();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m)) {
            const QRect dentro = sub->mdiArea()->viewport()->rect();
            if (!dentro.contains(sub->geometry()))
                return QString("fuera del área (%1,%2 %3x%4 en %5x%6)")
                    .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height()).arg(dentro.width()).arg(dentro.height());
            return {};
        }
        const QRect r = m->frameGeometry();
        if (m->isWindow() && !Pantalla.contains(r))
            return QString("fuera de la pantalla (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        return {};
    }
};

// The windows whose list fills from a button, and a column whose figures must show whole.
struct Llenado {
    const char* ventana;
    const char* boton;
    const char* grilla;
    const char* columna;
    bool filas = false;   // the grid shows ten rows (as many as there are, when fewer)
};
const Llenado llenados[] = {
    {"frmLDeudores", "cmdProcesar", "grd1", "Saldo Ini"},
    {"frmLDeudores", "cmdProcesar", "grd1", "Saldo Fin"},
    {"frmDeudores", "cmdProcesar", "grd1", "Deuda"},
    {"frmControlIngreso", "cmdBuscar", "grd1", "Importe"},
    {"frmLisCobranza", "cmdBuscar", "grd1", "Importe"},
    {"frmEmpresa", nullptr, "grd1", "CUIT"},
    {"frmTareas", nullptr, "grd1", "Vence", true},
    {"frmLlamadoPendiente", nullptr, "grdPendientes", "Cliente"},
};

TEST_F(ListasEnteras, CadaListaAbreConSusValoresEnterosYDentroDeLaPantalla)
{
    datosDeOficina();
    QStringList fallas, llenas;
    int celdas = 0;
    cadaVentana(
        [&](const QString& nombre, ui::Formulario* f) {
            QPointer<ui::Formulario> w(f);
            bool pulsado = false;
            for (const Llenado& l : llenados) {
                if (nombre != l.ventana) continue;
                if (l.boton && !pulsado) {
                    QPushButton* b = f->findChild<QPushButton*>(l.boton);
                    if (b && b->isEnabled()) b->click();
                    pulsado = true;
                }
                for (int i = 0; i < 3 && w; ++i) QCoreApplication::processEvents();
                if (!w) return;
                auto* g = f->findChild<ui::Grilla*>(l.grilla);
                if (!g || g->Rows() == 0) {
                    fallas << nombre + ": " + l.grilla + " sin filas " + dialogos.mensajes().join(" | ");
                    continue;
                }
                llenas << QString(l.ventana) + "." + l.columna;
                // the named column's figures, each whole
                const int c = g->indiceColumna(l.columna);
                if (c < 0) fallas << nombre + ": sin columna " + l.columna;
                QTableView* t = g->tabla();
                // every row's figure, scrolled into sight or not yet
                const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
                for (int fila = 0; c >= 0 && fila < g->Rows(); ++fila)
                    if (t->columnWidth(c) < t->fontMetrics().horizontalAdvance(g->celda(fila, c)) + margen)
                        fallas << nombre + QString(": %1 \"%2\" cortado en %3").arg(l.columna, g->celda(fila, c)).arg(t->columnWidth(c));
                const int aLaVista = t->viewport()->height() / t->verticalHeader()->defaultSectionSize();
                if (l.filas && aLaVista < std::min(g->Rows(), 10))
                    fallas << nombre + QString(": %1 filas a la vista de %2").arg(aLaVista).arg(g->Rows());
            }
            if (!w) return;
            QStringList aqui = cortadas(f, &celdas);
            if (const QString afuera = fuera(f); !afuera.isEmpty()) aqui << afuera;
            if (!aqui.isEmpty()) fallas << nombre + ": " + aqui.join("; ");
        },
        true);
    EXPECT_GT(abiertas, 80);
    EXPECT_GT(celdas, 500);
    EXPECT_EQ(llenas.size(), int(std::size(llenados))) << qPrintable(llenas.join(", "));
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " ventanas:\n" << qPrintable(fallas.join("\n"));
}

// A window the user sized by hand keeps his size when its list fills; its columns still fit
// their figures, and the grid scrolls.
TEST_F(ListasEnteras, LaVentanaQueElUsuarioAchicoQuedaComoLaDejo)
{
    datosDeOficina();
    abrirPrincipal(true);
    ui::Formulario* f = ui::Mostrar("frmLDeudores");
    ASSERT_TRUE(f);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QWidget* m = f->marco();
    m->resize(m->width() - 60, m->height() - 40);
    const QSize suyo = m->size();
    requerir(f->findChild<QPushButton*>("cmdProcesar"), "cmdProcesar")->click();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* g = requerir(f->findChild<ui::Grilla*>("grd1"), "grd1");
    ASSERT_EQ(g->Rows(), 12);
    EXPECT_EQ(m->size(), suyo);
    int celdas = 0;
    EXPECT_EQ(cortadas(f, &celdas), QStringList());
    EXPECT_GT(celdas, 40);
}

// A window the user moved in the main window's area stays where (and as) he put it when its
// list reloads with a longer text than before, by its timer or by its button: it never jumps
// away while he works. Its columns still fit their texts, and the grid scrolls.
TEST_F(ListasEnteras, LaVentanaQueElUsuarioMovioNoSaltaAlRecargar)
{
    const QDate hoy = reloj::hoy();
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (1, 'María Fernanda Etcheverry', 1)");
    auto tarea = [&](int dias, const QString& texto) {
        sql("INSERT INTO Tareas (Tar_Usuario, Tar_Vence, Tar_Alta, Tar_Desc, Tar_Estado, Tar_Propietario) VALUES (0, "
            + bd::Fecha(hoy.addDays(dias)) + ", " + bd::Fecha(hoy) + ", " + bd::Texto(texto) + ", 0, 1)");
    };
    for (int i = 0; i < 3; ++i) tarea(i, "Llamar al contador");
    abrirPrincipal(true);
    auto* f = dynamic_cast<frmTareas*>(ui::Mostrar("frmTareas"));
    ASSERT_TRUE(f);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->marco());
    ASSERT_TRUE(sub);
    const QSize area = sub->mdiArea()->viewport()->size();
    int dias = 3;
    for (const char* camino : {"reloj", "Buscar"}) {
        // dragged by its title bar towards the right edge of the area
        sub->move(area.width() - sub->width() - 5, 40 + dias);
        const QRect suyo = sub->geometry();
        tarea(dias++, QString::fromUtf8("Llamar a Distribuidora Mayorista de Repuestos Automotores del Oeste SA por la "
                                        "renovación anual del sistema (") + camino + ")");
        if (QString(camino) == "reloj") f->Timer1_Timer();
        else f->cmdBuscar->click();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        ASSERT_EQ(f->grd1->Rows(), dias) << camino;
        EXPECT_EQ(sub->geometry(), suyo) << camino;
        int celdas = 0;
        EXPECT_EQ(cortadas(f, &celdas), QStringList()) << camino;
        EXPECT_GT(celdas, 10);
    }
}

} // namespace test_listas_enteras
