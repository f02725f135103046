#pragma once
// Typing into the invoice window's grid as a user does: through the cell's own editor.
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/frmFactu.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>
#include <stdexcept>

namespace prueba {

// Types text into a cell through its editor and presses Enter. False when the cell refused it:
// its editor is then closed and the cell keeps what it had.
inline bool editarCeldaFactura(frmFactu* w, int fila, const QString& col, const QString& texto)
{
    QTableView* t = w->grd1->tabla();
    const QModelIndex i = t->model()->index(fila, w->grd1->indiceColumna(col));
    t->setCurrentIndex(i);
    t->edit(i);
    auto* ed = qobject_cast<QLineEdit*>(t->indexWidget(i));
    if (!ed) throw std::runtime_error("la celda no abrió su editor");
    ed->setText(texto);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ed, &enter);
    const bool quedo = t->indexWidget(i) != nullptr;
    if (quedo) {
        t->closePersistentEditor(i);
        t->setCurrentIndex(t->model()->index(fila, 0));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !quedo;
}

// Types a customer's code and leaves the box: false when the window refused it.
inline bool clienteFactura(frmFactu* w, int cod)
{
    w->txtCliente->setText(QString::number(cod));
    return w->txtCliente_Validate();
}

// Chooses a voucher type in its combo, as a click does.
inline void tipoFactura(frmFactu* w, int tipo)
{
    w->cboTipo->setValue(QString::number(tipo));
    w->cboTipo_Click();
}

// An invoice line as the user types it: description, quantity and price.
struct LineaFactura {
    const char* desc;
    const char* cant;
    const char* precio;
};

// The lines typed into the grid from its first row.
inline void tipearLineas(frmFactu* w, const QList<LineaFactura>& ls)
{
    for (int i = 0; i < ls.size(); ++i) {
        ASSERT_TRUE(editarCeldaFactura(w, i, "Descripción", QString::fromUtf8(ls[i].desc)));
        ASSERT_TRUE(editarCeldaFactura(w, i, "Cant", ls[i].cant));
        ASSERT_TRUE(editarCeldaFactura(w, i, "Precio", ls[i].precio));
    }
}

// Facturar pressed and its question answered yes, the boxes counted from there.
inline void facturar(ui::DialogosGuionados& dialogos, frmFactu* w)
{
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdFacturar->click();
}

} // namespace prueba
