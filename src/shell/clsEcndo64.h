#pragma once
// Base64 of byte arrays. Which bytes stand for a text is the caller's choice.
#include <QByteArray>
#include <QString>

class clsEcndo64 {
public:
    QString EncodeBase64(const QByteArray& arrData) const;
    // ok false and an empty array when strData is not Base64.
    QByteArray DecodeBase64(const QString& strData, bool* ok = nullptr) const;
};
