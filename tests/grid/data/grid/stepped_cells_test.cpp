// Check-box and image cells worked as a user works them: a click whose press and release hit the
// same cell steps it, a double click steps it only when the column asks for that, Space steps
// the current cell after the key-press event, and Delete empties it; all over a real SQLite
// table, with the box's pixels read from the grab.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/image_list.h"

#include <QImage>
#include <QPixmap>

namespace velmora::grid {
namespace {

class SteppedCellsTest : public ::testing::Test {
 protected:
  SteppedCellsTest() {
    d.db.Exec(QStringLiteral("CREATE TABLE tasks (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Done BIT, Mood VARCHAR(8))"));
    for (int i = 1; i <= 4; ++i)
      d.db.Exec(QStringLiteral("INSERT INTO tasks VALUES (?,?,?,?)"),
                {Variant(i), Variant(QStringLiteral("task %1").arg(i)), Variant(false), Variant(QStringLiteral("calm"))});
    tasks.SetSql(QStringLiteral("SELECT ID, Name, Done, Mood FROM tasks ORDER BY ID"));
    source.SetDataSet(&tasks);
    tasks.Open();
    ShowGrid(grid, source, 500, 200);
    done()->SetCheckboxes(true);
    grid.setFocus();
    QApplication::processEvents();
  }
  TColumnX* done() { return grid.GetColumn(2); }
  QRect CellRect(int dataCol, int dataRow) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), dataRow + grid.TitleOffset());
  }
  QPoint CellPoint(int dataCol, int dataRow) { return CellRect(dataCol, dataRow).center(); }
  void Click(int dataCol, int dataRow, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(grid.viewport(), button, mods, CellPoint(dataCol, dataRow));
  }
  // The Done value of the current record: 1 ticked, 0 cleared, -1 Null.
  int DoneNow() {
    Field* f = tasks.FieldByName(QStringLiteral("Done"));
    return f->IsNull() ? -1 : (f->AsBoolean() ? 1 : 0);
  }
  QImage CellImage(int dataCol, int dataRow) {
    QApplication::processEvents();
    return grid.viewport()->grab(CellRect(dataCol, dataRow)).toImage();
  }

  GridDb d;
  SqliteQueryDataSet tasks{d.db.Main()};
  DataSource source;
  RecordingGrid grid;
};

TEST_F(SteppedCellsTest, AClickOnTheSameCellTogglesTheBox) {
  Click(2, 1);
  EXPECT_EQ(tasks.RecNo(), 2);
  EXPECT_EQ(DoneNow(), 1);
  EXPECT_EQ(tasks.State(), dsEdit);
  const QImage ticked = CellImage(2, 1);
  Click(2, 1);
  EXPECT_EQ(DoneNow(), 0);
  // The box is painted as it stands: the same cell, focused both times, differs.
  const QImage cleared = CellImage(2, 1);
  EXPECT_NE(ticked, cleared);
  // Shift steps backwards, which for a box toggles it as well.
  Click(2, 1, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(DoneNow(), 1);
  EXPECT_EQ(CellImage(2, 1), ticked);
  Click(2, 1);

  struct Case {
    const char* what;
    std::function<void()> act;
  } noToggle[] = {
      {"a right click", [&] { Click(2, 1, Qt::RightButton); }},
      {"a press released on another cell",
       [&] {
         QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 1));
         QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
       }},
      {"a click on a text cell", [&] { Click(1, 1); }},
  };
  for (const Case& c : noToggle) {
    c.act();
    EXPECT_EQ(DoneNow(), 0) << c.what;
  }
}

TEST_F(SteppedCellsTest, DoubleClicksStepOnlyWhenTheColumnAsksForThem) {
  int doubleClicks = 0;
  grid.OnDblClick = [&](TCustomGridX*) { ++doubleClicks; };
  done()->SetDblClickNextVal(true);
  Click(2, 0);
  EXPECT_EQ(DoneNow(), 0);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 0));
  EXPECT_EQ(DoneNow(), 1);
  EXPECT_GE(doubleClicks, 1);
  // A read-only grid steps nothing.
  tasks.Post();
  grid.SetReadOnly(true);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 0));
  Click(2, 0);
  EXPECT_EQ(DoneNow(), 1);
  EXPECT_EQ(tasks.State(), dsBrowse);
}

TEST_F(SteppedCellsTest, SpaceStepsTheCurrentCellAfterTheKeyPressEvent) {
  Click(1, 0);  // the text cell of the first record: no step
  grid.SetSelectedIndex(2);
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_EQ(DoneNow(), 1);
  QTest::keyClick(&grid, Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(DoneNow(), 0);
  // The key-press event may take the space away.
  grid.OnKeyPress = [](TCustomGridX*, QChar& key) { key = QChar(); };
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_EQ(DoneNow(), 0);
  grid.OnKeyPress = nullptr;
  // Under row selection Space is no step.
  grid.SetOptions(grid.Options() | dgRowSelect);
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_EQ(DoneNow(), 0);
}

TEST_F(SteppedCellsTest, DeleteEmptiesTheCellButCtrlDeleteDoesNot) {
  grid.SetSelectedIndex(2);
  const QImage cleared = CellImage(2, 0);
  // Ctrl+Delete asks to delete the record (answered Cancel here) and leaves the box alone.
  QStringList asked;
  const TGridConfirmX old = SetGridConfirm([&](QWidget*, const QString& text) {
    asked << text;
    return false;
  });
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  SetGridConfirm(old);
  EXPECT_EQ(asked, QStringList{QStringLiteral("Delete record?")});
  EXPECT_EQ(DoneNow(), 0);
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(DoneNow(), -1);
  EXPECT_EQ(tasks.State(), dsEdit);
  // The box of a Null value is drawn in its third state, unlike a cleared one.
  EXPECT_NE(CellImage(2, 0), cleared);
  tasks.Post();
  EXPECT_EQ(DoneNow(), -1);
}

TEST_F(SteppedCellsTest, AnImageCellStepsThroughItsKeyList) {
  TImageListX images(12, 12);
  for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QPixmap picture(12, 12);
    picture.fill(c);
    images.Add(picture);
  }
  TColumnX* mood = grid.GetColumn(3);
  mood->KeyList() = QStringList{QStringLiteral("calm"), QStringLiteral("glad"), QStringLiteral("sad")};
  mood->SetImageList(&images);
  ASSERT_EQ(mood->GetValueDisplayKind(), vkImageX);
  Field* f = tasks.FieldByName(QStringLiteral("Mood"));
  Click(3, 0);
  EXPECT_EQ(f->AsString(), "glad");
  const QImage glad = CellImage(3, 0);
  EXPECT_EQ(glad.pixelColor(glad.rect().center()), QColor(Qt::green));
  Click(3, 0, Qt::LeftButton, Qt::ShiftModifier);
  Click(3, 0, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(f->AsString(), "sad");  // backwards past the first entry wraps to the last
}

// An image cell whose value has no next one (no key list, not a steppable number) keeps it
// through a click and the post that follows, whatever the cell's editor last held.
TEST_F(SteppedCellsTest, AnImageCellWithNothingToStepKeepsItsValue) {
  TImageListX images(12, 12);
  QPixmap picture(12, 12);
  picture.fill(Qt::red);
  images.Add(picture);
  TColumnX* mood = grid.GetColumn(3);
  mood->SetImageList(&images);
  ASSERT_EQ(mood->GetValueDisplayKind(), vkImageX);
  Click(3, 0);
  Click(3, 0);
  QTest::keyClick(&grid, Qt::Key_Down);
  if (tasks.State() != dsBrowse) tasks.Post();
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Mood FROM tasks WHERE ID = 1")), QStringLiteral("calm"));
  // After the name's editor showed its own text in the same row.
  Click(1, 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Click(3, 1);
  Click(3, 1);
  QTest::keyClick(&grid, Qt::Key_Down);
  if (tasks.State() != dsBrowse) tasks.Post();
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Mood FROM tasks WHERE ID = 2")), QStringLiteral("calm"));
}

// A step or an emptying the column's update hook refuses, with a message or silently, leaves
// the box and the record as they were: neither the next click nor leaving the row writes
// anything into the cell, be it empty or the text another cell's editor last held.
TEST_F(SteppedCellsTest, ARefusedChangeLeavesNothingToWrite) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const auto clicks = [&](int row) {
    Click(2, row);
    Click(2, row);
    return 2;
  };
  const auto space = [&](int row) {
    Click(2, row);
    QTest::keyClick(&grid, Qt::Key_Space);
    return 2;
  };
  const auto del = [&](int row) {
    Click(2, row, Qt::RightButton);
    QTest::keyClick(&grid, Qt::Key_Delete);
    return 1;
  };
  const struct {
    const char* name;
    std::function<int(int)> act;
    bool loud;
    bool nameEdited;
  } cases[] = {
      {"clicks, an error", clicks, true, false},
      {"clicks, a silent cancel", clicks, false, false},
      {"clicks after the name's editor", clicks, true, true},
      {"Space after the name's editor", space, true, true},
      {"Delete after the name's editor", del, true, true},
  };
  int at = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first three rows, each left for the one below.
    const int row = at++ % 3;
    errors.clear();
    done()->OnUpdateData = [&](TAxisBarX*, QString&, Variant&, bool& useText, bool&) {
      // Value writes (the box's own) are refused; typed text would pass.
      if (useText) return;
      if (c.loud) throw DataSetError(QStringLiteral("Not now"));
      throw DataSetAbort();
    };
    if (c.nameEdited) {
      Click(1, row);
      QTest::keyClick(&grid, Qt::Key_F2);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    const int refusals = c.act(row);
    EXPECT_EQ(DoneNow(), 0);
    const QString expected = c.loud ? QStringList(refusals, QStringLiteral("Not now")).join(u'|') : QString();
    EXPECT_EQ(errors.join(u'|'), expected);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(tasks.RecNo(), row + 2);
    EXPECT_EQ(tasks.State(), dsBrowse);
    EXPECT_EQ(errors.join(u'|'), expected);
    EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Done FROM tasks WHERE ID = %1").arg(row + 1)), QStringLiteral("0"));
  }
  done()->OnUpdateData = nullptr;
  SetErrorReporter(previous);
}

// On a record appended at the end, a click that changes nothing (an image cell with nothing to
// step, a box whose change the update hook refuses) leaves the record untouched: going back up
// drops it instead of storing an empty record.
TEST_F(SteppedCellsTest, AnAppendedRecordClickedWithoutChangeIsDropped) {
  TImageListX images(12, 12);
  QPixmap picture(12, 12);
  picture.fill(Qt::red);
  images.Add(picture);
  grid.GetColumn(3)->SetImageList(&images);
  ASSERT_EQ(grid.GetColumn(3)->GetValueDisplayKind(), vkImageX);
  const ErrorReporter previous = SetErrorReporter([](const QString&) {});
  done()->OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool& useText, bool&) {
    if (!useText) throw DataSetAbort();
  };
  for (const int column : {3, 2}) {
    SCOPED_TRACE(column);
    Click(1, 3);
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(tasks.State(), dsInsert);
    Click(column, 4);
    Click(column, 4);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(tasks.State(), dsBrowse);
    EXPECT_EQ(tasks.RecordCount(), 4);
    EXPECT_EQ(d.db.Text(QStringLiteral("SELECT COUNT(*) FROM tasks")), QStringLiteral("4"));
  }
  done()->OnUpdateData = nullptr;
  SetErrorReporter(previous);
}

// Taking back the mark of a refused change reloads the cell; a column hook failing during that
// reload still leaves nothing typed behind, so leaving the row writes nothing into the cell.
TEST_F(SteppedCellsTest, ARefusedChangeWhoseReloadFailsLeavesNothingToWrite) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  const struct {
    const char* name;
    std::function<void(int)> act;
  } cases[] = {
      {"a click", [&](int row) { Click(2, row); }},
      {"Space", [&](int) { QTest::keyClick(&grid, Qt::Key_Space); }},
      {"Delete", [&](int) { QTest::keyClick(&grid, Qt::Key_Delete); }},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    // The name's editor held its own text in this row.
    Click(1, row);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    Click(2, row, Qt::RightButton);
    ASSERT_EQ(grid.GetSelectedIndex(), 2);
    bool armed = false;
    done()->OnUpdateData = [&](TAxisBarX*, QString&, Variant&, bool& useText, bool&) {
      if (useText) return;
      armed = true;
      throw DataSetError(QStringLiteral("Not now"));
    };
    done()->OnGetCellParams = [&](TColumnX*, bool, TAxisColCellParamsX&) {
      if (!armed) return;
      armed = false;
      throw DataSetError(QStringLiteral("No params"));
    };
    c.act(row);
    done()->OnGetCellParams = nullptr;
    done()->OnUpdateData = nullptr;
    EXPECT_FALSE(armed) << "the hook was not asked after the refusal";
    EXPECT_EQ(DoneNow(), 0);
    const QString seen = errors.join(u'|');
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(tasks.RecNo(), row + 2);
    EXPECT_EQ(tasks.State(), dsBrowse);
    EXPECT_EQ(errors.join(u'|'), seen);
    EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Done FROM tasks WHERE ID = %1").arg(row + 1)), QStringLiteral("0"));
    ++row;
  }
  SetErrorReporter(previous);
}

// A refused step or emptying whose taking back fails as well: the refusal is what the user is
// told, once, and not the later failure of reloading the cell.
TEST_F(SteppedCellsTest, ARefusalIsReportedOnceWhenTakingItBackFailsToo) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  const struct {
    const char* name;
    std::function<void(int)> act;
  } cases[] = {
      {"a click", [&](int row) { Click(2, row); }},
      {"Space", [&](int) { QTest::keyClick(&grid, Qt::Key_Space); }},
      {"Delete", [&](int) { QTest::keyClick(&grid, Qt::Key_Delete); }},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Click(2, row, Qt::RightButton);
    ASSERT_EQ(grid.GetSelectedIndex(), 2);
    errors.clear();
    bool armed = false;
    done()->OnUpdateData = [&](TAxisBarX*, QString&, Variant&, bool& useText, bool&) {
      if (useText) return;
      armed = true;
      throw DataSetError(QStringLiteral("Not now"));
    };
    done()->OnGetCellParams = [&](TColumnX*, bool, TAxisColCellParamsX&) {
      if (!armed) return;
      armed = false;
      throw DataSetError(QStringLiteral("No params"));
    };
    c.act(row);
    done()->OnGetCellParams = nullptr;
    done()->OnUpdateData = nullptr;
    EXPECT_FALSE(armed) << "the hook was not asked after the refusal";
    EXPECT_EQ(errors, QStringList{QStringLiteral("Not now")});
    EXPECT_EQ(DoneNow(), 0);
    ++row;
  }
  SetErrorReporter(previous);
}

}  // namespace
}  // namespace velmora::grid
