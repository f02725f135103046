#pragma once
// The payment-form frame the receipt windows share.
#include <functional>

class QGroupBox;
class QRadioButton;
class QWidget;

// The frame "Forma de Pago " (fraFPago) with its seven options optFPago0..optFPago6, in the
// order of the payment forms' codes; alElegir gets the index of the option clicked.
QGroupBox* ArmarFormasDePago(QWidget* padre, QRadioButton* (&opciones)[7], std::function<void(int)> alElegir);
