#pragma once
// Extracts a zip archive into a folder. The properties are the extraction options; Unzip runs
// one extraction and returns the library's result (0 success); GetLastMessage gives what the
// library printed during the last run (the text to show when the result is not 0).
#include <QString>
#include <exception>

// A run that broke (an option out of range, no memory): number, description and source.
struct ErrorUnzip : std::exception {
    ErrorUnzip(int numero, QString descripcion, QString origen)
        : Numero(numero), Descripcion(std::move(descripcion)), Origen(std::move(origen)),
          texto_(QStringLiteral("%1 %2").arg(Numero).arg(Descripcion).toUtf8()) {}
    const char* what() const noexcept override { return texto_.constData(); }
    int Numero;
    QString Descripcion;
    QString Origen;
private:
    QByteArray texto_;
};

class CGUnzipFiles {
public:
    bool ExtractNewer = false;
    bool SpaceToUnderScore = false;
    bool PromptOverwrite = false;
    qint32 MessageLevel = 2;
    bool WriteToStdOut = false;
    bool TestZip = false;
    qint32 ExtractList = 0;
    bool ExtractOnlyNewer = false;
    bool DisplayComment = false;
    // false: every entry straight into ExtractDir, without its stored folders
    bool HonorDirectories = true;
    bool OverWriteFiles = true;
    bool ConvertCRtoCRLF = false;
    bool Verbose = false;
    bool CaseSensitive = true;
    qint32 Privilege = 0;
    QString ZipFileName;
    QString ExtractDir;

    // A non-empty argument replaces ZipFileName / ExtractDir. Throws ErrorUnzip (source
    // "CGUnZipFiles::Unzip") when the run breaks; archive faults come back as the result.
    qint32 Unzip(const QString& sZipFileName = QString(), const QString& sExtractDir = QString());
    QString GetLastMessage() const;
};
