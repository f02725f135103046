#pragma once
// The program's clock in the tests. Every test starts with it held still at the moment the
// test begins, so that what a test prepares and what it checks fall on the same day even
// across midnight. QEL_TEST_RELOJ ("yyyy-MM-ddTHH:mm:ss", local time) sets that moment for
// every test of a run instead (a leap day, a year's last minute, ...).
#include "platform/reloj.h"
#include <QString>
#include <gtest/gtest.h>

namespace prueba {

// Reads QEL_TEST_RELOJ; false (with the reason) when it is set and is not a moment.
bool leerRelojDeLaCorrida(QString* error);
// Holds the clock at the run's moment: QEL_TEST_RELOJ's, else the system clock's now.
void restaurarReloj();
// A listener that does so before every test (main appends it); a test may then pin the
// clock elsewhere with reloj::fijar.
::testing::TestEventListener* relojPorPrueba();

} // namespace prueba
