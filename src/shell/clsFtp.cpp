/*
 * Drives one FTP session and mirrors its results in optional widgets. ConectarFtp creates the
 * session, and the other operations fail when there is none. The folder text kept by
 * GetDirectorioActual is the base from which CambiarDirectorio builds its paths, so it has to be
 * read first. Listings pass through listar and feed either a record set or the list view, sharing
 * the last valid date seen. The widgets are held by guarded pointers, so one destroyed meanwhile
 * is skipped.
 */
#include "shell/clsFtp.h"

#include "platform/ui/dialogos.h"
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <QVariant>
#include <cmath>

// This is both the caption of the list's first row and the text CambiarDirectorio compares with,
// so that row's text can be passed back unchanged.
const QString clsFtp::SubirNivel = QStringLiteral("../Subir un nivel");

namespace {

const QDateTime& ftpFechaCero()
{
    // a zero file time: 1 January 1601, 00:00
    static const QDateTime cero(QDate(1601, 1, 1), QTime(0, 0));
    return cero;
}

// Regional general date: the date, and the time unless it is midnight.
QString ftpFechaGeneral(const QDateTime& d)
{
    if (!d.isValid()) return QString();
    if (d.time() == QTime(0, 0)) return d.toString(QStringLiteral("dd/MM/yyyy"));
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Size in kilobytes to two decimals, a half to the even digit: "1,5 Kb".
QString ftpTamanoKb(qint64 bytes)
{
    // 1536 bytes give 1.5, printed as "1,50" and trimmed to "1,5 Kb"; 2048 bytes give "2,00",
    // where the comma goes too, leaving "2 Kb".
    const double kb = std::nearbyint(double(bytes) / 1024.0 * 100.0) / 100.0;
    QLocale es(QLocale::Spanish, QLocale::Argentina);
    es.setNumberOptions(QLocale::OmitGroupSeparator);
    return es.toString(kb, 'f', 2).remove(QRegularExpression(QStringLiteral(",?0+$"))) + QStringLiteral(" Kb");
}

} // namespace

clsFtp::clsFtp() = default;

clsFtp::~clsFtp()
{
    liberar();
}

void clsFtp::estado(const QString& texto)
{
    // A status control that is gone or has no text is no reason to fail the operation.
    QWidget* w = status_.data();
    if (!w) return;
    // the displayed text: a label's or a line's "text", a text box's "plainText"
    if (w->metaObject()->indexOfProperty("text") >= 0) w->setProperty("text", texto);
    else if (w->metaObject()->indexOfProperty("plainText") >= 0) w->setProperty("plainText", texto);
}

void clsFtp::liberar()
{
    // Only the pointers are cleared, the widgets stay with their owners. ListView and the form
    // must therefore be set again before a later connection can use them, while server, user and
    // password remain.
    sesion_.reset();
    status_.clear();
    ListView.clear();
    formulario_.clear();
}

void clsFtp::Inicializar(QWidget* Formulario)
{
    formulario_ = Formulario;
}

bool clsFtp::ConectarFtp(QWidget* ControlStatus)
{
    if (Servidor.isEmpty() || Usuario.isEmpty() || Password.isEmpty()) {
        ui::MsgBox(QStringLiteral("No se puede conectar. Verifique el Nombre de usuario,"
                                  "El nombre del Servidor y la contraseña que estén establecidas"),
                   ui::vbCritical | ui::vbOKOnly);
        return false;
    }
    status_ = ControlStatus;
    estado(QStringLiteral("...Intentando conectar a: ") + Servidor);
    // The session is built aside and stored only once connected. A failed attempt also drops any
    // earlier session, so sesion_ is never left holding one that did not connect.
    auto sesion = std::make_unique<net::SesionFtp>();
    if (!sesion->conectar(Servidor, Usuario, Password)) {
        estado(sesion->sinBiblioteca()
                   ? QStringLiteral("Error en la conexión a internet, compruebe la conexión")
                   : QStringLiteral("Error. Compruebe los datos del servidor Ftp sin son correctos"));
        sesion_.reset();
        return false;
    }
    sesion_ = std::move(sesion);
    estado(QStringLiteral("Conectado a: ") + Servidor);
    return true;
}

bool clsFtp::Desconectar()
{
    // When closing fails the session and the widgets are kept, so the call can be repeated.
    if (!sesion_ || !sesion_->cerrar()) {
        estado(QStringLiteral("Error al desconectar"));
        return false;
    }
    // The text must go out before liberar, which forgets the status control.
    estado(QStringLiteral("Desconectado de: ") + Servidor);
    liberar();
    return true;
}

QString clsFtp::GetDirectorioActual()
{
    // CambiarDirectorio reads this copy but does not refresh it, so call this after connecting and
    // again after each change of folder. Without a session it becomes empty.
    dirActual_ = sesion_ ? sesion_->carpeta() : QString();
    return dirActual_;
}

bool clsFtp::CambiarDirectorio(const QString& PathDirectorio)
{
    const QString texto = dirActual_;
    if (PathDirectorio == SubirNivel) {
        // Nothing lies above the root, so this counts as success without asking the server.
        if (texto == QLatin1String("/")) return true;
        const int barra = int(texto.lastIndexOf(QLatin1Char('/')));
        // The slash is kept: "/a/b" gives "/a/", and "/a" gives "/" instead of an empty text. A
        // path with no slash gives an empty parent and is refused below.
        const QString padre = barra >= 0 ? texto.left(barra + 1) : QString();
        if (!sesion_ || padre.isEmpty() || !sesion_->cambiarCarpeta(padre)) {
            estado(QStringLiteral("Error al cambiar de directorio."));
            return false;
        }
        return true;
    }
    // With "/a" as the current folder, "b" becomes "/a/b"; the name is taken as relative to the
    // folder last read.
    if (!sesion_ || !sesion_->cambiarCarpeta(texto + QLatin1Char('/') + PathDirectorio)) {
        estado(QStringLiteral("Error al cambiar de directorio"));
        return false;
    }
    return true;
}

void clsFtp::agregarItem(const QString& texto, const QString& clave)
{
    QTreeWidget* lv = ListView.data();
    if (!lv) return;
    // Passing the list as parent appends the row and makes the list its owner.
    auto* item = new QTreeWidgetItem(lv, QStringList{texto});
    item->setData(0, Qt::UserRole, clave);
    item->setIcon(0, lv->style()->standardIcon(clave == QLatin1String("carpeta") ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    // The new row becomes the current one, which is the row RenombrarArchivo relabels.
    lv->setCurrentItem(item);
    lv->setFocus();
}

bool clsFtp::CrearDirectorio(const QString& NameDirectorio)
{
    if (!sesion_ || !sesion_->crearCarpeta(NameDirectorio)) {
        estado(QStringLiteral("Error al crear el directorio, compruebe el nombre que sea válido"));
        return false;
    }
    agregarItem(NameDirectorio, QStringLiteral("carpeta"));
    return true;
}

bool clsFtp::subirArchivo(const QString& localArchivo, const QString& NombreArchivoRemoto)
{
    // The row is added only after the transfer succeeds; subirArchivo2 does the same transfer and
    // leaves the list alone.
    if (!subirArchivo2(localArchivo, NombreArchivoRemoto)) return false;
    agregarItem(NombreArchivoRemoto, QStringLiteral("archivo"));
    return true;
}

bool clsFtp::subirArchivo2(const QString& localArchivo, const QString& NombreArchivoRemoto)
{
    if (!sesion_ || !sesion_->subir(localArchivo, NombreArchivoRemoto, TipoTransferencia == 1)) {
        estado(QStringLiteral("Error al subir el fichero:") + NombreArchivoRemoto);
        return false;
    }
    return true;
}

bool clsFtp::RenombrarArchivo(const QString& Archivo, const QString& NuevoNombre)
{
    if (!sesion_ || !sesion_->renombrar(Archivo, NuevoNombre)) {
        estado(QStringLiteral("Error al renombrar el fichero:") + NuevoNombre);
        return false;
    }
    if (QTreeWidget* lv = ListView.data()) {
        // The current row is relabelled without comparing it with Archivo, so the caller must have
        // the renamed file selected.
        if (QTreeWidgetItem* it = lv->currentItem()) it->setText(0, NuevoNombre);
        lv->setFocus();
    }
    return true;
}

bool clsFtp::ObtenerArchivo(const QString& ArchivoRemoto, const QString& ArchivoLocal, bool SobreEscribir)
{
    if (!sesion_ || !sesion_->bajar(ArchivoRemoto, ArchivoLocal, SobreEscribir, TipoTransferencia == 1)) {
        estado(QStringLiteral("Error al intentar descargar el fichero: ") + ArchivoRemoto);
        return false;
    }
    estado(QStringLiteral("Archivo descargado correctamente:"));
    return true;
}

bool clsFtp::EliminarArchivo(const QString& Archivo)
{
    // The list is not touched here; the deleted file's row stays until the caller removes it or
    // runs Actualizar.
    if (!sesion_ || !sesion_->borrar(Archivo)) {
        estado(QStringLiteral("Error. No se pudo eliminar el archivo: ") + Archivo);
        return false;
    }
    return true;
}

bool clsFtp::EliminarDirectorio(const QString& Directorio)
{
    if (!sesion_ || !sesion_->borrarCarpeta(Directorio)) {
        estado(QStringLiteral("Error. No se pudo eliminar el Directorio: ") + Directorio);
        return false;
    }
    return true;
}

bool clsFtp::listar(const QString& patron, QList<net::EntradaFtp>* entradas)
{
    // Cleared first, so that without a session the caller gets an empty list and false.
    entradas->clear();
    return sesion_ && sesion_->listar(patron, entradas);
}

QDateTime clsFtp::fechaEntrada(const QDateTime& fecha)
{
    // an entry without a usable date shows the one of the entry before it
    if (fecha.isValid()) ultimaFecha_ = fecha;
    // The date outlives the listing: an undated first entry takes the last date of the previous
    // listing, or 30/12/1899 if there was none.
    return ultimaFecha_;
}

bool clsFtp::ListarArchivos(const QString& QueBusco, bd::RS& pRS)
{
    QList<net::EntradaFtp> entradas;
    const bool ok = listar(QueBusco, &entradas);
    std::vector<QVector<QVariant>> filas;
    for (const net::EntradaFtp& e : std::as_const(entradas)) {
        // Tipo is 0 for folders and 1 for files. Sizes are unrounded kilobytes, 1536 bytes being
        // 1.5, and folders carry 0.
        if (e.carpeta)
            filas.push_back({e.nombre, 0.0, fechaEntrada(e.fecha), 0});
        else
            filas.push_back({e.nombre, double(e.tamano) / 1024.0, fechaEntrada(e.fecha), 1});
    }
    // An empty or failed listing still yields one row, so only the return value tells them apart.
    // Its 1601 date is also remembered for later undated entries.
    if (filas.empty()) filas.push_back({SubirNivel, 0.0, fechaEntrada(ftpFechaCero()), 0});
    pRS = std::make_shared<bd::Recordset>(
        QStringList{QStringLiteral("Nombre"), QStringLiteral("Tamaño"), QStringLiteral("Fecha"), QStringLiteral("Tipo")},
        std::move(filas));
    return ok;
}

bool clsFtp::Actualizar()
{
    QWidget* ventana = formulario_.data();
    if (ventana) ventana->setCursor(Qt::WaitCursor);
    QList<net::EntradaFtp> entradas;
    const bool ok = listar(QStringLiteral("*.*"), &entradas);
    QTreeWidget* lv = ListView.data();
    if (lv) {
        // Sorting is off while filling, otherwise rows would be reordered as they are inserted.
        lv->setSortingEnabled(false);
        // The old rows go even when the listing failed, leaving just the row that leads up.
        lv->clear();
        // Size and date need the second and third columns; a list with more keeps them.
        if (lv->columnCount() < 3) lv->setColumnCount(3);
        auto* arriba = new QTreeWidgetItem(lv, QStringList{SubirNivel});
        arriba->setData(0, Qt::UserRole, QStringLiteral("carpeta"));
        arriba->setIcon(0, lv->style()->standardIcon(QStyle::SP_DirIcon));
        for (const net::EntradaFtp& e : std::as_const(entradas)) {
            const QString clave = e.carpeta ? QStringLiteral("carpeta") : QStringLiteral("archivo");
            auto* it = new QTreeWidgetItem(lv, QStringList{e.nombre, e.carpeta ? QString() : ftpTamanoKb(e.tamano),
                                                           ftpFechaGeneral(fechaEntrada(e.fecha))});
            it->setData(0, Qt::UserRole, clave);
            it->setIcon(0, lv->style()->standardIcon(e.carpeta ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        }
        if (!entradas.isEmpty()) lv->setSortingEnabled(true);
    }
    // No return stands between setting the wait cursor and this line, so a failed listing restores
    // it too.
    if (ventana) ventana->unsetCursor();
    return ok;
}

bool clsFtp::VeoArchivoFTP(const QString& Nombre)
{
    QList<net::EntradaFtp> entradas;
    // The name serves as the listing pattern, and an empty one is refused before asking the
    // server. False can mean an absent file or a failed listing.
    return !Nombre.isEmpty() && listar(Nombre, &entradas) && !entradas.isEmpty();
}
