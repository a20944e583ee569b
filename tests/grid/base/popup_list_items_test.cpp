// The drop-down list with item objects that act for their rows, an outside list of texts, and
// the pointer's nearest item: worked with the mouse and typed keys under the offscreen platform.
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/size_grip.h"
#include "tests/support/pointer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velmora::grid;

namespace {

// An item object that records what reaches it and may keep the list open or refuse the focus.
class RecordingItem : public TPopupListboxItemX {
 public:
  bool closeOnExecute = true;
  bool canFocus = true;
  std::vector<int> downs, ups, moves;
  QString keys;
  bool lastFocused = true;
  bool CanFocus(TPopupListboxX*, int) override { return canFocus; }
  void DrawItem(TPopupListboxX* sender, int index, QPainter& painter, const QRect& rect, bool selected,
                bool focused) override {
    if (selected) lastFocused = focused;
    TPopupListboxItemX::DrawItem(sender, index, painter, rect, selected, focused);
  }
  void MouseDown(TPopupListboxX*, int index, const QPoint&, Qt::MouseButton, Qt::KeyboardModifiers) override {
    downs.push_back(index);
  }
  void MouseMove(TPopupListboxX*, int index, const QPoint&, Qt::KeyboardModifiers) override { moves.push_back(index); }
  void MouseUp(TPopupListboxX* sender, int index, const QPoint& pos, Qt::MouseButton button,
               Qt::KeyboardModifiers shift, bool& close) override {
    ups.push_back(index);
    TPopupListboxItemX::MouseUp(sender, index, pos, button, shift, close);
  }
  std::function<void(QChar&)> onKey;
  void KeyPress(TPopupListboxX*, int, QChar& key, Qt::KeyboardModifiers, bool&) override {
    keys += key;
    if (onKey) onKey(key);
  }
  bool CloseOnExecute(TPopupListboxX*, int) override { return closeOnExecute; }
};

class ItemObjects : public ::testing::Test {
 protected:
  ItemObjects() {
    list_.AddItem(QStringLiteral("苹果"), &first_);
    list_.AddItem(QStringLiteral("banana"), &second_);
    list_.AddItem(QStringLiteral("cherry"), nullptr);
    list_.SetUseItemObjects(true);
    list_.SetBounds(0, 0, 160, 0);
    list_.SetRowCount(5);
    list_.show();
    (void)QTest::qWaitForWindowExposed(&list_);
  }
  QPoint Row(int index) { return list_.visualRect(list_.model()->index(index, 0)).center(); }
  RecordingItem first_;
  RecordingItem second_;
  TPopupListboxX list_;
};

// A release on an item whose object keeps the list open clears close-on-release; on an ordinary
// item it stays set. Presses reach the object under the pointer only on an exact hit.
TEST_F(ItemObjects, ObjectsDecideTheCloseAndGetExactPressesOnly) {
  second_.closeOnExecute = false;
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, Row(1));
  EXPECT_EQ(second_.downs, std::vector<int>{1});
  EXPECT_EQ(second_.ups, std::vector<int>{1});
  EXPECT_FALSE(list_.CloseOnRelease());
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, Row(0));
  EXPECT_TRUE(list_.CloseOnRelease());
  EXPECT_EQ(first_.ups, std::vector<int>{0});
  // Below the last row: no press reaches an object, the release goes to the nearest item.
  const QPoint empty(10, list_.viewport()->height() - 2);
  ASSERT_EQ(list_.ItemAtPos(empty), -1);
  first_.downs.clear();
  second_.downs.clear();
  second_.ups.clear();
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, empty);
  EXPECT_TRUE(first_.downs.empty());
  EXPECT_TRUE(second_.downs.empty());
}

// A typed character goes to the selected item's object before the search; an object that
// refuses the focus is drawn without the focus frame.
TEST_F(ItemObjects, TheSelectedObjectSeesKeysFirstAndMayRefuseTheFocus) {
  list_.SetItemIndex(1);
  QTest::keyClick(&list_, 'c');
  EXPECT_EQ(second_.keys, QStringLiteral("c"));
  EXPECT_EQ(list_.ItemIndex(), 2);
  list_.SetItemIndex(0);
  first_.canFocus = false;
  QImage image(list_.viewport()->size(), QImage::Format_RGB32);
  list_.viewport()->render(&image);
  EXPECT_FALSE(first_.lastFocused);
  first_.canFocus = true;
  list_.viewport()->render(&image);
  EXPECT_TRUE(first_.lastFocused);
}

// The object's handler may take a character (no search follows) or type another in its place.
TEST_F(ItemObjects, TheSelectedObjectMayTakeOrChangeTheKey) {
  list_.SetItemIndex(1);
  second_.onKey = [](QChar& key) {
    if (key == u'x') key = QChar();
    else if (key == u'k') key = u'c';
  };
  QTest::keyClick(&list_, 'x');
  EXPECT_EQ(second_.keys, QStringLiteral("x"));
  EXPECT_TRUE(list_.SearchText().isEmpty());
  EXPECT_EQ(list_.ItemIndex(), 1);
  QTest::keyClick(&list_, 'k');
  EXPECT_EQ(list_.SearchText(), QStringLiteral("c"));
  EXPECT_EQ(list_.ItemIndex(), 2);
  // Esc taken by the object leaves the list open.
  list_.SetItemIndex(1);
  second_.onKey = [](QChar& key) { key = QChar(); };
  QTest::keyClick(&list_, Qt::Key_Escape);
  EXPECT_TRUE(list_.isVisible());
}

// A move with a button held selects the row under the pointer but makes no row hot.
TEST_F(ItemObjects, ADragSelectsWithoutMakingHot) {
  velmora::HoverTo(list_.viewport(), Row(0));
  ASSERT_EQ(list_.HotItem(), 0);
  QMouseEvent drag(QEvent::MouseMove, QPointF(Row(2)), list_.viewport()->mapToGlobal(QPointF(Row(2))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list_.viewport(), &drag);
  EXPECT_EQ(list_.ItemIndex(), 2);
  EXPECT_EQ(list_.HotItem(), 0);
}

// A move event at the point the pointer already was (as sent after a scroll) leaves the choice
// made with the keys since.
TEST_F(ItemObjects, AMoveToTheSamePointKeepsTheKeyboardChoice) {
  const auto moveTo = [&](const QPoint& p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), list_.viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list_.viewport(), &move);
  };
  moveTo(Row(0));
  ASSERT_EQ(list_.ItemIndex(), 0);
  ASSERT_TRUE(list_.NavigateByKey(Qt::Key_Down, Qt::NoModifier));
  ASSERT_EQ(list_.ItemIndex(), 1);
  moveTo(Row(0));
  EXPECT_EQ(list_.ItemIndex(), 1);
}

// Texts read from an outside list: counted, searched and shown from it; nearest items for points
// above, below and beside the rows.
TEST(PopupListOutside, TextsFromAnOutsideListAndTheNearestItem) {
  QStringList outside;
  for (int i = 0; i < 12; ++i) outside << QStringLiteral("项%1").arg(i, 2, 10, QLatin1Char('0'));
  outside << QStringLiteral("zebra");
  TPopupListboxX list;
  list.SetItems({QStringLiteral("own")});
  list.SetItemList(&outside);
  EXPECT_EQ(list.GetItemList(), &outside);
  EXPECT_EQ(list.Count(), 13);
  list.SetBounds(0, 0, 160, 0);
  list.SetRowCount(4);
  list.show();
  list.KeyPress(QChar(u'z'));
  EXPECT_EQ(list.ItemIndex(), 12);
  EXPECT_EQ(list.ItemText(12), QStringLiteral("zebra"));
  list.SetTopIndex(3);
  const int h = list.viewport()->height();
  EXPECT_EQ(list.ItemAtPosNearest(QPoint(5, -10)), 3);
  EXPECT_EQ(list.ItemAtPosNearest(QPoint(5, h + 30)), 6);
  EXPECT_EQ(list.ItemAtPosNearest(QPoint(-40, list.ItemHeight() + 1)), 4);
  EXPECT_EQ(list.ItemAtPosNearest(QPoint(list.viewport()->width() + 40, 1)), 3);
  list.SetItemList(nullptr);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ItemText(0), QStringLiteral("own"));
}

// The grip dragged far past the list's own corner leaves a list that can still be worked: at
// least as wide as a scroll bar and whole rows high.
TEST(PopupListSizing, AGripDraggedPastTheCornerKeepsAWorkableSize) {
  TPopupListboxX list;
  list.SetItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  list.SetBounds(200, 200, 160, 0);
  list.SetRowCount(3);
  list.show();
  TSizeGripX* grip = list.SizeGrip();
  ASSERT_TRUE(grip->isVisible());
  const QPoint at = grip->rect().center();
  QTest::mousePress(grip, Qt::LeftButton, {}, at);
  const QPoint far = at + QPoint(-400, -400);
  QMouseEvent move(QEvent::MouseMove, QPointF(far), grip->mapToGlobal(QPointF(far)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(grip, &move);
  QTest::mouseRelease(grip, Qt::LeftButton, {}, far);
  EXPECT_GE(list.width(), VerticalScrollBarWidthX());
  EXPECT_GE(list.height(), HorizontalScrollBarHeightX());
  EXPECT_EQ((list.height() - list.GetBorderHeight()) % list.ItemHeight(), 0);
  EXPECT_EQ(list.RowCount(), 1);
}

}  // namespace

namespace popup_list_double_click {

// Both presses of a double click on a row reach its object, as two clicks do.
TEST_F(ItemObjects, BothPressesOfADoubleClickReachTheObject) {
  second_.closeOnExecute = false;
  // Through the window, as the platform reports two quick clicks.
  QTest::mouseDClick(list_.windowHandle(), Qt::LeftButton, {}, list_.viewport()->mapTo(&list_, Row(1)));
  EXPECT_EQ(second_.downs, (std::vector<int>{1, 1}));
  EXPECT_EQ(second_.ups, (std::vector<int>{1, 1}));
  EXPECT_FALSE(list_.CloseOnRelease());
}

}  // namespace popup_list_double_click
