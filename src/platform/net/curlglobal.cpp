/*
 * Runs libcurl's global initialisation once, however many threads call iniciarCurl.
 */
#include "platform/net/curlglobal.h"
#include <curl/curl.h>
#include <mutex>

namespace red {
void iniciarCurl()
{
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace red
