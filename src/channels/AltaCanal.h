#pragma once
// What the two channel registration windows share: the customer of the customer query
// window's current row, the registration stamp and the message that shows a registration.
#include "channels/CanalUsuario.h"
#include "channels/clsLogUserN.h"
#include "platform/db/recordset.h"
#include "platform/ui/formulario.h"
#include "platform/ui/modelogrilla.h"
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace ui { class Grilla; }

namespace canales {

// The code and name of frmConsul's current row; false when that window is not open or has no
// current row.
bool ClienteDeConsulta(QString* codigo, QString* nombre);
// A date and time as the registration messages show it: "dd/MM/yyyy", then the time unless it
// is midnight.
QString TextoFechaHora(const QDateTime& f);
// The row a lookup loaded, under its first line.
QString MensajeRegistro(const QString& primera, const CanalUsuario& c);
// IdUsuario/NombreUsuario/NombreTipoUsuario/NombreEquipo/OutIP/OutMac/OutPc after a fresh
// inspection of the session.
QString SelloAlta(clsLogUserN& log);
// The Ruv Izivu box of a window's run-time failure.
void CajaRuvIzivu(int numero, const QString& descripcion, const QString& donde);

// The message when the window has no customer to register.
inline const char* const SIN_CLIENTE = "No hay un cliente elegido en la consulta de clientes: "
                                        "abra la consulta, elija el cliente y vuelva a abrir esta ventana.";

// The frame of the two channel registration windows: customer, channel and password boxes, the
// Guardar/Ver Cargados/Volver buttons and the list of registrations.
class VentanaAltaCanal : public ui::Formulario {
public:
    QLineEdit* txtCodCli = nullptr;
    QLineEdit* txtNombre = nullptr;
    QLineEdit* txtCanal = nullptr;
    QLineEdit* txtPwd = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdVolver = nullptr;
    QPushButton* cmdVer = nullptr;
    ui::Grilla* grd1 = nullptr;

    bool Form_QueryUnload() override { return !abriendo_; }
    virtual void cmdAgregar_Click() = 0;
    virtual void cmdVer_Click() = 0;
    void cmdVolver_Click() { Unload(); }

protected:
    // The four boxes in a grid the caller places; the channel box takes digits only.
    QGridLayout* armarCajas(const QString& etiquetaCanal, int largoCanal, const QString& etiquetaPwd);
    // The buttons row and the list under it, wired to the handlers.
    void armarComandos(QVBoxLayout* raiz, const QList<ui::ColumnaGrilla>& columnas);
    // Shows frmConsul's current customer; without one, Guardar is disabled and the operator told.
    void cargarCliente(int ancho);
    // The checks before a registration; false when one failed and was shown.
    bool entradaValida(const char* mensajeCanal);
    // The customer code of the box as a 32-bit number; a text that is none ends the run with
    // the Ruv Izivu box naming donde (the handler that ran).
    std::optional<int> codigoCliente(const QString& donde);
    // The customer, channel, password and stamp of the boxes into the registration.
    void completarAlta(CanalUsuario& c, int cliente);
    // dicho: the failure was told already (the database lost under the save)
    void informarAlta(bool bien, bool dicho = false);
    // Starts a listing; false (and told) when the store cannot be reached.
    bool empezarListado(const bd::RS& rs);
    void terminarListado(int alto);

    // The open may retry, letting events run: the window ignores its buttons and its close.
    template <class T>
    T* abrir(std::unique_ptr<T>& p)
    {
        if (!p) {
            abriendo_ = true;
            p = std::make_unique<T>();
            abriendo_ = false;
        }
        return p.get();
    }
    clsLogUserN* log() { return abrir(log_); }

    bool abriendo_ = false;

private:
    std::unique_ptr<clsLogUserN> log_;
};

} // namespace canales
