#pragma once
// Recurring billing lines (table Prefacturas): each bills a quantity of one article every month,
// for the served customer (Cliente), to the family head who receives the voucher (Familia).
#include "shell/ClaseDatos.h"
#include <QDate>

class clsPrefacturas : public ClaseDatos {
public:
    clsPrefacturas() = default;
    // On the caller's connection, so the lines are written inside its transaction.
    explicit clsPrefacturas(bd::Conexion& cn) : ClaseDatos(cn) {}

    Moneda Precio;        // unit price without VAT; NULL loads as 0
    QString SqlListado;   // the text of the last card-debit selection, kept to print it again
    bool Cobrada = false;
    int Id = 0;
    bool Alta = false;
    int Cuantos = 0;
    int Articulo = 0;     // Art_Cod; 20 is the prompt-payment discount line
    int Cliente = 0;
    int Familia = 0;

    // add and update write the seven columns as the properties stand (the object never clears
    // them); the new Pre_Id is not read back. update and delete by an Id that names no line
    // change nothing and still answer true.
    bool addPrefactura();
    // The same insert with the new Pre_Id read back into Id, for the lines window, which must
    // address the line it has just added.
    bool addPrefacturaLeyendoId();
    bool updatePrefactura();
    bool deletePrefactura();
    // "SELECT * FROM Prefacturas [WHERE condition] [ORDER BY order]", both texts placed as the
    // caller wrote them. Nothing when no line matched or the query failed; exactly one line
    // loads the properties.
    bd::RS getPrefactura(const QString& Condicion, const QString& Orden);

    // The lines with the names of the billed customer (aliased Familia) and the served one
    // (Clientes), the article, salesman, payment condition, VAT, card and company; a line whose
    // joined rows are missing is left out. Nothing when no line matched or the query failed.
    bd::RS leoPrefactura(const QString& Condicion, const QString& Orden);

    // ---- the monthly billing run ----
    // Families of the company to bill on Fecha: active, installed before Fecha, counted once
    // however many lines they have; A and B also by VAT class, N the proforma accounts, C the
    // rest. 0 when the query failed.
    int CanFacA(const QDate& Fecha, int EmpresaEmisora);
    int CanFacB(const QDate& Fecha, int EmpresaEmisora);
    int CanFacN(const QDate& Fecha, int EmpresaEmisora);
    int CanFacC(const QDate& Fecha, int EmpresaEmisora);
    // One row per family to bill (Pre_Familia, the number of its lines whose article exists,
    // Cli_Empresa) by company and family; Condicion is the run's own filter on the family's
    // customer, IVA or article row.
    bd::RS PreFacturacion(const QDate& Fecha, const QString& Condicion);
    // The billing data of an active customer with a known VAT situation.
    bd::RS PrefaDatos(int Cliente);
    // Deletes every prompt-payment discount line; true when none is left.
    bool BorrarDescuentos();
    // The family's lines whose article and served customer exist, by Pre_Id, with Precio (NULL
    // as 0), Art_Leyenda, the served customer's Cli_Nombre and Pre_Cuantos.
    bd::RS ArtFactura(int Familia);
    bool HayDtoPE(int Familia);
    // The family's list prices less the article's discount, each rounded to cents, discount
    // lines aside.
    Moneda BaseImpo(int Familia);
    // The prices of the family's lines other than the two discount articles.
    bd::RS QueAbono(int Familia);
    // The family that bills the customer (the first line serving it); 0 when none does.
    int FacturoA(int Cliente);

    // ---- customers without lines ----
    // Active customers added or migrated after 2005-07-01 that no line serves, by code.
    bd::RS CliSinFac();
    // Active customers of the Windows product version (2) that no line serves, by code.
    bd::RS ParvixSinFac();

    // ---- projections ----
    // One month per family of the class-C companies (2, 3, 7, 8), official accounts: SubTotal
    // with VAT, Descuento 5 % when the family has a prompt-payment discount line, Total.
    bd::RS ProyeFactu();
    // The prices of one company's active families whose listing rows all exist; GrupoIva "A"
    // the VAT situation 1, "B" any other, anything else no filter.
    Moneda Proyeccion(const QString& Condicion, int Empresa, const QString& GrupoIva, bool Oficial);

    // ---- card debits ----
    // Per card customer of the brand (and payment condition and imputation): the sum of the
    // vouchers with a non-zero total dated from Fecha on, of the companies listed as
    // comma-separated codes. Sets SqlListado to the text it ran. Nothing when there is no row,
    // the list is not a list of codes or the query failed (SqlListado then unchanged).
    bd::RS preTarjetas(const QDate& Fecha, int Tarjeta, const QString& Empresas);

    static const marco::Tabla<clsPrefacturas>& tabla();
};
