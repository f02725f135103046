#pragma once
// File-transfer client: one object, one connection to one FTP server (passive mode).
// Every member tells its caller whether it worked; the status texts go to the status control
// given to ConectarFtp (dropped when there is none).
#include "platform/db/recordset.h"
#include "platform/net/ftp.h"
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>

class QTreeWidget;
class QWidget;

class clsFtp {
public:
    clsFtp();
    ~clsFtp();
    clsFtp(const clsFtp&) = delete;
    clsFtp& operator=(const clsFtp&) = delete;

    // Set before connecting. Servidor may carry a port ("host:2121"); 21 when it does not.
    QString Servidor;
    QString Usuario;
    QString Password;
    // 1 (ASCII) transfers as text; 0 and anything else as binary.
    qint32 TipoTransferencia = 0;
    // Optional list the list-view members keep up to date (columns: name, size, date).
    QPointer<QTreeWidget> ListView;

    void Inicializar(QWidget* Formulario);
    bool ConectarFtp(QWidget* ControlStatus = nullptr);
    bool Desconectar();
    QString GetDirectorioActual();
    bool CambiarDirectorio(const QString& PathDirectorio);
    bool CrearDirectorio(const QString& NameDirectorio);
    bool subirArchivo(const QString& localArchivo, const QString& NombreArchivoRemoto);
    bool subirArchivo2(const QString& localArchivo, const QString& NombreArchivoRemoto);
    bool RenombrarArchivo(const QString& Archivo, const QString& NuevoNombre);
    // SobreEscribir true: fail if the local file exists (it is kept). True only when the whole
    // file arrived under the local name; a failed download leaves no local file behind.
    bool ObtenerArchivo(const QString& ArchivoRemoto, const QString& ArchivoLocal, bool SobreEscribir);
    bool EliminarArchivo(const QString& Archivo);
    bool EliminarDirectorio(const QString& Directorio);
    // pRS always gets an open record set (Nombre, Tamaño, Fecha, Tipo) with at least one row;
    // false when the server could not be listed.
    bool ListarArchivos(const QString& QueBusco, bd::RS& pRS);
    bool Actualizar();
    bool VeoArchivoFTP(const QString& Nombre);

    static const QString SubirNivel;   // "../Subir un nivel"

private:
    void estado(const QString& texto);
    void liberar();
    bool listar(const QString& patron, QList<net::EntradaFtp>* entradas);
    void agregarItem(const QString& texto, const QString& clave);

    std::unique_ptr<net::SesionFtp> sesion_;
    QPointer<QWidget> status_;
    QPointer<QWidget> formulario_;
    QString dirActual_;   // filled only by GetDirectorioActual
    // the date of the last entry listed; the date type's zero until then
    QDateTime ultimaFecha_{QDate(1899, 12, 30), QTime(0, 0)};
    QDateTime fechaEntrada(const QDateTime& fecha);
};
