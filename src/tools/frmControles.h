#pragma once
// The maintenance panel: one-off checks, exports and repairs, one button each.
#include "platform/db/recordset.h"
#include "platform/ui/formulario.h"
#include "platform/ui/relleno.h"
#include "tools/CorridaMant.h"
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmControles : public ui::Formulario {
public:
    frmControles();

    void Form_Load() override;
    bool Form_QueryUnload() override { return !corriendo_; }
    void cmdCuit_Click();
    void cmdPaso_Click();
    void cmdRenovaciones_Click();
    void cmdExpoClientes_Click();
    void cmdDupli_Click();
    void cmdRapi_Click();
    void Command7_Click();
    void Command2_Click();
    void Command1_Click();
    void Command4_Click();
    void Command5_Click();
    void Command9_Click();
    void Command8_Click();
    void Command3_Click();
    // The small file browser: a drive sets the folder list to its root; a folder sets the
    // file list to it with the pattern "sr*.txt" (any case).
    void Drive1_Change();
    // The drive list: the volumes given and, always, the root of the folder (the deepest
    // volume holding it, else the file system's root), which *raiz names.
    static QStringList Unidades(const QString& carpeta, const QStringList& volumenes, QString* raiz);
    void Dir1_Change(const QString& carpeta);
    QString Dir1Path() const { return carpetaDir1_; }
    // The file list's names, in its order.
    QStringList File1Nombres() const;

    // The batch numbers typed in txtLotes: whole numbers separated by commas; false otherwise.
    static bool LeerLotes(const QString& texto, QList<int>* lotes);

    // The card file's records (CR LF between them) with each trailer's total (positions
    // 49-63) set to the sum of the detail amounts; the first record is the header. *error
    // says why it cannot be summed (an amount that is no number, no trailer).
    static QString TotalDelPie(const QString& archivo, QString* error);

    // The electronic payment code of what is typed as customer: the prefix, the text as six
    // digits (letters as typed) and the check digit.
    static QString CodigoPago(const QString& cliente);

    // A phone as the phone book keeps it: blanks, ":", "*", ".", "tel", "movil", "int", "(",
    // ")" and "-" removed, in any letter case.
    static QString LimpiarTelefono(const QString& tel);
    // One line of the customer text file from a row of Clientes.
    static QString LineaPaso(const bd::Recordset& rs);

    QPushButton* cmdCuit = nullptr;
    QPushButton* cmdRenovaciones = nullptr;
    QPushButton* cmdExpoClientes = nullptr;
    QPushButton* cmdPaso = nullptr;
    QPushButton* cmdDupli = nullptr;
    QPushButton* cmdRapi = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtLotes = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QListWidget* lst1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QListWidget* File1 = nullptr;

private:
    void habilitar(bool si);
    // A command that writes the database: asked first (No by default), run in one logged
    // transaction; cuerpo gives the closing message or throws mant::Fallo.
    bool correr(const QString& pregunta, const QString& comando, const QString& seleccion,
                const std::function<QString(mant::CorridaMant&)>& cuerpo, bool soloAgrega = false);
    bool corriendo_ = false;
    // the runs' loops let events in now and then; the window stays open while one runs
    ui::Relleno relleno_{this};
    void listarCarpetas();
    void listarArchivos(const QString& carpeta, const QStringList& patron);
    QString carpetaDir1_;
};
