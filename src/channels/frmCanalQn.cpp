/*
 * Builds the Quenta registration window, saves a customer's channel user and password, and lists
 * the stored ones by channel number. Unlike a plain refusal of duplicates, adding looks up both
 * the channel and the customer, shows what it finds and collects those row Ids. The operator then
 * decides whether they are handed to the save for replacement. The listing reads the rows twice,
 * once to work out the order and once to fill the grid.
 */
#include "channels/frmCanalQn.h"
#include "channels/AltaCanal.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

QEL_VENTANA(frmCanalQn);

frmCanalQn::frmCanalQn()
{
    setCaption("Alta de Canales para Quenta");
    setSinMaximizar(true);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(armarCajas("Canal:", 5, "Constraseña:"));
    armarComandos(raiz, {{"Cod."}, {"Nombre"}, {"Canal"}, {"Contraseña"}, {"Alta"}, {"Log"}});
}

void frmCanalQn::Form_Load() { cargarCliente(7965); }

void frmCanalQn::cmdAgregar_Click()
{
    if (!entradaValida("Verifique el Canal Ingresado")) return;
    if (txtPwd->text().trimmed().size() < 8) {
        ui::MsgBox("Verifique la contraseña Ingresada", ui::vbExclamation);
        txtPwd->setFocus();
        return;
    }
    // One object serves both lookups and the save, so each lookup's Id has to be noted before the
    // next call can overwrite it.
    clsQnCliQelN& c = *canal();
    QList<int> mostradas;
    const auto fallaConsulta = [] {
        ui::MsgBox("Error en el proceso de alta\r\nIntente nuevamente en unos minutos", ui::vbExclamation);
    };
    switch (c.ExisteCanal(txtCanal->text().trimmed())) {
    case 0:
    case 2:
        ui::MsgBox(canales::MensajeRegistro("Existe el canal ingresado", c), ui::vbExclamation);
        mostradas << c.Id;
        break;
    case 3: fallaConsulta(); return;
    default: break;
    }
    const std::optional<int> cliente = codigoCliente("Formulario - frmCanalQn - Sub - cmdAgregar_Click ");
    if (!cliente) return;
    switch (c.ExisteCliente(*cliente)) {
    case 0:
        ui::MsgBox(canales::MensajeRegistro("Existe el Cliente ingresado", c), ui::vbExclamation);
        // The same row can match by channel and by customer. Id 12 found twice stays as one entry,
        // while 12 and then 30 leave both in the list.
        if (!mostradas.contains(c.Id)) mostradas << c.Id;
        break;
    case 2:
        ui::MsgBox(canales::MensajeRegistro("Existe el cliente ingresado", c), ui::vbExclamation);
        if (!mostradas.contains(c.Id)) mostradas << c.Id;
        break;
    case 3: fallaConsulta(); return;
    default: break;
    }
    // Stays empty when nothing was found or the operator answers No; the save goes ahead in either
    // case. No is the default button, so a stray Enter replaces nothing.
    QList<int> reemplazar;
    if (!mostradas.isEmpty()
        && ui::MsgBox("Desea Borrar el ingreso anterior y reemplazar por el nuevo?",
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
            == ui::vbYes)
        reemplazar = mostradas;

    cmdAgregar->setEnabled(false);
    // Comes after the lookups because c has been holding the rows they found.
    completarAlta(c, *cliente);
    const marco::YaDicho dicho;
    const bool bien = c.addCliQel(reemplazar);
    informarAlta(bien, dicho());
}

// Returns row positions, not users: "20", "abc", "3", "", "-1" give 4, 2, 0, 1, 3. Rows without a
// number keep their original order among themselves because the sort is stable.
QList<int> frmCanalQn::ordenPorCanal(const QStringList& usuarios)
{
    QList<int> orden;
    for (int i = 0; i < usuarios.size(); ++i) orden << i;
    auto numero = [](const QString& usuario) -> std::optional<qint64> {
        const QString t = usuario.trimmed();
        // Eighteen characters are always within qint64, so the conversion below cannot overflow; a
        // longer user sorts with the non-numbers.
        if (t.isEmpty() || t.size() > 18) return std::nullopt;
        // Accepts ASCII digits and a leading minus that has something after it. isDigit alone
        // would also let through digits of other scripts.
        for (int k = 0; k < t.size(); ++k)
            if (!(t[k].isDigit() && t[k].unicode() < 128) && !(k == 0 && t[k] == u'-' && t.size() > 1)) return std::nullopt;
        return t.toLongLong();
    };
    // each user read once, not at every comparison of the sort
    QList<std::optional<qint64>> numeros;
    numeros.reserve(usuarios.size());
    for (const QString& u : usuarios) numeros << numero(u);
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const auto& na = numeros[a];
        const auto& nb = numeros[b];
        if (na && nb) return *na < *nb;
        // Two non-numbers compare as equal, which gives the sort the consistent ordering it
        // requires.
        return na.has_value() && !nb.has_value();
    });
    return orden;
}

void frmCanalQn::cmdVer_Click()
{
    PunteroEspera();
    grd1->RemoveAll();
    bd::RS rs = canal()->getQuentaCliQel("", "");
    if (!empezarListado(rs)) return;
    // One entry is added for every row, even a blank one, so that an index in this list is also
    // the row's position for irA.
    QStringList usuarios;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) usuarios << (*rs)["QnCli_UserQn"].texto();
    ui::Relleno relleno(this);
    for (int i : ordenPorCanal(usuarios)) {
        rs->irA(i);
        grd1->AddItem(QStringList{(*rs)["QnCli_QelCod"].texto(), (*rs)["QnCli_QelNom"].texto(),
                                  (*rs)["QnCli_UserQn"].texto(), (*rs)["QnCli_PassQn"].texto(),
                                  canales::TextoFechaHora((*rs)["QnCli_Falta"].fechaHora()), (*rs)["QnCli_Ualta"].texto()}
                          .join(SeparadorCampos));
        if (!relleno.seguir()) return;
    }
    terminarListado(5490);
}
