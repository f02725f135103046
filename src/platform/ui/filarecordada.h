#pragma once
// Keeps a grid's current row by its key over a reload.
#include <QPointer>
#include <QString>
#include <QStringList>

namespace ui {

class Grilla;

// The first row whose cell of that column holds the value; -1 when none does.
int buscarFila(const Grilla& grilla, const QString& columna, const QString& valor);

// Made before the rows go, it notes the key columns' values of the current row; volver() (or its
// end) selects the row that holds those values again, else leaves the row the caller chose (when
// it chose none: none if the noted row is gone, the first if no row was current). A reload by a
// timer, an activation or a return from another window so never moves the user to another row.
class FilaRecordada {
public:
    FilaRecordada(Grilla* grilla, const QString& columna) : FilaRecordada(grilla, QStringList{columna}) {}
    FilaRecordada(Grilla* grilla, QStringList columnas);
    ~FilaRecordada() { volver(); }
    FilaRecordada(const FilaRecordada&) = delete;
    FilaRecordada& operator=(const FilaRecordada&) = delete;
    // The key noted (empty when no row was current).
    const QStringList& clave() const { return clave_; }
    // Whether the noted row is there again (and current).
    bool volver();

private:
    QPointer<Grilla> grilla_;
    QStringList columnas_, clave_;
    bool hecho_ = false;
};

} // namespace ui
