#pragma once
// Registry access. The program keeps its registry in a settings file of its own
// ("registro.ini" in the program's folder), addressed by the same key paths
// (HKEY_LOCAL_MACHINE\SOFTWARE\... or HKLM\SOFTWARE\...). HKEY_CLASSES_ROOT is the view of
// HKEY_LOCAL_MACHINE\Software\Classes, as on the desktop. Names of keys and values compare
// without regard to case. No member shows a message: failures come back as the platform's
// error codes, false or empty values.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

class cQueryReg {
public:
    // Predefined roots.
    static constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
    static constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;
    static constexpr quint32 HKEY_USERS = 0x80000003u;
    static constexpr quint32 HKEY_PERFORMANCE_DATA = 0x80000004u;
    static constexpr quint32 HKEY_CURRENT_CONFIG = 0x80000005u;
    static constexpr quint32 HKEY_DYN_DATA = 0x80000006u;
    // Value types.
    static constexpr int REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_MULTI_SZ = 7;
    // Access masks.
    static constexpr quint32 KEY_QUERY_VALUE = 0x1, KEY_WRITE = 0x20006, KEY_READ = 0x20019, KEY_ALL_ACCESS = 0xF003F;
    // Status codes.
    static constexpr qint32 ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_ACCESS_DENIED = 5,
        ERROR_INVALID_HANDLE = 6, ERROR_INVALID_PARAMETER = 87, ERROR_MORE_DATA = 234,
        ERROR_NO_MORE_ITEMS = 259, ERROR_CANTWRITE = 1013;

    // A keyed collection (keys compare without regard to case), in insertion order.
    struct Coleccion {
        QList<QPair<QString, QString>> items;
        int Count() const { return int(items.size()); }
        bool contiene(const QString& clave) const;
        QString Item(const QString& clave) const;      // empty when absent
        QString Item(int posicion) const;               // 1-based; empty when absent
        bool Add(const QString& valor, const QString& clave);   // false: the key is taken
    };

    cQueryReg();
    ~cQueryReg();
    cQueryReg(const cQueryReg&) = delete;
    cQueryReg& operator=(const cQueryReg&) = delete;

    // The settings file that holds the registry.
    static QString archivo();

    qint32 CreateKey(const QString& sKey);
    bool ExistKey(const QString& sKey);
    QString ClassCLSID(const QString& sClass);
    QString ClassTypeLib(const QString& sClass);
    QVariant GetRegDWord(const QString& sKey, const QString& sValue = QString(), quint32 hKey = HKEY_CURRENT_USER, bool bAsString = false);
    QVariant GetReg(const QString& sKey, const QString& sValue = QString(), quint32 hKey = HKEY_CURRENT_USER, bool bAsString = false);
    QVariant GetRegBinary(const QString& sKey, const QString& sValue = QString(), quint32 hKey = HKEY_CURRENT_USER, bool bAsString = false);
    QString GetRegString(const QString& sKey, const QString& sValue = QString(), quint32 hKey = HKEY_CURRENT_USER);
    QString QueryRegBase(const QString& sValue, quint32 hKey = HKEY_CLASSES_ROOT);
    qint32 OpenKeyEx(quint32 hKey, const QString& lpSubKey, quint32 ulOptions, quint32 samDesired, quint32& phkResult);
    qint32 OpenKeyQuery(quint32 hKey, const QString& lpSubKey, quint32 ulOptions, quint32 samDesired, quint32& phkResult);
    qint32 EnumValueString(quint32 hKey, quint32 dwIndex, QString& lpValueName, quint32& lpcbValueName, quint32 lpReserved,
                           quint32& lpType, QString& lpData, quint32& lpcbData);
    qint32 EnumValue(quint32 hKey, quint32 dwIndex, QString& lpValueName, quint32& lpcbValueName, quint32 lpReserved,
                     quint32& lpType, QByteArray& lpData, quint32& lpcbData);
    qint32 CloseKey(quint32 hKey);
    qint32 QueryInfoKey(quint32 hKey, quint32& lpcbMaxValueNameLen);
    qint32 EnumKeyEx(quint32 hKey, quint32 dwIndex, QString& lpName, quint32& lpcbName);
    // ok (when given) turns false when a name came twice; the collection keeps what came before.
    Coleccion ShellFolders(bool bSoloClaves = false, bool Usuario = true, bool* ok = nullptr);
    QString GetFolder(const QString& vIndex);
    QString GetFolder(int vIndex);
    qint32 RegSetValue2(quint32 hKey, const QString& lpSubKey, quint32 dwType, const QString& lpData, quint32 cbData);
    void AsociarExt(QString sExt, QString sExe = QString(), QString sCommand = "open", bool bDefault = true,
                    QString sProgId = QString(), QString sDescription = QString());
    qint32 DeleteKeyWin95(quint32 hKey, const QString& szKey);
    void DesasociarExt(QString sExt);
    // Writes one value (types 1, 3 and 4). A value that does not convert to the type
    // (a text that is not a number for type 4) is not written and gives ERROR_INVALID_PARAMETER.
    qint32 SetReg(const QString& sKey, const QString& sName, const QVariant& vValue = QVariant(),
                  quint32 hKey = HKEY_CURRENT_USER, qint32 RegDataType = REG_SZ, bool bCreateKey = true);
    qint32 DeleteKey(const QString& sKey, const QString& sValue = QString(), quint32 hKey = HKEY_CURRENT_USER);
    bool EnumKeys(QStringList& colKeys, const QString& sKey);
    bool EnumValues(QStringList& colKeys, const QString& sKey);
    qint32 RegSaveKey(const QString& sKey, const QString& lpFile);
    qint32 UnRegister(const QString& sClass);

    // Key path parsing: the root of sKey (or the default root) and the sub-key path left in sKey.
    static quint32 SepararRaiz(QString& sKey, quint32 hKeyDefecto);
    // Registry text up to its first NUL, or a multi-string with its items joined by one blank.
    static QString QuitarNulos(const QString& s, bool multi);

private:
    struct Valor { int tipo = 0; QByteArray datos; };   // datos: as stored, texts with their NUL
    qint32 BorrarClaveYSubclaves(quint32 hKey, const QString& sKey);

    // The storage path of a key, spelled as stored when it exists; empty root name for a bad handle.
    QString ruta(quint32 hKey, const QString& subclave) const;
    bool existe(const QString& ruta) const;
    qint32 crear(const QString& ruta);
    QStringList subclaves(const QString& ruta) const;
    QStringList nombresValores(const QString& ruta) const;
    bool leerValor(const QString& ruta, const QString& nombre, Valor* v) const;
    qint32 escribirValor(const QString& ruta, const QString& nombre, const Valor& v);
    qint32 borrarValor(const QString& ruta, const QString& nombre);
    qint32 borrarArbol(const QString& ruta);
    qint32 guardar();

    QSettings* ini_ = nullptr;
    QMap<quint32, QString> abiertas_;   // handles opened by OpenKeyEx: their storage path
    quint32 proximoHandle_ = 0x1000;
    Coleccion carpetas_;
    QString usuario_;
};
