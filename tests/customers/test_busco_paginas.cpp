// The name picker over many matches: it shows the first page at once and reads the rest as
// the list is scrolled to its end, every match reachable once, in name order (code among equal
// names, the customers without a name last), as the whole search would list them.
#include "common/ventanaprueba.h"
#include "customers/CondicionClientes.h"
#include "customers/frmBuscoCli.h"
#include "platform/db/sqltexto.h"
#include <QScrollBar>
#include <QTableView>

namespace test_busco_paginas {

class BuscoCliPaginas : public prueba::VentanaPrueba {
protected:
    void cliente(int cod, const QString& nombre, const QString& fac)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Licencia) VALUES (%1, 1, %2, %3, %4)")
                .arg(cod)
                .arg(nombre.isNull() ? "NULL" : bd::Texto(nombre), bd::Texto(fac), bd::Texto(QString("LIC-%1").arg(cod))));
    }
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        // worked by hand, in the order the list must show them:
        cliente(8, "Álvarez Pérez, Ana", "Álvarez Ana");                                       // Á files with A
        for (int i = 1; i <= 97; ++i)                                                           // 1001..1097
            cliente(1000 + i, QString("Pérez Hnos. Sucursal %1").arg(i, 3, 10, QChar('0')), "Pérez Hnos. SRL");
        for (int cod : {555, 13, 2000, 7, 40}) cliente(cod, "Pérez Zulema", "Zulema Pérez");  // equal names by code;
                                                                                                // the first page ends among them
        for (int i = 1; i <= 110; ++i)                                                          // 3001..3110
            cliente(3000 + i, QString("Zárate Pérez %1").arg(i, 3, 10, QChar('0')), "Zárate");
        cliente(9, QString(), "PÉREZ SA");                                                     // no name: last, by code
        cliente(4, QString(), "pérez y cía");
        // not found: accents count, and a name of another
        cliente(5, "Perez Sin Acento", "Perez");
        cliente(6, "Gómez Ñandú", "Gómez");
        // a letter few hold, in either name, in capitals or not, after the first names; one
        // without a name
        cliente(20, "Muñoz Ana", "Muñoz Ana");
        cliente(21, "Ibáñez Hnos.", "IBÁÑEZ HNOS. SRL");
        cliente(22, "Acosta Juan", "Acuña Juan");
        cliente(23, QString(), "ÑANDÚ SA");
        cliente(24, "Núñez Ramón", "Núñez, Ramón");
        cliente(25, "MUÑOZ Beto", "MUÑOZ, Beto");
        cliente(19, "Núñez Ramón", "Núñez Ramón");

        esperados << 8;
        for (int i = 1; i <= 97; ++i) esperados << 1000 + i;
        esperados << 7 << 13 << 40 << 555 << 2000;
        for (int i = 1; i <= 110; ++i) esperados << 3000 + i;
        esperados << 4 << 9;
    }
    static QList<int> codigos(ui::Grilla* g)
    {
        QList<int> r;
        for (int i = 0; i < g->Rows(); ++i) r << g->celda(i, "Cod").toInt();
        return r;
    }
    // The codes of the pages of `filas` rows, each read from where the one before ended,
    // `tramo` names looked at in order before all the matches are read.
    QList<int> paginas(const QString& texto, int filas, int tramo = 10000)
    {
        condcli::PosicionNombres p;
        QList<int> leidos;
        for (int vuelta = 0; vuelta < 500; ++vuelta) {
            bd::RS rs = condcli::LeerPaginaNombres(cn(), texto, p, filas, tramo);
            EXPECT_TRUE(rs) << qPrintable(cn().error().descripcion);
            if (!rs) break;
            int n = 0;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++n) {
                leidos << rs->campo("Cli_Cod").entero();
                p.hay = true;
                p.nombre = rs->campo("Cli_Nombre").texto();
                p.cod = rs->campo("Cli_Cod").entero();
            }
            if (n == filas) continue;
            if (p.sinNombre) break;
            p = {true, false, {}, 0};
        }
        return leidos;
    }
    QList<int> esperados;
};

TEST_F(BuscoCliPaginas, PrimeraPaginaYElRestoAlDesplazar)
{
    TextoBuscado = "PÉREZ";
    ClienteBuscado = 0;
    int primeras = -1;
    QList<int> vistos;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = static_cast<frmBuscoCli*>(f);
        primeras = w->grd1->Rows();
        EXPECT_EQ(w->grd1->celda(0, "Nombre"), "Álvarez Pérez, Ana");
        // scrolled to the end again and again, as a user holding the key down
        QTableView* t = w->grd1->tabla();
        for (int i = 0, antes = -1; i < 20 && w->grd1->Rows() != antes; ++i) {
            antes = w->grd1->Rows();
            QCoreApplication::processEvents();
            t->scrollToBottom();
        }
        vistos = codigos(w->grd1);
        // the last row read is the first customer without a name: chosen by its code
        w->grd1->setRow(w->grd1->Rows() - 2);
        w->cmdSeleccionar->click();
    });
    ui::Mostrar("frmBuscoCli", ui::Modo::Modal);
    ui::fijarGuionModal(nullptr);
    EXPECT_EQ(primeras, 100);
    EXPECT_EQ(vistos, esperados);
    EXPECT_EQ(ClienteBuscado, 4);
}

// The pages, read one after another from where the last one ended, give every match once and
// in order, whatever the page's size; a page that ends among equal names goes on with them.
// A single letter that few customers hold, too.
TEST_F(BuscoCliPaginas, PaginasSeguidasDanCadaClienteUnaVez)
{
    const QList<int> conEnie{22, 6, 21, 20, 25, 19, 24, 23};   // Spanish order: "Acosta" first, "ñ" after "n"
    // the names looked at in order first: all of them, or a few, so that the rest is found the
    // other way
    for (auto [texto, esperado] : {std::pair{"pérez", esperados}, std::pair{"ñ", conEnie}})
        for (int tramo : {10000, 4})
            for (int filas : {1, 3, 100, 500}) {
                SCOPED_TRACE(QString("%1, %2 of %3").arg(QString::fromUtf8(texto)).arg(filas).arg(tramo).toStdString());
                EXPECT_EQ(paginas(QString::fromUtf8(texto), filas, tramo), esperado);
            }
    // a planner setting taken for a page is given back
    if (prueba::usaPostgres()) EXPECT_EQ(valor("SHOW enable_seqscan").toString(), "on");
}

// A customer renamed or recoded is found where its new name and code put it.
TEST_F(BuscoCliPaginas, UnClienteRenombradoSeListaEnSuNuevoLugar)
{
    sql("UPDATE Clientes SET Cli_Nombre = 'Zapata Juan' WHERE Cli_Cod = 22");
    sql("UPDATE Clientes SET Cli_Cod = 18 WHERE Cli_Cod = 24");
    sql("UPDATE Clientes SET Cli_Nombre = NULL WHERE Cli_Cod = 20");
    for (int filas : {2, 100}) {
        SCOPED_TRACE(filas);
        EXPECT_EQ(paginas("ñ", filas, 4), (QList<int>{6, 21, 25, 18, 19, 22, 20, 23}));
    }
}

} // namespace test_busco_paginas
