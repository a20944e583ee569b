// A sizable combo list opened next to its owner at each edge of the screen, left to right and
// right to left, by the button and by the keyboard: it opens away from the edge, its grip sits in
// the corner facing away from the owner, a grip dragged past the screen stops at the work area
// with the owner's side kept, and the size the user gave it is what the next opening shows.
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/size_grip.h"

#include "tests/grid/base/edits/edit_window.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

class ComboAtEdge : public EditWindow<TDBComboBoxX> {
 protected:
  ComboAtEdge() {
    QStringList items;
    for (int i = 0; i < 300; ++i) items << QStringLiteral("第%1项").arg(i);
    edit_->SetItems(items);
    edit_->DropDownBox().Sizable = true;
    edit_->DropDownBox().Rows = 6;
    edit_->DropDownBox().Width = 300;
  }
  QRect Work() const { return window_.screen()->availableGeometry(); }
  QRect Owner() const { return QRect(edit_->mapToGlobal(QPoint(0, 0)), edit_->size()); }
  // Moves the window so that the combo's top-left lands on `at` (screen coordinates).
  bool PutComboAt(const QPoint& at) {
    window_.move(window_.pos() + at - Owner().topLeft());
    return QTest::qWaitFor([&] { return Owner().topLeft() == at; });
  }
  TPopupListboxX* Open(bool byKeyboard) {
    if (byKeyboard) {
      edit_->Body()->setFocus();
      QTest::keyClick(edit_->Body(), Qt::Key_Down, Qt::AltModifier);
    } else {
      PressButton();
    }
    TPopupListboxX* list = edit_->PopupListbox();
    return list && QTest::qWaitFor([list] { return list->isVisible(); }) ? list : nullptr;
  }
};

TEST_F(ComboAtEdge, OpensAwayFromTheEdgeAndTheGripKeepsItInsideTheWorkArea) {
  struct Case {
    const char* what;
    bool rightToLeft;
    bool byKeyboard;
    // Where the combo's top-left goes, from the work area's corners.
    bool atBottom, atRight;
    bool above;
    int corner;
  };
  const Case cases[] = {
      {"bottom left", false, false, true, false, true, gcTopRightX},
      {"bottom right", false, true, true, true, true, gcTopLeftX},
      {"top right, right to left", true, false, false, true, false, gcBottomLeftX},
      {"top left, right to left", true, true, false, false, false, gcBottomRightX},
      {"bottom left, right to left", true, false, true, false, true, gcTopRightX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit_->setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    edit_->DropDownBox().Rows = 6;
    edit_->DropDownBox().Width = 300;
    const QRect work = Work();
    const int w = edit_->width(), h = edit_->height();
    // Near the edges, the window itself inside the screen.
    const QPoint at(c.atRight ? RightOf(work) - w - 2 : work.left() + 20, c.atBottom ? BottomOf(work) - h - 2 : work.top() + 20);
    ASSERT_TRUE(PutComboAt(at));
    const QRect owner = Owner();
    TPopupListboxX* list = Open(c.byKeyboard);
    ASSERT_NE(list, nullptr);
    const QRect opened = list->geometry();
    EXPECT_TRUE(work.contains(opened)) << opened.x() << "," << opened.y() << " " << opened.width() << "x" << opened.height();
    EXPECT_EQ(c.above ? BottomOf(opened) : opened.top(), c.above ? owner.top() : BottomOf(owner));
    TSizeGripX* grip = list->SizeGrip();
    ASSERT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->Position(), c.corner);
    // The grip is drawn in that corner of the list.
    const QRect gripAt(grip->mapTo(list, QPoint(0, 0)), grip->size());
    const bool top = c.corner == gcTopLeftX || c.corner == gcTopRightX;
    const bool left = c.corner == gcTopLeftX || c.corner == gcBottomLeftX;
    EXPECT_EQ(top ? gripAt.top() : BottomOf(gripAt), top ? 0 : list->height());
    EXPECT_EQ(left ? gripAt.left() : RightOf(gripAt), left ? 0 : list->width());

    // Dragged far past the screen, away from the owner: stopped by the work area, the owner's
    // side staying where it was.
    DragGrip(grip, QPoint(left ? -3000 : 3000, top ? -3000 : 3000));
    const QRect dragged = list->geometry();
    EXPECT_TRUE(work.contains(dragged)) << dragged.x() << "," << dragged.y() << " " << dragged.width() << "x" << dragged.height();
    EXPECT_EQ(c.above ? BottomOf(dragged) : dragged.top(), c.above ? owner.top() : BottomOf(owner));
    EXPECT_EQ(left ? RightOf(dragged) : dragged.left(), left ? RightOf(opened) : opened.left());
    EXPECT_EQ(left ? dragged.left() : RightOf(dragged), left ? work.left() : RightOf(work));
    // Whole rows: the height reaches the edge within one row.
    EXPECT_LT(top ? dragged.top() - work.top() : BottomOf(work) - BottomOf(dragged), list->ItemHeight());
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));

    // Opened again the other way in: the size the user gave it, in the same place.
    TPopupListboxX* again = Open(!c.byKeyboard);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->geometry(), dragged);
    EXPECT_EQ(again->SizeGrip()->Position(), c.corner);
    QTest::keyClick(again, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([again] { return !again->isVisible(); }));
  }
  EXPECT_EQ(Errors(), "");
}

}  // namespace
