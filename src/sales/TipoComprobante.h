#pragma once
// The voucher letters kept in FVen_Tipo: each names the fiscal class and the kind together.
// Every area that needs to know what a letter is looks it up here.
#include <QString>
#include <vector>

struct TipoComprobante {
    enum class Especie { Factura, NotaDebito, NotaCredito };

    QChar Letra;          // as stored, upper case
    QChar Clase;          // 'A', 'B', 'C', 'M', or 'N' for the proformas
    Especie Tipo;
    QString Corta;        // "FC", "ND", "NC"; empty for class N
    int CodigoAFIP;       // the tax authority's voucher type; 0 for class N, which has none
    int Signo;            // +1, or -1 for credit notes

    bool fiscal() const { return CodigoAFIP != 0; }
    bool esNota() const { return Tipo != Especie::Factura; }
    // The authority's code in three digits ("006"); empty for class N.
    QString codigoAFIP3() const { return fiscal() ? QString::number(CodigoAFIP).rightJustified(3, u'0') : QString(); }

    // The fifteen letters in the order A B C, X Y Z, K L M, P Q R, F G H.
    static const std::vector<TipoComprobante>& todos();
    // The letter's row, letter case aside; nullptr for a text that is no voucher letter.
    static const TipoComprobante* buscar(const QString& letra);
    // The letter of a class and kind ("B", NotaCredito -> "Z"); empty for an unknown class.
    static QString letra(QChar clase, Especie tipo);
};
