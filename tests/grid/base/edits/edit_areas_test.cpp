// The areas of the edit's buttons and picture: the buttons at the trailing edge and the picture
// at the leading one, in either reading direction, also when the direction changes on a window
// already shown; a button as tall as the area up to half again its width, about square past
// that; a picture list freed under the edit gives its room back to the text.
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

TEST(EditAreas, ButtonsAtTheTrailingEdgeAndThePictureAtTheLeadingOne) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    QWidget window;
    window.resize(300, 80);
    auto* edit = new TCustomDBEditX(&window);
    edit->setGeometry(10, 10, 240, 30);
    TImageListX images(16, 16);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    edit->SetImages(&images);
    edit->EditButton().SetVisible(true);
    edit->EditButtons().Add();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Turned after the window is shown: the edit follows its parent.
    window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);

    const QRect client = edit->ClientRect();
    const int buttons = edit->ButtonWidth();
    const int indent = edit->ImageIndent();
    ASSERT_GT(buttons, 0);
    ASSERT_GT(indent, 0);
    const QRect panel = edit->ButtonsPanel()->geometry();
    EXPECT_EQ(panel.width(), buttons);
    EXPECT_EQ(panel.x(), rtl ? client.x() : RightOf(client) - buttons);
    EXPECT_EQ(edit->ImageRect(), QRect(rtl ? RightOf(client) - indent : client.x(), client.y(), indent,
                                       client.height()));
    // The typed text keeps clear of both.
    EXPECT_EQ(edit->TextMargins().left(), rtl ? buttons : indent);
    EXPECT_EQ(edit->TextMargins().right(), rtl ? indent : buttons);
    EXPECT_EQ(edit->GetEditRect(), QRect(rtl ? client.x() + buttons : client.x() + indent, client.y(),
                                         client.width() - buttons - indent, client.height()));
    // The main button is the one nearest the text, the extra buttons follow it outwards.
    const TEditButtonControlX* main = edit->ButtonControl(0);
    const TEditButtonControlX* extra = edit->ButtonControl(1);
    if (rtl) {
      EXPECT_EQ(RightOf(main->geometry()), buttons);
      EXPECT_EQ(RightOf(extra->geometry()), main->x());
    } else {
      EXPECT_EQ(main->x(), 0);
      EXPECT_EQ(extra->x(), RightOf(main->geometry()));
    }
    // What the user points at there is the button, not the text.
    const QPoint nearEdge(rtl ? client.x() + 2 : RightOf(client) - 3, client.center().y());
    EXPECT_EQ(edit->childAt(nearEdge), extra);
  }
}

// Half again the width is rounded half to even: 22.5 is 22, 25.5 is 26.
TEST(EditAreas, AButtonFillsTheHeightUpToHalfAgainItsWidthAndIsSquarePastIt) {
  QWidget window;
  window.resize(300, 120);
  auto* edit = new TCustomDBEditX(&window);
  edit->SetAutoSize(false);
  edit->setGeometry(10, 10, 240, 30);
  edit->EditButton().SetVisible(true);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const struct {
    int width, available, height;
  } cases[] = {
      {15, 22, 22}, {15, 23, 15}, {16, 24, 24}, {16, 25, 16}, {17, 26, 26}, {17, 27, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", height " << c.available);
    edit->EditButton().SetWidth(c.width);
    edit->resize(edit->width(), edit->height() + c.available - edit->ClientRect().height());
    ASSERT_EQ(edit->ClientRect().height(), c.available);
    EXPECT_EQ(edit->ButtonControl(0)->height(), c.height);
    EXPECT_EQ(edit->ButtonControl(0)->y(), 0);
  }
}

TEST(EditAreas, APictureListFreedUnderTheEditGivesItsRoomBackToTheText) {
  QWidget window;
  window.resize(300, 80);
  auto* edit = new TCustomDBEditX(&window);
  edit->setGeometry(10, 10, 240, 30);
  auto* images = new TImageListX(16, 16);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  images->Add(red);
  edit->SetImages(images);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(edit->ImageIndent(), 16 + 4);
  delete images;
  EXPECT_EQ(edit->ImageIndent(), 0);
  EXPECT_EQ(edit->TextMargins().left(), 0);
  EXPECT_EQ(edit->GetEditRect(), edit->ClientRect());
  // A press there reaches the text again.
  EXPECT_EQ(edit->childAt(edit->ClientRect().topLeft() + QPoint(2, 2)), edit->Body());
  // An edit going away with its list as a child hears nothing of it.
  auto* owned = new TImageListX(16, 16, edit);
  edit->SetImages(owned);
}

}  // namespace
