#pragma once
// The program's clock in the tests. A run may be set to another moment by QEL_TEST_RELOJ
// ("yyyy-MM-ddTHH:mm:ss", local time): every test then starts with the program's clock at that
// moment, moving on at the system clock's pace. A test that holds the clock still gets the
// run's clock back when it ends.
#include "platform/reloj.h"
#include <QString>
#include <gtest/gtest.h>

namespace prueba {

// Reads QEL_TEST_RELOJ; false (with the reason) when it is set and is not a moment.
bool leerRelojDeLaCorrida(QString* error);
// Back to the run's clock: the system clock, or QEL_TEST_RELOJ's moment moving on from now.
void restaurarReloj();
// A listener that puts every test on the run's clock, before and after it (main appends it).
::testing::TestEventListener* relojPorPrueba();

// Holds the program's clock still for the rest of the test, so that what a test prepares and
// what it checks fall on the same day even across midnight. Without a moment: the run's
// current one.
void detenerReloj(const QDateTime& momento = reloj::ahora());

} // namespace prueba
