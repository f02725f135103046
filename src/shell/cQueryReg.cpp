/*
 * Keeps a tree of keys and typed values in "registro.ini", beside the program, and answers calls
 * shaped like those of the Windows registry. A call that takes a key as text first has its root
 * split off by SepararRaiz; ruta then turns the root, or a handle from OpenKeyEx, plus the subkey
 * into a settings group path. leerValor and escribirValor translate between that group's text
 * entries and raw bytes with a type, and the public getters and setters convert those bytes to and
 * from variants. Writes end in guardar, which puts them on disk at once. The instance shares one
 * settings object, the table of open handles and the folder list cached by ShellFolders.
 */
#include "shell/cQueryReg.h"
#include "platform/rutas.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <limits>

// Storage: one group per key under its root's name; a value is an entry of its key's group,
// the default value "@", and "@@" marks a key that holds nothing yet. A value is kept as
// "sz:text" (a text with its NUL), "dword:0000002a", or "hex(type):0a1b..." for any other data.

namespace {

const char* const kRegDefecto = "@";
const char* const kRegMarca = "@@";

// Makes a name fit for one level of a settings path, where "/" and "\" would split it. A value
// name that begins with "@" becomes "%40...", so it can't collide with the two reserved entries;
// regDesescapar undoes both.
QString regEscapar(const QString& nombre, bool esValor)
{
    QString s = nombre;
    // The percent sign goes first, or the signs added by the other two replacements would be
    // escaped again: "a/b%" gives "a%2Fb%25".
    s.replace('%', "%25").replace('/', "%2F").replace('\\', "%5C");
    if (esValor && s.startsWith('@')) s = "%40" + s.mid(1);
    return s;
}

QString regDesescapar(const QString& s) { return QUrl::fromPercentEncoding(s.toUtf8()); }

// Gives the empty text for a number that is no root; regPredefinida relies on that as its test.
QString regNombreRaiz(quint32 h)
{
    switch (h) {
    case cQueryReg::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case cQueryReg::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case cQueryReg::HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case cQueryReg::HKEY_USERS: return "HKEY_USERS";
    case cQueryReg::HKEY_PERFORMANCE_DATA: return "HKEY_PERFORMANCE_DATA";
    case cQueryReg::HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    case cQueryReg::HKEY_DYN_DATA: return "HKEY_DYN_DATA";
    }
    return QString();
}

bool regPredefinida(quint32 h) { return !regNombreRaiz(h).isEmpty(); }

// Each byte is followed by a blank, the last one too. Byte 0x0A gives "0A " with `ceros` and "A "
// without.
QString regHexa(const QByteArray& b, bool ceros)
{
    QString s;
    for (char c : b) {
        // The cast to quint8 keeps bytes from 0x80 up from turning into negative numbers where
        // char is signed.
        QString h = QString::number(quint8(c), 16).toUpper();
        if (ceros && h.size() < 2) h.prepend('0');
        s += h + ' ';
    }
    return s;
}

// Blanks only, at both ends: tabs and line breaks belong to the name.
QString regRecortar(const QString& s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s[i] == ' ') ++i;
    while (j > i && s[j - 1] == ' ') --j;
    return s.mid(i, j - i);
}

// The hexadecimal part shows the unsigned bit pattern and the decimal part the signed number: 42
// gives "0x0000002A (42)" and -1 gives "0xFFFFFFFF (-1)".
QString regTextoNumero(qint32 n)
{
    return "0x" + QString("%1").arg(quint32(n), 8, 16, QChar('0')).toUpper() + " (" + QString::number(n) + ")";
}

} // namespace

// ---- collection ----

bool cQueryReg::Coleccion::contiene(const QString& clave) const
{
    return std::any_of(items.begin(), items.end(), [&](const auto& p) { return p.first.compare(clave, Qt::CaseInsensitive) == 0; });
}

// An unknown key gives the empty text, just as an element holding an empty text does; contiene
// tells the two apart.
QString cQueryReg::Coleccion::Item(const QString& clave) const
{
    for (const auto& p : items)
        if (p.first.compare(clave, Qt::CaseInsensitive) == 0) return p.second;
    return QString();
}

// Positions count from 1, in the order of the Add calls; one out of range gives the empty text.
QString cQueryReg::Coleccion::Item(int posicion) const
{
    return posicion >= 1 && posicion <= items.size() ? items[posicion - 1].second : QString();
}

// The value comes first and the key second. A key already present, in upper or lower case, leaves
// the collection unchanged and gives false.
bool cQueryReg::Coleccion::Add(const QString& valor, const QString& clave)
{
    if (contiene(clave)) return false;
    items.append({clave, valor});
    return true;
}

// ---- life ----

cQueryReg::cQueryReg()
{
    // This object owns the settings object and frees it in the destructor, after a last sync.
    ini_ = new QSettings(archivo(), QSettings::IniFormat);
    // ShellFolders uses this name to find the user's own folder key; when both variables are empty
    // it falls back to ".Default".
    usuario_ = qEnvironmentVariable("USER");
    if (usuario_.isEmpty()) usuario_ = qEnvironmentVariable("USERNAME");
}

cQueryReg::~cQueryReg()
{
    ini_->sync();
    delete ini_;
}

QString cQueryReg::archivo() { return QDir(rutas::RutaPrograma()).filePath("registro.ini"); }

// ---- storage ----

QString cQueryReg::ruta(quint32 hKey, const QString& subclave) const
{
    // Gives the group path of a key, or the empty text when hKey is neither a root nor an open
    // handle; callers turn that into ERROR_INVALID_HANDLE. The key need not exist.
    QString base;
    QStringList partes;
    if (abiertas_.contains(hKey)) {
        base = abiertas_.value(hKey);
    } else if (hKey == HKEY_CLASSES_ROOT) {
        // This root is only another name for a branch of HKEY_LOCAL_MACHINE: ".abc" under it
        // becomes "HKEY_LOCAL_MACHINE/Software/Classes/.abc", so both ways of naming a class reach
        // the same group.
        base = "HKEY_LOCAL_MACHINE";
        partes << "Software" << "Classes";
    } else {
        base = regNombreRaiz(hKey);
        if (base.isEmpty()) return QString();
    }
    // Empty parts are dropped, so doubled or trailing backslashes don't change the key.
    for (const QString& p : subclave.split('\\', Qt::SkipEmptyParts)) partes << p;
    QString r = base;
    for (const QString& p : partes) {
        // At each level a stored child that differs only in case wins over the spelling asked for.
        // Without this, "software" and "Software" would become two separate keys. A level not
        // found keeps the escaped name, ready to be created.
        QString elegido = regEscapar(p, false);
        ini_->beginGroup(r);
        const QStringList hijos = ini_->childGroups();
        // Groups nest in QSettings, so this one must be closed before the next level opens its
        // full path.
        ini_->endGroup();
        for (const QString& h : hijos)
            if (regDesescapar(h).compare(p, Qt::CaseInsensitive) == 0) { elegido = h; break; }
        r += '/' + elegido;
    }
    return r;
}

// A root exists even with nothing stored under it. Any other key exists while its group holds an
// entry or a subgroup, which is why an empty key needs the "@@" mark.
bool cQueryReg::existe(const QString& r) const
{
    if (r.isEmpty()) return false;
    if (!r.contains('/')) return true;   // a root
    ini_->beginGroup(r);
    bool hay = !ini_->childKeys().isEmpty() || !ini_->childGroups().isEmpty();
    ini_->endGroup();
    return hay;
}

// The sync comes before the status is read, so that a failure to write the file shows in the
// answer; it is reported as ERROR_ACCESS_DENIED.
qint32 cQueryReg::guardar()
{
    ini_->sync();
    return ini_->status() == QSettings::NoError ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// An existing key is left as it is and counts as success. Parent keys need no mark of their own,
// since existe accepts a group that only has subgroups.
qint32 cQueryReg::crear(const QString& r)
{
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    if (existe(r)) return ERROR_SUCCESS;
    ini_->setValue(r + '/' + kRegMarca, QString());
    return guardar();
}

// The names come back unescaped and sorted without regard to case, which gives EnumKeyEx a fixed
// order for its indexes while the keys don't change.
QStringList cQueryReg::subclaves(const QString& r) const
{
    ini_->beginGroup(r);
    QStringList hijos = ini_->childGroups();
    ini_->endGroup();
    QStringList nombres;
    for (const QString& h : hijos) nombres << regDesescapar(h);
    std::sort(nombres.begin(), nombres.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return nombres;
}

// Lists the value names for the enumerating methods: the default value first, as an empty name,
// and the rest sorted without regard to case. The mark is left out, so a key holding only the mark
// has no values.
QStringList cQueryReg::nombresValores(const QString& r) const
{
    ini_->beginGroup(r);
    QStringList claves = ini_->childKeys();
    ini_->endGroup();
    QStringList nombres;
    bool defecto = false;
    for (const QString& k : claves) {
        if (k == kRegMarca) continue;
        // The comparison is made on the stored entry, before unescaping: a value really called "@"
        // is stored as "%40" and isn't confused with the default.
        if (k == kRegDefecto) { defecto = true; continue; }
        nombres << regDesescapar(k);
    }
    std::sort(nombres.begin(), nombres.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (defecto) nombres.prepend(QString());
    return nombres;
}

// An empty name asks for the default value. When the key or value is missing, or the entry has an
// unknown form, the answer is false and *v keeps what it had.
bool cQueryReg::leerValor(const QString& r, const QString& nombre, Valor* v) const
{
    if (!existe(r)) return false;
    ini_->beginGroup(r);
    const QStringList claves = ini_->childKeys();
    QString clave;
    if (nombre.isEmpty()) {
        if (claves.contains(kRegDefecto)) clave = kRegDefecto;
    } else {
        // The reserved entries are skipped because, once unescaped, they would match a request for
        // a value called "@" or "@@".
        for (const QString& k : claves)
            if (k != kRegDefecto && k != kRegMarca && regDesescapar(k).compare(nombre, Qt::CaseInsensitive) == 0) { clave = k; break; }
    }
    const QString texto = clave.isEmpty() ? QString() : ini_->value(clave).toString();
    // Closed before the early return below, so the shared settings object is back at its top level
    // on either path.
    ini_->endGroup();
    if (clave.isEmpty()) return false;
    if (texto.startsWith("sz:")) {
        v->tipo = REG_SZ;
        // The NUL left out of the file is put back: "sz:abc" gives four bytes, 61 62 63 00.
        v->datos = texto.mid(3).toUtf8() + '\0';
    } else if (texto.startsWith("dword:")) {
        v->tipo = REG_DWORD;
        quint32 n = texto.mid(6).toUInt(nullptr, 16);
        // The four bytes are in the machine's own order, as the memcpy calls of the readers
        // expect.
        v->datos = QByteArray(reinterpret_cast<const char*>(&n), 4);
    } else if (texto.startsWith("hex(")) {
        // In "hex(3):0a1b" the closing mark is at position 5, so the type is the text at position
        // 4, "3", and the data start at position 7, giving bytes 0A 1B.
        int cierre = texto.indexOf("):");
        if (cierre < 0) return false;
        v->tipo = texto.mid(4, cierre - 4).toInt();
        v->datos = QByteArray::fromHex(texto.mid(cierre + 2).toLatin1());
    } else {
        return false;
    }
    return true;
}

qint32 cQueryReg::escribirValor(const QString& r, const QString& nombre, const Valor& v)
{
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    // Replace a value of the same name spelled otherwise.
    ini_->beginGroup(r);
    // The stored names are read first so that writing "color" over an existing "Color" replaces
    // that entry and keeps its spelling, where a plain write would leave two values.
    const QStringList claves = ini_->childKeys();
    ini_->endGroup();
    QString clave = nombre.isEmpty() ? QString(kRegDefecto) : regEscapar(nombre, true);
    if (!nombre.isEmpty())
        for (const QString& k : claves)
            if (k != kRegDefecto && k != kRegMarca && regDesescapar(k).compare(nombre, Qt::CaseInsensitive) == 0) { clave = k; break; }
    QString texto;
    // The short "sz:" form is used only for text with a single NUL at its end, because leerValor
    // will add exactly that one back. Text without it, or with others inside, goes to the
    // hexadecimal form, which keeps every byte.
    if (v.tipo == REG_SZ && v.datos.endsWith('\0') && v.datos.count('\0') == 1)
        texto = "sz:" + QString::fromUtf8(v.datos.left(v.datos.size() - 1));
    else if (v.tipo == REG_DWORD && v.datos.size() == 4)
        texto = "dword:" + QString("%1").arg(*reinterpret_cast<const quint32*>(v.datos.constData()), 8, 16, QChar('0'));
    else
        texto = "hex(" + QString::number(v.tipo) + "):" + QString::fromLatin1(v.datos.toHex());
    ini_->setValue(r + '/' + clave, texto);
    // The mark is written along with the value, so the key has an entry of its own besides its
    // values.
    ini_->setValue(r + '/' + kRegMarca, QString());
    return guardar();
}

// A missing key and a missing value both give ERROR_FILE_NOT_FOUND. An empty name deletes the
// default value.
qint32 cQueryReg::borrarValor(const QString& r, const QString& nombre)
{
    if (!existe(r)) return ERROR_FILE_NOT_FOUND;
    ini_->beginGroup(r);
    const QStringList claves = ini_->childKeys();
    ini_->endGroup();
    QString clave;
    if (nombre.isEmpty()) {
        if (claves.contains(kRegDefecto)) clave = kRegDefecto;
    } else {
        for (const QString& k : claves)
            if (k != kRegDefecto && k != kRegMarca && regDesescapar(k).compare(nombre, Qt::CaseInsensitive) == 0) { clave = k; break; }
    }
    if (clave.isEmpty()) return ERROR_FILE_NOT_FOUND;
    ini_->setValue(r + '/' + kRegMarca, QString());   // the key stays
    ini_->remove(r + '/' + clave);
    return guardar();
}

// Removing a settings group takes its entries and all the groups below it, so no walk through the
// subkeys is needed.
qint32 cQueryReg::borrarArbol(const QString& r)
{
    if (!existe(r)) return ERROR_FILE_NOT_FOUND;
    if (!r.contains('/')) return ERROR_ACCESS_DENIED;   // a root is never deleted
    ini_->remove(r);
    return guardar();
}

// ---- parsing ----

quint32 cQueryReg::SepararRaiz(QString& sKey, quint32 hKeyDefecto)
{
    // Full names are compared as a whole, while the abbreviations include their backslash: "HKLMx"
    // isn't taken for a root, and neither is a bare "HKLM", which stays a subkey name.
    static const struct { const char* nombre; const char* abrev; quint32 raiz; } raices[] = {
        {"HKEY_CLASSES_ROOT", "HKCR\\", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", "HKCU\\", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", "HKLM\\", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", "HKU\\", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", "HKCC\\", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", "HKDD\\", HKEY_DYN_DATA},
        {"HKEY_PERFORMANCE_DATA", "HKPD\\", HKEY_PERFORMANCE_DATA},
    };
    // From here sKey is both input and output: the root is returned and the rest stays in sKey.
    // "HKCU\Software\X" gives HKEY_CURRENT_USER and leaves "Software\X". Case counts in root
    // names, unlike in subkeys.
    QString s = regRecortar(sKey);
    if (s.endsWith('\\')) s.chop(1);
    if (s.contains("HKEY_", Qt::CaseSensitive)) {
        int barra = s.indexOf('\\');
        QString nombre = barra < 0 ? s : s.left(barra);
        sKey = barra < 0 ? QString() : s.mid(barra + 1);
        for (const auto& r : raices)
            if (nombre == QLatin1String(r.nombre)) return r.raiz;
        // A first part that matches no root is dropped, and the rest is looked up under
        // HKEY_CLASSES_ROOT; hKeyDefecto plays no part here.
        return HKEY_CLASSES_ROOT;
    }
    for (const auto& r : raices) {
        if (s.startsWith(QLatin1String(r.abrev), Qt::CaseSensitive)) {
            sKey = s.mid(int(qstrlen(r.abrev)));
            return r.raiz;
        }
    }
    sKey = s;
    // Only a predefined root is accepted as default. A handle from OpenKeyEx isn't one, so methods
    // that take a key as text fall back to HKEY_CLASSES_ROOT when given such a handle.
    return regPredefinida(hKeyDefecto) ? hKeyDefecto : HKEY_CLASSES_ROOT;
}

// Single text is cut at its first NUL. A list is cut at its last NUL and the others become blanks:
// "a", NUL, "b", NUL, NUL gives "a b" with one blank at the end.
QString cQueryReg::QuitarNulos(const QString& s, bool multi)
{
    if (!multi) {
        int n = s.indexOf(QChar(0));
        return n < 0 ? s : s.left(n);
    }
    QString r = s;
    int n = r.lastIndexOf(QChar(0));
    if (n >= 0) r.truncate(n);
    r.replace(QChar(0), ' ');
    return r;
}

// ---- members ----

qint32 cQueryReg::CreateKey(const QString& sKey)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, HKEY_CLASSES_ROOT);
    return crear(ruta(raiz, sub));
}

// Without a root in the text the search is under HKEY_LOCAL_MACHINE, not under HKEY_CLASSES_ROOT
// as in CreateKey; name the root to have both methods speak of the same key.
bool cQueryReg::ExistKey(const QString& sKey)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, HKEY_LOCAL_MACHINE);
    return existe(ruta(raiz, sub));
}

QString cQueryReg::ClassCLSID(const QString& sClass)
{
    return GetRegString("HKEY_LOCAL_MACHINE\\Software\\Classes\\" + sClass + "\\clsid");
}

QString cQueryReg::ClassTypeLib(const QString& sClass)
{
    QString clsid = ClassCLSID(sClass);
    // With an empty identifier, ruta would drop the empty part and read the key "CLSID\TypeLib"
    // instead.
    if (clsid.isEmpty()) return QString();
    return GetRegString("HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\" + clsid + "\\TypeLib");
}

// The type of the answer follows the stored type: text, a 32-bit number, or a byte array for the
// rest. With bAsString it is text in every case.
QVariant cQueryReg::GetReg(const QString& sKey, const QString& sValue, quint32 hKey, bool bAsString)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, hKey);
    Valor v;
    if (leerValor(ruta(raiz, sub), sValue, &v)) {
        const QByteArray& d = v.datos;
        switch (v.tipo) {
        case REG_SZ: case REG_EXPAND_SZ:
            if (d.isEmpty()) return QString();
            // The last byte is taken to be the terminating NUL and dropped.
            return QString::fromUtf8(d.left(d.size() - 1));
        case REG_MULTI_SZ:
            if (d.isEmpty()) return QString();
            // One NUL is removed here and QuitarNulos cuts at the next, so a list that ends in two
            // comes out as "a b", with no blank at the end.
            return QuitarNulos(QString::fromUtf8(d.left(d.size() - 1)), true);
        case REG_DWORD: {
            qint32 n = 0;
            // The copy is limited to the bytes stored, as an entry in hexadecimal form may hold
            // fewer than four; the rest of n stays 0.
            memcpy(&n, d.constData(), std::min<size_t>(4, size_t(d.size())));
            if (bAsString) return regTextoNumero(n);
            return n;
        }
        default:
            break;
        }
        if (!d.isEmpty()) {
            // One spare element follows the data. SetReg drops the last element of a binary value,
            // so an array read here can be written back unchanged: 01 02 is returned as 01 02 00
            // and stored as 01 02.
            QByteArray arr = d + '\0';
            if (bAsString) return regHexa(d, true);
            return arr;
        }
    }
    if (bAsString) return QString();
    // A missing value, or one without data, gives just the spare element.
    return QByteArray(1, '\0');
}

// A missing value and one of another type both read as 0, or "0x00000000 (0)" as text, the same as
// a stored 0.
QVariant cQueryReg::GetRegDWord(const QString& sKey, const QString& sValue, quint32 hKey, bool bAsString)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, hKey);
    Valor v;
    qint32 n = 0;
    if (leerValor(ruta(raiz, sub), sValue, &v) && v.tipo == REG_DWORD)
        memcpy(&n, v.datos.constData(), std::min<size_t>(4, size_t(v.datos.size())));
    if (bAsString) return regTextoNumero(n);
    return n;
}

// Unlike GetReg, other types count as missing here, and the text form has no leading zeros: bytes
// 0A 1B give "A 1B ".
QVariant cQueryReg::GetRegBinary(const QString& sKey, const QString& sValue, quint32 hKey, bool bAsString)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, hKey);
    Valor v;
    if (leerValor(ruta(raiz, sub), sValue, &v) && v.tipo == REG_BINARY) {
        if (bAsString) return regHexa(v.datos, false);
        return QByteArray(v.datos + '\0');
    }
    if (bAsString) return QString();
    return QByteArray(1, '\0');
}

QString cQueryReg::GetRegString(const QString& sKey, const QString& sValue, quint32 hKey)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, hKey);
    Valor v;
    if (!leerValor(ruta(raiz, sub), sValue, &v) || v.tipo != REG_SZ || v.datos.isEmpty()) return QString();
    return QString::fromUtf8(v.datos.left(v.datos.size() - 1));
}

// Reads the default value of a key; sValue is the path of that key below hKey, with no root name
// in it.
QString cQueryReg::QueryRegBase(const QString& sValue, quint32 hKey)
{
    if (!regPredefinida(hKey)) hKey = HKEY_CLASSES_ROOT;
    Valor v;
    if (!leerValor(ruta(hKey, sValue), QString(), &v) || v.tipo != REG_SZ) return QString();
    // The size includes the NUL, so one byte or less is an empty text; data over 300 bytes also
    // give the empty text.
    if (v.datos.size() <= 1 || v.datos.size() > 300) return QString();
    return QuitarNulos(QString::fromUtf8(v.datos), false);
}

// Each successful call hands out a new handle, even for a key already open, and each needs its own
// CloseKey. On failure phkResult isn't touched.
qint32 cQueryReg::OpenKeyEx(quint32 hKey, const QString& lpSubKey, quint32, quint32, quint32& phkResult)
{
    QString r = ruta(hKey, lpSubKey);
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    if (!existe(r)) return ERROR_FILE_NOT_FOUND;
    phkResult = proximoHandle_++;
    // The handle stands for the resolved path, so later calls reach the same group whatever
    // spelling was used to open it.
    abiertas_.insert(phkResult, r);
    return ERROR_SUCCESS;
}

qint32 cQueryReg::OpenKeyQuery(quint32 hKey, const QString& lpSubKey, quint32 ulOptions, quint32, quint32& phkResult)
{
    return OpenKeyEx(hKey, lpSubKey, ulOptions, KEY_QUERY_VALUE, phkResult);
}

// The caller raises dwIndex from 0 until ERROR_NO_MORE_ITEMS, in the order of nombresValores. Both
// sizes are input and output, so they must be set again before each call: a data size left at 0
// would turn the next call into a size query.
qint32 cQueryReg::EnumValue(quint32 hKey, quint32 dwIndex, QString& lpValueName, quint32& lpcbValueName, quint32,
                            quint32& lpType, QByteArray& lpData, quint32& lpcbData)
{
    QString r = ruta(hKey, QString());
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    const QStringList nombres = nombresValores(r);
    if (dwIndex >= quint32(nombres.size())) return ERROR_NO_MORE_ITEMS;
    const QString nombre = nombres[int(dwIndex)];
    Valor v;
    leerValor(r, nombre, &v);
    lpType = quint32(v.tipo);
    const quint32 tam = quint32(v.datos.size());
    if (lpcbData == 0) {   // only the type and the size asked
        lpcbData = tam;
        return ERROR_SUCCESS;
    }
    // The name needs room for a NUL as well: a name of 5 characters is refused with a size of 5
    // and accepted with 6. The data size needed is handed back, the name size isn't.
    if (lpcbValueName <= quint32(nombre.size()) || lpcbData < tam) {
        lpcbData = tam;
        return ERROR_MORE_DATA;
    }
    lpValueName = nombre;
    lpcbValueName = quint32(nombre.size());
    lpData = v.datos;
    lpcbData = tam;
    return ERROR_SUCCESS;
}

qint32 cQueryReg::EnumValueString(quint32 hKey, quint32 dwIndex, QString& lpValueName, quint32& lpcbValueName, quint32 lpReserved,
                                  quint32& lpType, QString& lpData, quint32& lpcbData)
{
    QByteArray datos;
    qint32 st = EnumValue(hKey, dwIndex, lpValueName, lpcbValueName, lpReserved, lpType, datos, lpcbData);
    // The text is set only on success and still carries the terminating NUL of the stored data.
    if (st == ERROR_SUCCESS) lpData = QString::fromUtf8(datos);
    return st;
}

// Closing a root does nothing and succeeds. A handle already closed, or never given out, gives
// ERROR_INVALID_HANDLE.
qint32 cQueryReg::CloseKey(quint32 hKey)
{
    if (regPredefinida(hKey)) return ERROR_SUCCESS;
    return abiertas_.remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// The length doesn't count a NUL, so EnumValue must be given at least one more: a longest name
// "Color" gives 5 and needs 6. A key without named values gives 0.
qint32 cQueryReg::QueryInfoKey(quint32 hKey, quint32& lpcbMaxValueNameLen)
{
    QString r = ruta(hKey, QString());
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    quint32 largo = 0;
    for (const QString& n : nombresValores(r)) largo = std::max(largo, quint32(n.size()));
    lpcbMaxValueNameLen = largo;
    return ERROR_SUCCESS;
}

qint32 cQueryReg::EnumKeyEx(quint32 hKey, quint32 dwIndex, QString& lpName, quint32& lpcbName)
{
    QString r = ruta(hKey, QString());
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    const QStringList hijos = subclaves(r);
    if (dwIndex >= quint32(hijos.size())) return ERROR_NO_MORE_ITEMS;
    const QString& n = hijos[int(dwIndex)];
    // As in EnumValue, the size must leave room for a NUL, and it comes back as the bare length,
    // so it has to be set again before the next call.
    if (lpcbName <= quint32(n.size())) return ERROR_MORE_DATA;
    lpName = n;
    lpcbName = quint32(n.size());
    return ERROR_SUCCESS;
}

cQueryReg::Coleccion cQueryReg::ShellFolders(bool bSoloClaves, bool Usuario, bool* ok)
{
    if (ok) *ok = true;
    // The cache is rebuilt from scratch on each call, whichever list is returned, and GetFolder
    // reads whatever the last call left in it.
    carpetas_ = Coleccion();
    Coleccion nombres;
    const QString primera = !usuario_.isEmpty() && Usuario
        ? "HKEY_USERS\\" + usuario_ + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
        : QString("HKEY_USERS\\.Default\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
    const QString claves[2] = {primera, "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion"};
    for (int k = 0; k < 2; ++k) {
        QStringList pares;
        // A missing key is skipped and doesn't count as an error.
        if (!EnumValues(pares, claves[k])) continue;
        // Element 0 of the list is a blank, so the pairs of name and data start at 1; the first
        // pair is "(Default)".
        for (int i = 1; i + 1 < pares.size(); i += 2) {
            const QString& nombre = pares[i];
            const QString& dato = pares[i + 1];
            // The second key holds other kinds of values too, so only data that look like a path
            // with a drive are taken. This also skips its "(Default)" pair when that is empty,
            // which would otherwise repeat the name from the first key.
            if (k == 1 && !dato.contains(":\\")) continue;
            // A repeated name ends the whole search: *ok becomes false and what was gathered so
            // far is returned, without the two system folders.
            if (!nombres.Add(nombre, nombre) || !carpetas_.Add(dato, nombre)) {
                if (ok) *ok = false;
                return bSoloClaves ? nombres : carpetas_;
            }
        }
    }
    const QPair<QString, QString> sistema[2] = {{"WindowsDir", rutas::Mapear("C:\\Windows")},
                                                 {"SystemDir", rutas::Mapear("C:\\Windows\\System32")}};
    for (const auto& s : sistema) {
        if (!nombres.Add(s.first, s.first) || !carpetas_.Add(s.second, s.first)) {
            if (ok) *ok = false;
            break;
        }
    }
    return bSoloClaves ? nombres : carpetas_;
}

QString cQueryReg::GetFolder(const QString& vIndex)
{
    // The list is read on first use and then kept; changes in the stored folders show only after
    // another call to ShellFolders. If that method ran before with Usuario false, the folders
    // found are those of ".Default".
    if (carpetas_.Count() == 0) ShellFolders(false, true);
    return carpetas_.Item(vIndex);
}

// Positions count from 1, in the order in which ShellFolders added the folders.
QString cQueryReg::GetFolder(int vIndex)
{
    if (carpetas_.Count() == 0) ShellFolders(false, true);
    return carpetas_.Item(vIndex);
}

// lpSubKey is used as the name of a value of hKey. As the data carry no NUL, escribirValor stores
// them in the hexadecimal form.
qint32 cQueryReg::RegSetValue2(quint32 hKey, const QString& lpSubKey, quint32, const QString& lpData, quint32)
{
    QString r = ruta(hKey, QString());
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    // the text's length as the size: no terminating NUL
    return escribirValor(r, lpSubKey, Valor{REG_SZ, lpData.toUtf8()});
}

// Writes the extension, its progId and one menu command. With "abc", "visor" and "&Abrir" and the
// rest empty: ".abc" points to "progID.abc", and the subkey shell\Abrir gets the caption "&Abrir"
// and the command visor.exe "%1".
void cQueryReg::AsociarExt(QString sExt, QString sExe, QString sCommand, bool bDefault, QString sProgId, QString sDescription)
{
    sExt = regRecortar(sExt);
    sExe = regRecortar(sExe);
    sCommand = regRecortar(sCommand);
    sProgId = regRecortar(sProgId);
    sDescription = regRecortar(sDescription);
    if (!sExt.contains('.')) sExt = '.' + sExt;
    if (!sExe.isEmpty()) {
        if (!sExe.contains('.')) sExe += ".exe";
        // The blank separates the program from the quoted file name added in `linea`.
        sExe += ' ';
    }
    if (sProgId.isEmpty()) sProgId = "progID" + sExt;
    if (sDescription.isEmpty()) sDescription = QString::fromUtf8("Descripción de ") + sProgId;
    QString verbo = sCommand;
    // Only the first "&", which marks the shortcut letter in the caption, is taken out of the key
    // name.
    int amp = verbo.indexOf('&');
    if (amp >= 0) verbo.remove(amp, 1);

    // The NUL is added so that the text is stored in the "sz:" form and QueryRegBase can read it
    // back.
    auto textoDefecto = [this](const QString& r, const QString& texto) {
        crear(r);
        escribirValor(r, QString(), Valor{REG_SZ, texto.toUtf8() + '\0'});
    };
    // An extension that already has a progId keeps it, along with its description; the ones passed
    // in are then not used.
    if (QueryRegBase(sExt, HKEY_CLASSES_ROOT).isEmpty()) {
        textoDefecto(ruta(HKEY_CLASSES_ROOT, sExt), sProgId);
        textoDefecto(ruta(HKEY_CLASSES_ROOT, sProgId), sDescription);
    }
    // Read again rather than taken from sProgId, because the command must hang from the progId in
    // force, which may be one registered earlier.
    const QString progId = QueryRegBase(sExt, HKEY_CLASSES_ROOT);
    if (progId.isEmpty()) return;
    const QString shell = ruta(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + progId + "\\shell");
    if (crear(shell) != ERROR_SUCCESS) return;
    const QString linea = sExe + "\"%1\"";
    // Walks down from the shell key as ruta does, reusing the stored spelling of each level. The
    // names from subclaves are unescaped, so they are escaped again before joining the path.
    auto bajo = [&](const QString& sub) {
        QString r = shell;
        for (const QString& p : sub.split('\\')) {
            QString elegido = regEscapar(p, false);
            for (const QString& h : subclaves(r))
                if (h.compare(p, Qt::CaseInsensitive) == 0) { elegido = regEscapar(h, false); break; }
            r += '/' + elegido;
        }
        return r;
    };
    if (verbo != QLatin1String("open")) {   // exact: "Open" gets its own caption too
        textoDefecto(bajo(verbo), sCommand);
        if (!sExe.isEmpty()) textoDefecto(bajo(verbo + "\\command"), linea);
    } else if (!sExe.isEmpty()) {
        textoDefecto(bajo("open\\command"), linea);
    }
    // The default value of the shell key names the verb used on a double click.
    if (bDefault) escribirValor(shell, QString(), Valor{REG_SZ, verbo.toUtf8() + '\0'});
}

// Deletes a key only when it has no subkeys; BorrarClaveYSubclaves is the call that takes the
// whole branch.
qint32 cQueryReg::DeleteKeyWin95(quint32 hKey, const QString& szKey)
{
    QString r = ruta(hKey, szKey);
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    if (!existe(r)) return ERROR_FILE_NOT_FOUND;
    if (!subclaves(r).isEmpty()) return ERROR_ACCESS_DENIED;
    return borrarArbol(r);
}

void cQueryReg::DesasociarExt(QString sExt)
{
    if (!sExt.contains('.')) sExt = '.' + sExt;
    // The progId must be read before the extension's key is deleted, since that key is the only
    // place it is looked up.
    const QString progId = QueryRegBase(sExt, HKEY_CLASSES_ROOT);
    if (progId.isEmpty()) return;
    BorrarClaveYSubclaves(HKEY_CLASSES_ROOT, sExt);
    BorrarClaveYSubclaves(HKEY_CLASSES_ROOT, progId);
}

// The key is created before the value is checked, so a value refused with ERROR_INVALID_PARAMETER
// can leave a new, empty key behind.
qint32 cQueryReg::SetReg(const QString& sKey, const QString& sName, const QVariant& vValue, quint32 hKey,
                         qint32 RegDataType, bool bCreateKey)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, hKey);
    const QString r = ruta(raiz, sub);
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    if (!existe(r)) {
        if (!bCreateKey) return ERROR_FILE_NOT_FOUND;
        qint32 st = crear(r);
        if (st != ERROR_SUCCESS) return st;
    }
    Valor v;
    v.tipo = RegDataType;
    switch (RegDataType) {
    case REG_SZ:
        // A null or invalid variant is stored as an empty text, one NUL byte.
        v.datos = (vValue.isValid() && !vValue.isNull() ? vValue.toString() : QString()).toUtf8() + '\0';
        break;
    case REG_BINARY: {
        if (vValue.typeId() != QMetaType::QByteArray) return ERROR_INVALID_PARAMETER;
        const QByteArray a = vValue.toByteArray();
        v.datos = a.left(std::max<qsizetype>(0, a.size() - 1));   // up to UBound: the last element is spare
        break;
    }
    case REG_DWORD: {
        bool ok = false;
        // Text is read as a decimal number with blanks around it allowed. The wider type lets the
        // next line refuse what doesn't fit: 3000000000 is an error and isn't wrapped to a
        // negative number.
        qlonglong n = vValue.typeId() == QMetaType::QString ? vValue.toString().trimmed().toLongLong(&ok) : vValue.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) return ERROR_INVALID_PARAMETER;
        qint32 m = qint32(n);
        v.datos = QByteArray(reinterpret_cast<const char*>(&m), 4);
        break;
    }
    default:
        return ERROR_SUCCESS;   // other types are not written
    }
    return escribirValor(r, sName, v);
}

// With a value name only that value goes; with an empty one the key and all below it go. The
// default value therefore can't be deleted on its own through this method.
qint32 cQueryReg::DeleteKey(const QString& sKey, const QString& sValue, quint32 hKey)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, regPredefinida(hKey) ? hKey : HKEY_CLASSES_ROOT);
    if (!sValue.isEmpty()) return borrarValor(ruta(raiz, sub), sValue);
    return BorrarClaveYSubclaves(raiz, sub);
}

// hKey may be a root or an open handle. Handles already open on the deleted branch stay in the
// table until CloseKey.
qint32 cQueryReg::BorrarClaveYSubclaves(quint32 hKey, const QString& sKey)
{
    QString r = ruta(hKey, sKey);
    if (r.isEmpty()) return ERROR_INVALID_HANDLE;
    return borrarArbol(r);
}

bool cQueryReg::EnumKeys(QStringList& colKeys, const QString& sKey)
{
    // The blank in front makes the subkeys start at position 1; on failure the list holds nothing
    // else.
    colKeys = QStringList{QString()};
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, HKEY_CLASSES_ROOT);
    const QString r = ruta(raiz, sub);
    if (!existe(r)) return false;
    colKeys << subclaves(r);
    return true;
}

bool cQueryReg::EnumValues(QStringList& colKeys, const QString& sKey)
{
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, HKEY_CLASSES_ROOT);
    // These three elements are there even when the key is missing and the answer is false. A
    // stored default value appears again further on, under its empty name.
    colKeys = QStringList{QString(), "(Default)", QueryRegBase(sub, raiz)};
    const QString r = ruta(raiz, sub);
    if (!existe(r)) return false;
    const QStringList nombres = nombresValores(r);
    // The largest size is needed before any value is formatted, hence the two passes: a value of
    // another type is left out only when no value of the key has data, and otherwise an empty one
    // is listed with empty text.
    int maxDatos = 0;
    QList<Valor> valores;
    for (const QString& n : nombres) {
        Valor v;
        leerValor(r, n, &v);
        maxDatos = std::max(maxDatos, int(v.datos.size()));
        valores << v;
    }
    for (int i = 0; i < nombres.size(); ++i) {
        const Valor& v = valores[i];
        QString dato;
        switch (v.tipo) {
        case REG_SZ: case REG_EXPAND_SZ:
            dato = QuitarNulos(QString::fromUtf8(v.datos), false);
            break;
        case REG_MULTI_SZ:
            dato = QuitarNulos(QString::fromUtf8(v.datos), true);
            break;
        case REG_DWORD: {
            qint32 n = 0;
            memcpy(&n, v.datos.constData(), std::min<size_t>(4, size_t(v.datos.size())));
            // Shown signed and in decimal: "dword:ffffffff" gives "-1".
            dato = QString::number(n);
            break;
        }
        default:
            if (maxDatos == 0) continue;
            dato = regHexa(v.datos, true);
        }
        colKeys << nombres[i] << dato;
    }
    return true;
}

qint32 cQueryReg::RegSaveKey(const QString& sKey, const QString& lpFile)
{
    // The key and everything under it, written as a settings file of the same form.
    QString sub = sKey;
    quint32 raiz = SepararRaiz(sub, HKEY_CURRENT_USER);
    const QString r = ruta(raiz, sub);
    if (!existe(r)) return ERROR_SUCCESS;
    const QString destino = rutas::Mapear(lpFile);
    // The copy is built under another name, so a failed write leaves an earlier file at the
    // destination as it was.
    const QString tmp = destino + ".tmp";
    QFile::remove(tmp);
    {
        // The inner block destroys this object, which closes its work on the temporary file before
        // it is renamed.
        QSettings salida(tmp, QSettings::IniFormat);
        ini_->beginGroup(r);
        // These names are relative to the key and include those of nested groups, marks too, so
        // empty subkeys are kept in the copy.
        const QStringList claves = ini_->allKeys();
        for (const QString& k : claves) salida.setValue(k, ini_->value(k));
        ini_->endGroup();
        salida.sync();
        if (salida.status() != QSettings::NoError) { QFile::remove(tmp); return ERROR_SUCCESS; }
    }
    // QFile::rename doesn't replace an existing file, so the earlier one has to go first.
    QFile::remove(destino);
    if (!QFile::rename(tmp, destino)) QFile::remove(tmp);
    return ERROR_SUCCESS;
}

qint32 cQueryReg::UnRegister(const QString& sClass)
{
    // Each identifier is read before the key that holds it is deleted: this one before the class,
    // the type library's before the CLSID key. Changing the order would lose the way to the next
    // key.
    const QString clsid = ClassCLSID(sClass);
    if (clsid.isEmpty()) return ERROR_FILE_NOT_FOUND;
    qint32 st = DeleteKey("HKEY_LOCAL_MACHINE\\Software\\Classes\\" + sClass);
    if (st != ERROR_SUCCESS) return st;
    const QString typeLib = GetRegString("HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\" + clsid + "\\TypeLib");
    // A class without a type library stops here: its own key is already deleted and its CLSID key
    // stays.
    if (typeLib.isEmpty()) return ERROR_FILE_NOT_FOUND;
    st = DeleteKey("HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\" + clsid);
    if (st != ERROR_SUCCESS) return st;
    return DeleteKey("HKEY_LOCAL_MACHINE\\Software\\Classes\\TypeLib\\" + typeLib);
}
