// The tests' helper that shows a window as a user's window manager brings it forward: it returns
// once that window is the active one, also when the same window was hidden just before and the
// platform still names it its focus window.
#include "tests/grid/base/platform_queued_key.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// A window shown, hidden and shown again, brought forward for itself or for its line edit: on
// return it is the active window, the edit has the focus, and a key the platform delivers to the
// window is typed into the edit.
TEST(ShowActive, AWindowShownAgainAfterAHideIsActiveOnReturn) {
  for (const bool forTheEdit : {false, true}) {
    SCOPED_TRACE(forTheEdit ? "for the edit" : "for the window");
    QWidget window;
    auto* edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.resize(200, 60);
    ASSERT_TRUE(ShowActive(edit));
    window.hide();
    ASSERT_TRUE(ShowActive(forTheEdit ? static_cast<QWidget*>(edit) : &window));
    EXPECT_TRUE(window.isActiveWindow());
    edit->setFocus();
    EXPECT_TRUE(edit->hasFocus());
    QueuePlatformKey(&window, Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->text() == QStringLiteral("x"); }, 2000)) << edit->text().toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid
