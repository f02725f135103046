#pragma once
// One save of the daily collection entry: the instruments of a group, the petty-cash entries of
// the cash handed to petty cash, and the pending receipts they pay, stored all or nothing under
// one new group number.
#include "platform/moneda.h"
#include <QDate>
#include <QList>
#include <QString>

namespace bd { class Conexion; }

namespace cobranza {

// Kinds of instrument the entry treats apart (FP_Id).
constexpr int kDeposito = 1, kTransferencia = 2, kCheque = 8, kCajaChica = 9, kQR = 11;

// One of the own bank accounts that receive transfers and deposits. The label is what an
// instrument stores in Val_EnBanco; row 0 is "no account".
struct CuentaPropia {
    int Cod = 0;
    QString Nombre, Cuenta, CBU;
};
// The eight rows in code order; labels, account numbers and CBUs come from the settings
// ("CuentaPropia/Nombre<cod>", "CuentaPropia/Cuenta<cod>", "CuentaPropia/CBU<cod>"), the labels
// defaulting to the accounts the office uses.
QList<CuentaPropia> CuentasPropias();
// Companies that issue class C only, whose receipt numbers are not checked
// ("Cobranza/EmpresasClaseC", "2,3,7,8").
bool EmpresaSoloClaseC(int empresa);

struct ValorGrupo {
    int CFP = 0;
    QDate FecPago;
    Moneda Importe;
    QString EnBanco;      // kinds 1 and 2 only
    int Banco = 0;        // cheques only
    QString NroCheque;    // cheques only
    QDate FecCheque;      // cheques only; otherwise FechaNula
};

struct ReciboGrupo {
    int Cli = 0;
    int NroRec = 0;
    bool Presup = false;
    Moneda Dto;
    Moneda Importe;
    int Empresa = 0;
    bool Auto = true;
    QDate FechaRec;       // the receipt date its row showed
};

struct Grupo {
    QList<ValorGrupo> valores;
    QList<ReciboGrupo> recibos;
    QString Usuario, PC;     // written into the petty-cash entries
    QString DetalleCaja;     // detail of the petty-cash entries
};

// A typed receipt number that must be the only official one of its company: above 0, of the
// official account and of a company whose numbers are checked.
bool NumeroControlado(int numero, bool presup, int empresa);

// Receipts plus discounts equal the instruments, to the cent.
bool Balancea(const Grupo& g);

// Stores the group in one transaction on cn, the group number drawn inside it under the
// counter's lock; a transaction the server cancels runs again. A typed official number
// (NumeroControlado) already booked or pending, also in this group, refuses the group. Returns
// the number; 0 when nothing was stored, *error then saying what failed. A petty-cash account
// deleted meanwhile does not stop the group: its cash goes unrecorded there and *aviso says so.
// *deLaBase, when given, tells a failure of the database under the save (out of reach, a wait
// for another workstation that ran out, a commit whose answer was lost): the caller says it with
// marco::decirFallaDeEscritura on cn, not with *error.
// A save whose commit's answer was lost and that could not be told stored or not is kept for
// the workstation's database, and the next save on it asks first: while still unknown nothing
// is stored; stored, the same group is told stored under its number (nothing written again) and
// another group is refused once, naming the stored one; not stored, the group is saved.
int GrabarGrupo(bd::Conexion& cn, const Grupo& g, QString* error, QString* aviso = nullptr, bool* deLaBase = nullptr);

} // namespace cobranza
