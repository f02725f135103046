#pragma once
// A web page's text.
#include <QString>

// The body of the page at the address, as text; the empty text when it cannot be fetched.
// Nothing is shown to the user. With segundos above 0 a page that takes longer reads as empty.
QString LeerURL(const QString& url, int segundos = 0);
