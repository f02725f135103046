#pragma once
// Authorises one stored fiscal voucher with the tax authority and stores its CAE. Installed as
// the invoicing window's authorisation routine (SolicitudCAE.h) when the program starts.
//
// Per-company settings, group [AFIP] of the settings file (defaults for the companies that work
// with the service):
//   Empresa<n>/Carpeta       folder of the certificate and key, under the program folder
//   Empresa<n>/Certificado   certificate file name (PEM)
//   Empresa<n>/Clave         private-key file name (PEM)
//   Empresa<n>/PuntoVenta    the authority's point of sale
//   Empresa<n>/Letras        the voucher letters the company authorises ("ABCXYZ")
//   Empresa<n>/Concepto      1 products, 2 services
//   SegundosBloqueo (180)    how long a call waits while another workstation authorises for
//                            the same company and point of sale (the company's turn, kept in
//                            the database)
//
// Results: the CAE; "*1" no such voucher; "*2" the company does not work with the service;
// "*3" no access ticket; "*4" approved without a CAE and the consult's reply unreadable; "*5" the CAE on record differs from the one
// granted (the granted one stays stored); "*6" a note without associated vouchers; "*7" the
// request went out and its fate is unknown (no answer, or one that could not be read), or a
// lost grant could not be looked for: the next request of the series looks for it in the
// service, and until then the voucher is not voided (when no
// answer came, followed by a line break and the message that says so, shown nowhere yet); "*8" granted but not stored
// (written to ErrorFacturas.txt and shown); "*9" the voucher was not sent at all (a check
// before sending refused it, a service could not be reached, the company's turn could not be
// taken, the last number could not be asked), followed by a line break and the message that
// says why, which nothing has shown yet; empty: the authority did not approve it.
#include <QString>

namespace autorizacion {

QString SolicitarCAE(int FVen_Id);

// The authority's VAT rate id for a rate in percent (21 -> 5, 10.5 -> 4, 27 -> 6, 0 -> 3,
// 5 -> 8, 2.5 -> 9); empty for any other rate.
QString IdTasaIva(double tasa);

} // namespace autorizacion
