#pragma once
// Keeps a grid's current row by its key over a reload.
#include <QPointer>
#include <QString>
#include <QStringList>

namespace ui {

class Grilla;

// The first row whose cell of that column holds the value; -1 when none does.
int buscarFila(const Grilla& grilla, const QString& columna, const QString& valor);

// Held for the length of a reload (made before the rows go). The grid remembers the row the user
// chose by the values of these key columns, through every reload, a failed one and two at once;
// volver() (or the end) makes the row that holds those values current again. When that row is
// not listed, no row is current, on this reload and on every later one, until the user picks
// one: the buttons that act on the current row then act on nothing. Only when nothing was ever
// chosen does the row the caller chose stay (the first when it chose none), and it counts as
// chosen from then on. A timer, an activation or a return from another window so never moves
// the user to another row.
class FilaRecordada {
public:
    FilaRecordada(Grilla* grilla, const QString& columna) : FilaRecordada(grilla, QStringList{columna}) {}
    FilaRecordada(Grilla* grilla, QStringList columnas);
    ~FilaRecordada() { volver(); }
    FilaRecordada(const FilaRecordada&) = delete;
    FilaRecordada& operator=(const FilaRecordada&) = delete;
    // Whether the chosen row is there again (and current).
    bool volver();

private:
    QPointer<Grilla> grilla_;
    bool hecho_ = false;
};

} // namespace ui
