/*
 * Offers a set of separate maintenance commands, each behind a button: checks and exports that
 * write text files, corrections to vouchers and card debits, a payment code calculator and a small
 * folder browser. Most commands that change data hand a lambda to correr, which asks first, opens
 * one mant::CorridaMant, and turns a thrown mant::Fallo into a run that is closed as failed;
 * cmdRenovaciones_Click follows the same steps by itself. The lambdas work through run.cn() so
 * that their writes belong to the run, and they keep the counts in run.conteo. habilitar locks the
 * buttons while a command works. Command5 writes out the amounts lot 483 holds at that moment, so
 * what Command4 adds reaches the file if it has run before.
 */
#include "tools/frmControles.h"
#include "cards/clsVenTarjetas.h"
#include "customers/clsClientes.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/fechas.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "renewals/clsRenovaciones.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include "shell/Exportar.h"
#include "shell/globales.h"
#include "tools/CorridaMant.h"
#include "tools/Herramientas.h"
#include "tools/frmExpoWeb.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <functional>

QEL_VENTANA(frmControles);

namespace frmcontroles_ {

// QSaveFile writes to a temporary file and puts it in place at commit, so a failure up to that
// point leaves an earlier file as it was. The result of write is not looked at because commit
// fails after a write error.
bool escribir(const QString& ruta, const QByteArray& bytes, bool soloDueno)
{
    // A folder that cannot be made shows up as a failure of the open below.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    if (!f.commit())
        return false;
    // With soloDueno the permissions are part of success: a false from here means the file is in
    // place but its permissions could not be set.
    return !soloDueno || QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// An entry of a list that keeps the database's order of names (a Spanish reader's: "alba"
// before "Zoe", "Ñandú" after "Nuñez"), given as its place; text order would put every
// capital first.
constexpr int PUESTO = Qt::UserRole + 1;
class ItemPorPuesto : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // The list calls this to sort. Places compare as numbers, so 2 goes before 10, which text
    // would reverse. If either entry has no place, the two compare as the base class does it.
    bool operator<(const QListWidgetItem& otro) const override
    {
        const QVariant a = data(PUESTO), b = otro.data(PUESTO);
        if (a.isValid() && b.isValid()) return a.toInt() < b.toInt();
        return QListWidgetItem::operator<(otro);
    }
};

// How LineaPaso writes a column: Numero bare, Texto between double quotes, Fecha between single
// quotes, Flag as 1 or 0, Importe through ImporteWeb.
enum class Clase { Numero, Texto, Fecha, Flag, Importe };
// Bits, joined with | in the table and tested with & in LineaPaso; a new change needs the next
// free power of two, 16.
enum Cambio { Ninguno = 0, PuntoYComa = 1, Comillas = 2, Renglones = 4, ComaAPuntoYComa = 8 };
// The column name must be one that SELECT * on Clientes returns, since LineaPaso looks the value
// up by it.
struct CampoPaso { const char* columna; Clase clase; int cambios; };

// The 50 columns of the customer text file, in their order.
const CampoPaso kPaso[] = {
    {"Cli_Cod", Clase::Numero, 0}, {"Cli_Estado", Clase::Texto, 0}, {"Cli_Nombre", Clase::Texto, PuntoYComa},
    {"Cli_Domicilio", Clase::Texto, PuntoYComa | Comillas}, {"Cli_CPA", Clase::Texto, 0},
    {"Cli_Localidad", Clase::Texto, PuntoYComa}, {"Cli_Prov", Clase::Numero, 0}, {"Cli_Tel", Clase::Texto, PuntoYComa},
    {"Cli_Fax", Clase::Texto, PuntoYComa}, {"Cli_Celular", Clase::Texto, PuntoYComa}, {"Cli_Email", Clase::Texto, PuntoYComa},
    {"Cli_Licencia", Clase::Texto, PuntoYComa | Comillas}, {"Cli_Imputacion", Clase::Numero, 0},
    {"Cli_CondiPago", Clase::Numero, 0}, {"Cli_FacNombre", Clase::Texto, PuntoYComa}, {"Cli_CUIT", Clase::Texto, PuntoYComa},
    {"Cli_TipoIva", Clase::Numero, 0}, {"Cli_FacDomicilio", Clase::Texto, PuntoYComa},
    {"Cli_FacCPA", Clase::Texto, ComaAPuntoYComa}, {"Cli_FacLocalidad", Clase::Texto, PuntoYComa},
    {"Cli_FacProv", Clase::Numero, 0}, {"Cli_Despacho", Clase::Numero, 0}, {"Cli_Etiqueta", Clase::Flag, 0},
    {"Cli_Tarjeta", Clase::Numero, 0}, {"Cli_NroTarjeta", Clase::Texto, ComaAPuntoYComa},
    {"Cli_FInstalacion", Clase::Fecha, 0}, {"Cli_FUltInst", Clase::Fecha, 0}, {"Cli_Migracion", Clase::Fecha, 0},
    {"Cli_Equipo", Clase::Texto, ComaAPuntoYComa | Comillas | Renglones}, {"Cli_Vendedor", Clase::Numero, 0},
    {"Cli_Zona", Clase::Numero, 0}, {"Cli_Interfaces", Clase::Texto, ComaAPuntoYComa | Comillas | Renglones},
    {"Cli_Version", Clase::Numero, 0}, {"Cli_FechaAlta", Clase::Fecha, 0}, {"Cli_FechaModi", Clase::Fecha, 0},
    {"Cli_UserAlta", Clase::Numero, 0}, {"Cli_UserModi", Clase::Numero, 0},
    {"Cli_Observaciones", Clase::Texto, PuntoYComa | Comillas | Renglones}, {"Cli_Negro", Clase::Flag, 0},
    {"Cli_TipoAbo", Clase::Numero, 0}, {"Cli_Saldo", Clase::Importe, 0}, {"Cli_Empresa", Clase::Numero, 0},
    {"Cli_EstVisita", Clase::Numero, 0}, {"Cli_MailDeuda", Clase::Flag, 0}, {"Cli_HorarioAtencion", Clase::Texto, PuntoYComa},
    {"Cli_CantPuestos", Clase::Numero, 0}, {"Cli_EmailFac", Clase::Texto, PuntoYComa}, {"Cli_Nube", Clase::Flag, 0},
    {"Cli_PT", Clase::Numero, 0},
};

} // namespace frmcontroles_

using namespace frmcontroles_;

// Builds the controls, fills the folder browser from the current folder, lays everything out and
// connects the signals last. Several captions double as displays later: Command2 and Command7 show
// progress on the button itself, and Label4 and Label5 show the vouchers that Command8 handles.
frmControles::frmControles()
{
    setTabulacionVisible(true);
    setObjectName("frmControles");
    setCaption("Controles Varios");
    setSinMaximizar(true);
    cmdCuit = ui::Boton(this, "cmdCuit", "Control de CUIT");
    cmdRenovaciones = ui::Boton(this, "cmdRenovaciones", "Renovaciones");
    cmdExpoClientes = ui::Boton(this, "cmdExpoClientes", "Expo Cli Csv");
    cmdPaso = ui::Boton(this, "cmdPaso", "Paso");
    cmdDupli = ui::Boton(this, "cmdDupli", "NC Dupli");
    cmdRapi = ui::Boton(this, "cmdRapi", "Rapipago");
    Command7 = ui::Boton(this, "Command7", "Regenro Cod Rapip NW");
    Command2 = ui::Boton(this, "Command2", "Command2");
    auto* Frame1 = new QGroupBox("Frame1", this);
    Frame1->setObjectName("Frame1");
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName("Text1");
    Command1 = ui::Boton(Frame1, "Command1", "Dig Ver");
    auto* Label2 = new QLabel("Label2", Frame1);
    Label2->setObjectName("Label2");
    Text2 = new QLineEdit("Text2", Frame1);
    Text2->setObjectName("Text2");
    auto* lf = new QGridLayout(Frame1);
    lf->addWidget(new QLabel("Cliente:", Frame1), 0, 0);
    lf->addWidget(Text1, 0, 1);
    lf->addWidget(Command1, 0, 2);
    lf->addWidget(new QLabel("Digito:", Frame1), 1, 0);
    lf->addWidget(Label2, 1, 1);
    lf->addWidget(new QLabel("Codigo Banelco:", Frame1), 2, 0);
    lf->addWidget(Text2, 2, 1, 1, 2);
    Command8 = ui::Boton(this, "Command8", "Descuentos");
    Command3 = ui::Boton(this, "Command3", "Command3");
    Label4 = new QLabel("Label4", this);
    Label4->setObjectName("Label4");
    Label5 = new QLabel("Label5", this);
    Label5->setObjectName("Label5");
    Command4 = ui::Boton(this, "Command4", "Command4");
    Command5 = ui::Boton(this, "Command5", "Command5");
    auto* Frame2 = new QGroupBox(QString::fromUtf8("Tarjetas X Saldo"), this);
    Frame2->setObjectName("Frame2");
    QFont negrita = Frame2->font();
    negrita.setBold(true);
    Frame2->setFont(negrita);
    txtLotes = new QLineEdit(Frame2);
    txtLotes->setObjectName("txtLotes");
    Command9 = ui::Boton(Frame2, "Command9", "Modificar Presentación");
    auto* l2 = new QGridLayout(Frame2);
    auto* leyenda = new QLabel("Los Clientes se leen del archivo descuentos.txt", Frame2);
    auto* etiquetaLotes = new QLabel("Nro Lotes (separados por coma):", Frame2);
    // Children take the group box's font, so the bold set for its title would reach them too; it
    // is switched off on each one to leave the title alone in bold.
    for (QWidget* w : std::initializer_list<QWidget*>{leyenda, etiquetaLotes, txtLotes, Command9}) {
        QFont f = w->font();
        f.setBold(false);
        w->setFont(f);
    }
    l2->addWidget(leyenda, 0, 0, 1, 2);
    l2->addWidget(etiquetaLotes, 1, 0);
    l2->addWidget(txtLotes, 1, 1);
    l2->addWidget(Command9, 2, 1);
    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");
    // With sorting on, an entry takes its place when it is added, so whatever the comparison reads
    // must be set on it before addItem.
    lst1->setSortingEnabled(true);
    Label3 = new QLabel("0/0", this);
    Label3->setObjectName("Label3");
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Dir1 = new QListWidget(this);
    Dir1->setObjectName("Dir1");
    File1 = new QListWidget(this);
    File1->setObjectName("File1");
    // the mounted volumes and the current folder's root, that one chosen; its folder and every file in it
    const QString actual = QDir::currentPath();
    QStringList volumenes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) volumenes << v.rootPath();
    // the toolkit's list leaves out volumes it takes for system ones (a tmpfs such as
    // /dev/shm): the folder's own volume is always offered, or "/" would stand for it
    if (const QStorageInfo propia(actual); propia.isValid()) volumenes << propia.rootPath();
    QString raizActual;
    // The second result is the entry that holds the current folder; it is always in the returned
    // list, so findText below can select it.
    Drive1->addItems(Unidades(actual, volumenes, &raizActual));
    Drive1->setCurrentIndex(Drive1->findText(raizActual));
    carpetaDir1_ = actual;
    listarCarpetas();
    // No pattern, so the first view lists the files of the folder whatever their names; once the
    // user moves, Dir1_Change narrows the list to sr*.txt.
    listarArchivos(actual, {});

    auto* l = new QGridLayout(this);
    l->addWidget(cmdCuit, 0, 0);
    l->addWidget(cmdRenovaciones, 1, 0);
    l->addWidget(cmdExpoClientes, 2, 0);
    l->addWidget(cmdPaso, 3, 0);
    l->addWidget(cmdDupli, 4, 0);
    l->addWidget(cmdRapi, 5, 0);
    l->addWidget(Command7, 6, 0);
    l->addWidget(Command2, 7, 0);
    l->addWidget(Frame1, 8, 0);
    l->addWidget(Command4, 0, 2);
    l->addWidget(Command5, 1, 2);
    l->addWidget(Frame2, 2, 2, 3, 1);
    l->addWidget(Command3, 8, 2);
    l->addWidget(Command8, 5, 2);
    l->addWidget(Label4, 6, 2);
    l->addWidget(Label5, 7, 2);
    l->addWidget(lst1, 0, 1, 10, 1);
    auto* navegador = new QGridLayout;
    navegador->addWidget(Drive1, 0, 0);
    navegador->addWidget(Label3, 0, 1);
    navegador->addWidget(Dir1, 1, 0);
    navegador->addWidget(File1, 1, 1);
    l->addLayout(navegador, 9, 2);
    l->setRowStretch(9, 1);
    l->setColumnStretch(1, 1);

    QObject::connect(cmdCuit, &QPushButton::clicked, this, [this] { cmdCuit_Click(); });
    QObject::connect(cmdRenovaciones, &QPushButton::clicked, this, [this] { cmdRenovaciones_Click(); });
    QObject::connect(cmdExpoClientes, &QPushButton::clicked, this, [this] { cmdExpoClientes_Click(); });
    QObject::connect(cmdPaso, &QPushButton::clicked, this, [this] { cmdPaso_Click(); });
    QObject::connect(cmdDupli, &QPushButton::clicked, this, [this] { cmdDupli_Click(); });
    QObject::connect(cmdRapi, &QPushButton::clicked, this, [this] { cmdRapi_Click(); });
    QObject::connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    QObject::connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    // An entry is a bare folder name or "..", so it is joined to the folder on show: ".." in /a/b
    // gives /a/b/.., which Dir1_Change cleans to /a.
    QObject::connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
        Dir1_Change(QDir(carpetaDir1_).absoluteFilePath(i->text()));
    });
}

// Returns the volumes without empty or repeated entries and, through raiz when it is given, the
// one that holds the folder. It reads nothing from the window, so it can be called with a made-up
// list of volumes.
QStringList frmControles::Unidades(const QString& carpeta, const QStringList& volumenes, QString* raiz)
{
    // the deepest volume that holds the folder; where the volume list does not show it (a
    // container, a chroot) the file system's own root
    const QString ruta = QDir(carpeta).canonicalPath().isEmpty() ? QDir::cleanPath(QDir(carpeta).absolutePath())
                                                                 : QDir(carpeta).canonicalPath();
    // The slash added at the end keeps a volume from claiming a neighbour with the same beginning:
    // /home holds /home/datos but not /homework. The root already ends in a slash and gets no
    // second one.
    auto contiene = [&](const QString& v) {
        const QString r = QDir::cleanPath(v);
        return ruta == r || ruta.startsWith(r.endsWith('/') ? r : r + '/');
    };
    QStringList lista;
    QString elegida;
    for (const QString& v : volumenes) {
        if (v.isEmpty() || lista.contains(v)) continue;
        lista << v;
        // The longest path wins: for /home/datos, with / and /home in the list, /home is chosen
        // whatever their order. The empty starting value has length 0, so the first volume that
        // fits is taken.
        if (contiene(v) && QDir::cleanPath(v).size() > QDir::cleanPath(elegida).size()) elegida = v;
    }
    // With no volume that fits, the root of the path is chosen and added to the list, so the
    // caller can rely on finding the result there.
    if (elegida.isEmpty()) {
        elegida = QDir(ruta).rootPath();
        if (!lista.contains(elegida)) lista << elegida;
    }
    if (raiz) *raiz = elegida;
    return lista;
}

// An index of -1 means that no volume is selected, and the folder view stays as it is.
void frmControles::Drive1_Change()
{
    if (Drive1->currentIndex() >= 0) Dir1_Change(Drive1->currentText());
}

// Moves the browser to another folder. A folder that is gone changes nothing, so the lists keep
// matching carpetaDir1_. The cleaned path is stored before listing because listarCarpetas reads
// the member.
void frmControles::Dir1_Change(const QString& carpeta)
{
    const QDir d(carpeta);
    if (!d.exists()) return;
    carpetaDir1_ = QDir::cleanPath(d.absolutePath());
    listarCarpetas();
    listarArchivos(carpetaDir1_, {"sr*.txt"});
}

void frmControles::listarCarpetas()
{
    Dir1->clear();
    QDir d(carpetaDir1_);
    // The root has no parent to go up to, so ".." is left out there.
    if (!d.isRoot()) Dir1->addItem("..");
    Dir1->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

// An empty pattern means no filter and lists the files of the folder under any name.
void frmControles::listarArchivos(const QString& carpeta, const QStringList& patron)
{
    File1->clear();
    // name filters compare without regard to case unless asked otherwise
    File1->addItems(QDir(carpeta).entryList(patron, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QStringList frmControles::File1Nombres() const
{
    QStringList r;
    for (int i = 0; i < File1->count(); ++i) r << File1->item(i)->text();
    return r;
}

void frmControles::Form_Load() { herramientas::soloAdministradores(this); }

// Locks or frees the window for a command: corriendo_ is what correr, Command5 and Command9 test
// before they start, and the search for buttons also reaches those inside the frames. It sets the
// state instead of counting, so calls do not nest, and each path that passes false must reach a
// later call with true.
void frmControles::habilitar(bool si)
{
    corriendo_ = !si;
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(si);
}

// Writes the codes of active customers whose CUIT fails ValidarCUIT, one per line. It changes no
// data, so it needs neither a question nor a maintenance run.
void frmControles::cmdCuit_Click()
{
    // Users numbered 3 or higher get no reaction at all; the export handlers and
    // cmdRenovaciones_Click repeat this test, and correr makes it for the commands that go through
    // it.
    if (IdUsuario >= 3)
        return;
    habilitar(false);
    const QString ruta = rutas::CarpetaCompartida("MalCuit.txt");
    // The earlier list goes first because no file is written when there is nothing to report; an
    // old one would otherwise pass for the result of this check.
    QFile::remove(ruta);
    clsClientes cli;
    bd::RS rs = cli.LeoClientes("Cli_Estado = 1 And Cli_Negro = 0", "Cli_Cod", 1, 0);
    QString texto;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        QString cuit = rs->campo("Cli_CUIT").texto();
        // Result 1 is listed as "Incorrecto" and 2 as "Digitos"; any other value adds no line.
        const int r = ValidarCUIT(cuit);
        if (r == 1)
            texto += rs->campo("Cli_Cod").texto() + " Incorrecto\r\n";
        else if (r == 2)
            texto += rs->campo("Cli_Cod").texto() + " Digitos\r\n";
        relleno_.seguir();
    }
    habilitar(true);
    // The text is converted to Windows-1252 as a whole and written once, after the loop, so the
    // file is not left half filled by an interrupted check.
    if (!texto.isEmpty() && !escribir(ruta, codif::aWindows1252(texto), false)) {
        ui::MsgBox("No se pudo escribir el archivo " + ruta + ".", ui::vbExclamation);
        return;
    }
    ui::MsgBox("Listo CUIT");
}

// Builds one customer's line for the text file by walking kPaso, which fixes both the order of the
// fields and the treatment of each. The line carries no line end; the caller adds it.
QString frmControles::LineaPaso(const bd::Recordset& rs)
{
    // A constant "0" goes first: with the 49 entries of kPaso it makes 50 fields per line.
    QStringList campos{"0"};
    for (const CampoPaso& c : kPaso) {
        const bd::Valor v = rs.campo(c.columna);
        switch (c.clase) {
        case Clase::Numero:
            // A null number leaves its field empty, which keeps it apart from a stored 0 and keeps
            // the later fields in their positions.
            campos << (v.esNulo() ? QString() : v.texto().trimmed());
            break;
        case Clase::Flag:
            campos << (v.booleano() ? "1" : "0");
            break;
        case Clase::Fecha:
            // A date goes without its time, as '2019-08-01'; a null one leaves the field empty,
            // without quotes.
            campos << (v.esNulo() ? QString() : "'" + v.fecha().toString("yyyy-MM-dd") + "'");
            break;
        case Clase::Importe:
            campos << (v.esNulo() ? QString() : frmExpoWeb::ImporteWeb(v.moneda()));
            break;
        case Clase::Texto: {
            QString t = v.texto();
            // The semicolon separates the fields, so in these columns it becomes a comma: "Av. Sur
            // 10; 2" turns into "Av. Sur 10, 2".
            if (c.cambios & PuntoYComa)
                t.replace(';', ',');
            // The opposite change, for columns where commas become semicolons; there the enclosing
            // quotes are what keeps the text in one field. No column asks for both: this step
            // would turn the commas made by the one before back into semicolons.
            if (c.cambios & ComaAPuntoYComa)
                t.replace(',', ';');
            // A double quote inside the text would close the field early, so it becomes a single
            // one.
            if (c.cambios & Comillas)
                t.replace('"', '\'');
            if (c.cambios & Renglones) {
                // any kind of line break (a note typed on two lines stores a bare line feed)
                // would split the customer's line
                static const QRegularExpression saltos(QStringLiteral("\\r\\n|[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
                // The pair of carriage return and line feed is the first alternative, so it counts
                // as one break: "a\r\nb" gives "a. b" and not "a. . b".
                t.replace(saltos, QStringLiteral(". "));
            }
            campos << "\"" + t + "\"";
            break;
        }
        }
    }
    return campos.join(';');
}

// Writes the customer table to krdclientes.txt in order of code and fills the list on screen in
// order of name. It reads the table by its own query, without the class's filters. With a failed
// query or an empty table it stops before the list or the file is touched.
void frmControles::cmdPaso_Click()
{
    if (IdUsuario >= 3)
        return;
    habilitar(false);
    // every row as stored, whatever its columns hold
    bd::Conexion cn(CadenaConexion);
    bd::RS rs;
    if (cn.abrir())
        rs = cn.consultar("SELECT * FROM Clientes ORDER BY Cli_Cod");
    if (!rs || rs->Eof()) {
        habilitar(true);
        ui::MsgBox("Error");
        return;
    }
    // each customer's place among the names in the order of every other list of customers
    QHash<int, int> puestos;
    // Null names go last, and equal names are settled by code, so each customer gets one definite
    // place.
    bd::RS orden = cn.consultar("SELECT Cli_Cod FROM Clientes ORDER BY CASE WHEN Cli_Nombre IS NULL THEN 1 ELSE 0 END, "
                                "Cli_Nombre, Cli_Cod");
    // Places count from 0: with customer 1 called "Zoe" and customer 2 called "alba", the map
    // holds 1 for the first and 0 for the second. If this query fails the map stays empty, and the
    // list falls back to text order while the file is still written.
    for (int i = 0; orden && !orden->Eof(); orden->MoveNext()) puestos.insert(orden->campo("Cli_Cod").entero(), i++);
    lst1->clear();
    QString texto;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int cod = rs->campo("Cli_Cod").entero();
        // The list takes ownership of the entry at addItem. Its code goes into UserRole and its
        // place into PUESTO before that, because the list sorts at insertion.
        auto* it = new frmcontroles_::ItemPorPuesto(rs->campo("Cli_Nombre").texto());
        it->setData(Qt::UserRole, cod);
        if (const auto p = puestos.constFind(cod); p != puestos.cend()) it->setData(frmcontroles_::PUESTO, *p);
        lst1->addItem(it);
        // The file follows the outer query, by code; the order of the names affects the list
        // alone.
        texto += LineaPaso(*rs) + "\r\n";
        relleno_.seguir();
    }
    habilitar(true);
    // the file carries card numbers: readable by its owner only
    const QString ruta = rutas::CarpetaCompartida("krdclientes.txt");
    // The conversion and the write come after the loop, so the list on screen is already filled
    // when the write fails.
    if (!escribir(ruta, codif::aWindows1252(texto), true)) {
        ui::MsgBox("No se pudo escribir el archivo " + ruta + ".", ui::vbExclamation);
        return;
    }
    ui::MsgBox("Termine");
}

// Gives a placeholder renewal to each customer that has none. The query picks customers by that
// absence, so those served by a completed run are not picked again. It is written out by hand
// instead of through correr, with the same order of steps: ask, lock, start, work, close, unlock,
// report.
void frmControles::cmdRenovaciones_Click()
{
    if (IdUsuario >= 3)
        return;
    if (ui::MsgBox("¿Agrega una renovación vacía a cada cliente que no tiene ninguna?",
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    habilitar(false);
    mant::CorridaMant run("Renovaciones vacías", "clientes sin renovaciones", false);
    QString motivo;
    // A run that did not start is not closed with terminar; the reason is shown and the buttons
    // come back.
    if (!run.iniciar(&motivo)) {
        habilitar(true);
        ui::MsgBox(motivo, ui::vbExclamation);
        return;
    }
    bd::RS rs = run.cn().consultar("SELECT Cli_Cod FROM Clientes WHERE NOT EXISTS "
                                   "(SELECT 1 FROM Renovaciones WHERE Ren_Cli = Cli_Cod) ORDER BY Cli_Cod");
    bool ok = rs != nullptr;
    QString mensaje = ok ? QStringLiteral("Listo Renovaciones") : run.cn().error().descripcion;
    // Built on the run's connection, so that what it adds is undone together with the run.
    clsRenovaciones ren(run.cn());
    for (; ok && !rs->Eof(); rs->MoveNext()) {
        ++run.conteo.leidos;
        // One object serves all customers, so the fields are set again on each turn instead of
        // relying on what the previous call left in them.
        ren.Cli = rs->campo("Cli_Cod").entero();
        ren.Fecha = FechaNula();
        ren.NroCli = "0000";
        ren.Comentario = "Sin Datos";
        ren.Meses = 0;
        ren.UserAlta = IdUsuario;
        ren.Vto = " ";
        // The first failure ends the loop, and ok = false makes the run close as failed, so the
        // renewals added before it do not stay either.
        if (!ren.addRenovaciones()) {
            ok = false;
            mensaje = QStringLiteral("No se pudo agregar la renovación del cliente %1: %2").arg(ren.Cli).arg(run.cn().error().descripcion);
            break;
        }
        ++run.conteo.escritos;
        relleno_.seguir();
    }
    // terminar stands on the left of && on purpose: it must run for a failed command too. With ok
    // first, a failure would skip it and leave the run unclosed. The result is true when the work
    // went well and the closing did as well.
    ok = run.terminar(ok, mensaje) && ok;
    habilitar(true);
    ui::MsgBox(mensaje + "\n" + (ok ? run.conteo.texto() : run.conteo.textoDeshecho()), ok ? ui::vbOKOnly : ui::vbExclamation);
}

// Strips the marks and words people type around a number: "Tel. (11) 4444-5555 int 12/15" becomes
// "114444555512/15", so the digits of an extension run on after the number. The slash stays,
// because cmdExpoClientes_Click splits on it.
QString frmControles::LimpiarTelefono(const QString& tel)
{
    QString t = tel;
    // Spaces and dots go before the words, so "t.e.l" has already become "tel" when that word is
    // looked for.
    for (const char* s : {" ", ":", "*", ".", "tel", "movil", "int", "(", ")", "-"})
        t.remove(QString::fromLatin1(s), Qt::CaseInsensitive);
    return t;
}

// Writes a phone list of active customers to AgendaCli.csv in the program's folder: code and name
// in one field, then two fields for each of the three phone columns, seven in a line.
void frmControles::cmdExpoClientes_Click()
{
    if (IdUsuario >= 3)
        return;
    habilitar(false);
    bd::Conexion cn(CadenaConexion);
    bd::RS rs;
    if (cn.abrir())
        rs = cn.consultar("SELECT Cli_Cod, Cli_Nombre, Cli_Tel, Cli_Celular, Cli_Fax FROM Clientes "
                          "WHERE Cli_Estado = 1 ORDER BY Cli_Cod");
    QString texto;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // four digits at least; a longer code is written whole
        // every field read as text by a spreadsheet, and closed with the same mark
        QString linea = TextoDePlanilla(rs->campo("Cli_Cod").texto().trimmed().rightJustified(4, '0') + "-"
                                        + rs->campo("Cli_Nombre").texto()) + "'";
        for (const char* col : {"Cli_Tel", "Cli_Celular", "Cli_Fax"}) {
            // The parts on either side of the first slash fill the two fields of the column; parts
            // after a second slash are not exported. "4444/5555/6666" gives 4444 and 5555.
            const QStringList partes = LimpiarTelefono(rs->campo(col).texto()).split('/');
            // Splitting an empty text still yields one part, an empty one. Without this test a
            // customer with no phone would get bare marks instead of an empty field.
            const bool vacio = partes.size() == 1 && partes[0].isEmpty();
            linea += ";" + (vacio ? QString() : TextoDePlanilla(partes[0]) + "'");
            linea += ";" + (partes.size() > 1 ? TextoDePlanilla(partes[1]) + "'" : QString());
        }
        texto += linea + "\r\n";
    }
    habilitar(true);
    const QString ruta = QDir(RutaAplicacion).filePath("AgendaCli.csv");
    // A failed read is told apart from a table with no active customers: the first leaves the
    // earlier file alone, the second writes an empty one.
    if (!rs) {
        ui::MsgBox("No se pudo leer los clientes: " + cn.error().descripcion, ui::vbExclamation);
        return;
    }
    if (!escribir(ruta, codif::aWindows1252(texto), false)) {
        ui::MsgBox("No se pudo escribir el archivo " + ruta + ".", ui::vbExclamation);
        return;
    }
    ui::MsgBox("termine");
}

// Carries a command that changes data from the question to the closing message. The body receives
// the run, does its work through run.cn(), keeps run.conteo and returns the closing text; to give
// up it throws mant::Fallo with the reason, the one exception type caught here. The result is true
// when the work succeeded and the run was closed well.
bool frmControles::correr(const QString& pregunta, const QString& comando, const QString& seleccion,
                          const std::function<QString(mant::CorridaMant&)>& cuerpo, bool soloAgrega)
{
    if (IdUsuario >= 3 || corriendo_)
        return false;
    // "No" is the default button, so pressing Enter by habit changes nothing. The run is created
    // after the answer, so a refusal starts none.
    if (ui::MsgBox(pregunta, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return false;
    habilitar(false);
    mant::CorridaMant run(comando, seleccion, soloAgrega);
    QString mensaje;
    // When the start fails, mensaje holds the reason, and both the body and terminar are skipped.
    bool ok = run.iniciar(&mensaje);
    if (ok) {
        try {
            mensaje = cuerpo(run);
        } catch (const mant::Fallo& f) {
            ok = false;
            mensaje = f.mensaje;
        }
        // A body that ended well but read nothing counts as a failure, so an empty selection is
        // not reported as work done.
        if (ok && run.nadaLeido()) {
            ok = false;
            // the lines the run could not take go with the refusal, to be corrected
            const qsizetype revisar = mensaje.indexOf(QStringLiteral("Revisar:"));
            // Keeps what follows from the word "Revisar:" and drops the closing text before it,
            // which would claim success: "termine\nRevisar:\n..." loses its "termine". A body
            // whose list must survive this has to use that exact word.
            mensaje = run.textoNadaLeido() + (revisar >= 0 ? "\n" + mensaje.mid(revisar) : QString());
        }
        // terminar is called first so that it also closes a failed run; the counts are added to
        // the text afterwards, so the message it receives is without them.
        ok = run.terminar(ok, mensaje) && ok;
        mensaje += "\n" + (ok ? run.conteo.texto() : run.conteo.textoDeshecho());
    }
    habilitar(true);
    ui::MsgBox(mensaje, ok ? ui::vbOKOnly : ui::vbExclamation);
    return ok;
}

namespace frmcontroles_ {

// Writes a text column of a voucher when it changes, with its old and new value in the log.
void cambiarTexto(mant::CorridaMant& run, qint64 id, const char* columna, const QString& antes, const QString& despues)
{
    // Counts values, not vouchers: Command2 calls this up to three times for one voucher, which
    // then adds three to the count read.
    ++run.conteo.leidos;
    // An equal value is neither logged nor written, so repeating a command that has already been
    // applied counts its values as skipped.
    if (antes == despues) {
        ++run.conteo.omitidos;
        return;
    }
    // The log entry comes before the update. If the update fails, the exception ends the run as
    // failed and neither of the two stays.
    run.cambio("Ventas", QString::number(id), columna, antes, despues);
    // The column name becomes part of the statement, so it must be a constant from the code; the
    // value and the id travel as parameters.
    if (!run.cn().ejecutar(QStringLiteral("UPDATE Ventas SET %1 = ? WHERE FVen_Id = ?").arg(columna),
                           {bd::pTexto("v", 0, despues), bd::pEntero("i", id)}))
        throw mant::Fallo(QStringLiteral("No se pudo actualizar el comprobante %1: %2").arg(id).arg(run.cn().error().descripcion));
    ++run.conteo.escritos;
}

// Turns a null recordset into a mant::Fallo, so the loops of the callers can use the result
// without a test. The message speaks of vouchers; the commands that read debits make their own
// check to give their own text.
bd::RS consultar(mant::CorridaMant& run, const QString& sql, const QList<bd::Parametro>& ps = {})
{
    bd::RS rs = run.cn().consultar(sql, ps);
    if (!rs)
        throw mant::Fallo(QStringLiteral("No se pudo leer los comprobantes: ") + run.cn().error().descripcion);
    return rs;
}

} // namespace frmcontroles_

// Renumbers a fixed set of class C notes without a gap, in order of id. The join drops vouchers
// whose customer has no row.
void frmControles::cmdDupli_Click()
{
    correr(QStringLiteral("¿Renumera desde 3 las notas de crédito C de la empresa 9, punto de venta 2, del 01/08/2019, sin CAE?"),
           "NC Dupli", "empresa 9, PV 2, tipo C, 01/08/2019, sin CAE", [](mant::CorridaMant& run) {
               bd::RS rs = consultar(run,
                   "SELECT FVen_Id, FVen_Nro FROM Ventas INNER JOIN Clientes ON Cli_Cod = FVen_Cliente "
                   "WHERE FVen_Empresa = 9 AND FVen_Fecha = ? AND UPPER(FVen_Tipo) = 'C' AND FVen_CAEVto < ? "
                   "AND FVen_PV = 2 ORDER BY FVen_Id",
                   {bd::pFecha("f", QDateTime(QDate(2019, 8, 1), QTime(0, 0))), bd::pFecha("v", QDateTime(QDate(2000, 1, 1), QTime(0, 0)))});
               // Starts one below the first number, because the loop adds before it uses it: the
               // first note becomes 3. A note that already has its number still uses it up. Stored
               // as 3, 3 and 4, the first stays, the second becomes 4 and the third 5.
               int numero = 2;
               for (; !rs->Eof(); rs->MoveNext()) {
                   ++numero;
                   ++run.conteo.leidos;
                   const qint64 id = rs->campo("FVen_Id").largo();
                   const int antes = rs->campo("FVen_Nro").entero();
                   if (antes == numero) {
                       ++run.conteo.omitidos;
                       continue;
                   }
                   // Both numbers are logged, so the log tells which note held which number before
                   // the run.
                   run.cambio("Ventas", QString::number(id), "FVen_Nro", QString::number(antes), QString::number(numero));
                   if (!run.cn().ejecutar("UPDATE Ventas SET FVen_Nro = ? WHERE FVen_Id = ?", {bd::pEntero("n", numero), bd::pEntero("i", id)}))
                       throw mant::Fallo(QStringLiteral("No se pudo renumerar el comprobante %1: %2").arg(id).arg(run.cn().error().descripcion));
                   ++run.conteo.escritos;
               }
               return QStringLiteral("termine");
           });
}

// Rebuilds FVen_RapiPNW from the code kept in FVen_RapiP, which is left as it is. Because the text
// is derived from that column alone, a second run finds the same values and changes nothing.
void frmControles::cmdRapi_Click()
{
    correr(QStringLiteral("¿Regenera el texto del código RapiPago de las facturas X de la empresa 6 desde el 01/04/2012?"),
           "Rapipago", "empresa 6, tipo X, desde 01/04/2012", [this](mant::CorridaMant& run) {
               bd::RS rs = consultar(run,
                   "SELECT FVen_Id, FVen_RapiP, FVen_RapiPNW FROM Ventas WHERE FVen_Empresa = 6 AND UPPER(FVen_Tipo) = 'X' "
                   "AND FVen_Fecha >= ? ORDER BY FVen_Id",
                   {bd::pFecha("f", QDateTime(QDate(2012, 4, 1), QTime(0, 0)))});
               for (; !rs->Eof(); rs->MoveNext()) {
                   cambiarTexto(run, rs->campo("FVen_Id").largo(), "FVen_RapiPNW", rs->campo("FVen_RapiPNW").texto(),
                                CodigoBarras(rs->campo("FVen_RapiP").texto().trimmed()));
                   relleno_.seguir();
               }
               return QStringLiteral("Listo Rapipago");
           });
}

// Makes the same text as cmdRapi_Click for another selection: company 6, point of sale 1, any type
// of voucher, and dates strictly after the first instant of 01/11/2014, where the other one
// includes its starting date.
void frmControles::Command7_Click()
{
    correr(QStringLiteral("¿Regenera el texto del código RapiPago de la empresa 6, punto de venta 1, posteriores al 01/11/2014?"),
           "Regenro Cod Rapip NW", "empresa 6, PV 1, después del 01/11/2014", [this](mant::CorridaMant& run) {
               bd::RS rs = consultar(run,
                   "SELECT FVen_Id, FVen_RapiP, FVen_RapiPNW FROM Ventas WHERE FVen_Fecha > ? AND FVen_Empresa = 6 "
                   "AND FVen_PV = 1 ORDER BY FVen_Fecha, FVen_PV, FVen_Nro, FVen_Id",
                   {bd::pFecha("f", QDateTime(QDate(2014, 11, 1), QTime(0, 0)))});
               // The button's caption is the counter of rows still to do, padded to five digits:
               // 42 shows as "00042". Events are handled once before the loop so that the starting
               // figure is painted.
               int quedan = rs->RecordCount();
               Command7->setText("Registros: " + QString::number(quedan).rightJustified(5, '0'));
               ui::DoEvents();
               for (; !rs->Eof(); rs->MoveNext()) {
                   cambiarTexto(run, rs->campo("FVen_Id").largo(), "FVen_RapiPNW", rs->campo("FVen_RapiPNW").texto(),
                                CodigoBarras(rs->campo("FVen_RapiP").texto().trimmed()));
                   Command7->setText("Registros: " + QString::number(--quedan).rightJustified(5, '0'));
                   relleno_.seguir();
               }
               return QStringLiteral("Registros: 00000");
           });
}

// Rebuilds the RapiPago text and both Banelco columns of company 6's vouchers. Codes that cannot
// be made do not stop the run: the voucher is listed with the reason, its stored Banelco values
// stay, and the loop goes on.
void frmControles::Command2_Click()
{
    correr(QStringLiteral("¿Regenera los códigos RapiPago y Banelco de la empresa 6 numerados desde 1257?"),
           "Command2", "empresa 6, número mayor que 1256", [this](mant::CorridaMant& run) {
               // Read once before the loop, so all vouchers of a run get the same prefix.
               const QString prefijo = config::texto("ParametrosEmpresa/PrefijoBanelco");
               bd::RS rs = consultar(run,
                   "SELECT FVen_Id, FVen_Cliente, FVen_Total, FVen_Fecha, FVen_RapiP, FVen_RapiPNW, FVen_BanelcoCB, FVen_BanelcoNW "
                   "FROM Ventas WHERE FVen_Empresa = 6 AND FVen_Nro > 1256 ORDER BY FVen_Id");
               QStringList sinCodigo;
               for (; !rs->Eof(); rs->MoveNext()) {
                   const qint64 id = rs->campo("FVen_Id").largo();
                   // a voucher with nothing to pay keeps its codes: a barcode for it would be wrong
                   if (rs->campo("FVen_Total").moneda() <= Moneda()) {
                       // This voucher never reaches cambiarTexto, so it is counted here by hand,
                       // as read and as skipped.
                       ++run.conteo.leidos;
                       ++run.conteo.omitidos;
                       continue;
                   }
                   // Done before the Banelco code is tried, as it does not depend on it: a voucher
                   // that ends up in the list of failures can still have this text renewed.
                   cambiarTexto(run, id, "FVen_RapiPNW", rs->campo("FVen_RapiPNW").texto(),
                                CodigoBarras(rs->campo("FVen_RapiP").texto().trimmed()));
                   QString error;
                   // Two steps can fail, the payment code and the barcode made from it, and both
                   // leave cb empty with the reason in error. The second is not tried without the
                   // first, so its message cannot cover the first one's.
                   const QString pago = CodigoPagoBanelco(prefijo, rs->campo("FVen_Cliente").largo(), &error);
                   const QString cb = pago.isEmpty() ? QString()
                                                     : CodigoBarrasBanelco(pago, rs->campo("FVen_Total").moneda().redondeoCentavos(),
                                                                           rs->campo("FVen_Fecha").fecha(), &error);
                   if (cb.isEmpty()) {
                       sinCodigo << QStringLiteral("Comprobante %1: %2").arg(id).arg(error);
                       ++run.conteo.omitidos;
                       continue;
                   }
                   // The barcode and its printable text come from the same cb, and both are
                   // written in the same turn, so the two columns agree.
                   cambiarTexto(run, id, "FVen_BanelcoCB", rs->campo("FVen_BanelcoCB").texto(), cb);
                   cambiarTexto(run, id, "FVen_BanelcoNW", rs->campo("FVen_BanelcoNW").texto(), CodigoBarras(cb));
                   Command2->setText(QString::number(id));
                   relleno_.seguir();
               }
               Command2->setText(QStringLiteral("Terminé"));
               return sinCodigo.isEmpty() ? QStringLiteral("Terminé") : QStringLiteral("Terminé\nSin código:\n") + sinCodigo.join("\n");
           });
}

// Builds the code shown by the calculator: prefix, customer, and a check digit taken over both. A
// customer written in digits is padded to six, so "123" becomes "000123"; a longer one stays
// whole. Text with anything but digits goes in as typed.
QString frmControles::CodigoPago(const QString& cliente)
{
    const QString prefijo = config::texto("ParametrosEmpresa/PrefijoBanelco");
    const QString t = cliente.trimmed();
    // Starts false for an empty text, which would otherwise count as all digits and be padded to
    // "000000".
    bool numero = !t.isEmpty();
    for (QChar c : t)
        numero = numero && c.isDigit();
    const QString parte = numero ? t.rightJustified(6, '0') : t;
    return prefijo + parte + DigitoVerificador(prefijo + parte);
}

void frmControles::Command1_Click()
{
    Text2->setText(CodigoPago(Text1->text()));
    // the code typed was for the calculation, now shown: closing loses nothing
    Text1->setModified(false);
}

// Reads lot numbers separated by commas, with spaces allowed around them: "12, 15" gives 12 and
// 15. One part that is no whole number refuses the entire text, and so does an empty part, as in
// "12,,15" or after a final comma. The list means something only when the result is true.
bool frmControles::LeerLotes(const QString& texto, QList<int>* lotes)
{
    lotes->clear();
    for (const QString& parte : texto.split(',')) {
        bool ok = false;
        const int n = parte.trimmed().toInt(&ok);
        if (!ok)
            return false;
        lotes->append(n);
    }
    return !lotes->isEmpty();
}

namespace frmcontroles_ {
// Each customer code of descuentos.txt, one a line: blank lines pass unread, a line that is no
// code is skipped and listed for review.
void porCliente(const QStringList& lineas, mant::CorridaMant& run, QStringList& revisar, const std::function<void(int)>& hacer)
{
    int nro = 0;
    for (const QString& linea : lineas) {
        ++nro;
        if (linea.trimmed().isEmpty())
            continue;
        ++run.conteo.leidos;
        bool ok = false;
        const int cod = linea.trimmed().toInt(&ok);
        if (!ok) {
            // An unreadable line counts as skipped and also in ilegibles, which keeps it apart
            // from the customers skipped for a reason of their own.
            ++run.conteo.omitidos;
            ++run.ilegibles;
            revisar << QStringLiteral("descuentos.txt, línea %1: \"%2\" no es un código de cliente").arg(nro).arg(linea.trimmed());
            continue;
        }
        // The line is already counted as read; the callback adds the outcome, written or skipped.
        hacer(cod);
    }
}

// The same text serves the question to the user and the IN list of the statement. LeerLotes
// refuses an empty list beforehand, so the parentheses do not end up empty.
QString listaEnteros(const QList<int>& v)
{
    QStringList t;
    for (int n : v)
        t << QString::number(n);
    return t.join(", ");
}
} // namespace frmcontroles_

// Lowers card debits of the given lots to the customer's present balance. The lots are checked
// before correr, so a typing mistake or a lot that does not exist is answered without a question
// or a run; that is why the tests on user and corriendo_ are repeated here.
void frmControles::Command9_Click()
{
    if (IdUsuario >= 3 || corriendo_)
        return;
    if (txtLotes->text().trimmed().isEmpty()) {
        ui::MsgBox("No hay lotes", ui::vbExclamation);
        return;
    }
    QList<int> lotes;
    if (!LeerLotes(txtLotes->text(), &lotes)) {
        ui::MsgBox(QStringLiteral("Los lotes deben ser números enteros separados por coma."), ui::vbExclamation);
        return;
    }
    // the numbers were read as whole numbers: the list goes into the statement as digits only
    const QString enLotes = "VenT_NroLiq IN (" + listaEnteros(lotes) + ")";
    {
        // The inner block closes this connection before correr starts its run.
        bd::Conexion cn(CadenaConexion);
        if (!cn.abrir() || cn.valor("SELECT COUNT(*) FROM VenTarjetas WHERE " + enLotes).toInt() == 0) {
            ui::MsgBox("No encuentro esos lotes", ui::vbExclamation);
            return;
        }
    }
    correr(QStringLiteral("¿Baja al saldo los débitos de los lotes %1 de los clientes de descuentos.txt?").arg(listaEnteros(lotes)),
           QStringLiteral("Modificar Presentación"), "lotes " + listaEnteros(lotes), [this, enLotes](mant::CorridaMant& run) {
               QString error;
               const QStringList lineas = codif::leerLineasGuardadas(QDir(RutaAplicacion).filePath("descuentos.txt"), &error);
               if (!error.isEmpty())
                   throw mant::Fallo(error);
               clsVentas ventas(run.cn());
               QStringList revisar;
               porCliente(lineas, run, revisar, [&](int cod) {
                   // Customers that are not found, or have no card, are skipped in silence; they
                   // do not appear in the list to review.
                   const QVariant tarjeta = run.cn().valor("SELECT Cli_Tarjeta FROM Clientes WHERE Cli_Cod = ?", {bd::pEntero("c", cod)});
                   if (tarjeta.isNull() || tarjeta.toInt() <= 0) {
                       ++run.conteo.omitidos;
                       return;
                   }
                   // No balance is different from a balance of zero: without a figure the run is
                   // given up, because a debit lowered to 0 by mistake would go uncollected.
                   const std::optional<Moneda> saldo = ventas.SaldoBalance(cod, reloj::hoy(), 1, 0);
                   if (!saldo)
                       throw mant::Fallo(QStringLiteral("No se pudo calcular el saldo del cliente %1.").arg(cod));
                   // a debit is never lowered below nothing
                   const Moneda tope = *saldo < Moneda() ? Moneda() : *saldo;
                   // Takes one debit per customer, the one with the lowest id among the lots asked
                   // for; others of the same customer stay as they are.
                   bd::RS rs = run.cn().consultar("SELECT VenT_Id, VenT_Importe FROM VenTarjetas WHERE VenT_Cliente = ? AND "
                                                  + enLotes + " ORDER BY VenT_Id LIMIT 1", {bd::pEntero("c", cod)});
                   if (!rs)
                       throw mant::Fallo(QStringLiteral("No se pudo leer los débitos: ") + run.cn().error().descripcion);
                   // Lowers and does not raise. A debit of 100 with a balance of 60 becomes 60,
                   // with a balance of -5 becomes 0, and with a balance of 150 is skipped.
                   if (rs->Eof() || !(rs->campo("VenT_Importe").moneda() > tope)) {
                       ++run.conteo.omitidos;
                       return;
                   }
                   const qint64 id = rs->campo("VenT_Id").largo();
                   run.cambio("VenTarjetas", QString::number(id), "VenT_Importe", rs->campo("VenT_Importe").moneda().aTextoSQL(), tope.aTextoSQL());
                   if (!run.cn().ejecutar("UPDATE VenTarjetas SET VenT_Importe = ? WHERE VenT_Id = ?", {bd::pMoneda("m", tope), bd::pEntero("i", id)}))
                       throw mant::Fallo(QStringLiteral("No se pudo cambiar el débito %1: %2").arg(id).arg(run.cn().error().descripcion));
                   ++run.conteo.escritos;
                   relleno_.seguir();
               });
               return revisar.isEmpty() ? QStringLiteral("termine") : QStringLiteral("termine\nRevisar:\n") + revisar.join("\n");
           });
}

// Adds to each debit of lot 483 the total of a voucher of the same customer. It works in two
// passes, first collecting the new amounts and then writing them, so a customer without a voucher
// is found before anything changes. The sum builds on the stored amount, so applying it again
// would add the total again.
void frmControles::Command4_Click()
{
    correr(QStringLiteral("¿Suma a los débitos del lote 483 el total del comprobante de la empresa 6 numerado desde 17019?"),
           "Command4", "lote 483; empresa 6, número desde 17019", [](mant::CorridaMant& run) {
               bd::RS deb = run.cn().consultar("SELECT VenT_Id, VenT_Cliente, VenT_Importe FROM VenTarjetas WHERE VenT_NroLiq = 483 ORDER BY VenT_Id");
               if (!deb)
                   throw mant::Fallo(QStringLiteral("No se pudo leer los débitos: ") + run.cn().error().descripcion);
               // every debit is checked before one is changed
               struct Cambio { qint64 id; Moneda antes, despues; };
               QList<Cambio> cambios;
               QStringList sinComprobante;
               for (; !deb->Eof(); deb->MoveNext()) {
                   ++run.conteo.leidos;
                   const int cli = deb->campo("VenT_Cliente").entero();
                   // If the customer has several vouchers in the range, the one with the lowest id
                   // is used and the rest are not added.
                   bd::RS v = run.cn().consultar("SELECT FVen_Total FROM Ventas WHERE FVen_Empresa = 6 AND FVen_Nro >= 17019 "
                                                 "AND FVen_Cliente = ? ORDER BY FVen_Id LIMIT 1", {bd::pEntero("c", cli)});
                   if (!v)
                       throw mant::Fallo(QStringLiteral("No se pudo leer los comprobantes: ") + run.cn().error().descripcion);
                   if (v->Eof()) {
                       // Missing vouchers are gathered instead of failing at the first, so the
                       // message names all the customers concerned at once.
                       sinComprobante << QString::number(cli);
                       continue;
                   }
                   const Moneda antes = deb->campo("VenT_Importe").moneda();
                   // The old amount is kept beside the new one for the log: a debit of 1000 and a
                   // voucher of 250 give the pair 1000 and 1250.
                   cambios.append({deb->campo("VenT_Id").largo(), antes, (antes + v->campo("FVen_Total").moneda()).redondeoCentavosBancario()});
               }
               if (!sinComprobante.isEmpty())
                   throw mant::Fallo(QStringLiteral("Clientes del lote 483 sin comprobante de la empresa 6 desde el 17019: ")
                                     + sinComprobante.join(", ") + QStringLiteral(". No se cambió ningún débito."));
               // By now each debit of the lot has its new amount; what can still fail is the
               // update itself, and that ends the run as failed.
               for (const Cambio& c : cambios) {
                   run.cambio("VenTarjetas", QString::number(c.id), "VenT_Importe", c.antes.aTextoSQL(), c.despues.aTextoSQL());
                   if (!run.cn().ejecutar("UPDATE VenTarjetas SET VenT_Importe = ? WHERE VenT_Id = ?", {bd::pMoneda("m", c.despues), bd::pEntero("i", c.id)}))
                       throw mant::Fallo(QStringLiteral("No se pudo cambiar el débito %1: %2").arg(c.id).arg(run.cn().error().descripcion));
                   ++run.conteo.escritos;
               }
               return QStringLiteral("Listo");
           }, true);
}

// Adds up the amounts of the detail records, those beginning with 1, and writes the sum into the
// trailer, which begins with 9. Details of 000000000001500 and 000000000000250 give
// 000000000001750. On a problem it sets error and returns the text unchanged. On success it leaves
// error alone, so the caller must pass it empty.
QString frmControles::TotalDelPie(const QString& archivo, QString* error)
{
    // A text that ends in a line break gives an empty last piece. It matches neither kind of
    // record, and the join at the end restores the break from it.
    QStringList registros = archivo.split("\r\n");
    qint64 total = 0;
    bool hayPie = false;
    // the first record is the header, whatever it begins with
    for (int i = 1; i < registros.size(); ++i) {
        const QString& r = registros[i];
        if (r.startsWith('1')) {
            bool num = false;
            // Offsets count from 0, so this is positions 41 to 55 of the record, the same place
            // where Command5_Click writes the amount. The length is tested afterwards because mid
            // returns fewer characters from a short record.
            const QString cifra = r.mid(40, 15);
            const qint64 c = cifra.toLongLong(&num);
            if (!num || c < 0 || cifra.size() != 15) {
                *error = QStringLiteral("Registro %1: el importe \"%2\" no es un número.").arg(i + 1).arg(cifra);
                return archivo;
            }
            total += c;
        } else if (r.startsWith('9')) {
            hayPie = true;
        }
    }
    // Without a trailer the sum would have nowhere to go, and the text would be returned as if it
    // had been brought up to date.
    if (!hayPie) {
        *error = QStringLiteral("El archivo no tiene registro de pie (tipo 9).");
        return archivo;
    }
    for (int i = 1; i < registros.size(); ++i)
        if (registros[i].startsWith('9'))
            registros[i].replace(48, 15, QString::number(total).rightJustified(15, '0'));
    return registros.join("\r\n");
}

// Makes visa.txt from debliqc.txt with the amounts that lot 483 holds now, and visa2.txt with just
// the list of amounts written. The database is only read, so there is no maintenance run. Nothing
// is written until the records, the debits and the trailer have all gone through.
void frmControles::Command5_Click()
{
    if (IdUsuario >= 3 || corriendo_)
        return;
    const QDir dir(RutaAplicacion);
    bool leido = false;
    const QStringList registros = codif::leerLineas(dir.filePath("debliqc.txt"), &leido);
    if (!leido || registros.isEmpty()) {
        ui::MsgBox(QStringLiteral("No se encuentra el archivo debliqc.txt en ") + RutaAplicacion + ".", ui::vbExclamation);
        return;
    }
    // The fields are cut and replaced by position, so one record of another length would shift
    // them. All records are checked first, the header included.
    for (int i = 0; i < registros.size(); ++i)
        if (registros[i].size() != 100) {
            ui::MsgBox(QStringLiteral("debliqc.txt, registro %1: tiene %2 caracteres y debe tener 100. No se escribió nada.")
                           .arg(i + 1).arg(registros[i].size()), ui::vbExclamation);
            return;
        }
    habilitar(false);
    bd::Conexion cn(CadenaConexion);
    // The header is copied as it stands, which is why the loop below starts at 1.
    QString visa = registros[0] + "\r\n", visa2;
    QStringList revisar;
    // a customer's second debit goes out as "9" and its code: the n-th record of a customer
    // answers its n-th stored debit
    QHash<qint64, int> tomados;
    bool ok = cn.abrir();
    for (int i = 1; ok && i < registros.size(); ++i) {
        QString r = registros[i];
        if (r.startsWith('1')) {
            // The plain code is the key of the count as well as of the query, so records of the
            // same customer share one sequence.
            const qint64 cli = CodigoPlano(r.mid(55, 15).trimmed().toLongLong());
            // A customer not seen yet starts at 0, and the increment comes after the value is
            // used: the first record asks for offset 0 and the second for offset 1.
            const int orden = tomados[cli]++;
            // Looks under both forms of the code, for instance 1234 and 91234, in order of id, so
            // that the offset picks the debits in the order they were stored.
            bd::RS rs = cn.consultar("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_NroLiq = 483 AND VenT_Cliente IN (?, ?) "
                                     "ORDER BY VenT_Id LIMIT 1 OFFSET " + QString::number(orden),
                                     {bd::pEntero("c", cli), bd::pEntero("c9", cli + 90000)});
            ok = rs != nullptr;
            // A record with no debit at its offset passes through unchanged and adds nothing to
            // visa2.txt; it is not an error.
            if (ok && !rs->Eof()) {
                const qint64 centavos = rs->campo("VenT_Importe").moneda().redondeoCentavosBancario().centavos();
                if (centavos < 0) {
                    // a negative amount has no place in the record: it stays as presented
                    revisar << QStringLiteral("Registro %1, cliente %2: importe negativo, sin cambios").arg(i + 1).arg(cli);
                } else {
                    // The amount goes in cents, padded with zeros to the 15 places of the field:
                    // 1250.75 becomes 000000000125075. Padding keeps the record at 100 characters.
                    const QString cifra = QString::number(centavos).rightJustified(15, '0');
                    r.replace(40, 15, cifra);
                    visa2 += cifra + "\r\n";
                }
            }
        }
        // Records of other types, the trailer among them, are copied as read; the trailer gets its
        // total afterwards.
        visa += r + "\r\n";
        relleno_.seguir();
    }
    habilitar(true);
    if (!ok) {
        ui::MsgBox(QStringLiteral("No se pudo leer los débitos: ") + cn.error().descripcion, ui::vbExclamation);
        return;
    }
    // the processor checks the trailer's total (positions 49-63) against the details it reads
    QString error;
    // Comes after the last amount has been replaced, and before either file is written, so a total
    // that cannot be made leaves the earlier files in place.
    visa = TotalDelPie(visa, &error);
    if (!error.isEmpty()) {
        ui::MsgBox(error + QStringLiteral(" No se escribió nada."), ui::vbExclamation);
        return;
    }
    // The second file is tried once the first is in place; a failure of either is reported with
    // the same message.
    if (!escribir(dir.filePath("visa.txt"), codif::aWindows1252(visa), false)
        || !escribir(dir.filePath("visa2.txt"), codif::aWindows1252(visa2), false)) {
        ui::MsgBox(QStringLiteral("No se pudo escribir visa.txt o visa2.txt."), ui::vbExclamation);
        return;
    }
    ui::MsgBox(revisar.isEmpty() ? QStringLiteral("Listo") : QStringLiteral("Listo\nRevisar:\n") + revisar.join("\n"));
}

// Adds a credit note of 5 percent for the customer's voucher of 01/08/2019. The object v is loaded
// from that voucher and then turned into the note, so a field not set below goes over as it was in
// the source. Customers that cannot be served are skipped, and most reasons are listed; a failed
// read or write gives up the whole run.
void frmControles::Command8_Click()
{
    correr(QStringLiteral("¿Agrega un descuento del 5 % con fecha 01/08/2019 a cada cliente de descuentos.txt?"),
           "Descuentos", "d:\\vbKRD\\descuentos.txt, 01/08/2019", [this](mant::CorridaMant& run) {
               QString error;
               const QStringList lineas = codif::leerLineasGuardadas(rutas::Mapear("d:\\vbKRD\\descuentos.txt"), &error);
               if (!error.isEmpty())
                   throw mant::Fallo(error);
               const QDateTime dia(QDate(2019, 8, 1), QTime(0, 0));
               clsVentas v(run.cn());
               QStringList revisar;
               auto mostrarCpte = [](const clsVentas& x) {
                   return QStringLiteral("%1  %2  %3  %4").arg(x.Cliente).arg(x.Empresa).arg(x.Tipo, x.Total.formatoMoneda());
               };
               porCliente(lineas, run, revisar, [&](int cod) {
                   // The note is stored with the same date as its source, so a customer who has
                   // one already counts two vouchers. That also covers a code repeated in the
                   // file: its second line finds the note added by the first and is skipped.
                   const int cuantos = run.cn().valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = ? AND FVen_Fecha = ?",
                                                      {bd::pEntero("c", cod), bd::pFecha("f", dia)}).toInt();
                   // Exactly one voucher is needed to know which one the discount is for. None at
                   // all is skipped without a word, several are listed for the user to decide.
                   if (cuantos != 1) {
                       ++run.conteo.omitidos;
                       if (cuantos > 1)
                           revisar << QStringLiteral("Cliente %1: tiene %2 comprobantes del 01/08/2019").arg(cod).arg(cuantos);
                       return;
                   }
                   if (!v.getFactura(QStringLiteral("FVen_Cliente = %1 AND FVen_Fecha = %2").arg(cod).arg(bd::Fecha(dia.date())), QString()))
                       throw mant::Fallo(QStringLiteral("No se pudo leer el comprobante del cliente %1.").arg(cod));
                   Label4->setText(mostrarCpte(v));
                   // Kept apart because v.Tipo is overwritten with the class of the note, while
                   // the choices below still depend on the class of the source.
                   const QString origen = v.Tipo.trimmed().toUpper();
                   // only these sources have a series of their own for the discount; any other would
                   // write a fiscal number again (its own, or another company's)
                   if (!((origen == "A" && (v.Empresa == 6 || v.Empresa == 9)) || origen == "K" || origen == "F")) {
                       ++run.conteo.omitidos;
                       revisar << QStringLiteral("Cliente %1: comprobante %2 %3 de la empresa %4 no tiene numeración para su descuento")
                                      .arg(cod).arg(v.Tipo.trimmed()).arg(v.Nro).arg(v.Empresa);
                       return;
                   }
                   // Taken before v.BaseImponible is replaced. A source with base 1000, VAT 210
                   // and total 1210 gives -50, -10.50 and -60.50.
                   const Moneda base = (v.BaseImponible * -0.05).redondeoCentavosBancario();
                   if (origen == "F") {
                       // A class F note carries no VAT, so its total is the discounted base
                       // itself: -50 for a base of 1000.
                       v.IVA = Moneda();
                       v.Total = base;
                   } else {
                       v.IVA = (v.IVA * -0.05).redondeoCentavosBancario();
                       v.Total = (v.Total * -0.05).redondeoCentavosBancario();
                   }
                   v.BaseImponible = base;
                   // a note numbered from a series belongs to it: its point of sale is that series'
                   auto numerar = [&](int pv) {
                       // Asks for the next number of the series formed by company, point of sale
                       // and class. It reads the class from v.Tipo, so the new class must be set
                       // before the call.
                       v.PV = pv;
                       v.Nro = clsVentas::SiguienteNumero(run.cn(), v.Empresa, pv, v.Tipo.at(0));
                       if (v.Nro <= 0)
                           throw mant::Fallo(QStringLiteral("No se pudo tomar el número de la nota de crédito del cliente %1: %2")
                                                 .arg(cod).arg(run.cn().error().descripcion));
                   };
                   // A becomes C and K becomes M, each numbered in a series; F becomes H and takes
                   // its number from Anclas, keeping the point of sale of the source. The test
                   // above let class A through for companies 6 and 9 alone, so point of sale 2
                   // here means company 9.
                   if (origen == "A") {
                       v.Tipo = "C";
                       numerar(v.Empresa == 6 ? 1 : 2);
                   } else if (origen == "K") {
                       v.Tipo = "M";
                       numerar(4);
                   } else if (origen == "F") {
                       v.Tipo = "H";
                       // the class N number moves in this transaction: the anchor row stays locked until the end
                       int filas = 0;
                       // A company without a row in Anclas updates nothing and raises no database
                       // error, so the number of rows is checked as well.
                       if (!run.cn().ejecutar("UPDATE Anclas SET Ancla_FacN = Ancla_FacN + 1 WHERE Ancla_Empresa = ?",
                                              {bd::pEntero("e", v.Empresa)}, &filas) || filas != 1)
                           throw mant::Fallo(QStringLiteral("No se pudo tomar el número de la empresa %1 para el cliente %2.").arg(v.Empresa).arg(cod));
                       // Read after the increment and on the same connection, so it is the number
                       // just taken. The log gets the one before it as the old value: 58 read back
                       // is logged as 57 to 58.
                       const int facN = run.cn().valor("SELECT Ancla_FacN FROM Anclas WHERE Ancla_Empresa = ?", {bd::pEntero("e", v.Empresa)}).toInt();
                       run.cambio("Anclas", QString::number(v.Empresa), "Ancla_FacN", QString::number(facN - 1), QString::number(facN));
                       v.Nro = facN;
                   }
                   v.Fecha = dia;
                   v.Leyenda = "Descuento PE";
                   v.RapiPNW = "DTO1";
                   // From here on, what belongs to the source voucher is removed: its payment
                   // codes, its CAE with the expiry date, its printed marks and its balance. Left
                   // in place, they would be stored again under the note.
                   v.Banelco.clear();
                   v.RapiP.clear();
                   v.BanelcoCB.clear();
                   v.BanelcoNW.clear();
                   v.CAE.clear();
                   v.CAEVto = FechaNula();
                   v.Impresa = false;
                   v.ImpresaD = false;
                   v.SaldoCli = Moneda();
                   // Must come before the item, which is tied to the note by v.Id.
                   if (!v.addFactura())
                       throw mant::Fallo(QStringLiteral("No se pudo grabar el descuento del cliente %1: %2").arg(cod).arg(run.cn().error().descripcion));
                   // One item carries the whole discount, with the same three amounts as the note,
                   // so the detail and the voucher add up alike.
                   if (!run.cn().ejecutar("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                                          "VALUES (?, ?, ?, ?, ?, ?, 1)",
                                          {bd::pEntero("f", v.Id), bd::pEntero("c", v.Cliente), bd::pTexto("d", 100, "Descuento PE"),
                                           bd::pMoneda("p", v.BaseImponible), bd::pMoneda("i", v.IVA), bd::pMoneda("t", v.Total)}))
                       throw mant::Fallo(QStringLiteral("Error en alta de item del cliente %1: %2").arg(cod).arg(run.cn().error().descripcion));
                   ++run.conteo.escritos;
                   Label5->setText(mostrarCpte(v));
                   relleno_.seguir();
               });
               return revisar.isEmpty() ? QStringLiteral("Termine") : QStringLiteral("Termine\nRevisar:\n") + revisar.join("\n");
           }, true);
}

// Adds a class C discount of 5 percent for each class A voucher of 05/03/2014 whose customer has a
// collected debit in lot 477. A customer with several such vouchers gets one discount for each.
// Unlike Command8_Click, it starts from the vouchers and not from a file, and puts the discounts
// under company 6.
void frmControles::Command3_Click()
{
    correr(QStringLiteral("¿Agrega un descuento del 5 % a los comprobantes del 05/03/2014 de los clientes cobrados del lote 477?"),
           "Command3", "lote 477 cobrado, comprobantes del 05/03/2014", [this](mant::CorridaMant& run) {
               const QDateTime dia(QDate(2014, 3, 5), QTime(0, 0));
               // Customers are matched with IN, so one with several collected debits in the lot
               // does not bring its vouchers in more than once.
               bd::RS rs = consultar(run,
                   "SELECT FVen_Id, FVen_Tipo, FVen_Cliente, FVen_Nro FROM Ventas WHERE FVen_Fecha = ? AND FVen_Cliente IN "
                   "(SELECT VenT_Cliente FROM VenTarjetas WHERE VenT_NroLiq = 477 AND VenT_Cobrada = 1) ORDER BY FVen_Cliente, FVen_Id",
                   {bd::pFecha("f", dia)});
               clsVentas v(run.cn());
               QStringList revisar;
               for (; !rs->Eof(); rs->MoveNext()) {
                   ++run.conteo.leidos;
                   // only invoices of class A have a discount of their own kind
                   if (rs->campo("FVen_Tipo").texto().trimmed().toUpper() != "A") {
                       ++run.conteo.omitidos;
                       revisar << QStringLiteral("Cliente %1: comprobante %2 %3 no es de tipo A")
                                      .arg(rs->campo("FVen_Cliente").entero()).arg(rs->campo("FVen_Tipo").texto().trimmed())
                                      .arg(rs->campo("FVen_Nro").entero());
                       continue;
                   }
                   const qint64 id = rs->campo("FVen_Id").largo();
                   // Loads the whole voucher by its id, as the list holds just four columns; the
                   // object is filled again on each turn.
                   if (!v.getFactura("FVen_Id = " + QString::number(id), QString()))
                       throw mant::Fallo(QStringLiteral("No se pudo leer el comprobante %1.").arg(id));
                   // one above company 6's last class A number, taken under the lock of the series the
                   // discount joins (company 6, point of sale 0, "C"), held until the run ends
                   bool bien = clsVentas::BloquearNumeracion(run.cn(), 6, 0, u'C');
                   // The number is asked for once the lock is held, and bien then tells whether
                   // that reading worked. Without it a failed reading, with 0 as result, would
                   // number the discount 1.
                   const int ult = bien ? v.UltA(6, &bien) : 0;
                   if (!bien)
                       throw mant::Fallo(QStringLiteral("No se pudo tomar el número de la empresa 6: ") + run.cn().error().descripcion);
                   v.Tipo = "C";
                   v.Nro = ult + 1;
                   // The order matters: the VAT is worked out from the new base, and the total
                   // from both. With a base of 1000 and a rate of 21 the results are -50, -10.50
                   // and -60.50.
                   v.BaseImponible = v.BaseImponible * -0.05;
                   v.IVA = v.BaseImponible * (v.TasaIva / 100.0);
                   v.Total = v.BaseImponible + v.IVA;
                   // The texts and payment codes loaded from the invoice are emptied so that they
                   // are not stored again with the discount.
                   v.Leyenda.clear();
                   v.RapiPNW.clear();
                   v.Banelco.clear();
                   v.RapiP.clear();
                   v.BanelcoCB.clear();
                   v.BanelcoNW.clear();
                   // a discount not yet authorised carries no CAE of its own
                   v.CAE.clear();
                   v.CAEVto = FechaNula();
                   v.Impresa = false;
                   v.ImpresaD = false;
                   v.Automatica = true;
                   v.Anexo = false;
                   v.Saldo = Moneda();
                   v.SaldoCli = Moneda();
                   // Company and point of sale are set to those of the series locked above,
                   // whatever the invoice had, so that the number and its series match.
                   v.Empresa = 6;
                   v.PV = 0;
                   v.AFIPCB.clear();
                   v.AFIPNW.clear();
                   if (!v.addFactura())
                       throw mant::Fallo(QStringLiteral("No se pudo grabar el descuento del comprobante %1: %2").arg(id).arg(run.cn().error().descripcion));
                   // The item hangs from v.Id, so it follows addFactura. Customer and quantity go
                   // as 0 here, while Command8_Click stores the customer and 1; a query over Items
                   // has to allow for both.
                   if (!run.cn().ejecutar("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                                          "VALUES (?, 0, ?, ?, ?, ?, 0)",
                                          {bd::pEntero("f", v.Id), bd::pTexto("d", 100, "Descuento PE"), bd::pMoneda("p", v.BaseImponible),
                                           bd::pMoneda("i", v.IVA), bd::pMoneda("t", v.Total)}))
                       throw mant::Fallo(QStringLiteral("Error en alta de item: ") + run.cn().error().descripcion);
                   ++run.conteo.escritos;
                   relleno_.seguir();
               }
               return revisar.isEmpty() ? QStringLiteral("Listo") : QStringLiteral("Listo\nRevisar:\n") + revisar.join("\n");
           }, true);
}
