// The invoicing companies: the data class and the maintenance window.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/ClaseDatos.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/frmEmpresa.h"
#include "shell/globales.h"

using namespace prueba;

// Checks the company data class and the maintenance window on top of it against a real table, by
// what ends up stored and by which message boxes appear. Rows are seeded with direct SQL and read
// back with valor, so a result doesn't rest on the class being checked. Boxes are recorded in
// dialogos: a test clears the record before the step it judges, and queues the answer before a
// click that asks a question. Several tests play another workstation or a failed read by changing
// the table between two steps of the window or the class, so the order of their lines is what they
// test.
class Empresas : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // Set after the base set-up so the tab is the value in force when a test starts; the grid
        // row compared further down as one text has its fields joined by tabs.
        SeparadorCampos = "\t";
    }

    int provincia(const QString& nombre)
    {
        sql("INSERT INTO Provincias (Prov_Nombre) VALUES (" + bd::Texto(nombre) + ")");
        // Takes the highest key as that of the row just inserted, which holds while keys grow and
        // nothing else inserts between the two statements.
        return valor("SELECT MAX(Prov_Id) FROM Provincias").toInt();
    }
    // Writes the row by SQL instead of through addEmpresa because addEmpresa stores the receipt
    // counter as 0 whatever the object holds. A test that needs a company already at 41 can only
    // get it this way. The address, postal code and tax number are fixed, so tests may compare
    // against 'Calle 1' or 'Lomas'.
    int alta(const QString& nombre, int prov, int nre = 0)
    {
        sql("INSERT INTO empresa (Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_Prov, Emp_CPA, Emp_CUIT, Emp_NRE) VALUES ("
            + bd::Texto(nombre) + ", 'Calle 1', 'Lomas', " + QString::number(prov) + ", 'B1832', '30-12345678-1', "
            + QString::number(nre) + ")");
        return valor("SELECT MAX(Emp_Id) FROM empresa").toInt();
    }
    int filas() { return valor("SELECT COUNT(*) FROM empresa").toInt(); }
    // The cast gives null when what was opened is not a frmEmpresa, so callers assert the pointer
    // before they use it.
    frmEmpresa* abrirEmpresa() { return dynamic_cast<frmEmpresa*>(abrir("frmEmpresa")); }
};

TEST_F(Empresas, ClaseAltaLecturaYListado)
{
    const int ba = provincia("Buenos Aires");
    clsEmpresa e;
    e.Nombre = "Qel SA";
    e.Domicilio = "Av. Siempreviva 742";
    e.Localidad = "Banfield";
    e.Prov = ba;
    e.CPA = "B1828ABC";
    e.CUIT = "30-71234567-1";
    // A counter other than 0 on purpose: the add must ignore it, and must also put 0 back in the
    // object, so that memory and table agree afterwards.
    e.NRE = 57;
    ASSERT_TRUE(e.addEmpresa());
    EXPECT_EQ(e.NRE, 0);
    EXPECT_EQ(valor("SELECT Emp_NRE FROM empresa").toInt(), 0) << "a new company starts its receipts at 0";
    const int id = valor("SELECT Emp_Id FROM empresa").toInt();

    // a company whose province has no row is stored and found, but not listed
    clsEmpresa h;
    h.Nombre = "Huérfana";
    // No province is given this key, which makes the row an orphan: the get by key must still find
    // it and the listing must leave it out.
    h.Prov = 999;
    ASSERT_TRUE(h.addEmpresa());
    const int idH = valor("SELECT MAX(Emp_Id) FROM empresa").toInt();

    clsEmpresa l;
    // The get does two things, both checked here: it returns the record set and it copies the
    // row's fields into the object, which starts out blank.
    bd::RS rs = l.getEmpresa("Emp_Id = " + QString::number(id), "");
    ASSERT_TRUE(rs);
    EXPECT_EQ(l.Id, id);
    EXPECT_EQ(l.Nombre, "Qel SA");
    EXPECT_EQ(l.Domicilio, "Av. Siempreviva 742");
    EXPECT_EQ(l.Localidad, "Banfield");
    EXPECT_EQ(l.Prov, ba);
    EXPECT_EQ(l.CPA, "B1828ABC");
    EXPECT_EQ(l.CUIT, "30-71234567-1");
    EXPECT_EQ(l.NRE, 0);
    ASSERT_TRUE(l.getEmpresa("Emp_Id = " + QString::number(idH), ""));
    EXPECT_EQ(l.Nombre, "Huérfana");
    EXPECT_EQ(l.Prov, 999);

    rs = l.LeoEmpresa("", "Emp_Id");
    ASSERT_TRUE(rs);
    // Two companies are stored and one comes back, because the listing carries the province name
    // and the orphan has none to give.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("Emp_Id").entero(), id);
    EXPECT_EQ(rs->campo("Prov_Nombre").texto(), "Buenos Aires");

    EXPECT_EQ(l.primerEmpresa(), id);
    // The last key is the orphan's, so first and last are taken from the whole table and not from
    // the listing, which would give the same key for both.
    EXPECT_EQ(l.ultimaEmpresa(), idH);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(Empresas, ClaseTablaVaciaDaCeroYNada)
{
    clsEmpresa e;
    // With no rows the keys come back as 0 and the reads as a false record set. No box is shown,
    // since an empty table is not an error.
    EXPECT_EQ(e.primerEmpresa(), 0);
    EXPECT_EQ(e.ultimaEmpresa(), 0);
    EXPECT_FALSE(e.getEmpresa("", ""));
    EXPECT_FALSE(e.LeoEmpresa("", "Emp_Id"));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(Empresas, ClaseCPALargoMuestraLasDosCajasYFalla)
{
    const int ba = provincia("Buenos Aires");
    clsEmpresa e;
    e.Nombre = "Larga";
    e.Prov = ba;
    // Nine characters, one more than the eight of B1828ABC that the first test stores without
    // trouble.
    e.CPA = "B1828ABCD";
    EXPECT_FALSE(e.addEmpresa());
    // A failed write shows two boxes in a fixed order: first the error number with its text, then
    // the SQL statement that failed.
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith(QString::number(bd::ERR_TEXTO_LARGO) + " "));
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("INSERT INTO empresa", Qt::CaseInsensitive));
    EXPECT_EQ(filas(), 0);

    const int id = alta("Corta", ba, 3);
    dialogos.limpiar();
    // Only the key changes, so the object still carries the nine-character code and the update
    // fails for the same reason as the add. The name 'Larga' it also carries must not reach the
    // row.
    e.Id = id;
    EXPECT_FALSE(e.updateEmpresa());
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith(QString::number(bd::ERR_TEXTO_LARGO) + " "));
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("UPDATE empresa", Qt::CaseInsensitive));
    EXPECT_EQ(valor("SELECT Emp_Nombre FROM empresa").toString(), "Corta") << "the failed update changed nothing";
}

TEST_F(Empresas, VentanaVaciaAgregaLaPrimera)
{
    provincia("Buenos Aires");
    // The second of two provinces is the one chosen later, so a save that just took the first of
    // the list would show up.
    const int cba = provincia("Córdoba");
    frmEmpresa* w = abrirEmpresa();
    ASSERT_TRUE(w);
    // the empty window says it: no box before it
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->grd1->Caption(), "Empresas");
    EXPECT_FALSE(boton(w, "cmdEditar")->isEnabled());
    EXPECT_FALSE(boton(w, "cmdBorrar")->isEnabled());
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_TRUE(enConsulta(w));

    dialogos.limpiar();
    boton(w, "cmdAgregar")->click();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_TRUE(w->Frame1->isEnabled());
    // The code can't be typed even while adding: it comes from the table, and the box shows it
    // once the row is saved.
    EXPECT_FALSE(caja(w, "txtCodigo")->isEnabled());
    boton(w, "cmdOk")->click();
    // A refused Ok leaves the window in edit mode, so the boxes below are filled without pressing
    // Agregar again.
    EXPECT_EQ(dialogos.ultimo(), "El nombre no puede estar en blanco");
    EXPECT_TRUE(enEdicion(w));

    dialogos.limpiar();
    caja(w, "txtNombre")->setText("Qel SA");
    caja(w, "txtDomicilio")->setText("Mitre 100");
    caja(w, "txtLocalidad")->setText("Villa María");
    // The combo is set by the province key written as text, while the grid row checked below shows
    // the province by name.
    w->cboProv->setValue(QString::number(cba));
    // Typed in lower case to prove that the window raises it: grid, box and table must all hold
    // X5900ABC.
    caja(w, "txtCPA")->setText("x5900abc");
    caja(w, "txtCUIT")->setText("30-71234567-1");
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(enConsulta(w));
    ASSERT_EQ(filas(), 1);
    const QString id = valor("SELECT Emp_Id FROM empresa").toString();
    EXPECT_EQ(w->grd1->Caption(), "1 Empresas");
    EXPECT_EQ(w->grd1->filaTexto(0), id + "\tQel SA\tMitre 100\tVilla María\tCórdoba\tX5900ABC\t30-71234567-1");
    EXPECT_EQ(caja(w, "txtCodigo")->text(), id);
    EXPECT_EQ(caja(w, "txtCPA")->text(), "X5900ABC");
    EXPECT_EQ(valor("SELECT Emp_CPA FROM empresa").toString(), "X5900ABC");
    EXPECT_EQ(valor("SELECT Emp_Prov FROM empresa").toInt(), cba);
    EXPECT_EQ(valor("SELECT Emp_NRE FROM empresa").toInt(), 0);
    EXPECT_TRUE(boton(w, "cmdEditar")->isEnabled());
    EXPECT_FALSE(w->Frame1->isEnabled());
}

// A list that could not be read is not an empty one: opening says so.
TEST_F(Empresas, AlAbrirUnaLecturaFallidaSeDice)
{
    provincia("Buenos Aires");
    // Renaming the table makes the opening read fail for real. The name is put back before the
    // assertion, because a failed ASSERT leaves the test at once and would skip the restore.
    sql("ALTER TABLE empresa RENAME TO empresa_aparte");
    frmEmpresa* w = abrirEmpresa();
    sql("ALTER TABLE empresa_aparte RENAME TO empresa");
    ASSERT_TRUE(w);
    // This box is what tells a failed read from an empty table, as the grid has 0 rows in both
    // cases.
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos para esa selección"});
    EXPECT_EQ(w->grd1->Rows(), 0);
}

TEST_F(Empresas, AltaSinProvinciaDeLaListaSeRechaza)
{
    // Clears whatever provinces the set-up may have left, so the combo has nothing to choose. The
    // name is filled in below, so the refusal can only be about the province.
    sql("DELETE FROM Provincias");
    frmEmpresa* w = abrirEmpresa(); // no provinces at all: the list is empty
    ASSERT_TRUE(w);
    boton(w, "cmdAgregar")->click();
    caja(w, "txtNombre")->setText("Sin provincia");
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Debe elegir una Provincia de la lista"});
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(filas(), 0);
}

TEST_F(Empresas, EditarConservaElNREGuardado)
{
    const int ba = provincia("Buenos Aires");
    const int sf = provincia("Santa Fe");
    // The counters differ, 5 and 41, so a save that reset the counter or hit the wrong row would
    // be seen in one of the two checks at the end.
    alta("Primera", ba, 5);
    const int id = alta("Segunda", ba, 41);
    frmEmpresa* w = abrirEmpresa();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->grd1->Caption(), "2 Empresas");
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Primera");
    // Rows count from 0, so this moves to the second company, and the boxes must follow the grid
    // before Editar is pressed.
    w->grd1->setRow(1);
    EXPECT_EQ(caja(w, "txtCodigo")->text(), QString::number(id));
    EXPECT_EQ(w->cboProv->Text(), "Buenos Aires");

    boton(w, "cmdEditar")->click();
    EXPECT_TRUE(enEdicion(w));
    caja(w, "txtNombre")->setText("Segunda SRL");
    caja(w, "txtCPA")->setText("s2000");
    w->cboProv->setValue(QString::number(sf));
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(enConsulta(w));
    const QString donde = " FROM empresa WHERE Emp_Id = " + QString::number(id);
    EXPECT_EQ(valor("SELECT Emp_NRE" + donde).toInt(), 41);
    EXPECT_EQ(valor("SELECT Emp_Nombre" + donde).toString(), "Segunda SRL");
    EXPECT_EQ(valor("SELECT Emp_CPA" + donde).toString(), "S2000");
    EXPECT_EQ(valor("SELECT Emp_Prov" + donde).toInt(), sf);
    EXPECT_EQ(valor("SELECT Emp_NRE FROM empresa WHERE Emp_Nombre = 'Primera'").toInt(), 5);
    // The grid is checked as well as the table: the edited company must still be at row 1 with its
    // new values, the province by its new name.
    EXPECT_EQ(w->grd1->celda(1, "Nombre"), "Segunda SRL");
    EXPECT_EQ(w->grd1->celda(1, "Provincia"), "Santa Fe");
    EXPECT_EQ(w->grd1->celda(1, "CPA"), "S2000");
}

// Receipts numbered and an address corrected at other workstations while the company is in
// Editar: the save writes the name and the tax number typed here and nothing else, so the
// counter and the locality stay as they were stored; a name both changed is refused in one box.
TEST_F(Empresas, EditarNoDevuelveLoQueOtrosPuestosGrabaron)
{
    const int ba = provincia("Buenos Aires");
    const int id = alta("Qel SA", ba, 41);
    frmEmpresa* w = abrirEmpresa();
    ASSERT_TRUE(w);
    boton(w, "cmdEditar")->click();
    ASSERT_TRUE(enEdicion(w));
    clsNegocios recibos;
    // Each call adds one to the stored counter and returns the result: 41 gives 42, then 43. The
    // window read the row at 41, so writing back all it read would undo both.
    EXPECT_EQ(recibos.NuevoNRE(id), 42);
    EXPECT_EQ(recibos.NuevoNRE(id), 43);
    sql("UPDATE empresa SET Emp_Localidad = 'Banfield' WHERE Emp_Id = " + QString::number(id));
    caja(w, "txtNombre")->setText("Qel Rudodove SA");
    // Eleven digits without hyphens; the row must end up with 30-71234567-1, so the save puts the
    // hyphens in.
    caja(w, "txtCUIT")->setText("30712345671");
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(enConsulta(w));
    const QString donde = " FROM empresa WHERE Emp_Id = " + QString::number(id);
    EXPECT_EQ(valor("SELECT Emp_NRE" + donde).toInt(), 43);
    EXPECT_EQ(valor("SELECT Emp_Localidad" + donde).toString(), "Banfield");
    EXPECT_EQ(valor("SELECT Emp_Nombre" + donde).toString(), "Qel Rudodove SA");
    EXPECT_EQ(valor("SELECT Emp_CUIT" + donde).toString(), "30-71234567-1");
    // the next receipt follows on
    EXPECT_EQ(recibos.NuevoNRE(id), 44);

    boton(w, "cmdEditar")->click();
    EXPECT_EQ(caja(w, "txtLocalidad")->text(), "Banfield") << "Editar shows what is stored";
    // Changed after Editar has read the row, which makes three names: 'Qel Rudodove SA' as read,
    // 'Qel SRL' as stored now and 'Qel Rudodove SAS' as typed. Since the stored one is no longer
    // the one read, the save is refused.
    sql("UPDATE empresa SET Emp_Nombre = 'Qel SRL' WHERE Emp_Id = " + QString::number(id));
    caja(w, "txtNombre")->setText("Qel Rudodove SAS");
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(caja(w, "txtNombre")->text(), "Qel Rudodove SAS");
    EXPECT_EQ(valor("SELECT Emp_Nombre" + donde).toString(), "Qel SRL");
    // The 44 is the number given out just before this edit; the refused save leaves it alone.
    EXPECT_EQ(valor("SELECT Emp_NRE" + donde).toInt(), 44);
    boton(w, "cmdCancelar")->click();
    EXPECT_TRUE(enConsulta(w));
}

TEST_F(Empresas, BorrarPreguntaYAlBorrarLaUnicaAvisaQueNoHayDatos)
{
    const int ba = provincia("Buenos Aires");
    alta("Única", ba);
    frmEmpresa* w = abrirEmpresa();
    ASSERT_TRUE(w);

    dialogos.respuestas = {ui::vbNo};
    boton(w, "cmdBorrar")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].texto, "Esta seguro de borrar la Empresa 'Única'");
    // The second button, No, is the default, so pressing Enter without reading does not delete.
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(w->grd1->Rows(), 1);

    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(filas(), 0);
    // The list is wrapped in parentheses because the macro would otherwise split it at the comma
    // between the two texts.
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"Esta seguro de borrar la Empresa 'Única'", "No hay datos para esa selección"}));
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(boton(w, "cmdEditar")->isEnabled());
    EXPECT_FALSE(boton(w, "cmdBorrar")->isEnabled());
}

// A company that received money, or that bought, is kept: the window's one message after the
// question names what uses it.
TEST_F(Empresas, BorrarUnaEmpresaConRecibosYComprasLaConserva)
{
    const int ba = provincia("Buenos Aires");
    const int qel = alta("Qel SA", ba);
    const QString e = QString::number(qel);
    // One row in each of four tables, all pointing at the same company. The refusal must count
    // them table by table, so each kind appears with a 1.
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Empresa) VALUES (4120, 15230, 'A', 1250430.75, " + e + ")");
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Importe, PagP_Empresa) VALUES (4121, 981, 36300.10, " + e + ")");
    sql("INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Empresa) VALUES (4122, 0, 18500, " + e + ")");
    sql("INSERT INTO Compras (FCom_Tipo, FCom_Nro, FCom_Proveedor, FCom_Total, FCom_Emp) VALUES ('1', '0003-00012345', 12, 121000, " + e + ")");
    frmEmpresa* w = abrirEmpresa();
    ASSERT_TRUE(w);
    dialogos.respuestas = {ui::vbYes};
    boton(w, "cmdBorrar")->click();
    EXPECT_EQ(dialogos.mensajes(),
              (QStringList{"Esta seguro de borrar la Empresa 'Qel SA'",
                           "No se puede borrar la Empresa 'Qel SA': la usan 1 recibo, 1 recibo pendiente, 1 débito de tarjeta "
                           "y 1 comprobante de compra."}));
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(w->grd1->Rows(), 1);
}

// Another program's upgrade adds a column to the companies three times while this workstation
// reads them by key: each get gives the company as it then stands, on the first try.
TEST_F(Empresas, ClaseLeeLaEmpresaAunqueOtroProgramaLeAgregueColumnas)
{
    const int ba = provincia("Buenos Aires");
    const int tres = alta("Qel SA", ba), cuatro = alta("Qel Norte SRL", ba);
    clsEmpresa e;
    auto leer = [&](int id) {
        // Key and address are wiped before the read, so values left over from an earlier call
        // can't pass for a fresh result. On failure the text returned carries the connection's
        // error, which then shows in the failed comparison.
        e.Id = 0;
        e.Domicilio.clear();
        bd::RS rs = e.getEmpresa("Emp_Id = " + QString::number(id), "");
        return rs && rs->RecordCount() == 1 ? QString("%1 %2").arg(e.Id).arg(e.Domicilio) : "error: " + e.conexion().error().descripcion;
    };
    EXPECT_EQ(leer(tres), QString("%1 Calle 1").arg(tres));
    for (int vez = 1; vez <= 3; ++vez) {
        // On the first turn this adds Emp_Nueva1 and sets the address to 'Sarmiento 841', on the
        // second Emp_Nueva2 and 'Sarmiento 842'. The empty text expected back means that the other
        // program had no error.
        EXPECT_EQ(otroProgramaEjecuta(cn(), QString("ALTER TABLE empresa ADD COLUMN Emp_Nueva%1 VARCHAR(20); "
                                                    "UPDATE empresa SET Emp_Domicilio = 'Sarmiento 84%1' WHERE Emp_Id = %2;")
                                                .arg(vez)
                                                .arg(tres)),
                  "");
        EXPECT_EQ(leer(tres), QString("%1 Sarmiento 84%2").arg(tres).arg(vez));
        // The other company is read after the same change of columns and must keep its own
        // address, so neither read may return the other's row.
        EXPECT_EQ(leer(cuatro), QString("%1 Calle 1").arg(cuatro));
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
}

// A get that fails (the table out of reach a moment) leaves the object on no row: a save or a
// delete after it, of the row it held before or of the one asked for, writes nothing and says
// why; a get by a condition that fails does the same; a get that reads again lets it save.
TEST_F(Empresas, LecturaFallidaNoDejaGrabarHastaLeerDeNuevo)
{
    const int ba = provincia("Buenos Aires");
    const int tres = alta("Qel SA", ba), cuatro = alta("Qel Norte SRL", ba);
    // Hides the fixture's filas() inside this test: it returns names and addresses in a fixed
    // order instead of a count, so one comparison shows whether either row was touched.
    auto filas = [&] {
        QStringList f;
        for (int id : {tres, cuatro})
            f << valor("SELECT Emp_Nombre || ' ' || Emp_Domicilio FROM empresa WHERE Emp_Id = " + QString::number(id)).toString();
        return f.join(" | ");
    };
    const QString guardadas = filas();
    ASSERT_EQ(guardadas, "Qel SA Calle 1 | Qel Norte SRL Calle 1");
    const QString negativa = "No se grabó nada: no se pudo leer el registro";
    clsEmpresa e;
    // A good read comes first, so that the object holds a real row and key when the next read
    // fails. That is the case where a save could write to the wrong company.
    ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(cuatro), ""));
    for (const QString& condicion : {"Emp_Id = " + QString::number(tres), QString("Emp_Nombre = 'Qel SA'")}) {
        SCOPED_TRACE(condicion.toStdString());
        sql("ALTER TABLE empresa RENAME TO empresa_aparte");
        EXPECT_FALSE(e.getEmpresa(condicion, ""));
        sql("ALTER TABLE empresa_aparte RENAME TO empresa");
        // Cleared after the failed read, so the three messages counted below come from the three
        // writes alone.
        dialogos.limpiar();
        e.Domicilio = "Sarmiento 845";
        EXPECT_FALSE(e.updateEmpresa());   // the object still holds company 4's key
        // Setting the key by hand must not lift the block: only a read that works does.
        e.Id = tres;                       // as the window sets the key it opened
        EXPECT_FALSE(e.updateDatosEmpresa());
        EXPECT_FALSE(e.deleteEmpresa());
        ASSERT_EQ(dialogos.mensajes().size(), 3) << dialogos.mensajes().join("|").toStdString();
        for (const QString& m : dialogos.mensajes()) EXPECT_TRUE(m.startsWith(negativa)) << m.toStdString();
        EXPECT_EQ(filas(), guardadas);
    }
    // read again: the save goes through
    ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(tres), ""));
    e.Domicilio = "Sarmiento 845";
    dialogos.limpiar();
    // The same object that was refused above now saves, and only the company read last gets the
    // new address.
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
    EXPECT_EQ(filas(), "Qel SA Sarmiento 845 | Qel Norte SRL Calle 1");
}

// Editar whose fresh read of the row fails: the row is edited as listed, and Ok writes nothing,
// says why and keeps what was typed.
TEST_F(Empresas, EditarConLecturaFallidaNoGrabaYConservaLoTecleado)
{
    const int ba = provincia("Buenos Aires");
    alta("Qel SA", ba);
    const int cuatro = alta("Qel Norte SRL", ba);
    frmEmpresa* w = abrirEmpresa();
    ASSERT_TRUE(w);
    w->grd1->setRow(1);
    ASSERT_EQ(caja(w, "txtCodigo")->text(), QString::number(cuatro));
    // The table is away only during the click on Editar, so the window's fresh read fails while
    // the list loaded earlier still fills the boxes. It is back before Ok, so the refusal comes
    // from that failed read and not from the table being out of reach.
    sql("ALTER TABLE empresa RENAME TO empresa_aparte");
    boton(w, "cmdEditar")->click();
    sql("ALTER TABLE empresa_aparte RENAME TO empresa");
    ASSERT_TRUE(enEdicion(w));
    caja(w, "txtDomicilio")->setText("Sarmiento 845");
    // Drops whatever the failed read may have shown, so the single box expected next belongs to
    // Ok.
    dialogos.limpiar();
    boton(w, "cmdOk")->click();
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().first().startsWith("No se grabó nada: no se pudo leer el registro"))
        << dialogos.mensajes().first().toStdString();
    EXPECT_TRUE(enEdicion(w));
    EXPECT_EQ(caja(w, "txtDomicilio")->text(), "Sarmiento 845");
    // Counts the typed address over the whole table, so a write to either company would be
    // noticed.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM empresa WHERE Emp_Domicilio = 'Sarmiento 845'").toInt(), 0);
}
