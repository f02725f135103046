/*
 * Maintains the articles in a window that adds a filter, price, discount, legend and active flag
 * to the shared maintenance form. A search builds a condition that leerTabla uses to fill the
 * grid, and the current row is copied into the detail boxes. On saving, validar turns the typed
 * amounts into importe_ and dto_, pasarDatos copies them with the other boxes into one
 * clsArticulos object, and alta or cambio writes it. That order matters because the numbers saved
 * come from those two members, not from the boxes.
 */
#include "catalogs/frmArticulos.h"
#include "platform/ui/formulario.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/ClaseDatos.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

static frmMantenimiento::Textos textosArticulos()
{
    frmMantenimiento::Textos t;
    t.caption = "Artículos";
    t.ancho = 11475;
    t.alto = 9330;
    t.captionDetalle = "Datos Artículo ";
    t.etiquetaNombre = "Descripción:";
    t.largoNombre = 30;
    // These captions are also the keys by which MuestroFila and ActualizoFila reach the cells, and
    // their order is the order of the values in celdasDe. Change all of them together.
    t.columnas = {"Activo", "Codigo", "Descripción", "Importe", "Descuento (%)", "Leyenda"};
    t.columnaClave = "Codigo";
    t.captionInicial = "Articulos";
    t.vacia = "Tabla de Artículos vacía";
    t.pregunta = "Esta seguro de borrar el Articulo '";
    t.errBorrar = "Hubo un error borrando el Articulo";
    t.errActualizar = "Hubo un error actualizando el Articulo";
    t.errAlta = "Hubo un error en alta de Articulo";
    return t;
}

frmArticulos::frmArticulos() : frmMantenimiento(textosArticulos())
{
    QList<ui::ColumnaGrilla> cols;
    for (const QString& c : t_.columnas) {
        ui::ColumnaGrilla col{c};
        col.check = (c == "Activo");
        cols.append(col);
    }
    grd1->definirColumnas(cols);

    Frame3 = new QGroupBox("Filtro", this);
    Frame3->setObjectName("Frame3");
    Frame3->setStyleSheet("QGroupBox#Frame3 { font-weight: bold; } QGroupBox#Frame3 * { font-weight: normal; }");
    auto* filtro = new QHBoxLayout(Frame3);
    txtFDesc = new QLineEdit(Frame3);
    txtFDesc->setObjectName("txtFDesc");
    ui::LimitarCaracteres(txtFDesc, 30);
    etiquetar(txtFDesc, "TBOX");
    cboEstado = new ui::ComboLista(Frame3);
    cboEstado->setObjectName("cboEstado");
    // The list shows the state's name while its value is the code in the first column, which is
    // what cmdBuscar_Click compares.
    cboEstado->definirColumnas({"Cod", "Estado"}, 1, 0);
    cmdBuscar = new QPushButton("Buscar", Frame3);
    cmdBuscar->setObjectName("cmdBuscar");
    filtro->addWidget(new QLabel("Descripción:", Frame3));
    filtro->addWidget(txtFDesc, 1);
    filtro->addWidget(new QLabel("Estado:", Frame3));
    filtro->addWidget(cboEstado);
    filtro->addWidget(cmdBuscar);
    arriba->addWidget(Frame3);
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });

    chkActivo = new QCheckBox("Activo", Frame1);
    chkActivo->setObjectName("chkActivo");
    // Row 0 puts the check box above the rows the base form has already laid out.
    detalle->insertRow(0, QString(), chkActivo);

    mskImporte = new QLineEdit(Frame1);
    mskImporte->setObjectName("mskImporte");
    limitarTecleo(mskImporte, 9);
    etiquetar(mskImporte, "TBOX");
    soloDecimales(mskImporte);
    alSalir(mskImporte, [this] { mskImporte_LostFocus(); });
    detalle->addRow(new QLabel("Importe:", Frame1), mskImporte);

    lblImpoMasIva = new QLabel(Frame1);
    lblImpoMasIva->setObjectName("lblImpoMasIva");
    detalle->addRow(new QLabel("Importe con IVA:", Frame1), lblImpoMasIva);

    mskDto = new QLineEdit(Frame1);
    mskDto->setObjectName("mskDto");
    limitarTecleo(mskDto, 6);
    etiquetar(mskDto, "TBOX");
    cajaTasa(mskDto);
    alSalir(mskDto, [this] { mskDto_LostFocus(); });
    auto* filaDto = new QHBoxLayout;
    filaDto->addWidget(mskDto);
    filaDto->addWidget(new QLabel("%", Frame1));
    filaDto->addStretch(1);
    detalle->addRow(new QLabel("Descuento:", Frame1), filaDto);

    txtLeyenda = new QLineEdit(Frame1);
    txtLeyenda->setObjectName("txtLeyenda");
    ui::LimitarCaracteres(txtLeyenda, 50);
    etiquetar(txtLeyenda, "TBOX");
    detalle->addRow(new QLabel("Leyenda:", Frame1), txtLeyenda);

    seleccionarAlEntrar(txtNombre);
    seleccionarAlEntrar(mskImporte);
    seleccionarAlEntrar(mskDto);
    seleccionarAlEntrar(txtLeyenda);
}

// Created on first use and then kept for the life of the form, so the key left by an add is still
// there when claveAlta asks for it.
clsArticulos& frmArticulos::articulos()
{
    if (!art_) art_ = std::make_unique<clsArticulos>();
    return *art_;
}

clsIva& frmArticulos::iva()
{
    if (!iva_) iva_ = std::make_unique<clsIva>();
    return *iva_;
}

// Rounds to cents before formatting: with a factor of 1.21, an amount of 10.05 gives 12.1605 and
// shows as 12.16.
QString frmArticulos::impoMasIva(const Moneda& m) const { return (m * FactorIva).redondeoCentavos().formatoMoneda(); }

void frmArticulos::Form_Load()
{
    resize(ui::Pixeles(t_.ancho, logicalDpiX()), ui::Pixeles(t_.alto, logicalDpiY()));
    centrar();
    bd::RS rs = iva().getIva("Iva_Id = 1", "");
    // A rate of 21 becomes 21 / 100 + 1 = 1.21. When the situation cannot be read the factor is 0,
    // so prices with VAT come out as zero.
    FactorIva = rs ? rs->campo("Iva_Tasa").doble() / 100 + 1 : 0;
    lblImpoMasIva->clear();
    cboEstado->RemoveAll();
    cboEstado->AddItem("1\tActivos");
    cboEstado->AddItem("2\tNO Activos");
    cboEstado->AddItem("3\tTodos");
    // The first search lists active articles unless the user picks another state.
    cboEstado->setValue("1");
    cmdEditar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    BloqueoCampos();
}

// Text boxes become read only, so their contents can still be selected and copied, while the
// amounts and the check box are disabled. DesbloqueoCampos must undo the same five.
void frmArticulos::BloqueoCampos()
{
    txtNombre->setReadOnly(true);
    txtLeyenda->setReadOnly(true);
    mskImporte->setEnabled(false);
    mskDto->setEnabled(false);
    chkActivo->setEnabled(false);
}

void frmArticulos::DesbloqueoCampos()
{
    txtNombre->setReadOnly(false);
    txtLeyenda->setReadOnly(false);
    mskImporte->setEnabled(true);
    mskDto->setEnabled(true);
    chkActivo->setEnabled(true);
}

void frmArticulos::MuestroFila()
{
    if (grd1->Row() < 0) return;
    const QString act = grd1->texto("Activo").trimmed();
    // The grid is filled with "1" or "0"; "-1" and "true" are accepted as active too.
    chkActivo->setChecked(act == "1" || act == "-1" || act.compare("true", Qt::CaseInsensitive) == 0);
    txtCodigo->setText(grd1->texto("Codigo"));
    txtNombre->setText(grd1->texto("Descripción"));
    mskImporte->setText(grd1->texto("Importe"));
    mskDto->setText(grd1->texto("Descuento (%)"));
    txtLeyenda->setText(grd1->texto("Leyenda"));
    lblImpoMasIva->setText(impoMasIva(Moneda::leerTecleado(grd1->texto("Importe"), nullptr)));
}

// Amounts come from importe_ and dto_, so validar or cargarParaEditar must have set them before
// this runs.
void frmArticulos::ActualizoFila()
{
    if (grd1->Row() < 0) return;
    grd1->setTexto("Activo", chkActivo->isChecked() ? "1" : "0");
    grd1->setTexto("Codigo", txtCodigo->text());
    grd1->setTexto("Descripción", txtNombre->text());
    // the column shows currency whatever the box's text looks like
    grd1->setTexto("Importe", importe_.formatoMoneda());
    grd1->setTexto("Descuento (%)", formato2(dto_));
    grd1->setTexto("Leyenda", txtLeyenda->text());
}

void frmArticulos::mskImporte_LostFocus()
{
    bool ok = false;
    Moneda m = Moneda::leerTecleado(mskImporte->text(), &ok);
    // no price with VAT for an amount that is not one
    if (!ok) {
        lblImpoMasIva->clear();
        return;
    }
    // The box is rewritten in currency form, but importe_ is left alone: validar reads the text
    // again when saving.
    mskImporte->setText(m.formatoMoneda());
    lblImpoMasIva->setText(impoMasIva(m));
}

void frmArticulos::mskDto_LostFocus()
{
    bool ok = false;
    double d = Moneda::leerTecleado(mskDto->text(), &ok).aDouble();
    // Text that is not a number stays as typed, for validar to refuse.
    if (ok) mskDto->setText(formato2(d));
}

void frmArticulos::cmdBuscar_Click()
{
    // Kept in a member because leerTabla uses it on each load; what is typed in the filter has no
    // effect until the next search.
    CondicionFiltro.clear();
    QString texto;
    const QString t = txtFDesc->text();
    // the typed text is matched as written: quotes and wildcards are plain characters
    if (!t.trimmed().isEmpty()) texto = "(Art_Desc LIKE " + bd::Contiene(t) + " OR Art_Leyenda LIKE " + bd::Contiene(t) + ")";
    // Code "3" matches neither test and leaves this empty, which means both states.
    QString estado;
    const QString v = cboEstado->Value();
    if (v == "1") estado = "Art_Activo = 1";
    else if (v == "2") estado = "Art_Activo = 0";
    // The parentheses around the text part keep its OR from mixing with the And. When one part is
    // empty, joining the two gives just the other; when both are, there is no condition and every
    // article is listed.
    if (!texto.isEmpty() && !estado.isEmpty()) CondicionFiltro = texto + " And " + estado;
    else CondicionFiltro = texto + estado;
    CargoGrilla();
    if (grd1->Rows() > 0) {
        grd1->MoveFirst();
        MuestroFila();
    }
}

bd::RS frmArticulos::leerTabla() { return articulos().getArticulos(CondicionFiltro, "Art_Cod"); }

// One value per grid column, in the order of the captions. Amounts are formatted here as in
// ActualizoFila, so a row looks the same after a load and after an edit.
QStringList frmArticulos::celdasDe(const bd::Recordset& rs)
{
    return {rs.campo("Art_Activo").booleano() ? "1" : "0", rs.campo("Art_Cod").texto(), rs.campo("Art_Desc").texto(),
            rs.campo("Art_Importe").moneda().formatoMoneda(), formato2(rs.campo("Art_Dto").doble()),
            rs.campo("Art_Leyenda").texto()};
}

void frmArticulos::aEdicion()
{
    // Locked during an edit so that a search cannot reload the grid under the row being changed.
    Frame3->setEnabled(false);
    frmMantenimiento::aEdicion();
}

void frmArticulos::aConsulta()
{
    frmMantenimiento::aConsulta();
    Frame3->setEnabled(true);
}

void frmArticulos::cmdAgregar_Click()
{
    frmMantenimiento::cmdAgregar_Click();
    // A new article has no amount yet, so the price left from the row shown before is removed.
    lblImpoMasIva->clear();
}

void frmArticulos::LimpioDetalle()
{
    LimpioCampos();
    lblImpoMasIva->clear();
}

void frmArticulos::cmdEditar_Click()
{
    frmMantenimiento::cmdEditar_Click();
    // the pressed Editar is hidden and the focus would fall on Ok, where typing goes nowhere
    if (modo_ == Modo::Edicion) txtNombre->setFocus();
}

// The description is stored padded with blanks: the question names it as it reads.
QString frmArticulos::nombreFila() const { return txtNombre->text().trimmed(); }

// Checks the boxes in turn, stopping at the first problem with the focus on its box. Besides
// answering yes or no it sets importe_ and dto_, so it has to run before alta or cambio.
bool frmArticulos::validar()
{
    if (txtNombre->text().trimmed().isEmpty()) {
        info("La DESCRIPCION no puede estar en blanco");
        txtNombre->setFocus();
        return false;
    }
    if (txtLeyenda->text().trimmed().isEmpty()) {
        info("La LEYENDA no puede estar en blanco");
        txtLeyenda->setFocus();
        return false;
    }
    // A blank amount or discount counts as zero and is not refused as a bad number.
    if (mskImporte->text().trimmed().isEmpty()) mskImporte->setText("0");
    if (mskDto->text().trimmed().isEmpty()) mskDto->setText("0");
    bool ok = false;
    importe_ = Moneda::leerTecleado(mskImporte->text(), &ok);
    if (!ok) {
        lblImpoMasIva->clear();
        info("El IMPORTE debe ser un número");
        mskImporte->setFocus();
        return false;
    }
    dto_ = Moneda::leerTecleado(mskDto->text(), &ok).aDouble();
    if (!ok) {
        info("El DESCUENTO debe ser un número");
        mskDto->setFocus();
        return false;
    }
    // Both ends are allowed: 0 and 100 pass, 100.5 does not.
    if (dto_ < 0 || dto_ > 100) {
        info("El DESCUENTO debe estar entre 0 y 100");
        mskDto->setFocus();
        return false;
    }
    // Asked only when an edit leaves the article inactive while subscription lines still name it.
    // The second button, No, is the default, so a stray Enter does not confirm.
    if (modo_ == Modo::Edicion && !chkActivo->isChecked()) {
        bd::RS rs = articulos().CantAbonos("Art_Cod = " + QString::number(clave()));
        if (rs && rs->campo("Cantidad").entero() > 0) {
            int r = ui::MsgBox("El artículo tiene clientes asociados.\n\nEs esto correcto?",
                               ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
            if (r != ui::vbYes) return false;
        }
    }
    return true;
}

// Leaves Cod alone, so cambio has to set it separately. The legend is trimmed here, but the
// description goes as it stands in the box.
void frmArticulos::pasarDatos()
{
    clsArticulos& a = articulos();
    a.Desc = txtNombre->text();
    a.Importe = importe_;
    a.Dto = dto_;
    a.Leyenda = txtLeyenda->text().trimmed();
    a.Activo = chkActivo->isChecked();
}

bool frmArticulos::alta()
{
    pasarDatos();
    return articulos().addArticulos();
}

// Meaningful only after alta has succeeded, since it reads the key from the object that was added.
int frmArticulos::claveAlta() { return articulos().Cod; }

bool frmArticulos::cargarParaEditar()
{
    clsArticulos& a = articulos();
    bd::RS rs = a.getArticulos("Art_Cod = " + QString::number(clave()), "");
    const Releida r = releerFila(a, rs);
    // SinLeer answers true and the edit goes on with the values already in the boxes; any other
    // outcome except Cargada answers false.
    if (r != Releida::Cargada) return r == Releida::SinLeer;
    // what is stored now, so that Ok writes only what the user changes over it
    chkActivo->setChecked(a.Activo);
    txtNombre->setText(a.Desc);
    // The members are set along with the boxes because ActualizoFila below writes the grid's
    // amounts from them.
    importe_ = a.Importe;
    dto_ = a.Dto;
    mskImporte->setText(importe_.formatoMoneda());
    mskDto->setText(formato2(dto_));
    txtLeyenda->setText(a.Leyenda);
    lblImpoMasIva->setText(impoMasIva(importe_));
    ActualizoFila();
    return true;
}

bool frmArticulos::cambio()
{
    pasarDatos();
    // The key comes from the row being edited, as the shared object may still hold that of an
    // earlier article.
    articulos().Cod = clave();
    return articulos().updateArticulos();
}

void frmArticulos::cmdBorrar_Click()
{
    if (!hayFilaMostrada()) return;
    // billing lines that name a deleted article would be billed from nothing
    bd::RS rs = articulos().CantAbonos("Art_Cod = " + QString::number(clave()));
    // a count that could not be made is no answer: nothing is deleted on it
    if (!rs && articulos().conexion().error().hay()) {
        info("No se pudo contar las líneas de abono del artículo: no se borra.\n\n" + articulos().conexion().error().descripcion);
        return;
    }
    // Unlike deactivating, which the user may confirm, deleting is refused outright from the first
    // line found. Only a count of zero reaches the base form's delete.
    if (rs && rs->campo("Cantidad").entero() > 0) {
        info("El artículo tiene clientes asociados: no se puede borrar.");
        return;
    }
    frmMantenimiento::cmdBorrar_Click();
}

bool frmArticulos::baja()
{
    // The delete works on the key in the object, so it is set from the current row first.
    articulos().Cod = clave();
    return articulos().deleteArticulos();
}

QEL_VENTANA(frmArticulos);
