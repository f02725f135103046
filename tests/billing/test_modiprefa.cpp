// Re-pricing recurring lines by article: the list of articles in use, the moves in grid order in
// one transaction, a failed move told and left alone, and the export of the list.
#include "billing/frmModiPrefa.h"
#include "common/corteconfirmar.h"
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include <QComboBox>
#include <QFile>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>

class ModiPrefa : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
            "(7, 'Abono', 100, 0, 'Abono', 1), (8, 'Soporte', 80, 0, 'Soporte', 1), (9, 'Nuevo', 150, 0, 'Nuevo', 1), "
            "(12, 'Baja', 60, 0, 'Baja', 1), (13, 'Retirado', 10, 0, 'Retirado', 0)");
        for (auto [cod, estado] : {std::pair{41, 1}, {42, 2}})
            sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Empresa, Cli_Negro, Cli_TipoIva) "
                        "VALUES (%1, 'Cliente %1', %2, 1, 0, 1)").arg(cod).arg(estado));
        lineas();
    }
    void lineas()
    {
        sql("DELETE FROM Prefacturas");
        for (auto [familia, articulo] : {std::pair{41, 7}, {41, 7}, {42, 7}, {41, 8}, {42, 12}})
            sql(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, "
                        "Pre_Cobrada, Pre_Precio) VALUES (%1, %1, %2, 1, 0, 0, 1)").arg(familia).arg(articulo));
    }
    frmModiPrefa* abrirModi() { return dynamic_cast<frmModiPrefa*>(abrir("frmModiPrefa")); }
    static int fila(frmModiPrefa* w, const QString& codigo)
    {
        for (int r = 0; r < w->grd1->Rows(); ++r)
            if (w->grd1->celda(r, "Codigo") == codigo) return r;
        return -1;
    }
    // Chooses the new article of a grid row through the cell's drop-down editor.
    static void elegir(frmModiPrefa* w, int r, const QString& nuevo)
    {
        QTableView* t = w->grd1->tabla();
        const QModelIndex i = t->model()->index(r, 6);
        ASSERT_TRUE(t->model()->flags(i) & Qt::ItemIsEditable);
        QAbstractItemDelegate* d = t->itemDelegateForIndex(i);
        QWidget* ed = d->createEditor(t->viewport(), QStyleOptionViewItem(), i);
        auto* c = qobject_cast<QComboBox*>(ed);
        ASSERT_TRUE(c);
        d->setEditorData(ed, i);
        int k = -1;
        for (int j = 0; j < w->cboArticulo->Rows(); ++j)
            if (w->cboArticulo->columna(j, 0) == nuevo) k = j;
        ASSERT_GE(k, 0) << nuevo.toStdString();
        c->setCurrentIndex(k);
        d->setModelData(ed, t->model(), i);
        delete ed;
    }
    // "article:price" of every line, by key.
    QStringList estado()
    {
        QStringList r;
        bd::RS rs = cn().consultar("SELECT Pre_Articulo, Pre_Precio FROM Prefacturas ORDER BY Pre_Id");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            r << rs->campo("Pre_Articulo").texto() + ":" + rs->campo("Pre_Precio").moneda().formato(0, false);
        return r;
    }
};

TEST_F(ModiPrefa, ListaLosArticulosEnUsoYMueveLosElegidos)
{
    frmModiPrefa* w = abrirModi();
    ui::Grilla* g = w->grd1;
    ASSERT_EQ(g->Rows(), 3);
    const struct { const char* cod; QString fila; } filas[] = {
        {"7", "7\tAbono\t$ 100,00\t$ 121,00\t2\t\t"},
        {"8", "8\tSoporte\t$ 80,00\t$ 96,80\t1\t\t"},
        {"12", "12\tBaja\t$ 60,00\t$ 72,60\t0\t\t"},   // only a cancelled customer's line
    };
    for (const auto& f : filas) EXPECT_EQ(g->filaTexto(fila(w, f.cod)), f.fila);
    EXPECT_EQ(w->cboArticulo->Rows(), 4) << "the active articles";
    for (int c = 0; c < 6; ++c) EXPECT_FALSE(g->tabla()->model()->flags(g->tabla()->model()->index(0, c)) & Qt::ItemIsEditable);

    // 12 moves to 9 with every line; 8 again re-prices its line; 7 is left alone
    sql("UPDATE Articulos SET Art_Importe = 85 WHERE Art_Cod = 8");
    elegir(w, fila(w, "12"), "9");
    elegir(w, fila(w, "8"), "8");
    EXPECT_EQ(g->celda(fila(w, "12"), "Cod1"), "9");
    EXPECT_EQ(g->celda(fila(w, "12"), "Nuevo Articulo"), "Nuevo");
    boton(w, "cmdActualizar")->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(estado(), (QStringList{"7:1", "7:1", "7:1", "8:85", "9:150"}));
    EXPECT_EQ(g->celda(fila(w, "12"), "Cod1"), "9") << "the choices stay; the grid is not read again";
    EXPECT_EQ(g->Rows(), 3);

    // again with the same choices: nothing more moves
    boton(w, "cmdActualizar")->click();
    EXPECT_EQ(estado(), (QStringList{"7:1", "7:1", "7:1", "8:85", "9:150"}));
}

TEST_F(ModiPrefa, LasFilasSeMuevenEnElOrdenDeLaGrilla)
{
    // the first two rows of the grid, whatever the order the query gave them
    const struct { const char* caso; bool cadena; } casos[] = {{"first to second, second to 9", true},
                                                              {"first to 9, second to first", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        lineas();
        frmModiPrefa* w = abrirModi();
        const QString a = w->grd1->celda(0, "Codigo"), b = w->grd1->celda(1, "Codigo");
        const int deA = valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = " + a).toInt();
        const int deB = valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = " + b).toInt();
        if (c.cadena) {
            elegir(w, 0, b);
            elegir(w, 1, "9");
        } else {
            elegir(w, 0, "9");
            elegir(w, 1, a);
        }
        boton(w, "cmdActualizar")->click();
        if (c.cadena) {
            // the lines moved from a to b move on to 9
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 9 AND Pre_Precio = 150").toInt(), deA + deB);
        } else {
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 9").toInt(), deA);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = " + a).toInt(), deB);
        }
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
}

TEST_F(ModiPrefa, UnMovimientoQueFallaSeDiceYLosDemasQuedan)
{
    // the database refuses any line moved to article 9
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION prueba_sin9() RETURNS trigger AS $$ BEGIN "
            "IF NEW.Pre_Articulo = 9 THEN RAISE EXCEPTION 'sin 9'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER prueba_sin9 BEFORE UPDATE ON Prefacturas FOR EACH ROW EXECUTE FUNCTION prueba_sin9()");
    } else {
        sql("CREATE TRIGGER prueba_sin9 BEFORE UPDATE ON Prefacturas WHEN NEW.Pre_Articulo = 9 "
            "BEGIN SELECT RAISE(ABORT, 'sin 9'); END");
    }
    frmModiPrefa* w = abrirModi();
    elegir(w, fila(w, "7"), "9");
    elegir(w, fila(w, "12"), "8");
    boton(w, "cmdActualizar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Error actualizando prefa"});
    EXPECT_EQ(dialogos.mostrados.value(0).estilo, ui::vbExclamation);
    // 7's lines stay as they were; 12's went to 8 at its price
    EXPECT_EQ(estado(), (QStringList{"7:1", "7:1", "7:1", "8:1", "8:80"}));
}

TEST_F(ModiPrefa, OtroPuestoPuedeEscribirMientrasLaVentanaEspera)
{
    // another workstation writing to the lines waits at most a moment for a lock
    sql(prueba::usaPostgres() ? "SET lock_timeout = '300ms'" : "PRAGMA busy_timeout = 300");
    frmModiPrefa* w = abrirModi();
    const int deAB = valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo IN (" + w->grd1->celda(0, "Codigo") + ", "
                           + w->grd1->celda(1, "Codigo") + ")").toInt();
    elegir(w, 0, "9");
    elegir(w, 1, "9");
    // whenever the window yields to the event loop during the run, the other workstation writes
    int intentos = 0, bloqueados = 0;
    QTimer otro;
    otro.setInterval(0);
    QObject::connect(&otro, &QTimer::timeout, [&] {
        ++intentos;
        if (!cn().ejecutar("UPDATE Prefacturas SET Pre_Cuantos = Pre_Cuantos")) ++bloqueados;
    });
    otro.start();
    boton(w, "cmdActualizar")->click();
    otro.stop();
    EXPECT_EQ(bloqueados, 0) << intentos << " writes tried while the run yielded";
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 9").toInt(), deAB);
}

TEST_F(ModiPrefa, ExportaLaListaOCancela)
{
    frmModiPrefa* w = abrirModi();
    boton(w, "cmdExcel")->click();   // cancelled: nothing said
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    const QString ruta = carpeta() + "/Prefa.xls";
    dialogos.archivos = {ruta};
    elegir(w, fila(w, "8"), "9");
    boton(w, "cmdExcel")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Se generó correctamente el Archivo: \r\n\r\n") + ruta});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineasArchivo = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lineasArchivo.size(), 4);
    EXPECT_EQ(lineasArchivo[0], "\"Codigo\"\t\"Articulo\"\t\"Importe\"\t\"Importe 2\"\t\"Cantidad\"\t\"Cod1\"\t\"Nuevo Articulo\"\t");
    EXPECT_TRUE(lineasArchivo.contains("\"8\"\t\"Soporte\"\t\"$ 80,00\"\t\"$ 96,80\"\t\"1\"\t\"9\"\t\"Nuevo\"\t"))
        << lineasArchivo.join(" | ").toStdString();
}

// PostgreSQL, the moves' COMMIT cut: after the server stored them, the lines read again tell so
// (an article emptied, or one re-priced in place at its price) and nothing is said; cut before
// it reached the server, one box says nothing was moved; stored with the server then out of
// reach, one box says it is not known and where to look. Never "Error actualizando prefa" for
// moves stored.
TEST_F(ModiPrefa, ConLaRespuestaPerdidaDiceLoQueSeSabe)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    sql("UPDATE Articulos SET Art_Importe = 85 WHERE Art_Cod = 8");
    const QStringList antes{"7:1", "7:1", "7:1", "8:1", "12:1"};
    const QStringList movidas{"7:1", "7:1", "7:1", "8:85", "9:150"};
    const QString sinSaber = QString::fromUtf8("Se perdió la conexión con la base de datos al grabar y no se pudo saber si "
                                               "quedó grabado: verifíquelo antes de grabar otra vez.\n"
                                               "Abra otra vez la ventana: si los artículos elegidos ya no figuran, sus líneas "
                                               "quedaron movidas.\n");
    const QString noLlego = QString::fromUtf8("No se pudo llegar a la base de datos: no se grabó nada.\n");
    struct Caso {
        const char* nombre;
        QList<std::pair<const char*, const char*>> elegidos;
        bool llega, caer;
        QString dicho;   // empty: nothing said
        QStringList estado;
    };
    const Caso casos[] = {
        {"movida y re-precio, respuesta perdida", {{"12", "9"}, {"8", "8"}}, true, false, {}, movidas},
        {"movida y re-precio, cortado antes", {{"12", "9"}, {"8", "8"}}, false, false, noLlego, antes},
        {"movida y re-precio, base caída", {{"12", "9"}, {"8", "8"}}, true, true, sinSaber, movidas},
        {"solo re-precio, respuesta perdida", {{"8", "8"}}, true, false, {}, {"7:1", "7:1", "7:1", "8:85", "12:1"}},
    };
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        lineas();
        frmModiPrefa* w = abrirModi();
        ASSERT_TRUE(w);
        for (const auto& [de, a] : c.elegidos) elegir(w, fila(w, de), a);
        dialogos.limpiar();
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        prueba::Clic(boton(w, "cmdActualizar"));
        EXPECT_TRUE(corte.cortado());
        ASSERT_TRUE(corte.volver());
        const QStringList m = dialogos.mensajes();
        if (c.dicho.isEmpty()) {
            EXPECT_TRUE(m.isEmpty()) << m.join(" | ").toStdString();
        } else {
            ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
            EXPECT_TRUE(m[0].startsWith(c.dicho)) << m[0].toStdString();
        }
        EXPECT_EQ(estado(), c.estado);
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // in a chain, the grid's first article to the second and the second to 9: the first, emptied,
    // tells the moves stored
    lineas();
    frmModiPrefa* w = abrirModi();
    const QString a = w->grd1->celda(0, "Codigo"), b = w->grd1->celda(1, "Codigo");
    const int deAB = valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo IN (" + a + ", " + b + ")").toInt();
    elegir(w, 0, b);
    elegir(w, 1, "9");
    dialogos.limpiar();
    ASSERT_TRUE(corte.cortar(true));
    prueba::Clic(boton(w, "cmdActualizar"));
    EXPECT_TRUE(corte.cortado());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Articulo = 9 AND Pre_Precio = 150").toInt(), deAB);
}
