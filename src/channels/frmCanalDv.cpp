/*
 * Builds the Dorvel registration window and runs its two actions, adding a registration and
 * listing the stored ones. The load sets the period to the current month, and the two radio
 * buttons move only its start back. Adding checks the entry, then the date range, then whether the
 * CUIT is already registered, and only after that fills the store object and saves it. The same
 * store object serves the lookup, the save and the listing.
 */
#include "channels/frmCanalDv.h"
#include "channels/AltaCanal.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmCanalDv);

frmCanalDv::frmCanalDv()
{
    setCaption("Alta de Canales para Dorvel");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    auto* g = armarCajas("Cuit Asig. -1:", 10, "Proveedor:");
    arriba->addLayout(g, 1);

    auto* marcoFechas = new QGroupBox("Descarga Inicial", this);
    auto* f = new QGridLayout(marcoFechas);
    fecDesde = ui::CajaFecha(marcoFechas, "fecDesde");
    fecHasta = ui::CajaFecha(marcoFechas, "fecHasta");
    for (QDateEdit* d : {fecDesde, fecHasta}) d->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
    f->addWidget(new QLabel("Desde:", marcoFechas), 0, 0);
    f->addWidget(fecDesde, 0, 1);
    f->addWidget(new QLabel("Hasta:", marcoFechas), 1, 0);
    f->addWidget(fecHasta, 1, 1);
    auto* grupo = new QButtonGroup(this);
    const char* textos[2] = {"Ultimos 6 Meses", "Ultimos 12 Meses"};
    for (int i = 0; i < 2; ++i) {
        optFechas[i] = new QRadioButton(textos[i], marcoFechas);
        optFechas[i]->setObjectName(QString("optFechas%1").arg(i));
        grupo->addButton(optFechas[i], i);
        f->addWidget(optFechas[i], i, 2);
        // The clicked signal also fires on a button already chosen, so pressing it again restores
        // its start date after a manual change. The index is captured by value because i changes
        // with the loop.
        QObject::connect(optFechas[i], &QRadioButton::clicked, this, [this, i] { optFechas_Click(i); });
    }
    arriba->addWidget(marcoFechas);
    raiz->addLayout(arriba);

    armarComandos(raiz, {{"Cod."}, {"Nombre"}, {"Cuit"}, {"Prov."}, {"F.Alta"}, {"F.Desde"}, {"F.Hasta"}, {"Log"}});
}

// For 15 February 2024 the period is 1 to 29 February: stepping a month ahead and a day back finds
// the last day whatever the month's length. primero_ stays as the base optFechas_Click counts
// from.
void frmCanalDv::iniciarPeriodo(const QDate& hoy)
{
    primero_ = QDate(hoy.year(), hoy.month(), 1);
    fecDesde->setDate(primero_);
    fecHasta->setDate(primero_.addMonths(1).addDays(-1));
}

void frmCanalDv::Form_Load()
{
    iniciarPeriodo(reloj::hoy());
    // The provider is fixed: the box takes the password's place in this window and cannot be
    // edited.
    txtPwd->setText("7");
    txtPwd->setEnabled(false);
    cargarCliente(10785);
}

// With a reference month of February 2024, index 0 gives 1 August 2023 and index 1 gives 1
// February 2023. The end date is left as it is.
void frmCanalDv::optFechas_Click(int indice)
{
    // each choice starts again from the first of the reference month
    fecDesde->setDate(primero_.addMonths(indice == 0 ? -6 : -12));
}

void frmCanalDv::cmdAgregar_Click()
{
    if (!entradaValida("Verifique el CUIT Ingresado")) return;
    // Equal dates pass, so a period of a single day is accepted.
    if (fecDesde->date() > fecHasta->date()) {
        ui::MsgBox("Rango de fechas inválido", ui::vbExclamation);
        fecDesde->setFocus();
        return;
    }
    clsDvCliQelN& c = *canal();
    // Results 0 and 2 both mean the CUIT was found, and c then holds the row the message shows; 3
    // is a failed lookup. Each of them ends the registration before anything is written.
    switch (c.ExisteCanal(txtCanal->text().trimmed())) {
    case 0: ui::MsgBox(canales::MensajeRegistro("Existe el Cuit ingresado", c), ui::vbExclamation); return;
    case 2: ui::MsgBox(canales::MensajeRegistro("Existe el CUIT ingresado", c), ui::vbExclamation); return;
    case 3:
        ui::MsgBox("Error en el proceso de alta\r\nIntente nuevamente en unos minutos", ui::vbExclamation);
        return;
    default: break;
    }
    cmdAgregar->setEnabled(false);
    // fDesde and fHasta are references to the base class's own dates, so these assignments reach
    // the fields held there.
    c.fDesde = fecDesde->date();
    c.fHasta = fecHasta->date();
    const std::optional<int> cliente = codigoCliente("Formulario - frmCanalDv - Sub - cmdAgregar_Click ");
    if (!cliente) return;
    completarAlta(c, *cliente);
    // Must exist before the save, since informarAlta is given its answer on what happened
    // meanwhile.
    const marco::YaDicho dicho;
    const bool bien = c.addCliQel();
    informarAlta(bien, dicho());
}

void frmCanalDv::cmdVer_Click()
{
    PunteroEspera();
    grd1->RemoveAll();
    bd::RS rs = canal()->getDvCliQel("", "DvCli_User");
    if (!empezarListado(rs)) return;
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const bd::Recordset& r = *rs;
        // The values follow the order of the headings given to armarComandos; a new column has to
        // be added in both places.
        grd1->AddItem(QStringList{r["DvCli_QelCod"].texto(), r["DvCli_QelNom"].texto(), r["DvCli_User"].texto(),
                                  r["DvCli_Pass"].texto(), canales::TextoFechaHora(r["DvCli_Falta"].fechaHora()),
                                  r["DvCli_FDesde"].fecha().toString("dd/MM/yyyy"),
                                  r["DvCli_FHasta"].fecha().toString("dd/MM/yyyy"), r["DvCli_Ualta"].texto()}
                          .join(SeparadorCampos));
        if (!relleno.seguir()) return;
    }
    terminarListado(5505);
}
