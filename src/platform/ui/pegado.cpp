#include "platform/ui/pegado.h"
#include "platform/moneda.h"
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace ui {

namespace {

class FiltroPegado : public QObject {
public:
    FiltroPegado(QLineEdit* caja, std::function<void(const QString&)> pegar) : QObject(caja), caja_(caja), pegar_(std::move(pegar)) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != caja_ || caja_->isReadOnly()) return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!k->matches(QKeySequence::Paste)) return false;
            k->accept();
            pegar_(QGuiApplication::clipboard()->text());
            return true;
        }
        case QEvent::ContextMenu: {
            auto* c = static_cast<QContextMenuEvent*>(e);
            QPointer<QMenu> menu = MenuConPegar(caja_, pegar_);
            menu->exec(c->globalPos());
            delete menu;
            c->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!d->mimeData() || !d->mimeData()->hasText()) return false;
            // at the place it was dropped, over nothing selected
            caja_->setCursorPosition(caja_->cursorPositionAt(d->position().toPoint()));
            caja_->setFocus(Qt::MouseFocusReason);
            pegar_(d->mimeData()->text());
            d->setDropAction(Qt::CopyAction);
            d->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // X11's middle button pastes the selection
            auto* m = static_cast<QMouseEvent*>(e);
            QClipboard* portapapeles = QGuiApplication::clipboard();
            if (m->button() != Qt::MiddleButton || !portapapeles->supportsSelection()) return false;
            caja_->setCursorPosition(caja_->cursorPositionAt(m->position().toPoint()));
            pegar_(portapapeles->text(QClipboard::Selection));
            m->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QLineEdit* caja_;
    std::function<void(const QString&)> pegar_;
};

} // namespace

void AlPegar(QLineEdit* caja, std::function<void(const QString&)> pegar)
{
    if (!caja) return;
    caja->installEventFilter(new FiltroPegado(caja, std::move(pegar)));
}

QMenu* MenuConPegar(QLineEdit* caja, std::function<void(const QString&)> pegar)
{
    QMenu* menu = caja->createStandardContextMenu();
    // the line edit's paste is the action with its caption (newer Qt names it "edit-paste")
    const QString pegarTexto = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->objectName() != QLatin1String("edit-paste") && a->text().section(u'\t', 0, 0) != pegarTexto) continue;
        a->setObjectName(QStringLiteral("edit-paste"));
        QObject::disconnect(a, nullptr, caja, nullptr);
        QObject::connect(a, &QAction::triggered, caja, [pegar] { pegar(QGuiApplication::clipboard()->text()); });
    }
    return menu;
}

QString TextoImportePegado(const QString& pegado, bool* ok)
{
    bool leido = false;
    const Moneda m = Moneda::leerTecleado(pegado.trimmed(), &leido);
    if (ok) *ok = leido;
    if (!leido) return QString();
    QString t = m.formato(4, false);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u',')) t.chop(1);
    return t;
}

void PegarComoImporte(QLineEdit* caja)
{
    AlPegar(caja, [caja](const QString& pegado) {
        bool ok = false;
        const QString t = TextoImportePegado(pegado, &ok);
        if (ok) caja->insert(t);
    });
}

} // namespace ui
