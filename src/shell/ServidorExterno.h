#pragma once
// The database servers outside the office (the cloud, group [Nube] of qel.ini; the insurer
// channels' edition server, group [CanalesEdicion]) are reached only over TLS, their
// certificate verified against the authorities of the group's CertificadosCA (empty: the
// system's), so that neither the conversation nor the passwords in it go out in clear and an
// impostor is refused. A server that cannot speak TLS only with the group's AceptarSinTLS=1.
#include <QString>

// The system's file of trusted authorities.
inline constexpr const char* CERTIFICADOS_SISTEMA = "/etc/ssl/certs/ca-certificates.crt";

// The parts of a connection string (";SSL Mode=...;Root Certificate=...") that a server of
// group grupo is reached with.
QString PartesServidorExterno(const QString& grupo);

// The cloud database's connection string from group [Nube] (server, port, user, password),
// empty without a server: the cloud then stays off.
QString CadenaNube();
