#pragma once
// Base of every window. A window is shown as a child of the main window's MDI area, as a modal
// dialog or as a top-level window; the handlers keep the names the windows are written with.
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiArea;
class QMdiSubWindow;

class QDateEdit;
class QKeyEvent;
class QPushButton;
class QLineEdit;

namespace ui {

class Formulario : public QWidget {
public:
    explicit Formulario(QWidget* parent = nullptr);
    ~Formulario() override;

    // Handlers a window overrides.
    virtual void Form_Load() {}
    // The window became the active child (first show, a switch between children, the return
    // from a modal window it opened).
    virtual void Form_Activate() {}
    // Return false to keep the window open.
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}
    // The window, already open, is asked for again by name: what the opener handed over (the
    // session globals, the Tag) is still there, and is spent right after.
    virtual void Form_Entregar() {}

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& c) { setWindowTitle(c); }
    QString Tag;

    // Closes the window (asking Form_QueryUnload) and releases it. False when it stayed.
    bool Unload();
    bool cargado() const { return cargado_; }
    bool esModal() const { return modal_; }
    // The container (MDI sub-window or dialog) or the window itself.
    QWidget* marco() const;
    bool minimizado() const;
    void restaurar();
    void centrar(); // over the main window
    // The focus goes to the window's first control that takes input, unless one of its controls
    // holds it already (the one the window chose on loading).
    void enfocarPrimero();

    // Used by the display functions.
    void cargar();
    void activar();
    bool puedeCerrar();   // runs Form_QueryUnload, then Form_Unload when it may close
    // The user closes the window (Esc, Ctrl+F4, its close button): typed work goes only once he
    // answers "¿Descarta los cambios?". True at once when nothing is typed, when the window asks
    // for itself, and when the program closes it (Unload).
    bool confirmaCierre();
    void setModal_(bool m) { modal_ = m; }

    // A window of its own on the desktop (owned by the main window), not a child in its area.
    void setVentanaPropia(bool p) { propia_ = p; }
    bool ventanaPropia() const { return propia_; }
    // The frame offers no maximise button.
    void setSinMaximizar(bool s) { sinMaximizar_ = s; }
    bool sinMaximizar() const { return sinMaximizar_; }
    // Once loaded, Tab follows the order the controls are laid out in, top to bottom.
    void setTabulacionVisible(bool t) { tabVisible_ = t; }
    // The Tag the window gets once loaded, before it is shown and activated.
    void setTagAlCargar(const QString& t) { tagAlCargar_ = t; hayTagAlCargar_ = true; }
    // The window agreed to close: it is going, though it may not be deleted yet.
    bool descargado() const { return descargado_; }
    // The window asks for itself before dropping unsaved work (its Cancelar or its closing
    // asks): Esc then asks nothing more.
    void setPreguntaPropia(bool p) { preguntaPropia_ = p; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // Enter presses the default button, Esc the cancel button (a window with no button to leave
    // by closes), Ctrl+F4 closes the window. A window with keys of its own handles them first
    // and passes the rest here. A button's Alt letter in the window in use presses it even
    // where the main menu takes the same letter.
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool cargado_ = false;
    bool modal_ = false;
    bool descargado_ = false;
    bool propia_ = false;
    bool sinMaximizar_ = false;
    bool tabVisible_ = false;
    bool hayTagAlCargar_ = false;
    bool preguntaPropia_ = false;
    bool cierrePropio_ = false; // Unload under way: the program closes it, nothing to ask
    QString tagAlCargar_;
};

enum class Modo { Modeless, Modal, ModelessDirecto, Separada };

using Fabrica = std::function<Formulario*()>;

// Windows register by name, from their own source files:
//   QEL_VENTANA(frmUsuarios)   (the class must be default-constructible)
bool registrarVentana(const QString& nombre, Fabrica f);
// Removes a name's registration and hands back its factory (empty when there was none).
Fabrica quitarVentana(const QString& nombre);
bool existeVentana(const QString& nombre);
QStringList ventanasRegistradas();
Formulario* crearVentana(const QString& nombre);

// The single instance of a window by name, shown as told; an open one is brought to the front
// (restored when minimised in Modeless mode). A name without a window shows a clear message and
// returns nullptr. Modal returns after the window closed (and returns nullptr then).
// The window that opened a modal one gets Form_Activate when it returns (by default the
// active child of the main window).
Formulario* Mostrar(const QString& nombre, Modo modo = Modo::Modeless, Formulario* abridor = nullptr);
// The same with the window's Tag set once it has loaded and before it is shown, as an opener
// that loads a window, sets its Tag and then shows it: the window's Form_Activate sees the Tag.
Formulario* MostrarConTag(const QString& nombre, const QString& tag, Modo modo = Modo::Modeless,
                          Formulario* abridor = nullptr);
// A window object shown as told (modal waits until it closes).
void MostrarVentana(Formulario* f, Modo modo, Formulario* abridor = nullptr);
// Tests: each modal window, once shown, is handed to the script, then closed.
void fijarGuionModal(std::function<void(Formulario*)> guion);
// Runs once a window has loaded, and once an open one was brought forward by name (or a name
// had no window): whatever was handed to that window is spent by then, so a window opened later
// finds nothing left for it.
void fijarTrasAbrir(std::function<void()> f);
// The open single instance of a name, or nullptr.
Formulario* Instancia(const QString& nombre);
// Every loaded window, in the order they were loaded.
QList<Formulario*> VentanasCargadas();
// Closes every loaded window without asking anything more than each window's own question;
// false when one stayed open.
bool DescargarTodas();

void fijarAreaMdi(QMdiArea* area);
// The window a child of the area holds (inside a scroll area when it is larger than the area).
Formulario* FormularioDe(QMdiSubWindow* sub);
// Brings a child window wholly inside the visible area: smaller when it may be, else it
// scrolls inside its frame; then moved so that no edge lies outside.
void DentroDelArea(QMdiSubWindow* sub);
QMdiArea* areaMdi();
QWidget* ventanaPrincipal();
// A window of its own as large as it asks within the screen, centred over the main window and
// wholly on the screen, its title bar first.
void UbicarEnPantalla(QWidget* v, const QSize& pide);

// The window's first control, in Tab order, that takes input: its first open box to type in,
// else its first shown, open list, option or button; nullptr when none.
QWidget* PrimerControl(QWidget* ventana);

// Chains the focusable controls under w in the order their layouts place them (rows top to
// bottom, cells left to right, nested frames in place), hidden ones included so that they
// take their place once shown.
void OrdenarTabulacion(QWidget* w);

// A length of the windows' design in twips (1440 an inch) as pixels at dpi dots an inch.
int Pixeles(double twips, double dpi);

// The program's own icon, drawn at the usual sizes.
QIcon IconoPrograma();

// The box's whole text is selected whenever it receives the focus: by the keyboard at once, by
// a click once its button is released (a click that drags selects what it covers), so that
// what is typed next replaces it.
void SeleccionarAlEntrar(QWidget* caja);

// A date box of the program's own (an EditorFecha, cajafecha.h): named, with its calendar,
// typed as dd/MM/yyyy; a text that is not a date is refused with "Fecha inválida".
QDateEdit* CajaFecha(QWidget* padre, const char* nombre);

// The button Enter presses in the window: the one marked default, else a "Buscar" (a search
// stores nothing) while no "Ok", "Aceptar", "Grabar", "Guardar" or "Confirmar" shows. A button
// that stores is pressed by Enter only when marked (or when it has the focus itself).
QPushButton* BotonPorDefecto(QWidget* ventana);
// The button Esc presses: one marked as cancel, else an enabled, visible "Cancelar", "Cancel",
// "Volver", "Salir" or "Cerrar", in that order. Esc presses an unmarked one only after asking
// "¿Descarta los cambios?" when the window holds typed work.
QPushButton* BotonCancelar(QWidget* ventana);
void MarcarCancelar(QPushButton* b);
// A button whose own action checks every box it needs and says what is missing: its Alt letter
// presses it from a box whose leave check refuses, as a click does.
void MarcarRevisaSolo(QPushButton* b);

// A check the control runs when the focus leaves it for another control of its window, and
// that Enter runs before pressing any button; false keeps the focus in the control (and Enter
// presses nothing). No check runs once its window is closing.
void AlSalir(QWidget* control, std::function<bool()> chequeo);
// The leave checks of the control (or of the box it is part of): true when they pass or it has
// none.
bool ChequearSalida(QWidget* control);
// Something the user typed in a box of the window and has not been stored or set back yet.
bool HayTecleado(QWidget* ventana);
// The window stored what it holds: its boxes (a search typed beside them too) no longer count
// as typed work.
void OlvidarTecleado(QWidget* ventana);

// The window is closing or being destroyed: its controls' focus handlers must not run.
bool Cerrando(const QWidget* w);
// A box whose Enter runs an action of its own: the window's default button is then left alone.
void AlPulsarEnter(QLineEdit* caja, std::function<void()> accion);

// A command button named as the tests and the handlers find it.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto);

// At most n characters typed or pasted in the box, counted as characters (one outside the basic
// plane counts once, as the database counts it) and cut without splitting one; the box's own
// maxLength counts UTF-16 units and can keep half of a character.
void LimitarCaracteres(QLineEdit* caja, int n);
// The limit LimitarCaracteres set on the box (0 when none).
int LargoCaracteres(const QLineEdit* caja);

// Let pending events run.
void DoEvents();

// Ends the program (the event loop's exit); tests install their own handler to see it.
void TerminarPrograma(int codigo = 0);
void fijarTerminar(std::function<void(int)> f);
// True once the program was ended (before the main loop started, it must not start).
bool ProgramaTerminado(int* codigo = nullptr);

} // namespace ui

#define QEL_VENTANA(Clase) \
    static const bool qel_ventana_##Clase = ::ui::registrarVentana(#Clase, [] { return static_cast<::ui::Formulario*>(new Clase()); })
