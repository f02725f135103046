#pragma once
// The quality-survey mail of a customer visit, sent by reception users at login.
#include <QDate>
#include <QString>

class QPlainTextEdit;

namespace encuesta {

QString Asunto();
// The message: the visit's date and hour text, the trainers, the six questions and the signature.
QString TextoEncuesta(const QDate& fecha, const QString& hora);
struct Envio {
    QString estado;                 // the session's final status: it begins with "Error" when
                                    // none of the customer's addresses took the survey
    bool porDestinatario = false;   // it failed for the customer's addresses alone (refused by the
                                    // server, not an address, none): the server is not in question
};
// Sends one survey to the recipients through the hosting provider's mail profile, logging
// the session's status and errors into the box.
Envio EnviarEncuesta(const QString& destinatarios, const QString& texto, QPlainTextEdit* estado);

} // namespace encuesta
