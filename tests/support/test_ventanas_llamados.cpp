// The call windows through their controls and the scripted dialogs: the intake's three
// actions, the desk's rights and take-up, the put-back of a detail window closed without a
// choice, and the general query's conditions.
#include "soporteprueba.h"
#include "platform/reloj.h"
#include "platform/ui/temporizador.h"
#include "support/clsLlamados.h"
#include "support/frmLlamaAnalisis.h"
#include "support/frmLlamadoConsulta.h"
#include "support/frmLlamadoDetalle.h"
#include "support/frmLlamadoIngreso.h"
#include "support/frmLlamadoPendiente.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

namespace test_ventanas_llamados {

using soporteprueba::SoportePrueba;

QStringList filas(ui::Grilla* g)
{
    QStringList r;
    for (int i = 0; i < g->Rows(); ++i) r << g->filaTexto(i);
    return r;
}
QStringList columna(ui::Grilla* g, const QString& col)
{
    QStringList r;
    for (int i = 0; i < g->Rows(); ++i) r << g->celda(i, col);
    return r;
}

class VentanasLlamados : public SoportePrueba {
protected:
    frmLlamadoIngreso* ingreso() { return dynamic_cast<frmLlamadoIngreso*>(abrir("frmLlamadoIngreso")); }
    frmLlamadoConsulta* escritorio() { return dynamic_cast<frmLlamadoConsulta*>(abrir("frmLlamadoConsulta")); }
    void cargar(frmLlamadoIngreso* w, const QString& asunto, int area = 3)
    {
        w->txtNombre->setText("Pedro");
        w->txtTelefono->setText("555-1234");
        w->txtAsunto->setText(asunto);
        w->txtDesc->setPlainText("No imprime");
        w->optArea[area]->setChecked(true);
    }
    // Closes the window for good, so that the next opening makes a new one.
    static void cerrar(ui::Formulario* w)
    {
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int cuantos(const QString& tabla) { return valor("SELECT COUNT(*) FROM " + tabla).toInt(); }
    QDateTime hoyA(int h) { return QDateTime(reloj::hoy(), QTime(h, 0)); }
};

TEST_F(VentanasLlamados, IngresoGrabaPasaYTerminaElLlamado)
{
    // in a day's last minute: the lists take the whole of today
    reloj::fijar(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 30)));
    frmLlamadoIngreso* w = ingreso();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cboDestinatario->count(), 5) << "Sin Destinatario and the four active users";
    EXPECT_EQ(w->cboDestinatario->Text(), "Sin Destinatario");
    EXPECT_TRUE(w->optArea[4]->isChecked());
    EXPECT_EQ(w->grdPendientes->Caption(), "0 Llamados Pendientes");

    // Grabar without addressee: pending, holder 0, the step to nobody; the window is emptied
    cargar(w, "Cobro", 3);
    w->cmdAgregar->click();
    ASSERT_EQ(cuantos("Llamados"), 1);
    const int primero = w->ultimoLlamado();
    EXPECT_EQ(estadoDe(primero), qMakePair(0, 0));
    EXPECT_EQ(valor("SELECT Ll_Area FROM Llamados").toInt(), 4);
    EXPECT_EQ(valor("SELECT LlD_UserDerivado FROM LlamadosD").toInt(), 0);
    EXPECT_EQ(valor("SELECT LlD_Contacto FROM LlamadosD").toString(), "Pedro");
    EXPECT_TRUE(w->txtNombre->text().isEmpty());
    EXPECT_TRUE(w->optArea[4]->isChecked());
    EXPECT_EQ(w->grdPendientes->Caption(), "1 Llamados Pendientes") << "a collections call of this month";
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    // Pasar: refused without addressee before the other checks; No discards the entry
    w->txtNombre->setText("x");
    w->cmdPasarLlamado->click();
    EXPECT_EQ(dialogos.ultimo(), "Falta destinatario");
    cargar(w, "Equipo");
    w->cboDestinatario->setValue("7");
    dialogos.respuestas = {ui::vbNo};
    w->cmdPasarLlamado->click();
    EXPECT_EQ(cuantos("Llamados"), 1);
    EXPECT_TRUE(w->txtAsunto->text().isEmpty()) << "No empties the window";
    cargar(w, "Equipo");
    w->cboDestinatario->setValue("7");
    dialogos.respuestas = {ui::vbYes};
    w->cmdPasarLlamado->click();
    EXPECT_EQ(dialogos.ultimo(), "El llamado se pasó correctamente");
    EXPECT_EQ(estadoDe(w->ultimoLlamado()), qMakePair(2, 7));

    // Terminado: the question first, then the checks; Yes closes it for the current user
    dialogos.limpiar();
    cargar(w, "");
    dialogos.respuestas = {ui::vbYes};
    w->cmdCerrarLlamado->click();
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"¿Está seguro que desea cerrar el llamado?", "Falta ingresar el asunto"}));
    EXPECT_EQ(w->txtNombre->text(), "Pedro") << "a refused entry stays";
    dialogos.respuestas = {ui::vbNo};
    w->cmdCerrarLlamado->click();
    EXPECT_EQ(cuantos("Llamados"), 2);
    w->txtAsunto->setText("Listo");
    IdUsuario = 2;
    dialogos.respuestas = {ui::vbYes};
    w->cmdCerrarLlamado->click();
    EXPECT_EQ(dialogos.ultimo(), "El llamado se cerró correctamente");
    EXPECT_EQ(estadoDe(w->ultimoLlamado()), qMakePair(1, 2));
    EXPECT_NE(w->ultimoLlamado(), primero);
}

TEST_F(VentanasLlamados, IngresoBuscaClientesConTextoQueSeBuscaASiMismo)
{
    cliente(10, "O'Neil SA", "0249-1111");
    cliente(11, "100% Sur", "0249-2222");
    cliente(12, "1000 Sur", "0249-2223");
    cliente(13, "Baja", "0249-2224", {{"Cli_Estado", "2"}});
    sql("INSERT INTO CliProd (CliProd_Cliente, CliProd_Producto) VALUES (10, 3)");   // Lumbra
    frmLlamadoIngreso* w = ingreso();
    ASSERT_TRUE(w);
    const struct { const char* nombre; const char* cod; const char* tel; bool activos; QStringList codigos; } casos[] = {
        {"O'N", "", "", true, {"10"}},
        {"100%", "", "", true, {"11"}},
        {"", "", "0249-222", true, {"11", "12"}},
        {"", "", "0249-222", false, {"11", "12", "13"}},
        {"Sur", "12", "", true, {"12"}},
        {"_", "", "", true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos.limpiar();
        w->txtCteNombre->setText(c.nombre);
        w->txtCteCod->setText(c.cod);
        w->txtCteTel->setText(c.tel);
        w->chkActivo->setChecked(c.activos);
        w->cmdBuscar->click();
        EXPECT_EQ(columna(w->grd1, "Codigo"), c.codigos);
        if (c.codigos.isEmpty()) EXPECT_EQ(dialogos.ultimo(), "No hay clientes con esa condición");
    }

    // one customer: its telephone and hours go into the call, its products are its own
    w->txtCteCod->clear();
    w->txtCteTel->clear();
    w->txtCteNombre->setText("O'Neil");
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->Caption(), " 1 Clientes encontrados");
    EXPECT_EQ(w->txtTelefono->text(), "0249-1111");
    EXPECT_EQ(w->txtHorario->text(), "9 a 13");
    EXPECT_EQ(w->grd1->texto("Lumbra"), "1");
    EXPECT_EQ(w->grd1->texto("Seguros"), "0");
    EXPECT_EQ(w->txtCteCod->text(), "10");

    // a code typed afterwards is not a customer any search found: the grid's row is stored
    w->txtCteCod->setText("11");
    cargar(w, "Con cliente");
    w->cmdAgregar->click();
    EXPECT_EQ(valor("SELECT Ll_Cliente FROM Llamados").toInt(), 10);

    // a pasted code that is not a whole number of the field's range is refused by name
    for (const char* malo : {"12a", "40000", "0"}) {
        dialogos.limpiar();
        w->txtCteCod->setText(malo);
        w->cmdBuscar->click();
        EXPECT_TRUE(dialogos.ultimo().contains("Código")) << malo;
    }
    // without a search that found customers the call has none
    w->cmdLimpiar->click();
    w->txtCteCod->setText("11");
    cargar(w, "Sin cliente");
    w->cmdAgregar->click();
    EXPECT_EQ(valor("SELECT Ll_Cliente FROM Llamados WHERE Ll_Asunto = 'Sin cliente'").toInt(), 0);
}

TEST_F(VentanasLlamados, EscritorioSegunLosDerechosDelUsuario)
{
    const struct { int usuario; QList<int> areas; bool combo; } casos[] = {
        {1, {1, 2, 3, 4, 5, 6}, true},
        {2, {1, 2, 3, 4, 5, 6}, true},
        {8, {1, 2, 3, 4, 5, 6}, true},
        {7, {3, 6}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        IdUsuario = c.usuario;
        frmLlamadoConsulta* w = escritorio();
        ASSERT_TRUE(w);
        QList<int> marcadas;
        for (int a = 1; a <= 6; ++a) {
            EXPECT_EQ(w->chkArea[a]->isEnabled(), w->chkArea[a]->isChecked()) << a;
            if (w->chkArea[a]->isChecked()) marcadas << a;
        }
        EXPECT_EQ(marcadas, c.areas);
        // the combo's own state: its frame stays disabled while "Area" is chosen
        EXPECT_EQ(w->cboDest->isEnabledTo(w->fraDest), c.combo);
        EXPECT_FALSE(w->fraDest->isEnabled());
        EXPECT_EQ(w->cboDest->Value(), QString::number(c.usuario));
        EXPECT_TRUE(w->optVer[2]->isChecked());
        cerrar(w);
    }
}

TEST_F(VentanasLlamados, EscritorioListaConSuCaptionYElDetalleDelMasNuevo)
{
    frmLlamadoConsulta* w = escritorio();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->grd1->Caption(), "0 Llamados");
    const int a = llamado(hoyA(8), 0, 3, 0, 0, 1, "a");
    const int b = llamado(hoyA(9), 2, 5, 7, 0, 1, "b");
    llamado(hoyA(10), 1, 5, 7, 0, 1, "cerrada");
    paso(b, 7, hoyA(9));
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->Caption(), "2 Llamados");
    EXPECT_EQ(columna(w->grd1, "Estado"), (QStringList{"Pendiente", "En Curso"}));
    EXPECT_EQ(w->grd1->texto("Id"), QString::number(b)) << "the newest is current";
    EXPECT_EQ(w->grd2->Caption(), "Detalles del llamado " + QString::number(b));
    EXPECT_EQ(w->grd2->Rows(), 1);
    w->grd1->setRow(0);
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->texto("Id"), QString::number(a)) << "a re-read keeps the call selected";
    EXPECT_EQ(w->grd2->Caption(), "Detalles del llamado " + QString::number(a));
    EXPECT_EQ(w->grd2->Rows(), 0);

    // by addressee: "Todos" lists every call of the view
    w->optDest[0]->setChecked(true);
    w->cboDest->setValue("0");
    w->optVer[0]->setChecked(true);
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->Caption(), "3 Llamados");
    w->cboDest->setValue("7");
    w->cmdBuscar->click();
    EXPECT_EQ(w->grd1->Caption(), "1 Llamado");

    // ticks: the first counts, the second re-reads
    llamado(hoyA(11), 0, 5, 0, 0, 1, "nueva");
    paso(valor("SELECT MAX(Ll_Id) FROM Llamados").toInt(), 7, hoyA(11));
    EXPECT_TRUE(w->Timer1->vencer());
    EXPECT_EQ(w->lblTimer->text(), "1");
    EXPECT_EQ(w->grd1->Rows(), 1);
    EXPECT_TRUE(w->Timer1->vencer());
    EXPECT_EQ(w->lblTimer->text(), "0");
    EXPECT_EQ(w->grd1->Rows(), 2);

    // the call selected is closed at another workstation: the re-read selects the newest, as
    // this list acts only on the row double-clicked
    const QString nueva = valor("SELECT MAX(Ll_Id) FROM Llamados").toString();
    w->optVer[2]->setChecked(true);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    w->grd1->setRow(0);
    ASSERT_EQ(w->grd1->texto("Id"), QString::number(b));
    sql("UPDATE Llamados SET Ll_Estado = 1 WHERE Ll_Id = " + QString::number(b));
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 1);
    EXPECT_EQ(w->grd1->texto("Id"), nueva);
    EXPECT_EQ(w->grd2->Caption(), "Detalles del llamado " + nueva);
}

TEST_F(VentanasLlamados, DetalleCerradoSinEleccionDevuelveEstadoYTitularLeidos)
{
    const int pend = llamado(hoyA(8), 0, 5, 0, 0, 1, "pendiente");
    const int ajena = llamado(hoyA(9), 2, 5, 7, 0, 1, "de hugo");
    frmLlamadoConsulta* w = escritorio();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grd1->Rows(), 2);

    // "Pendiente", then "Cancelar": pending with holder 0; a desk tick meanwhile changes nothing
    QList<QPair<int, int>> vistos;
    bool tickSaltado = false;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmLlamadoDetalle*>(f);
        ASSERT_TRUE(d);
        vistos << estadoDe(d->Tag.toInt());
        tickSaltado = !w->Timer1->vencer() && !w->Timer1->vencer();
        dialogos.respuestas = {ui::vbYes};
        d->cmdCerrar->click();
    });
    w->grd1->setRow(0);
    w->grd1_DblClick();
    EXPECT_EQ(vistos, (QList<QPair<int, int>>{{2, 1}})) << "taken up for the user while open";
    EXPECT_TRUE(tickSaltado);
    EXPECT_EQ(w->lblTimer->text(), "0");
    EXPECT_EQ(estadoDe(pend), qMakePair(0, 0));

    // a user without reception right cannot take another's call
    IdUsuario = 2;
    dialogos.limpiar();
    w->grd1->setRow(1);
    w->grd1_DblClick();
    EXPECT_EQ(dialogos.ultimo(), "Este llamado está En Curso por: hugo");
    EXPECT_EQ(estadoDe(ajena), qMakePair(2, 7));
    cerrar(w);

    // reception takes it over; closed without a choice it goes back to its holder
    IdUsuario = 8;
    w = escritorio();
    ui::fijarGuionModal([&](ui::Formulario* f) {
        vistos << estadoDe(f->Tag.toInt());
        f->Unload();
    });
    w->grd1->setRow(1);
    ASSERT_EQ(w->grd1->texto("Id"), QString::number(ajena));
    w->grd1_DblClick();
    EXPECT_EQ(vistos.last(), qMakePair(2, 8));
    EXPECT_EQ(estadoDe(ajena), qMakePair(2, 7));

    // the list is stale: the stored state decides
    sql("UPDATE Llamados SET Ll_Estado = 1 WHERE Ll_Id = " + QString::number(pend));
    dialogos.limpiar();
    w->grd1->setRow(0);
    w->grd1_DblClick();
    EXPECT_EQ(dialogos.ultimo(), "Ese llamado está CERRADO");
    sql("DELETE FROM Llamados WHERE Ll_Id = " + QString::number(pend));
    w->grd1->setRow(0);
    w->grd1_DblClick();
    EXPECT_EQ(dialogos.ultimo(), "Llamado no encontrado");
    EXPECT_EQ(w->grd1->Rows(), 1) << "the list is read again";
}

// A call this user holds in the detail window is closed, taken over or put back at another
// workstation (the test's own connection); leaving without a choice puts nothing back over it,
// and says so. Each way of leaving, for a call that was pending and one taken over from hugo.
TEST_F(VentanasLlamados, DetalleNoDevuelveLoQueOtroPuestoCerroOTomo)
{
    struct Caso {
        const char* nombre;
        int estadoPrevio, holderPrevio;
        const char* otro;          // what the other workstation stores meanwhile
        QPair<int, int> queda;     // state and holder stored afterwards
        const char* salida;        // cmdCerrar (Sí) or cmdMarcar (No)
        const char* aviso;         // the box's ending; empty: no box
    };
    const Caso casos[] = {
        {"pendiente, cerrado en otro puesto", 0, 0, "Ll_Estado = 1, Ll_CierreUser = 2", {1, 2}, "cmdCerrar",
         "se cerró en otro puesto: queda cerrado."},
        {"pendiente, tomado por recepción", 0, 0, "Ll_Estado = 2, Ll_CierreUser = 8", {2, 8}, "cmdMarcar",
         "lo tomó otro usuario en otro puesto: queda en curso para él."},
        {"de hugo, cerrado por él", 2, 7, "Ll_Estado = 1, Ll_CierreUser = 7", {1, 7}, "cmdMarcar",
         "se cerró en otro puesto: queda cerrado."},
        {"de hugo, dejado pendiente", 2, 7, "Ll_Estado = 0, Ll_CierreUser = 0", {0, 0}, "cmdCerrar",
         "se cambió en otro puesto: queda como lo dejaron."},
        // nothing changed elsewhere: each goes back as it was, with no box
        {"pendiente, sin cambios", 0, 0, "", {0, 0}, "cmdCerrar", ""},
        {"de hugo, sin cambios", 2, 7, "", {2, 7}, "cmdMarcar", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int id = llamado(hoyA(8), c.estadoPrevio, 5, c.holderPrevio, 0, 2, "tema");
        dialogos.limpiar();
        QPair<int, int> mientras;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* d = dynamic_cast<frmLlamadoDetalle*>(f);
            ASSERT_TRUE(d);
            mientras = estadoDe(id);
            if (*c.otro) sql(QString("UPDATE Llamados SET ") + c.otro + " WHERE Ll_Id = " + QString::number(id));
            d->txtDetalle->setPlainText("llamé y no atendió");
            dialogos.respuestas = {QString(c.salida) == "cmdCerrar" ? ui::vbYes : ui::vbNo};
            prueba::VentanaPrueba::boton(d, c.salida)->click();
        });
        ASSERT_TRUE(frmLlamadoDetalle::TomarYMostrar(id, c.estadoPrevio, c.holderPrevio, nullptr));
        EXPECT_EQ(mientras, qMakePair(2, 1)) << "held by ana while open";
        EXPECT_EQ(estadoDe(id), c.queda);
        const QStringList m = dialogos.mensajes();
        EXPECT_FALSE(m.contains("Hubo un error al actualizar el llamado"));
        if (*c.aviso) {
            ASSERT_FALSE(m.isEmpty());
            EXPECT_EQ(m.last(), QString("Mientras estaba abierto, el llamado %1 ").arg(id) + c.aviso);
        } else {
            EXPECT_TRUE(m.isEmpty() || !m.last().startsWith("Mientras estaba abierto")) << m.join(" | ").toStdString();
        }
    }
}

TEST_F(VentanasLlamados, DetalleEscribePasoYCambiaEstado)
{
    const int id = llamado(hoyA(8), 0, 5, 0, 0, 2, "tema");
    ui::Formulario* abridor = nullptr;
    struct Caso { const char* boton; QList<int> respuestas; int estado; QStringList mensajes; };
    const Caso casos[] = {
        {"cmdEnCurso", {}, 2, {}},
        {"cmdPendiente", {}, 0, {}},
        {"cmdMarcar", {ui::vbNo}, 0, {"¿Está seguro que desea cerrar el llamado?"}},
        {"cmdMarcar", {ui::vbYes}, 1, {"¿Está seguro que desea cerrar el llamado?", "El llamado se cerró correctamente"}},
    };
    int pasos = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        sql("UPDATE Llamados SET Ll_Estado = 0, Ll_CierreUser = 0 WHERE Ll_Id = " + QString::number(id));
        dialogos.limpiar();
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* d = dynamic_cast<frmLlamadoDetalle*>(f);
            EXPECT_EQ(d->lblAsunto->text(), "tema");
            EXPECT_EQ(d->lblUsuarioAlta->text(), "beto");
            EXPECT_EQ(d->lblArea->text(), "Sop.Seguros");
            d->txtDetalle->setPlainText("   ");
            d->cmdEnCurso->click();
            EXPECT_EQ(dialogos.ultimo(), "Ponete un detalle");
            EXPECT_EQ(dialogos.mostrados.last().titulo, "FIERA !!!!!");
            dialogos.limpiar();
            d->txtDetalle->setPlainText("resuelto");
            d->cboDeriva->setValue("8");
            dialogos.respuestas.assign(c.respuestas.begin(), c.respuestas.end());
            prueba::VentanaPrueba::boton(d, c.boton)->click();
        });
        ASSERT_TRUE(frmLlamadoDetalle::TomarYMostrar(id, 0, 0, abridor));
        EXPECT_EQ(estadoDe(id).first, c.estado);
        EXPECT_EQ(estadoDe(id).second, c.estado == 0 ? 0 : 1) << "the holder is the user, not the step's addressee";
        EXPECT_EQ(dialogos.mensajes(), c.mensajes);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM LlamadosD WHERE LlD_UserDerivado = 8").toInt(), ++pasos);
    }
}

TEST_F(VentanasLlamados, ConsultaGeneralCondicionesYOrdenes)
{
    cliente(1, "O'Brien Ñandú");
    cliente(2, "100% Sur_Oeste");
    cliente(3, "1000 SurXOeste");
    llamado(hoyA(8), 0, 5, 0, 1, 1, "cobro 50%", "4'40");
    llamado(hoyA(9), 2, 5, 7, 2, 2, "cobro_total", "4%40");
    llamado(hoyA(10), 1, 5, 8, 3, 7, "cobro ñoño", "4_40");
    llamado(hoyA(11), 0, 2, 0, 0, 1, "otra area", "4x40");
    auto* w = dynamic_cast<frmLlamaAnalisis*>(abrir("frmLlamaAnalisis"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->chkCli->isChecked());
    EXPECT_FALSE(w->chkFCierre->isEnabled());

    struct Caso { const char* nombre; std::function<void()> poner; QStringList asuntos; };
    const Caso casos[] = {
        {"al abrir: seguros no cerrados", [] {}, {"cobro 50%", "cobro_total"}},
        {"cliente con apostrofo y eñe", [&] { w->chkCli->setChecked(false); w->txtCliNombre->setText(" o'brien Ñ "); w->optEstado[0]->setChecked(true); }, {"cobro 50%"}},
        {"cliente con % literal", [&] { w->txtCliNombre->setText("100%"); }, {"cobro_total"}},
        {"cliente con _ literal", [&] { w->txtCliNombre->setText("Sur_"); }, {"cobro_total"}},
        {"telefono con apostrofo", [&] { w->chkCli->setChecked(true); w->chkTel->setChecked(false); w->txtTelefono->setText("4'4"); }, {"cobro 50%"}},
        {"telefono con _", [&] { w->txtTelefono->setText("4_"); }, {"cobro ñoño"}},
        {"asunto con %", [&] { w->chkTel->setChecked(true); w->chkAsunto->setChecked(false); w->txtAsunto->setText("50%"); }, {"cobro 50%"}},
        {"asunto con ñ", [&] { w->txtAsunto->setText("ñoño"); }, {"cobro ñoño"}},
        {"creado por", [&] { w->chkAsunto->setChecked(true); w->chkCrea->setChecked(false); w->cboCrea->setValue("2"); }, {"cobro_total"}},
        {"cerrado por, cerrados", [&] { w->chkCrea->setChecked(true); w->chkCierre->setChecked(false); w->cboCierre->setValue("8"); w->optEstado[1]->setChecked(true); }, {"cobro ñoño"}},
        {"pendientes dejan el cerrado por", [&] { w->optEstado[2]->setChecked(true); }, {"cobro 50%", "cobro_total"}},
        {"areas 2 y 5, orden por estado", [&] { w->chkCierre->setChecked(true); w->chkArea[2]->setChecked(true); w->optEstado[0]->setChecked(true); w->optOrden[4]->setChecked(true); }, {"cobro ñoño", "cobro_total", "cobro 50%", "otra area"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.poner();
        w->cmdBuscar->click();
        EXPECT_EQ(columna(w->grd1, "Asunto"), c.asuntos) << dialogos.mensajes().join("|").toStdString();
    }
    bool rechazado = false;
    EXPECT_EQ(w->Condicion(&rechazado), "( Ll_Area = 2 OR  Ll_Area = 5)");
    EXPECT_EQ(w->grd1->Caption(), "4 Llamados");

    // an inverted closing range stops the search even when the view drops it
    w->chkFCierre->setChecked(false);
    w->fDdeCierre->setDate(reloj::hoy());
    w->fHtaCierre->setDate(reloj::hoy().addDays(-1));
    w->optEstado[2]->setChecked(true);
    dialogos.limpiar();
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), "Rango de FECHAS inválido");
    EXPECT_EQ(w->grd1->Rows(), 0);
    w->cmdNueva->click();
    w->txtCliNombre->clear();
    w->chkCli->setChecked(false);
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), "Cliente en blanco");
}

// Opened with no customer handed over, the customer typed survives every activation: a
// switch back from another window and the return from a call's detail.
TEST_F(VentanasLlamados, ConsultaGeneralSinClienteEntregadoConservaElTecleado)
{
    cliente(1, "Gómez Hnos");
    cliente(2, "Pérez");
    llamado(hoyA(8), 0, 5, 0, 1, 1, "cobro Gómez");
    llamado(hoyA(9), 0, 5, 0, 2, 2, "cobro Pérez");
    auto* w = dynamic_cast<frmLlamaAnalisis*>(abrir("frmLlamaAnalisis"));
    ASSERT_TRUE(w);
    w->chkCli->setChecked(false);
    w->txtCliNombre->setText("Gómez");
    w->Form_Activate();
    EXPECT_EQ(w->txtCliNombre->text(), "Gómez");
    w->cmdBuscar->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(columna(w->grd1, "Asunto"), QStringList{"cobro Gómez"});

    // the call's detail opened and closed: the window is activated again
    ui::fijarGuionModal([](ui::Formulario* f) { prueba::VentanaPrueba::boton(f, "cmdCerrar")->click(); });
    dialogos.respuestas = {ui::vbYes};
    w->grd1->setRow(0);
    w->grd1_DblClick();
    ui::fijarGuionModal({});
    EXPECT_EQ(w->txtCliNombre->text(), "Gómez");
    EXPECT_FALSE(w->chkCli->isChecked());
    dialogos.limpiar();
    w->cmdBuscar->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(columna(w->grd1, "Asunto"), QStringList{"cobro Gómez"});
}

TEST_F(VentanasLlamados, ConsultaGeneralTomaYDevuelveElLlamado)
{
    const int pend = llamado(hoyA(8), 0, 5, 0, 0, 1, "pendiente");
    const int ajena = llamado(hoyA(9), 2, 5, 7, 0, 1, "de hugo");
    auto* w = dynamic_cast<frmLlamaAnalisis*>(abrir("frmLlamaAnalisis"));
    ASSERT_TRUE(w);
    w->cmdBuscar->click();
    ASSERT_EQ(w->grd1->Rows(), 2);
    QList<QPair<int, int>> vistos;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        vistos << estadoDe(f->Tag.toInt());
        dialogos.respuestas = {ui::vbYes};
        prueba::VentanaPrueba::boton(f, "cmdCerrar")->click();
    });
    w->grd1->setRow(0);
    w->grd1_DblClick();
    w->grd1->setRow(1);
    w->grd1_DblClick();
    EXPECT_EQ(vistos, (QList<QPair<int, int>>{{2, 1}, {2, 1}})) << "taken over from any holder";
    EXPECT_EQ(estadoDe(pend), qMakePair(0, 0));
    EXPECT_EQ(estadoDe(ajena), qMakePair(2, 7));
    EXPECT_FALSE(dialogos.mensajes().contains("Hubo un error al actualizar el llamado"));
}

TEST_F(VentanasLlamados, PanelYPasosDeUnLlamado)
{
    auto* p = dynamic_cast<frmLlamadoPendiente*>(abrir("frmLlamadoPendiente"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->grdPendientes->Caption(), "0 Llamados Pendientes");
    const int id = llamado(hoyA(8), 2, 4, 7, 0, 1, "cobrar");
    llamado(QDateTime(QDate(2011, 12, 31), QTime(10, 0)), 0, 4, 0, 0, 1, "viejo");
    llamado(hoyA(9), 0, 9, 0, 0, 1, "sin area");
    llamado(hoyA(10), 1, 4, 7, 0, 1, "cerrado");
    EXPECT_TRUE(p->Timer1->vencer());
    EXPECT_EQ(filas(p->grdPendientes), (QStringList{reloj::hoy().toString("dd/MM/yyyy") + "\t \tcobrar\tCobranzas"}));
    EXPECT_EQ(p->grdPendientes->Caption(), "1 Llamados Pendientes");

    paso(id, 0, hoyA(8), "uno");
    paso(id, 7, hoyA(9), "dos");
    IdDetalleActual = id;
    QStringList vistas;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* l = dynamic_cast<frmLlama*>(f);
        vistas << l->grd2->Caption() << filas(l->grd2);
    });
    ui::Mostrar("frmLlama", ui::Modo::Modal);
    const QString dia = reloj::hoy().toString("dd/MM/yyyy");
    EXPECT_EQ(vistas, (QStringList{"Detalles del llamado " + QString::number(id), dia + " 09:00:00\tPedro\tana\thugo\tdos",
                                   dia + " 08:00:00\tPedro\tana\t\tuno"}));
}

} // namespace test_ventanas_llamados

namespace test_ventanas_llamados {

TEST_F(VentanasLlamados, ConsultaGeneralBuscaElClienteEntregado)
{
    cliente(1, "O'Brien");
    cliente(2, "Otro");
    llamado(QDateTime(QDate(2019, 5, 1), QTime(9, 0)), 1, 2, 7, 1, 1, "viejo cerrado");
    llamado(hoyA(8), 0, 4, 0, 1, 1, "hoy");
    llamado(hoyA(9), 0, 4, 0, 2, 1, "de otro");
    NombreCliente = "o'br";
    auto* w = dynamic_cast<frmLlamaAnalisis*>(abrir("frmLlamaAnalisis"));
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->chkCli->isChecked());
    EXPECT_TRUE(w->optEstado[0]->isChecked());
    EXPECT_EQ(columna(w->grd1, "Asunto"), (QStringList{"viejo cerrado", "hoy"}));
    EXPECT_EQ(columna(w->grd1, "Fecha Cierre"), (QStringList{"", ""})) << "FechaNula shows empty";
    EXPECT_EQ(w->grd1->Caption(), "2 Llamados");
}

TEST_F(VentanasLlamados, ContactoPegadoLargoQuedaEnElAnchoDeLaColumna)
{
    // the step's contact column holds 30 characters
    const int ancho = 30;
    const int pend = llamado(hoyA(8), 0, 5, 0, 0, 1, "pendiente");
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* d = dynamic_cast<frmLlamadoDetalle*>(f);
        ASSERT_TRUE(d);
        auto* contacto = d->findChild<QLineEdit*>("txtContacto");
        ASSERT_TRUE(contacto);
        contacto->setFocus();
        QApplication::clipboard()->setText(QString(300, u'c'));
        QKeyEvent pegar(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "v");
        QApplication::sendEvent(contacto, &pegar);
        EXPECT_EQ(contacto->text(), QString(ancho, u'c'));
        d->findChild<QPlainTextEdit*>("txtDetalle")->setPlainText("sigue");
        d->findChild<QPushButton*>("cmdPendiente")->click();
    });
    frmLlamadoConsulta* c = escritorio();
    ASSERT_TRUE(c);
    c->grd1->setRow(0);
    c->grd1_DblClick();
    EXPECT_EQ(valor("SELECT LlD_Contacto FROM LlamadosD WHERE LlD_Llamado = " + QString::number(pend)).toString(),
              QString(ancho, u'c'));
}

// The call lists show their moments and areas whole at the size they open: "16/12/2026 10:30:00",
// not "16/12/2026 10:3…"; "Sop.Seguros", not "Sop.Seg…".
TEST_F(VentanasLlamados, LasListasMuestranMomentosYAreasEnteros)
{
    llamado(QDateTime(reloj::hoy(), QTime(10, 30, 45)), 0, 5, 0, 0, 1, "seguros");
    llamado(QDateTime(reloj::hoy(), QTime(11, 0)), 0, 3, 0, 0, 1, "equipos");
    frmLlamadoConsulta* w = escritorio();
    ASSERT_TRUE(w);
    w->cmdBuscar->click();
    auto* a = dynamic_cast<frmLlamaAnalisis*>(abrir("frmLlamaAnalisis"));
    ASSERT_TRUE(a);
    a->cmdBuscar->click();
    auto* p = dynamic_cast<frmLlamadoPendiente*>(abrir("frmLlamadoPendiente"));
    ASSERT_TRUE(p);
    const struct { ui::Grilla* grilla; QStringList columnas; } casos[] = {
        {w->grd1, {"Fecha", "Area"}}, {a->grd1, {"Fecha", "Area"}}, {p->grdPendientes, {"Fecha", "Area"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grilla->window()->objectName().toStdString());
        ASSERT_GE(c.grilla->Rows(), 1);
        QTableView* t = c.grilla->tabla();
        // the view draws a cell's text inside its margins and cuts what does not fit
        const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        for (const QString& col : c.columnas)
            for (int f = 0; f < c.grilla->Rows(); ++f) {
                const QString texto = c.grilla->celda(f, col);
                EXPECT_GE(t->columnWidth(c.grilla->indiceColumna(col)), t->fontMetrics().horizontalAdvance(texto) + margen)
                    << col.toStdString() << ": " << texto.toStdString();
            }
    }
}

} // namespace test_ventanas_llamados
