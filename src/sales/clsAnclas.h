#pragma once
// One row per invoicing company (table Anclas): the last numbers of classes A and B and of the
// proformas (class N), kept by SeteoAnclas from the vouchers.
#include "shell/ClaseDatos.h"

class clsAnclas : public ClaseDatos {
public:
    int Lote = 0;       // Ancla_Lote
    int Empresa = 0;    // Ancla_Empresa
    int FacN = 0;       // Ancla_FacN, the company's last F, G or H number
    int FacB = 0;       // Ancla_FacB, the last X, Y or Z number
    int FacA = 0;       // Ancla_FacA, the last A, B or C number
    int Id = 0;         // Ancla_Id

    // The company's row; exactly one loads the properties. Nothing when it has none or the
    // query failed.
    bd::RS getAnclas(int pEmpresa);
    // Write one column of the company's row; on failure show "number description" and the
    // statement and return false.
    bool updateFacA(int pNro, int pEmpresa);
    bool updateFacB(int pNro, int pEmpresa);
    bool updateFacN(int pNro, int pEmpresa);
    // Gives every company of table empresa its row, with FacA, FacB and FacN the highest
    // numbers of its vouchers of letters A/B/C, X/Y/Z and F/G/H (0 when none). Only the rows
    // that differ are written, each in a transaction of its own; two workstations running it
    // together both end with one row per company, and neither waits on the other's companies.
    // A refresh that meets the workstation's connection lost (a restart of the server, its
    // sessions ended) runs once more on a new one: it writes only what it reads.
    // On failure shows "number   description" and returns false; with motivo, shows nothing and
    // leaves there why, for the caller's one message (empty when the program has told already
    // that the database could not be reached).
    // With esperar false (the invoice window's activation), a row another workstation is
    // writing at that moment, or wrote since the refresh read the vouchers, is left to that
    // writer instead of waited for: the window reads no anchor, and the runs that number from
    // them refresh waiting. On the server that refresh is one statement for every company.
    bool SeteoAnclas(bool esperar = true, QString* motivo = nullptr);
    // A statement: true when it ran. A query: its rows, nothing when none or it failed.
    bool sSQL(const QString& pSQL);
    bd::RS RsSQL(const QString& pSQL);

private:
    // One run of the refresh; false, with the connection's error saying why, on a failure.
    bool refrescar(bool esperar);
    bool actualizarColumna(const char* columna, int pNro, int pEmpresa);
};
