#include "agenda/clsAgenda.h"
#include "platform/fechas.h"

const marco::Tabla<clsAgenda>& clsAgenda::tabla()
{
    static const marco::Tabla<clsAgenda> t{"Agenda", "Age_Id", &clsAgenda::Id, {
        {"Age_CodCli", &clsAgenda::CodCli},
        {"Age_CodEven", &clsAgenda::CodEven},
        {"Age_Inicio", &clsAgenda::Inicio, marco::fechaVacia},
        {"Age_Fin", &clsAgenda::Fin, marco::fechaVacia},
        {"Age_Aviso", &clsAgenda::Aviso, marco::fechaVacia},
        {"Age_CodUser", &clsAgenda::CodUser},
        {"Age_Detalle", &clsAgenda::Detalle, 0, true},
        {"Age_UserAlta", &clsAgenda::UserAlta},
        {"Age_FecAlta", &clsAgenda::FecAlta, marco::fechaVacia},
        {"Age_PCAlta", &clsAgenda::PCAlta, 20, marco::cortado},
        {"Age_UserModi", &clsAgenda::UserModi, marco::sello},
        {"Age_FecModi", &clsAgenda::FecModi, marco::sello, marco::fechaVacia},
        {"Age_PCModi", &clsAgenda::PCModi, 20, marco::cortado, marco::sello}}, true, false, false,
        // the customer, the user the event is for, and the users who stored and changed it
        {marco::clienteDe("Age_CodCli"), marco::usuarioElegido("Age_CodUser"), marco::usuarioQueGraba("Age_UserAlta"),
         marco::usuarioQueGraba("Age_UserModi")}};
    return t;
}

bool clsAgenda::addAgenda()
{
    UserModi = 0;
    FecModi = FechaNula();
    PCModi = " ";
    return insertar(*this, tabla(), marco::Cajas::DosBlancosSinSql);
}

bool clsAgenda::updateAgenda() { return actualizar(*this, tabla(), marco::Cajas::DosBlancosSinSql); }
bool clsAgenda::deleteAgenda() { return borrar(*this, tabla()); }

bd::RS clsAgenda::getAgenda(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    if (rs && rs->RecordCount() == 1) {
        // the texts trimmed (a NULL date reads as FechaNula by the declaration)
        PCAlta = PCAlta.trimmed();
        PCModi = PCModi.trimmed();
    }
    if (rs) rs->MoveFirst();
    return rs;
}
