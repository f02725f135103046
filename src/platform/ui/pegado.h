#pragma once
// What is pasted into a line edit, by any way it gets there (Ctrl+V or Shift+Insert, the
// context menu's paste, a drop, the middle button's selection), goes to the box's own reader
// instead of going in as it is. What is typed key by key is left alone.
#include <QString>
#include <functional>

class QLineEdit;
class QMenu;

namespace ui {

// `pegar` gets the pasted text, with the cursor where it goes (a drop's place), and puts in
// the box whatever it reads, or refuses it.
void AlPegar(QLineEdit* caja, std::function<void(const QString&)> pegar);

// The box's own context menu, its paste going to `pegar` with the clipboard's text; for a
// widget that builds its menu around a line edit of its own.
QMenu* MenuConPegar(QLineEdit* caja, std::function<void(const QString&)> pegar);

// An amount cell or box: a paste is read as every amount box reads it ("1.000" one thousand,
// "1000.81" and "1.000,81" the same) and goes in as "1000,81"; one that names no amount
// changes nothing.
void PegarComoImporte(QLineEdit* caja);

// The text an amount pasted goes in as: decimal comma, no thousands, no trailing zeros.
QString TextoImportePegado(const QString& pegado, bool* ok);

} // namespace ui
