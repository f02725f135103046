/*
 * Fetches a page's text by handing both arguments to web::Leer.
 */
#include "shell/ApiWeb.h"
#include "platform/net/web.h"

QString LeerURL(const QString& url, int segundos) { return web::Leer(url, segundos); }
