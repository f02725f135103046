/*
 * Exercises a registry with Windows' roots, keys, typed values and error codes that is kept in a
 * file, registro.ini in the test's folder. Two tests try the static helpers on plain strings; the
 * others write keys through SetReg, CreateKey or AsociarExt and read them back by value, by
 * enumeration, by handle or as a saved copy. Within a test the steps build on each other, since
 * later expectations rely on keys written, rewritten or deleted earlier.
 */
#include "common/bdprueba.h"
#include "shell/cQueryReg.h"
#include <QFile>
#include <QSettings>
#include <map>

using namespace prueba;

using R = cQueryReg;

// SepararRaiz returns the root and cuts its argument down to the sub-key. The default root counts
// only when the path names none, and a default that is no known root (0 or 0x1234) becomes
// HKEY_CLASSES_ROOT. A long root name is recognised even alone, a short one only with a backslash
// after it: "HKLM\" loses its closing backslash first, and the "HKLM" left is then taken as a
// sub-key of the default root.
TEST(PuroRegistroRaiz, SepararRaiz)
{
    struct Caso { QString ruta; quint32 defecto; quint32 raiz; QString sub; };
    const Caso casos[] = {
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\X", R::HKEY_CURRENT_USER, R::HKEY_LOCAL_MACHINE, "SOFTWARE\\X"},
        {"HKLM\\SOFTWARE\\X", R::HKEY_CURRENT_USER, R::HKEY_LOCAL_MACHINE, "SOFTWARE\\X"},
        {"HKCU\\A", R::HKEY_LOCAL_MACHINE, R::HKEY_CURRENT_USER, "A"},
        {"HKU\\.Default", R::HKEY_LOCAL_MACHINE, R::HKEY_USERS, ".Default"},
        {"hklm\\SOFTWARE\\X", R::HKEY_CURRENT_USER, R::HKEY_CURRENT_USER, "hklm\\SOFTWARE\\X"},   // case matters
        {"   HKLM\\SOFTWARE\\X\\  ", R::HKEY_CURRENT_USER, R::HKEY_LOCAL_MACHINE, "SOFTWARE\\X"},
        {"HKEY_LOCAL_MACHINE", R::HKEY_CURRENT_USER, R::HKEY_LOCAL_MACHINE, ""},
        {"HKLM\\", R::HKEY_CURRENT_USER, R::HKEY_CURRENT_USER, "HKLM"},   // the backslash goes first
        {"Software\\HKEY_X\\Y", R::HKEY_LOCAL_MACHINE, R::HKEY_CLASSES_ROOT, "HKEY_X\\Y"},
        {"Sub\\Clave", 0, R::HKEY_CLASSES_ROOT, "Sub\\Clave"},
        {"Sub\\Clave", 0x1234, R::HKEY_CLASSES_ROOT, "Sub\\Clave"},
        {"HKEY_PERFORMANCE_DATA\\P", 0, R::HKEY_PERFORMANCE_DATA, "P"},
        {"\tHKLM\\X", R::HKEY_CURRENT_USER, R::HKEY_CURRENT_USER, "\tHKLM\\X"},   // blanks only are trimmed
    };
    for (const Caso& c : casos) {
        // Works on a copy, as the call rewrites the string it is given and the messages below need
        // the original path.
        QString s = c.ruta;
        EXPECT_EQ(R::SepararRaiz(s, c.defecto), c.raiz) << c.ruta.toStdString();
        EXPECT_EQ(s, c.sub) << c.ruta.toStdString();
    }
}

TEST(PuroRegistroRaiz, QuitarNulos)
{
    // With false the text is cut at the first null; with true the inner nulls become blanks and
    // the closing one leaves nothing behind, so "a", null, "b", null gives "a b". The nulls are
    // added as QChar(0) because one inside a plain literal would end the string there.
    EXPECT_EQ(R::QuitarNulos(QString("abc") + QChar(0) + "basura", false), "abc");
    EXPECT_EQ(R::QuitarNulos("abc", false), "abc");
    EXPECT_EQ(R::QuitarNulos(QString("a") + QChar(0) + "b" + QChar(0), true), "a b");
}

class PuroRegistro : public CarpetaPrueba {};

TEST_F(PuroRegistro, SetRegEscribeElAliasDelServidorEnSuArchivo)
{
    const QString clave = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo";
    {
        // The block destroys the writing object before the file is looked for, so the value must
        // have reached the disk by then and not just that object's memory.
        cQueryReg reg;
        EXPECT_EQ(reg.SetReg(clave, "SERVIDOR1", "DBMSSOCN,10.0.0.5", R::HKEY_LOCAL_MACHINE, 1, true), 0);
    }
    EXPECT_TRUE(QFile::exists(carpeta() + "/registro.ini"));
    cQueryReg otro;   // another object reads what the first wrote
    EXPECT_EQ(otro.GetRegString(clave, "SERVIDOR1"), "DBMSSOCN,10.0.0.5");
    // Key and value names match in any letter case, and the short root name leads to the same
    // place as the long one. The root name itself has to be in capitals, as the table for
    // SepararRaiz shows.
    EXPECT_EQ(otro.GetRegString("HKLM\\software\\MICROSOFT\\mssqlserver\\client\\connectto", "servidor1"), "DBMSSOCN,10.0.0.5");
    EXPECT_TRUE(otro.ExistKey("SOFTWARE\\Microsoft\\MSSQLServer\\Client"));   // created along the path
    // rewriting replaces the value
    EXPECT_EQ(otro.SetReg(clave, "servidor1", "DBMSSOCN,10.0.0.6", R::HKEY_LOCAL_MACHINE), 0);
    QStringList valores;
    ASSERT_TRUE(otro.EnumValues(valores, clave));
    // Element 0 is a blank filler, and name and value pairs follow from element 1. "(Default)"
    // comes first even though it was never set. The value written again as "servidor1" stays a
    // single entry and keeps the spelling it was created with.
    EXPECT_EQ(valores, (QStringList{"", "(Default)", "", "SERVIDOR1", "DBMSSOCN,10.0.0.6"}));
}

TEST_F(PuroRegistro, SetRegPorTipo)
{
    cQueryReg reg;
    const QString k = "HKCU\\Software\\Qel";
    // text: an empty value is an empty text
    EXPECT_EQ(reg.SetReg(k, "Vacio", QVariant(), R::HKEY_CURRENT_USER, 1), 0);
    EXPECT_EQ(reg.GetReg(k, "Vacio").toString(), "");
    // Tells a stored empty text from a value that is not there, for which GetReg returns a
    // one-byte array holding zero, as for "Mal" below.
    EXPECT_EQ(reg.GetReg(k, "Vacio").typeId(), QMetaType::QString);
    // 2 and 7 open or create the key and write nothing
    EXPECT_EQ(reg.SetReg("HKCU\\Software\\Otra", "X", "y", R::HKEY_CURRENT_USER, 2), 0);
    EXPECT_TRUE(reg.ExistKey("HKCU\\Software\\Otra"));
    EXPECT_EQ(reg.GetRegString("HKCU\\Software\\Otra", "X"), "");
    // no key creation: the open's error and nothing created
    EXPECT_EQ(reg.SetReg("HKCU\\Software\\NoEsta", "X", "y", R::HKEY_CURRENT_USER, 1, false), R::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(reg.ExistKey("HKCU\\Software\\NoEsta"));
    // binary: the last element of the array is spare
    EXPECT_EQ(reg.SetReg(k, "Bin", QByteArray("\x0a\x1b\xff\x00", 4), R::HKEY_CURRENT_USER, 3), 0);
    // Three bytes are stored, 0a 1b ff, and the reader adds a zero byte at the end. That makes up
    // for the spare element SetReg drops, so a value read and written back neither grows nor
    // shrinks. The length 4 is given explicitly because the constructor would otherwise stop at
    // the null.
    QByteArray leido = reg.GetRegBinary(k, "Bin").toByteArray();
    EXPECT_EQ(leido, QByteArray("\x0a\x1b\xff\x00", 4));
    // The two readers write bytes below 0x10 differently: 0x0a is "A" here and "0A" from GetReg.
    // Both leave a blank after the last byte.
    EXPECT_EQ(reg.GetRegBinary(k, "Bin", R::HKEY_CURRENT_USER, true).toString(), "A 1B FF ");
    EXPECT_EQ(reg.GetReg(k, "Bin", R::HKEY_CURRENT_USER, true).toString(), "0A 1B FF ");
    EXPECT_EQ(reg.SetReg(k, "Bin", leido, R::HKEY_CURRENT_USER, 3), 0);   // written back: the same 3 bytes
    EXPECT_EQ(reg.GetRegBinary(k, "Bin").toByteArray(), leido);
    // number
    EXPECT_EQ(reg.SetReg(k, "N", 255, R::HKEY_CURRENT_USER, 4), 0);
    EXPECT_EQ(reg.GetRegDWord(k, "N").toInt(), 255);
    EXPECT_EQ(reg.GetRegDWord(k, "N", R::HKEY_CURRENT_USER, true).toString(), "0x000000FF (255)");
    EXPECT_EQ(reg.SetReg(k, "M", "-1", R::HKEY_CURRENT_USER, 4), 0);
    // A number may come as text. It is held in 32 bits and shown in hexadecimal and as signed
    // decimal, so -1 reads 0xFFFFFFFF.
    EXPECT_EQ(reg.GetReg(k, "M", R::HKEY_CURRENT_USER, true).toString(), "0xFFFFFFFF (-1)");
    // For GetRegDWord a missing value looks the same as a stored zero; GetReg is the reader that
    // tells them apart.
    EXPECT_EQ(reg.GetRegDWord(k, "Falta", R::HKEY_CURRENT_USER, true).toString(), "0x00000000 (0)");
    EXPECT_EQ(reg.SetReg(k, "Mal", "doce", R::HKEY_CURRENT_USER, 4), R::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(reg.GetReg(k, "Mal").toByteArray(), QByteArray(1, '\0'));   // nothing written
    // one-type readers refuse other types
    EXPECT_EQ(reg.GetRegString(k, "N"), "");
    EXPECT_EQ(reg.GetRegDWord(k, "Bin").toInt(), 0);
}

TEST_F(PuroRegistro, EnumerarYBorrar)
{
    cQueryReg reg;
    // Starts with an element of its own to show that the enumerators replace the list even when
    // they fail. After a failure EnumValues still leaves the filler and an empty "(Default)" pair,
    // and EnumKeys the filler alone.
    QStringList lista{"basura"};
    EXPECT_FALSE(reg.EnumValues(lista, "HKLM\\No\\Existe"));
    EXPECT_EQ(lista, (QStringList{"", "(Default)", ""}));
    EXPECT_FALSE(reg.EnumKeys(lista, "HKLM\\No\\Existe"));
    EXPECT_EQ(lista, QStringList{""});

    EXPECT_EQ(reg.CreateKey("HKLM\\Soft\\B"), 0);
    // Creates both "a" and "x" on the way to the value. An empty value name, as in the next call,
    // sets the key's default value.
    EXPECT_EQ(reg.SetReg("HKLM\\Soft\\a\\x", "v", "1", R::HKEY_LOCAL_MACHINE), 0);
    EXPECT_EQ(reg.SetReg("HKLM\\Soft", "", "por defecto", R::HKEY_LOCAL_MACHINE), 0);
    EXPECT_EQ(reg.SetReg("HKLM\\Soft", "n", 7, R::HKEY_LOCAL_MACHINE, 4), 0);
    ASSERT_TRUE(reg.EnumKeys(lista, "HKLM\\Soft"));
    // Sub-keys are sorted without regard to case: "a" comes before "B", though "B" was created
    // first and capitals sort lower by character code.
    EXPECT_EQ(lista, (QStringList{"", "a", "B"}));
    ASSERT_TRUE(reg.EnumValues(lista, "HKLM\\Soft"));
    // A default value that has been set appears twice: in its fixed place as "(Default)", and
    // again among the stored values under its real, empty name.
    EXPECT_EQ(lista, (QStringList{"", "(Default)", "por defecto", "", "por defecto", "n", "7"}));

    quint32 h = 0;
    ASSERT_EQ(reg.OpenKeyEx(R::HKEY_LOCAL_MACHINE, "Soft", 0, R::KEY_READ, h), 0);
    QString nombre;
    quint32 largo = 10;
    // Indexes start at 0 and follow the order EnumKeys gives, so 1 is "B" and 2 is past the end.
    EXPECT_EQ(reg.EnumKeyEx(h, 1, nombre, largo), 0);
    EXPECT_EQ(nombre, "B");
    EXPECT_EQ(reg.EnumKeyEx(h, 2, nombre, largo), R::ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(reg.DeleteKeyWin95(h, "a"), R::ERROR_ACCESS_DENIED);   // it has sub-keys
    EXPECT_EQ(reg.CloseKey(h), 0);
    EXPECT_EQ(reg.CloseKey(h), R::ERROR_INVALID_HANDLE);

    // With a value name DeleteKey removes just that value; without one, as two lines below, it
    // removes the key and whatever hangs from it, where DeleteKeyWin95 refused a key with
    // sub-keys.
    EXPECT_EQ(reg.DeleteKey("HKLM\\Soft", "n"), 0);
    EXPECT_EQ(reg.DeleteKey("HKLM\\Soft", "n"), R::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.DeleteKey("HKLM\\Soft"), 0);
    EXPECT_FALSE(reg.ExistKey("HKLM\\Soft\\a\\x"));
    EXPECT_FALSE(reg.ExistKey("HKLM\\Soft"));
    EXPECT_NE(reg.DeleteKey("HKEY_LOCAL_MACHINE"), 0);   // a root is never deleted
}

TEST_F(PuroRegistro, AsociarYDesasociarUnaExtension)
{
    cQueryReg reg;
    reg.AsociarExt("abc", "notepad");
    // The extension was given without its dot and is filed with it. Its default value names a
    // second key, "progID." plus the extension, which holds the description and the commands.
    EXPECT_EQ(reg.QueryRegBase(".abc"), "progID.abc");
    EXPECT_EQ(reg.QueryRegBase("progID.abc"), QString::fromUtf8("Descripción de progID.abc"));
    // HKEY_CLASSES_ROOT and HKLM\Software\Classes are one tree: the association is read here
    // through the second and further down through the first. The program gains ".exe" and the
    // quoted "%1" that stands for the file to open.
    EXPECT_EQ(reg.GetRegString("HKLM\\Software\\Classes\\progID.abc\\shell\\open\\command"), "notepad.exe \"%1\"");
    EXPECT_EQ(reg.GetRegString("HKLM\\Software\\Classes\\progID.abc\\shell"), "open");
    // another verb keeps the existing association
    reg.AsociarExt(".abc", "wordpad", "Abr&ir", false, "otro");
    // The extension already points to a key, so the new verb goes there and "otro" is not used as
    // its name.
    EXPECT_EQ(reg.QueryRegBase(".abc"), "progID.abc");
    // The "&" marks the access key in the menu caption: it stays in the caption and is left out of
    // the key name, "Abrir".
    EXPECT_EQ(reg.GetRegString("HKCR\\progID.abc\\shell\\Abrir"), "Abr&ir");
    EXPECT_EQ(reg.GetRegString("HKCR\\progID.abc\\shell\\Abrir\\command"), "wordpad.exe \"%1\"");
    EXPECT_EQ(reg.GetRegString("HKCR\\progID.abc\\shell"), "open");

    // only the exact verb "open" goes without a caption
    reg.AsociarExt(".abc", "", "Open", false);
    // Key names ignore case, so "Open" is the existing "open" key and only gains a caption. The
    // empty program leaves the earlier command in place, as the next line checks.
    EXPECT_EQ(reg.GetRegString("HKCR\\progID.abc\\shell\\Open"), "Open");
    EXPECT_EQ(reg.GetRegString("HKCR\\progID.abc\\shell\\open\\command"), "notepad.exe \"%1\"");

    reg.DesasociarExt("abc");
    EXPECT_FALSE(reg.ExistKey("HKCR\\.abc"));
    EXPECT_FALSE(reg.ExistKey("HKCR\\progID.abc"));
}

TEST_F(PuroRegistro, ClasesCarpetasYCopiaDeUnaClave)
{
    cQueryReg reg;
    // 2 is the number Windows gives to ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(reg.UnRegister("Qel.Nada"), 2);
    // Three keys linked by their default values: the class name gives {123}, the TypeLib under
    // {123} gives {456}, and that names the library's key. ClassTypeLib follows both links, and
    // UnRegister removes the three keys, so it has to read the links before deleting them.
    reg.SetReg("HKLM\\Software\\Classes\\Qel.Obj\\clsid", "", "{123}", R::HKEY_LOCAL_MACHINE);
    reg.SetReg("HKLM\\Software\\Classes\\CLSID\\{123}\\TypeLib", "", "{456}", R::HKEY_LOCAL_MACHINE);
    reg.SetReg("HKLM\\Software\\Classes\\TypeLib\\{456}\\1.0", "", "lib", R::HKEY_LOCAL_MACHINE);
    EXPECT_EQ(reg.ClassCLSID("Qel.Obj"), "{123}");
    EXPECT_EQ(reg.ClassTypeLib("Qel.Obj"), "{456}");
    EXPECT_EQ(reg.UnRegister("Qel.Obj"), 0);
    EXPECT_FALSE(reg.ExistKey("HKLM\\Software\\Classes\\Qel.Obj"));
    EXPECT_FALSE(reg.ExistKey("HKLM\\Software\\Classes\\CLSID\\{123}"));
    EXPECT_FALSE(reg.ExistKey("HKLM\\Software\\Classes\\TypeLib\\{456}"));

    reg.SetReg("HKEY_USERS\\.Default\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop",
               "C:\\Escritorio", R::HKEY_USERS);
    reg.SetReg("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "C:\\Program Files", R::HKEY_LOCAL_MACHINE);
    reg.SetReg("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "Version", "5.1", R::HKEY_LOCAL_MACHINE);
    // The collection gathers folders from more than one key: "Desktop" comes from HKEY_USERS and
    // "ProgramFilesDir" from HKEY_LOCAL_MACHINE. WindowsDir and SystemDir are there although this
    // test wrote no such values. Item finds names in any letter case.
    cQueryReg::Coleccion c = reg.ShellFolders(false, false);
    EXPECT_EQ(c.Item("Desktop"), "C:\\Escritorio");
    EXPECT_EQ(c.Item("programfilesdir"), "C:\\Program Files");
    EXPECT_FALSE(c.contiene("Version"));        // not a folder
    EXPECT_TRUE(c.contiene("WindowsDir"));
    EXPECT_TRUE(c.contiene("SystemDir"));
    EXPECT_EQ(reg.GetFolder("NoHay"), "");

    // the copy holds the key's values under their paths below it, in the registry file's own
    // form (type, then value), and nothing of a sibling key whose name begins alike
    reg.SetReg("HKLM\\Software\\Microsoft2", "Fuera", "no va", R::HKEY_LOCAL_MACHINE);
    const QString copia = carpeta() + "/copia.reg";
    // Opens the copy anew on each call, so the second call sees the file as saved again. Reading
    // through QSettings undoes the escaping of backslashes in an INI file, and the map makes the
    // comparison independent of the order of the keys.
    auto valores = [&] {
        QSettings leida(copia, QSettings::IniFormat);
        std::map<QString, QString> v;
        for (const QString& k : leida.allKeys())
            if (!k.endsWith("@@")) v[k] = leida.value(k).toString();   // "@@" marks a key without values
        return v;
    };
    EXPECT_EQ(reg.RegSaveKey("HKLM\\Software\\Microsoft", copia), 0);
    // The paths start below the saved key and use "/" between levels, as QSettings does. The
    // "Desktop" value lies under a Microsoft key too, but in another root, so it is not copied.
    EXPECT_EQ(valores(), (std::map<QString, QString>{{"Windows/CurrentVersion/ProgramFilesDir", "sz:C:\\Program Files"},
                                                      {"Windows/CurrentVersion/Version", "sz:5.1"}}));
    // saved again: the file is replaced
    reg.DeleteKey("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
    EXPECT_EQ(reg.RegSaveKey("HKLM\\Software\\Microsoft", copia), 0);
    // The value deleted before the second save is what tells a replaced file from a merged one,
    // where ProgramFilesDir would still be found.
    EXPECT_EQ(valores(), (std::map<QString, QString>{{"Windows/CurrentVersion/Version", "sz:5.1"}}));
}
