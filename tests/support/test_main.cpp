// Shared entry point of every test executable: a QApplication on the offscreen platform and a
// fresh home folder, so no test touches the developer's settings or database.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
// Qt's libraries are not instrumented: their own locks are invisible to ThreadSanitizer, so what
// they allocate in one thread and free in another would be reported. Our hand-overs between
// threads use instrumented locks of our own.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
