#pragma once
// The program's date box: typed as dd/MM/yyyy digit by digit, over a fixed layout. A text
// that is not a real date is refused with "Fecha inválida" and the focus stays, however the
// box is left (Enter, Tab, Shift+Tab, a click elsewhere), instead of the date being changed
// into one nobody typed. Tab leaves the box; it does not walk its parts. The program's "no
// date" (1900-01-01) shows blank.
#include <QDateEdit>

namespace ui {

class EditorFecha : public QDateEdit {
public:
    explicit EditorFecha(QWidget* padre = nullptr);

    // Whether the user may leave the box blank (the "no date" value); refused by default.
    void permitirVacia(bool si) { vaciaPermitida_ = si; }
    bool vaciaPermitida() const { return vaciaPermitida_; }
    // The text the box shows, as typed.
    QString texto() const;
    // True when the text is a date the box takes (or a blank it takes).
    bool textoValido() const;

    QValidator::State validate(QString& texto, int& pos) const override;
    void fixup(QString& texto) const override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    QString textFromDateTime(const QDateTime& dt) const override;
    QDateTime dateTimeFromText(const QString& texto) const override;

private:
    // Refuses the text when it is not a date: the message, the focus kept; false then.
    bool aceptarTexto();
    bool editar(QKeyEvent* e);
    // A pasted text takes the box's place when it names a date, in any form LeerFecha reads;
    // anything else ("2026-02-28") is refused in words and the box keeps what it had. The
    // paste keys, the context menu and a drop all come here.
    void pegar(const QString& pegado);
    void tragarClic();

    bool vaciaPermitida_ = false;
    bool editado_ = false;
    bool avisando_ = false;
    QDate previa_;   // the date before this visit's typing: a refused text leaves it

};

// The date a text dd/MM/yyyy names (blanks around each part allowed, the year in four
// digits); an invalid QDate when it names none.
QDate LeerFecha(const QString& texto);

} // namespace ui
