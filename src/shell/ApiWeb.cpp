#include "shell/ApiWeb.h"
#include "platform/net/web.h"

QString LeerURL(const QString& url) { return web::Leer(url); }
