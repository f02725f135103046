// Renewal requests read, debts walked, replies and customer texts composed, expiries computed:
// everything here works on values alone.
#include "platform/net/codificacion.h"
#include "renewals/DeudaReno.h"
#include "renewals/SolicitudReno.h"
#include "renewals/TextosReno.h"
#include <gtest/gtest.h>

using deudareno::FilaDeuda;
using deudareno::Movimiento;

namespace testdesktextos_ {

// Test texts are written as ordinary strings, but Leer takes the raw bytes of the request, so they
// are encoded here first. An accented letter then becomes a single byte, as in the "Teléfono" and
// "Versión" labels.
QByteArray w1252(const QString& s) { return codif::aWindows1252(s); }

// Builds a sales movement dated at midnight. A credit type carries its amount as a payment with
// the sign turned round, so callers pass it negative: fac("C", 2, mar, -30) gives a Pago of 30,00
// and leaves Importe untouched. Other types keep the amount in Importe as given.
Movimiento fac(const char* tipo, int nro, QDate f, double importe)
{
    Movimiento m;
    m.T = "V";
    m.Tipo = tipo;
    m.Nro = nro;
    m.Fecha = QDateTime(f, QTime(0, 0));
    if (m.esCredito()) m.Pago = Moneda::desdeDouble(-importe);
    else m.Importe = Moneda::desdeDouble(importe);
    return m;
}
// Builds a receipt: T is "P" and the amount goes to Pago as a positive number. Tipo stays "A" by
// default, yet the walk is expected to label the row "R", as in "R5 50,00/150,00", so that letter
// does not come from the Tipo set here.
Movimiento rec(int nro, QDate f, double importe, const char* tipo = "A")
{
    Movimiento m;
    m.T = "P";
    m.Tipo = tipo;
    m.Nro = nro;
    m.Fecha = QDateTime(f, QTime(0, 0));
    m.Pago = Moneda::desdeDouble(importe);
    return m;
}
Moneda pesos(double d) { return Moneda::desdeDouble(d); }

// Flattens the rows to "TypeNumber amount/balance" in the order the walk returned them, so one
// string comparison checks content, order and count together. No rows give an empty string.
QString filas(const std::vector<FilaDeuda>& v)
{
    QStringList s;
    for (const auto& f : v) s << QString("%1%2 %3/%4").arg(f.Tipo).arg(f.Nro).arg(f.Importe.formato()).arg(f.Saldo.formato());
    return s.join(", ");
}

} // namespace testdesktextos_
using namespace testdesktextos_;

// Each value runs from its label to the next CR, or to the end of the text, and loses the blanks
// around it. A line feed alone does not end a value: "Licencia: Ana\nDomicilio: X\n" puts both
// lines in SolLicencia, while SolDomicilio is still found inside them and reads "X".
TEST(PuroSolicitudReno, LeeCadaEtiquetaHastaElFinDeSuLinea)
{
    struct Caso {
        const char* nombre;
        QString texto;
        QString licencia, domicilio, telefono, cliente, version;
    };
    // The no-break space, which must be trimmed from both ends of a value like a plain blank while
    // the blank inside "Ana Gomez" stays.
    const QString nb = QString(QChar(0xA0));
    // The columns follow the member order of Caso, since the rows are filled by position. The
    // literal is split after \x1A because a hex escape takes in the hex digits that follow, and
    // the D of "Domicilio" is one; the split after \xe9 further down keeps the f of "fono" out for
    // the same reason.
    const QList<Caso> casos{
        {"CR LF", "Licencia: Juan Perez\r\nDomicilio: Calle 1\r\nTeléfono: 4555\r\nCliente: 120\r\nVersión: 1549\r\n",
         "Juan Perez", "Calle 1", "4555", "120", "1549"},
        {"CR solo", "Cliente: 7\rLicencia:Ana\rVersión:1650", "Ana", "", "", "7", "1650"},
        {"LF solo: todo hasta el final", "Licencia: Ana\nDomicilio: X\n", "Ana\nDomicilio: X", "X", "", "", ""},
        {"espacios duros", "Licencia:" + nb + " Ana Gomez " + nb + "\r\n", "Ana Gomez", "", "", "", ""},
        {"sin etiquetas", "Hola\r\nchau\r\n", "", "", "", "", ""},
        {"la primera aparición", "Licencia: A\r\nLicencia: B\r\n", "A", "", "", "", ""},
        {"versión con un blanco", "Versión: 1549\r\n", "", "", "", "", "1549"},
        {"marca de fin de archivo DOS", "Cliente: 120\r\nLicencia: QL-20931\x1A", "QL-20931", "", "", "120", ""},
        {"lo que sigue a la marca no se lee", "Licencia: QL-20931\r\n\x1A" "Domicilio: Calle 1\r\n", "QL-20931", "", "", "", ""},
    };
    for (const auto& c : casos) {
        const SolicitudReno s = solicitudreno::Leer(w1252(c.texto));
        EXPECT_EQ(s.SolLicencia, c.licencia) << c.nombre;
        EXPECT_EQ(s.SolDomicilio, c.domicilio) << c.nombre;
        EXPECT_EQ(s.SolTelefono, c.telefono) << c.nombre;
        EXPECT_EQ(s.SolCliente, c.cliente) << c.nombre;
        EXPECT_EQ(s.SolVersion, c.version) << c.nombre;
    }
    // Customer and version alone still count as an empty request, whereas a telephone alone is
    // enough to make it a filled one.
    EXPECT_TRUE(solicitudreno::Leer(w1252("Cliente: 5\r\nVersión: 1\r\n")).vacia());
    EXPECT_FALSE(solicitudreno::Leer(w1252("Teléfono: 1\r\n")).vacia());
    // the accented labels are single Windows-1252 bytes in the file
    EXPECT_EQ(solicitudreno::Leer(QByteArray("Tel\xe9" "fono: 9\r\n")).SolTelefono, "9");
}

// The number is read from the front: leading blanks are skipped, a minus sign counts, and reading
// stops at the first character that is not a digit, so "12abc" gives 12. Text with no number in
// front gives 0, the same as an empty one.
TEST(PuroSolicitudReno, NumeroInicial)
{
    const QList<std::pair<QString, qint64>> casos{{"1549", 1549}, {" 154", 154}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-3", -3}};
    for (const auto& [t, n] : casos) EXPECT_EQ(solicitudreno::NumeroInicial(t), n) << t.toStdString();
}

// The walk goes from the newest document back, handing out the balance until none is left. On the
// desktop, the balance is the opening amount plus the movements; in the cloud, the amount passed
// in is already the balance and the movements do not change it.
TEST(PuroDeudaReno, RecorridoDelEscritorioYDeLaNube)
{
    const QDate feb(2024, 2, 10), mar(2024, 3, 10), mar20(2024, 3, 20), abr(2024, 4, 10), may(2024, 5, 10);
    // Invoices add up to 440 and only the receipt varies. With 100 received the balance is 340: A4
    // takes 120, A3 takes 120, A2 takes the last 100, and A1 counts as paid.
    auto ejemplo = [&](double recibo) {
        return std::vector<Movimiento>{fac("A", 1, feb, 100), fac("A", 2, mar, 100), rec(9, mar20, recibo), fac("A", 3, abr, 120),
                                       fac("A", 4, may, 120)};
    };
    struct Caso {
        const char* nombre;
        std::vector<Movimiento> movs;
        double inicial;
        deudareno::Opciones op;
        int vendedor;
        QString filas;
        double restante;
        int cuantas;
    };
    const auto esc = deudareno::OpcionesEscritorio();
    const auto nube = deudareno::OpcionesNube();
    // With 290 received, 150 is left: A4 takes 120 and A3 the other 30, which the desktop shows as
    // both amount and balance. The cloud keeps the document's own amount instead, as in "A1
    // 500,00/50,00". It also stops once less than 50 is left: 1030 less 1000 leaves 30 unassigned,
    // while exactly 50,00 goes on to A1. That limit does not keep the newest invoice from taking a
    // balance of 40.
    const QList<Caso> casos{
        {"ejemplo: tres abiertas", ejemplo(100), 0, esc, 1, "A4 120,00/120,00, A3 120,00/120,00, A2 100,00/100,00", 0, 3},
        {"recibo de 290: dos", ejemplo(290), 0, esc, 1, "A4 120,00/120,00, A3 30,00/30,00", 0, 2},
        {"0,01 más: remanente de 0,01", ejemplo(100), 0.01, esc, 1,
         "A4 120,00/120,00, A3 120,00/120,00, A2 100,00/100,00, A1 0,01/0,01", 0, 4},
        {"saldo cero", ejemplo(440), 0, esc, 1, "", 0, 0},
        {"negativo: remanente en el último comprobante", {fac("A", 1, feb, 100), fac("C", 2, mar, -30)}, -500, esc, 1,
         "C2 -430,00/-430,00", -430, 0},
        {"recibo solo, saldo positivo", {rec(5, mar, 50)}, 200, esc, 1, "R5 50,00/150,00", 150, 1},
        {"recibo solo, saldo negativo", {rec(5, mar, 50)}, 20, esc, 1, "R5 50,00/-30,00", -30, 0},
        {"varios recibos, saldo positivo", {rec(5, mar, 50), rec(6, abr, 50)}, 500, esc, 1, "", 400, 0},
        {"vendedor 15", ejemplo(100), 0, esc, 15, "A4 120,00/120,00, A3 120,00/120,00, A2 100,00/100,00", 0, 0},
        {"nube: por debajo de 50 se detiene", {fac("A", 1, feb, 500), fac("A", 2, may, 1000)}, 1030, nube, 1,
         "A2 1.000,00/1.000,00", 30, 1},
        {"nube: 50,00 sigue", {fac("A", 1, feb, 500), fac("A", 2, may, 1000)}, 1050, nube, 1,
         "A2 1.000,00/1.000,00, A1 500,00/50,00", 0, 2},
        {"nube: 49,99 se detiene", {fac("A", 1, feb, 500), fac("A", 2, may, 1000)}, 1049.99, nube, 1, "A2 1.000,00/1.000,00", 49.99, 1},
        {"nube: 40 sobre la factura de mayo", {fac("A", 1, feb, 500), fac("A", 2, may, 1000)}, 40, nube, 1, "A2 1.000,00/40,00", 0, 1},
        {"nube: 40 con nota de crédito al final", {fac("A", 1, feb, 500), fac("C", 2, may, -100)}, 40, nube, 1, "", 40, 0},
        {"nube: negativo lleva el importe del comprobante", {fac("A", 1, feb, 500)}, -80, nube, 1, "A1 500,00/-80,00", -80, 0},
    };
    for (const auto& c : casos) {
        const auto r = deudareno::Recorrer(c.movs, pesos(c.inicial), c.op);
        EXPECT_EQ(filas(r.filas), c.filas) << c.nombre;
        EXPECT_EQ(r.restante, pesos(c.restante)) << c.nombre;
        // The count is not simply the number of rows: a negative balance gives one row but counts
        // 0, and seller 15 counts 0 over the same three rows that count 3 for seller 1.
        EXPECT_EQ(deudareno::Cuantas(r, c.vendedor), c.cuantas) << c.nombre;
    }
}

// The desktop rewrites each movement's running balance: 10 + 100 = 110, less the receipt of 30 is
// 80, less the credit note of 20 is 60. The cloud leaves the starting 10 on all three. In the
// cells, the credit note has a blank amount and its 20 under payments.
TEST(PuroDeudaReno, ElSaldoDeCadaFila)
{
    const std::vector<Movimiento> movs{fac("A", 1, QDate(2024, 2, 1), 100), rec(2, QDate(2024, 2, 2), 30), fac("C", 3, QDate(2024, 2, 3), -20)};
    const auto esc = deudareno::Recorrer(movs, pesos(10), deudareno::OpcionesEscritorio());
    // Stops the test here if the size is wrong, because the lines below index the vector directly.
    ASSERT_EQ(esc.movimientos.size(), 3u);
    EXPECT_EQ(esc.movimientos[0].Saldo, pesos(110));
    EXPECT_EQ(esc.movimientos[1].Saldo, pesos(80));
    EXPECT_EQ(esc.movimientos[2].Saldo, pesos(60));
    EXPECT_EQ(esc.movimientos[2].celdas().join('|'), "V|C|3|03/02/2024| |$ 20,00|$ 60,00");
    const auto nube = deudareno::Recorrer(movs, pesos(10), deudareno::OpcionesNube());
    ASSERT_EQ(nube.movimientos.size(), 3u);
    for (const auto& m : nube.movimientos) EXPECT_EQ(m.Saldo, pesos(10));
}

TEST(PuroTextosReno, RespuestasDelEscritorio)
{
    const QString casilla = "cobranzas@qel.test";
    // The rows differ in what changes the printed line: type letter, midnight or not, and width of
    // the amount. Midnight prints the date alone, while 9:30 adds the time.
    const std::vector<FilaDeuda> filas{{"A", 12, QDateTime(QDate(2024, 5, 10), QTime(0, 0)), pesos(120), pesos(120)},
                                       {"X", 345, QDateTime(QDate(2024, 6, 10), QTime(9, 30)), pesos(1234.5), pesos(1234.5)},
                                       {"K", 7, QDateTime(QDate(2024, 7, 1), QTime(0, 0)), pesos(10000000), pesos(10000000)}};
    const QString firma = "El equipo de Qel Rudodove\r\n\r\n";
    const QString cabeza = "Estimado Productor(a):\r\n\r\n";
    const QString mail = "Para cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\n";
    const QString tabla = "--------------------------------\r\nFactura   Fecha          Importe\r\n--------------------------------\r\n";
    Moneda total;
    // Debts are passed in on purpose: a plain renewal reply must not list them.
    EXPECT_EQ(textosreno::RespuestaEscritorio(textosreno::Respuesta::Renovacion, filas, casilla, false), cabeza + mail + firma);
    EXPECT_EQ(textosreno::RespuestaEscritorio(textosreno::Respuesta::Renovacion, {}, casilla, true),
              cabeza + mail + "Recuerde actualizar su sistema.\r\n\r\n" + firma);
    // Amounts are right-aligned in 13 characters after one blank, so $120,00 gets six blanks of
    // padding. The reminder prints the stored type, "X 345", where the refusal below prints "B
    // 345".
    EXPECT_EQ(textosreno::RespuestaEscritorio(textosreno::Respuesta::Recordatorio, {filas[0], filas[1]}, casilla, false),
              cabeza + mail + "Le recordamos que según nuestros registros su cuenta registra facturas\r\n"
                  "pendientes de cancelación de acuerdo al siguiente detalle: \r\n\r\n" + tabla
                  + "A 12 10/05/2024       $120,00\r\nX 345 10/06/2024 09:30:00     $1.234,50\r\n\r\n\r\n"
                    "Saldo adeudado:     $1.354,50  (S.E.U.O)\r\n\r\n" + firma);
    // ten million widens the field instead of losing a digit
    EXPECT_EQ(textosreno::RespuestaEscritorio(textosreno::Respuesta::Deuda, filas, casilla, true, &total),
              cabeza + "No podemos proceder con la Renovación Automática\r\n"
                       "dado que, según nuestros registros, su cuenta registra facturas\r\n"
                       "pendientes de cancelación de acuerdo al siguiente detalle: \r\n\r\n" + tabla
                  + "A 12 10/05/2024       $120,00\r\nB 345 10/06/2024 09:30:00     $1.234,50\r\n 7 01/07/2024 $10.000.000,00\r\n"
                    "\r\n\r\nSaldo adeudado: $10.001.354,50  (S.E.U.O)\r\n\r\n" + firma);
    // The optional last argument receives the sum of the listed debts: 120 + 1234,50 + 10000000.
    EXPECT_EQ(total, pesos(10001354.5));

    using R = textosreno::Respuesta;
    // Each entry is the debt count, the second argument of Decidir and the expected reply. Zero or
    // a negative count renews, 1 and 2 renew with a reminder, and at 3 the second number decides:
    // 9 renews, 1 is refused.
    const QList<std::tuple<int, int, R>> decisiones{{0, 1, R::Renovacion}, {-1, 1, R::Renovacion}, {1, 1, R::Recordatorio},
                                                    {2, 9, R::Recordatorio}, {3, 9, R::Renovacion}, {3, 1, R::Deuda}};
    for (const auto& [n, emp, r] : decisiones) EXPECT_EQ(textosreno::Decidir(n, emp), r) << n << " " << emp;
    // A gap of 101 between the two versions asks for the update and a gap of 100 does not. An
    // empty first version asks for nothing.
    EXPECT_TRUE(textosreno::RecordarActualizar("1650", "1549"));
    EXPECT_FALSE(textosreno::RecordarActualizar("1650", "1550"));
    EXPECT_FALSE(textosreno::RecordarActualizar("", "1549"));
}

TEST(PuroTextosReno, TextosDeLaNube)
{
    const QString casilla = "cobranzas@qel.test";
    // Amount and balance differ in the last two rows, which shows that the cloud text prints and
    // adds up the balance.
    const std::vector<FilaDeuda> filas{{"A", 123456, QDateTime(QDate(2024, 2, 10), QTime(0, 0)), pesos(500), pesos(500)},
                                       {"R", 3, QDateTime(QDate(2024, 3, 1), QTime(11, 0)), pesos(20), pesos(12345678.9)},
                                       {"P", 3, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), pesos(20), pesos(-40)}};
    const QString tabla = "--------------------------------\r\nFactura   Fecha          Importe\r\n--------------------------------\r\n";
    Moneda total;
    // Unlike the desktop reply, the time is dropped even at 11:00, and the number is right-aligned
    // in five characters, widening for 123456. Types R and P both print as M. The total has a
    // field of 17 characters, and the negative balance lowers it: 500 + 12345678,90 - 40 =
    // 12346138,90.
    EXPECT_EQ(textosreno::TextoClienteNube(textosreno::TextoNube::Deuda, filas, casilla, &total),
              "Estimado Productor(a):\r\n\r\nNo podemos proceder con la Renovación Automática\r\n"
              "dado que, según nuestros registros, su cuenta registra facturas\r\n"
              "pendientes de cancelación de acuerdo al siguiente detalle: \r\n\r\n" + tabla
                  + "A 123456 10/02/2024       $500,00\r\nM     3 01/03/2024 $12.345.678,90\r\nM     3 01/03/2024       -$40,00\r\n"
                    "\r\n\r\nSaldo adeudado:    $12.346.138,90  (S.E.U.O)\r\n\r\nEl equipo de Qel Rudodove\r\n\r\n");
    EXPECT_EQ(total, pesos(12346138.9));
    EXPECT_EQ(textosreno::TextoClienteNube(textosreno::TextoNube::Corto, filas, casilla),
              "Estimado Productor(a):\r\n\r\nPara cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\n"
              "El equipo de Qel Rudodove\r\n\r\n");
    EXPECT_TRUE(textosreno::TextoClienteNube(textosreno::TextoNube::Recordatorio, {filas[0]}, casilla)
                    .startsWith("Estimado Productor(a):\r\n\r\nPara cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\n"
                                "Le recordamos que según nuestros registros su cuenta registra facturas\r\n"));
    // Stored type letters map to the class shown to the customer. Several types may share a class,
    // as Q and R do, and S gives an empty one.
    const QList<std::pair<QString, QString>> clases{{"B", "A"}, {"Y", "B"}, {"L", "C"}, {"G", "N"}, {"Q", "M"}, {"R", "M"}, {"S", ""}};
    for (const auto& [t, c] : clases) EXPECT_EQ(textosreno::ClaseFactura(t), c) << t.toStdString();
}

// The expiry falls on the 28th of the month that many months ahead, whatever today's day is, so 31
// October plus one gives 28 November. A result in December moves to 28 January: from 15 September,
// three months give 28/01/2025. That is why two different terms can end on the same date, as two
// and three do from 31 October.
TEST(PuroTextosReno, CalcularVto)
{
    struct Caso { QDate hoy; QDate tres, dos, uno; };
    const QList<Caso> casos{
        {{2024, 9, 15}, {2025, 1, 28}, {2024, 11, 28}, {2024, 10, 28}},
        {{2024, 10, 31}, {2025, 1, 28}, {2025, 1, 28}, {2024, 11, 28}},
        {{2024, 11, 20}, {2025, 2, 28}, {2025, 1, 28}, {2025, 1, 28}},
        {{2024, 12, 10}, {2025, 3, 28}, {2025, 2, 28}, {2025, 1, 28}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(textosreno::CalcularVto(3, c.hoy), c.tres) << c.hoy.toString().toStdString();
        EXPECT_EQ(textosreno::CalcularVto(2, c.hoy), c.dos) << c.hoy.toString().toStdString();
        EXPECT_EQ(textosreno::CalcularVto(1, c.hoy), c.uno) << c.hoy.toString().toStdString();
    }
}
