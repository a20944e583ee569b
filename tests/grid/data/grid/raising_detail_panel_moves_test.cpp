// A row detail panel whose hide handler raises while the current record moves under it, in a
// grid over an in-memory table, grouped or not: the error reaches the one who moved, once, and
// the grid's current row, the group cursor and the dataset stay on one record, so the next key
// goes on from there.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/panels/row_detail_panel.h"

#include <array>
#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x; the panel active, its hide handler raising while `raise_`.
class RaisingPanelMoves : public CatSubTableGrid {
 protected:
  RaisingPanelMoves() {
    ShowGrid(grid_, source_, 500, 300);
    grid_.RowDetailPanel().SetActive(true);
    grid_.RowDetailPanel().SetHeight(40);
    grid_.OnRowDetailPanelHide = [this](TCustomDBGridX*, bool&) {
      ++asked_;
      if (raise_) throw std::runtime_error("refused");
    };
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
  }
  ~RaisingPanelMoves() override {
    raise_ = false;
    SetErrorReporter(previous_);
  }
  // The record shown in the grid's current row (0 on a group or footer row).
  qint64 IdAtCurrentRow() {
    const int flat = grid_.Row() - grid_.TitleOffset();
    if (!grid_.GroupRowsShown()) {
      ScopedRowReadX read(grid_, flat);
      return dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    }
    const TGroupDataTreeNodeX* node = Flat(flat);
    return node && node->NodeType == gntRecord ? node->RecIndex + 1 : 0;
  }
  void ExpectOneRecord(const char* where) {
    SCOPED_TRACE(where);
    if (grid_.GroupRowsShown()) {
      EXPECT_EQ(CurrentFlat(), grid_.Row() - grid_.TitleOffset());
      if (IdAtCurrentRow() != 0) {
        EXPECT_EQ(IdAtCurrentRow(), CurrentId());
      }
    } else {
      EXPECT_EQ(IdAtCurrentRow(), CurrentId());
    }
    if (grid_.RowDetailPanel().Visible()) {
      EXPECT_EQ(grid_.RowDetailPanel().EnlargedRow(), grid_.Row());
    }
  }
  // Opens the panel on the record of `id` with the handler quiet.
  void OpenOn(int id) {
    raise_ = false;
    grid_.RowDetailPanel().SetVisible(false);
    dataSet_.SetRecNo(id);
    QApplication::processEvents();
    ASSERT_EQ(CurrentId(), id);
    ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
    QApplication::processEvents();
    asked_ = 0;
    errors_.clear();
  }

  bool raise_ = false;
  int asked_ = 0;
  QStringList errors_;
  ErrorReporter previous_;
};

// Other code moves the dataset: it gets the error once, the rows follow the record.
TEST_F(RaisingPanelMoves, DatasetMovedByCodeGroupedOrNot) {
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "grouped" : "not grouped");
    if (grouped) {
      Group(1);
      ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
    }
    grid_.setFocus();
    OpenOn(1);
    raise_ = true;
    EXPECT_THROW(dataSet_.SetRecNo(3), std::runtime_error);
    raise_ = false;
    QApplication::processEvents();
    EXPECT_EQ(asked_, 1) << "the handler asked once for one move";
    ExpectOneRecord("after the move");
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    // The next key goes on from the record reached.
    const int row = grid_.Row();
    KeyToFocus(grid_, Qt::Key_Up);
    EXPECT_EQ(grid_.Row(), row - 1);
    ExpectOneRecord("after Up");
    grid_.RowDetailPanel().SetVisible(false);
  }
}

// A click on another record's row of a grouped grid: told once in the error box, and the grid,
// the group cursor and the dataset agree on the record.
TEST_F(RaisingPanelMoves, GroupedRowClicked) {
  Group(1);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  OpenOn(1);
  raise_ = true;
  const QRect target = grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + 5);  // record 3
  ASSERT_FALSE(target.isEmpty());
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, target.center());
  QApplication::processEvents();
  raise_ = false;
  EXPECT_EQ(errors_.size(), 1) << errors_.join(QLatin1Char('\n')).toStdString();
  ExpectOneRecord("after the click");
  const int row = grid_.Row();
  KeyToFocus(grid_, Qt::Key_Up);
  EXPECT_EQ(grid_.Row(), row - 1);
  ExpectOneRecord("after Up");
}

// The records filtered under an open panel of an ungrouped grid: every record left is a row.
TEST_F(RaisingPanelMoves, RecordsFilteredUnderTheOpenPanel) {
  OpenOn(3);
  ASSERT_EQ(grid_.RowCount() - grid_.TitleOffset(), 4);
  raise_ = true;
  dataSet_.SetFiltered(true);
  try {
    dataSet_.InstallRecordFilter(
        [](DataSet& ds) { return ds.FieldByName(QStringLiteral("Cat"))->AsString() == QStringLiteral("a"); });
  } catch (const std::runtime_error&) {
  }
  raise_ = false;
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.RecordCount(), 3);
  EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), 3);
  ExpectOneRecord("after the filter");
}

// The records filtered under the open panel of one grid while a second grid shows the same
// records: the second grid's rows are the records left too, whichever grid was told first.
TEST_F(RaisingPanelMoves, AnotherGridOnTheRecordsFollowsTheFilter) {
  for (const bool otherFirst : {false, true}) {
    SCOPED_TRACE(otherFirst ? "the other grid told first" : "the panel's grid told first");
    DataSource otherSource;
    RecordingGrid other;
    if (otherFirst) {
      // The grid attached last hears the records' changes last.
      grid_.SetDataSource(nullptr);
      otherSource.SetDataSet(&dataSet_);
      ShowGrid(other, otherSource, 300, 200);
      grid_.SetDataSource(&source_);
      QApplication::processEvents();
    } else {
      otherSource.SetDataSet(&dataSet_);
      ShowGrid(other, otherSource, 300, 200);
    }
    ASSERT_EQ(other.RowCount() - other.TitleOffset(), 4);
    grid_.RowDetailPanel().SetActive(true);
    OpenOn(3);
    const int filter = dataSet_.InstallRecordFilter(
        [](DataSet& ds) { return ds.FieldByName(QStringLiteral("Cat"))->AsString() == QStringLiteral("a"); });
    raise_ = true;
    try {
      dataSet_.SetFiltered(true);
    } catch (const std::runtime_error&) {
    }
    raise_ = false;
    EXPECT_GE(asked_, 1);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.RecordCount(), 3);
    EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), 3);
    EXPECT_EQ(other.RowCount() - other.TitleOffset(), 3);
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(other.IdAtRow(other.TitleOffset() + row), (std::array<qint64, 3>{1, 2, 4}[size_t(row)])) << row;
    }
    ExpectOneRecord("after the filter");
    grid_.RowDetailPanel().SetVisible(false);
    dataSet_.SetFiltered(false);
    dataSet_.UninstallRecordFilter(filter);
    other.SetDataSource(nullptr);
  }
}

// The records filtered under the open panel while a row-height handler raises too: one error
// reaches the one who filtered, and the rows are the records left.
TEST_F(RaisingPanelMoves, RowHeightHandlerRaisingInTheSameFilter) {
  bool heightRaises = false;
  grid_.OnGetRowHeight = [&](TCustomDBGridX*, int& height) {
    height = 20 + int(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger());
    if (heightRaises) throw std::logic_error("no height");
  };
  grid_.SetOptionsX(grid_.OptionsX() | dghAutoFitRowHeight);
  QApplication::processEvents();
  OpenOn(4);
  raise_ = true;
  heightRaises = true;
  dataSet_.SetFiltered(true);
  int errors = 0;
  try {
    dataSet_.InstallRecordFilter(
        [](DataSet& ds) { return ds.FieldByName(QStringLiteral("Cat"))->AsString() == QStringLiteral("a"); });
  } catch (const std::exception&) {
    ++errors;
  }
  raise_ = false;
  heightRaises = false;
  QApplication::processEvents();
  EXPECT_LE(errors, 1);
  EXPECT_EQ(dataSet_.RecordCount(), 3);
  EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), 3);
  ExpectOneRecord("after the filter");
  KeyToFocus(grid_, Qt::Key_Up);
  ExpectOneRecord("after Up");
  grid_.OnGetRowHeight = nullptr;
}

// Groups folded and unfolded under the open panel, by a click on the expand sign (plain and
// with Ctrl) and by the group-row keys: each gesture is told once at most, and the grid's row,
// the group cursor and the dataset stay on one record; the next key goes on from there.
TEST_F(RaisingPanelMoves, GroupsFoldedUnderTheOpenPanel) {
  Group(1);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  grid_.setFocus();
  const struct {
    const char* what;
    Qt::KeyboardModifiers modifiers;
  } clicks[] = {{"click", Qt::NoModifier}, {"Ctrl+click", Qt::ControlModifier}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.what);
    Tree().ExpandLevel(1);
    QApplication::processEvents();
    ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
    OpenOn(2);
    raise_ = true;
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, c.modifiers, SignPoint(0));
    QApplication::processEvents();
    EXPECT_LE(errors_.size(), 1) << errors_.join(QLatin1Char('\n')).toStdString();
    ExpectOneRecord("after the click");
    for (const int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
      SCOPED_TRACE(key);
      errors_.clear();
      KeyToFocus(grid_, key);
      EXPECT_LE(errors_.size(), 1) << errors_.join(QLatin1Char('\n')).toStdString();
      ExpectOneRecord("after the key");
    }
    raise_ = false;
  }
}

// The records filtered by the program under the open panel of record 3: the table tells the grid
// its records were rebuilt, then that its data changed. The hide handler that raises is asked once
// for the one step, and its error is told once: in the error box, not thrown to the program too.
// The next step asks again.
TEST_F(RaisingPanelMoves, RecordsFilteredAskTheRaisingHandlerOnce) {
  grid_.setFocus();
  OpenOn(3);
  dataSet_.InstallRecordFilter(
      [](DataSet& ds) { return ds.FieldByName(QStringLiteral("Cat"))->AsString() == QStringLiteral("a"); });
  raise_ = true;
  try {
    dataSet_.SetFiltered(true);
  } catch (const std::runtime_error& e) {
    errors_ << QString::fromUtf8(e.what());
  }
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(errors_.size(), 1) << errors_.join(QLatin1Char('\n')).toStdString();
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.RecordCount(), 3);
  ExpectOneRecord("after the filter");
  // The panel stayed open with the record; the user's next move asks again.
  ASSERT_TRUE(grid_.RowDetailPanel().Visible());
  errors_.clear();
  KeyToFocus(grid_, Qt::Key_End, Qt::ControlModifier);
  raise_ = false;
  EXPECT_EQ(asked_, 2);
  EXPECT_EQ(errors_.size(), 1) << errors_.join(QLatin1Char('\n')).toStdString();
  ExpectOneRecord("after the move");
}

// The program rebuilds the records in one update (no data change follows) while the hide
// handler refuses; then, in the same turn and with the handler quiet, it moves to another record
// or deletes the panel's record: the panel is asked and leaves, as it does with no refusal before.
class PanelAfterARefusedRebuild : public RaisingPanelMoves {
 protected:
  void RefuseARebuildThen(const std::function<void()>& step) {
    grid_.setFocus();
    OpenOn(2);
    raise_ = true;
    dataSet_.BeginUpdate();
    try {
      dataSet_.EndUpdate(true);
    } catch (const std::runtime_error& e) {
      errors_ << QString::fromUtf8(e.what());
    }
    raise_ = false;
    EXPECT_EQ(asked_, 1);
    ASSERT_TRUE(grid_.RowDetailPanel().Visible());
    step();
    EXPECT_EQ(asked_, 2) << "the step asks the handler";
    EXPECT_FALSE(grid_.RowDetailPanel().Visible()) << "the panel stays open over another record";
    QApplication::processEvents();
  }
};

TEST_F(PanelAfterARefusedRebuild, AMoveByTheProgramStillAsks) {
  const struct {
    const char* what;
    std::function<void(MemTableDataSet&)> step;
  } steps[] = {
      {"first record", [](MemTableDataSet& ds) { ds.First(); }},
      {"record number", [](MemTableDataSet& ds) { ds.SetRecNo(4); }},
  };
  for (const bool grouped : {false, true}) {
    if (grouped) Group(1);
    for (const auto& s : steps) {
      SCOPED_TRACE(testing::Message() << (grouped ? "grouped, " : "not grouped, ") << s.what);
      RefuseARebuildThen([&] { s.step(dataSet_); });
      ExpectOneRecord("after the move");
    }
  }
}

TEST_F(PanelAfterARefusedRebuild, ADeletionByTheProgramStillAsks) {
  RefuseARebuildThen([this] { dataSet_.Delete(); });
  ExpectOneRecord("after the deletion");
}

TEST_F(PanelAfterARefusedRebuild, ADeletionByTheProgramInAGroupedGridStillAsks) {
  Group(1);
  RefuseARebuildThen([this] { dataSet_.Delete(); });
}

}  // namespace
}  // namespace velmora::grid
