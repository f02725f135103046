#include "reports/SesionInformes.h"
#include "platform/informes/informe.h"
#include "shell/globales.h"
#include <QRegularExpression>

namespace {
SesionInformes* instalada = nullptr;
}

SesionInformes::SesionInformes() = default;
SesionInformes::~SesionInformes() = default;

SesionInformes& SesionInformes::actual()
{
    static SesionInformes propia;
    return instalada ? *instalada : propia;
}

void SesionInformes::usar(SesionInformes* s) { instalada = s; }

bd::Conexion* SesionInformes::conexion(bd::ErrorBD* error)
{
    if (cn_ && (cn_->cadena() != CadenaConexion || !cn_->abierta())) cn_.reset();
    if (!cn_) {
        auto cn = std::make_unique<bd::Conexion>(CadenaConexion);
        if (!cn->abrir()) {
            if (error) *error = cn->error();
            return nullptr;
        }
        cn_ = std::move(cn);
    }
    return cn_.get();
}

void SesionInformes::guardarConsulta(const QString& nombre, const QString& select) { consultas_.insert(nombre.toLower(), select); }
void SesionInformes::olvidarConsulta(const QString& nombre) { consultas_.remove(nombre.toLower()); }

std::optional<QString> SesionInformes::consulta(const QString& nombre) const
{
    auto it = consultas_.constFind(nombre.toLower());
    if (it == consultas_.constEnd()) return std::nullopt;
    return *it;
}

bd::RS SesionInformes::leerProcedimiento(const QString& nombre, int* numero, QString* descripcion)
{
    const std::optional<QString> select = consulta(nombre);
    if (!select) {
        *numero = informes::ERR_DATOS;
        *descripcion = "No se preparó la consulta " + nombre + " para este informe.";
        return nullptr;
    }
    bd::ErrorBD e;
    bd::Conexion* cn = conexion(&e);
    if (!cn) {
        *numero = e.numero;
        *descripcion = e.descripcion;
        return nullptr;
    }
    bd::RS rs = cn->consultar(*select);
    if (!rs) {
        *numero = informes::ERR_DATOS;
        *descripcion = cn->error().descripcion;
    }
    return rs;
}

bd::RS SesionInformes::leerTabla(const QString& tabla, int* numero, QString* descripcion)
{
    if (!EsNombreSQL(tabla)) {
        *numero = informes::ERR_DATOS;
        *descripcion = "El nombre de tabla \"" + tabla + "\" no es válido.";
        return nullptr;
    }
    bd::ErrorBD e;
    bd::Conexion* cn = conexion(&e);
    if (!cn) {
        *numero = e.numero;
        *descripcion = e.descripcion;
        return nullptr;
    }
    bd::RS rs = cn->consultar("SELECT * FROM " + tabla);
    if (!rs) {
        *numero = informes::ERR_DATOS;
        *descripcion = cn->error().descripcion;
    }
    return rs;
}

bool EsNombreSQL(const QString& nombre)
{
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]*$");
    return re.match(nombre).hasMatch();
}
