// The lookup list on its own over a SQLite query, worked with the mouse and the keys where the
// window and the choice part: a key pressed after the wheel scrolled the choice out of sight, a
// button held and dragged above or below the list, the mouse hovering over a row.
#include "tests/grid/base/axis/paint_fixture.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/support/pointer.h"

#include "grid/data/lookup/popup_data_grid.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"
#include "tests/support/event_wait.h"

#include <QApplication>
#include <QScopeGuard>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace velmora::grid {
namespace {

Variant ShelfKey(int code, int sub) { return Variant(std::vector<Variant>{Variant(code), Variant(sub)}); }

// Categories 4 to 25 (codes 31 to 52) after the three of the axis tables.
class ShelfList {
 public:
  explicit ShelfList(bool specRow = false) {
    for (int i = 4; i <= 25; ++i) {
      d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (?,?,?,?)"),
                {Variant(i), Variant(27 + i), Variant(1), Variant(QStringLiteral("Shelf %1").arg(i, 2, 10, QChar(u'0')))});
    }
    d.cats.Open();
    list.SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list.SetListFieldNames(QStringLiteral("Title"));
    list.SetListDataSet(&d.cats);
    if (specRow) {
      TSpecRowX row;
      row.SetCellsText(QStringLiteral("(none)"));
      row.SetValue(Variant::Null());
      row.SetVisible(true);
      list.SetSpecRow(row);
    }
    list.SetRowCount(7);
    list.resize(300, list.height());
    list.show();
    QApplication::processEvents();
  }
  // The centre of shown data row `row` (0 = the first under the titles and the special row).
  QPoint RowPoint(int row) {
    const int top = list.TitleHeight() + (list.SpecRow().Visible() ? list.RowPitch() : 0);
    return QPoint(20, top + row * list.RowPitch() + list.RowPitch() / 2);
  }
  Variant KeyOfRecord(int recNo) {
    const int keep = d.cats.RecNo();
    d.cats.SetRecNo(recNo);
    const Variant key = d.cats.FieldValues(QStringLiteral("Code;Sub"));
    d.cats.SetRecNo(keep);
    return key;
  }
  AxisDb d;
  TPopupDataGridX list;
};

// The wheel scrolled the window past the choice; Down then first brings the choice back into
// the window, where it stays chosen, instead of choosing whatever record the window reached.
TEST(LookupListChoiceOutOfSight, AKeyFirstBringsTheChoiceBackIntoTheWindow) {
  ShelfList s;
  s.list.SetKeyValue(ShelfKey(10, 2));
  const Variant chosen = s.list.KeyValue();
  ASSERT_GE(s.list.ChosenWindowIndex(), 0);
  for (int i = 0; i < 10; ++i) TurnWheel(s.list.viewport(), -1, 1);
  ASSERT_EQ(s.list.ChosenWindowIndex(), -1) << "the choice left the window";
  ASSERT_TRUE(VarEqualsX(s.list.KeyValue(), chosen));
  QTest::keyClick(&s.list, Qt::Key_Down);
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), chosen));
  EXPECT_GE(s.list.ChosenWindowIndex(), 0);
  // From there Down moves on by one.
  const int recNo = s.d.cats.RecNo();
  QTest::keyClick(&s.list, Qt::Key_Down);
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), s.KeyOfRecord(recNo + 1)));
}

// A button held on a row and dragged above the list walks the choice up a record at a time to
// the first record and on to the special row; dragged below, down record by record.
TEST(LookupListTracking, AHeldButtonDraggedOffTheListWalksTheChoice) {
  ShelfList s(true);
  QWidget* rows = s.list.viewport();
  QTest::mousePress(rows, Qt::LeftButton, {}, s.RowPoint(2));
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), s.KeyOfRecord(3)));
  QTest::mouseMove(rows, QPoint(20, -5));
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.list.SpecRowSelected(); }, 5000)) << "record " << s.d.cats.RecNo();
  EXPECT_TRUE(s.list.KeyValue().IsNull());
  // Back inside on the first row: it is chosen and the walk stops.
  QTest::mouseMove(rows, s.RowPoint(0));
  EXPECT_FALSE(s.list.SpecRowSelected());
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), s.KeyOfRecord(1)));
  // Below the list: the choice walks down past the window.
  QTest::mouseMove(rows, QPoint(20, rows->height() + 5));
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.d.cats.RecNo() >= 12; }, 5000)) << "record " << s.d.cats.RecNo();
  QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(20, rows->height() + 5));
  const int stopped = s.d.cats.RecNo();
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), s.KeyOfRecord(stopped)));
  // Several ticks of the walk would have come by now.
  ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(400)));
  EXPECT_EQ(s.d.cats.RecNo(), stopped) << "the walk went on after the release";
}

// With no button held the drop-down's choice follows the row under the mouse, the special row too.
TEST(LookupListTracking, TheHoveredRowBecomesTheChoice) {
  ShelfList s(true);
  QWidget* rows = s.list.viewport();
  for (const int row : {4, 1, 5}) {
    HoverTo(rows, s.RowPoint(row));
    const int recNo = s.d.cats.RecNo() - s.list.DataLinkX().ActiveRecord() + row;
    EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), s.KeyOfRecord(recNo))) << row;
  }
  HoverTo(rows, QPoint(20, s.list.TitleHeight() + s.list.RowPitch() / 2));
  EXPECT_TRUE(s.list.SpecRowSelected());
}

// A press whose handler raises is refused: its release chooses nothing and closes nothing. After
// it, or after a release whose handler raises, the hovered row is the choice again.
TEST(LookupListTracking, AMouseHandlerThatRaisesLeavesNoPressHeld) {
  for (const bool onPress : {true, false}) {
    SCOPED_TRACE(onPress ? "the press's handler" : "the release's handler");
    ShelfList s;
    QWidget* rows = s.list.viewport();
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    std::vector<bool> closeUps;
    s.list.OnMouseCloseUp = [&](bool accept) { closeUps.push_back(accept); };
    HoverTo(rows, s.RowPoint(1));
    const Variant hovered = s.list.KeyValue();
    Subscription refusal;
    if (onPress) {
      s.list.OnMouseDown = [](TCustomGridX*, TMouseButtonX, int, int, int) { throw std::runtime_error("refused"); };
      QTest::mousePress(rows, Qt::LeftButton, {}, s.RowPoint(1));
    } else {
      // The release chooses the row it ends on, whose record's scroll handler raises.
      QTest::mousePress(rows, Qt::LeftButton, {}, s.RowPoint(1));
      refusal = s.d.cats.AfterScroll.Subscribe([](DataSet&) { throw std::runtime_error("refused"); });
    }
    QTest::mouseRelease(rows, Qt::LeftButton, {}, s.RowPoint(onPress ? 1 : 3));
    refusal = Subscription();
    EXPECT_EQ(errors, QStringList{QStringLiteral("refused")});
    if (onPress) {
      EXPECT_TRUE(closeUps.empty());
      EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), hovered));
    }
    HoverTo(rows, s.RowPoint(4));
    const int recNo = s.d.cats.RecNo() - s.list.DataLinkX().ActiveRecord() + 4;
    EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), s.KeyOfRecord(recNo)));
  }
}

}  // namespace
}  // namespace velmora::grid
