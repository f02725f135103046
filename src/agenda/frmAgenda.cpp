/*
 * Shows the events of the visible days in a calendar and edits one of them, new or stored, in a
 * side panel. A double click enters through nuevoEvento, which starts a new event from the
 * selection or hands a stored one to abrirEvento. Ok runs validar, copies the boxes into agenda_
 * and writes it. The calendar's selection and the hour boxes follow each other, with
 * moviendoSeleccion_ breaking the loop. agregando_ and editado_ tell what Ok writes, and mostrado_
 * keeps the boxes as first shown so that only real changes are saved.
 */
#include "agenda/frmAgenda.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/calendario.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QScrollBar>
#include <memory>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

QEL_VENTANA(frmAgenda);

namespace agenda {

// Takes the number at the start of the text and ignores what follows: "12 abc" gives 12 and "12.7"
// gives 13. Halves go to the even side, so "2.5" gives 2 and "3.5" gives 4. Blank is 0, and text
// that does not start with a number gives no value.
std::optional<long long> CodigoCliente(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return 0;
    static const QRegularExpression numero(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)))");
    const auto m = numero.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const double v = m.captured(1).toDouble();
    // Tested before the cast, since converting a double that does not fit a long long is
    // undefined.
    if (!std::isfinite(v) || std::fabs(v) > 1e15) return std::nullopt;
    return static_cast<long long>(std::nearbyint(v));   // the default rounding: halves to even
}

QString TipoEventoAgenda(int codigo)
{
    static const char* const t[] = {"Cambio de servidor", "Capacitacion", "Demo", "Instalacion sistema nuevo",
                                    "Instalacion terminal", "Migracion", "Terminal remota", "Visita", "Otro"};
    return codigo >= 1 && codigo <= 9 ? QString(t[codigo - 1]) : QString();
}

} // namespace agenda

namespace frmagenda_ {

const char* const kFormatoHora = "HH:mm:ss";

QComboBox* comboTexto(QWidget* padre, const char* nombre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // a whole date ("30/12/2026") or time ("10:30:00") in sight however narrow the window opens
    c->setMinimumContentsLength(10);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QString hora(const QTime& t) { return t.toString(kFormatoHora); }

// "1 hour", "1,5 hours": the regional decimal separator
QString duracion(int medias)
{
    if (medias == 0) return "0 minutes";
    if (medias == 1) return "30 minutes";
    if (medias == 2) return "1 hour";
    // Counts in half hours: 3 gives "1,5 hours" and 4 gives "2 hours".
    return QString::number(medias / 2) + (medias % 2 ? ",5" : "") + " hours";
}

} // namespace frmagenda_

frmAgenda::frmAgenda()
{
    setObjectName("frmAgenda");
    setCaption("Agenda");
    setVentanaPropia(true);
    armar();
}

void frmAgenda::armar()
{
    auto* raiz = new QHBoxLayout(this);
    auto* izq = new QVBoxLayout;
    lblDate = new QLabel(this);
    lblDate->setObjectName("lblDate");
    izq->addWidget(lblDate);
    auto* filaCal = new QHBoxLayout;
    CalendarControl = new ui::Calendario(this);
    CalendarControl->setObjectName("CalendarControl");
    auto* desplazable = new QScrollArea(this);
    desplazable->setWidget(CalendarControl);
    desplazable->setWidgetResizable(true);
    // the five working days side by side, each with its whole heading
    desplazable->setMinimumWidth(fontMetrics().horizontalAdvance("00:00 ") + 5 * fontMetrics().horizontalAdvance(" mié 30/12 ")
                                 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    filaCal->addWidget(desplazable, 1);
    DatePicker = new QCalendarWidget(this);
    DatePicker->setObjectName("DatePicker");
    DatePicker->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    filaCal->addWidget(DatePicker, 0, Qt::AlignTop);
    izq->addLayout(filaCal, 1);
    // a window of its own, that no window manager may frame: it closes from here, also while
    // the editor (and its Cancel) is locked
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    pie->addWidget(cmdVolver);
    izq->addLayout(pie);
    raiz->addLayout(izq, 1);

    fraNuevo = new QGroupBox("Nuevo Evento", this);
    fraNuevo->setObjectName("fraNuevo");
    auto* le = new QGridLayout(fraNuevo);
    auto* fraLlamado = new QGroupBox(fraNuevo);
    fraLlamado->setObjectName("fraLlamado");
    auto* ll = new QGridLayout(fraLlamado);
    txtCliCod = new QLineEdit(fraLlamado);
    txtCliCod->setObjectName("txtCliCod");
    txtCliNom = new QLineEdit(fraLlamado);
    txtCliNom->setObjectName("txtCliNom");
    txtCliNom->setReadOnly(true);
    txtCliTel = new QLineEdit(fraLlamado);
    txtCliTel->setObjectName("txtCliTel");
    txtCliTel->setReadOnly(true);
    ll->addWidget(new QLabel("Cliente:", fraLlamado), 0, 0);
    ll->addWidget(txtCliCod, 0, 1);
    ll->addWidget(txtCliNom, 0, 2);
    ll->addWidget(new QLabel("Teléfono:", fraLlamado), 1, 0);
    ll->addWidget(txtCliTel, 1, 1, 1, 2);
    le->addWidget(fraLlamado, 0, 0, 1, 3);

    cboEvento = new ui::ComboLista(fraNuevo);
    cboEvento->setObjectName("cboEvento");
    cboEvento->definirColumnas({"Cod", "Nombre"}, 1, 0);
    le->addWidget(new QLabel("Evento:", fraNuevo), 1, 0);
    le->addWidget(cboEvento, 1, 1, 1, 2);
    cboStartDate = frmagenda_::comboTexto(fraNuevo, "cboStartDate");
    cboHoraIni = frmagenda_::comboTexto(fraNuevo, "cboHoraIni");
    le->addWidget(new QLabel("Comienza:", fraNuevo), 2, 0);
    le->addWidget(cboStartDate, 2, 1);
    le->addWidget(cboHoraIni, 2, 2);
    cboEndDate = frmagenda_::comboTexto(fraNuevo, "cboEndDate");
    cboHoraFin = frmagenda_::comboTexto(fraNuevo, "cboHoraFin");
    le->addWidget(new QLabel("Finaliza:", fraNuevo), 3, 0);
    le->addWidget(cboEndDate, 3, 1);
    le->addWidget(cboHoraFin, 3, 2);
    chkAviso = new QCheckBox("Aviso", fraNuevo);
    chkAviso->setObjectName("chkAviso");
    cboAvisoDia = frmagenda_::comboTexto(fraNuevo, "cboAvisoDia");
    cboAvisoH = frmagenda_::comboTexto(fraNuevo, "cboAvisoH");
    le->addWidget(chkAviso, 4, 0);
    le->addWidget(cboAvisoDia, 4, 1);
    le->addWidget(cboAvisoH, 4, 2);
    cboDerivo = new ui::ComboLista(fraNuevo);
    cboDerivo->setObjectName("cboDerivo");
    cboDerivo->definirColumnas({"Cod", "Usuario"}, 1, 0);
    le->addWidget(new QLabel("Derivo a:", fraNuevo), 5, 0);
    le->addWidget(cboDerivo, 5, 1, 1, 2);
    txtDetalle = new QPlainTextEdit(fraNuevo);
    txtDetalle->setObjectName("txtDetalle");
    le->addWidget(txtDetalle, 6, 0, 1, 3);
    auto* lb = new QHBoxLayout;
    lb->addStretch(1);
    cmdOk = new QPushButton("Ok", fraNuevo);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton("Cancel", fraNuevo);
    cmdCancel->setObjectName("cmdCancel");
    lb->addWidget(cmdOk);
    lb->addWidget(cmdCancel);
    le->addLayout(lb, 7, 0, 1, 3);
    raiz->addWidget(fraNuevo);
    setTabulacionVisible(true);

    // moviendoSeleccion_ is set while the hour boxes move the selection; without it the signal
    // would come back here and SeteoIniFin would overwrite the boxes, the reminder included.
    QObject::connect(CalendarControl, &ui::Calendario::seleccionCambiada, this, [this] {
        if (!moviendoSeleccion_ && CalendarControl->seleccionValida())
            SeteoIniFin(CalendarControl->seleccionInicio(), CalendarControl->seleccionFin());
    });
    QObject::connect(CalendarControl, &ui::Calendario::dobleClick, this, [this](const QPoint& p) { nuevoEvento(p); });
    QObject::connect(CalendarControl, &ui::Calendario::diasVisiblesCambiados, this, [this] {
        if (!CalendarControl->diasVisibles().isEmpty()) DatePicker->setSelectedDate(CalendarControl->diasVisibles().first());
        mostrarFechas();
        CargarEventos();
    });
    QObject::connect(CalendarControl, &ui::Calendario::eventoNombrado, this, [this](int id) { eventoNombrado(id); });
    // The ends are rebuilt first, because they are counted from the start hour. A date or hour
    // that cannot be read leaves the calendar's selection as it was.
    QObject::connect(cboHoraIni->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        CargoHoraFin();
        const QDateTime d = DateFromString(cboStartDate->currentText(), cboHoraIni->currentText());
        if (!d.isValid()) return;
        moviendoSeleccion_ = true;
        CalendarControl->setSeleccion(d, CalendarControl->seleccionFin());
        moviendoSeleccion_ = false;
    });
    QObject::connect(cboHoraFin->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QDateTime d = DateFromString(cboEndDate->currentText(), cboHoraFin->currentText());
        if (!d.isValid()) return;
        moviendoSeleccion_ = true;
        CalendarControl->setSeleccion(CalendarControl->seleccionInicio(), d);
        moviendoSeleccion_ = false;
    });
    // activated comes only from a choice by the user, so filling the list in CargoHoraFin does not
    // land here.
    QObject::connect(cboHoraFin, &QComboBox::activated, this, [this](int i) { horaFinElegida(i); });
    QObject::connect(chkAviso, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(cboAvisoDia), static_cast<QWidget*>(cboAvisoH), static_cast<QWidget*>(cboDerivo)})
            w->setEnabled(on);
    });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmAgenda::Form_Load()
{
    CalendarControl->setSemanaLaboral(62);
    CalendarControl->setJornada(QTime(9, 0), QTime(18, 0));
    CalendarControl->adjuntar(DatePicker);
    cboEvento->RemoveAll();
    for (int i = 1; i <= 9; ++i) cboEvento->AddItem(QString::number(i) + SeparadorCampos + agenda::TipoEventoAgenda(i));
    cboEvento->setValue("9");
    // Locked, with its Ok button, until a double click on the calendar calls nuevoEvento.
    fraNuevo->setEnabled(false);
    CargoHoraIni();
    CargoHoraAviso();
    CargoDerivo();
    mostrarFechas();
    // toggled is raised only by a change, and the check starts off, so the first state is set by
    // hand.
    for (QWidget* w : {static_cast<QWidget*>(cboAvisoDia), static_cast<QWidget*>(cboAvisoH), static_cast<QWidget*>(cboDerivo)})
        w->setEnabled(false);
    CargarEventos();
    // the working day in sight once the window is laid out: the scroll range exists only then
    // (the window is shown and sized after its load), and a user's own scroll is kept
    QWidget* vista = CalendarControl->parentWidget();
    // A scroll area holds its widget inside a viewport, so the area is two parents up.
    if (auto* area = qobject_cast<QScrollArea*>(vista ? vista->parentWidget() : nullptr)) {
        QScrollBar* barra = area->verticalScrollBar();
        auto alDia = [this, barra] {
            const QList<QDate> dias = CalendarControl->diasVisibles();
            // A maximum of 0 means there is nothing to scroll yet; false keeps the wait for the
            // next change of range.
            if (dias.isEmpty() || barra->maximum() <= 0) return false;
            // half past eight just under the day names, which stay at the top
            barra->setValue(CalendarControl->puntoDe(QDateTime(dias.first(), QTime(8, 30))).y() - 10
                            - CalendarControl->altoCabecera());
            return true;
        };
        // Shared by the lambdas because the connection exists only once connect has returned,
        // after the first lambda was already built.
        auto conexion = std::make_shared<QMetaObject::Connection>();
        *conexion = QObject::connect(barra, &QScrollBar::rangeChanged, this, [alDia, conexion] {
            // Scrolls once and stops listening, so later resizes do not move the view.
            if (alDia()) QObject::disconnect(*conexion);
        });
        // setValue does not raise actionTriggered, so only a scroll by the user ends the wait
        // here.
        QObject::connect(barra, &QScrollBar::actionTriggered, this, [conexion] { QObject::disconnect(*conexion); });
        if (alDia()) QObject::disconnect(*conexion);
    }
}

void frmAgenda::CargoHoraIni()
{
    cboHoraIni->clear();
    // From 00:30:00 (1 * 1800 seconds) to 23:30:00 (47 * 1800). Midnight is not listed but can be
    // typed.
    for (int k = 1; k <= 47; ++k) cboHoraIni->addItem(frmagenda_::hora(QTime(0, 0).addSecs(k * 1800)));
    // The first item added to an empty combo becomes the current one, so its text is cleared.
    cboHoraIni->setEditText(QString());
}

void frmAgenda::CargoHoraAviso()
{
    cboAvisoH->clear();
    for (int k = 1; k <= 47; ++k) cboAvisoH->addItem(frmagenda_::hora(QTime(0, 0).addSecs(k * 1800)));
    cboAvisoH->setEditText(QString());
}

void frmAgenda::CargoDerivo()
{
    cboDerivo->RemoveAll();
    // Code 0 stands for nobody, and stays as the only choice when the users cannot be read.
    cboDerivo->AddItem("0" + SeparadorCampos + "Sin Destinatario");
    bd::RS rs = usuarios_.getUsuarios("User_Activo = 1", "");
    if (!rs) {
        ui::MsgBox("No pude leer tabla de Usuarios", ui::vbExclamation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboDerivo->AddItem(rs->campo("User_Id").texto() + SeparadorCampos + rs->campo("User_Nombre").texto());
}

void frmAgenda::CargoHoraFin()
{
    // Clearing and refilling the list changes the edit text, so what was there is kept and put
    // back at the end.
    const QString texto = cboHoraFin->currentText();
    cboHoraFin->clear();
    const QTime s = QTime::fromString(cboHoraIni->currentText().trimmed(), frmagenda_::kFormatoHora).isValid()
        ? QTime::fromString(cboHoraIni->currentText().trimmed(), frmagenda_::kFormatoHora)
        : QTime::fromString(cboHoraIni->currentText().trimmed(), "HH:mm");
    // Ends from the start itself to 23,5 hours later; QTime wraps at midnight, so from 23:00:00
    // the entry 3 reads "00:30:00 (1,5 hours)". With no readable start the list stays empty.
    if (s.isValid())
        for (int k = 0; k < 48; ++k) cboHoraFin->addItem(frmagenda_::hora(s.addSecs(k * 1800)) + " (" + frmagenda_::duracion(k) + ")");
    cboHoraFin->setEditText(texto);
}

void frmAgenda::horaFinElegida(int indice)
{
    const QString t = cboHoraFin->itemText(indice);
    const int p = int(t.indexOf('('));
    // Drops the blank and the length: in "00:30:00 (1,5 hours)" the parenthesis is at 9, and the
    // first 8 characters are the hour.
    if (p > 0) cboHoraFin->setEditText(t.left(p - 1));
    // an end past midnight falls on the next day
    const QDateTime inicio = DateFromString(cboStartDate->currentText(), cboHoraIni->currentText());
    // The position in the list is the number of half hours after the start: from 30/12/2026
    // 23:00:00, entry 3 adds 5400 seconds and the end date becomes 31/12/2026.
    if (inicio.isValid() && p > 0) cboEndDate->setEditText(inicio.addSecs(qint64(indice) * 1800).date().toString(FormatoFechaCorta()));
}

// Text set from code does not raise editingFinished, so filling the boxes does not move the
// calendar's selection.
void frmAgenda::SeteoIniFin(const QDateTime& Comienzo, const QDateTime& Fin)
{
    cboStartDate->setEditText(Comienzo.date().toString(FormatoFechaCorta()));
    cboHoraIni->setEditText(frmagenda_::hora(Comienzo.time()));
    // Needs the new start hour already in its box, and keeps the old end text, which is replaced
    // just below.
    CargoHoraFin();
    cboEndDate->setEditText(Fin.date().toString(FormatoFechaCorta()));
    cboHoraFin->setEditText(frmagenda_::hora(Fin.time()));
    // validar asks for a valid reminder whether or not chkAviso is on, so the boxes get the start
    // even while disabled.
    cboAvisoDia->setEditText(cboStartDate->currentText());
    cboAvisoH->setEditText(cboHoraIni->currentText());
}

// The hour is accepted with or without seconds. If either part cannot be read the result is an
// invalid QDateTime, which the callers test.
QDateTime frmAgenda::DateFromString(const QString& DatePart, const QString& TimePart)
{
    const QDate d = QDate::fromString(DatePart.trimmed(), FormatoFechaCorta());
    QTime t = QTime::fromString(TimePart.trimmed(), frmagenda_::kFormatoHora);
    if (!t.isValid()) t = QTime::fromString(TimePart.trimmed(), "HH:mm");
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

void frmAgenda::mostrarFechas()
{
    const QList<QDate> dias = CalendarControl->diasVisibles();
    if (dias.isEmpty()) return;
    lblDate->setText(dias.size() == 1 ? ui::FechaLarga(dias.first())
                                      : ui::FechaLarga(dias.first()) + " - " + ui::FechaLarga(dias.last()));
}

void frmAgenda::CargarEventos()
{
    const QList<QDate> dias = CalendarControl->diasVisibles();
    // Emptied before the read, so days without events, or a failed read, do not keep the previous
    // ones.
    CalendarControl->limpiarEventos();
    if (dias.isEmpty()) return;
    // lectura_ is apart from agenda_ because getAgenda can load a row into its own object, and
    // that would replace the event being edited. The day after the last one is the excluded limit,
    // so the last day counts whole.
    bd::RS rs = lectura_.getAgenda("Age_Inicio >= " + bd::Fecha(dias.first()) + " AND Age_Inicio < " + bd::Fecha(dias.last().addDays(1)),
                                   "Age_Inicio");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        ui::EventoCalendario e;
        e.id = rs->campo("Age_Id").entero();
        e.inicio = rs->campo("Age_Inicio").fechaHora();
        e.fin = rs->campo("Age_Fin").fechaHora();
        e.tipo = rs->campo("Age_CodEven").entero();
        e.texto = agenda::TipoEventoAgenda(e.tipo) + "\n" + rs->campo("Age_Detalle").texto().trimmed();
        CalendarControl->agregarEvento(e);
    }
}

void frmAgenda::nuevoEvento(const QPoint& punto)
{
    const QDateTime desde = CalendarControl->seleccionInicio(), hasta = CalendarControl->seleccionFin();
    // Unlocked before knowing what was clicked; abrirEvento locks it again if the event cannot be
    // read.
    fraNuevo->setEnabled(true);
    if (const int id = CalendarControl->eventoEn(punto)) {
        abrirEvento(id);
        return;
    }
    agregando_ = true;
    editado_ = 0;
    agenda_.Id = 0;
    agenda_.Inicio = desde;
    agenda_.Fin = hasta;
    SeteoIniFin(desde, hasta);
}

void frmAgenda::abrirEvento(int id)
{
    if (!agenda_.getAgenda("Age_Id = " + QString::number(id), "")) {
        fraNuevo->setEnabled(false);
        return;
    }
    // Set only after the read succeeded: a failed one leaves the mode as it was.
    agregando_ = false;
    editado_ = id;
    txtCliCod->setText(QString::number(agenda_.CodCli));
    cboEvento->setValue(QString::number(agenda_.CodEven));
    // Also copies the start into the reminder, so the stored reminder has to be written after it.
    SeteoIniFin(agenda_.Inicio, agenda_.Fin);
    cboAvisoDia->setEditText(agenda_.Aviso.date().toString(FormatoFechaCorta()));
    cboAvisoH->setEditText(frmagenda_::hora(agenda_.Aviso.time()));
    cboDerivo->setValue(QString::number(agenda_.CodUser));
    txtDetalle->setPlainText(agenda_.Detalle);
    // Cleared first so that an event without a customer, or one whose customer is not found, does
    // not show the previous name.
    txtCliNom->clear();
    txtCliTel->clear();
    if (agenda_.CodCli > 0 && clientes_.getClientes("Cli_Cod = " + QString::number(agenda_.CodCli), "")) {
        txtCliNom->setText(clientes_.Nombre);
        txtCliTel->setText(clientes_.Tel);
        // a name longer than its box shows its start, not its end
        txtCliNom->setCursorPosition(0);
        txtCliTel->setCursorPosition(0);
    }
    // Taken last, once every box holds the stored event; cmdOk_Click compares against it.
    mostrado_ = valoresCajas();
}

QStringList frmAgenda::valoresCajas() const
{
    // The positions are a contract with cmdOk_Click: 0 customer, 1 type, 2 and 3 start, 4 and 5
    // end, 6 and 7 reminder, 8 user, 9 detail.
    return {txtCliCod->text(), cboEvento->Value(), cboStartDate->currentText(), cboHoraIni->currentText(), cboEndDate->currentText(),
            cboHoraFin->currentText(), cboAvisoDia->currentText(), cboAvisoH->currentText(), cboDerivo->Value(),
            txtDetalle->toPlainText()};
}

void frmAgenda::eventoNombrado(int id)
{
    const auto e = CalendarControl->evento(id);
    if (!e) return;
    cboHoraFin->setEditText(frmagenda_::hora(e->fin.time()));
    cboHoraIni->setEditText(frmagenda_::hora(e->inicio.time()));
}

// Each check that fails tells the user, puts the focus on the box and ends the test. The results
// can be partly filled by then, so they count only when this returns true.
bool frmAgenda::validar(QDateTime& inicio, QDateTime& fin, QDateTime& aviso, int& cliente)
{
    struct Campo { QComboBox* fecha; QComboBox* hora; const char* nombreFecha; const char* nombreHora; QDateTime* destino; };
    const Campo campos[] = {{cboStartDate, cboHoraIni, "La fecha de comienzo no es válida", "La hora de comienzo no es válida", &inicio},
                            {cboEndDate, cboHoraFin, "La fecha de finalización no es válida", "La hora de finalización no es válida", &fin},
                            {cboAvisoDia, cboAvisoH, "La fecha del aviso no es válida", "La hora del aviso no es válida", &aviso}};
    for (const Campo& c : campos) {
        // The date is tested alone first, so when DateFromString fails after it, the hour is to
        // blame.
        if (!QDate::fromString(c.fecha->currentText().trimmed(), FormatoFechaCorta()).isValid()) {
            ui::MsgBox(QString::fromUtf8(c.nombreFecha), ui::vbExclamation);
            c.fecha->setFocus();
            return false;
        }
        *c.destino = DateFromString(c.fecha->currentText(), c.hora->currentText());
        if (!c.destino->isValid()) {
            ui::MsgBox(QString::fromUtf8(c.nombreHora), ui::vbExclamation);
            c.hora->setFocus();
            return false;
        }
    }
    const auto cod = agenda::CodigoCliente(txtCliCod->text());
    // A blank box gives 0, no customer, and passes; negative codes and those above 32767 are
    // refused.
    if (!cod || *cod < 0 || *cod > 32767) {
        ui::MsgBox("El código de cliente no es válido", ui::vbExclamation);
        txtCliCod->setFocus();
        return false;
    }
    cliente = int(*cod);
    if (fin < inicio) {
        ui::MsgBox("La finalización es anterior al comienzo", ui::vbExclamation);
        cboHoraFin->setFocus();
        return false;
    }
    return true;
}

void frmAgenda::cmdOk_Click()
{
    // Neither a new event nor an opened one: there is nothing to write and the window just closes.
    if (!agregando_ && editado_ == 0) {
        Unload();
        return;
    }
    QDateTime inicio, fin, aviso;
    int cliente = 0;
    if (!validar(inicio, fin, aviso, cliente)) return;
    // an event opened takes only what the boxes changed since it was shown: the rest stays as
    // loaded, and what another workstation stored there meanwhile is not put back
    const QStringList ahora = valoresCajas();
    // For a new event every field is taken. For an opened one, changing only the end hour makes
    // position 5 differ, so only Fin is assigned from the boxes.
    auto cambio = [&](std::initializer_list<int> cajas) {
        if (agregando_) return true;
        for (int i : cajas)
            if (ahora.value(i) != mostrado_.value(i)) return true;
        return false;
    };
    if (cambio({6, 7})) agenda_.Aviso = aviso;
    if (cambio({2, 3})) agenda_.Inicio = inicio;
    if (cambio({4, 5})) agenda_.Fin = fin;
    // Without a readable code the type falls back to 9, "Otro".
    if (cambio({1})) agenda_.CodEven = EnteroDeTexto(cboEvento->Value()).value_or(9);
    if (cambio({8})) agenda_.CodUser = EnteroDeTexto(cboDerivo->Value()).value_or(0);
    if (cambio({9})) agenda_.Detalle = txtDetalle->toPlainText();
    if (cambio({0})) agenda_.CodCli = cliente;
    // addAgenda resets the change audit itself, so a new event needs only the creation fields
    // here.
    if (agregando_) {
        agenda_.UserAlta = IdUsuario;
        agenda_.FecAlta = reloj::ahora();
        agenda_.PCAlta = NombreEquipo;
    } else {
        agenda_.UserModi = IdUsuario;
        agenda_.FecModi = reloj::ahora();
        agenda_.PCModi = NombreEquipo.left(20);
    }
    // a refused write has shown its boxes: the window stays with what was typed
    if (!(agregando_ ? agenda_.addAgenda() : agenda_.updateAgenda())) return;
    CargarEventos();
    Unload();
}
