#pragma once
// One FTP session on libcurl: one control connection kept open between calls, passive mode,
// names resolved against a current remote folder that the session tracks itself.
#include <QDateTime>
#include <QList>
#include <QString>

namespace net {

struct EntradaFtp {
    QString nombre;
    qint64 tamano = 0;     // bytes; 0 for folders
    QDateTime fecha;       // last write, as the server gives it (no time-zone conversion)
    bool carpeta = false;
};

class SesionFtp {
public:
    SesionFtp();
    ~SesionFtp();
    SesionFtp(const SesionFtp&) = delete;
    SesionFtp& operator=(const SesionFtp&) = delete;

    // servidor: "host" or "host:port" (port 21 when none). The password is handed to libcurl
    // only, never put in a URL or a message.
    bool conectar(const QString& servidor, const QString& usuario, const QString& clave);
    // Sends QUIT and closes; false when there was nothing open.
    bool cerrar();
    bool conectada() const { return curl_ != nullptr; }
    // True when the last conectar failed before reaching the server: the network library
    // itself could not be started.
    bool sinBiblioteca() const { return sinBiblioteca_; }

    // The current remote folder, absolute ("/" or "/a/b").
    QString carpeta() const { return carpeta_; }
    // Makes an absolute folder current, after checking the server can enter it.
    bool cambiarCarpeta(const QString& absoluta);

    // Entries of the current folder whose name matches a pattern with * and ? (no case
    // distinction; "*.*" is everything). "." and ".." and names that are not plain names of
    // this folder (path separators, control characters) are left out.
    bool listar(const QString& patron, QList<EntradaFtp>* entradas);

    // Remote names are relative to the current folder unless they start with "/".
    // The download goes to a temporary file beside the local one and takes the local name
    // only when complete; with fallarSiExiste an existing local file is never replaced.
    bool bajar(const QString& remoto, const QString& local, bool fallarSiExiste, bool modoTexto);
    bool subir(const QString& local, const QString& remoto, bool modoTexto);
    bool renombrar(const QString& de, const QString& a);
    bool borrar(const QString& remoto);
    bool crearCarpeta(const QString& remoto);
    bool borrarCarpeta(const QString& remoto);

    // What went wrong in the last call (never holds the password).
    QString ultimoError() const { return error_; }

    // "*.zip" against "A.ZIP": the matching rule of listar.
    static bool coincide(const QString& patron, const QString& nombre);
    // A name the server may be sent: no CR, LF or NUL (they would start another command).
    static bool nombreValido(const QString& nombre);

private:
    QString absoluta(const QString& nombre) const;
    QByteArray url(const QString& rutaAbsoluta, bool esCarpeta) const;
    void prepararOperacion();
    bool ejecutar(const char* que);
    bool comandos(const QList<QByteArray>& lineas);
    bool listarCon(const char* comando, QList<EntradaFtp>* todas);

    void* curl_ = nullptr;
    QByteArray base_;      // "ftp://host:port"
    QByteArray usuario_, clave_;
    bool ipv4_ = false;
    bool sinBiblioteca_ = false;
    QString carpeta_ = QStringLiteral("/");
    QString error_;
    char bufError_[256] = {};
};

} // namespace net
