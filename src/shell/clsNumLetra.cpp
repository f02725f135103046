/*
 * Spells a money amount in Spanish by wording each digit on its own and then repairing the joined
 * text. ConvertCurrencyToSpanish separates pesos from cents and hands whole numbers to
 * IntNumToSpanish, which asks palabraPosicional for the word of each digit at its place value. A
 * chain of replacements then contracts the raw words, each step relying on the text the earlier
 * ones left. The gender stays in femenino_ after a conversion and shapes the words of later calls.
 */
#include "shell/clsNumLetra.h"
#include "shell/mod_Sahred.h"

namespace {

// nullptr means the value has no word of its own, which tells palabraPosicional to divide by 1000
// and try again.
const char* numLetraPalabra(qint64 v)
{
    switch (v) {
    case 0: return "Cero"; case 1: return "Un"; case 2: return "Dos"; case 3: return "Tres";
    case 4: return "Cuatro"; case 5: return "Cinco"; case 6: return "Seis"; case 7: return "Siete";
    case 8: return "Ocho"; case 9: return "Nueve"; case 10: return "Diez"; case 20: return "Veinte";
    case 30: return "Treinta"; case 40: return "Cuarenta"; case 50: return "Cincuenta";
    case 60: return "Sesenta"; case 70: return "Setenta"; case 80: return "Ochenta";
    case 90: return "Noventa"; case 100: return "Cien"; case 200: return "Doscientos";
    case 300: return "Trescientos"; case 400: return "Cuatrocientos"; case 500: return "Quinientos";
    case 600: return "Seiscientos"; case 700: return "Setecientos"; case 800: return "Ochocientos";
    case 900: return "Novecientos"; case 1000: return "Mil"; case 1000000: return "Millón";
    default: return nullptr;
    }
}

// Division by 1000 rounded to the nearest whole number, a half to the even one.
qint64 numLetraMilesimo(qint64 v)
{
    qint64 q = v / 1000, r = v % 1000;
    if (r > 500 || (r == 500 && (q % 2) != 0)) ++q;
    return q;
}

} // namespace

// 5000 has no word, so it drops to 5 with one division counted and gives "Cinco Mil"; 5000000
// takes two divisions and gives "Cinco Millones".
QString clsNumLetra::palabraPosicional(qint64 valor) const
{
    static const char* sufijos[] = {"", " Mil", " Millones", " Billones"};
    int cuenta = 0;
    qint64 v = valor;
    const char* p = numLetraPalabra(v);
    while (!p) {
        v = numLetraMilesimo(v);
        ++cuenta;
        // 0 has a word, so without this exit a value rounded down to nothing would be written
        // "Cero Mil".
        if (v == 0) return {};
        p = numLetraPalabra(v);
    }
    QString palabra = QString::fromUtf8(p);
    // Done before the scale suffix is added, so that "Un" is compared alone.
    if (femenino_) {
        palabra.replace("tos", "tas");
        if (palabra == "Un") palabra = "Una";
    }
    return palabra + (cuenta < 4 ? sufijos[cuenta] : "");
}

QString clsNumLetra::IntNumToSpanish(int numero)
{
    const QString cifras = QString::number(numero);
    QString t;
    for (int i = 0; i < cifras.size(); ++i) {
        const QChar c = cifras[i];
        qint64 v = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        for (int k = i + 1; k < cifras.size(); ++k) v *= 10;
        const QString palabra = palabraPosicional(v);
        if (!palabra.isEmpty() && palabra != "Cero") t += palabra + " ";
    }

    // thousands: only the last "Mil " stays
    ReemplazarTodo(t, " Mil Mil", " Un Mil");
    // 12345 starts as "Diez Mil Dos Mil Trescientos Cuarenta Cinco "; dropping the first "Mil "
    // leaves "Diez Dos Mil ...", which the teens table below can join into "Doce Mil".
    for (;;) {
        const int p = t.indexOf("Mil ");
        if (p < 0 || t.indexOf("Mil ", p + 1) < 0) break;
        ReemplazarEn(t, "Mil ", "", p + 1);
    }

    // hundreds: "Cien" before anything but a scale word becomes "Ciento"
    for (int desde = 0;;) {
        const int p = t.indexOf("Cien ", desde);
        if (p < 0) break;
        const int sig = p + 5;
        if (sig < t.size() && t[sig] != u'M') ReemplazarEn(t, "Cien", "Ciento", p + 1);
        // Steps past a "Cien " that was kept (as in 100 or 100000), which would otherwise be found
        // again forever.
        desde = p + 1;
    }

    static const char* const teens[][2] = {
        {"Diez Un", "Once"}, {"Diez Dos", "Doce"}, {"Diez Tres", "Trece"}, {"Diez Cuatro", "Catorce"},
        {"Diez Cinco", "Quince"}, {"Diez Seis", "Dieciseis"}, {"Diez Siete", "Diecisiete"},
        {"Diez Ocho", "Dieciocho"}, {"Diez Nueve", "Diecinueve"},
        {"Veinte Un", "Veintiun"}, {"Veinte Dos", "Veintidos"}, {"Veinte Tres", "Veintitres"},
        {"Veinte Cuatro", "Veinticuatro"}, {"Veinte Cinco", "Veinticinco"}, {"Veinte Seis", "Veintiseís"},
        {"Veinte Siete", "Veintisiete"}, {"Veinte Ocho", "Veintiocho"}, {"Veinte Nueve", "Veintinueve"}};
    for (const auto& r : teens) ReemplazarTodo(t, QString::fromUtf8(r[0]), QString::fromUtf8(r[1]));

    // 1000000 becomes "Un Millón ", while 1000 becomes "Un Mil " and loses its "Un " on the next
    // line.
    if (t.startsWith(u'M')) t = "Un " + t;
    if (t.startsWith("Un Mil ")) t = t.mid(3);

    // a tens word before a unit word gains " y "; before "Mil"/"Millones" it does not
    for (char16_t l = u'A'; l <= u'X'; ++l) {
        if (l == u'M') continue;
        ReemplazarTodo(t, QString("a ") + QChar(l), QString("* y ") + QChar(l));
    }
    ReemplazarTodo(t, "*", "a");
    return t;
}

QString clsNumLetra::ConvertCurrencyToSpanish(Moneda CurrentMoney, const QString& moneda, bool FeminineGenerous)
{
    femenino_ = FeminineGenerous;
    qint64 centavos = CurrentMoney.centavos();
    if (centavos < 0) centavos = -centavos;
    const QString entero = QString::number(centavos / 100);
    const int cent = int(centavos % 100);

    QString pesos;
    // IntNumToSpanish gives "" for 0, so the zero is worded here.
    if (entero == "0" || entero.isEmpty()) {
        pesos = "Cero ";
    } else if (entero.size() > 7) {
        // 12000000 read digit by digit would give "Diez Millones Dos Millones", so the millions
        // (12) and the last six digits are worded apart.
        pesos = IntNumToSpanish(entero.left(entero.size() - 6).toInt()) + "Millones "
            + IntNumToSpanish(entero.right(6).toInt());
    } else {
        pesos = IntNumToSpanish(entero.toInt());
    }
    // Whole millions take the preposition: "Dos Millones de pesos", but "Dos Millones Mil pesos".
    if (pesos.endsWith("Millones ") || pesos.endsWith("Millón ")) pesos += "de ";
    pesos += (pesos == "Un " || pesos == "Una ") ? Singular(moneda) : moneda;

    const QString centavosTexto = cent != 0 ? " con " + IntNumToSpanish(cent) + "Centavos" : QString(" con Cero Centavos");
    return pesos + centavosTexto;
}
