// The open recent-values list's own scroll bar dragged by its thumb: the list follows the thumb,
// stays open, takes no entry and still answers the keys.
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/mru_listbox.h"

#include "tests/grid/base/edits/edit_window.h"

#include <QScrollBar>
#include <QStyleOptionSlider>

using namespace velmora;
using namespace velmora::grid;

namespace {

// Fixture whose edit starts with no remembered values; the test fills the list itself.
class RecentValuesBarDrag : public RecentValuesEditWindow {
 protected:
  RecentValuesBarDrag() : RecentValuesEditWindow({}) {}
};

// Where the bar draws its thumb now.
QRect ThumbOf(QScrollBar* bar) {
  // Mirrors the bar's current range, position and steps in a style option, so the style gives the
  // thumb's rectangle in the bar's own coordinates.
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

TEST_F(RecentValuesBarDrag, TheListFollowsTheThumbAndStaysOpen) {
  QStringList many;
  // Forty entries, ap00 to ap39, all matching the typed "ap"; that is enough rows for the list to
  // show its scroll bar.
  for (int i = 0; i < 40; ++i) many << QStringLiteral("ap%1").arg(i, 2, 10, QLatin1Char('0'));
  edit_->MRUList().SetItems(many);
  edit_->MRUList().SetActive(true);
  edit_->Body()->setFocus();
  // The keys go to the window handle, so they reach the edit only once its body has the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  for (const char ch : {'a', 'p'}) QTest::keyClick(window_.windowHandle(), ch);
  QApplication::processEvents();
  TMRUListboxX* list = edit_->MRUListbox();
  ASSERT_TRUE(list && list->isVisible());
  QScrollBar* bar = list->ScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect thumb = ThumbOf(bar);
  QWindow* w = list->windowHandle();
  // The press goes to the list's own window, so the thumb's centre is mapped from bar to list
  // coordinates.
  const QPoint start = bar->mapTo(list, thumb.center());
  QTest::mousePress(w, Qt::LeftButton, {}, start);
  QApplication::processEvents();
  // Eight moves of 5 pixels each drag the thumb 40 pixels down.
  for (int dy = 5; dy <= 40; dy += 5) {
    QTest::mouseMove(w, start + QPoint(0, dy));
    QApplication::processEvents();
  }
  // The message shows the slider position, which tells a thumb that never moved from a list that
  // did not follow it.
  EXPECT_GT(list->TopIndex(), 0) << "the thumb moved " << bar->sliderPosition();
  QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(0, 40));
  QApplication::processEvents();
  EXPECT_TRUE(list->isVisible());
  // The text is still "ap", so the drag took no entry.
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_GT(list->TopIndex(), 0);
  EXPECT_EQ(bar->value(), list->TopIndex());
  // Keys after the drag still move the choice.
  QTest::keyClick(window_.windowHandle(), Qt::Key_Down);
  QApplication::processEvents();
  // Down chose an entry, so the list still takes keys after the drag.
  EXPECT_GE(list->ItemIndex(), 0);
  QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
}

}  // namespace
