#pragma once
// Text helpers of the amount in words.
#include <QString>

// texto becomes its first posicion-1 characters, reemplazo, and what follows the
// length of buscado characters from posicion (positions from 1; buscado is not checked).
void ReemplazarEn(QString& texto, const QString& buscado, const QString& reemplazo, int posicion);
// Replaces the first occurrence and searches again from the start until none is left. An empty
// buscado changes nothing; with a reemplazo that holds buscado every occurrence is replaced once.
void ReemplazarTodo(QString& texto, const QString& buscado, const QString& reemplazo);
// "pesos" -> "peso", "meses" -> "mes"; a word shorter than 2 characters gives "".
QString Singular(const QString& palabra);
