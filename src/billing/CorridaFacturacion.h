#pragma once
// The monthly automatic invoicing run: one complete voucher per billing family, each stored in
// its own transaction together with the family's row of the run, so that a run stopped at any
// point (cancelled, a lost connection, a killed program) leaves whole vouchers only and can be
// resumed, from any workstation, without billing a family twice.
#include "billing/clsPrefacturas.h"
#include "sales/clsVentas.h"
#include <QDate>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class CorridaFacturacion {
public:
    // One run as table FacturaAuto keeps it.
    struct Datos {
        int Id = 0;            // FA_Id; 0 until the run is recorded
        QDate Fecha;           // invoice date
        QDate Periodo;         // the billed month's first day
        int Tipo = 1;          // 1 "Factura", 2 "Nota de Débito", 3 "Nota de Crédito"
        int Filtro = 0;        // 0 every family, 1 class A customers only, 2 class B only
        QString Detalle;       // legend of every voucher but the class C ones
        QString DetalleK;      // legend of the class C vouchers (letters K, L, M)
        QString Estado;        // "en curso", "interrumpida", "terminada"
        QString Equipo;        // workstation that started it
        int Usuario = 0;
    };
    // A family not billed (or billed with something to review) and why.
    struct Falla {
        int Familia = 0;
        int Empresa = 0;
        QString Motivo;
    };
    struct Resultado {
        int Familias = 0;      // selected for the period, kind and filter
        int Facturadas = 0;    // billed by this pass
        int Fallidas = 0;      // not billed: listed in Fallas
        int Salteadas = 0;     // billed already for the same period and kind
        QList<Falla> Fallas;
        QList<Falla> Avisos;   // billed, but a payment code could not be made
        bool Cancelada = false;
        bool ConexionPerdida = false;
        QString Error;         // why the run could not start or go on
    };
    // What the run hands its caller after each family.
    struct Paso {
        int n = 0, m = 0;            // family n of m
        int Familia = 0;
        bool Facturada = false;
        const clsVentas* Venta = nullptr;   // Tipo, Empresa and Nro of the voucher stored
    };

    static constexpr const char* EN_CURSO = "en curso";
    static constexpr const char* INTERRUMPIDA = "interrumpida";
    static constexpr const char* TERMINADA = "terminada";

    CorridaFacturacion();
    ~CorridaFacturacion();

    // The first day of the month before the invoice date's month.
    static QDate Periodo(const QDate& fecha);
    // "Mantenimiento Sistema de Seguros - diciembre/2023" and "Servicios en computación - ...".
    // The billed month as the legends name it: "diciembre/2023".
    static QString MesPeriodo(const QDate& periodo);
    static QString Leyenda(const QDate& periodo);
    static QString LeyendaK(const QDate& periodo);
    // The voucher letter of a family of that company for the kind, the customer's invoice
    // class (Iva_TipoFac) and proforma mark (Cli_Negro).
    static QString Letra(int empresa, int tipo, int tipoFac, bool negro);
    // The family selection's condition for the class filter.
    static QString CondicionFiltro(int filtro);

    // PostgreSQL: keeps every other run out while this object holds it (false, with the
    // message in *error, when another run holds it). SQLite: always true; the family rows'
    // unique key keeps a family from being billed twice there.
    bool Tomar(QString* error);
    void Soltar();
    // The latest run when it did not finish; nothing when it did, there is none or the query
    // failed.
    std::optional<Datos> Pendiente();
    // Records a new run ("en curso"), filling Id, Estado, Equipo and Usuario.
    bool Iniciar(Datos& d);
    // Sets an unfinished run going again.
    bool Reanudar(Datos& d);
    // Bills every family of the run's period, kind and filter that has no voucher of that
    // period and kind yet. alAvanzar, after each family, answers false to stop there. The run's
    // row gets its counts and state at the end.
    Resultado Facturar(const Datos& d, const std::function<bool(const Paso&)>& alAvanzar = {});

    clsVentas& ventas() { return ventas_; }
    clsPrefacturas& prefacturas() { return prefacturas_; }

private:
    bool cerrar(const Datos& d, const Resultado& r, const QString& estado);
    // The connection holding the run's lock no longer answers (after a failed statement).
    bool cerrojoPerdido();
    clsVentas ventas_;
    clsPrefacturas prefacturas_;
    bool tomada_ = false;
    // the connection that holds the run's lock: one of its own, since the data objects'
    // shared connection serves every window of the workstation
    std::unique_ptr<bd::Conexion> cerrojo_;
};
