// Shared entry point of every test executable: a fresh home folder for each test, so no test
// touches the developer's settings or database, nor finds what an earlier test left there (the
// item database, for one, takes the columns of the site active when it is made). The core tests (foundation, data, engine, sites) run under a
// QCoreApplication and never load the widgets; the grid and window tests get a QApplication on
// the offscreen platform unless QT_QPA_PLATFORM names another (CI's desktop stage runs them on xcb);
// this file is built once per kind, VELMORA_TEST_WIDGETS telling which.
#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
#include <QExposeEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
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

// The window manager of a seller's desktop, which the test display (Xvfb) has not: a main window
// or dialog is brought forward and given the input focus when it is first mapped (popups, tips and
// windows shown without activating take none). Offscreen, the platform activates a shown window
// itself. Activation stays asynchronous as it is on the desktop: a test that needs the window
// active waits for it (tests/support/active_window.h).
class FocusMappedWindows : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    // Hidden (unmapped), it is focused again when it comes back.
    if (!window->isExposed()) {
      window->setProperty(kFocused, QVariant());
      return false;
    }
    const Qt::WindowType type = window->type();
    if (window->parent() || (type != Qt::Window && type != Qt::Dialog) ||
        (window->flags() & Qt::WindowDoesNotAcceptFocus) || window->property(kFocused).toBool())
      return false;
    window->setProperty(kFocused, true);
    QPointer<QWindow> guard(window);
    // After the expose is handled, as a window manager answers the map.
    QMetaObject::invokeMethod(window, [guard] {
      if (guard && guard->isVisible()) guard->requestActivate();
    }, Qt::QueuedConnection);
    return false;
  }

 private:
  static constexpr const char* kFocused = "velmoraFocusedOnMap";
};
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
  FocusMappedWindows windowManager;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) app.installEventFilter(&windowManager);
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome(home.path().toLocal8Bit()));
  return RUN_ALL_TESTS();
}
