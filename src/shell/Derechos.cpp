#include "shell/Derechos.h"
#include "platform/ui/formulario.h"
#include "shell/globales.h"
#include <QMdiSubWindow>

namespace derechos {

bool EsAdministrador() { return IdUsuario < 3; }

void Retirar(ui::Formulario* f)
{
    // a child of the main window's area takes its frame along; a dialog's frame is its opener's
    QWidget* m = f->marco();
    if (qobject_cast<QMdiSubWindow*>(m)) delete m;
    else delete f;
}

} // namespace derechos
