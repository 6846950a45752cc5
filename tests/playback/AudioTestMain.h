// How a test that plays on the real device runs: under an application object of its own, and
// the process then ends as the desktop program does, with
//   int main(int argc, char** argv) {
//     LeaveWithoutAudioTeardown(RunAudioTest<QCoreApplication, SomeTest>(argc, argv));
//   }
#pragma once

#include <QtTest>

#include "waveout/QtWaveOut.h"

// Runs Test's slots with an Application (QCoreApplication, or QApplication for dialogs) set up
// as QTest's own main functions set it up, and returns QTest's status once both are gone.
template <typename Application, typename Test>
int RunAudioTest(int argc, char** argv) {
  Application application(argc, argv);
  application.setAttribute(Qt::AA_Use96Dpi, true);
  Test test;
  return QTest::qExec(&test, argc, argv);
}
