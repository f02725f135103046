#pragma once
// A web page's text.
#include <QString>

// The body of the page at the address, as text; the empty text when it cannot be fetched.
// Nothing is shown to the user.
QString LeerURL(const QString& url);
