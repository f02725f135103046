// Amounts pasted into the collection windows' amount cells, by every way a paste gets into a
// cell (the paste keys, the context menu, a drop), are read as any amount box reads them; what
// is typed key by key keeps the windows' own rule (a point is the decimal mark).
#include "collections/frmCobPenValido.h"
#include "collections/frmModiCobValor.h"
#include "common/menupegar.h"
#include "common/ventanaprueba.h"
#include "platform/moneda.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTableView>
#include <functional>

using namespace prueba;

namespace {

enum class Via { CtrlV, ShiftInsert, Menu, Soltar };
const char* nombreVia(Via v)
{
    switch (v) {
    case Via::CtrlV: return "Ctrl+V";
    case Via::ShiftInsert: return "Shift+Insert";
    case Via::Menu: return "menu Pegar";
    case Via::Soltar: return "soltar";
    }
    return "";
}

// The cell's editor, open as after a double click.
QLineEdit* abrirEditor(ui::Grilla* g, int fila, int col)
{
    QTableView* t = g->tabla();
    // the window in front, as when the user clicks into it
    g->window()->activateWindow();
    QApplication::processEvents();
    const QModelIndex i = g->modelo()->index(fila, col);
    t->setCurrentIndex(i);
    t->edit(i);
    QApplication::processEvents();
    return requerir(qobject_cast<QLineEdit*>(t->indexWidget(i)), "el editor de la celda");
}

void tecla(QWidget* w, int k, Qt::KeyboardModifiers m, const QString& texto = QString())
{
    // Enter may close the editor before its key is let go
    QPointer<QWidget> editor(w);
    QKeyEvent p(QEvent::KeyPress, k, m, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, m, texto);
    if (editor) QApplication::sendEvent(w, &r);
}

void teclear(QWidget* w, const QString& s)
{
    for (QChar c : s) {
        const int k = c == u'.' ? int(Qt::Key_Period) : c == u',' ? int(Qt::Key_Comma) : int(Qt::Key_0) + (c.unicode() - u'0');
        tecla(w, k, Qt::NoModifier, QString(c));
    }
}

// Pastes the text into the editor the way given: over what is selected, or, dropped, where
// the mouse lets it go.
void pegar(QLineEdit* e, const QString& texto, Via via)
{
    switch (via) {
    case Via::CtrlV:
        QApplication::clipboard()->setText(texto);
        tecla(e, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        break;
    case Via::ShiftInsert:
        QApplication::clipboard()->setText(texto);
        tecla(e, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Via::Menu:
        QApplication::clipboard()->setText(texto);
        EXPECT_TRUE(prueba::pegarDesdeElMenu(e)) << "sin menú con Pegar";
        break;
    case Via::Soltar: {
        QMimeData datos;
        datos.setText(texto);
        const QPointF p(e->width() - 2, e->height() / 2.0);
        QDragEnterEvent entra(p.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &entra);
        QDropEvent suelta(p, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &suelta);
        break;
    }
    }
}

// Enter leaves the cell with what its editor holds.
void confirmar(QLineEdit* e)
{
    tecla(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::processEvents();
}

// An amount cell of a collection window: where it is, how it shows an amount, what it stored.
struct Celda {
    const char* nombre;
    ui::Grilla* grilla;
    int fila, col;
    std::function<QString(Moneda)> mostrado;
    std::function<Moneda()> guardado;
};

} // namespace

class ImportesPegados : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SeparadorDecimal = ",";
        IdUsuario = 1;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA'), (2, 'Qel Servicios')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (10, 'Diez', 'Diez SRL')");
        sql("INSERT INTO Bancos (Banco_Id, Banco_Nombre) VALUES (5, 'Nación')");
    }
    void TearDown() override
    {
        IdUsuario = 0;
        VentanaPrueba::TearDown();
    }
    int instrumento(int grupo, const QString& importe)
    {
        sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_NumValor, Val_EnBanco) VALUES (7, '2026-12-02 00:00:00', "
            + importe + ", " + QString::number(grupo) + ", '')");
        return valor("SELECT MAX(Val_Id) FROM Valores").toInt();
    }
    int pendiente(int grupo, int recibo, const QString& importe)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
            "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (10, " + QString::number(recibo) + ", 0, '2026-12-02 00:00:00', 15.5, "
            + importe + ", 0, 1, " + QString::number(grupo) + ", 0, 0)");
        return valor("SELECT MAX(PagP_Id) FROM PagosPendientes").toInt();
    }
    Moneda guardado(const QString& consulta) { return Moneda::desdeVariant(valor(consulta)); }

    // The validation grid's receipt cells (stored by "Aplicar Cambios") and its instrument
    // cell (stored at once); the correction's instrument cell (stored at once).
    QList<Celda> celdas()
    {
        const int p = pendiente(1, 300, "1250.40");
        const int v = instrumento(1, "1250.40");
        const int w = instrumento(2, "980.10");
        pendiente(2, 301, "980.10");
        auto* cob = requerir(dynamic_cast<frmCobPenValido*>(abrir("frmCobPenValido")), "frmCobPenValido");
        auto* modi = requerir(dynamic_cast<frmModiCobValor*>(ui::MostrarConTag("frmModiCobValor", "Q;2")), "frmModiCobValor");
        const QString pid = QString::number(p);
        auto aplicado = [this, cob, pid](const char* campo) {
            return [this, cob, pid, campo] {
                if (cob->hayCambios()) cob->cmdAplicarCambios_Click();
                return guardado(QString("SELECT %1 FROM PagosPendientes WHERE PagP_Id = %2").arg(campo, pid));
            };
        };
        auto conMiles = [](Moneda m) { return m.formato(2); };
        auto sinMiles = [](Moneda m) { return m.formato(2, false); };
        return {
            {"validación: importe del recibo", cob->grd1, 0, cob->grd1->indiceColumna("Importe"), conMiles, aplicado("PagP_Importe")},
            {"validación: descuento del recibo", cob->grd1, 0, cob->grd1->indiceColumna("Descuento"), conMiles, aplicado("PagP_Dto")},
            {"validación: importe del valor", cob->grd2, 0, cob->grd2->indiceColumna("Importe"), conMiles,
             [this, v] { return guardado("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(v)); }},
            {"corrección con valores: importe", modi->grd2, 0, frmModiCobValor::cImporte, sinMiles,
             [this, w] { return guardado("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(w)); }},
        };
    }
};

// Each text pasted by each way into each amount cell: the value worked by hand is shown and
// stored; a text that names no amount is refused and the cell keeps its value.
TEST_F(ImportesPegados, LoPegadoSeLeeComoEnCualquierCajaDeImportes)
{
    struct Caso { const char* pegado; bool ok; qint64 centavos; };
    const Caso casos[] = {
        {"1.000", true, 100000},
        {"1.000,81", true, 100081},
        {"abc", false, 0},
        {"12,5", true, 1250},
        {"1,000.81", true, 100081},
        {"$ 2.345.678,90", true, 234567890},
        {"1e3", false, 0},
        {"1000.81", true, 100081},
    };
    for (const Celda& c : celdas()) {
        for (Via via : {Via::CtrlV, Via::ShiftInsert, Via::Menu, Via::Soltar}) {
            for (const Caso& k : casos) {
                SCOPED_TRACE(std::string(c.nombre) + ", " + nombreVia(via) + ", " + k.pegado);
                const QString antes = c.grilla->celda(c.fila, c.col);
                const Moneda guardadoAntes = c.guardado();
                QPointer<QLineEdit> e = abrirEditor(c.grilla, c.fila, c.col);
                if (via == Via::Soltar) e->clear();
                else e->selectAll();
                pegar(e, QString::fromUtf8(k.pegado), via);
                // the menu going away may take the focus from the editor, which leaves the
                // cell with its text as a click elsewhere does
                if (e) confirmar(e);
                else QApplication::processEvents();
                if (k.ok) {
                    const Moneda m = Moneda::desdeCentavos(k.centavos);
                    EXPECT_EQ(c.grilla->celda(c.fila, c.col), c.mostrado(m));
                    EXPECT_EQ(c.guardado(), m);
                } else {
                    EXPECT_EQ(c.grilla->celda(c.fila, c.col), antes);
                    EXPECT_EQ(c.guardado(), guardadoAntes);
                }
            }
        }
    }
    // nothing said but the applying of the receipts' changes
    QStringList otros = dialogos.mensajes();
    otros.removeAll("Cambios Aplicados");
    EXPECT_EQ(otros, QStringList{});
}

// What is typed key by key keeps the point as the decimal mark; a paste that names no amount
// after typed digits leaves them in the cell instead of losing them with the refusal.
TEST_F(ImportesPegados, LoTecleadoSigueSuReglaYNoSePierdeConUnPegadoRechazado)
{
    for (const Celda& c : celdas()) {
        SCOPED_TRACE(c.nombre);
        QLineEdit* e = abrirEditor(c.grilla, c.fila, c.col);
        e->selectAll();
        teclear(e, "10.5");
        confirmar(e);
        EXPECT_EQ(c.grilla->celda(c.fila, c.col), c.mostrado(Moneda::desdeCentavos(1050)));
        EXPECT_EQ(c.guardado(), Moneda::desdeCentavos(1050));

        e = abrirEditor(c.grilla, c.fila, c.col);
        e->selectAll();
        teclear(e, "1200");
        pegar(e, "total", Via::CtrlV);
        teclear(e, ",75");
        confirmar(e);
        EXPECT_EQ(c.grilla->celda(c.fila, c.col), c.mostrado(Moneda::desdeCentavos(120075)));
        EXPECT_EQ(c.guardado(), Moneda::desdeCentavos(120075));
    }
}
