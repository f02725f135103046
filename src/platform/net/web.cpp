/*
 * Fetches a page in one blocking call: Leer() filters the address, sets up a curl handle used for
 * this read alone, gathers the body through webRecibir() and decodes it once the transfer is over.
 */
#include "platform/net/web.h"
#include "platform/net/codificacion.h"
#include "platform/net/curlglobal.h"
#include <QByteArray>
#include <curl/curl.h>

namespace web {

namespace {
size_t webRecibir(char* datos, size_t tam, size_t n, void* destino)
{
    // curl takes a return other than the byte count it handed over as a write error and ends the
    // transfer.
    static_cast<QByteArray*>(destino)->append(datos, qsizetype(tam * n));
    return tam * n;
}
} // namespace

QString Leer(const QString& url, int segundos)
{
    QString u = url.trimmed();
    if (!(u.startsWith("http://", Qt::CaseInsensitive) || u.startsWith("https://", Qt::CaseInsensitive)))
        return QString();
    red::iniciarCurl();
    CURL* c = curl_easy_init();
    if (!c) return QString();
    QByteArray cuerpo;
    QByteArray direccion = u.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the limit to http and https is set for them too: the check on the
    // prefix sees just the first address.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // "*" matches every host, so proxies named in environment variables such as http_proxy are
    // passed over.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "vb wininet");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // a server that stops sending for a minute ends the read with what came so far
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (segundos > 0) {
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(segundos));
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(segundos));
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, webRecibir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &cuerpo);
    const CURLcode r = curl_easy_perform(c);
    curl_easy_cleanup(c);
    // The low-speed limit ends with this same code. With segundos at 0 a stalled page keeps its
    // partial body; with 90, a stall of 60 seconds also reads as empty.
    if (segundos > 0 && r == CURLE_OPERATION_TIMEDOUT) return QString();
    return codif::desdeWindows1252(cuerpo);
}

} // namespace web
