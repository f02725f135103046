#pragma once
// One customer's follow-up at a glance: a header with the code and name, balance, product
// version and payment condition; the history of notes and support calls by date, with the
// detail frame where notes are added, edited and deleted; and the customer's visits.
//
// The note being added or edited is kept in the window (the key, or 0 for a new one), never
// read back from a control: a reload meanwhile refreshes the list but leaves the note alone.
#include "platform/ui/formulario.h"
#include <QDateTime>
#include <QHash>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class clsClientes;
class clsCondiPago;
class clsDetalle;
class clsUsuario;
class clsVentas;
class clsVersion;
class clsVisitas;
namespace ui { class Grilla; }

class frmDetalle : public ui::Formulario {
public:
    frmDetalle();
    ~frmDetalle() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    void CargoGrilla();
    void CargoVisitas();
    void MuestroFila();

    void grd1_RowColChange();
    void grd1_DblClick();
    void chkAuto_Click();
    void chkUlt12_Click();
    void cmdVerCaso_Click();
    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdBorrar_Click();
    void cmdVolver_Click();

    enum class Modo { Consulta, Alta, Edicion };
    Modo modo() const { return modo_; }
    // The key of the note being edited (0 while adding or browsing).
    int notaEditada() const { return notaEditada_; }
    int numeroCaso() const { return caso_; }

    // The case number a note links to ("*** Caso Nro. 57 Abierto ..."), 0 when it links none.
    static int CasoDeNota(const QString& detalle);
    // A value of the history or the visits as the grids show it: dates in the short format, with
    // the time when it is not midnight; NULL as an empty cell.
    static QString TextoFecha(const QDateTime& d);
    // Texts of the visits grid; an unknown code shows an empty cell ("No informada" for the
    // length, as the users know it).
    static QString TextoHora(const QString& slot);
    static QString TextoDuracion(int duracion);
    static QString TextoEstado(int estado);

    QLabel* lblCliente = nullptr;
    QLabel* lblSaldo = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblFPago = nullptr;
    ui::Grilla* grd1 = nullptr;
    QCheckBox* chkAuto = nullptr;
    QCheckBox* chkUlt12 = nullptr;
    QPushButton* cmdVerCaso = nullptr;
    QGroupBox* fraDatos = nullptr;
    QDateEdit* fecDeta = nullptr;
    QPlainTextEdit* txtDetalle = nullptr;
    QLineEdit* txtCodigo = nullptr;
    QLabel* lblFechaAlta = nullptr;
    QLabel* lblUsuario = nullptr;
    QLabel* lblFechaModi = nullptr;
    QLabel* lblUserModi = nullptr;
    QPushButton* cmdEditar = nullptr;
    QPushButton* cmdBorrar = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdVolver = nullptr;
    ui::Grilla* Grd2 = nullptr;

private:
    void armar();
    void escriboEncabezado();
    void muestroSaldo(const QDate& hasta);
    void llenoHistoria();
    void llenoVisitas();
    void BotonesEdicion();
    void BotonesConsulta();
    void aEdicion(Modo m, int nota);
    void aConsulta();
    void habilitoAcciones();
    // No note in the frame: none is chosen.
    void sinNota();
    // The chosen row is a note (not a support call) and the detail frame shows it; false when
    // there is no such row.
    bool notaElegida(int* id);
    // The note of this customer with that key, read whole; false (the user told why: siFalta
    // when it no longer exists, and the list read again when asked) when it is gone or is
    // another customer's.
    bool leoNota(int id, const QString& siFalta, bool recargar);
    bool copioNota(const QString& prefijo);
    // A fill is running that lets window events through: the buttons wait for it.
    bool ocupado() const { return llenandoHistoria_ > 0 || llenandoVisitas_ > 0; }
    void info(const QString& texto);

    clsDetalle& detalle();
    clsClientes& clientes();
    clsVersion& version();
    clsCondiPago& condiPago();
    clsVentas& ventas();
    clsVisitas& visitas();
    clsUsuario& usuario();

    std::unique_ptr<clsDetalle> detalle_;
    // The note under edit, as loaded at Editar, and its boxes as then shown: the save writes
    // over it only what the boxes changed since.
    std::unique_ptr<clsDetalle> editada_;
    QString textoMostrado_;
    QDate fechaMostrada_;
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsVersion> version_;
    std::unique_ptr<clsCondiPago> condiPago_;
    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsVisitas> visitas_;
    std::unique_ptr<clsUsuario> usuario_;

    int cliente_ = 0;
    QString nombre_;
    int idUsuario_ = 0;
    Modo modo_ = Modo::Consulta;
    int notaEditada_ = 0;
    int caso_ = 0;
    int llenandoHistoria_ = 0;
    int llenandoVisitas_ = 0;
    // the visitors' names by key, read once per fill of the visits
    QHash<int, QString> visitantes_;
    bool otraVez_ = false;     // a reload of the history was asked for while one was running
    bool cerrada_ = false;
};
