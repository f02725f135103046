#pragma once
// A catalog of a key numbered by the database and one name, kept through its data class
// (a class with the properties Id and Desc and its own add, update, delete and get).
#include "shell/ClaseDatos.h"
#include "shell/frmMantenimiento.h"
#include <QLineEdit>
#include <memory>

template <class Cls>
class frmCatalogoSimple : public frmMantenimiento {
public:
    struct Operaciones {
        bd::RS (Cls::*get)(const QString&, const QString&);
        bool (Cls::*add)();
        bool (Cls::*update)();
        bool (Cls::*del)();
        QString orden;     // the key column: the fill's order
        QString colClave;
        QString colDesc;
    };

    frmCatalogoSimple(const Textos& t, Operaciones o) : frmMantenimiento(t), op_(std::move(o)) {}

    // The window's data-class object, created on first use and released with the window.
    Cls& datos()
    {
        if (!cls_) cls_ = std::make_unique<Cls>();
        return *cls_;
    }

protected:
    bd::RS leerTabla() override { return (datos().*op_.get)("", op_.orden); }
    QStringList celdasDe(const bd::Recordset& rs) override
    {
        return {rs.campo(op_.colClave).texto(), rs.campo(op_.colDesc).texto()};
    }
    bool alta() override
    {
        datos().Desc = txtNombre->text();
        return (datos().*op_.add)();
    }
    int claveAlta() override { return datos().Id; }
    bool cargarParaEditar() override
    {
        bd::RS rs = (datos().*op_.get)(op_.colClave + " = " + QString::number(clave()), "");
        const Releida r = releerFila(datos(), rs);
        if (r != Releida::Cargada) return r == Releida::SinLeer;
        txtNombre->setText(datos().Desc);
        ActualizoFila();
        return true;
    }
    bool cambio() override
    {
        datos().Desc = txtNombre->text();
        datos().Id = clave();
        return (datos().*op_.update)();
    }
    bool baja() override
    {
        datos().Id = clave();
        return (datos().*op_.del)();
    }
    QStringList celdasAlta() override { return {QString::number(datos().Id), txtNombre->text()}; }

private:
    Operaciones op_;
    std::unique_ptr<Cls> cls_;
};
