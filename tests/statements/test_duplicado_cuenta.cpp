// The duplicate voucher of the account statement: which rows open the voucher mail window (in
// voucher mode, its Tag empty) and which do nothing, without a message.
#include "common/ventanaprueba.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include "statements/DuplicadoCuenta.h"

TEST(PuroDuplicadoCuenta, PuntosDeVentaElectronicos)
{
    struct Caso { const char* emp; const char* pv; bool pdf; };
    // The point of sale counts only together with the company: "1" passes for company 6 but fails
    // for 1 and 2, and "3" passes for 2 and 8 but not for 6. The last three rows cover an empty
    // value on either side and "3x", which must not be read as 3.
    const Caso casos[] = {
        {"6", "1", true}, {"6", "2", false}, {"6", "3", false},
        {"2", "1", false}, {"2", "2", false}, {"2", "3", true}, {"3", "4", true}, {"7", "5", true}, {"8", "3", true},
        {"1", "1", false}, {"1", "3", false}, {"4", "3", false}, {"5", "9", false}, {"9", "3", false},
        {"7", "", false}, {"", "3", false}, {"7", "3x", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(duplicado_cuenta::PuntoElectronico(QString(c.emp), QString(c.pv)), c.pdf) << c.emp << "/" << c.pv;
}

TEST(PuroDuplicadoCuenta, AbreElMailSoloParaComprobantesElectronicos)
{
    ui::DialogosGuionados dialogos;
    QStringList tags;
    prueba::VentanaTemporal mail(duplicado_cuenta::VENTANA_MAIL, [] { return new ui::Formulario(); });
    // Records the Tag of each form the modal script receives, so one entry in tags stands for one
    // window opened.
    ui::fijarGuionModal([&](ui::Formulario* f) { tags << f->Tag; });

    ui::Grilla grilla;
    grilla.definirColumnas({{"Fecha"}, {"Cpte."}, {"Empresa"}, {"Tipo"}, {"PV"}, {"Nro."}, {"Id"}, {"CodEmp"},
                            {"Auto", {}, 0, false, false, true}});
    EXPECT_FALSE(duplicado_cuenta::cmdImpreDupli_Click(grilla));   // no rows

    struct Caso { const char* cpte; const char* pv; const char* emp; bool abre; };
    const Caso casos[] = {
        {"FC", "5", "7", true},
        {"NC", "3", "2", true},     // a credit note like an invoice
        {"ND", "1", "6", true},
        {"FC", "2", "6", false},
        {"FC", "1", "2", false},
        {"FC", "3", "1", false},
        {"Recibo", "", "7", false},
        {"R.Pend", "", "2", false},
    };
    for (const Caso& c : casos) {
        // The nine values follow the column order above. The company name is the same in every
        // row, so only CodEmp, the eighth value, tells companies apart.
        grilla.AddItem(QStringList{"01/03/2024", c.cpte, "Empresa", "A", c.pv, "12345", "1", c.emp, "0"}.join(SeparadorCampos));
        // Rows pile up in the same grid, so the one just added must be made current before the
        // click.
        grilla.MoveLast();
        // tags also grows across cases, hence the difference rather than the total.
        const qsizetype antes = tags.size();
        EXPECT_EQ(duplicado_cuenta::cmdImpreDupli_Click(grilla), c.abre) << c.cpte << " " << c.emp << "/" << c.pv;
        EXPECT_EQ(tags.size() - antes, c.abre ? 1 : 0) << c.cpte << " " << c.emp << "/" << c.pv;
    }
    // Three cases open the window, and each must leave an empty Tag.
    EXPECT_EQ(tags, QStringList(3, QString()));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    prueba::cerrarVentanas();
}
