/*
 * Runs an extraction with the options held in the object's members and reports failures as
 * ErrorUnzip. The work itself is done by CodeModule, which also keeps the last message.
 */
#include "shell/CGUnzipFiles.h"

#include "shell/CodeModule.h"
#include <limits>

namespace {

qint16 unzipA16(qint32 v)
{
    // Refuses a value outside -32768 to 32767, such as 40000, instead of letting the cast change
    // it.
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw ErrorUnzip(6, QStringLiteral("Desbordamiento"), QStringLiteral("CGUnZipFiles::Unzip"));
    return qint16(v);
}

} // namespace

qint32 CGUnzipFiles::Unzip(const QString& sZipFileName, const QString& sExtractDir)
{
    // A given name replaces the stored one for later calls too; an empty argument keeps the stored
    // one.
    if (!sZipFileName.isEmpty()) ZipFileName = sZipFileName;
    if (!sExtractDir.isEmpty()) ExtractDir = sExtractDir;
    try {
        // Converted before RunUnzip, so an out-of-range option fails before extraction starts.
        const qint16 privilegio = unzipA16(Privilege);
        const qint16 lista = unzipA16(ExtractList);
        const qint16 nivel = unzipA16(MessageLevel);
        return CodeModule::RunUnzip(ZipFileName, ExtractDir, ExtractNewer, SpaceToUnderScore, PromptOverwrite, nivel,
                                    WriteToStdOut, TestZip, lista, ExtractOnlyNewer, DisplayComment, HonorDirectories,
                                    OverWriteFiles, ConvertCRtoCRLF, Verbose, CaseSensitive, privilegio);
    } catch (const ErrorUnzip& e) {
        // Keeps number and description but names this method as the source.
        throw ErrorUnzip(e.Numero, e.Descripcion, QStringLiteral("CGUnZipFiles::Unzip"));
    }
}

QString CGUnzipFiles::GetLastMessage() const
{
    return CodeModule::UltimoMensaje();
}
