#pragma once
// The process's time zone for a while, as a workstation set to another zone.
#include <cstdlib>
#include <ctime>
#include <string>

namespace prueba {

class ZonaDelProceso {
public:
    explicit ZonaDelProceso(const char* zona)
    {
        if (const char* antes = std::getenv("TZ")) antes_ = antes;
        else sinZona_ = true;
        setenv("TZ", zona, 1);
        tzset();
    }
    ~ZonaDelProceso()
    {
        if (sinZona_) unsetenv("TZ");
        else setenv("TZ", antes_.c_str(), 1);
        tzset();
    }
    ZonaDelProceso(const ZonaDelProceso&) = delete;
    ZonaDelProceso& operator=(const ZonaDelProceso&) = delete;

private:
    std::string antes_;
    bool sinZona_ = false;
};

} // namespace prueba
