// The navigator strip over a real SQLite query: which buttons are enabled, the button actions
// by mouse and keys, deleting a record selection, auto-repeat of prior and next, the records
// count, the hints and the strip's width.
#include "tests/grid/data/tools/navigator_fixture.h"

#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/navigator_panel.h"

#include "grid/base/axis/axis_types.h"
#include "grid/base/tools/error_reporter.h"
#include "tests/support/pointer.h"
#include "tests/support/event_wait.h"

#include <QSignalSpy>

namespace velmora::grid {
namespace {

TEST(NavigatorButtons, EnabledStatesFollowTheDataset) {
  using B = std::array<bool, kNavButtonCount>;
  constexpr quint8 all = kAllOperations;
  struct Case {
    const char* what;
    TNavStateX state;
    B enabled;  // first prior next last insert delete edit post cancel refresh
  };
  const Case cases[] = {
      {"inactive", {false, false, true, false, false, false, true, all}, B{}},
      {"first record", {true, false, true, true, false, false, true, all},
       B{false, false, true, true, true, true, true, false, false, true}},
      {"last record", {true, false, true, false, true, false, true, all},
       B{true, true, false, false, true, true, true, false, false, true}},
      {"one record", {true, false, true, true, true, false, true, all},
       B{false, false, false, false, true, true, true, false, false, true}},
      {"editing", {true, true, true, false, false, false, true, all},
       B{true, true, true, true, true, true, false, true, true, true}},
      {"empty without insert", {true, false, true, true, true, true, true, alopUpdateX | alopDeleteX},
       B{false, false, false, false, false, false, false, false, false, true}},
      {"empty with append", {true, false, true, true, true, true, true, alopAppendX | alopUpdateX},
       B{false, false, false, false, true, false, true, false, false, true}},
      {"read-only", {true, false, true, false, false, false, false, all},
       B{true, true, true, true, false, false, false, false, false, false}},
      {"group row", {true, false, false, false, false, false, true, all},
       B{true, true, true, true, false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NavigatorButtonStates(c.state), c.enabled);
  }
}

TEST(NavigatorButtons, RecordsInfoText) {
  EXPECT_EQ(NavigatorRecordsInfo(true, 120, 3), QStringLiteral("120 (3)"));
  EXPECT_EQ(NavigatorRecordsInfo(true, 120, 0), QStringLiteral("120"));
  EXPECT_EQ(NavigatorRecordsInfo(false, 120, 3), QString());
}

class NavigatorTest : public NavigatorGrid {
 protected:
  NavigatorTest() : NavigatorGrid(20) {}
  void TearDown() override {
    NavigatorGrid::TearDown();
    TDBGridXRes::Instance().DeleteSelection = nullptr;
  }
  void Click(int button) { QTest::mouseClick(nav.get(), Qt::LeftButton, {}, nav->ButtonRect(button).center()); }
};

TEST_F(NavigatorTest, ButtonsMoveAndEditTheDataset) {
  EXPECT_FALSE(nav->ButtonEnabled(nbFirstX));
  Click(nbLastX);
  EXPECT_EQ(Id(), 20);
  EXPECT_FALSE(nav->ButtonEnabled(nbNextX));
  EXPECT_TRUE(nav->ButtonEnabled(nbPriorX));
  Click(nbFirstX);
  EXPECT_EQ(Id(), 1);
  Click(nbEditX);
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_TRUE(nav->ButtonEnabled(nbPostX));
  EXPECT_FALSE(nav->ButtonEnabled(nbEditX));
  d.F("Name")->SetAsString(QStringLiteral("changed"));
  Click(nbPostX);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT Name FROM items WHERE ID = 1")), "changed");
  // A press that leaves the button before the release does nothing.
  QTest::mousePress(nav.get(), Qt::LeftButton, {}, nav->ButtonRect(nbLastX).center());
  QTest::mouseRelease(nav.get(), Qt::LeftButton, {}, nav->ButtonRect(nbRefreshX).center());
  EXPECT_EQ(Id(), 1);
  // Keys: Right moves the focus over the visible buttons, Space clicks the focused one.
  // The pressed button took the focus mark.
  EXPECT_EQ(nav->FocusedButton(), nbLastX);
  nav->setFocus();
  nav->SetVisibleButtons(kAllNavButtons & ~(1u << nbPriorX) & ~(1u << nbNextX));
  QTest::keyClick(nav.get(), Qt::Key_Left);
  EXPECT_EQ(nav->FocusedButton(), nbFirstX);
  QTest::keyClick(nav.get(), Qt::Key_Left);
  EXPECT_EQ(nav->FocusedButton(), nbFirstX);
  QTest::keyClick(nav.get(), Qt::Key_Right);
  EXPECT_EQ(nav->FocusedButton(), nbLastX);
  QTest::keyClick(nav.get(), Qt::Key_Space);
  EXPECT_EQ(Id(), 20);
}

// BOF is set only by First and a move that runs out of records: the buttons go by where the
// dataset really stands.
TEST_F(NavigatorTest, FirstAndPriorFollowThePositionNotTheBofFlag) {
  Click(nbNextX);
  Click(nbNextX);
  EXPECT_TRUE(nav->ButtonEnabled(nbFirstX));
  Click(nbPriorX);
  Click(nbPriorX);
  EXPECT_EQ(Id(), 1);
  ASSERT_FALSE(d.items.Bof());
  EXPECT_FALSE(nav->ButtonEnabled(nbFirstX));
  EXPECT_FALSE(nav->ButtonEnabled(nbPriorX));
  EXPECT_TRUE(nav->ButtonEnabled(nbNextX));
  // Back on the last record by bookmark, as a footer pass returns: EOF is clear there too.
  Click(nbLastX);
  const Bookmark last = d.items.GetBookmark();
  d.items.First();
  d.items.GotoBookmark(last);
  ASSERT_FALSE(d.items.Eof());
  EXPECT_FALSE(nav->ButtonEnabled(nbNextX));
  EXPECT_FALSE(nav->ButtonEnabled(nbLastX));
  EXPECT_TRUE(nav->ButtonEnabled(nbPriorX));
}

TEST_F(NavigatorTest, DeleteAsksForOneRecordAndHandsASelectionToTheClipboardDelete) {
  d.items.SetRecNo(4);
  answer = false;
  Click(nbDeleteX);
  EXPECT_EQ(questions, QStringList{QStringLiteral("Delete record?")});
  EXPECT_EQ(d.items.RecordCount(), 20);
  answer = true;
  Click(nbDeleteX);
  EXPECT_EQ(d.items.RecordCount(), 19);
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items WHERE ID = 4")), "0");

  questions.clear();
  int handed = 0;
  TDBGridXRes::Instance().DeleteSelection = [&](TCustomDBGridX& g, bool all) {
    EXPECT_EQ(&g, &grid);
    EXPECT_FALSE(all);
    ++handed;
  };
  for (int recNo : {2, 5, 6}) {
    d.items.SetRecNo(recNo);
    grid.SelectedRows().SetCurrentRowSelected(true);
  }
  // The grid tells the strip when its selection changed.
  nav->UpdateInfoBoxes();
  EXPECT_EQ(nav->RecordsInfoText(), QStringLiteral("19 (3)"));
  Click(nbDeleteX);
  EXPECT_EQ(handed, 1);
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(d.items.RecordCount(), 19);
}

TEST_F(NavigatorTest, DeleteAfterSelectAllAsksOnceAndEmptiesTheDataset) {
  QStringList asked;
  const TGridConfirmX old = SetGridConfirm([&](QWidget*, const QString& q) {
    asked << q;
    return answer;
  });
  grid.SetOptions(grid.Options() | dgMultiSelect | dgConfirmDelete);
  grid.SetEditActions(geaSelectAllX);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(grid.Selection().SelectionType(), gstAll);
  answer = false;
  Click(nbDeleteX);
  EXPECT_EQ(asked, QStringList{QStringLiteral("Delete All records?")});
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(d.items.RecordCount(), 20);
  answer = true;
  Click(nbDeleteX);
  EXPECT_EQ(d.items.RecordCount(), 0);
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items")), "0");
  SetGridConfirm(old);
}

TEST_F(NavigatorTest, ADisabledStripShowsEveryButtonDisabled) {
  d.items.SetRecNo(3);
  ASSERT_TRUE(nav->ButtonEnabled(nbNextX));
  nav->setEnabled(false);
  for (int b = 0; b < kNavButtonCount; ++b) EXPECT_FALSE(nav->ButtonEnabled(b)) << b;
  nav->setEnabled(true);
  EXPECT_TRUE(nav->ButtonEnabled(nbNextX));
  EXPECT_TRUE(nav->ButtonEnabled(nbPriorX));
}

TEST_F(NavigatorTest, HoldingNextRepeatsAfterAPauseThenQuickly) {
  const QPoint next = nav->ButtonRect(nbNextX).center();
  QTest::mousePress(nav.get(), Qt::LeftButton, {}, next);
  EXPECT_EQ(Id(), 2);  // at once
  EXPECT_TRUE(nav->RepeatTimer().isActive());
  EXPECT_EQ(nav->RepeatTimer().interval(), TDBGridXNavigatorPanel::kRepeatFirstMs);
  (void)QTest::qWaitFor([&] { return (Id()) == (qint64(3)); }, 2000);
  ASSERT_EQ(Id(), qint64(3));
  EXPECT_EQ(nav->RepeatTimer().interval(), TDBGridXNavigatorPanel::kRepeatMs);
  (void)QTest::qWaitFor([&] { return (Id()) == (qint64(5)); }, 2000);
  ASSERT_EQ(Id(), qint64(5));
  QTest::mouseRelease(nav.get(), Qt::LeftButton, {}, next);
  EXPECT_FALSE(nav->RepeatTimer().isActive());
  const qint64 stopped = Id();
  // A repeat at either pace would have come by now.
  ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(TDBGridXNavigatorPanel::kRepeatFirstMs)));
  EXPECT_EQ(Id(), stopped);
}

// A click of the repeat that fails stops the repeat; the failure is reported, not thrown out of
// the event loop.
TEST_F(NavigatorTest, AFailingRepeatedClickStopsTheRepeatAndIsReported) {
  QStringList errors;
  const ErrorReporter old = SetErrorReporter([&](const QString& message) { errors << message; });
  int calls = 0;
  nav->BeforeAction = [&](TDBGridXNavigatorPanel*, int) {
    if (++calls == 2) throw std::runtime_error("the dataset went away");
  };
  const QPoint next = nav->ButtonRect(nbNextX).center();
  QTest::mousePress(nav.get(), Qt::LeftButton, {}, next);
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !nav->RepeatTimer().isActive(); }, 2000));
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.value(0).contains(QStringLiteral("the dataset went away")));
  EXPECT_EQ(Id(), 2);
  QTest::mouseRelease(nav.get(), Qt::LeftButton, {}, next);
  SetErrorReporter(old);
}

// A plain strip frames every button; a flat one only the button under the mouse. Own image
// lists replace the shared glyphs.
TEST_F(NavigatorTest, FlatButtonsShowTheirFrameOnlyUnderTheMouse) {
  // Away from the grid's window, so the pointer finds the strip.
  nav->move(grid.window()->frameGeometry().bottomRight() + QPoint(20, 20));
  const QRect r = nav->ButtonRect(nbLastX);
  const auto look = [&] { return nav->grab().toImage().copy(r); };
  const QImage plain = look();
  nav->SetFlat(true);
  const QImage flat = look();
  EXPECT_NE(plain, flat);
  HoverTo(nav.get(), r.center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return look() != flat; }));
  HoverTo(nav.get(), nav->RecordsInfoRect().center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return look() == flat; }));

  TImageListX own(10, 10);
  QPixmap red(10, 10);
  red.fill(Qt::red);
  for (int i = 0; i < kNavButtonCount; ++i) own.Add(red);
  nav->SetImages(&own);
  EXPECT_EQ(nav->Images(), &own);
  EXPECT_EQ(look().pixelColor(r.width() / 2, r.height() / 2), QColor(Qt::red));
  nav->SetImages(nullptr);
}

TEST_F(NavigatorTest, HintsAndLayout) {
  EXPECT_EQ(nav->Hint(nbFirstX), QStringLiteral("First record"));
  EXPECT_EQ(nav->Hint(nbRefreshX), QStringLiteral("Refresh data"));
  nav->SetHints({QString(), QStringLiteral("Back")});
  EXPECT_EQ(nav->Hint(nbFirstX), QStringLiteral("First record"));
  EXPECT_EQ(nav->Hint(nbPriorX), QStringLiteral("Back"));

  // Buttons are squares of the strip's height less one, after the count and a separator.
  const int side = nav->height() - 1;
  EXPECT_EQ(nav->ButtonRect(nbFirstX).size(), QSize(side, side));
  EXPECT_EQ(nav->ButtonRect(nbFirstX).left(), nav->RecordsInfoRect().right() + 1 + 7);
  EXPECT_EQ(nav->ButtonRect(nbNextX).left(), nav->ButtonRect(nbPriorX).right() + 1);
  EXPECT_EQ(nav->width(), nav->RecordsInfoRect().width() + 7 + 10 * side + 1);
  // With every button hidden the separator goes too.
  nav->SetVisibleButtons(0);
  EXPECT_EQ(nav->width(), nav->RecordsInfoRect().width() + 1);
  // A width limit keeps the strip short.
  nav->SetVisibleButtons(kAllNavButtons);
  nav->MaxWidth = 80;
  nav->UpdateWidth();
  EXPECT_EQ(nav->width(), 80);
}

}  // namespace
}  // namespace velmora::grid
