// Shared entry point of every test executable: a fresh home folder for each test, so no test
// touches the developer's settings or database, nor finds what an earlier test left there (the
// item database, for one, takes the columns of the site active when it is made). The core tests (foundation, data, engine, sites) run under a
// QCoreApplication and never load the widgets; the grid and window tests get a QApplication on
// the offscreen platform (this file is built once per kind, VELMORA_TEST_WIDGETS telling which).
#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
#include <QTest>
#include <QWidget>
#else
#include <QCoreApplication>
#endif
#include <QTemporaryDir>

#include "tests/support/start_hook.h"

#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_THREAD__)
// Qt's libraries are not instrumented: their own locks are invisible to ThreadSanitizer, so what
// they allocate in one thread and free in another would be reported. Our hand-overs between
// threads use instrumented locks of our own.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

namespace {

#ifdef VELMORA_TEST_WIDGETS
// A test that ends while a button is down (a popup that took the release, a failed check between
// press and release) leaves the application's button or Ctrl state held, and every later cell tip
// gives way to it: the next test starts with none down.
void ReleaseHeldButtons() {
  const Qt::MouseButtons held = QApplication::mouseButtons();
  const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
  if (held == Qt::NoButton && !ctrl) return;
  QWidget target;
  target.show();
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    if (held & button) QTest::mouseRelease(&target, button);
  if (ctrl) QTest::keyRelease(&target, Qt::Key_Control);
}
#endif

// Gives each test its own home folder and removes it after the test; between tests the program's
// own temporary home stands.
class FreshHome : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshHome(QByteArray between) : between_(std::move(between)) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    home_ = std::make_unique<QTemporaryDir>();
    if (!home_->isValid()) {
      ADD_FAILURE() << "no home folder: " << home_->errorString().toStdString();
      return;
    }
    qputenv("VELMORA_HOME", home_->path().toLocal8Bit());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    qputenv("VELMORA_HOME", between_);
    home_.reset();
#ifdef VELMORA_TEST_WIDGETS
    ReleaseHeldButtons();
#endif
  }

 private:
  QByteArray between_;
  std::unique_ptr<QTemporaryDir> home_;
};


velmora::test::StartHook& Hook() {
  static velmora::test::StartHook hook = nullptr;
  return hook;
}

}  // namespace

bool velmora::test::SetStartHook(StartHook hook) {
  Hook() = hook;
  return true;
}

int main(int argc, char** argv) {
  if (Hook())
    if (const int answered = Hook()(argc, argv); answered >= 0) return answered;
  // A copy started with one of the program's hidden arguments that no hook answers is no test
  // run: it would run every case again, and start copies of its own.
  for (int i = 1; i < argc; ++i)
    if (qstrncmp(argv[i], "--velmora-", 10) == 0) return 125;
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
#ifdef VELMORA_TEST_WIDGETS
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome(home.path().toLocal8Bit()));
  return RUN_ALL_TESTS();
}
