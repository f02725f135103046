#pragma once
// Fetch of a web page over HTTP or HTTPS, straight to the server (no proxy).
#include <QString>

namespace web {

// The response body as Windows-1252 text, whatever the response code; the empty text when
// the server cannot be reached or the address is not http/https. A transfer cut halfway
// keeps what arrived. Blocks the calling thread, at most segundos when above 0
// (a page that takes longer reads as empty).
QString Leer(const QString& url, int segundos = 0);

} // namespace web
