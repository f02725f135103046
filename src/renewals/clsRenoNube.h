#pragma once
// Renewal records of the cloud database: its own table Renovaciones (Reno_ columns), reached
// through CadenaConexionNube with the open's fallback (AperturaNube.h). Texts are cut to
// their widths (Version 10, Archivo 50, ClaveCli 10, Vto 4); Log goes whole. A row with a
// NULL key or customer loads 0, a NULL date FechaNula.
#include "renewals/AperturaNube.h"
#include "shell/ClaseDatos.h"

class clsRenoNube : private ConexionNube, public ClaseDatos {
public:
    clsRenoNube() : ConexionNube(), ClaseDatos(conexionNube()) {}

    QString Log;
    QString Vto;
    QString ClaveCli;
    QString Archivo;
    QString Version;
    int Cli = 0;
    QDateTime Fecha;
    int Id = 0;

    bool addRenovaciones();
    bd::RS getRenovaciones(const QString& condicion, const QString& orden);

    static const marco::Tabla<clsRenoNube>& tabla();
};
