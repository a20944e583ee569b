// The grid library's controls worked as a user works them under the offscreen platform: the
// spin button's auto-repeat and drag-off, the drop-down list's type-ahead and whole-row sizing,
// and cell text drawn on an image.
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/edits/inplace_edit.h"
#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/text_draw.h"

#include "tests/grid/base/calendar_owner.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/support/pointer.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;

namespace {

// A 16 x 20 up-down button, shown.
void ShowSpinButton(TEditButtonControlX& button) {
  button.resize(16, 20);
  button.SetButtonStyle(ebsUpDownX);
  button.show();
}

// A move with the left button held, sent as the platform sends it to the button holding the mouse.
void DragTo(TEditButtonControlX& button, QPoint to) {
  QMouseEvent move(QEvent::MouseMove, QPointF(to), button.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&button, &move);
}

TEST(EditButtonControl, HeldUpperHalfRepeatsAt400ThenEvery100) {
  TEditButtonControlX button;
  ShowSpinButton(button);
  std::vector<bool> downs;
  button.OnDown = [&](QObject*, bool top, bool&, bool&) { downs.push_back(top); };
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 3));
  ASSERT_EQ(downs, std::vector<bool>{true});
  EXPECT_TRUE(button.RepeatTimer().isActive());
  EXPECT_EQ(button.RepeatTimer().interval(), 400);
  button.RepeatTick();
  EXPECT_EQ(button.RepeatTimer().interval(), 100);
  button.RepeatTick();
  EXPECT_EQ(downs.size(), 3u);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_FALSE(button.RepeatTimer().isActive());
  button.RepeatTick();
  EXPECT_EQ(downs.size(), 3u);
  // The lower half reports TopButton false; a handler clearing AutoRepeat gets one call.
  button.OnDown = [&](QObject*, bool top, bool& repeat, bool&) {
    downs.push_back(top);
    repeat = false;
  };
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 17));
  EXPECT_FALSE(downs.back());
  EXPECT_FALSE(button.RepeatTimer().isActive());
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 17));
  // Right presses fire nothing.
  const size_t before = downs.size();
  QTest::mousePress(&button, Qt::RightButton, {}, QPoint(8, 3));
  QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(8, 3));
  EXPECT_EQ(downs.size(), before);
}

TEST(EditButtonControl, DraggingToTheOtherHalfReleasesWithoutAClick) {
  TEditButtonControlX button;
  ShowSpinButton(button);
  int clicks = 0;
  button.OnClick = [&](TEditButtonControlX*) { ++clicks; };
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 17));
  EXPECT_EQ(button.PressedPart(), 2);
  DragTo(button, QPoint(8, 3));
  EXPECT_FALSE(button.isDown());
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_EQ(clicks, 0);
  // A press released where it started clicks; a drop-down button is always part 1.
  button.SetButtonStyle(ebsDropDownX);
  bool top = false;
  button.OnDown = [&](QObject*, bool t, bool&, bool&) { top = t; };
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 17));
  EXPECT_TRUE(top);
  EXPECT_EQ(clicks, 1);
}

// Held and dragged off, the button is released and repeats no more; dragged back over its half
// it is pressed and repeats again.
TEST(EditButtonControl, DraggedOffStopsRepeatingAndBackOnRepeatsAgain) {
  TEditButtonControlX button;
  ShowSpinButton(button);
  int downs = 0;
  button.OnDown = [&](QObject*, bool, bool&, bool&) { ++downs; };
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 3));
  ASSERT_EQ(downs, 1);
  DragTo(button, QPoint(8, 60));
  EXPECT_FALSE(button.isDown());
  for (int tick = 0; tick < 5; ++tick) button.RepeatTick();
  EXPECT_EQ(downs, 1);
  DragTo(button, QPoint(8, 3));
  EXPECT_TRUE(button.isDown());
  button.RepeatTick();
  EXPECT_EQ(downs, 2);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_FALSE(button.RepeatTimer().isActive());
}

TEST(EditButtonControl, FacesPaintDifferentlyWhenPressed) {
  TEditButtonControlX button;
  button.resize(17, 21);
  button.SetButtonStyle(ebsEllipsisX);
  button.show();
  const QImage up = button.grab().toImage();
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 10));
  const QImage down = button.grab().toImage();
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_NE(up, down);
  // One cache entry per distinct face: painting the same face again adds none.
  const int entries = ButtonsBitmapCache().Count();
  button.grab();
  EXPECT_EQ(ButtonsBitmapCache().Count(), entries);
}

TEST(EditButtonControl, ClassicFlatGlyphButtonShowsItsEdgeOnlyWhileActive) {
  // The classic look is the platform style without visual styles.
  const QString previous = QApplication::style()->name();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  QWidget panel;
  QPalette green = panel.palette();
  green.setColor(QPalette::Window, QColor(0, 160, 0));
  panel.setPalette(green);
  panel.setAutoFillBackground(true);
  panel.resize(40, 40);
  TEditButtonControlX button(&panel);
  button.setGeometry(5, 5, 21, 21);
  button.SetButtonStyle(ebsGlyphX);
  button.SetFlat(true);
  panel.show();
  const QColor under(0, 160, 0);
  const QImage inactive = button.grab().toImage();
  EXPECT_EQ(QColor(inactive.pixel(0, 10)), under) << "framed in the colour it sits on";
  EXPECT_EQ(QColor(inactive.pixel(20, 10)), under);
  button.SetButtonActive(true);
  const QImage active = button.grab().toImage();
  EXPECT_NE(QColor(active.pixel(0, 10)), under) << "the raised edge";
  EXPECT_NE(QColor(active.pixel(20, 10)), under);
  QApplication::setStyle(QStyleFactory::create(previous));
}

// A button control showing the images of a column's button outlives that button (the column
// goes while its editor is shown): it then draws no image and reads nothing freed.
TEST(EditButtonControl, ImagesOfAFreedButtonAreNoLongerDrawn) {
  TImageListX list(16, 16);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  list.Add(red);
  std::unique_ptr<TEditButtonX> button = TEditButtonX::CreateWithEditControl(nullptr);
  button->Images().SetNormalImages(&list);
  TEditButtonControlX control;
  control.SetButtonStyle(ebsGlyphX);
  control.SetImages(&button->Images());
  control.resize(24, 24);
  control.show();
  auto redPixels = [&control] {
    const QImage image = control.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += QColor(image.pixel(x, y)) == QColor(Qt::red);
    return count;
  };
  EXPECT_GT(redPixels(), 100);
  button.reset();
  EXPECT_EQ(redPixels(), 0);
}

// Keys typed while the calendar is open (they reach the open popup, as the platform delivers
// them) move the day; Enter accepts the day moved to.
TEST(PopupCalendar, TypedKeysMoveTheDayAndEnterAcceptsIt) {
  CalendarOwner owner;
  owner.resize(100, 30);
  owner.show();
  QApplication::setActiveWindow(&owner);
  owner.calendar->SetDate(QDate(2026, 3, 4));
  owner.calendar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.calendar));
  const struct {
    Qt::Key key;
    QDate date;
  } steps[] = {{Qt::Key_Right, QDate(2026, 3, 5)},
               {Qt::Key_Down, QDate(2026, 3, 12)},
               {Qt::Key_PageDown, QDate(2026, 4, 12)},
               {Qt::Key_Left, QDate(2026, 4, 11)},
               {Qt::Key_Up, QDate(2026, 4, 4)},
               {Qt::Key_PageUp, QDate(2026, 3, 4)}};
  for (const auto& step : steps) {
    QTest::keyClick(owner.windowHandle(), step.key);
    EXPECT_EQ(owner.calendar->Date(), step.date) << step.key;
  }
  QTest::keyClick(owner.windowHandle(), Qt::Key_Right);
  QTest::keyClick(owner.windowHandle(), Qt::Key_Return);
  ASSERT_EQ(owner.closes.size(), 1u);
  EXPECT_TRUE(owner.closes[0].first);
  EXPECT_EQ(owner.closes[0].second, QDate(2026, 3, 5));
}

class PopupList : public ::testing::Test {
 protected:
  PopupList() {
    list_.SetItems({QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("banana"),
                    QStringLiteral("blueberry"), QStringLiteral("cherry")});
    list_.Clock = [this] { return now_; };
  }
  TPopupListboxX list_;
  qint64 now_ = 100000;
};

TEST_F(PopupList, TypeAheadResetsAfterTwoSeconds) {
  list_.SetRowCount(4);
  list_.show();
  QTest::keyClick(&list_, 'a');
  now_ += 100;
  QTest::keyClick(&list_, 'p');
  now_ += 100;
  QTest::keyClick(&list_, 'r');
  EXPECT_EQ(list_.ItemIndex(), 1);
  now_ += 2001;
  QTest::keyClick(&list_, 'b');
  EXPECT_EQ(list_.SearchText(), QStringLiteral("b"));
  EXPECT_EQ(list_.ItemIndex(), 2);
  now_ += 500;
  QTest::keyClick(&list_, 'l');
  EXPECT_EQ(list_.ItemIndex(), 3);
  QTest::keyClick(&list_, Qt::Key_Backspace);
  EXPECT_TRUE(list_.SearchText().isEmpty());
  for (int i = 0; i < 40; ++i) QTest::keyClick(&list_, 'z');
  EXPECT_EQ(list_.SearchText().size(), TPopupListboxX::kMaxSearchLength);
}

// Text an input method commits is searched as typed characters are, pause and all; a
// composition searches nothing.
TEST_F(PopupList, CommittedTextSearchesLikeTypedText) {
  list_.SetRowCount(4);
  list_.show();
  const auto commit = [this](const QString& text, const QString& preedit = QString()) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(text);
    QApplication::sendEvent(&list_, &event);
  };
  commit(QStringLiteral("ap"));
  EXPECT_EQ(list_.SearchText(), QStringLiteral("ap"));
  EXPECT_EQ(list_.ItemIndex(), 0);
  now_ += 100;
  commit(QStringLiteral("r"));
  EXPECT_EQ(list_.SearchText(), QStringLiteral("apr"));
  EXPECT_EQ(list_.ItemIndex(), 1);
  now_ += TPopupListboxX::kSearchResetMs + 1;
  commit(QStringLiteral("b"));
  EXPECT_EQ(list_.SearchText(), QStringLiteral("b"));
  EXPECT_EQ(list_.ItemIndex(), 2);
  commit(QString(), QStringLiteral("ch"));
  EXPECT_EQ(list_.SearchText(), QStringLiteral("b"));
  EXPECT_EQ(list_.ItemIndex(), 2);
}

// Opened above its owner with its height cut, the list keeps whole rows and its bottom on the
// owner's top; a top grip dragged keeps that bottom edge there too.
TEST_F(PopupList, OpenedAboveWithItsHeightCutItTouchesItsOwner) {
  QStringList many;
  for (int i = 0; i < 200; ++i) many << QStringLiteral("第%1项").arg(i);
  list_.SetItems(many);
  list_.SetRowCount(200);
  const QRect work = WorkAreaNearX(QRect(200, 200, 1, 1));
  const int row = list_.ItemHeight(), border = list_.GetBorderHeight();
  // The room above the owner is half a row more than whole rows.
  const int room = BottomOf(work) - 20 - work.top() - border;
  const int trim = ((room % row) - row / 2 + row) % row;
  const QRect owner(work.left() + 40, BottomOf(work) - 20 - trim, 80, 20);
  list_.move(PlaceDropDownWindowX(owner, &list_, 0));
  list_.show();
  EXPECT_EQ((list_.height() - border) % row, 0);
  EXPECT_EQ(list_.y() + list_.height(), owner.top());
  TSizeGripX* grip = list_.SizeGrip();
  ASSERT_EQ(grip->Position(), gcTopRightX);
  const int bottom = list_.y() + list_.height();
  const QPoint at = grip->rect().center();
  QTest::mousePress(grip, Qt::LeftButton, {}, at);
  for (const int dy : {row + row / 2, 2 * row + 3}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, dy)), grip->mapToGlobal(QPointF(at + QPoint(0, dy))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    EXPECT_EQ(list_.y() + list_.height(), bottom) << dy;
    EXPECT_EQ((list_.height() - border) % row, 0) << dy;
  }
  QTest::mouseRelease(grip, Qt::LeftButton, {}, at);
}

TEST_F(PopupList, HeightsAreWholeRows) {
  const int row = list_.ItemHeight();
  const int border = list_.GetBorderHeight();
  list_.SetBounds(0, 0, 120, border + row * 5 / 2);
  EXPECT_EQ(list_.height(), border + 2 * row);
  EXPECT_EQ(list_.RowCount(), 2);
  list_.SetRowCount(0);
  EXPECT_EQ(list_.height(), border + row);
  list_.show();
  list_.SetSizeChanged(false);
  list_.resize(120, border + row * 3 + row / 2);
  EXPECT_EQ(list_.height(), border + 3 * row);
  EXPECT_TRUE(list_.SizeChanged());
}

TEST_F(PopupList, ScrollBarEndsWhereTheGripBegins) {
  list_.SetBounds(0, 0, 160, 0);
  list_.SetRowCount(3);
  list_.show();
  const QScrollBar* bar = list_.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const TSizeGripX* grip = list_.SizeGrip();
  const QRect barRect(bar->mapTo(&list_, QPoint(0, 0)), bar->size());
  EXPECT_LE(barRect.bottom(), grip->y() - 1);
  // Opened upwards, the grip is top-right and the bar starts below it.
  PrivateMessageEventX direction(pmDropDownDirectionX, dddAboveX);
  QApplication::sendEvent(&list_, &direction);
  QApplication::processEvents();
  const QRect moved(bar->mapTo(&list_, QPoint(0, 0)), bar->size());
  EXPECT_GE(moved.top(), grip->y() + grip->height());
  EXPECT_GE(moved.bottom(), barRect.bottom());
}

// With the grip hidden the bar reaches the list's foot; shown again, it ends where the grip
// begins.
TEST_F(PopupList, ScrollBarTakesTheGripsRoomWhileTheGripIsHidden) {
  list_.SetBounds(0, 0, 160, 0);
  list_.SetRowCount(3);
  list_.show();
  const QScrollBar* bar = list_.verticalScrollBar();
  TSizeGripX* grip = list_.SizeGrip();
  for (int round = 0; round < 2; ++round) {
    grip->hide();
    QApplication::processEvents();
    EXPECT_EQ(bar->mapTo(&list_, QPoint(0, bar->height() - 1)).y(), list_.contentsRect().bottom()) << round;
    grip->show();
    QApplication::processEvents();
    EXPECT_EQ(bar->mapTo(&list_, QPoint(0, bar->height())).y(), grip->y()) << round;
  }
}

TEST_F(PopupList, TheWheelScrollsOneRowPerNotchHoweverTheNotchIsSent) {
  list_.SetRowCount(2);
  list_.show();
  ASSERT_EQ(list_.TopIndex(), 0);
  // A touchpad's notch in eight small parts: each alone is less than a row.
  TurnWheel(list_.viewport(), -1, 8);
  EXPECT_EQ(list_.TopIndex(), 1);
  TurnWheel(list_.viewport(), -1);
  EXPECT_EQ(list_.TopIndex(), 2);
  TurnWheel(list_.viewport(), 1, 3);
  EXPECT_EQ(list_.TopIndex(), 1);
}

TEST_F(PopupList, HoverSelectsAndMakesTheItemHot) {
  list_.SetRowCount(5);
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  // The pointer comes from the second row: a move to where the pointer already is sends nothing.
  const QRect first = list_.visualRect(list_.model()->index(0, 0));
  const QRect second = list_.visualRect(list_.model()->index(1, 0));
  velmora::HoverTo(list_.viewport(), second.center());
  EXPECT_EQ(list_.HotItem(), 1);
  velmora::MovePointer(list_.viewport(), first.center());
  EXPECT_EQ(list_.HotItem(), 0);
  EXPECT_EQ(list_.ItemIndex(), 0);
}

// The extra buttons pick no item and close nothing; the left button picks one.
TEST_F(PopupList, ExtraButtonsPickNothing) {
  list_.SetRowCount(5);
  list_.show();
  list_.SetItemIndex(0);
  std::vector<Qt::MouseButton> released;
  list_.OnMouseUp = [&](TPopupListboxX*, Qt::MouseButton button, const QPoint&) { released.push_back(button); };
  const QPoint third = list_.visualRect(list_.model()->index(2, 0)).center();
  for (Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
    QTest::mouseClick(list_.viewport(), button, {}, third);
  }
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(list_.ItemIndex(), 0);
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, third);
  EXPECT_EQ(released, std::vector<Qt::MouseButton>{Qt::LeftButton});
  EXPECT_EQ(list_.ItemIndex(), 2);
}

// Only a left press that closes a popup over the control that opens it is held back from that
// control; a press of another button closes the popup and still reaches it.
TEST(ClosingPress, OnlyTheLeftButtonIsHeldBackFromTheOwner) {
  QWidget owner;
  owner.resize(80, 30);
  owner.show();
  QWidget popup(nullptr, Qt::Popup);
  const QPoint inside = owner.mapToGlobal(QPoint(10, 10));
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
    SCOPED_TRACE(int(button));
    const QMouseEvent press(QEvent::MouseButtonPress, popup.mapFromGlobal(inside), inside, button, button,
                            Qt::NoModifier);
    const bool left = button == Qt::LeftButton;
    EXPECT_EQ(TakeMouseClickMessageX(&popup, &owner, press), left);
    EXPECT_EQ(popup.testAttribute(Qt::WA_NoMouseReplay), left);
  }
}

TEST_F(PopupList, TheCurrentItemShowsTheFocusFrameBesideItsImageThoughTheListHasNoFocus) {
  list_.SetItems({QStringLiteral("乗车"), QStringLiteral("俓路™"), QStringLiteral("亄倇"), QStringLiteral("亇倉😀"),
                  QStringLiteral("苹果")});
  auto* images = new TImageListX(16, 16, &list_);
  QPixmap picture(16, 16);
  picture.fill(Qt::darkGreen);
  for (int i = 0; i < list_.Count(); ++i) images->Add(picture);
  list_.SetImages(images);
  list_.SetBounds(0, 0, 160, 0);
  list_.SetRowCount(5);
  list_.SetItemIndex(1);
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  ASSERT_FALSE(list_.hasFocus());
  const QImage shown = list_.viewport()->grab().toImage();
  for (const int row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    // The same row drawn without a focus frame.
    const QRect rect = list_.visualRect(list_.model()->index(row, 0));
    QImage plain(shown.size(), shown.format());
    plain.fill(Qt::white);
    {
      QPainter painter(&plain);
      list_.DrawItem(row, painter, rect, row == 1, false);
    }
    int inImageColumn = 0;
    int inTextPart = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) {
        if (shown.pixel(x, y) == plain.pixel(x, y)) continue;
        ++(x < rect.left() + images->Width() + 4 ? inImageColumn : inTextPart);
      }
    }
    EXPECT_EQ(inImageColumn, 0);
    if (row == 1) EXPECT_GT(inTextPart, 0);
    else EXPECT_EQ(inTextPart, 0);
  }
  const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) list_.grab().save(folder + QStringLiteral("/popup_list_focus.png"));
}

TEST(MRUListbox, OwnScrollBarOnlyWhileEntriesDoNotFitAndBesideTheGrip) {
  TMRUListboxX list;
  QStringList items;
  for (int i = 0; i < 10; ++i) items << QStringLiteral("entry %1").arg(i);
  list.SetItems(items);
  list.SetBounds(0, 0, 160, 0);
  list.SetRowCount(4);
  list.show();
  QScrollBar* bar = list.ScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 6);
  EXPECT_EQ(bar->pageStep(), 4);
  // At the right edge, from the top down to the bottom-right grip, which is square beside it.
  const TSizeGripX* grip = list.SizeGrip();
  EXPECT_EQ(bar->geometry().right(), list.contentsRect().right());
  EXPECT_EQ(bar->geometry().top(), list.contentsRect().top());
  EXPECT_EQ(bar->geometry().bottom() + 1, grip->y());
  EXPECT_FALSE(grip->TriangleWindow());
  // Rows are not drawn under the bar.
  EXPECT_LE(list.viewport()->geometry().right(), bar->geometry().left());
  // Clicking the bar's lower end scrolls the list; the wheel on the list moves the bar.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
  EXPECT_EQ(list.TopIndex(), 1);
  QWheelEvent wheel(QPointF(20, 20), list.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list.viewport(), &wheel);
  EXPECT_EQ(list.TopIndex(), 3);
  EXPECT_EQ(bar->value(), 3);
  // Opened upwards the grip goes top-right and the bar starts below it.
  PrivateMessageEventX direction(pmDropDownDirectionX, dddAboveX);
  QApplication::sendEvent(&list, &direction);
  ASSERT_EQ(grip->Position(), gcTopRightX);
  EXPECT_EQ(bar->geometry().top(), grip->y() + grip->height());
  EXPECT_EQ(bar->geometry().bottom(), list.contentsRect().bottom());
  // Entries that fit need no bar; the grip is a triangle again.
  list.SetItems(items.mid(0, 3));
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(grip->TriangleWindow());
}

// Right to left the rows are right-aligned: the bar at the right edge must not cover their ends,
// and no strip stays empty at the other side.
TEST(MRUListbox, RightToLeftRowsEndWhereTheBarBegins) {
  for (const bool aboveTheEdit : {false, true}) {
    SCOPED_TRACE(aboveTheEdit ? "opened upwards" : "opened downwards");
    TMRUListboxX list;
    list.setLayoutDirection(Qt::RightToLeft);
    QStringList items;
    for (int i = 0; i < 10; ++i) items << QStringLiteral("entry %1").arg(i);
    list.SetItems(items);
    list.SetBounds(0, 0, 160, 0);
    list.SetRowCount(4);
    list.show();
    if (aboveTheEdit) {
      PrivateMessageEventX direction(pmDropDownDirectionX, dddAboveX);
      QApplication::sendEvent(&list, &direction);
    }
    QScrollBar* bar = list.ScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect rows = list.viewport()->geometry();
    EXPECT_FALSE(rows.intersects(bar->geometry())) << "rows " << rows.left() << ".." << rows.right()
                                                    << ", bar from " << bar->geometry().left();
    EXPECT_EQ(rows.left(), list.contentsRect().left());
    EXPECT_EQ(rows.right() + 1, bar->geometry().left());
    // A click at the bar's lower end reaches the bar and scrolls by one row.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
    EXPECT_EQ(list.TopIndex(), 1);
  }
}

// --- button faces in the classic look (the platform style without visual styles)

class ClassicFaces : public ::testing::Test {
 protected:
  ClassicFaces() : previous_(QApplication::style()->name()) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  }
  ~ClassicFaces() override { QApplication::setStyle(QStyleFactory::create(previous_)); }
  static QImage Face(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 160, 0));
    QPainter p(&image);
    paint(p);
    return image;
  }
  static QRect BoundsOf(const QImage& image, const QRect& within, const QColor& colour) {
    QRect found;
    for (int y = within.top(); y <= within.bottom(); ++y) {
      for (int x = within.left(); x <= within.right(); ++x) {
        if (QColor(image.pixel(x, y)) == colour) found |= QRect(x, y, 1, 1);
      }
    }
    return found;
  }

 private:
  QString previous_;
};

// Plus and minus: bar length four sevenths of the sign area's shorter side and a third as
// thick, lengthened to the area's parity (a flat face first shortens it), centred; a pressed
// face moves the sign a pixel right and down.
TEST_F(ClassicFaces, PlusAndMinusSignGeometry) {
  struct Case {
    ButtonFaceKindX kind;
    QSize size;
    bool flat, pressed;
    QRect sign;
  };
  const Case cases[] = {
      {ButtonFaceKindX::Minus, {21, 21}, false, false, QRect(6, 9, 9, 3)},
      {ButtonFaceKindX::Plus, {21, 21}, false, false, QRect(6, 6, 9, 9)},
      {ButtonFaceKindX::Plus, {21, 21}, false, true, QRect(7, 7, 9, 9)},
      {ButtonFaceKindX::Minus, {11, 11}, false, false, QRect(3, 5, 5, 1)},
      {ButtonFaceKindX::Plus, {11, 11}, false, false, QRect(3, 3, 5, 5)},
      // Flat: the face is painted two pixels larger all round, the sign area one inside that.
      {ButtonFaceKindX::Plus, {21, 21}, true, false, QRect(4, 4, 12, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.size.width() << " flat " << c.flat << " pressed "
                                    << c.pressed);
    const QImage face = Face(c.size, [&](QPainter& p) {
      PaintButtonFaceByKindX(p, c.kind, QRect(QPoint(0, 0), c.size), true, c.flat, false, c.pressed, false);
    });
    EXPECT_EQ(BoundsOf(face, QRect(QPoint(0, 0), c.size).adjusted(2, 2, -2, -2), ToQColor(clBtnText)), c.sign);
  }
}

// A disabled alternative arrow is drawn flat in the grey text colour, not embossed.
TEST_F(ClassicFaces, DisabledAltArrowsAreGreyText) {
  for (const ButtonFaceKindX kind : {ButtonFaceKindX::AltDropDown, ButtonFaceKindX::AltUpDown}) {
    SCOPED_TRACE(int(kind));
    const QImage face = Face({21, 21}, [&](QPainter& p) {
      PaintButtonFaceByKindX(p, kind, QRect(0, 0, 21, 21), false, false, false, false, false);
    });
    const QRect inside(3, 3, 15, 15);
    const QRect arrow = BoundsOf(face, inside, ToQColor(clGrayText));
    EXPECT_EQ(arrow.width(), 9);
    EXPECT_EQ(arrow.height(), 5);
    EXPECT_TRUE(BoundsOf(face, inside, ToQColor(clBtnHighlight)).isEmpty()) << "no embossed light copy";
  }
}

// The flat hot face draws its edge inside the caller's clip.
TEST_F(ClassicFaces, FlatHotFaceStaysInsideTheCallersClip) {
  const QColor under(0, 160, 0);
  for (const bool glyph : {false, true}) {
    SCOPED_TRACE(glyph);
    const QImage face = Face({21, 21}, [&](QPainter& p) {
      p.setClipRect(QRect(0, 0, 10, 21));
      if (glyph) PaintGlyphButtonBackgroundX(p, QRect(0, 0, 21, 21), clBtnFace, false, true, true, true);
      else PaintButtonFaceByKindX(p, ButtonFaceKindX::Ellipsis, QRect(0, 0, 21, 21), true, true, true, false, false);
    });
    EXPECT_NE(QColor(face.pixel(0, 10)), under) << "the edge inside the clip";
    for (int y = 0; y < 21; ++y) {
      for (int x = 10; x < 21; ++x) ASSERT_EQ(QColor(face.pixel(x, y)), under) << x << "," << y;
    }
  }
}

// An up-down face of odd height leaves its middle line in the back colour; an even one none.
TEST_F(ClassicFaces, OddUpDownFaceLeavesAMiddleLineInTheBackColour) {
  const QColor back(200, 0, 200);
  for (const int height : {21, 20}) {
    SCOPED_TRACE(height);
    const QImage face = Face({17, height}, [&](QPainter& p) {
      PaintEditButtonFaceX(p, QRect(0, 0, 17, height), TColor::Rgb(200, 0, 200), ButtonFaceKindX::UpDown, 0, false,
                           false, true, 0);
    });
    const QRect backPixels = BoundsOf(face, QRect(0, 0, 17, height), back);
    if (height % 2) EXPECT_EQ(backPixels, QRect(0, height / 2, 17, 1));
    else EXPECT_TRUE(backPixels.isEmpty());
  }
}

// --- text drawing on an image

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

int RightmostInk(const QImage& image) {
  for (int x = image.width() - 1; x >= 0; --x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
    }
  }
  return -1;
}

int LeftmostInk(const QImage& image) {
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
    }
  }
  return -1;
}

TEST(CellText, RightAlignedEndsThreePixelsBeforeTheEdge) {
  QImage image = Canvas(120, 20);
  QPainter p(&image);
  p.setPen(Qt::black);
  const QFontMetrics fm(p.font());
  DrawAlignedTextX(p, QRect(0, 0, 120, 20), false, 2, 0, QStringLiteral("lll"), 1, 0, false, false, 0, 0, false, true);
  p.end();
  const int end = RightmostInk(image);
  EXPECT_LE(end, 120 - 3 - 1);
  EXPECT_GE(end, 120 - 3 - 1 - 3);
}

// Right-to-left reading keeps the alignment on both paths: a left-aligned text starts at the
// left edge, a right-aligned one ends at the right, wrapped or not.
TEST(CellText, RightToLeftReadingKeepsTheAlignment) {
  for (const bool wrap : {false, true}) {
    for (const int alignment : {0, 1}) {
      QImage image = Canvas(160, 20);
      QPainter p(&image);
      p.setPen(Qt::black);
      DrawAlignedTextX(p, QRect(0, 0, 160, 20), false, 2, 0, QStringLiteral("lll"), alignment, 0, wrap, false, 0, 0,
                       true, true);
      p.end();
      if (alignment == 0) EXPECT_LE(LeftmostInk(image), 10) << wrap;
      else EXPECT_GE(RightmostInk(image), 160 - 12) << wrap;
    }
  }
}

TEST(CellText, LineBreakWrapsToTwoLines) {
  QImage single = Canvas(200, 60), two = Canvas(200, 60);
  for (QImage* image : {&single, &two}) {
    QPainter p(image);
    p.setPen(Qt::black);
    DrawAlignedTextX(p, QRect(0, 0, 200, 60), false, 2, 1, QStringLiteral("first\nsecond"), 0, 0, false,
                     false, 0, 0, false, image == &single);
  }
  const int lineHeight = QFontMetrics(QFont()).height();
  auto inkInRow = [](const QImage& image, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkInRow(two, 1 + lineHeight, 1 + 2 * lineHeight));
  EXPECT_FALSE(inkInRow(single, 1 + lineHeight, 60));
}

TEST(CellText, HighlightsLandOnTheOverlappingMatches) {
  std::vector<int> positions;
  ASSERT_TRUE(FindTextPositionsX(QStringLiteral("aaaa"), QStringLiteral("aa"), positions, false));
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(FindTextPositionsX(QStringLiteral("xAAy"), QStringLiteral("aa"), positions, true));
  EXPECT_EQ(positions, std::vector<int>{1});

  QImage image = Canvas(200, 24);
  QPainter p(&image);
  p.setPen(Qt::black);
  const QRect cell(0, 0, 200, 24);
  const QString text = QStringLiteral("xaaaay");
  DrawAlignedTextX(p, cell, false, 4, 2, text, 0, 0, false, false, 0, 0, false, true);
  DrawSearchTextHighlightsX(p, cell, 4, 2, text, 0, false, false, QStringLiteral("aa"), false, clYellow);
  p.end();
  const QFontMetrics fm{QFont()};
  const int from = 4 + fm.horizontalAdvance(QStringLiteral("x"));
  const int to = 4 + fm.horizontalAdvance(QStringLiteral("xaaaa"));
  const int y = 2 + fm.height() - 2;
  EXPECT_EQ(image.pixel(from + 1, y), qRgb(255, 255, 0));
  EXPECT_EQ(image.pixel(to - 2, y), qRgb(255, 255, 0));
  EXPECT_NE(image.pixel(from - 2, y), qRgb(255, 255, 0));
  EXPECT_NE(image.pixel(to + 2, y), qRgb(255, 255, 0));
  EXPECT_EQ(GetTextBiDiModeX(QString(QChar(0x05D0)), 0), 1);
  EXPECT_EQ(GetTextBiDiModeX(QStringLiteral("1"), 7), 7);
}


// The grid draws a cell's text and then its search highlights over it. A highlight in the
// cell's own colour must leave the picture as it was: each match is written again glyph on
// glyph, in the colour the text was drawn in.
TEST(CellText, HighlightsLandOnTheGlyphsTheyMark) {
  QString longText;
  while (longText.size() < 3000) longText += QStringLiteral("item two 商品 ");
  struct Case {
    const char* what;
    QString text, search;
    int alignment;
    bool wordWrap;
    int layout;  // 0 top, 1 centre, 2 bottom
    bool ignoreCase;
    QSize cell;
    bool endEllipsis = false;
  };
  const Case cases[] = {
      {"left", QStringLiteral("one two three two"), QStringLiteral("two"), 0, false, 0, false, {220, 22}},
      {"right", QStringLiteral("one two three two"), QStringLiteral("two"), 1, false, 0, false, {220, 22}},
      {"centre, centred vertically", QStringLiteral("one two three two"), QStringLiteral("two"), 2, false, 1,
       false, {221, 41}},
      {"left, at the bottom", QStringLiteral("one two three two"), QStringLiteral("two"), 0, false, 2, false,
       {220, 41}},
      {"right, cut with an ellipsis", QStringLiteral("one two three two four two five"), QStringLiteral("two"), 1,
       false, 0, false, {120, 22}, true},
      {"left, cut with an ellipsis through a match", QStringLiteral("one two three two four two five"),
       QStringLiteral("two"), 0, false, 0, false, {105, 22}, true},
      {"right, at the bottom, cut with an ellipsis", QStringLiteral("one two three two four two five"),
       QStringLiteral("two"), 1, false, 2, false, {120, 41}, true},
      {"centre, not cut, with an ellipsis allowed", QStringLiteral("one two"), QStringLiteral("two"), 2, false, 0,
       false, {121, 22}, true},
      {"after a letter whose capital is two letters", QStringLiteral("Straße two TWO"), QStringLiteral("two"), 0,
       false, 0, true, {220, 22}},
      {"Chinese", QStringLiteral("新款 商品 二 商品"), QStringLiteral("商品"), 0, false, 0, false, {220, 22}},
      {"right to left", QStringLiteral("שלום two שלום"), QStringLiteral("שלום"), 0, false, 0, false, {220, 22}},
      {"wrapped left", QStringLiteral("first two line\nsecond two words wrapped two"), QStringLiteral("two"), 0,
       true, 0, false, {110, 90}},
      {"wrapped right", QStringLiteral("first two line\nsecond two words wrapped two"), QStringLiteral("two"), 1,
       true, 0, false, {110, 90}},
      {"wrapped centre, centred vertically", QStringLiteral("first two line second two words"),
       QStringLiteral("two"), 2, true, 1, false, {111, 91}},
      {"wrapped right, at the bottom", QStringLiteral("first two line second two words"), QStringLiteral("two"), 1,
       true, 2, false, {110, 91}},
      {"long line, left", longText, QStringLiteral("two"), 0, false, 0, false, {300, 22}},
      {"long line, right", longText, QStringLiteral("two"), 1, false, 0, false, {300, 22}},
      {"long text wrapped", longText, QStringLiteral("two"), 0, true, 0, false, {300, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect cell(QPoint(5, 3), c.cell);
    QImage drawn = Canvas(cell.width() + 10, cell.height() + 6);
    {
      QPainter p(&drawn);
      p.setPen(ToQColor(clWindowText));
      DrawAlignedTextX(p, cell, false, 2, 2, c.text, c.alignment, c.layout, c.wordWrap, c.endEllipsis, 0, 0, false,
                       !c.wordWrap);
    }
    QImage same = drawn, marked = drawn;
    for (auto [image, colour] : {std::pair{&same, clWhite}, std::pair{&marked, clYellow}}) {
      QPainter p(image);
      p.setPen(ToQColor(clWindowText));
      DrawSearchTextHighlightsX(p, cell, 2, 2, c.text, c.alignment, c.layout, c.wordWrap, c.search, c.ignoreCase,
                                colour, c.endEllipsis);
    }
    EXPECT_EQ(same, drawn);
    // A clip the caller set holds for the highlights too.
    QImage clipped = drawn;
    {
      QPainter p(&clipped);
      p.setClipRect(QRect(0, 0, cell.center().x(), clipped.height()));
      DrawSearchTextHighlightsX(p, cell, 2, 2, c.text, c.alignment, c.layout, c.wordWrap, c.search, c.ignoreCase,
                                clYellow, c.endEllipsis);
    }
    EXPECT_EQ(clipped.copy(cell.center().x(), 0, clipped.width(), clipped.height()),
              drawn.copy(cell.center().x(), 0, drawn.width(), drawn.height()));
    int yellow = 0;
    for (int y = 0; y < marked.height(); ++y) {
      for (int x = 0; x < marked.width(); ++x) yellow += marked.pixel(x, y) == qRgb(255, 255, 0);
    }
    EXPECT_GT(yellow, 0);
    // Nothing outside the cell.
    for (int y = 0; y < marked.height(); ++y) {
      for (int x = 0; x < marked.width(); ++x) {
        if (!cell.contains(x, y)) {
          ASSERT_EQ(marked.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
        }
      }
    }
  }
}

// Wrapped text, whatever its layout and margin, is drawn inside its cell only.
TEST(CellText, WrappedTextStaysInsideItsCell) {
  QString text;
  for (int i = 0; i < 12; ++i) text += QStringLiteral("商品 word ");
  for (const int layout : {0, 1, 2}) {
    SCOPED_TRACE(layout);
    QImage image = Canvas(120, 80);
    QPainter p(&image);
    p.setPen(Qt::black);
    const QRect cell(0, 20, 120, 30);
    DrawAlignedTextX(p, cell, false, 2, 4, text, 0, layout, true, false, 0, 0, false, false);
    p.end();
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
        ASSERT_TRUE(cell.contains(x, y)) << x << "," << y;
        ++inside;
      }
    }
    EXPECT_GT(inside, 0);
  }
}

QRect InkBounds(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// Text reading upwards: its length is its width on one line, it starts at the bottom of that
// length and sits where alignment and layout put it.
TEST(CellText, VerticalTextReadsUpwardsWhereAlignmentAndLayoutPutIt) {
  const QString text = QStringLiteral("W商品          ");
  QImage probe = Canvas(10, 10);
  QPainter measuring(&probe);
  const int length = DrawVerticalTextX(measuring, QRect(0, 0, 40, 200), false, 2, 2, text, 0, 0, false, true);
  const int lineHeight = QFontMetrics(CreateVerticalFontX(measuring.font())).height();
  measuring.end();
  EXPECT_EQ(probe, Canvas(10, 10)) << "measuring draws nothing";
  EXPECT_EQ(length, QFontMetrics(CreateVerticalFontX(QFont())).horizontalAdvance(text));
  const QRect cell(10, 10, 60, 200);
  struct Case {
    int alignment, layout;
    int left, right;  // where the ink may lie across
    int top, bottom;  // and along
  };
  const Case cases[] = {
      {0, 0, 10 + 2, 10 + 2 + lineHeight, 10, 10 + length},
      {1, 0, 70 - lineHeight, 70, 10, 10 + length},
      {2, 1, 10 + (60 - lineHeight) / 2, 10 + (60 + lineHeight) / 2 + 1, 10 + (200 - length) / 2,
       10 + (200 + length) / 2 + 1},
      {0, 2, 10 + 2, 10 + 2 + lineHeight, 210 - 2 - length, 210 - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment * 10 + c.layout);
    QImage image = Canvas(80, 220);
    QPainter p(&image);
    p.setPen(Qt::black);
    EXPECT_EQ(DrawVerticalTextX(p, cell, false, 2, 2, text, c.alignment, c.layout, true, false), length);
    p.end();
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // Across the line a smoothed edge may reach one pixel past the line's box.
    EXPECT_GE(ink.left(), c.left - 1);
    EXPECT_LE(ink.right(), c.right + 1);
    EXPECT_GE(ink.top(), c.top);
    EXPECT_LE(ink.bottom(), c.bottom);
    // The first letter is at the bottom: the trailing blanks leave the top of the length bare.
    EXPECT_GT(ink.top(), c.top + length / 3);
  }
}

TEST(CellText, VerticalFontKeepsTheStyleWithABoldOrNormalWeight) {
  QFont font(QStringLiteral("default"), 11);
  font.setWeight(QFont::DemiBold);
  font.setItalic(true);
  font.setUnderline(true);
  font.setStrikeOut(true);
  font.setFixedPitch(true);
  const QFont vertical = CreateVerticalFontX(font);
  EXPECT_EQ(vertical.family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(vertical.weight(), QFont::Bold);
  EXPECT_EQ(vertical.pointSize(), 11);
  EXPECT_TRUE(vertical.italic() && vertical.underline() && vertical.strikeOut() && vertical.fixedPitch());
  font.setFamily(QStringLiteral("Arial"));
  font.setWeight(QFont::Medium);
  EXPECT_EQ(CreateVerticalFontX(font).weight(), QFont::Normal);
  EXPECT_EQ(CreateVerticalFontX(font).family(), QStringLiteral("Arial"));
}

}  // namespace

namespace {

// A collapsed node's button at scales where four, two or one times the scale ends in a half:
// box, sign and the gap before the connecting line take the platform's rounding to even
// (4.5 gives 4, 2.5 gives 2), so the glyph matches the other glyphs the grid draws at that size.
TEST(TreeGlyph, SizesRoundHalvesToEvenAtEveryScale) {
  struct Case {
    double scale;
    int half, sign, gap;
  };
  for (const Case c : {Case{1.0, 4, 2, 1}, Case{1.125, 4, 2, 1}, Case{1.25, 5, 2, 1}, Case{2.5, 10, 5, 2}}) {
    SCOPED_TRACE(c.scale);
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int cx = 30, cy = 30;
    const bool parity = ((cx + c.half + c.gap + cy) & 1) != 0;
    {
      QPainter p(&image);
      p.setPen(Qt::black);
      DrawTreeElementX(p, QRect(0, 0, 60, 60), 4, parity, c.scale, c.scale, false, false, tvgsClassicX,
                       QApplication::palette());
    }
    auto black = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    // The box's sides.
    EXPECT_TRUE(black(cx - c.half, cy));
    EXPECT_TRUE(black(cx + c.half, cy));
    EXPECT_TRUE(black(cx, cy - c.half));
    EXPECT_FALSE(black(cx - c.half - 1, cy));
    // The sign's strokes inside it: 2 * (half - sign) + 1 pixels each.
    int across = 0, down = 0;
    for (int i = -c.half + 1; i < c.half; ++i) {
      across += black(cx + i, cy);
      down += black(cx, cy + i);
    }
    EXPECT_EQ(across, 2 * (c.half - c.sign) + 1);
    EXPECT_EQ(down, 2 * (c.half - c.sign) + 1);
    // The line to the right starts `gap` pixels after the box.
    for (int x = cx + c.half + 1; x < cx + c.half + c.gap; ++x) EXPECT_FALSE(black(x, cy)) << x;
    EXPECT_TRUE(black(cx + c.half + c.gap, cy));
  }
}

}  // namespace
