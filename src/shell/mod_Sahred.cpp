#include "shell/mod_Sahred.h"

void ReemplazarEn(QString& texto, const QString& buscado, const QString& reemplazo, int posicion)
{
    const int antes = qBound(0, posicion - 1, int(texto.size()));
    texto = texto.left(antes) + reemplazo + texto.mid(antes + buscado.size());
}

void ReemplazarTodo(QString& texto, const QString& buscado, const QString& reemplazo)
{
    // would never end as a loop
    if (buscado.isEmpty() || reemplazo.contains(buscado)) {
        if (!buscado.isEmpty()) texto.replace(buscado, reemplazo);
        return;
    }
    int i;
    while ((i = texto.indexOf(buscado)) >= 0) ReemplazarEn(texto, buscado, reemplazo, i + 1);
}

QString Singular(const QString& palabra)
{
    if (palabra.size() < 2) return {};
    if (!palabra.endsWith(u's')) return palabra;
    if (palabra.endsWith(QLatin1String("es"))) return palabra.left(palabra.size() - 2);
    return palabra.left(palabra.size() - 1);
}
