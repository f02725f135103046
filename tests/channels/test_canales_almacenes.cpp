// The channel user stores, the producer code stores, the error log and the session inspection.
#include "canalesprueba.h"
#include "channels/ProcoCanal.h"
#include "channels/clsBvErrLog.h"
#include "channels/clsDvCliQelN.h"
#include "channels/clsLogUserN.h"
#include "channels/clsQnCliQelN.h"
#include "platform/net/red.h"
#include "platform/reloj.h"
#include "platform/ui/formulario.h"
#include "shell/VerIPs.h"
#include <QRegularExpression>

// One object is carried through the whole test, so the expected values at each step rest on the
// properties and rows the earlier steps left.
TEST_F(CanalesPrueba, UsuariosDeCanalBuscanAgreganYBorran)
{
    clsQnCliQelN u;
    u.QelCod = 5;
    u.QelNom = "Perez";
    // The lookup answers with a code: 0 for one row, 1 for none, 2 for several with the first
    // loaded, 3 when the read fails.
    EXPECT_EQ(u.ExisteCanal("11"), 1);
    EXPECT_EQ(u.QelNom, "Perez") << "nothing found leaves the properties";

    // texts cut to their widths; the key and the moment come back
    u.QelNom = QString(60, 'n');
    u.UserQn = "11";
    u.PassQn = QString(60, 'p');
    u.Ualta = QString(120, 'u');
    // The second of slack keeps the later comparison true if the stored moment comes back without
    // its fraction.
    const QDateTime antes = reloj::ahora().addSecs(-1);
    ASSERT_TRUE(u.addCliQel());
    EXPECT_GT(u.Id, 0);
    EXPECT_GE(u.Falta, antes);
    // Kept aside because the lookups below overwrite u.Id with the row they load.
    const int primero = u.Id;
    EXPECT_EQ(valorQuenta("SELECT length(QnCli_QelNom) || '/' || length(QnCli_PassQn) || '/' || length(QnCli_Ualta) "
                          "FROM QuentaCliQel")
                  .toString(),
              "50/50/100");
    // Customer 40000 is above 32767, so a code squeezed into 16 signed bits would not match it.
    // The row also shares user 11 with the first one, which makes that lookup ambiguous.
    sqlQuenta("INSERT INTO QuentaCliQel (QnCli_QelCod, QnCli_QelNom, QnCli_UserQn, QnCli_Falta) VALUES (40000, 'Otro', '11', NULL)");
    sqlQuenta("INSERT INTO QuentaCliQel (QnCli_QelCod, QnCli_QelNom, QnCli_UserQn) VALUES (7, 'Siete', '12')");

    struct Caso { const char* usuario; int cliente; int codigo; int cod; };
    // The order matters: cod is what QelCod holds after each lookup, and a miss keeps the previous
    // load. "13" expects 7 only because "12" has just loaded customer 7. The quoted text must be
    // compared as a plain value; spliced into the statement it would match every row and answer 2.
    const Caso casos[] = {
        {"11", 0, 2, 5},      // two rows: the first loaded
        {"12", 0, 0, 7},      // one row: loaded, its empty date read as 1900-01-01
        {"13", 0, 1, 7},      // none: the properties stay
        {"x' OR '1'='1", 0, 1, 7},
        {nullptr, 40000, 0, 40000},   // codes travel in 32 bits
        {nullptr, 99, 1, 40000},
    };
    for (const Caso& c : casos) {
        const int r = c.usuario ? u.ExisteCanal(c.usuario) : u.ExisteCliente(c.cliente);
        EXPECT_EQ(r, c.codigo) << (c.usuario ? c.usuario : "") << c.cliente;
        EXPECT_EQ(u.QelCod, c.cod) << (c.usuario ? c.usuario : "") << c.cliente;
    }
    // The last row loaded is that of 40000, since 99 found nothing; its stored NULL is read as
    // FechaNula().
    EXPECT_EQ(u.Falta, FechaNula());

    // the delete takes exactly the row loaded last
    ASSERT_EQ(u.ExisteCanal("11"), 2);
    ASSERT_EQ(u.Id, primero);
    ASSERT_TRUE(u.deleteCanal());
    // Two rows had user 11, so a delete by user would leave 0; one left shows that the delete went
    // by the Id.
    EXPECT_EQ(valorQuenta("SELECT count(*) FROM QuentaCliQel WHERE QnCli_UserQn = '11'").toInt(), 1);

    // a get lists the whole table with blank clauses; one row loads it
    ASSERT_TRUE(u.getQuentaCliQel("  ", " "));
    EXPECT_EQ(u.getQuentaCliQel("", "")->RecordCount(), 2);
    ASSERT_TRUE(u.getQuentaCliQel("QnCli_QelCod = 7", ""));
    // u held user 11 from the lookup before the delete, so 12 can only come from the row just
    // read.
    EXPECT_EQ(u.UserQn, "12");

    cortarSesiones();
    // The failed read is told by the code 3 alone, with no box.
    EXPECT_EQ(u.ExisteCanal("12"), 3);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(CanalesPrueba, DorvelGuardaElPeriodoYSoloLaBusquedaLoCarga)
{
    clsDvCliQelN d;
    d.QelCod = 8;
    d.QelNom = "Ocho";
    d.UserQn = "20123456789";
    d.PassQn = "7";
    d.fDesde = QDate(2023, 9, 1);
    d.fHasta = QDate(2024, 3, 31);
    ASSERT_TRUE(d.addCliQel());
    // Dates that are not in the row, to tell the two reads apart: getDvCliQel must leave them as
    // they are, ExisteCanal must replace them with the stored period.
    d.fDesde = d.fHasta = QDate(2000, 1, 1);
    ASSERT_TRUE(d.getDvCliQel("DvCli_QelCod = 8", ""));
    EXPECT_EQ(d.fDesde, QDate(2000, 1, 1));
    ASSERT_EQ(d.ExisteCanal("20123456789"), 0);
    EXPECT_EQ(d.fDesde, QDate(2023, 9, 1));
    EXPECT_EQ(d.fHasta, QDate(2024, 3, 31));
}

TEST_F(CanalesPrueba, CodigosDeProductorEstadosYCortes)
{
    clsBvCliqel b;
    b.QelCod = 7;
    b.QelNom = QString(60, 'n');
    b.Proco = QString(25, '1');
    b.Ualta = QString(70, 'u');
    b.XAlta = "10.0.0.1#200.1.1.1";
    // The change stamps are filled in beforehand to show that an add resets them, in the object
    // and in the row.
    b.FModi = reloj::ahora();
    b.UModi = "previo";
    ASSERT_TRUE(b.addCliQel());
    EXPECT_EQ(b.EsOrga, 1);
    EXPECT_EQ(b.FModi, FechaNula());
    EXPECT_TRUE(b.UModi.isEmpty());
    const int id = b.Id;
    EXPECT_EQ(valorNube("SELECT length(BvCli_QelNom) || '/' || length(BvCli_Proco) || '/' || length(BvCli_UAlta) || '/' || "
                        "BvCli_EsOrga || '/' || BvCli_FModi FROM BvCliQel")
                  .toString(),
              "50/20/50/1/1900-01-01 00:00:00");

    // The steps run in order on one row, whose state goes from 1 (added) to 2 (changed) to 3
    // (dropped). estado is read from that row even when the step aims at Id 9999, so a stray write
    // would show.
    struct Paso { const char* que; int id; bool resultado; int estado; };
    const Paso pasos[] = {
        // a dropped code is neither revived by a change nor dropped again
        {"modi", id, true, 2}, {"baja", id, true, 3}, {"modi", id, false, 3}, {"baja", id, false, 3},
        {"modi", 9999, false, 3}, {"baja", 9999, false, 3},
    };
    for (const Paso& p : pasos) {
        b.Id = p.id;
        b.UModi = "quien";
        b.XModi = "donde";
        b.Proco = "00042";
        const bool r = QString(p.que) == "modi" ? b.updateBvCliQel() : b.deleteCodigoBaja();
        EXPECT_EQ(r, p.resultado) << p.que << p.id;
        EXPECT_EQ(valorNube(QString("SELECT BvCli_EsOrga FROM BvCliQel WHERE BvCli_Id = %1").arg(id)).toInt(), p.estado)
            << p.que << p.id;
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << "no row for the Id is no database error";
    EXPECT_EQ(valorNube("SELECT BvCli_UAlta FROM BvCliQel").toString(), QString(50, 'u')) << "creation stamps stay";
    // The row is still in the table with state 3; the get leaves it out and so has nothing to
    // return.
    EXPECT_FALSE(b.getBvCliQel(b.condicionCliente(7), "")) << "a dropped code is never listed";
}

TEST_F(CanalesPrueba, PolizasYTitularesDeUnCodigo)
{
    // 1,200 operations of one policy, stored endorsements last first
    sqlNube("INSERT INTO BvOperaciones (bvo_proco, bvo_poliza, bvo_endoso, bvo_fecemision) "
            "SELECT '00042', 123456, 1201 - g, '2024-01-01' FROM generate_series(1, 1200) g");
    sqlNube("INSERT INTO BvOperaciones (bvo_proco, bvo_poliza, bvo_endoso) VALUES ('1', 61, 1)");
    clsBvCliqel b;
    bd::RS rs = b.getPol(" 123456 ");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1000);
    // The rows went in with endorsements 1200 down to 1, and row i must hold i + 1. The sort
    // therefore comes before the cut to 1000; cutting first could keep the wrong endorsements.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(rs->en(i, rs->indiceCampo("bvo_endoso")).entero(), i + 1);
    for (const char* malo : {"61 or 1=1", "1234567890123", "61;", "-61", ""}) EXPECT_FALSE(b.getPol(malo)) << malo;
    // Policy 61 exists, so the refusals above come from the text and not from a lack of rows.
    EXPECT_TRUE(b.getPol("61"));

    clsQnProcoN q;
    // For code 77, customer 5 appears twice but is listed once, 9 is left out for its state 3, and
    // the holders come in customer order: 3, then 5. By customer, 5 has all three of its rows
    // listed, the one with state 3 included.
    sqlQuenta("INSERT INTO QuentaProco (QnP_QelCod, QnP_QelNom, QnP_Proco, QnP_EsOrga) VALUES "
              "(5, 'Cinco', '77', 1), (5, 'Cinco', '77', 2), (3, 'O''Tres', '77', 1), (9, 'Nueve', '77', 3), "
              "(5, 'Cinco', '78', 3)");
    rs = q.getQuentaProcoCli("77");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->en(0, 0).entero(), 3);
    EXPECT_EQ(rs->en(1, 0).entero(), 5);
    EXPECT_FALSE(q.getQuentaProcoCli("77' OR '1'='1"));
    rs = q.getCliProco(5);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3) << "dropped codes included";
}

TEST_F(CanalesPrueba, RegistroDeErroresCortaYCarga)
{
    clsBvErrLog e;
    // An old date the add must replace with the current moment.
    e.Fecha = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    e.Error = QString(1500, 'e');
    e.Conex = QString(120, 'c');
    e.Archi = QString(120, 'a');
    e.Axion = QString(60, 'x');
    ASSERT_TRUE(e.addErrLog());
    EXPECT_GT(e.Fecha.date().year(), 2020);
    EXPECT_EQ(valorNube("SELECT length(BvEl_Error) || '/' || length(BvEl_Conex) || '/' || length(BvEl_Archi) || '/' || "
                        "length(BvEl_Axion) FROM BvErrLog")
                  .toString(),
              "1000/100/100/50");
    const int id = e.Id;
    // Emptied so that the values checked next can only come from the read.
    e.Error.clear();
    e.Id = 0;
    ASSERT_TRUE(e.getBvErrLog(QString("BvEl_Id = %1").arg(id), ""));
    EXPECT_EQ(e.Id, id);
    EXPECT_EQ(e.Error.size(), 1000);
    EXPECT_FALSE(e.getBvErrLog("BvEl_Id = 0", ""));
}

TEST_F(CanalesPrueba, InspeccionDeLaSesion)
{
    clsLogUserN l;
    l.VeoCnnSql();
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(l.OutIP, "127.0.0.1");
    const QString equipo = red::NombreEquipo();
    // The session's name is compared only when the machine's own name is made of these plain
    // characters and is at most 63 long; other names are not checked here.
    if (QRegularExpression("^[A-Za-z0-9._-]{1,63}$").match(equipo).hasMatch()) EXPECT_EQ(l.OutPc, equipo);
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2}-){5}[0-9A-F]{2}$").match(l.OutMac).hasMatch()) << l.OutMac.toStdString();
    EXPECT_TRUE(l.OutVerCompleta.startsWith("PostgreSQL"));
    EXPECT_GT(l.OutSeConecta.date().year(), 2000);
    EXPECT_EQ(l.OutPuerto, QString::number(canalesprueba_::PUERTO_SCRAM));

    // sessions ended by the server: the next look reads on a new connection
    cortarSesiones();
    l.VeoCnnSql();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(l.OutIP, "127.0.0.1");

    // and with the server refusing the workstation's login too, the look fails and says so
    bd::Conexion admin(canalesprueba_::cadenaAdmin("QelNube"));
    ASSERT_TRUE(admin.abrir());
    // The login is refused before its sessions are ended; ending them alone would let the look
    // reconnect, as it did above.
    ASSERT_TRUE(admin.ejecutar("ALTER ROLE " + rol + " NOLOGIN"));
    cortarSesiones();
    l.VeoCnnSql();
    // Given back before the assertions below, because a failed ASSERT leaves the test at once and
    // would keep the login shut.
    EXPECT_TRUE(admin.ejecutar("ALTER ROLE " + rol + " LOGIN"));
    // the frame's word that the database is gone, then the class's own box
    ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("No se pudo leer la base de datos")) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_EQ(dialogos.mostrados[1].titulo, "Ruv Izivu");
    EXPECT_TRUE(dialogos.ultimo().endsWith("Proc.: Módulo de clase - clsLogUser - Function - VeoConexion "));
    // The values of the earlier good look must not survive a failed one.
    EXPECT_TRUE(l.OutIP.isEmpty());
    EXPECT_TRUE(l.OutMac.isEmpty());
    EXPECT_TRUE(l.OutPc.isEmpty());
    EXPECT_EQ(l.OutSeConecta, FechaNula());
}

// A cloud database in a file has no server session: the workstation describes itself.
TEST_F(CanalesPrueba, InspeccionSobreArchivo)
{
    CadenaConexionNube = "Provider=SQLite;Data Source=" + carpeta() + ";Initial Catalog=nube";
    clsLogUserN l;
    l.VeoCnnSql();
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(l.OutPc, red::NombreEquipo());
    EXPECT_EQ(l.OutIP, TraigoIP());
    EXPECT_TRUE(l.OutMac.isEmpty());
    EXPECT_EQ(l.OutSeConecta, FechaNula());
}

TEST(PuroCanales, ParesDeSesionYNumeroDePoliza)
{
    // the start list and frmConsul open them by name
    for (const char* v : {"frmCanalQn", "frmCanalDv", "frmBvCliProco", "frmQnCliProco"}) EXPECT_TRUE(ui::existeVentana(v)) << v;

    // The process number gives the first two pairs, 0x1234 as 12-34, and the start time in seconds
    // gives the last four, 0xABCDEF01 as AB-CD-EF-01.
    EXPECT_EQ(clsLogUserN::paresDeSesion(0x1234, QDateTime::fromSecsSinceEpoch(0xABCDEF01)), "12-34-AB-CD-EF-01");
    const std::pair<const char*, qint64> casos[] = {{"60", 60}, {" 000000000061 ", 61}, {"999999999999", 999999999999}};
    for (const auto& [t, n] : casos) EXPECT_EQ(clsBvCliqel::numeroPoliza(t), n) << t;
    // Outer blanks and leading zeros are accepted and twelve digits are the longest number taken.
    // Thirteen digits, an inner blank, a sign and full-width digits give no number.
    for (const char* t : {"", "  ", "1234567890123", "6 0", "60 or 1=1", "+60", "６０"}) EXPECT_FALSE(clsBvCliqel::numeroPoliza(t)) << t;
}
