// A cell editor's button whose handler frees the grid (its window closed), by a click and by the
// button's shortcut: the click ends without touching the freed grid, editor or button.
#include "paint_fixture.h"

#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"

#include <QApplication>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

TEST(CellButtonHandler, FreeingTheGridEndsTheClickSafely) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  for (const bool byKey : {false, true}) {
    for (const bool onPress : {false, true}) {
      SCOPED_TRACE(std::string(byKey ? "shortcut" : "click") + (onPress ? ", press handler" : ", click handler"));
      auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 500);
      TAxisBarX* name = g->Column("Name");
      TEditButtonX* button = name->EditButtons().Add();
      button->SetVisible(true);
      button->SetStyle(ebsEllipsisX);
      button->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
      int ran = 0;
      if (onPress) {
        button->OnDown = [&](QObject*, bool, bool&, bool&) {
          ++ran;
          g.reset();
        };
      } else {
        button->OnClick = [&](QObject*, bool&) {
          ++ran;
          g.reset();
        };
      }
      TDBAxisGridInplaceEdit* editor = g->Edit(name);
      ASSERT_TRUE(editor);
      QPointer<TEditButtonControlX> control = editor->ButtonControl(1);
      ASSERT_TRUE(control && control->isVisible());
      if (byKey) {
        QTest::keyClick(editor->Body(), Qt::Key_E, Qt::ControlModifier);
      } else {
        const QPoint at = control->rect().center();
        QTest::mousePress(control, Qt::LeftButton, {}, at);
        QWidget standIn;
        QTest::mouseRelease(control ? static_cast<QWidget*>(control.data()) : &standIn, Qt::LeftButton, {}, at);
      }
      QApplication::processEvents();
      EXPECT_EQ(ran, 1);
      EXPECT_FALSE(g);
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid
