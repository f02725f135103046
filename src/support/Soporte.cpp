/*
 * Helpers shared by windows that show support calls: they turn dates, area numbers and typed codes
 * into text or checked numbers, and build, size and fill grids. AreaCorta is the one source of
 * area names, so cells, column widths and check boxes agree. A grid's columns are defined first,
 * then widened to sample texts, and filled last with cells in the order of its columns.
 */
#include "support/Soporte.h"
#include <QTableView>
#include <QFontMetrics>
#include <QStyle>
#include "platform/textofecha.h"
#include "platform/db/conexion.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "support/clsLlamados.h"
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace soporte {

// A number outside 1 to 6 gives an empty text. AnchoParaAreas and CasillasArea loop over the same
// 1 to 6, so a new area must be added there as well.
QString AreaCorta(int area)
{
    switch (area) {
    case 1: return "Comercial";
    case 2: return "Sop.Lumbra";
    case 3: return "Sop.Equipos";
    case 4: return "Cobranzas";
    case 5: return "Sop.Seguros";
    case 6: return "Otros";
    default: return {};
    }
}

namespace {
// "dd/MM/yyyy HH:mm:ss", or the date alone at midnight when asked
QString momento(const QDate& f, const QTime& h, bool soloFechaAMedianoche)
{
    return soloFechaAMedianoche && h == QTime(0, 0) ? TextoFecha(f) : TextoFechaHora(f, h);
}
} // namespace

QString Momento(const QDateTime& d, bool soloFechaAMedianoche)
{
    if (!d.isValid()) return {};
    return momento(d.date(), d.time(), soloFechaAMedianoche);
}

QString MomentoCierre(const QDateTime& d)
{
    static const QDateTime nula = FechaNula();
    // A closing date at or before the null date stands for no closing and shows as empty.
    if (!d.isValid() || d <= nula) return {};
    return Momento(d, true);
}

QString MomentoDe(const bd::Valor& v, bool soloFechaAMedianoche)
{
    QDate d;
    QTime t;
    // Date and time stay apart here, without passing through a QDateTime, which in local time
    // cannot hold an hour skipped by a clock change. Values that PartesFecha cannot split take the
    // QDateTime road.
    if (!bd::PartesFecha(v, &d, &t)) return Momento(v.fechaHora(), soloFechaAMedianoche);
    return momento(d, t, soloFechaAMedianoche);
}

QString MomentoCierreDe(const bd::Valor& v)
{
    QDate d;
    QTime t;
    if (!bd::PartesFecha(v, &d, &t)) return MomentoCierre(v.fechaHora());
    const QDate nula(1900, 1, 1);
    // 01/01/1900 at midnight, or anything earlier, gives an empty text; one second later already
    // shows. A later date at midnight shows without its time.
    if (d < nula || (d == nula && t == QTime(0, 0))) return {};
    return momento(d, t, true);
}

QDateTime Ahora()
{
    QDateTime d = reloj::ahora();
    // Cuts the milliseconds: 10:15:30.750 becomes 10:15:30.000.
    d.setTime(QTime(d.time().hour(), d.time().minute(), d.time().second()));
    return d;
}

std::optional<int> Numero(const QString& texto)
{
    std::optional<int> n = EnteroDeTexto(texto);
    // Zero and negative numbers get the same answer as text that is no number.
    if (!n || *n <= 0) return std::nullopt;
    return n;
}

std::optional<int> CodigoCliente(const QString& texto)
{
    std::optional<int> n = EnteroDeTexto(texto);
    // The upper limit is the largest signed 16-bit integer: "32767" is taken and "32768" gives
    // nothing.
    if (!n || *n < 1 || *n > 32767) return std::nullopt;
    return n;
}

bool LlenarUsuarios(ui::ComboLista* combo, clsUsuario& usuarios, const QString& primera)
{
    combo->RemoveAll();
    // The entry with id 0 goes in before the query, so the list has it even when the result is
    // false.
    combo->AddItem("0" + SeparadorCampos + primera);
    bd::RS rs = usuarios.getUsuarios("User_Activo = 1", "");
    if (!rs) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QString nombre = rs->campo("User_Nombre").texto();
        nombre.replace('\t', ' ');
        combo->AddItem(rs->campo("User_Id").texto() + SeparadorCampos + nombre);
    }
    return true;
}

namespace {
// The column wide enough for the sample in the screen's font, with the cell's margins on both
// sides: a date shown cut ("16/12/2…") says nothing.
void anchoParaTexto(ui::Grilla* g, int col, const QString& muestra)
{
    QTableView* t = g->tabla();
    const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    // The column is only ever widened: the width it already has is the minimum.
    t->setColumnWidth(col, qMax(t->columnWidth(col), t->fontMetrics().horizontalAdvance(muestra) + margen + 4));
}
} // namespace

void AnchoParaMomentos(ui::Grilla* grilla, const QStringList& columnas)
{
    for (const QString& c : columnas)
        if (const int i = grilla->indiceColumna(c); i >= 0) anchoParaTexto(grilla, i, "00/00/0000 00:00:00");
}

void AnchoParaTextos(ui::Grilla* grilla, const QString& columna, const QStringList& muestras)
{
    const int i = grilla->indiceColumna(columna);
    if (i < 0) return;
    const QFontMetrics fm = grilla->tabla()->fontMetrics();
    QString largo;
    for (const QString& m : muestras)
        if (fm.horizontalAdvance(m) > fm.horizontalAdvance(largo)) largo = m;
    anchoParaTexto(grilla, i, largo);
}

void AnchoParaAreas(ui::Grilla* grilla, const QString& columna)
{
    QStringList areas;
    for (int a = 1; a <= 6; ++a) areas << AreaCorta(a);
    AnchoParaTextos(grilla, columna, areas);
}

void ColumnasPasos(ui::Grilla* grilla)
{
    grilla->definirColumnas({{"Fecha", "Fecha", 1800}, {"Contacto", "Contacto", 1500}, {"Atendió", "Atendió", 1300},
                             {"Derivado a", "Derivado a", 1300}, {"Descripcion", "Descripcion", 6000}});
    // Must follow definirColumnas, which sets the starting widths; index 0 is "Fecha".
    anchoParaTexto(grilla, 0, "00/00/0000 00:00:00");
}

void LlenarPasos(ui::Grilla* grilla, clsLlamadosD& pasos, int llamado)
{
    grilla->RemoveAll();
    bd::RS rs = pasos.getLlam1("LlD_Llamado = " + QString::number(llamado), "");
    if (rs)
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            grilla->agregarFila({MomentoDe(rs->campo("LlD_Fecha")), rs->campo("LlD_Contacto").texto(),
                                 rs->campo("Atiende").texto(), rs->campo("Dest").texto(),
                                 rs->campo("LlD_Descripcion").texto()});
    // The caption is set even when the query gives nothing, so an empty grid still tells which
    // call it belongs to.
    grilla->setCaption("Detalles del llamado " + QString::number(llamado));
}

ui::Grilla* GrillaPasos(QWidget* padre)
{
    auto* g = new ui::Grilla(padre);
    g->setObjectName("grd2");
    ColumnasPasos(g);
    g->setCaption(" Detalle del llamado seleccionado");
    return g;
}

ui::Grilla* GrillaPendientes(QWidget* padre)
{
    auto* g = new ui::Grilla(padre);
    g->setObjectName("grdPendientes");
    g->definirColumnas({{"Fecha", "Fecha", 1000}, {"Cliente", "Cliente", 3000}, {"Asunto", "Asunto", 3000},
                        {"Area", "Area", 1100}});
    // The sample has no time because LlenarPendientes writes the date alone.
    anchoParaTexto(g, 0, "00/00/0000");
    AnchoParaAreas(g, "Area");
    g->setCaption("Llamados Pendientes");
    return g;
}

bool LlenarPendientes(ui::Grilla* grilla, const bd::RS& rs, const std::function<bool()>& sigue)
{
    // No recordset counts as a completed fill. False is kept for a fill cut short, by the grid's
    // guard or by the caller's sigue, both asked before each row. Rows are added to those already
    // there, since the grid is not emptied here.
    if (!rs) return true;
    ui::Relleno relleno(grilla);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir() || !sigue()) return false;
        grilla->agregarFila({TextoFecha(rs->campo("Ll_Fecha").fecha()), rs->campo("Cli_Nombre").texto(),
                             rs->campo("Ll_Asunto").texto(), AreaCorta(rs->campo("Ll_Area").entero())});
    }
    return true;
}

void CasillasArea(QWidget* padre, QCheckBox* (&casillas)[7])
{
    // The index is the area number, so entry 0 is null and loops over the boxes must start at 1.
    casillas[0] = nullptr;
    for (int i = 1; i <= 6; ++i) {
        casillas[i] = new QCheckBox(AreaCorta(i), padre);
        casillas[i]->setObjectName("chkArea" + QString::number(i));
    }
}

void LimitarTexto(QPlainTextEdit* caja, int n)
{
    QObject::connect(caja, &QPlainTextEdit::textChanged, caja, [caja, n] {
        const QString t = caja->toPlainText();
        if (bd::caracteres(t) <= n) return;
        // Without the blocker setPlainText would raise textChanged again from inside this handler.
        // It also puts the cursor at the start, hence the move to the end. With n = 5, "abcdefg"
        // becomes "abcde".
        QSignalBlocker b(caja);
        caja->setPlainText(bd::primeros(t, n));
        caja->moveCursor(QTextCursor::End);
    });
}

} // namespace soporte
