/*
 * Translates voucher letters both ways over one constant table: from a letter to its row, and from
 * class and kind back to the letter.
 */
#include "sales/TipoComprobante.h"

const std::vector<TipoComprobante>& TipoComprobante::todos()
{
    using E = Especie;
    // Built on the first call and kept from then on, so the row pointers buscar returns stay valid
    // and nobody frees them.
    static const std::vector<TipoComprobante> t{
        {u'A', u'A', E::Factura, "FC", 1, 1},   {u'B', u'A', E::NotaDebito, "ND", 2, 1},  {u'C', u'A', E::NotaCredito, "NC", 3, -1},
        {u'X', u'B', E::Factura, "FC", 6, 1},   {u'Y', u'B', E::NotaDebito, "ND", 7, 1},  {u'Z', u'B', E::NotaCredito, "NC", 8, -1},
        {u'K', u'C', E::Factura, "FC", 11, 1},  {u'L', u'C', E::NotaDebito, "ND", 12, 1}, {u'M', u'C', E::NotaCredito, "NC", 13, -1},
        {u'P', u'M', E::Factura, "FC", 51, 1},  {u'Q', u'M', E::NotaDebito, "ND", 52, 1}, {u'R', u'M', E::NotaCredito, "NC", 53, -1},
        {u'F', u'N', E::Factura, QString(), 0, 1}, {u'G', u'N', E::NotaDebito, QString(), 0, 1}, {u'H', u'N', E::NotaCredito, QString(), 0, -1},
    };
    return t;
}

const TipoComprobante* TipoComprobante::buscar(const QString& letra)
{
    // Empty text must leave here, before letra[0] is read.
    if (letra.size() != 1) return nullptr;
    const QChar l = letra[0].toUpper();
    for (const TipoComprobante& t : todos())
        if (t.Letra == l) return &t;
    return nullptr;
}

QString TipoComprobante::letra(QChar clase, Especie tipo)
{
    const QChar c = clase.toUpper();
    // Class and letter share characters: class 'b' with Factura gives "X", while the letter "B" is
    // class A's debit note.
    for (const TipoComprobante& t : todos())
        if (t.Clase == c && t.Tipo == tipo) return QString(t.Letra);
    return {};
}
