#pragma once
// Closes a window by its frame while one of its long lists fills: the close is asked the first
// time the fill lets events in with rows already in the grid. What the grid held then and what
// it held when the window went tell whether the fill stopped there. Meanwhile every fill lets
// the events in at each row, so a few hundred rows are a long list on any machine.
#include "common/rellenoprueba.h"
#include "customers/testigo_filas.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace cierrellenado {

struct Resultado {
    int alCerrar = -1;   // rows when the close was asked; -1 if the fill never let it in
    int alFinal = -1;    // rows when the window went (or now, if it stayed)
    bool sigueAbierta = false;
};

// conFilas: the close waits for the first rows in the grid; otherwise it comes at the fill's
// first yield, whatever the grid holds.
inline Resultado cerrarDuranteElLlenado(ui::Formulario* f, ui::Grilla* g, const std::function<void()>& llenar, bool conFilas = true)
{
    Resultado r;
    prueba::CederCadaFila cadaFila;
    TestigoDeFilas testigo(f, g);
    QPointer<ui::Formulario> ventana(f);
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (r.alCerrar >= 0 || !ventana || (conFilas && g->Rows() == 0)) return;
        r.alCerrar = g->Rows();
        t.stop();
        ventana->marco()->close();
    });
    t.start();
    llenar();
    t.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    r.alFinal = testigo.filas();
    r.sigueAbierta = ventana && ventana->marco()->isVisible();
    return r;
}

// The fill of filas rows stopped where the close came, and the window went.
inline void comprobarCorte(const Resultado& r, int filas)
{
    EXPECT_GT(r.alCerrar, 0) << "the close came while the list filled";
    EXPECT_LT(r.alCerrar, filas);
    EXPECT_EQ(r.alFinal, r.alCerrar) << "no row added once closed";
    EXPECT_FALSE(r.sigueAbierta);
}

// One window of a table of cases: the grid that fills, and what fills it.
struct Caso {
    const char* ventana;
    std::function<ui::Grilla*(ui::Formulario*)> grilla;
    std::function<void(ui::Formulario*)> llenar;
    // The grid takes the whole record set at once: the close comes at the yield before the
    // query, and the list must then never arrive.
    bool deUnaVez = false;
};

// The window f of caso closed while its list of filas rows fills, and checked as above.
inline void cortar(ui::Formulario* f, const Caso& caso, int filas)
{
    SCOPED_TRACE(caso.ventana);
    const Resultado r = cerrarDuranteElLlenado(f, caso.grilla(f), [&] { caso.llenar(f); }, !caso.deUnaVez);
    if (!caso.deUnaVez) return comprobarCorte(r, filas);
    EXPECT_EQ(r.alCerrar, 0) << "the close came before the list";
    EXPECT_EQ(r.alFinal, 0) << "no row once closed";
    EXPECT_FALSE(r.sigueAbierta);
}

// The numbers 1 to n as the rows of s(i), to insert n rows in one statement.
inline QString serie(int n)
{
    return "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " + QString::number(n) + ") ";
}

} // namespace cierrellenado
