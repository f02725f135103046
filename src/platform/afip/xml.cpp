/*
 * Turns a well-formed XML reply into a tree of nodes owned by their parents, then finds elements
 * in it by local name. LeerXml builds the tree under a nameless root, and FallaSoap and the
 * lookups walk it. The lookups return bare pointers, which hold only while the caller keeps the
 * shared root.
 */
#include "platform/afip/xml.h"
#include <QXmlStreamReader>

namespace afip {

const NodoXml* NodoXml::buscar(const QString& n) const
{
    for (const auto& h : hijos) {
        if (h->nombre == n) return h.get();
        if (const NodoXml* x = h->buscar(n)) return x;
    }
    return nullptr;
}

const NodoXml* NodoXml::hijo(const QString& ruta) const
{
    const NodoXml* actual = this;
    // Each step takes the first child of that name and never goes back, so with two "a" children
    // "a/b" looks only in the first. An empty path gives the node itself.
    for (const QString& parte : ruta.split('/', Qt::SkipEmptyParts)) {
        const NodoXml* siguiente = nullptr;
        for (const auto& h : actual->hijos)
            if (h->nombre == parte) { siguiente = h.get(); break; }
        if (!siguiente) return nullptr;
        actual = siguiente;
    }
    return actual;
}

QString NodoXml::valor(const QString& ruta) const
{
    const NodoXml* n = hijo(ruta);
    return n ? n->texto : QString();
}

QList<const NodoXml*> NodoXml::todos(const QString& n) const
{
    QList<const NodoXml*> r;
    for (const auto& h : hijos)
        if (h->nombre == n) r << h.get();
    return r;
}

std::shared_ptr<NodoXml> LeerXml(const QByteArray& xml, QString* error)
{
    QXmlStreamReader lector(xml);
    auto raiz = std::make_shared<NodoXml>();
    QList<NodoXml*> pila{raiz.get()};
    while (!lector.atEnd()) {
        switch (lector.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto n = std::make_shared<NodoXml>();
            n->nombre = lector.name().toString();
            // The parent must own the node before its bare pointer goes on the stack, as n ends
            // with this case.
            pila.last()->hijos << n;
            pila << n.get();
            break;
        }
        case QXmlStreamReader::EndElement:
            pila.last()->texto = pila.last()->texto.trimmed();
            pila.removeLast();
            break;
        case QXmlStreamReader::Characters:
            pila.last()->texto += lector.text();
            break;
        default:
            break;
        }
    }
    if (lector.hasError() || raiz->hijos.isEmpty()) {
        if (error) *error = lector.hasError() ? lector.errorString() : QStringLiteral("respuesta vacía");
        return nullptr;
    }
    return raiz;
}

} // namespace afip

namespace afip {
bool FallaSoap(const NodoXml& raiz, QString* codigo, QString* texto)
{
    const NodoXml* f = raiz.buscar("Fault");
    if (!f) return false;
    // SOAP 1.1 names are tried first, then those of 1.2. "soap:Server" becomes "Server"; without a
    // colon indexOf gives -1 and the code stays whole.
    QString c = f->valor("faultcode");
    if (c.isEmpty()) c = f->valor("Code/Value");
    QString t = f->valor("faultstring");
    if (t.isEmpty()) t = f->valor("Reason/Text");
    *codigo = c.mid(c.indexOf(':') + 1);
    *texto = t;
    return true;
}
} // namespace afip
