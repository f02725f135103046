#pragma once
// A small read-only tree of an XML answer (local names, namespaces dropped), read with
// QXmlStreamReader, enough to walk the services' replies by element name.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace afip {

struct NodoXml {
    QString nombre;
    QString texto;                        // the element's own text, trimmed
    QList<std::shared_ptr<NodoXml>> hijos;

    // The first descendant (depth first, self excluded) with that local name, or null.
    const NodoXml* buscar(const QString& n) const;
    // The first child with that name, or null; hijo("a/b") walks children.
    const NodoXml* hijo(const QString& ruta) const;
    QString valor(const QString& ruta) const;   // text of hijo(ruta), empty when absent
    QList<const NodoXml*> todos(const QString& n) const;   // children with that name
};

// Null when the text is not well-formed XML (error set).
std::shared_ptr<NodoXml> LeerXml(const QByteArray& xml, QString* error = nullptr);

} // namespace afip

namespace afip {
// The fault of a SOAP 1.1 or 1.2 answer: code (without prefix) and text; false when none.
bool FallaSoap(const NodoXml& raiz, QString* codigo, QString* texto);
} // namespace afip
