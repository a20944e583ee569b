// Which side of the edit its buttons and its picture take: the buttons at the trailing edge and
// the picture at the leading one, in either reading direction, also when the direction changes
// on a window already shown.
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

TEST(EditButtonsSides, ButtonsAtTheTrailingEdgeAndThePictureAtTheLeadingOne) {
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

}  // namespace
