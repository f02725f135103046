/*
 * Builds a titled column of seven radio buttons, returns them through the caller's array and
 * reports a click by its index.
 */
#include "collections/FormasDePago.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

QGroupBox* ArmarFormasDePago(QWidget* padre, QRadioButton* (&opciones)[7], std::function<void(int)> alElegir)
{
    static const char* const formas[7] = {"Efectivo", "Cheque", "CBU", "Tarjeta de Crédito", "Depósito en Cuenta",
                                          "PES (Banelco)", "Rapipago"};
    auto* marco = new QGroupBox("Forma de Pago ", padre);
    marco->setObjectName("fraFPago");
    auto* grupo = new QButtonGroup(padre);
    auto* vf = new QVBoxLayout(marco);
    for (int i = 0; i < 7; ++i) {
        // The frame owns the buttons; the caller's pointers die with it.
        opciones[i] = new QRadioButton(QString::fromUtf8(formas[i]), marco);
        opciones[i]->setObjectName("optFPago" + QString::number(i));
        grupo->addButton(opciones[i], i);
        vf->addWidget(opciones[i]);
        // clicked, unlike toggled, stays silent on setChecked, so preselecting an option from code
        // does not call alElegir. An empty alElegir would throw here.
        QObject::connect(opciones[i], &QRadioButton::clicked, marco, [alElegir, i] { alElegir(i); });
    }
    return marco;
}
