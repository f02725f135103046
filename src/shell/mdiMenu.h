#pragma once
// The main window: hosts every child window, carries the whole menu as tools enabled by the
// user's rights, and ends the program when it closes.
#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QStatusBar;
class QTimer;
class clsUsuario;

class mdiMenu : public QMainWindow {
public:
    mdiMenu();
    ~mdiMenu() override;

    // Creates the main window after a successful login and runs its opening.
    static mdiMenu* Abrir();

    void Form_Load();
    // Applies the rights of the logged-in user to the tools; runs once, from the opening.
    void SetearMenu();
    // A tool was clicked.
    void TB_ToolClick(const QString& id);
    // The question before the program ends; false keeps everything open.
    bool Form_QueryUnload();

    // The tool of that identifier (letter case ignored), or nullptr.
    QAction* Herramienta(const QString& id) const;
    // Every tool, separators included, in the menu's order.
    const std::vector<QAction*>& Herramientas() const { return herramientas_; }
    QMdiArea* Area() const { return area_; }
    QStatusBar* StatusBar1() const { return status_; }
    QLabel* Panel(int i) const { return (i >= 1 && i <= 8) ? paneles_[i - 1] : nullptr; }

    static QString TextoVersion();
    // A menu caption as the user reads it: "&Clientes" is "Clientes".
    static QString TextoMenu(const QString& caption);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void crearMenu();
    void abrirMaximizada();
    void crearBarraEstado();
    void actualizarReloj();
    void mosaico(bool horizontal);
    void abrirArchivoInicio();
    bool ventanaHabilitada(const QString& nombre) const;
    void habilitarPor(unsigned derecho);

    QMdiArea* area_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* paneles_[8] = {};
    QTimer* reloj_ = nullptr;
    std::vector<QAction*> herramientas_;
    std::unique_ptr<clsUsuario> usuario_;
    bool saliendo_ = false;
};
