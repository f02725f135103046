#include "platform/db/sqlitefunciones.h"
#include "platform/db/conexion.h"
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace bd {

namespace {

// A byte that does not start valid UTF-8 decodes to a value past the last code point, so
// different bytes stay different and no case mapping touches them.
constexpr char32_t FUERA = 0x110000;

char32_t siguiente(const unsigned char*& p, const unsigned char* fin)
{
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    const int resto = b >= 0xF5 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (resto < 0 || fin - p < resto) return FUERA + b;
    char32_t c = b & (0x3F >> resto);
    for (int i = 0; i < resto; ++i) {
        if ((p[i] & 0xC0) != 0x80) return FUERA + b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c > 0x10FFFF) return FUERA + b;
    p += resto;
    return c;
}

void agregar(std::string& s, char32_t c)
{
    if (c >= FUERA) { s += char(c - FUERA); return; }
    if (c < 0x80) { s += char(c); return; }
    if (c < 0x800) { s += char(0xC0 | (c >> 6)); }
    else if (c < 0x10000) { s += char(0xE0 | (c >> 12)); s += char(0x80 | ((c >> 6) & 0x3F)); }
    else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
    }
    s += char(0x80 | (c & 0x3F));
}

// One character at a time, never into two: the simple mappings of Qt's tables ("İ" becomes
// "i"); upper() raises "ß" to "SS" apart (see cambiarLetras).
char32_t minuscula(char32_t c)
{
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return c >= FUERA ? c : QChar::toLower(c);
}

char32_t mayuscula(char32_t c)
{
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    return c >= FUERA ? c : QChar::toUpper(c);
}

// The letter a Spanish reader files a lowered character under, as a weight: accents and
// diaeresis set aside ("á" with "a", "ü" with "u"), "ñ" a letter of its own between "n" and
// "o". Any other character weighs its code point.
uint32_t letra(char32_t c)
{
    if (c < 0x80) return uint32_t(c) * 2;
    if (c == 0xF1) return 'n' * 2 + 1;
    // the Latin letters with accents: their canonical decomposition's base, looked up once
    constexpr char32_t HASTA = 0x250;
    static const std::vector<uint32_t> latinas = [] {
        std::vector<uint32_t> t(HASTA);
        for (char32_t x = 0; x < HASTA; ++x) {
            t[x] = uint32_t(x) * 2;
            if (x < 0x80 || QChar::decompositionTag(x) != QChar::Canonical) continue;
            const QString d = QChar::decomposition(x);
            if (!d.isEmpty() && d[0].unicode() < 0x80 && d[0].isLetter()) t[x] = uint32_t(d[0].toLower().unicode()) * 2;
        }
        return t;
    }();
    return c < HASTA ? latinas[c] : uint32_t(c) * 2;
}

// citext's order: the lowered texts compared code point by code point.
int compararCitext(const unsigned char* p1, const unsigned char* f1, const unsigned char* p2, const unsigned char* f2)
{
    while (p1 < f1 && p2 < f2) {
        const char32_t c1 = minuscula(siguiente(p1, f1)), c2 = minuscula(siguiente(p2, f2));
        if (c1 != c2) return c1 < c2 ? -1 : 1;
    }
    return int(p1 < f1) - int(p2 < f2);
}

// The order of the text columns: by the letters a Spanish reader files under, then, between
// texts with the same letters ("Alvarez", "Álvarez"), citext's order, which also keeps its
// equality: two texts are equal only when citext says so.
int comparar(void*, int n1, const void* a, int n2, const void* b)
{
    auto p1 = static_cast<const unsigned char*>(a), f1 = p1 + n1;
    auto p2 = static_cast<const unsigned char*>(b), f2 = p2 + n2;
    for (auto q1 = p1, q2 = p2; q1 < f1 || q2 < f2;) {
        if (q1 == f1 || q2 == f2) return q1 == f1 ? -1 : 1;
        const uint32_t l1 = letra(minuscula(siguiente(q1, f1))), l2 = letra(minuscula(siguiente(q2, f2)));
        if (l1 != l2) return l1 < l2 ? -1 : 1;
    }
    return compararCitext(p1, f1, p2, f2);
}

template <char32_t (*convertir)(char32_t)>
void cambiarLetras(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return; // NULL stays NULL
    auto p = sqlite3_value_text(argv[0]);
    auto fin = p + sqlite3_value_bytes(argv[0]);
    thread_local std::string s;
    s.clear();
    while (p < fin) {
        const char32_t c = siguiente(p, fin);
        // the one capital made of two letters that PostgreSQL's Spanish ICU collation gives (the
        // databases the program is built on, and its text columns wherever the server has ICU)
        if (convertir == mayuscula && c == 0xDF) { s += "SS"; continue; }
        agregar(s, convertir(c));
    }
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// A pattern read once per statement: literal code points (lowered) and the wildcards.
constexpr int32_t UNO = -1, VARIOS = -2;
struct Patron {
    std::string fuente;
    int32_t escape = -1;     // -1: none
    std::vector<int32_t> piezas;
};

const char* leerPatron(const unsigned char* p, int n, int32_t escape, Patron& out)
{
    out.fuente.assign(reinterpret_cast<const char*>(p), size_t(n));
    out.escape = escape;
    out.piezas.clear();
    const unsigned char* fin = p + n;
    while (p < fin) {
        const char32_t c = siguiente(p, fin);
        if (escape >= 0 && c == char32_t(escape)) {
            if (p == fin) return "El patrón de LIKE no puede terminar en el carácter de escape";
            out.piezas.push_back(int32_t(minuscula(siguiente(p, fin))));
        } else if (c == '%') {
            if (out.piezas.empty() || out.piezas.back() != VARIOS) out.piezas.push_back(VARIOS);
        } else if (c == '_') {
            out.piezas.push_back(UNO);
        } else {
            out.piezas.push_back(int32_t(minuscula(c)));
        }
    }
    return nullptr;
}

// Without recursion: on a mismatch the last "%" takes one more character, so a long pattern
// costs time in proportion to text times pattern, never more.
bool coincide(const std::vector<int32_t>& pat, const std::vector<int32_t>& txt)
{
    size_t p = 0, t = 0, estrella = size_t(-1), desde = 0;
    while (t < txt.size()) {
        if (p < pat.size() && (pat[p] == UNO || pat[p] == txt[t])) {
            ++p;
            ++t;
        } else if (p < pat.size() && pat[p] == VARIOS) {
            estrella = p++;
            desde = t;
        } else if (estrella != size_t(-1)) {
            p = estrella + 1;
            t = ++desde;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == VARIOS) ++p;
    return p == pat.size();
}

// like(pattern, text [, escape]) as citext's LIKE: both sides lowered, "_" one character,
// "%" any run; without ESCAPE the backslash escapes, as on PostgreSQL. SQLite's own like()
// refuses patterns longer than SQLITE_LIMIT_LIKE_PATTERN_LENGTH; this one does not, like
// PostgreSQL.
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;
    int32_t escape = '\\';
    if (argc == 3) {
        auto e = sqlite3_value_text(argv[2]);
        auto fin = e + sqlite3_value_bytes(argv[2]);
        if (e == fin) {
            escape = -1;
        } else {
            escape = int32_t(siguiente(e, fin));
            if (e != fin) {
                sqlite3_result_error(ctx, "El carácter de escape de LIKE debe ser uno solo", -1);
                return;
            }
        }
    }
    auto pat = sqlite3_value_text(argv[0]);
    const int npat = sqlite3_value_bytes(argv[0]);
    auto* patron = static_cast<const Patron*>(sqlite3_get_auxdata(ctx, 0));
    if (!patron || patron->escape != escape || patron->fuente.size() != size_t(npat)
        || patron->fuente.compare(0, npat, reinterpret_cast<const char*>(pat), npat) != 0) {
        thread_local Patron leido;
        if (const char* error = leerPatron(pat, npat, escape, leido)) {
            sqlite3_result_error(ctx, error, -1);
            return;
        }
        patron = &leido;
        // kept while the pattern is a constant of the statement, so it is read once
        sqlite3_set_auxdata(ctx, 0, new Patron(leido), [](void* p) { delete static_cast<Patron*>(p); });
    }
    thread_local std::vector<int32_t> texto;
    texto.clear();
    auto p = sqlite3_value_text(argv[1]);
    auto fin = p + sqlite3_value_bytes(argv[1]);
    while (p < fin) texto.push_back(int32_t(minuscula(siguiente(p, fin))));
    sqlite3_result_int(ctx, coincide(patron->piezas, texto) ? 1 : 0);
}

bool falla(QSqlDatabase& db, ErrorBD* error, const QString& detalle)
{
    if (error) *error = {ERR_CONEXION, "No se pudo preparar la base de datos SQLite: " + detalle};
    db.close();
    return false;
}

} // namespace

bool prepararSQLite(QSqlDatabase& db, ErrorBD* error)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3* s = nullptr;
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) s = *static_cast<sqlite3* const*>(h.constData());
    if (!s) return falla(db, error, "el controlador no entrega su conexión");
    // The functions go onto the driver's own connection: it must be the same library.
    QSqlQuery q(db);
    const QString suya = q.exec("SELECT sqlite_version()") && q.next() ? q.value(0).toString() : QString();
    q.finish();
    if (suya != QLatin1String(sqlite3_libversion()))
        return falla(db, error, QString("el controlador usa SQLite %1 y el programa %2").arg(suya, sqlite3_libversion()));

    const int marcas = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation_v2(s, COLACION_TEXTO, SQLITE_UTF8, nullptr, comparar, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function_v2(s, "like", 2, marcas, nullptr, like, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function_v2(s, "like", 3, marcas, nullptr, like, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(s, "lower", 1, marcas, nullptr, cambiarLetras<minuscula>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(s, "upper", 1, marcas, nullptr, cambiarLetras<mayuscula>, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return falla(db, error, QString::fromUtf8(sqlite3_errstr(rc)));
    return true;
}

} // namespace bd
