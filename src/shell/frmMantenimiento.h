#pragma once
// The shape every catalog maintenance window shares: a grid with the catalog's rows on top,
// a detail frame with the current row, and the action strip (Editar, Borrar, Agregar while
// browsing; Ok and Cancelar while adding or editing) with Volver beside it.
//
// A window gives its texts in Textos, builds its extra controls in its constructor and
// answers the data hooks (leerTabla, celdasDe, alta, cambio, baja) with its own data class.
#include "platform/db/conexion.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include <QString>
#include <QStringList>
#include <functional>

class QFormLayout;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ClaseDatos;

class frmMantenimiento : public ui::Formulario {
public:
    struct Textos {
        QString caption;              // window caption
        int ancho = 6585, alto = 5625; // twips
        QString captionDetalle;       // detail frame
        QString etiquetaCodigo = "Código:";
        QString etiquetaNombre = "Nombre:";
        int largoNombre = 25;
        QStringList columnas{"Codigo", "Nombre"};
        QString columnaClave;         // the grid column of the stored key; the first when empty
        QString captionInicial;       // the grid's caption before any fill
        QString captionCarga;         // set when a fill starts; empty leaves it
        QString prefijoCuenta = "Cantidad de Registros: ";
        QString sufijoCuenta;
        QString vacia;                // the fill found nothing
        QString enBlanco = "El nombre no puede estar en blanco";
        QString pregunta;             // delete question, followed by the name and "'"
        QString errBorrar, errActualizar, errAlta;
        bool cargaMuestraPrimera = false; // the fill itself makes the first row current
        bool altaAgregaFila = false;      // a new row is appended instead of a refill
        bool activarNormal = true;        // activation restores the window state
        bool seleccionarNombre = false;   // entering txtNombre selects its text
        bool maximizar = false;           // the window keeps its maximise button
    };

    enum class Modo { Consulta, Alta, Edicion };

    explicit frmMantenimiento(const Textos& t);

    ui::Grilla* grd1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtCodigo = nullptr;
    QLineEdit* txtNombre = nullptr;
    QFrame* Frame2 = nullptr;
    QPushButton *cmdEditar = nullptr, *cmdBorrar = nullptr, *cmdAgregar = nullptr, *cmdOk = nullptr,
                *cmdCancelar = nullptr, *cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;

    // Empties every control tagged "TBOX" and ticks every one tagged "CBOX".
    virtual void LimpioCampos();
    virtual void BotonesEdicion();
    virtual void BotonesConsulta();
    virtual void BloqueoCampos();
    virtual void DesbloqueoCampos();
    virtual void CargoGrilla();
    virtual void MuestroFila();
    virtual void ActualizoFila();

    virtual void cmdAgregar_Click();
    virtual void cmdEditar_Click();
    virtual void cmdOk_Click();
    virtual void cmdCancelar_Click();
    virtual void cmdBorrar_Click();
    void cmdVolver_Click();

    Modo modo() const { return modo_; }
    const Textos& textos() const { return t_; }

    // Control helpers shared by the catalog windows.
    static void etiquetar(QWidget* w, const char* tag);
    // Only the keys SoloEnteros lets through: digits (and Enter, Backspace, Tab).
    static void soloEnteros(QWidget* w);
    // Only the keys SoloDecimales lets through: digits, ".", ",", "+" and "-", a "." typed as
    // "," where that is the decimal separator.
    static void soloDecimales(QWidget* w);
    // A rate in percent: only digits and one decimal mark, "," or "." alike (a rate has no
    // thousands).
    static void cajaTasa(QLineEdit* e);
    // Entering the box selects its whole text.
    static void seleccionarAlEntrar(QLineEdit* e);
    // At most n characters typed or pasted; text the window puts in (a formatted amount) is
    // not cut, unlike QLineEdit::setMaxLength.
    static void limitarTecleo(QLineEdit* e, int n);
    // Runs f when the box loses the focus.
    static void alSalir(QWidget* w, std::function<void()> f);
    // "##0.00" with the es-AR decimal comma.
    static QString formato2(double d);

protected:
    // The catalog's rows for the fill (nothing when there is none or the query failed).
    virtual bd::RS leerTabla() = 0;
    // The grid cells of the record's current row.
    virtual QStringList celdasDe(const bd::Recordset& rs) = 0;
    // The data class's add, update and delete with the boxes' values.
    virtual bool alta() = 0;
    virtual bool cambio() = 0;
    virtual bool baja() = 0;
    // The key the database gave the row the last successful alta() stored.
    virtual int claveAlta() = 0;
    // The checks of Ok before anything is saved; false keeps the mode.
    virtual bool validar();
    // Editar loads the shown row afresh through the window's data object and shows it, so that
    // Ok writes only what the user changes over what is stored now; false when the row is gone
    // (told), and the list is read again.
    virtual bool cargarParaEditar() { return true; }
    // The row appended after an add when altaAgregaFila is set.
    virtual QStringList celdasAlta() { return {}; }
    // The box that holds the stored key of the shown row.
    virtual QLineEdit* cajaClave() const { return txtCodigo; }
    // Where the focus goes on Agregar.
    virtual QWidget* primerCampo() const;
    // The name the delete question quotes.
    virtual QString nombreFila() const;
    // The detail of no row: the list does not show the row just added.
    virtual void LimpioDetalle() { LimpioCampos(); }
    // Run after a successful delete.
    virtual void recargarTrasBorrar();
    // A fill that found no row says so (t_.vacia); a window may keep quiet where the empty
    // window says it already.
    virtual bool avisarVacia() const { return true; }
    // Entering and leaving the editing modes.
    virtual void aEdicion();
    virtual void aConsulta();
    // A stored row is shown (the key box holds a key): Editar and Borrar act only then.
    bool hayFilaMostrada();
    // The shown row, deleted at another workstation, leaves the list.
    void quitarFilaMostrada();
    // After an add, the row just added is chosen by the key the database gave it, wherever
    // the list puts it; when the list leaves it out (a filter), no row is chosen and the detail
    // shows none, so that Editar and Borrar act on nothing the user did not choose.
    void mostrarAlta(int nueva);
    QString columnaClave() const { return t_.columnaClave.isEmpty() ? t_.columnas.value(0) : t_.columnaClave; }
    // Editar's fresh read rs of the shown row, a get by key through the window's data object d:
    // Cargada, to be shown; SinLeer when the read failed (the row is edited as listed and its
    // save tells the failure); Borrada, told, when another workstation deleted it.
    enum class Releida { Borrada, SinLeer, Cargada };
    Releida releerFila(ClaseDatos& d, const bd::RS& rs);

    void info(const QString& texto);
    int clave() const;
    // The grid's caption for n rows.
    QString captionCuenta(int n) const;

    QVBoxLayout* arriba = nullptr;   // above the grid (filter frames)
    QFormLayout* detalle = nullptr;  // rows of the detail frame
    QLabel* lblCodigo = nullptr;
    QLabel* lblNombre = nullptr;
    Textos t_;
    Modo modo_ = Modo::Consulta;
};
