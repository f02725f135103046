#pragma once
// The channel user stores' common part: the Quenta channel's users (QuentaCliQel, QnCli_
// columns) and the Dorvel channel's (DvCliQel, DvCli_ columns, with the initial download
// period). The channel user and the customer code reach the statements bound; texts are cut
// to their widths on write (name, user, password 50, stamp 100).
#include "channels/AperturaCanales.h"
#include "platform/fechas.h"
#include <QList>

class CanalUsuario : private ConexionPropia, public ClaseDatos {
public:
    QString Ualta;
    QDateTime Falta = FechaNula();
    QString PassQn;
    QString UserQn;
    QString QelNom;
    int QelCod = 0;
    int Id = 0;

    // Adds the row from the properties (Falta becomes now). The rows of reemplazar are deleted
    // after the insert, in the same transaction: a failed insert keeps them.
    bool addCliQel(const QList<int>& reemplazar = {});
    // 1 no row, 0 one row (loaded), 2 several rows (the first loaded), 3 the lookup failed.
    int ExisteCanal(const QString& usuario);

protected:
    struct Forma {
        const char* tabla;
        const char* prefijo;   // "QnCli_" / "DvCli_"
        const char* colUsuario;
        const char* colClave;
        bool periodo;          // Dorvel: FDesde, FHasta
    };
    CanalUsuario(std::unique_ptr<bd::Conexion> c, const Forma& f);
    bd::RS get(const QString& condicion, const QString& orden);
    int existe(const QString& columna, const bd::Parametro& valor);
    QString col(const char* nombre) const { return QString(forma_.prefijo) + nombre; }

    QDate desde_, hasta_;      // the period of a Dorvel row

private:
    void cargar(const bd::Recordset& rs, bool conPeriodo);
    Forma forma_;
};
