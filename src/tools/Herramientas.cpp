/*
 * Keeps a user without administrator rights out of a tool window.
 */
#include "tools/Herramientas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/globales.h"
#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

namespace herramientas {

bool soloAdministradores(ui::Formulario* f)
{
    if (IdUsuario < 3)
        return true;
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
        b->setEnabled(false);
    ui::MsgBox("Solo los administradores pueden usar esta herramienta.", ui::vbExclamation);
    QPointer<ui::Formulario> p(f);
    // Posted to the event loop so that the window closes once the caller has returned, not while
    // it still works on the window.
    QTimer::singleShot(0, f, [p] {
        if (p)
            p->Unload();
    });
    return false;
}

} // namespace herramientas
