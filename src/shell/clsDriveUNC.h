#pragma once
// A network drive and the network path it is connected to. The office's connected drives
// are the settings "UnidadesRed/<letter>" (the share's path, for example \\server\share);
// writing one property looks the other up among them.
#include <QString>

class clsDriveUNC {
public:
    QString Drive() const { return drive_; }
    // "t" is kept as "t:"; UNC becomes the share of that drive, or empty when it is none.
    void setDrive(const QString& unidad);
    QString UNC() const { return unc_; }
    // Kept as given; Drive becomes the drive connected to that share, or empty.
    void setUNC(const QString& ruta);

private:
    // The other name of the connection whose drive (porUnidad) or share equals the text,
    // letter case apart; the empty text when none does.
    static QString BuscarConexion(const QString& texto, bool porUnidad);
    QString drive_;
    QString unc_;
};
