#include "common/bdprueba.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "shell/Exportar.h"
#include "shell/frmUsuarios.h"
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray grillaLeer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The grid the tests fill: fields named apart from the columns, a money column, a date, a
// check column and a hidden one.
QList<ui::ColumnaGrilla> grillaColumnas()
{
    return {
        {.nombre = "Codigo", .campo = "gp_id"},
        {.nombre = "Nombre", .campo = "gp_nombre"},
        {.nombre = "Importe", .campo = "gp_importe",
         .formato = [](const bd::Valor& v) { return v.esNulo() ? QString() : "$ " + v.moneda().formato(2, true); }},
        {.nombre = "Fecha", .campo = "gp_fecha"},
        {.nombre = "Activo", .check = true, .campo = "gp_activo"},
        {.nombre = "Nota", .caption = "Observación", .oculta = true, .campo = "gp_nota"},
    };
}

} // namespace

class GrillaRecordset : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("CREATE TABLE grilla_prueba (gp_id INTEGER PRIMARY KEY, gp_nombre VARCHAR(60), "
            "gp_importe NUMERIC(15,4), gp_fecha DATE, gp_activo INTEGER, gp_nota VARCHAR(60))");
        struct { int id; const char* nombre; const char* importe; QDate fecha; bool activo; const char* nota; } filas[] = {
            {1, "Peña\tHnos", "1234.5", {2024, 3, 9}, true, "tiene\ttab"},
            {2, "Águila \"La\"", "-5", {2023, 12, 31}, false, ""},
            {3, "Sin datos", nullptr, {}, true, nullptr},
        };
        for (const auto& f : filas)
            ASSERT_TRUE(cn().ejecutar("INSERT INTO grilla_prueba VALUES (?, ?, ?, ?, ?, ?)",
                {bd::pEntero("id", f.id), bd::pTexto("n", 60, QString::fromUtf8(f.nombre)),
                 f.importe ? bd::pMoneda("i", Moneda::desdeTexto(f.importe)) : bd::Parametro{"i", bd::TipoParam::Moneda},
                 f.fecha.isValid() ? bd::pFecha("f", f.fecha.startOfDay()) : bd::Parametro{"f", bd::TipoParam::Fecha},
                 bd::pEntero("a", f.activo), f.nota ? bd::pTexto("o", 60, f.nota) : bd::Parametro{"o", bd::TipoParam::Texto, 60}}))
                << cn().error().descripcion.toStdString();
    }
    bd::RS consulta()
    {
        bd::RS rs = cn().consultar("SELECT gp_nota, gp_id, gp_nombre, gp_importe, gp_fecha, gp_activo "
                                   "FROM grilla_prueba ORDER BY gp_id");
        EXPECT_TRUE(rs);
        if (rs) rs->MoveLast();   // the fill ignores the cursor
        return rs;
    }
    // The grid filled from the record set itself, or row by row as cells the way windows do.
    void llenar(ui::Grilla& g, bool directo)
    {
        g.definirColumnas(grillaColumnas());
        bd::RS rs = consulta();
        ASSERT_TRUE(rs);
        if (directo) {
            g.cargar(rs);
            return;
        }
        for (int r = 0; r < rs->RecordCount(); ++r) {
            QStringList celdas;
            for (int c = 0; c < g.Cols(); ++c) celdas << g.modelo()->columnas()[c].campo;
            for (QString& campo : celdas) {
                const int i = int(rs->campos().indexOf(campo));
                const bd::Valor v = rs->en(r, i);
                campo = campo == "gp_importe" ? (v.esNulo() ? QString() : "$ " + v.moneda().formato(2, true))
                                              : v.texto();
            }
            g.agregarFila(celdas);
        }
    }
    QTemporaryDir dir;
};

TEST_F(GrillaRecordset, FilaActualYCeldasPorNombreEIndice)
{
    for (bool directo : {true, false}) {
        SCOPED_TRACE(directo ? "cargar" : "agregarFila");
        ui::Grilla g;
        int cambios = 0;
        g.alCambiarFila([&] { ++cambios; });
        llenar(g, directo);
        ASSERT_EQ(g.Rows(), 3);
        EXPECT_EQ(g.Row(), -1) << "a fill leaves no row current";
        EXPECT_EQ(g.modelo()->rowCount(), 3);
        EXPECT_EQ(cambios, 0);

        g.MoveFirst();
        g.MoveNext();
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(cambios, 2);
        EXPECT_EQ(g.tabla()->currentIndex().column(), 0);
        EXPECT_EQ(g.texto("Nombre"), QString::fromUtf8("Águila \"La\""));
        EXPECT_EQ(g.texto("importe"), "$ -5,00");
        EXPECT_EQ(g.texto(4), "0");
        g.MoveLast();
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.texto("Importe"), "");
        EXPECT_EQ(g.texto("Nota"), "");

        // a tab inside a value stays inside its cell
        EXPECT_EQ(g.celda(0, "Nombre"), "Peña\tHnos");
        EXPECT_EQ(g.celda(0, "Observación"), "tiene\ttab");
        EXPECT_EQ(g.celda(0, 2), "$ 1.234,50");
        EXPECT_EQ(g.celda(0, "Codigo"), "1");
        EXPECT_EQ(g.celda(0, "Activo"), "1");
        EXPECT_EQ(g.celda(0, "no existe"), "");
        EXPECT_EQ(g.celda(7, 0), "");

        // what the view is given
        const QModelIndex activo = g.modelo()->index(0, 4);
        EXPECT_EQ(activo.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_FALSE(activo.data(Qt::DisplayRole).isValid()) << "a check cell shows no text";
        EXPECT_EQ(g.modelo()->index(1, 1).data().toString(), QString::fromUtf8("Águila \"La\""));
        EXPECT_EQ(g.modelo()->headerData(5, Qt::Horizontal).toString(), QString::fromUtf8("Observación"));
        EXPECT_TRUE(g.columnaOculta(5));
        EXPECT_TRUE(g.tabla()->isColumnHidden(5));

        // a changed cell keeps the rest of its row
        g.setCelda(0, "Nombre", "Otro");
        EXPECT_EQ(g.filaTexto(0), "1\tOtro\t$ 1.234,50\t" + g.celda(0, 3) + "\t1\ttiene\ttab");
        g.setTexto("Activo", "verdadero");
        EXPECT_EQ(g.celda(2, "Activo"), "1");

        g.eliminarFila(0);
        EXPECT_EQ(g.Rows(), 2);
        EXPECT_EQ(g.celda(0, "Codigo"), "2");
        g.RemoveAll();
        EXPECT_EQ(g.Rows(), 0);
        EXPECT_EQ(g.Row(), -1);
        EXPECT_EQ(g.modelo()->rowCount(), 0);
    }
}

// A column worked out from the whole row: a running total of the amounts, in the list's order.
TEST_F(GrillaRecordset, ColumnaCalculadaDeLaFila)
{
    ui::Grilla g;
    QList<ui::ColumnaGrilla> cols = grillaColumnas();
    std::vector<Moneda> acumulado;
    cols << ui::ColumnaGrilla{.nombre = "Acumulado", .deFila = [&](const bd::Recordset& rs, int fila) {
        return rs.en(fila, rs.indiceCampo("gp_nombre")).texto().left(4) + " " + acumulado[size_t(fila)].formato(2, true);
    }};
    g.definirColumnas(cols);
    bd::RS rs = consulta();
    ASSERT_TRUE(rs);
    Moneda suma;
    for (int f = 0; f < rs->RecordCount(); ++f) acumulado.push_back(suma += rs->en(f, 3).moneda());
    g.cargar(rs);
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.celda(0, "Acumulado"), QString::fromUtf8("Peña 1.234,50"));
    EXPECT_EQ(g.celda(1, "Acumulado"), QString::fromUtf8("Águi 1.229,50"));
    EXPECT_EQ(g.celda(2, "Acumulado"), "Sin  1.229,50") << "a missing amount adds nothing";
    EXPECT_EQ(g.modelo()->index(1, 6).data().toString(), QString::fromUtf8("Águi 1.229,50"));
    // a row changed by hand keeps the worked-out cell it showed
    g.setCelda(1, "Nombre", "Otro");
    acumulado.assign(3, Moneda());
    EXPECT_EQ(g.celda(1, "Acumulado"), QString::fromUtf8("Águi 1.229,50"));
    EXPECT_EQ(g.celda(0, "Acumulado"), QString::fromUtf8("Peña 0,00"));
}

// Some rows of a record set, in the order given; a number it does not hold is left out.
TEST_F(GrillaRecordset, SoloLasFilasElegidas)
{
    ui::Grilla g;
    g.definirColumnas(grillaColumnas());
    g.cargar(consulta(), {2, 0, 7, -1});
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.celda(0, "Codigo"), "3");
    EXPECT_EQ(g.celda(1, "Codigo"), "1");
    EXPECT_EQ(g.celda(1, "Importe"), "$ 1.234,50");
    EXPECT_EQ(g.modelo()->rowCount(), 2);
    g.cargar(consulta(), {});
    EXPECT_EQ(g.Rows(), 0);
}

TEST_F(GrillaRecordset, SoloLecturaSalvoEditableYColumnasBloqueadas)
{
    ui::Grilla g;
    llenar(g, true);
    std::vector<std::pair<int, int>> cambiadas;
    g.alCambiarCelda([&](int r, int c) { cambiadas.push_back({r, c}); });
    auto* m = g.modelo();
    for (int c = 0; c < g.Cols(); ++c)
        EXPECT_FALSE(m->flags(m->index(0, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << c;
    EXPECT_EQ(g.tabla()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(m->setData(m->index(0, 1), "x"));
    EXPECT_EQ(g.celda(0, 1), "Peña\tHnos");

    g.setEditable(true);
    g.bloquearColumna("Codigo");
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 4)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->setData(m->index(1, 0), "99"));
    EXPECT_TRUE(m->setData(m->index(1, 1), "Cóndor"));
    EXPECT_TRUE(m->setData(m->index(1, 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(g.celda(1, "Codigo"), "2");
    EXPECT_EQ(g.celda(1, "Nombre"), "Cóndor");
    EXPECT_EQ(g.celda(1, "Activo"), "1");
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {1, 4}}), cambiadas);
    // the program's own changes are not the user's
    g.setCelda(2, 1, "z");
    EXPECT_EQ(cambiadas.size(), 2u);

    g.bloquearColumna("Codigo", false);
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    g.setEditable(false);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GrillaRecordset, ExportacionesDesdeElRecordset)
{
    for (bool directo : {true, false}) {
        SCOPED_TRACE(directo ? "cargar" : "agregarFila");
        ui::Grilla g;
        llenar(g, directo);
        FijarTiposColumnas(g, {TipoDato::Long, TipoDato::String, TipoDato::Currency, TipoDato::Date,
                               TipoDato::Boolean, TipoDato::String});
        const QString txt = dir.filePath("g.txt"), csv = dir.filePath("g.csv");
        ASSERT_TRUE(GrillaATexto(g, txt));
        EXPECT_EQ(grillaLeer(txt),
                  "\"Codigo\"\t\"Nombre\"\t\"Importe\"\t\"Fecha\"\t\"Activo\"\t\"Observaci\xF3n\"\t\r\n"
                  "\"1\"\t\"Pe\xF1" "a Hnos\"\t\"$ 1.234,50\"\t\"09/03/2024\"\t\"1\"\t\"tiene tab\"\t\r\n"
                  "\"2\"\t\"\xC1guila \"\"La\"\"\"\t\"$ -5,00\"\t\"31/12/2023\"\t\"0\"\t\"\"\t\r\n"
                  "\"3\"\t\"Sin datos\"\t\"\"\t\"\"\t\"1\"\t\"\"\t\r\n");
        EXPECT_EQ(g.Row(), -1) << "the export chooses no row";
        ASSERT_TRUE(GrillaACSV(g, csv, "Lista"));
        EXPECT_EQ(grillaLeer(csv),
                  "Lista\r\n"
                  "Codigo;Nombre;Importe;Fecha;Activo;\r\n"
                  "1;Pe\xF1" "a\tHnos;$ 1234,50;09/03/2024;Si;\r\n"
                  "2;\xC1guila \"La\";-$ 5,00;31/12/2023;No;\r\n"
                  "3;Sin datos;;;Si;\r\n");
    }
}

TEST(PuroGrilla, AnchosEnTwipsYColumnasAjustadasAlContenido)
{
    ui::Grilla g;
    g.definirColumnas({{"Corta", "", 1440}, {"Larga"}, {"Oculta", "", 0, true}});
    const int dpi = g.tabla()->logicalDpiX();
    EXPECT_EQ(g.pixeles(1440), dpi);
    EXPECT_EQ(g.pixeles(2858), qRound(2858 * dpi / 1440.0));
    EXPECT_EQ(g.tabla()->columnWidth(0), dpi);

    const QString largo = "Un texto bastante más largo que el título de la columna";
    g.AddItem("x\t" + largo + "\ty");
    g.AddItem("z\tw");
    EXPECT_EQ(g.Rows(), 2);
    QCoreApplication::processEvents();
    // the view hears of appended rows at the next turn of the event loop, without being asked
    auto* vista = g.findChild<QTableView*>();
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(vista->model()->rowCount(), 2);
    const int texto = QFontMetrics(g.tabla()->font()).horizontalAdvance(largo);
    EXPECT_GE(g.tabla()->columnWidth(1), texto);
    EXPECT_LT(g.tabla()->columnWidth(1), texto + 40);
    EXPECT_EQ(g.tabla()->columnWidth(0), dpi) << "a width given is kept";
    EXPECT_EQ(g.celda(0, "Oculta"), "y");

    // a wider value set later widens its column
    g.setCelda(1, "Larga", largo + largo);
    QCoreApplication::processEvents();
    EXPECT_GE(g.tabla()->columnWidth(1), 2 * texto);

    // one header weight whatever is selected
    g.setRow(0);
    EXPECT_FALSE(g.tabla()->horizontalHeader()->highlightSections());
    EXPECT_FALSE(g.tabla()->verticalHeader()->highlightSections());
}

// A figure shown is never cut: a designed width is a least width, the rows scrolled into sight
// are measured as they come, and a width the user gives a column by hand stays his through
// the reloads.
TEST(PuroGrilla, LoQueSeVeEntraEnSuColumna)
{
    ui::Grilla g;
    g.definirColumnas({{"Cliente", "", 1000}, {"Importe", "", 1300}});
    const QString grande = "$ 1.309.575,00", lejos = "-$ 91.309.575,00";
    auto cargar = [&] {
        g.RemoveAll();
        for (int i = 0; i < 1000; ++i) g.agregarFila({QString::number(1201 + i), i == 900 ? lejos : "$ 1,00"});
        g.setCelda(3, "Importe", grande);
    };
    cargar();
    g.resize(300, 200);
    g.show();
    QCoreApplication::processEvents();
    QTableView* t = g.tabla();
    const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
    const int necesita = QFontMetrics(t->font()).horizontalAdvance(grande) + margen;
    EXPECT_GE(t->columnWidth(1), necesita) << "a row in sight, wider than the designed width";
    EXPECT_EQ(t->columnWidth(0), g.pixeles(1000)) << "a designed width wide enough is kept";
    // far below the rows measured at the fill
    t->scrollTo(g.modelo()->index(900, 1));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_LE(t->rowAt(0), 900);
    EXPECT_GE(t->columnWidth(1), QFontMetrics(t->font()).horizontalAdvance(lejos) + margen);

    // a figure the user types into a cell, and a column hidden at the fill and shown later
    g.setEditable(true);
    t->scrollToTop();
    const QString tecleado = "$ 912.309.575,00";
    g.modelo()->setData(g.modelo()->index(0, 0), tecleado, Qt::EditRole);
    ASSERT_EQ(g.celda(0, 0), tecleado);
    QCoreApplication::processEvents();
    EXPECT_GE(t->columnWidth(0), QFontMetrics(t->font()).horizontalAdvance(tecleado) + margen);
    // ... and one the program writes into a row in sight (a record saved from its form, a total
    // worked out)
    const QString escrito = "-$ 1.309.575.000,00";
    g.setCelda(1, "Importe", escrito);
    QCoreApplication::processEvents();
    EXPECT_GE(t->columnWidth(1), QFontMetrics(t->font()).horizontalAdvance(escrito) + margen);
    ui::Grilla h;
    h.definirColumnas({{"Id", "", 600}, {"CUIT", "", 600, true}});
    h.agregarFila({"1", "30-71234567-9"});
    h.show();
    QCoreApplication::processEvents();
    h.ocultarColumna("CUIT", false);
    QCoreApplication::processEvents();
    EXPECT_GE(h.tabla()->columnWidth(1), QFontMetrics(h.tabla()->font()).horizontalAdvance("30-71234567-9") + margen);

    // the user narrows the column by dragging its edge in the header
    QWidget* cabecera = t->horizontalHeader()->viewport();
    QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(1, 1), cabecera->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cabecera, &pulsa);
    t->horizontalHeader()->resizeSection(1, 40);
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(1, 1), cabecera->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cabecera, &suelta);
    cargar();
    QCoreApplication::processEvents();
    EXPECT_EQ(t->columnWidth(1), 40);
}

// A grid kept out of sight in a shown window (a statement worked out for a mailing) measures no
// more rows than a shown one when tens of thousands arrive: none of them is in sight. Shown,
// its rows in sight fit their columns.
TEST(PuroGrilla, LaGrillaOcultaNoMideCadaFila)
{
    class Medidor : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        mutable int medidas = 0;
        QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
        {
            ++medidas;
            return QStyledItemDelegate::sizeHint(o, i);
        }
    };
    QWidget ventana;
    auto* g = new ui::Grilla(&ventana);
    (new QVBoxLayout(&ventana))->addWidget(g);
    g->definirColumnas({{"Cliente", "", 800}, {"Nombre", "", 3000}, {"Saldo", "", 1300}});
    auto* medidor = new Medidor(g->tabla());
    g->tabla()->setItemDelegate(medidor);
    g->hide();
    ventana.resize(900, 600);
    ventana.show();
    QCoreApplication::processEvents();
    const int filas = 50000;
    for (int i = 0; i < filas; ++i)
        g->agregarFila({QString::number(1201 + i), QString::fromUtf8("Cooperativa de Trabajo Gráfica Patagónica Limitada"),
                        i == 7 ? "-$ 1.309.575,00" : "$ 822.571,40"});
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_LT(medidor->medidas, filas / 10);
    g->show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QTableView* t = g->tabla();
    const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
    ASSERT_LT(t->rowAt(0), 7);
    EXPECT_GE(t->columnWidth(2), QFontMetrics(t->font()).horizontalAdvance("-$ 1.309.575,00") + margen);
}

TEST(PuroGrilla, UsuariosConLosAnchosDeSuDiseno)
{
    frmUsuarios f;
    auto* g = f.findChild<ui::Grilla*>("grdUsuarios");
    ASSERT_NE(g, nullptr);
    const struct { const char* columna; int twips; } casos[] = {
        {"Código", 794}, {"Nombre", 2858}, {"Tipo", 2223}, {"Facturación", 1746}, {"Cobranzas", 1614},
        {"Activo", 1138}, {"Seg", 900}, {"Lumbra", 1535}, {"Equipos", 1455}, {"Cobranza", 1640},
        {"Comercial", 1535}, {"Recep", 1349}, {"Mail", 3200},
    };
    ASSERT_EQ(g->Cols(), int(std::size(casos)));
    for (const auto& c : casos)
        EXPECT_EQ(g->tabla()->columnWidth(g->indiceColumna(QString::fromUtf8(c.columna))), g->pixeles(c.twips)) << c.columna;
}

TEST(PuroGrilla, FilasComoTextoYSinColumnas)
{
    ui::Grilla g;
    g.AddItem("a\tb");   // rows given before the columns get their cells once columns exist
    g.definirColumnas({{"Uno"}, {"Dos"}, {"Tres", "", 0, false, false, true}});
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.filaTexto(0), "\t\t0");
    g.AddItem("1\t2\tverdadero\textra");
    g.AddItem("solo");
    EXPECT_EQ(g.filaTexto(1), "1\t2\t1");
    EXPECT_EQ(g.filaTexto(2), "solo\t\t0");
    g.definirColumnas({{"Uno"}, {"Dos"}});
    EXPECT_EQ(g.filaTexto(1), "1\t2");
    g.setCaptionColumna(1, "Segunda");
    EXPECT_EQ(g.indiceColumna("segunda"), 1);
    EXPECT_EQ(g.captionColumna(1), "Segunda");
    EXPECT_EQ(g.captionColumna(0), "Uno");
    g.setRow(2);
    EXPECT_EQ(g.Row(), 2);
}

TEST(PuroGrilla, ColumnaDesplegableYDobleClick)
{
    ui::Grilla g;
    g.definirColumnas({{"Nombre"}, {.nombre = "Estado", .lista = {"Activo", "Baja", "Suspendido"}}});
    g.agregarFila({"a", "Baja"});
    g.setEditable(true);
    int dobles = 0;
    g.alDobleClick([&] { ++dobles; });
    const QModelIndex i = g.modelo()->index(0, 1);
    ASSERT_TRUE(i.isValid());
    QWidget padre;
    std::unique_ptr<QWidget> editor(g.tabla()->itemDelegate()->createEditor(&padre, {}, i));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr) << "a drop-down column edits through a list";
    EXPECT_EQ(combo->count(), 3);
    g.tabla()->itemDelegate()->setEditorData(combo, i);
    EXPECT_EQ(combo->currentText(), "Baja");
    combo->setCurrentIndex(2);
    g.tabla()->itemDelegate()->setModelData(combo, g.modelo(), i);
    EXPECT_EQ(g.celda(0, "Estado"), "Suspendido");
    std::unique_ptr<QWidget> texto(g.tabla()->itemDelegate()->createEditor(&padre, {}, g.modelo()->index(0, 0)));
    EXPECT_EQ(qobject_cast<QComboBox*>(texto.get()), nullptr);

    emit g.tabla()->doubleClicked(i);
    EXPECT_EQ(dobles, 1);
}

namespace {

// A reload as the windows make it: the row kept by "Id", the rows given, and what happens in the
// middle of the fill (the events let in, a key, the focus).
void grillaRecargar(ui::Grilla& g, const QStringList& ids, const std::function<void()>& enMedio = {})
{
    ui::FilaRecordada elegida(&g, "Id");
    g.RemoveAll();
    for (const QString& id : ids) g.agregarFila({id, "Cliente " + id + " " + QString(id.toInt() * 4, 'x')});
    if (enMedio) enMedio();
}

void grillaRaton(QWidget* w, QEvent::Type tipo, const QPoint& p)
{
    QMouseEvent e(tipo, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void grillaClic(ui::Grilla& g, int fila, bool doble = false)
{
    QTableView* t = g.tabla();
    const QPoint p = t->visualRect(g.modelo()->index(fila, 1)).center();
    grillaRaton(t->viewport(), QEvent::MouseButtonPress, p);
    grillaRaton(t->viewport(), QEvent::MouseButtonRelease, p);
    if (!doble) return;
    grillaRaton(t->viewport(), QEvent::MouseButtonDblClick, p);
    grillaRaton(t->viewport(), QEvent::MouseButtonRelease, p);
}

void grillaTecla(ui::Grilla& g, int tecla)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QCoreApplication::sendEvent(g.tabla(), &e);
}

void grillaFoco(ui::Grilla& g, Qt::FocusReason razon)
{
    QFocusEvent e(QEvent::FocusIn, razon);
    QCoreApplication::sendEvent(g.tabla(), &e);
}

void grillaEventos()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

} // namespace

// The row the user picks in a list that keeps it by its key, through everything else that moves,
// sizes or focuses the list: the columns and the window fitted to a fill, a click on a header, the
// keys, a double click, a list emptied and filled again, and the focus coming to the list while no
// row is current. Only his click or key picks a row.
TEST(PuroGrilla, LaFilaElegidaSoloLaEligeElUsuario)
{
    QWidget ventana;
    auto* l = new QVBoxLayout(&ventana);
    auto* g = new ui::Grilla(&ventana);
    l->addWidget(g);
    g->definirColumnas({{"Id", "", 600}, {"Nombre"}});
    ventana.resize(300, 200);
    ventana.show();
    grillaEventos();
    grillaRecargar(*g, {"1", "2", "3", "4", "5"});
    EXPECT_EQ(g->texto("Id"), "1") << "nothing picked yet: the first";
    grillaClic(*g, 3);
    ASSERT_EQ(g->texto("Id"), "4");
    // a row before it, wider texts: the fill fits the columns and the window meanwhile
    grillaRecargar(*g, {"90", "1", "2", "3", "4", "5"}, grillaEventos);
    grillaEventos();
    EXPECT_EQ(g->texto("Id"), "4");
    ventana.resize(800, 600);
    grillaEventos();
    grillaRecargar(*g, {"1", "2", "3", "4", "5"}, grillaEventos);
    EXPECT_EQ(g->texto("Id"), "4");
    // a click on a column's header picks no row
    QHeaderView* cabecera = g->tabla()->horizontalHeader();
    const QPoint enCabecera(cabecera->sectionViewportPosition(1) + 5, 3);
    grillaRaton(cabecera->viewport(), QEvent::MouseButtonPress, enCabecera);
    grillaRaton(cabecera->viewport(), QEvent::MouseButtonRelease, enCabecera);
    EXPECT_EQ(g->texto("Id"), "4");
    grillaTecla(*g, Qt::Key_Down);
    ASSERT_EQ(g->texto("Id"), "5");
    grillaRecargar(*g, {"1", "2", "3", "5"});
    EXPECT_EQ(g->texto("Id"), "5");

    // his row gone: none, through an empty list filled again, and the focus coming to the list
    // in the middle of a fill, by a key or by the window coming to the front
    grillaRecargar(*g, {"1", "2", "3"});
    EXPECT_EQ(g->Row(), -1);
    grillaRecargar(*g, {});
    for (Qt::FocusReason razon : {Qt::TabFocusReason, Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        grillaRecargar(*g, {"1", "2", "3"}, [&] {
            grillaEventos();
            grillaFoco(*g, razon);
        });
        EXPECT_EQ(g->Row(), -1) << razon;
        grillaFoco(*g, razon);
        EXPECT_EQ(g->Row(), -1) << razon;
    }
    // keys in the middle of a fill are his pick
    grillaRecargar(*g, {"1", "2", "3"}, [&] {
        grillaEventos();
        grillaTecla(*g, Qt::Key_Down);
        grillaTecla(*g, Qt::Key_Down);
    });
    EXPECT_EQ(g->texto("Id"), "2");
    grillaRecargar(*g, {"2", "1", "3"}, [&] {
        grillaEventos();
        grillaFoco(*g, Qt::TabFocusReason);
    });
    EXPECT_EQ(g->texto("Id"), "2");
    // so is a double click
    grillaClic(*g, 2, true);
    ASSERT_EQ(g->texto("Id"), "3");
    grillaRecargar(*g, {"0", "1", "2", "3"}, grillaEventos);
    EXPECT_EQ(g->texto("Id"), "3");
}
