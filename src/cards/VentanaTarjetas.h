#pragma once
// Pieces the card windows build alike.
#include "catalogs/clsTarjeta.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace tarjetas {

inline const QString CRLF = QStringLiteral("\r\n");

// A sunken read-only field, at least ancho pixels wide.
inline QLabel* Dato(QWidget* padre, const char* nombre, int ancho)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(ancho);
    return l;
}

// A code/caption list showing its second column and answering with its first.
inline ui::ComboLista* Combo(QWidget* padre, const char* nombre, const QString& caption)
{
    auto* c = new ui::ComboLista(padre);
    c->setObjectName(nombre);
    c->definirColumnas({"Cod", caption}, 1, 0);
    return c;
}

// The cards of the catalogue into the list, the first one chosen; false when they cannot be read.
inline bool CargarTarjetas(ui::ComboLista* c, clsTarjeta& catalogo)
{
    bd::RS rs = catalogo.getTarjetas("", "Tarj_Id");
    if (!rs) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        c->AddItem(rs->campo("Tarj_Id").texto() + SeparadorCampos + rs->campo("Tarj_Desc").texto().replace('\t', ' '));
    c->setValue("1");
    return true;
}

} // namespace tarjetas
