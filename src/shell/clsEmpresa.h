#pragma once
// Invoicing companies (table empresa).
#include "shell/ClaseDatos.h"

class clsEmpresa : public ClaseDatos {
public:
    int NRE = 0;
    QString CUIT;
    int Prov = 0;
    QString Localidad;
    QString CPA;
    QString Domicilio;
    QString Nombre;
    int Id = 0;

    bool addEmpresa();
    bool updateEmpresa();
    // The company's data as the window edits it: the receipt counter (Emp_NRE), which only the
    // receipts move, is never written.
    bool updateDatosEmpresa();
    bool deleteEmpresa();
    bd::RS getEmpresa(const QString& Condicion, const QString& orden);
    // The companies with their province's name.
    bd::RS LeoEmpresa(const QString& Condicion, const QString& orden);
    int primerEmpresa();
    int ultimaEmpresa();

    static const marco::Tabla<clsEmpresa>& tabla();
    static const marco::Tabla<clsEmpresa>& tablaDatos();
};
