// The record window while the records under it change: deleted at the top, the bottom, the
// current one or all, inserted at either end, filtered to nothing, requeried, closed and
// reopened, changed while the grid is hidden, and the grid resized at the edges of the data.
// After each the rows show an unbroken run of the records in order, the current row the current
// record wholly in view, and no empty row while records remain to fill it.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

// The IDs of the items passing `where`, in ID order.
std::vector<qint64> IdsOf(GridDb& d, const QString& where = QStringLiteral("1")) {
  const QString list = d.db.Text(
      QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM items WHERE %1 ORDER BY ID)").arg(where));
  std::vector<qint64> ids;
  if (list == QStringLiteral("<null>") || list == QStringLiteral("<none>")) return ids;
  for (const QString& id : list.split(QLatin1Char(','))) ids.push_back(id.toLongLong());
  return ids;
}

// The rows of the grid against the records `all` the dataset holds.
void ExpectWindowShows(RecordingGrid& grid, GridDb& d, const std::vector<qint64>& all) {
  const int first = grid.TitleOffset();
  const int dataRows = grid.RowCount() - first;
  if (all.empty()) {
    EXPECT_EQ(dataRows, 1) << "one empty row";
    return;
  }
  ASSERT_EQ(d.items.RecordCount(), int(all.size()));
  // As many rows as records fit, none empty while records remain.
  EXPECT_EQ(dataRows, std::min(int(all.size()), grid.DataLinkX().BufferCount()));
  const auto start = std::find(all.begin(), all.end(), grid.IdAtRow(first));
  ASSERT_NE(start, all.end()) << "the top row shows no record of the dataset";
  const int from = int(start - all.begin());
  for (int r = 0; r < dataRows; ++r) {
    ASSERT_LT(from + r, int(all.size())) << "row " << r << " beyond the last record";
    EXPECT_EQ(grid.IdAtRow(first + r), all[size_t(from + r)]) << "row " << r;
  }
  // The current row shows the current record, wholly in view above the footers.
  EXPECT_EQ(grid.IdAtRow(grid.Row()), d.F("ID")->AsLargeInt());
  EXPECT_EQ(grid.Row() - first, grid.DataLinkX().ActiveRecord());
  const QRect current = grid.RowRect(grid.Row());
  ASSERT_FALSE(current.isEmpty()) << "the current row is out of view";
  EXPECT_LE(current.bottom(), grid.ClientSize().height() - 1);
  if (grid.ContraRowCount() > 0) {
    EXPECT_LE(current.bottom(), grid.RowRect(grid.RowCount()).top());
  }
}

class RecordWindowChanges : public ::testing::Test {
 public:
  void SetUp() override {
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source);
    d.items.Open();
    buffers = grid.DataLinkX().BufferCount();
    ASSERT_GT(buffers, 3);
  }
  void Delete(const QString& where) {
    SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE %1").arg(where));
    d.items.Requery();
    QApplication::processEvents();
  }

  GridDb d{40};
  RecordingGrid grid;
  int buffers = 0;
};

TEST_F(RecordWindowChanges, RecordsDeletedUnderTheGrid) {
  struct Case {
    const char* what;
    int recNo;  // where the dataset stands before
    std::function<void(RecordWindowChanges&)> change;
  };
  const Case cases[] = {
      {"the current record at the top", 1, [](RecordWindowChanges& t) { t.d.items.Delete(); }},
      {"the current record at the bottom", 40, [](RecordWindowChanges& t) { t.d.items.Delete(); }},
      {"the current record in the middle", 20, [](RecordWindowChanges& t) { t.d.items.Delete(); }},
      {"the first records, standing at the end", 40, [](RecordWindowChanges& t) { t.Delete(QStringLiteral("ID <= 5")); }},
      {"the last records, standing at the end", 38, [](RecordWindowChanges& t) { t.Delete(QStringLiteral("ID >= 36")); }},
      {"the last records, standing in the middle", 30, [](RecordWindowChanges& t) { t.Delete(QStringLiteral("ID >= 33")); }},
      {"all but two", 20, [](RecordWindowChanges& t) { t.Delete(QStringLiteral("ID NOT IN (7, 8)")); }},
      {"all", 20, [](RecordWindowChanges& t) { t.Delete(QStringLiteral("1")); }},
      {"the whole window, standing at the end", 40, [](RecordWindowChanges& t) { t.Delete(QStringLiteral("ID > 12")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items"));
    d.Fill(40);
    d.items.Requery();
    d.items.SetRecNo(c.recNo);
    c.change(*this);
    ExpectWindowShows(grid, d, IdsOf(d));
    // The next moves go on from the row shown.
    if (!d.items.IsEmpty()) {
      QTest::keyClick(&grid, Qt::Key_Up);
      ExpectWindowShows(grid, d, IdsOf(d));
      QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
      ExpectWindowShows(grid, d, IdsOf(d));
    }
  }
}

TEST_F(RecordWindowChanges, RecordsInsertedAtEitherEnd) {
  const auto currentRowIsInViewAndFull = [&] {
    EXPECT_EQ(grid.Row() - grid.TitleOffset(), grid.DataLinkX().ActiveRecord());
    EXPECT_EQ(grid.RowCount() - grid.TitleOffset(), buffers);
    const QRect row = grid.CellRect(grid.IndicatorOffset(), grid.Row());
    EXPECT_FALSE(row.isEmpty());
    EXPECT_LE(row.bottom(), grid.CellRect(grid.IndicatorOffset(), grid.RowCount()).top());
  };
  // Inserted before the first record, standing at the top.
  d.items.First();
  d.items.Insert();
  currentRowIsInViewAndFull();
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  d.F("Name")->SetAsString(QStringLiteral("first"));
  d.items.Post();
  currentRowIsInViewAndFull();
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  {
    ScopedRowReadX read(grid, 1);
    EXPECT_EQ(d.F("ID")->AsInteger(), 1);
  }
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("first"));
  d.items.Requery();
  ExpectWindowShows(grid, d, IdsOf(d));

  // Appended after the last, standing at the bottom: the new row is in view below the others.
  d.items.Last();
  d.items.Append();
  currentRowIsInViewAndFull();
  EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
  d.F("Name")->SetAsString(QStringLiteral("last"));
  d.items.Post();
  ExpectWindowShows(grid, d, IdsOf(d));
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("last"));

  // An append cancelled gives the bottom row back to the last record.
  d.items.Append();
  d.items.Cancel();
  ExpectWindowShows(grid, d, IdsOf(d));
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("last"));
}

TEST_F(RecordWindowChanges, FilteredToNothingAndBack) {
  d.items.SetRecNo(30);
  d.items.SetFilter(QStringLiteral("ID > 1000"));
  d.items.SetFiltered(true);
  ExpectWindowShows(grid, d, {});
  d.items.SetFilter(QStringLiteral("ID >= 35"));
  ExpectWindowShows(grid, d, IdsOf(d, QStringLiteral("ID >= 35")));
  d.items.SetFiltered(false);
  ExpectWindowShows(grid, d, IdsOf(d));
  d.items.Last();
  d.items.SetFilter(QStringLiteral("ID <= 3 OR ID >= 38"));
  d.items.SetFiltered(true);
  ExpectWindowShows(grid, d, IdsOf(d, QStringLiteral("ID <= 3 OR ID >= 38")));
}

TEST_F(RecordWindowChanges, ClosedAndReopenedAtTheEnd) {
  d.items.Last();
  d.items.Close();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 1);
  d.items.Open();
  ExpectWindowShows(grid, d, IdsOf(d));
  d.items.Last();
  ExpectWindowShows(grid, d, IdsOf(d));
  // Reopened with fewer records than rows.
  d.items.Close();
  Delete(QStringLiteral("ID > 2"));
  d.items.Open();
  ExpectWindowShows(grid, d, IdsOf(d));
}

// Changes the hidden grid does not see painted: once shown its rows are those of the records.
TEST_F(RecordWindowChanges, ChangesWhileTheGridIsHidden) {
  d.items.Last();
  grid.hide();
  Delete(QStringLiteral("ID >= 30"));
  d.items.Last();
  grid.resize(400, 300);
  d.items.Prior();
  grid.show();
  QApplication::processEvents();
  ExpectWindowShows(grid, d, IdsOf(d));
  EXPECT_GT(grid.DataLinkX().BufferCount(), buffers);

  grid.hide();
  d.items.First();
  grid.resize(400, 150);
  d.items.MoveBy(5);
  grid.show();
  QApplication::processEvents();
  ExpectWindowShows(grid, d, IdsOf(d));
}

// The window grows and shrinks with the grid at the top, in the middle and at the end of the
// data: the current record stays in view and the rows stay full.
TEST_F(RecordWindowChanges, ResizedAtTheEdgesOfTheData) {
  // The lowest grid: the title, one record's row and the footer, whatever the font's height.
  const int frame = grid.height() - grid.ClientSize().height();
  const int lowest = frame + grid.GetRowHeights(0) + grid.GetRowHeights(grid.TitleOffset()) +
                     grid.RowRect(grid.RowCount()).height() + 4;
  for (const int recNo : {1, 2, 20, 39, 40}) {
    for (const int height : {100, 300, lowest, 220, 500}) {
      SCOPED_TRACE(testing::Message() << "record " << recNo << ", height " << height);
      d.items.SetRecNo(recNo);
      grid.resize(400, height);
      QApplication::processEvents();
      ExpectWindowShows(grid, d, IdsOf(d));
    }
  }
}

// Rows of two lines: the window counts the taller rows.
TEST_F(RecordWindowChanges, TallerRowsTakeFewerRecords) {
  grid.SetRowLines(2);
  QApplication::processEvents();
  EXPECT_LT(grid.DataLinkX().BufferCount(), buffers);
  d.items.Last();
  ExpectWindowShows(grid, d, IdsOf(d));
  Delete(QStringLiteral("ID = 40"));
  ExpectWindowShows(grid, d, IdsOf(d));
}


// Text typed into a cell when the dataset moves from code: it goes into the record it was typed
// for, and the editor shown again shows the record it now stands on.
TEST_F(RecordWindowChanges, TypedTextWhenTheDatasetMovesUnderTheEditor) {
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  grid.setFocus();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  grid.MoveCol(name->Index(), 0, false);
  for (const int recNo : {3, buffers, 40}) {
    SCOPED_TRACE(testing::Message() << "record " << recNo);
    d.items.SetRecNo(recNo);
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsEditorVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QApplication::processEvents();
    const QString typed = grid.InplaceEditor()->Text();
    ASSERT_TRUE(typed.endsWith(u'x'));
    // Down as far as the records go: a scroll at the bottom row, a move inside the window.
    const int moved = recNo == 40 ? -1 : 1;
    d.items.MoveBy(moved);
    QApplication::processEvents();
    EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = ?"), {Variant(recNo)}), typed);
    ExpectWindowShows(grid, d, IdsOf(d));
    ASSERT_TRUE(grid.IsEditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), d.F("Name")->AsString());
    EXPECT_EQ(grid.InplaceEditor()->geometry().top(), grid.CellRect(grid.GridColOf(name), grid.Row()).top());
  }
}

// The detail panel open on a record when records go under it: the rows are those of the
// records, the current one in view.
TEST_F(RecordWindowChanges, RecordsDeletedUnderAnOpenDetailPanel) {
  grid.RowDetailPanel().SetActive(true);
  grid.RowDetailPanel().SetHeight(60);
  for (const QString& where : {QStringLiteral("ID = 40"), QStringLiteral("ID < 5"), QStringLiteral("ID > 20")}) {
    SCOPED_TRACE(where.toStdString());
    d.items.Last();
    ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
    Delete(where);
    ExpectWindowShows(grid, d, IdsOf(d));
    EXPECT_FALSE(grid.RowDetailPanel().Visible() && grid.RowDetailPanel().EnlargedRow() != grid.Row());
    if (grid.RowDetailPanel().Visible()) {
      ASSERT_TRUE(grid.RowDetailPanel().SetVisible(false));
    }
  }
}

// A handler that raises while the grid closes the detail panel for a dataset change: the error
// reaches the one who moved the dataset, and the grid still shows the records as they are.
TEST_F(RecordWindowChanges, AHandlerRaisingInADataChangeLeavesTheRowsRight) {
  grid.RowDetailPanel().SetActive(true);
  grid.RowDetailPanel().SetHeight(40);
  bool raise = false;
  grid.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) {
    if (raise) throw std::runtime_error("refused");
  };
  struct Case {
    const char* what;
    std::function<void(RecordWindowChanges&)> change;
  };
  const Case cases[] = {
      {"scrolled", [](RecordWindowChanges& t) { t.d.items.MoveBy(-12); }},
      {"moved inside the window", [](RecordWindowChanges& t) { t.d.items.Prior(); }},
      {"records deleted", [](RecordWindowChanges& t) { t.Delete(QStringLiteral("ID >= 30")); }},
      {"current record deleted", [](RecordWindowChanges& t) { t.d.items.Delete(); }},
      {"closed", [](RecordWindowChanges& t) { t.d.items.Close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raise = false;
    SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items"));
    d.Fill(40);
    d.items.Requery();
    d.items.SetRecNo(36);
    ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
    raise = true;
    EXPECT_THROW(c.change(*this), std::runtime_error);
    raise = false;
    QApplication::processEvents();
    ExpectWindowShows(grid, d, d.items.Active() ? IdsOf(d) : std::vector<qint64>{});
    grid.viewport()->grab();
    if (!d.items.Active()) {
      d.items.Open();
      continue;
    }
    if (grid.RowDetailPanel().Visible()) {
      EXPECT_EQ(grid.RowDetailPanel().EnlargedRow(), grid.Row());
      ASSERT_TRUE(grid.RowDetailPanel().SetVisible(false));
    }
  }
}


// Text typed into the bottom row's cell when the grid shrinks and fewer records fit: the typed
// text stays with its record and the editor with the current row.
TEST_F(RecordWindowChanges, TypedTextWhenTheGridShrinksUnderTheEditor) {
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  for (const bool alwaysShown : {false, true}) {
    SCOPED_TRACE(alwaysShown ? "editor always shown" : "editor opened by typing");
    grid.resize(400, 220);
    grid.SetOptions(alwaysShown ? grid.Options() | dgAlwaysShowEditor : grid.Options() & ~dgAlwaysShowEditor);
    d.items.SetRecNo(20);
    d.items.MoveBy(grid.DataLinkX().RecordCount() - 1 - grid.DataLinkX().ActiveRecord());  // the bottom row
    QApplication::processEvents();
    const qint64 id = d.F("ID")->AsInteger();
    grid.MoveCol(name->Index(), 0, false);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.GridColOf(name), grid.Row()).center());
    if (!alwaysShown) QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    ASSERT_TRUE(grid.IsEditorVisible());
    ASSERT_EQ(grid.GetSelectedIndex(), name->Index());
    const QString typed = grid.InplaceEditor()->Text();
    ASSERT_TRUE(typed.endsWith(QStringLiteral("zz")));
    grid.resize(400, 130);
    QApplication::processEvents();
    ASSERT_LT(grid.DataLinkX().BufferCount(), buffers);
    EXPECT_EQ(d.F("ID")->AsInteger(), id);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), id);
    if (grid.IsEditorVisible()) {
      EXPECT_EQ(grid.InplaceEditor()->Text(), typed);
      EXPECT_EQ(grid.InplaceEditor()->geometry().top(), grid.CellRect(grid.GridColOf(name), grid.Row()).top());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = ?"), {Variant(id)}),
              typed);
  }
}


// Fitted columns when records come and go and the vertical bar comes and goes with them: the
// columns fill the client that remains, to the pixel.
TEST(RecordWindowBar, FittedColumnsFollowTheBarThatRecordsBringAndTake) {
  GridDb d(3);
  RecordingGrid grid;
  grid.SetAutoFitColWidths(true);
  ShowGrid(grid, d.source, 420, 200);
  d.items.Open();
  const auto fits = [&] {
    QApplication::processEvents();
    const int last = grid.ColCount() - 1;
    const QRect cell = grid.CellRect(last, grid.TitleOffset());
    EXPECT_FALSE(cell.isEmpty());
    EXPECT_EQ(cell.right() + 1, grid.viewport()->width())
        << "bar " << grid.verticalScrollBar()->isVisible();
  };
  fits();
  const bool barWithFew = grid.verticalScrollBar()->isVisible();
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.Fill(40);
  d.items.Requery();
  fits();
  EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE ID > 2"));
  d.items.Requery();
  fits();
  EXPECT_EQ(grid.verticalScrollBar()->isVisible(), barWithFew);
}


// A saved position taken while a detail panel stays open: the grid could not move to the
// reference record, so the restore comes back to the record it stood on.
TEST_F(RecordWindowChanges, APositionSavedUnderAPanelThatStaysOpenComesBackToItsRecord) {
  grid.RowDetailPanel().SetActive(true);
  grid.RowDetailPanel().SetHeight(30);
  bool keepOpen = true;
  grid.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool& canHide) { canHide = !keepOpen; };
  for (const int recNo : {20, 40, 1}) {
    SCOPED_TRACE(recNo);
    d.items.SetRecNo(recNo);
    // The bottom row or the top row of the window: the reference row is some rows away.
    d.items.MoveBy(recNo == 1 ? 0 : grid.DataLinkX().RecordCount() - 1 - grid.DataLinkX().ActiveRecord());
    const qint64 id = d.F("ID")->AsInteger();
    ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
    grid.SaveCurrentPosition();
    EXPECT_EQ(d.F("ID")->AsInteger(), id);
    grid.RestoreCurrentPosition();
    EXPECT_EQ(d.F("ID")->AsInteger(), id);
    grid.SaveCurrentRecordKey(QStringLiteral("ID"));
    grid.RestoreCurrentRecordByKey(QStringLiteral("ID"));
    EXPECT_EQ(d.F("ID")->AsInteger(), id);
    keepOpen = false;
    ASSERT_TRUE(grid.RowDetailPanel().SetVisible(false));
    keepOpen = true;
  }
}


// A detail panel open on the bottom row when the grid is resized: the row with its panel stays in
// view as it was when the panel opened.
TEST_F(RecordWindowChanges, ResizedWithAPanelOpenOnTheBottomRow) {
  grid.RowDetailPanel().SetActive(true);
  grid.RowDetailPanel().SetHeight(50);
  d.items.SetRecNo(20);
  d.items.MoveBy(grid.DataLinkX().RecordCount() - 1 - grid.DataLinkX().ActiveRecord());
  const qint64 id = d.F("ID")->AsInteger();
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const auto panelRowInView = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(grid.RowDetailPanel().Visible());
    EXPECT_EQ(d.F("ID")->AsInteger(), id);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), id);
    const QRect row = grid.RowRect(grid.Row());
    ASSERT_FALSE(row.isEmpty());
    EXPECT_GE(row.top(), grid.RowRect(grid.TitleOffset() - 1).bottom());
    EXPECT_LE(row.bottom(), grid.RowRect(grid.RowCount()).top()) << "the panel's row runs under the footer";
  };
  panelRowInView("opened");
  for (const QSize size : {QSize(380, 220), QSize(380, 240), QSize(420, 220)}) {
    grid.resize(size);
    QApplication::processEvents();
    panelRowInView(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toLatin1().constData());
  }
}


// Fewer records than rows: an appended or inserted record takes a row of its own below or above
// the others, and an empty dataset's one row becomes the new record's.
TEST(RecordWindowFewRecords, InsertedAndAppendedRecordsTakeARowOfTheirOwn) {
  for (const int records : {0, 1, 3}) {
    SCOPED_TRACE(testing::Message() << records << " records");
    GridDb d(records);
    RecordingGrid grid;
    ShowGrid(grid, d.source);
    d.items.Open();
    const int first = grid.TitleOffset();
    for (const bool append : {true, false}) {
      SCOPED_TRACE(append ? "appended" : "inserted at the first");
      const int before = d.items.RecordCount();
      if (append) {
        d.items.Append();
      } else {
        d.items.First();
        d.items.Insert();
      }
      EXPECT_EQ(grid.RowCount() - first, before + 1);
      EXPECT_EQ(grid.Row(), append ? first + before : first);
      EXPECT_EQ(grid.Row() - first, grid.DataLinkX().ActiveRecord());
      d.F("Name")->SetAsString(append ? QStringLiteral("appended") : QStringLiteral("inserted"));
      d.items.Post();
      EXPECT_EQ(grid.RowCount() - first, before + 1);
      ScopedRowReadX read(grid, grid.Row() - first);
      EXPECT_EQ(d.F("Name")->AsString(), append ? QStringLiteral("appended") : QStringLiteral("inserted"));
    }
  }
}


// The window at the edges of the data in other row setups: no titles, the filter row, two
// footer rows with row lines, rows of two lines; the grid resized and the records deleted at the
// end it stands on.
TEST(RecordWindowSetups, EdgesOfTheDataInEverySetup) {
  struct Setup {
    const char* what;
    std::function<void(RecordingGrid&)> set;
  };
  const Setup setups[] = {
      {"no titles", [](RecordingGrid& g) { g.SetOptions(g.Options() & ~dgTitles); }},
      {"filter row", [](RecordingGrid& g) { g.STFilter().SetVisible(true); }},
      {"two footers and row lines",
       [](RecordingGrid& g) {
         g.SetFooterRowCount(2);
         g.SetOptions(g.Options() | dgRowLines);
       }},
      {"two lines a row, right to left",
       [](RecordingGrid& g) {
         g.SetRowLines(2);
         g.setLayoutDirection(Qt::RightToLeft);
       }},
  };
  for (const Setup& setup : setups) {
    SCOPED_TRACE(setup.what);
    GridDb d(30);
    RecordingGrid grid;
    setup.set(grid);
    ShowGrid(grid, d.source);
    d.items.Open();
    QApplication::processEvents();
    for (const int recNo : {1, 30}) {
      for (const int height : {90, 260, 140}) {
        SCOPED_TRACE(testing::Message() << "record " << recNo << ", height " << height);
        d.items.SetRecNo(recNo);
        grid.resize(400, height);
        QApplication::processEvents();
        ExpectWindowShows(grid, d, IdsOf(d));
      }
    }
    SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE ID > 27"));
    d.items.Requery();
    ExpectWindowShows(grid, d, IdsOf(d));
    QTest::keyClick(&grid, Qt::Key_Up);
    ExpectWindowShows(grid, d, IdsOf(d));
  }
}



// A record being appended at the bottom when the grid shrinks and grows: the new row stays the
// current one, in view, and is posted where it was typed.
TEST_F(RecordWindowChanges, ResizedWhileARecordIsAppended) {
  d.items.Last();
  d.items.Append();
  d.F("Name")->SetAsString(QStringLiteral("new"));
  for (const int height : {120, 300, 90, 220}) {
    SCOPED_TRACE(height);
    grid.resize(400, height);
    QApplication::processEvents();
    EXPECT_EQ(d.items.State(), dsInsert);
    EXPECT_EQ(grid.Row() - grid.TitleOffset(), grid.DataLinkX().ActiveRecord());
    EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
    const QRect row = grid.RowRect(grid.Row());
    ASSERT_FALSE(row.isEmpty());
    EXPECT_LE(row.bottom(), grid.RowRect(grid.RowCount()).top());
    ScopedRowReadX read(grid, grid.Row() - grid.TitleOffset());
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("new"));
  }
  d.items.Post();
  ExpectWindowShows(grid, d, IdsOf(d));
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("new"));
}

// Text typed into the always-shown editor when other code moves the dataset and the panel's hide
// handler raises: the text goes into its record, the editor stands on the record reached and
// the next key goes on from there.
TEST_F(RecordWindowChanges, TypedTextThroughAMoveWhoseHideHandlerRaises) {
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  grid.RowDetailPanel().SetActive(true);
  grid.RowDetailPanel().SetHeight(40);
  bool raise = false;
  int asked = 0;
  grid.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) {
    ++asked;
    if (raise) throw std::runtime_error("refused");
  };
  grid.setFocus();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  grid.MoveCol(name->Index(), 0, false);
  for (const int distance : {-12, -1, 2}) {
    SCOPED_TRACE(testing::Message() << "moved by " << distance);
    raise = false;
    d.items.SetRecNo(36);
    QApplication::processEvents();
    ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
    ASSERT_TRUE(grid.IsEditorVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    const QString typed = grid.InplaceEditor()->Text();
    ASSERT_TRUE(typed.endsWith(u'x'));
    raise = true;
    asked = 0;
    EXPECT_THROW(d.items.MoveBy(distance), std::runtime_error);
    raise = false;
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 36")), typed);
    ExpectWindowShows(grid, d, IdsOf(d));
    ASSERT_TRUE(grid.IsEditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), d.F("Name")->AsString());
    EXPECT_EQ(grid.InplaceEditor()->geometry().top(), grid.CellRect(grid.GridColOf(name), grid.Row()).top());
    const qint64 reached = d.F("ID")->AsLargeInt();
    // Down would enter a panel kept open; Up leaves it for the record above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), reached - 1);
    ExpectWindowShows(grid, d, IdsOf(d));
    if (grid.RowDetailPanel().Visible()) {
      ASSERT_TRUE(grid.RowDetailPanel().SetVisible(false));
    }
  }
}

}  // namespace
}  // namespace velmora::grid
