#pragma once
// The extraction run behind CGUnzipFiles and the call-backs the zip library calls while it
// works. The module state is shared by every CGUnzipFiles object and reset by each run, so only
// one extraction runs at a time.
#include <QString>
#include <QtGlobal>

namespace CodeModule {

// Extracts ZipFileName into ExtractDir with the options given (Booleans as 1 or 0) and
// returns the library's result, 0 when the archive was extracted. Throws ErrorUnzip when the
// run itself breaks.
qint32 RunUnzip(const QString& ZipFileName, const QString& ExtractDir, int ExtractNewer, int SpaceToUnderScore,
                int PromptOverwrite, qint16 MessageLevel, int WriteToStdOut, int TestZip, qint16 ExtractList,
                int ExtractOnlyNewer, int DisplayComment, int HonorDirectories, int OverWriteFiles,
                int ConvertCRtoCRLF, int Verbose, int CaseSensitive, qint16 Privilege);

// Module state.
QString UltimoMensaje();      // everything printed in the last run
QString ListadoEntradas();    // the entry listing of the last run
bool ClaveDeclinada();

// Call-backs.
int UzpDLLPrnt(const char* buffer, unsigned long largo);
int UzpReplace(char* archivo);                       // 100 keep, 102 overwrite, 104 cancel
int UzpPassword(char* buffer, int tamano, const char* aviso, const char* entrada);   // 0 given, 1 none
void UzpMessage(quint64 tamano, quint64 comprimido, unsigned factor, unsigned mes, unsigned dia, unsigned anio,
                unsigned hora, unsigned minuto, char c, const char* nombre, const char* metodo, unsigned long crc,
                char cifrado);
int UzpServ(const char* nombre, quint64 tamano);

// Clears the module state (done at the start of every run).
void Reiniciar();

} // namespace CodeModule
