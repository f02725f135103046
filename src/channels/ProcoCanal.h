#pragma once
// The producer code stores' common part: the Brevia channel's codes (BvCliQel, BvCli_
// columns, cloud database) and the Quenta channel's (QuentaProco, QnP_ columns, edition
// database). A row's state EsOrga: 1 alta, 2 modi, 3 baja; a dropped row stays. Texts are cut
// to their widths on write (name and stamps 50, code 20).
#include "channels/AperturaCanales.h"
#include "platform/fechas.h"
#include <optional>

class ProcoCanal : private ConexionPropia, public ClaseDatos {
public:
    QString XModi;
    QString UModi;
    QDateTime FModi = FechaNula();
    QString XAlta;
    QString Ualta;
    QDateTime Falta = FechaNula();
    int EsOrga = 0;
    QString Proco;
    QString QelNom;
    int QelCod = 0;
    int Id = 0;

    bool deleteCodigo();
    // false when no row has the Id, or the row is dropped already
    bool deleteCodigoBaja() { return darDeBaja() == Escritura::Hecha; }

    // How a change or a drop of the row Id ended: written; no row has the Id; the row was
    // dropped (state 3) meanwhile, and stays so; a column the change writes no longer holds
    // what was loaded (another workstation changed it); the database failed (shown).
    enum class Escritura { Hecha, NoExiste, DeBaja, Cambiada, Fallo };
    // The row as the window showed it, which modificar compares with the stored one. A get of
    // one row takes it too.
    void fijarCargado(int qelCod, const QString& qelNom, const QString& proco);
    // Writes the customer, name and code that differ from the loaded ones, only while the
    // stored row still holds the loaded values of those columns and is not dropped, and
    // stamps the change. Without a loaded row all three are written.
    Escritura cambiar();
    // State 3 with this user's stamps, unless the row is dropped already.
    Escritura darDeBaja();

    // The condition that lists a customer's live codes, built from the code as a number.
    QString condicionCliente(int cliente) const;

    // The add, update and get of either store.
    bool agregar();
    // The last write failed with the database out of reach (or its answer lost with the
    // connection), which was told in the frame's own words.
    bool faltoLaBase();
    bool modificar() { return cambiar() == Escritura::Hecha; }   // false when nothing was written
    bd::RS get(const QString& condicion, const QString& orden);
    QString col(const char* nombre) const { return prefijo_ + nombre; }

protected:
    ProcoCanal(std::unique_ptr<bd::Conexion> c, const char* tabla, const char* prefijo);
    QString tabla_, prefijo_;

private:
    bool escribir(const QString& sql, const QList<bd::Parametro>& p, int* filas);
    // The failed write's boxes: the database's error and, when given, the statement; the
    // database out of reach in one box, which says whether the write may be stored.
    void decirFallo(const QString& sql = QString());
    // Why a conditional write of row Id matched nothing.
    Escritura porQueNo(Escritura siExiste);
    struct Cargado {
        int qelCod = 0;
        QString qelNom, proco;
    };
    std::optional<Cargado> cargado_;
};

class clsBvCliqel : public ProcoCanal {
public:
    clsBvCliqel();
    bool addCliQel() { return agregar(); }
    bool updateBvCliQel() { return modificar(); }
    bd::RS getBvCliQel(const QString& condicion, const QString& orden) { return get(condicion, orden); }
    // The first 1,000 operations of a policy by endorsement; nothing unless the number is a
    // whole number of at most 12 digits with an operation.
    bd::RS getPol(const QString& poliza);
    // The policy number of a box: a whole number of 1 to 12 digits, blanks around it aside.
    static std::optional<qint64> numeroPoliza(const QString& texto);
};

class clsQnProcoN : public ProcoCanal {
public:
    clsQnProcoN();
    bool addQuentaProco() { return agregar(); }
    bool updateQuentaProco() { return modificar(); }
    bd::RS getQuentaProco(const QString& condicion, const QString& orden) { return get(condicion, orden); }
    // Every code of a customer, dropped ones too.
    bd::RS getCliProco(int cliente);
    // The customers (code and name, once each) holding a live row of the code.
    bd::RS getQuentaProcoCli(const QString& codigo);
};
