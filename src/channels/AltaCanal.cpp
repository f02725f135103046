#include "channels/AltaCanal.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"

bool canales::ClienteDeConsulta(QString* codigo, QString* nombre)
{
    ui::Formulario* consulta = ui::Instancia("frmConsul");
    if (!consulta) return false;
    auto* grilla = consulta->findChild<ui::Grilla*>("grd1");
    if (!grilla || grilla->Rows() == 0 || grilla->Row() < 0) return false;
    *codigo = grilla->texto("Codigo").trimmed();
    *nombre = grilla->texto("Nombre");
    return !codigo->isEmpty();
}

QString canales::TextoFechaHora(const QDateTime& f)
{
    if (f.time() == QTime(0, 0)) return f.toString("dd/MM/yyyy");
    return f.toString("dd/MM/yyyy HH:mm:ss");
}

QString canales::MensajeRegistro(const QString& primera, const CanalUsuario& c)
{
    return primera + "\r\nCancela agregado\r\nCliente: " + QString::number(c.QelCod) + " " + c.QelNom
        + "\r\nCanal: " + c.UserQn + " Alta:" + TextoFechaHora(c.Falta);
}

QString canales::SelloAlta(clsLogUserN& log)
{
    log.VeoCnnSql();
    return QStringList{QString::number(IdUsuario), NombreUsuario, NombreTipoUsuario, NombreEquipo,
                       log.OutIP, log.OutMac, log.OutPc}
        .join("/");
}

void canales::CajaRuvIzivu(int numero, const QString& descripcion, const QString& donde)
{
    ui::MsgBox("Error: " + QString::number(numero) + "\r\nDesc.: (" + descripcion + ") \r\nProc.: " + donde,
               ui::vbCritical, "Ruv Izivu");
}
