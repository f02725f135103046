/*
 * Shows how many notes of each denomination make up a typed amount. Loading the window or pressing
 * Limpiar refills the grid with one row per denomination; Agregar then reads the text with
 * LeerImporte, splits it with Desglose and writes the counts down the rows. Grid rows,
 * Denominaciones and cantidades_ must share one order, because counts and rows are matched by
 * position alone.
 */
#include "shell/frmCambio.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

QEL_VENTANA(frmCambio);

frmCambio::frmCambio()
{
    setObjectName("frmCambio");
    setCaption("Form1");
    resize(748, 459);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Deno"}, {"Cant"}, {"Total"}});
    txt1 = new QLineEdit("Text1", this);
    txt1->setObjectName("txt1");
    cmdAgregar = new QPushButton("Agregar", this);
    cmdAgregar->setObjectName("cmdAgregar");
    cmdLimpiar = new QPushButton("Limpiar", this);
    cmdLimpiar->setObjectName("cmdLimpiar");
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* l = new QGridLayout(this);
    l->addWidget(grd1, 0, 0, 4, 1);
    l->addWidget(txt1, 0, 1);
    l->addWidget(cmdAgregar, 0, 2);
    l->addWidget(cmdLimpiar, 1, 1);
    l->addWidget(cmdVolver, 2, 1);
    l->setRowStretch(3, 1);
    l->setColumnStretch(0, 1);

    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdLimpiar, &QPushButton::clicked, this, [this] { cmdLimpiar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmCambio::Form_Load() { cmdLimpiar_Click(); }

void frmCambio::cmdLimpiar_Click()
{
    grd1->RemoveAll();
    for (int d : Denominaciones) grd1->AddItem(QString::number(d) + "\t\t");
    cantidades_.fill(0);
}

void frmCambio::cmdAgregar_Click()
{
    bool ok = true;
    const Moneda importe = LeerImporte(txt1->text(), &ok);
    if (!ok) {
        ui::MsgBox("El importe ingresado es demasiado grande.", ui::vbExclamation);
        return;
    }
    if (importe < Moneda()) {
        ui::MsgBox("El importe no puede ser negativo.", ui::vbExclamation);
        return;
    }
    // The new counts replace the earlier ones; nothing is added up between clicks.
    cantidades_ = Desglose(importe);
    grd1->MoveFirst();
    for (size_t i = 0; i < cantidades_.size(); ++i) {
        grd1->setTexto("Cant", QString::number(cantidades_[i]));
        grd1->MoveNext();
    }
}

void frmCambio::cmdVolver_Click() { Unload(); }

namespace {

// Whole pesos, a half to the even one.
qint64 cambioRedondeoPar(Moneda m)
{
    const qint64 crudo = m.crudo();
    qint64 q = crudo / Moneda::ESCALA, r = crudo % Moneda::ESCALA;
    // Division truncates toward zero, so a negative amount is moved to the whole number below with
    // a positive remainder: -2.5 becomes -3 and 0.5, then the odd -3 goes up to -2.
    if (r < 0) { r += Moneda::ESCALA; --q; }
    if (r > Moneda::ESCALA / 2 || (r == Moneda::ESCALA / 2 && (q % 2) != 0)) ++q;
    return q;
}

} // namespace

// 199.60 rounds to 200 and gives two notes of 100; the rest is then -0.40, too little for another
// note, so the other counts stay 0.
std::array<qint64, 6> frmCambio::Desglose(Moneda importe)
{
    std::array<qint64, 6> c{};
    // there is no negative number of notes
    if (importe < Moneda()) return c;
    // the notes of 100 always come from the rounded amount, even when the rest turns negative
    c[0] = cambioRedondeoPar(importe) / 100;
    Moneda resto = importe - Moneda::desdeEntero(c[0] * 100);
    for (size_t i = 1; i < Denominaciones.size(); ++i) {
        const int d = Denominaciones[i];
        // The rest is tested unrounded but divided rounded: for a d of 20, 19.60 gives no note,
        // while 39.60 counts as 40 and gives two.
        if (resto >= Moneda::desdeEntero(d)) {
            c[i] = cambioRedondeoPar(resto) / d;
            resto -= Moneda::desdeEntero(c[i] * d);
        }
    }
    return c;
}

// Reading stops at the first character that does not fit and keeps what came before, with ok still
// true: "12x" is 12 and "abc" is 0. Too many digits before the point set ok to false.
Moneda frmCambio::LeerImporte(const QString& texto, bool* ok)
{
    if (ok) *ok = true;
    // digits, blanks ignored, then "." and decimals; 4 decimals are kept, a half away from zero
    int i = 0;
    auto saltar = [&] { while (i < texto.size() && (texto[i] == u' ' || texto[i] == u'\t')) ++i; };
    saltar();
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+')) { negativo = texto[i] == u'-'; ++i; }
    qint64 entero = 0;
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u' ' || c == u'\t') continue;
        if (c < u'0' || c > u'9') break;
        // Tested before each further digit, so the whole part has at most twelve significant
        // digits and the scaled value below stays inside 64 bits.
        if (entero > 99999999999LL) { if (ok) *ok = false; return {}; }
        entero = entero * 10 + (c.unicode() - u'0');
    }
    qint64 frac = 0;
    int decimales = 0;
    int quinto = -1; // the fifth decimal decides the rounding
    if (i < texto.size() && texto[i] == u'.') {
        for (++i; i < texto.size(); ++i) {
            const QChar c = texto[i];
            if (c == u' ' || c == u'\t') continue;
            if (c < u'0' || c > u'9') break;
            if (decimales < 4) { frac = frac * 10 + (c.unicode() - u'0'); ++decimales; }
            else if (quinto < 0) quinto = c.unicode() - u'0';
        }
    }
    for (; decimales < 4; ++decimales) frac *= 10;
    // 1.23456 has frac 2345 and quinto 6, so it becomes 1.2346. The sign is applied after the
    // rounding, which sends halves away from zero for negative amounts too.
    qint64 crudo = entero * Moneda::ESCALA + frac + (quinto >= 5 ? 1 : 0);
    return Moneda::desdeCrudo(negativo ? -crudo : crudo);
}
