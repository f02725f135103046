#include "platform/ui/cajafecha.h"
#include "platform/fechas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/pegado.h"
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

namespace ui {

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
const QString kMolde = QStringLiteral("  /  /    ");

bool enBlanco(const QString& t)
{
    for (QChar c : t)
        if (c != u'/' && !c.isSpace()) return false;
    return true;
}

bool conMolde(const QString& t) { return t.size() == 10 && t[2] == u'/' && t[5] == u'/'; }

bool esNula(const QDate& d) { return d == FechaNula().date(); }
} // namespace

QDate LeerFecha(const QString& texto)
{
    const QStringList partes = texto.split(u'/');
    if (partes.size() != 3) return {};
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = partes[i].trimmed();
        const int largo = i == 2 ? 4 : 2;
        if (p.isEmpty() || p.size() > largo || (i == 2 && p.size() != 4)) return {};
        for (QChar c : p)
            if (c < u'0' || c > u'9') return {};
        v[i] = p.toInt();
    }
    return QDate(v[2], v[1], v[0]);   // invalid for 31/02, 00/01, 29/02 of a common year
}

EditorFecha::EditorFecha(QWidget* padre) : QDateEdit(padre)
{
    setDisplayFormat(kFormato);
    // what is not a date goes back to the last good one, never to a nearby one
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // the line edit's own paste would let in any text its validator half takes ("31/02/2026")
    // and drop the rest without a word
    AlPegar(lineEdit(), [this](const QString& t) { pegar(t); });
}

QString EditorFecha::texto() const { return lineEdit()->text(); }

bool EditorFecha::textoValido() const
{
    const QString t = texto();
    if (enBlanco(t)) return vaciaPermitida_ || !editado_;
    const QDate d = LeerFecha(t);
    return d.isValid() && d >= minimumDate() && d <= maximumDate();
}

QValidator::State EditorFecha::validate(QString& texto, int& pos) const
{
    if (enBlanco(texto)) return vaciaPermitida_ || !editado_ ? QValidator::Acceptable : QValidator::Intermediate;
    const QDate d = LeerFecha(texto);
    if (d.isValid() && texto == d.toString(kFormato) && d >= minimumDate() && d <= maximumDate())
        return QDateEdit::validate(texto, pos);
    static const QRegularExpression parcial(QStringLiteral("^[0-9 ]{0,2}(/[0-9 ]{0,2}(/[0-9 ]{0,4})?)?$"));
    return parcial.match(texto).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

// Nothing is made up: a text that is not a date stays as typed until the user mends it.
void EditorFecha::fixup(QString&) const {}

QString EditorFecha::textFromDateTime(const QDateTime& dt) const
{
    return esNula(dt.date()) ? QString() : QDateEdit::textFromDateTime(dt);
}

QDateTime EditorFecha::dateTimeFromText(const QString& texto) const
{
    // in the box's own spec (a date box keeps UTC): a local midnight would be converted to it
    // and land on the day before east of UTC
    if (enBlanco(texto)) return QDateTime(FechaNula().date(), QTime(0, 0), timeSpec());
    const QDate d = LeerFecha(texto);
    return d.isValid() ? QDateTime(d, QTime(0, 0), timeSpec()) : QDateEdit::dateTimeFromText(texto);
}

bool EditorFecha::editar(QKeyEvent* e)
{
    const auto mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier) return false;
    const QString s = e->text();
    const int tecla = e->key();
    const bool digito = s.size() == 1 && s[0] >= u'0' && s[0] <= u'9';
    const bool barra = s == QStringLiteral("/") || s == QStringLiteral("-") || s == QStringLiteral(".");
    if (!digito && !barra && tecla != Qt::Key_Backspace && tecla != Qt::Key_Delete) return false;

    QLineEdit* le = lineEdit();
    QString t = le->text();
    int cur = le->cursorPosition();
    bool borrado = false;
    if (!conMolde(t)) {
        t = kMolde;
        cur = 0;
    } else if (le->hasSelectedText()) {
        const int a = le->selectionStart();
        const int b = std::min<int>(10, a + int(le->selectedText().size()));
        for (int i = a; i < b; ++i)
            if (t[i] != u'/') t[i] = u' ';
        cur = a;
        borrado = true;
    }
    if (digito) {
        int p = cur;
        while (p < 10 && t[p] == u'/') ++p;
        if (p < 10) {
            t[p] = s[0];
            ++p;
            if (p < 10 && t[p] == u'/') ++p;
            cur = p;
        }
    } else if (barra) {
        // ends the part being typed: what was left of it goes
        const int b = t.indexOf(u'/', cur);
        // right after a bar the part was already ended
        if (b >= 0 && !(cur > 0 && t[cur - 1] == u'/')) {
            for (int i = cur; i < b; ++i) t[i] = u' ';
            cur = b + 1;
        }
    } else if (!borrado && tecla == Qt::Key_Backspace) {
        int p = cur - 1;
        while (p >= 0 && t[p] == u'/') --p;
        if (p >= 0) {
            t[p] = u' ';
            cur = p;
        }
    } else if (!borrado && tecla == Qt::Key_Delete) {
        int p = cur;
        while (p < 10 && t[p] == u'/') ++p;
        if (p < 10) t[p] = u' ';
    }
    if (!editado_) previa_ = date();
    editado_ = true;
    // the spin box would move the cursor to the start of a part and select it at each key
    const auto poner = [&] {
        const QSignalBlocker b(le);
        if (le->text() != t) le->setText(t);
        le->setCursorPosition(cur);
    };
    poner();
    // the value follows the text while it names a date, as with keyboard tracking
    const QDate d = LeerFecha(t);
    if (d.isValid() && t == d.toString(kFormato) && d >= minimumDate() && d <= maximumDate() && d != date()) {
        setDate(d);
        poner();
    }
    e->accept();
    return true;
}

bool EditorFecha::event(QEvent* e)
{
    // Tab and Shift+Tab leave the box as a click elsewhere does: the date spin box would walk
    // its parts instead and, on the way, turn a day the month lacks into another date
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            const bool atras = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
            k->accept();
            if (aceptarTexto()) QWidget::focusNextPrevChild(!atras);
            return true;
        }
    }
    return QDateEdit::event(e);
}

void EditorFecha::keyPressEvent(QKeyEvent* e)
{
    const int tecla = e->key();
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !aceptarTexto()) {
        e->accept();   // the window's default button waits for a real date
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        pegar(QApplication::clipboard()->text());
        return;
    }
    if (editar(e)) return;
    QDateEdit::keyPressEvent(e);
}

void EditorFecha::contextMenuEvent(QContextMenuEvent* e)
{
    // the spin box's menu, with its paste read as the paste keys read it
    QPointer<QMenu> menu = MenuConPegar(lineEdit(), [this](const QString& t) { pegar(t); });
    menu->addSeparator();
    const StepEnabled pasos = stepEnabled();
    QAction* arriba = menu->addAction(QAbstractSpinBox::tr("&Step up"));
    arriba->setEnabled(pasos & StepUpEnabled);
    QAction* abajo = menu->addAction(QAbstractSpinBox::tr("Step &down"));
    abajo->setEnabled(pasos & StepDownEnabled);
    const QAction* elegida = menu->exec(e->globalPos());
    delete menu;
    if (elegida == arriba) stepBy(1);
    else if (elegida == abajo) stepBy(-1);
    e->accept();
}

void EditorFecha::pegar(const QString& pegado)
{
    if (avisando_) return;
    const QString t = pegado.trimmed();
    const QDate d = LeerFecha(t);
    if (!d.isValid() || d < minimumDate() || d > maximumDate()) {
        // the line edit's validator would drop it without a word
        avisando_ = true;
        MsgBox(QStringLiteral("Fecha inválida"), vbExclamation);
        avisando_ = false;
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!editado_) previa_ = date();
    editado_ = true;
    setDate(d);
    const QSignalBlocker b(lineEdit());
    lineEdit()->setText(d.toString(kFormato));
}

void EditorFecha::focusInEvent(QFocusEvent* e)
{
    if (!avisando_ && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        editado_ = false;
    QDateEdit::focusInEvent(e);
}

void EditorFecha::focusOutEvent(QFocusEvent* e)
{
    // the message box or the calendar taking the focus is no leaving of the box
    // nor is the window closing with the box
    const bool sale = e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason
        && isVisible() && window()->isVisible();
    if (avisando_ || (sale && !aceptarTexto())) {
        // the click that took the focus (a button's, say) does not go on with the refused date
        if (sale && e->reason() == Qt::MouseFocusReason) tragarClic();
        e->accept();
        return;
    }
    QDateEdit::focusOutEvent(e);
}

namespace {
// Eats the mouse press being delivered outside the box: the control it was for never goes down,
// so its release clicks nothing.
class TragaClic : public QObject {
public:
    explicit TragaClic(QWidget* caja) : QObject(caja), caja_(caja) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (w && (w == caja_ || caja_->isAncestorOf(w))) return false;
        qApp->removeEventFilter(this);
        deleteLater();
        return true;
    }

private:
    QWidget* caja_;
};
} // namespace

void EditorFecha::tragarClic()
{
    auto* f = new TragaClic(this);
    qApp->installEventFilter(f);
    // the press is delivered right after this focus change, before any other event
    QTimer::singleShot(0, f, [f] {
        qApp->removeEventFilter(f);
        f->deleteLater();
    });
}

bool EditorFecha::aceptarTexto()
{
    if (avisando_) return false;
    const QString t = texto();
    if (textoValido()) {
        if (enBlanco(t)) {
            if (editado_ && !esNula(date())) setDate(FechaNula().date());
        } else {
            const QDate d = LeerFecha(t);
            if (t != d.toString(kFormato) || date() != d) setDate(d);
        }
        return true;
    }
    avisando_ = true;
    MsgBox(QStringLiteral("Fecha inválida"), vbExclamation);
    // the value goes back to what it was before the typing (which it followed while it named
    // a date): a refused text changes nothing
    if (editado_ && previa_.isValid() && date() != previa_) setDate(previa_);
    avisando_ = false;
    setFocus(Qt::OtherFocusReason);
    // the text stays as typed, for the user to mend
    {
        const QSignalBlocker b(lineEdit());
        lineEdit()->setText(t);
    }
    lineEdit()->selectAll();
    return false;
}

} // namespace ui
