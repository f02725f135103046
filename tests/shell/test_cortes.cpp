// Texts cut to a width: the width counts characters, and a character outside the basic plane
// (two UTF-16 units) is never split at the cut.
#include "common/bdprueba.h"
#include "platform/ui/formulario.h"
#include "platform/db/conexion.h"
#include "shell/Alineacion.h"
#include "shell/Todo.h"
#include "shell/clsUsuario.h"
#include "shell/frmMantenimiento.h"
#include <QLineEdit>

using namespace prueba;

namespace {

const QString sol = QString::fromUtf8("𝄞");   // U+1D11E, two UTF-16 units
const QString cara = QString::fromUtf8("😀");    // U+1F600

// No high surrogate without its low one after it, nor a low one alone.
bool entero(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate()) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate()) return false;
            ++i;
        } else if (s[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(PuroCortes, PrimerosYCompletarCuentanCaracteres)
{
    struct Caso { QString texto; int n; QString primeros; QString completo; };
    const Caso casos[] = {
        {"abc", 2, "ab", "ab"},
        {"ab" + sol, 2, "ab", "ab"},                         // the cut falls right before the pair
        {"ab" + sol, 3, "ab" + sol, "ab" + sol},         // ... and right after it
        {"a" + sol + "b", 2, "a" + sol, "a" + sol},
        {cara + cara + cara, 2, cara + cara, cara + cara},
        {sol, 3, sol, sol + "  "},                       // filled by characters, not units
        {"", 2, "", "  "},
        {"abc", 0, "", ""},
        {"abc", -1, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + " / " + std::to_string(c.n));
        EXPECT_EQ(bd::primeros(c.texto, c.n), c.primeros);
        EXPECT_EQ(bd::completarDerecha(c.texto, c.n), c.completo);
        EXPECT_EQ(CompletarDerecha(c.texto, c.n), c.completo);
    }
}

TEST(PuroCortes, AlinearTextoNoPartePares)
{
    struct Caso { QString texto; int largo; int modo; QString esperado; };
    const Caso casos[] = {
        {" ab" + sol + "c ", 3, 1, "ab" + sol},
        {"ab" + sol + "c", 2, 2, "ab"},
        {sol + "x", 4, 1, sol + "x  "},
        {sol + "x", 4, 2, "  " + sol + "x"},
        {cara, 1, 2, cara},
    };
    for (const Caso& c : casos) {
        QString t = c.texto;
        const QString r = AlinearTexto(t, c.largo, c.modo);
        EXPECT_EQ(r, c.esperado) << c.texto.toStdString() << " " << c.largo;
        EXPECT_TRUE(entero(r));
    }
}

// A box limited by frmMantenimiento takes as many characters as its width, whatever their units.
TEST(PuroCortes, TecleoLimitadoCuentaCaracteres)
{
    QLineEdit e;
    frmMantenimiento::limitarTecleo(&e, 3);
    e.insert("ab" + sol);
    EXPECT_EQ(e.text(), "ab" + sol);
    e.insert("c");
    EXPECT_EQ(e.text(), "ab" + sol);   // a fourth character is refused
}

// A box limited to a width takes that many characters typed or pasted, and what does not fit
// goes whole from the end of what was put in.
TEST(PuroCortes, CajaLimitadaCuentaCaracteresYNoParte)
{
    struct Caso { QString antes; int cursor; QString pegado; QString queda; };
    const Caso casos[] = {
        {"", 0, "ab" + sol, "ab" + sol},              // three characters in four units fit
        {"", 0, "abc" + sol, "abc"},
        {"a", 1, sol + sol + sol, "a" + sol + sol},    // the box's own unit bound falls inside a pair
        {"ab", 2, sol, "ab" + sol},
        {"ab" + sol, 1, "x", "ab" + sol},              // a full box takes nothing more
        {sol + sol, 4, cara + cara, sol + sol + cara},
        {sol + sol, 2, cara + cara, sol + cara + sol},     // put in between: its own tail goes
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.antes + " + " + c.pegado).toStdString());
        QLineEdit e;
        ui::LimitarCaracteres(&e, 3);
        e.setText(c.antes);
        e.setCursorPosition(c.cursor);
        e.insert(c.pegado);
        EXPECT_EQ(e.text(), c.queda);
        EXPECT_TRUE(entero(e.text()));
    }
}

class Cortes : public BdPrueba {};

// The user's mail is cut to its column before it is stored: a character at the boundary stays
// whole or goes whole, on both databases.
TEST_F(Cortes, MailDelUsuarioCortadoEnteroAlGuardar)
{
    struct Caso { QString mail; QString guardado; };
    const QString a49(49, u'a');
    const Caso casos[] = {
        {a49 + sol + "z", a49 + sol},
        {a49 + "b" + cara, a49 + "b"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        clsUsuario u;
        u.Nombre = "Usuario" + QString::number(++n);
        u.Password = "Clave123";
        u.Tipo = 2;
        u.Mail = c.mail;
        ASSERT_TRUE(u.addUsuario()) << dialogos.mensajes().join("|").toStdString();
        const QString guardado = valor("SELECT User_Mail FROM Usuarios WHERE User_Nombre = '" + u.Nombre + "'").toString();
        EXPECT_EQ(guardado, c.guardado);
        EXPECT_EQ(bd::caracteres(guardado), bd::caracteres(c.guardado));
    }
}
