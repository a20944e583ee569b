// Shared entry point of every test executable: a fresh home folder, so no test touches the
// developer's settings or database. The core tests (foundation, data, engine, sites) run under a
// QCoreApplication and never load the widgets; the grid and window tests get a QApplication on
// the offscreen platform (this file is built once per kind, VELMORA_TEST_WIDGETS telling which).
#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
// Qt's libraries are not instrumented: their own locks are invisible to ThreadSanitizer, so what
// they allocate in one thread and free in another would be reported. Our hand-overs between
// threads use instrumented locks of our own.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
#ifdef VELMORA_TEST_WIDGETS
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
