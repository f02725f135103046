#pragma once
// What the call and case windows share: the texts of the codes, the formats of their
// moments, the user combos, the steps grid and the reading of numbers handed over.
#include "platform/db/recordset.h"
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QPlainTextEdit;
class QWidget;
class clsLlamadosD;
class clsUsuario;
namespace ui { class ComboLista; class Grilla; }

namespace soporte {

// "Comercial", "Sop.Lumbra", "Sop.Equipos", "Cobranzas", "Sop.Seguros", "Otros"; empty for
// any other code.
QString AreaCorta(int area);
// A moment as "dd/MM/yyyy HH:mm:ss" whatever the desktop's locale (the date alone at midnight
// when soloFechaAMedianoche).
QString Momento(const QDateTime& d, bool soloFechaAMedianoche = false);
// A closing moment: empty when there is none (null or FechaNula).
QString MomentoCierre(const QDateTime& d);
// The same for a field as read: a date stored as text is written from its own digits.
QString MomentoDe(const bd::Valor& v, bool soloFechaAMedianoche = false);
QString MomentoCierreDe(const bd::Valor& v);
// The moment of a new row, to the second: both backends then store the same value.
QDateTime Ahora();
// A record number handed over in a tag or a global: a whole number above 0, else nothing.
std::optional<int> Numero(const QString& texto);
// A customer code typed in a box: 1 to 32767, typed or pasted.
std::optional<int> CodigoCliente(const QString& texto);

// The combo's rows: the first row ("0" and primera), then the active users by id and name;
// false when the users could not be read.
bool LlenarUsuarios(ui::ComboLista* combo, clsUsuario& usuarios, const QString& primera);

// The steps grid's columns, and its rows: the steps of the call, newest first, captioned
// "Detalles del llamado " and the number.
void ColumnasPasos(ui::Grilla* grilla);
void LlenarPasos(ui::Grilla* grilla, clsLlamadosD& pasos, int llamado);
// The steps grid of the call lists: named grd2, with those columns and captioned
// " Detalle del llamado seleccionado".
ui::Grilla* GrillaPasos(QWidget* padre);

// The columns named wide enough for a whole moment ("16/12/2026 10:30:00") or the widest
// area's short name, as the screen's font draws them.
void AnchoParaMomentos(ui::Grilla* grilla, const QStringList& columnas);
void AnchoParaAreas(ui::Grilla* grilla, const QString& columna);
// The column named wide enough for the widest of the texts.
void AnchoParaTextos(ui::Grilla* grilla, const QString& columna, const QStringList& muestras);

// The list of pending calls: named grdPendientes, with its columns, captioned "Llamados Pendientes".
ui::Grilla* GrillaPendientes(QWidget* padre);
// Its rows from rs, letting events through now and then; false as soon as sigue() answers that
// the window went meanwhile.
bool LlenarPendientes(ui::Grilla* grilla, const bd::RS& rs, const std::function<bool()>& sigue);

// The six area boxes as casillas[1..6] ("Comercial" ... "Otros"), named chkArea1..chkArea6;
// casillas[0] stays empty.
void CasillasArea(QWidget* padre, QCheckBox* (&casillas)[7]);

// A multi-line box that takes at most n characters, typed or pasted.
void LimitarTexto(QPlainTextEdit* caja, int n);

} // namespace soporte
