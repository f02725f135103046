// The date box, typed key by key as a user types it.
#include "platform/fechas.h"
#include "platform/ui/cajafecha.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "common/menupegar.h"
#include "common/zonaproceso.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

void teclaFecha(QWidget* w, int tecla, const QString& texto = QString())
{
    QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &r);
}

void teclasFecha(QWidget* w, const QString& s)
{
    for (QChar c : s) {
        const int tecla = c == u'/' ? int(Qt::Key_Slash) : int(Qt::Key_0) + (c.unicode() - u'0');
        teclaFecha(w, tecla, QString(c));
    }
}

struct VentanaFecha {
    QWidget w;
    QDateEdit* caja;
    QLineEdit* otra;
    VentanaFecha()
    {
        auto* l = new QVBoxLayout(&w);
        caja = ui::CajaFecha(&w, "fecDesde");
        otra = new QLineEdit(&w);
        l->addWidget(caja);
        l->addWidget(otra);
        w.show();
        w.activateWindow();
        QApplication::processEvents();
    }
    QString texto() const { return caja->findChild<QLineEdit*>()->text(); }
    // Types over the whole text, as after selecting it, then leaves the box.
    void escribir(const QString& teclas)
    {
        caja->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        caja->findChild<QLineEdit*>()->selectAll();
        if (teclas.isEmpty()) teclaFecha(caja, Qt::Key_Delete);
        else teclasFecha(caja, teclas);
    }
    // Leaves the box as a user does: 0 a click on the other box, 1 Tab, 2 Shift+Tab.
    void salir(int como = 0)
    {
        if (como == 0) {
            otra->setFocus(Qt::MouseFocusReason);
        } else {
            QKeyEvent t(QEvent::KeyPress, como == 1 ? Qt::Key_Tab : Qt::Key_Backtab,
                        como == 1 ? Qt::NoModifier : Qt::ShiftModifier, "\t");
            QApplication::sendEvent(caja, &t);
        }
        QApplication::processEvents();
    }
};

const char* const kSalidas[] = {"clic", "Tab", "Shift+Tab"};

struct CasoFecha { const char* teclas; const char* fecha; const char* queda = nullptr; };   // fecha null: refused, queda shown

class PuroCajaFecha : public ::testing::TestWithParam<CasoFecha> {};

// Left by a click, by Tab or by Shift+Tab alike.
TEST_P(PuroCajaFecha, RechazaLoQueNoEsFechaYConservaElFoco)
{
    const CasoFecha c = GetParam();
    for (int como = 0; como < 3; ++como) {
        SCOPED_TRACE(kSalidas[como]);
        ui::DialogosGuionados dlg;
        VentanaFecha v;
        v.caja->setDate(QDate(2026, 1, 15));
        v.escribir(QString::fromLatin1(c.teclas));
        v.salir(como);
        if (c.fecha) {
            EXPECT_TRUE(dlg.mostrados.isEmpty());
            EXPECT_EQ(v.caja->date(), QDate::fromString(QString::fromLatin1(c.fecha), "dd/MM/yyyy"));
            EXPECT_EQ(v.texto(), QString::fromLatin1(c.fecha));
            EXPECT_TRUE(v.otra->hasFocus());
        } else {
            ASSERT_EQ(dlg.mostrados.size(), 1);
            EXPECT_EQ(dlg.mostrados[0].texto, "Fecha inválida");
            EXPECT_TRUE(v.caja->hasFocus());
            // the text stays as typed: nothing picked a nearby date
            EXPECT_EQ(v.texto(), QString::fromLatin1(c.queda));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fechas, PuroCajaFecha,
                         ::testing::Values(CasoFecha{"31022026", nullptr, "31/02/2026"}, CasoFecha{"29022027", nullptr, "29/02/2027"},
                                           CasoFecha{"29022028", "29/02/2028"}, CasoFecha{"00012026", nullptr, "00/01/2026"},
                                           CasoFecha{"31042026", nullptr, "31/04/2026"}, CasoFecha{"", nullptr, "  /  /    "},
                                           CasoFecha{"30042026", "30/04/2026"}, CasoFecha{"31/12/2026", "31/12/2026"},
                                           CasoFecha{"3/2/2026", "03/02/2026"}, CasoFecha{"310120", nullptr, "31/01/20  "}));

TEST(PuroCajaFechaVacia, LaFechaNulaSeMuestraEnBlancoYSePuedeBorrarSiSePermite)
{
    ui::DialogosGuionados dlg;
    VentanaFecha v;
    v.caja->setDate(FechaNula().date());
    EXPECT_EQ(v.texto().trimmed(), "");
    // an untouched blank box is left without complaint
    v.caja->setFocus(Qt::TabFocusReason);
    v.salir();
    EXPECT_TRUE(dlg.mostrados.isEmpty());
    EXPECT_EQ(v.caja->date(), FechaNula().date());

    static_cast<ui::EditorFecha*>(v.caja)->permitirVacia(true);
    v.caja->setDate(QDate(2026, 3, 10));
    EXPECT_EQ(v.texto(), "10/03/2026");
    v.escribir("");
    v.salir();
    EXPECT_TRUE(dlg.mostrados.isEmpty());
    EXPECT_EQ(v.caja->date(), FechaNula().date());
    EXPECT_EQ(v.texto().trimmed(), "");
}

TEST(PuroCajaFechaEnter, EnterNoAceptaUnaFechaQueNoExiste)
{
    ui::DialogosGuionados dlg;
    VentanaFecha v;
    int pulsado = 0;
    // Enter goes on to the window when the box takes the date
    struct Filtro : QObject {
        int* n;
        explicit Filtro(int* n) : n(n) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) ++*n;
            return false;
        }
    } filtro(&pulsado);
    v.w.installEventFilter(&filtro);
    v.caja->setDate(QDate(2026, 1, 15));
    v.escribir("31022026");
    teclaFecha(v.caja, Qt::Key_Return, "\r");
    ASSERT_EQ(dlg.mostrados.size(), 1);
    EXPECT_EQ(pulsado, 0);
    EXPECT_TRUE(v.caja->hasFocus());
    v.escribir("28022026");
    teclaFecha(v.caja, Qt::Key_Return, "\r");
    EXPECT_EQ(dlg.mostrados.size(), 1);
    EXPECT_EQ(v.caja->date(), QDate(2026, 2, 28));
}

TEST(PuroCajaFechaCierre, LaVentanaQueSeCierraNoPreguntaPorLaFecha)
{
    ui::DialogosGuionados dlg;
    VentanaFecha v;
    v.caja->setDate(QDate(2026, 1, 15));
    v.escribir("3102");
    v.caja->hide();   // as when its child window closes inside the main one
    QApplication::processEvents();
    EXPECT_TRUE(dlg.mostrados.isEmpty());
    EXPECT_EQ(v.caja->date(), QDate(2026, 1, 15));
}

void clicFecha(QWidget* w)
{
    const QPointF centro(w->width() / 2.0, w->height() / 2.0);
    // as the application does with a real press: the focus goes to the clicked control first
    w->setFocus(Qt::MouseFocusReason);
    QMouseEvent p(QEvent::MouseButtonPress, centro, w->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QMouseEvent r(QEvent::MouseButtonRelease, centro, w->mapToGlobal(centro), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
    QApplication::processEvents();
}

TEST(PuroCajaFechaClic, ElBotonPulsadoConUnaFechaRechazadaNoCorre)
{
    ui::DialogosGuionados dlg;
    VentanaFecha v;
    auto* informe = new QPushButton("Informe", &v.w);
    v.w.layout()->addWidget(informe);
    int corridas = 0;
    QDate usada;
    QObject::connect(informe, &QPushButton::clicked, [&] { ++corridas; usada = v.caja->date(); });
    QApplication::processEvents();
    v.caja->setDate(QDate(2026, 1, 15));
    v.escribir("31022026");
    clicFecha(informe);
    EXPECT_EQ(dlg.mensajes(), QStringList{"Fecha inválida"});
    EXPECT_EQ(corridas, 0);
    EXPECT_TRUE(v.caja->hasFocus());
    // mended, the same click runs it on the typed date
    v.escribir("28022026");
    clicFecha(informe);
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(usada, QDate(2026, 2, 28));
}

// A workstation east or west of UTC, or whose clock skips an hour: the day typed is the day
// taken, by Enter as by Tab, and a blank box stays the empty date.
TEST(PuroCajaFechaZonas, ElDiaTecleadoEsElDiaTomadoEnCadaZona)
{
    struct Caso { const char* teclas; QDate fecha; };
    const Caso casos[] = {{"28022026", QDate(2026, 2, 28)}, {"01012026", QDate(2026, 1, 1)},
                          {"31122025", QDate(2025, 12, 31)}, {"19102008", QDate(2008, 10, 19)},
                          {"30122007", QDate(2007, 12, 30)}, {"31032024", QDate(2024, 3, 31)},
                          {"02011900", QDate(1900, 1, 2)}};
    for (const char* zona : {"Asia/Kolkata", "Asia/Tokyo", "Europe/Madrid", "America/Argentina/Buenos_Aires",
                             "America/New_York", "UTC"}) {
        const prueba::ZonaDelProceso z(zona);
        for (int como = 0; como < 2; ++como) {
            for (const Caso& c : casos) {
                SCOPED_TRACE(std::string(zona) + (como ? " Tab " : " Enter ") + c.teclas);
                ui::DialogosGuionados dlg;
                VentanaFecha v;
                static_cast<ui::EditorFecha*>(v.caja)->permitirVacia(true);
                v.caja->setDate(QDate(2026, 1, 15));
                v.escribir(QString::fromLatin1(c.teclas));
                if (como) v.salir(1);
                else teclaFecha(v.caja, Qt::Key_Return, "\r");
                EXPECT_TRUE(dlg.mostrados.isEmpty());
                EXPECT_EQ(v.caja->date(), c.fecha);
                EXPECT_EQ(v.texto(), c.fecha.toString("dd/MM/yyyy"));
                v.escribir("");
                if (como) v.salir(1);
                else teclaFecha(v.caja, Qt::Key_Return, "\r");
                EXPECT_EQ(v.caja->date(), FechaNula().date());
                EXPECT_EQ(v.texto().trimmed(), "");
            }
        }
    }
}

// The box holds 15/01/2026, all of it selected and with the focus, and the clipboard the text.
void listaParaPegar(VentanaFecha& v, const char* pegado)
{
    v.caja->setDate(QDate(2026, 1, 15));
    v.caja->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QApplication::clipboard()->setText(QString::fromUtf8(pegado));
    v.caja->findChild<QLineEdit*>()->selectAll();
}

} // namespace

// A date pasted with Ctrl+V: a text the box reads takes its place; one in another form is
// refused in words and the box keeps the typed date, instead of the paste vanishing unseen.
TEST(PuroCajaFechaPegada, PegadaSeTomaOSeRechazaConPalabras)
{
    struct Caso { const char* pegado; const char* queda; bool aviso; };
    const Caso casos[] = {
        {"28/02/2026", "28/02/2026", false},
        {" 3/2/2026 ", "03/02/2026", false},
        {"2026-02-28", "15/01/2026", true},
        {"28-02-2026", "15/01/2026", true},
        {"31/02/2026", "15/01/2026", true},
        {"mañana", "15/01/2026", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pegado);
        ui::DialogosGuionados dlg;
        VentanaFecha v;
        listaParaPegar(v, c.pegado);
        QKeyEvent p(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(v.caja, &p);
        EXPECT_EQ(v.texto(), QString::fromLatin1(c.queda));
        EXPECT_EQ(dlg.mensajes(), c.aviso ? QStringList{"Fecha inválida"} : QStringList{});
        v.salir();
        EXPECT_EQ(v.caja->date(), QDate::fromString(QString::fromLatin1(c.queda), "dd/MM/yyyy"));
        EXPECT_TRUE(v.otra->hasFocus());
    }
}

// The context menu's "Pegar" goes through the same check as the paste keys: a date is taken,
// anything else is refused in words at once and the box keeps its date. No drag can drop a
// text into the box.
TEST(PuroCajaFechaPegada, ElMenuPegarPasaPorLaMismaRevision)
{
    struct Caso { const char* pegado; const char* queda; bool aviso; };
    const Caso casos[] = {
        {"28/02/2026", "28/02/2026", false},
        {" 3/2/2026 ", "03/02/2026", false},
        {"2026-02-28", "15/01/2026", true},
        {"31/02/2026", "15/01/2026", true},
        {"1/1/26", "15/01/2026", true},
        {"mañana", "15/01/2026", true},
    };
    {
        VentanaFecha v;
        EXPECT_FALSE(v.caja->acceptDrops());
        EXPECT_FALSE(v.caja->findChild<QLineEdit*>()->acceptDrops());
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pegado);
        ui::DialogosGuionados dlg;
        VentanaFecha v;
        listaParaPegar(v, c.pegado);
        EXPECT_TRUE(prueba::pegarDesdeElMenu(v.caja));
        // the window active again once the menu is gone
        v.w.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(v.texto(), QString::fromLatin1(c.queda));
        EXPECT_EQ(dlg.mensajes(), c.aviso ? QStringList{"Fecha inválida"} : QStringList{});
        v.salir();
        EXPECT_EQ(v.caja->date(), QDate::fromString(QString::fromLatin1(c.queda), "dd/MM/yyyy"));
        EXPECT_EQ(dlg.mensajes(), c.aviso ? QStringList{"Fecha inválida"} : QStringList{});
        EXPECT_TRUE(v.otra->hasFocus());
    }
}
