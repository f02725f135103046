#include "platform/afip/transporte.h"
#include "platform/db/conexion.h"
#include "platform/net/curlglobal.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <curl/curl.h>
#include <thread>

namespace afip {

namespace {

size_t transporteRecibir(char* datos, size_t tam, size_t n, void* destino)
{
    static_cast<QByteArray*>(destino)->append(datos, qsizetype(tam * n));
    return tam * n;
}

RespuestaSoap transferir(const PedidoSoap& p)
{
    RespuestaSoap r;
    QUrl u(p.url);
    if (!u.isValid() || u.scheme().compare("https", Qt::CaseInsensitive) != 0) {
        r.error = QStringLiteral("La dirección del servicio no es https: %1").arg(p.url);
        return r;
    }
    red::iniciarCurl();
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = QStringLiteral("No se pudo iniciar la biblioteca de red");
        return r;
    }
    QByteArray direccion = p.url.toUtf8();
    QByteArray ca = p.caInfo.toLocal8Bit();
    char bufError[CURL_ERROR_SIZE] = {};
    curl_slist* cab = nullptr;
    cab = curl_slist_append(cab, ("Content-Type: " + p.tipoContenido).constData());
    if (!p.accion.isNull()) cab = curl_slist_append(cab, ("SOAPAction: \"" + p.accion + "\"").constData());
    cab = curl_slist_append(cab, "Expect:");
    curl_easy_setopt(c, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.cuerpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(p.cuerpo.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (!p.cifrados.isEmpty()) curl_easy_setopt(c, CURLOPT_SSL_CIPHER_LIST, p.cifrados.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, p.segundosConexion)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(qMax(1, p.segundosTotal)));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, bufError);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, transporteRecibir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.cuerpo);
    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.estado);
    curl_easy_cleanup(c);
    curl_slist_free_all(cab);
    if (rc == CURLE_OK) {
        r.llego = true;
        return r;
    }
    // said in Spanish; the library's own (English) words follow on a line of their own
    const QString detalle = QString::fromLocal8Bit(bufError[0] ? bufError : curl_easy_strerror(rc)).trimmed();
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
        // the request may have been sent whole: the server may have acted on it
        r.tiempoAgotado = true;
        r.error = QStringLiteral("El servicio no respondió a tiempo.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
        r.errorTls = true;
        r.error = QStringLiteral("Conexión segura rechazada con el servicio.");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        r.error = QStringLiteral("No se encontró el servidor del servicio: el nombre no existe o falta la conexión a Internet.");
        break;
    case CURLE_COULDNT_CONNECT:
        r.error = QStringLiteral("El servidor del servicio no aceptó la conexión: puede estar fuera de servicio o bloqueado.");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        r.error = QStringLiteral("Se cortó la comunicación con el servicio.");
        break;
    default:
        r.error = QStringLiteral("No se pudo comunicar con el servicio.");
    }
    if (!detalle.isEmpty()) r.error += QStringLiteral("\r\n") + detalle;
    r.cuerpo.clear();
    return r;
}

} // namespace

RespuestaSoap EnviarSoap(const PedidoSoap& p)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return transferir(p);

    // the window thread keeps serving its events; the worker owns the transfer from start to end
    RespuestaSoap r;
    QEventLoop espera;
    std::atomic<bool> listo{false};
    std::thread trabajo([&] {
        r = transferir(p);
        listo = true;
        QMetaObject::invokeMethod(&espera, "quit", Qt::QueuedConnection);
    });
    // a request sent under the company's turn (or inside a transaction) takes no clicks or keys
    // while it waits: the window system keeps them queued, and they reach the windows at the
    // first event loop that serves them again, once the turn and the transaction are let go
    if (!listo) espera.exec(bd::retieneAOtrosPuestos() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    trabajo.join();
    return r;
}

} // namespace afip
