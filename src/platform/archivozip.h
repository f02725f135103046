#pragma once
// Zip extraction on libzip, with the options and call-backs of the classic unzip library:
// messages go to a print call-back, an existing file may be asked about, a password is asked
// for when an entry needs one. Result codes follow that library (0 success).
#include <QString>
#include <QtGlobal>

namespace archivozip {

enum Resultado : int {
    Ok = 0,
    Aviso = 1,
    ErrorFormato = 2,      // the archive is damaged, or holds unsafe names
    ErrorGrave = 3,
    SinMemoria = 4,
    NoEncontrado = 9,      // the archive cannot be opened
    Parametros = 10,
    SinArchivos = 11,
    DiscoLleno = 50,
    Cancelado = 80,
    NoSoportado = 81,      // compression or encryption libzip does not handle
    ClaveIncorrecta = 82,
};

struct Opciones {
    bool ExtractOnlyNewer = false;   // only entries whose file exists and is older
    bool SpaceToUnderScore = false;
    bool PromptOverwrite = false;
    int MessageLevel = 2;            // 0 errors only, 1 summary, 2 one line per entry
    bool WriteToStdOut = false;      // contents to the print call-back, no files written
    bool TestZip = false;            // read and check every entry, no files written
    int ExtractList = 0;             // non-zero: list entries to the entry call-back only
    bool ExtractNewer = false;       // new entries, and those newer than their file
    bool DisplayComment = false;
    bool HonorDirectories = true;    // false: every entry straight into the folder
    bool OverWriteFiles = true;
    bool ConvertCRtoCRLF = false;    // text entries get CR LF line ends
    bool Verbose = false;
    bool CaseSensitive = true;       // include/exclude lists are not used
    int Privilege = 0;               // owners and permissions are not restored
};

enum Reemplazo : int { Conservar = 100, Sobrescribir = 102, CancelarTodo = 104 };

class Oyente {
public:
    virtual ~Oyente() = default;
    virtual int imprimir(const char* texto, unsigned long largo) = 0;
    // the existing file's name (NUL terminated); answers Reemplazo
    virtual int reemplazar(char* archivo) = 0;
    // writes a NUL terminated password into buffer (of tamano bytes); 0 given, 1 none
    virtual int clave(char* buffer, int tamano, const char* aviso, const char* entrada) = 0;
    virtual void entrada(quint64 tamano, quint64 comprimido, unsigned factor, unsigned mes, unsigned dia,
                         unsigned anio, unsigned hora, unsigned minuto, char c, const char* nombre,
                         const char* metodo, unsigned long crc, char cifrado) = 0;
    // 0 goes on, anything else stops the run
    virtual int servicio(const char* nombre, quint64 tamano) = 0;
};

// A stored name that stays inside the target folder: relative, no ".." part, no drive.
bool nombreSeguro(const QString& nombre);

int extraer(const QString& archivo, const QString& carpeta, const Opciones& op, Oyente* oyente);

} // namespace archivozip
