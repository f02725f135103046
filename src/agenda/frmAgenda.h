#pragma once
// The agenda: the events of the visible days on a day/week calendar; a double-click on a free
// time opens the editor for a new event, on an event opens that event; "Ok" stores it.
#include "agenda/clsAgenda.h"
#include "customers/clsClientes.h"
#include "platform/ui/formulario.h"
#include "shell/clsUsuario.h"
#include <optional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui { class Calendario; class ComboLista; }

class frmAgenda : public ui::Formulario {
public:
    frmAgenda();

    QLabel* lblDate = nullptr;
    ui::Calendario* CalendarControl = nullptr;
    QCalendarWidget* DatePicker = nullptr;
    QGroupBox* fraNuevo = nullptr;
    QLineEdit* txtCliCod = nullptr;
    QLineEdit* txtCliNom = nullptr;
    QLineEdit* txtCliTel = nullptr;
    ui::ComboLista* cboEvento = nullptr;
    QComboBox* cboStartDate = nullptr;
    QComboBox* cboHoraIni = nullptr;
    QComboBox* cboEndDate = nullptr;
    QComboBox* cboHoraFin = nullptr;
    QCheckBox* chkAviso = nullptr;
    QComboBox* cboAvisoDia = nullptr;
    QComboBox* cboAvisoH = nullptr;
    ui::ComboLista* cboDerivo = nullptr;
    QPlainTextEdit* txtDetalle = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;

    void SeteoIniFin(const QDateTime& Comienzo, const QDateTime& Fin);
    // The moment of a date text and a time text as the program writes them; invalid when either
    // does not convert.
    static QDateTime DateFromString(const QString& DatePart, const QString& TimePart);
    void CargoHoraFin();
    void cmdOk_Click();
    // Reads the events of the visible days into the calendar.
    void CargarEventos();

private:
    void armar();
    void CargoHoraIni();
    void CargoHoraAviso();
    void CargoDerivo();
    void nuevoEvento(const QPoint& punto);
    void abrirEvento(int id);
    // The boxes' values, as compared with what they showed when the event was opened.
    QStringList valoresCajas() const;
    void eventoNombrado(int id);
    void mostrarFechas();
    // The end hour entry k half hours after the start: the time alone, the end date moved past
    // midnight.
    void horaFinElegida(int indice);
    bool validar(QDateTime& inicio, QDateTime& fin, QDateTime& aviso, int& cliente);

    clsAgenda agenda_;      // the event under edit
    QStringList mostrado_;  // the boxes when the event was opened
    clsAgenda lectura_;     // reads the visible days
    clsUsuario usuarios_;
    clsClientes clientes_;
    bool agregando_ = false;
    int editado_ = 0;       // the stored event opened, 0 for none
    bool moviendoSeleccion_ = false;
};

namespace agenda {
// The customer code of the editor's box: its leading number rounded to the nearest integer,
// halves to even; 0 for a blank box; nothing for a text without a number.
std::optional<long long> CodigoCliente(const QString& texto);
// "Cambio de servidor" .. "Otro" for the codes 1 to 9.
QString TipoEventoAgenda(int codigo);
} // namespace agenda
