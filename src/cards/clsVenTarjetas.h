#pragma once
// Card debits presented to a card processor (table VenTarjetas). The debits of one
// presentation share a liquidation number; each debit may name the receipt that settled it.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"
#include <QDate>
#include <functional>

class clsVenTarjetas : public ClaseDatos {
public:
    clsVenTarjetas() = default;
    explicit clsVenTarjetas(bd::Conexion& prestada) : ClaseDatos(prestada) {}

    QString NroTarj;
    int NroLiq = 0;
    int Empresa = 0;
    QDateTime Fecha = FechaCero();
    bool Cobrada = false;
    Moneda Importe;
    int Tarjeta = 0;
    int Cliente = 0;                 // always the plain customer code
    int Id = 0;

    // Inserts the row from every property and reads the new VenT_Id back into Id.
    bool addVenT();
    // Rewrites every column of row Id from the properties. A debit settled into a receipt is
    // not changed, nor one left rejected while a copy of it (CopiasDelDebito) holds a receipt:
    // refused in words.
    bool updateVenT();
    // Deletes every debit of that presentation date.
    bool borroPresentacion(const QDate& pFecha);
    // Exactly one row loads every property.
    bd::RS getVenT(const QString& Condicion, const QString& orden);
    // Debits with their customer, brand and company names, ordered by customer. The customer
    // is found by the plain code (a code above 90000 less 90000). The condition's values go
    // in the parameters.
    bd::RS leoVenT(const QString& Condicion, const QList<bd::Parametro>& params = {});
    // The highest stored number plus one; 0 on failure. Only a proposal: the number stored is
    // drawn by addLiquidacion.
    int ProxLiqui();
    // Deletes every debit of the liquidation, unless one of them was settled into a receipt
    // (*cobrada true, nothing deleted). Under the lock that orders the settling of debits.
    bool borroLiquidacion(int pNroLiq, bool* cobrada = nullptr);
    // Deletes debit Id; a debit settled into a receipt is refused in words, one gone meanwhile too.
    bool deleteVenT();
    // Records that the rejected, unsettled debits among ids were written again in a
    // presentation file: they await the processor's new answer. Under the settling lock.
    bool marcarRepresentados(const QList<int>& ids);

    // One debit of a presentation.
    struct Debito {
        int Cliente = 0;
        Moneda Importe;
        QString NroTarj;
        QList<int> Empresas;     // the companies whose vouchers make up the amount; none for a debit typed by hand
    };
    // Stores the debits as a new liquidation of one brand, company and date, every one
    // collected: the number (highest stored plus one) is drawn under the liquidation lock in
    // the same transaction that stores the rows, so two presentations never share one. A debit
    // already stored for that customer, brand, account and date (the same debit, CopiasDelDebito)
    // refuses the whole presentation, named with what is known of it: the same vouchers, the same
    // amount of vouchers unknown, or refused by the processor.
    // The number stored, or 0 when nothing was stored (error says why). A commit whose answer
    // was lost is asked by the last debit written: found stored, the number comes back; when it
    // cannot be told, *duda (when given) holds what asks it later (numero: the liquidation's).
    int addLiquidacion(int pTarjeta, int pEmpresa, const QDate& pFecha, const QList<Debito>& debitos, QString* error,
                       bd::Duda* duda = nullptr);

    // Gives the n-th distinct (date, company, brand), in that order, the liquidation number n;
    // all or nothing.
    bool Renumerar(const std::function<void(int)>& cadaUno = {});

    static const marco::Tabla<clsVenTarjetas>& tabla();
    static const std::vector<marco::Referencia>& referencias();
};

// The plain customer code of a debit code: a code above 90000 less 90000.
inline int CodigoPlano(qint64 codigo) { return int(codigo > 90000 ? codigo - 90000 : codigo); }

// The companies of a stored VenT_Empresas ("1,2"); none for a debit typed by hand or stored
// before they were kept.
QList<int> EmpresasDelDebito(const QString& guardadas);

// Whether two debits of one customer, presented with one brand, merchant account and date, can be
// the same debit, and how that is known: made of vouchers of a company they share; when either
// one's companies are unknown (typed by hand, or stored before they were kept), of the same amount
// presented by the same company (the other company of a pair presents its own vouchers).
enum class Copia { No, MismosComprobantes, MismoImporte };
Copia CopiaDelDebito(const QList<int>& empresasA, const Moneda& importeA, int presentaA, const QList<int>& empresasB,
                     const Moneda& importeB, int presentaB);

// The debits of one customer presented with one brand, merchant account and date, in the order
// they were presented (liquidation, then id). A debit whose companies are unknown stands for one
// other debit at most: the first one of another liquidation that CopiaDelDebito finds of the same
// amount and company and that no earlier one stands for. So one old debit is never the copy of
// two new ones, whichever of them is settled first.
class CopiasDelDebito {
public:
    struct Debito {
        int NroLiq = 0;
        QList<int> Empresas;
        Moneda Importe;
        int Presenta = 0;        // VenT_Empresa
    };
    explicit CopiasDelDebito(const QList<Debito>& debitos);
    // Whether the debits at positions a and b are the same debit, and how that is known: one
    // whose companies are unknown is the debit it stands for, and the copy of what that one's
    // vouchers are a copy of.
    Copia copia(int a, int b) const;

private:
    QList<Debito> debitos_;
    QList<int> par_;             // the position each one stands for or is stood for by; -1 none
};
