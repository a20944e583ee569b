// The data grid over an in-memory table: every record of the view is a grid row, the grid
// scrolls its own rows (keys and the wheel with Shift move the record, the bar and the plain
// or Ctrl wheel move only the rows), an incremental search centres its find, rows
// keep per-record heights through inserts, posts, deletes and re-sorts, the current row follows
// the table's current record, and the topmost row always shows a hidden duplicate's value.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/record_fit_fonts.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/mt_data_struct.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/extra_row.h"

#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>
#include <map>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

class MemModeTest : public ::testing::Test {
 protected:
  // ID 1..n; Name "item i"; Kind: "a" for the first three, then "b".
  void Open(int records, int width = 400, int height = 220) {
    AddFields(data, {{"ID", mfcNumeric, ftInteger},
                     {"Name", mfcString, ftWideString, 200},
                     {"Kind", mfcString, ftWideString, 10}});
    for (int i = 1; i <= records; ++i)
      AddRow(data, {i, QStringLiteral("item %1").arg(i), QString::fromLatin1(i <= 3 ? "a" : "b")});
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, width, height);
    grid.setFocus();
    QApplication::processEvents();
  }
  int DataRows() { return grid.RowCount() - grid.TitleOffset(); }
  int LastFullRow() { return grid.CalcDrawInfo().Vert.LastFullCell; }
  bool CurrentRowInView() { return grid.Row() >= grid.TopRow() && grid.Row() <= LastFullRow(); }
  qint64 CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&grid, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  // Whole notches, each sent in `parts` equal events, upwards for a positive turn.
  // Over the cells, or over the widget given (a scroll bar).
  void Wheel(int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int parts = 1,
             QWidget* over = nullptr) {
    const int sign = notches < 0 ? -1 : 1;
    for (int i = 0; i < parts * notches * sign; ++i) WheelDelta(sign * 120 / parts, modifiers, over);
  }
  void WheelDelta(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* over = nullptr) {
    if (!over) over = grid.viewport();
    const QPoint at = over->rect().center();
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
    QApplication::processEvents();
  }
  // Every data row's height is the one OnGetRowHeight gives its record.
  void ExpectHeightsFollowRecords() {
    for (int r = 0; r < grid.GetRecordRowCount(); ++r) {
      const int row = r + grid.TitleOffset();
      EXPECT_EQ(grid.GetCellRowHeights(row), 20 + int(grid.IdAtRow(row))) << "data row " << r;
    }
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

TEST_F(MemModeTest, EveryRecordIsARowAndTheGridScrollsItsOwnRows) {
  Open(100);
  ASSERT_TRUE(grid.IsMemTableScrollEnabled());
  EXPECT_EQ(DataRows(), 100);
  EXPECT_EQ(grid.GetRecordRowCount(), 100);
  EXPECT_EQ(grid.TopRow(), grid.TitleOffset());
  // The bar counts rows: 1..100, a page of the fully shown rows, the thumb on the top row.
  const int page = LastFullRow() - grid.TopRow() + 1;
  EXPECT_EQ(grid.VertScrollBar().Applied(), (TVertScrollParamsX{1, 1, 100, page}));

  // Keys move the record; its row follows and comes into view.
  for (int i = 0; i < 20; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(CurrentId(), 21);
  EXPECT_EQ(grid.Row(), grid.TitleOffset() + 20);
  EXPECT_TRUE(CurrentRowInView());
  EXPECT_GT(grid.TopRow(), grid.TitleOffset());
  EXPECT_EQ(grid.VertScrollBar().Applied().Pos, grid.TopRow() - grid.TitleOffset() + 1);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(CurrentId(), 100);
  EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
  EXPECT_TRUE(CurrentRowInView());

  // A plain wheel scrolls the rows, a row per notch; the record stays where it is.
  const int bottomTop = grid.TopRow();
  Wheel(3);
  EXPECT_EQ(CurrentId(), 100);
  EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
  EXPECT_EQ(grid.TopRow(), bottomTop - 3);

  // The bar moves the rows only: the record stays where it is.
  Key(Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(grid.TopRow(), grid.TitleOffset());
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  EXPECT_EQ(grid.TopRow(), grid.TitleOffset() + page - 1);
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QApplication::processEvents();
  EXPECT_EQ(LastFullRow(), grid.RowCount() - 1);
  EXPECT_EQ(CurrentId(), 1);
}

TEST_F(MemModeTest, SmoothStepScrollsByPixels) {
  grid.VertScrollBar().SetSmoothStep(true);
  Open(100);
  ASSERT_EQ(grid.VertScrollPos(), 0);
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  // Part of a row: the step is the base grid's, smaller than a row.
  EXPECT_EQ(grid.VertScrollPos(), grid.GetVertScrollStep());
  EXPECT_LT(grid.GetVertScrollStep(), grid.GetRowHeights(grid.TitleOffset()));
  EXPECT_EQ(CurrentId(), 1);
  // After a new size the page is the rows' area and the bar's far end shows the last row whole,
  // also above footer rows.
  for (int footers : {0, 2}) {
    SCOPED_TRACE(testing::Message() << footers << " footer rows");
    grid.SetFooterRowCount(footers);
    grid.resize(grid.width(), grid.height() + 10);
    QApplication::processEvents();
    const TGridAxisLayoutX before = grid.CalcDrawInfo().Vert;
    EXPECT_EQ(grid.VertPageSize(), before.ScrollAreaEnd - before.FixedEnd);
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    const TGridAxisLayoutX v = grid.CalcDrawInfo().Vert;
    EXPECT_EQ(grid.VertScrollPos(), grid.VertScrollExtent() - (v.ScrollAreaEnd - v.FixedEnd));
    const QRect last = grid.CellRect(grid.IndicatorOffset(), grid.RowCount() - 1);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.bottom() + 1 + v.LineWidth, v.ScrollAreaEnd);
  }
  grid.SetFooterRowCount(0);
  EXPECT_EQ(CurrentId(), 1);
  // Moving the record brings its row back into view.
  Key(Qt::Key_Down);
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_TRUE(CurrentRowInView());
}

// Each wheel mode from one place (record 50, shown at the bottom), whole notches and the same
// notches sent in parts, over the rows and over the bar, which is the grid's: Shift moves the
// record, Ctrl the view by a page, a plain wheel a row.
TEST_F(MemModeTest, TheWheelsModesMoveTheRecordOrTheRows) {
  Open(100);
  const int start = 50;
  const auto restart = [&] {
    Key(Qt::Key_Home, Qt::ControlModifier);
    ds.MoveBy(start - 1);
    QApplication::processEvents();
  };
  restart();
  const int top = grid.TopRow();
  const int page = LastFullRow() - top + 1;
  ASSERT_EQ(grid.Row(), LastFullRow());
  ASSERT_GT(top - grid.TitleOffset(), page) << "room to scroll up by a page";
  struct Case {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    int notches;  // positive: up
    int record;   // expected afterwards
    int topRow;   // expected afterwards, or -1: any that shows the record
  } cases[] = {
      {"plain down", Qt::NoModifier, -1, start, top + 1},
      {"plain up twice", Qt::NoModifier, 2, start, top - 2},
      {"Ctrl down", Qt::ControlModifier, -1, start, top + page - 1},
      {"Ctrl up", Qt::ControlModifier, 1, start, top - page},
      {"Shift down", Qt::ShiftModifier, -1, start + 1, top + 1},
      {"Shift up", Qt::ShiftModifier, 1, start - 1, top},
      {"Shift+Ctrl down", Qt::ShiftModifier | Qt::ControlModifier, -1, start + page, -1},
      {"Shift+Ctrl up twice", Qt::ShiftModifier | Qt::ControlModifier, 2, start - 2 * page, -1},
  };
  for (const bool overBar : {false, true}) {
    for (const int parts : {1, 4}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " in " << parts << " parts" << (overBar ? " over the bar" : ""));
        restart();
        ASSERT_EQ(grid.TopRow(), top);
        Wheel(c.notches, c.modifiers, parts, overBar ? grid.verticalScrollBar() : nullptr);
        EXPECT_EQ(CurrentId(), c.record);
        EXPECT_EQ(grid.Row(), grid.TitleOffset() + c.record - 1);
        if (c.topRow >= 0) EXPECT_EQ(grid.TopRow(), c.topRow);
        else EXPECT_TRUE(CurrentRowInView());
      }
    }
  }
  // Less than a notch does nothing until the turn completes one.
  restart();
  WheelDelta(-60);
  WheelDelta(-30);
  EXPECT_EQ(grid.TopRow(), top);
  WheelDelta(-30);
  EXPECT_EQ(grid.TopRow(), top + 1);
  EXPECT_EQ(CurrentId(), start);
  // The grid's wheel events come first and may keep the wheel.
  grid.OnMouseWheelDown = [](TCustomDBGridX*, bool& handled) { handled = true; };
  for (QWidget* over : {static_cast<QWidget*>(grid.viewport()), static_cast<QWidget*>(grid.verticalScrollBar())}) {
    Wheel(-1, Qt::ShiftModifier, 1, over);
    Wheel(-1, Qt::NoModifier, 1, over);
    EXPECT_EQ(CurrentId(), start);
    EXPECT_EQ(grid.TopRow(), top + 1);
  }
}

TEST_F(MemModeTest, WithPixelScrollingThePlainAndCtrlWheelScrollByPixels) {
  grid.VertScrollBar().SetSmoothStep(true);
  Open(100);
  ASSERT_EQ(grid.VertScrollPos(), 0);
  Wheel(-1);
  EXPECT_EQ(grid.VertScrollPos(), grid.GetVertScrollStep());
  Wheel(-1, Qt::ControlModifier, 3);
  EXPECT_EQ(grid.VertScrollPos(), grid.GetVertScrollStep() + grid.VertPageSize());
  Wheel(1);
  EXPECT_EQ(grid.VertScrollPos(), grid.VertPageSize());
  EXPECT_EQ(CurrentId(), 1);
  // Shift still moves the record, and its row comes into view.
  Wheel(-1, Qt::ShiftModifier);
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_TRUE(CurrentRowInView());
}

// Typing into the grid finds record 50 of 100: its row stands in the middle of the rows shown,
// not at the bottom edge; near the end the view stops at the last row.
TEST_F(MemModeTest, IncrementalSearchCentresTheFoundRow) {
  grid.SetOptions(grid.Options() & ~dgEditing);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  Open(100);
  grid.SetSelectedIndex(1);
  QTest::keyClicks(&grid, QStringLiteral("item 50"));
  ASSERT_TRUE(grid.IncrementalSearchActive());
  ASSERT_EQ(CurrentId(), 50);
  const int shown = LastFullRow() - grid.TopRow() + 1;
  EXPECT_EQ(grid.Row() - grid.TopRow(), shown / 2);
  QTest::keyClick(&grid, Qt::Key_Escape);
  ASSERT_FALSE(grid.IncrementalSearchActive());
  QTest::keyClicks(&grid, QStringLiteral("item 99"));
  ASSERT_EQ(CurrentId(), 99);
  EXPECT_EQ(LastFullRow(), grid.RowCount() - 1);
  EXPECT_TRUE(CurrentRowInView());
  QTest::keyClick(&grid, Qt::Key_Escape);
}

TEST_F(MemModeTest, TheCentreCanKeepTheRecordWindow) {
  TDBGridXCenter center;
  center.SetMemTableModeAllowed(false);
  grid.SetCenter(&center);
  Open(100);
  EXPECT_FALSE(grid.IsMemTableScrollEnabled());
  // A record window: only the rows that fit.
  EXPECT_LT(DataRows(), 20);
  EXPECT_EQ(DataRows(), grid.DataLinkX().RecordCount());
  grid.SetCenter(nullptr);
}

TEST_F(MemModeTest, RowsKeepTheirRecordsHeightsThroughEveryKindOfViewChange) {
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) {
    height = 20 + int(ds.FieldByName(QStringLiteral("ID"))->AsInteger());
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(6);
  ExpectHeightsFollowRecords();

  struct Step {
    const char* what;
    std::function<void()> run;
    int rows;
  };
  const std::vector<Step> steps = {
      {"insert before record 3 and post as 7",
       [&] {
         ds.SetRecNo(3);
         ds.Insert();
         ds.FieldByName(QStringLiteral("ID"))->SetValue(7);
         ds.Post();
       },
       7},
      {"append 8", [&] { ds.Append(); ds.FieldByName(QStringLiteral("ID"))->SetValue(8); ds.Post(); }, 8},
      {"change record 8 to 30", [&] { ds.Edit(); ds.FieldByName(QStringLiteral("ID"))->SetValue(30); ds.Post(); }, 8},
      {"delete the second record", [&] { ds.SetRecNo(2); ds.Delete(); }, 7},
      {"sort descending", [&] { ds.SetSort(QStringLiteral("[ID] DESC")); }, 7},
      {"cancel an insert", [&] { ds.Insert(); ds.Cancel(); }, 7},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    QApplication::processEvents();
    EXPECT_EQ(DataRows(), step.rows);
    ExpectHeightsFollowRecords();
    EXPECT_EQ(grid.IdAtRow(grid.Row()), CurrentId());
  }
}

TEST_F(MemModeTest, TheDetailPanelGrowsOnlyItsRowAndGivesTheRecordsHeightBack) {
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) {
    height = 20 + int(ds.FieldByName(QStringLiteral("ID"))->AsInteger());
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(6, 400, 400);
  grid.RowDetailPanel().SetActive(true);
  ds.SetRecNo(2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const int panel = grid.RowDetailPanel().Height();
  const int first = grid.TitleOffset();
  EXPECT_EQ(grid.GetCellRowHeights(first + 1), 22 + panel);
  EXPECT_EQ(grid.GetCellRowHeights(first), 21);
  EXPECT_EQ(grid.GetCellRowHeights(first + 2), 23);
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(false));
  QApplication::processEvents();
  ExpectHeightsFollowRecords();
}

// The tip of a cut text on the row the panel is open on stands over the row's text, not over
// the middle of row and panel together.
TEST_F(MemModeTest, ACellTipOnTheOpenDetailRowKeepsToTheRowsOwnHeight) {
  Open(6, 400, 400);
  TColumnX* name = grid.GetColumn(1);
  name->SetWidth(30);
  name->SetToolTips(true);
  grid.RowDetailPanel().SetActive(true);
  ds.SetRecNo(2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const int row = grid.TitleOffset() + 1;
  const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), row);
  const int own = grid.RowDetailPanel().OwnRowHeight();
  ASSERT_GT(cell.height(), own + 20);
  TCustomDBGridX::HintX hint;
  ASSERT_TRUE(grid.CalcHint(QPoint(cell.center().x(), cell.top() + own / 2), hint));
  EXPECT_EQ(hint.CursorRect.height(), own);
  EXPECT_LT(hint.Pos.y(), cell.top() + own);
}

// Without auto-fit every record row takes the data row height, whatever changed it: the row
// settings, the font, or auto-fit switched off after fitting rows of their own heights.
TEST_F(MemModeTest, EveryRecordRowTakesANewDataRowHeight) {
  Open(8, 400, 400);
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"RowHeight", [&] { grid.SetRowHeight(40); }},
      {"RowLines", [&] { grid.SetRowLines(3); }},
      {"a larger font",
       [&] {
         QFont big = grid.font();
         big.setPointSize(big.pointSize() * 2);
         grid.setFont(big);
       }},
      {"auto-fit switched off",
       [&] {
         grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) { height = 20 + int(CurrentId()); };
         grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
         QApplication::processEvents();
         ExpectHeightsFollowRecords();
         grid.SetOptionsX(grid.OptionsX() & ~dghAutoFitRowHeight);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = grid.DataRowHeight();
    c.change();
    QApplication::processEvents();
    if (std::string(c.what) != "auto-fit switched off") {
      EXPECT_GT(grid.DataRowHeight(), before);
    }
    ASSERT_GE(grid.GetRecordRowCount(), 8);
    for (int r = 0; r < grid.GetRecordRowCount(); ++r)
      EXPECT_EQ(grid.GetCellRowHeights(r + grid.TitleOffset()), grid.DataRowHeight()) << "data row " << r;
  }
}

TEST_F(MemModeTest, AutoFitMeasuresTheContentAndNoVisibleColumnMeansZero) {
  Open(3, 400, 300);
  grid.GetColumn(1)->SetWidth(60);
  grid.GetColumn(1)->SetWordWrap(true);
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("a long name that wraps over several lines here"));
  ds.Post();
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  QApplication::processEvents();
  const int first = grid.GetCellRowHeights(grid.TitleOffset());
  EXPECT_GT(grid.GetCellRowHeights(grid.TitleOffset() + 1), 2 * first);
  EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset() + 2), first);

  int seen = -1;
  grid.OnGetRowHeight = [&](TCustomDBGridX*, int& height) { seen = height; };
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetVisible(false);
  QApplication::processEvents();
  grid.UpdateRowHeight(0);
  EXPECT_EQ(seen, 0);
}

// A fitted row measures the cell as it is painted: the text the cell hooks give it, in the room
// the edit button and the tree indent leave; a picture by its height scaled to the column.
TEST(MemTableFitHeights, RowsFitTheCellAsPaintedAndPicturesByTheirScaledHeight) {
  QImage tall(40, 120, QImage::Format_RGB32);
  tall.fill(Qt::darkGreen);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tall.save(&buffer, "PNG");
  const QString words = QStringLiteral("wide wide wide");

  struct Case {
    const char* what;
    std::function<void(TCustomDBGridX&, TColumnX&)> setUp;
    bool grows;
  };
  const std::vector<Case> cases = {
      {"text that fits", [](TCustomDBGridX&, TColumnX&) {}, false},
      {"an edit button always shown narrows the text",
       [](TCustomDBGridX&, TColumnX& name) {
         name.EditButtons().Add();
         name.SetAlwaysShowEditButton(true);
       },
       true},
      {"the grid's cell hook widens the font",
       [](TCustomDBGridX& grid, TColumnX&) {
         grid.OnGetCellParams = [](TCustomDBGridX*, TColumnX* column, TFontX& font, TColor&, TGridDrawState) {
           if (column->Index() == 0) font.Font.setPointSize(font.Font.pointSize() * 2);
         };
       },
       true},
      {"the column's cell hook lengthens the text",
       [](TCustomDBGridX&, TColumnX& name) {
         name.OnGetCellParams = [](TColumnX*, bool, TAxisColCellParamsX& params) { params.Text += QStringLiteral(" wide"); };
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX data;
    AddFields(data, {{"Name", mfcString, ftWideString, 100}, {"Picture", mfcBlob, ftGraphic}});
    AddRow(data, {words, png});
    MemTableDataSet ds{&data};
    DataSource source;
    RecordingGrid grid;
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, 500, 300);
    TColumnX& name = *grid.GetColumn(0);
    name.SetWordWrap(true);
    name.SetWidth(QFontMetrics(name.Font().Font).horizontalAdvance(words) + 8);
    grid.GetColumn(1)->SetVisible(false);
    c.setUp(grid, name);
    grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
    QApplication::processEvents();
    const int row = grid.TitleOffset();
    if (c.grows) EXPECT_GT(grid.GetCellRowHeights(row), grid.DataRowHeight());
    else EXPECT_EQ(grid.GetCellRowHeights(row), grid.DataRowHeight());

    if (std::string(c.what) != "text that fits") continue;
    // The picture column drawn as a picture: 120 high at its own width, half at half the width.
    grid.SetDrawGraphicData(true);
    TColumnX& picture = *grid.GetColumn(1);
    picture.SetVisible(true);
    picture.SetWidth(40);
    grid.RecalcRowHeights();
    EXPECT_EQ(grid.GetCellRowHeights(row), 120);
    picture.SetWidth(20);
    grid.RecalcRowHeights();
    EXPECT_EQ(grid.GetCellRowHeights(row), 60);
    const QImage shot = grid.grab().toImage();
    const QRect cell = grid.CellRect(picture.Index() + grid.IndicatorOffset(), row);
    EXPECT_EQ(shot.pixelColor(cell.center()), QColor(Qt::darkGreen));
  }
}

// A fitting pass keeps each font's metrics: every height must equal the one measured with
// metrics built afresh, also when fonts come back in another order and equal fonts share.
// The definitions' looks reach the dataset's fields at open, so a grid shows them from the
// start: label, display format and width, with the edit mask and the limits; a structure made
// from a dataset's fields takes the mask and limits back.
TEST(MemTableFieldLooks, TheDefinitionsReachTheGridAtOpenAndComeBackFromFields) {
  TMemTableDataX data;
  AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Qty", mfcNumeric, ftFloat}, {"Name", mfcString, ftWideString, 20}});
  {
    TMTDataStructX& s = data.DataStruct();
    ScopedStructUpdate update(s);
    TMTDataFieldX* qty = s.FieldByName(QStringLiteral("Qty"));
    qty->SetDisplayLabel(QStringLiteral("数量"));
    qty->SetDisplayFormat(QStringLiteral("0.00"));
    qty->SetDisplayWidth(12);
    qty->SetEditMask(QStringLiteral("999;0;_"));
    qty->SetMinValue(1);
    qty->SetMaxValue(500);
    s.FieldByName(QStringLiteral("Name"))->SetEditMask(QStringLiteral(">LL;0;_"));
  }
  AddRow(data, {1, 2.5, QStringLiteral("a")});
  MemTableDataSet ds(&data);
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  ShowGrid(grid, source);
  ds.Open();
  QApplication::processEvents();
  TColumnX* column = grid.GetFieldColumns(QStringLiteral("Qty"));
  EXPECT_EQ(column->Title().Caption(), QStringLiteral("数量"));
  const Field* qty = ds.FieldByName(QStringLiteral("Qty"));
  EXPECT_EQ(qty->DisplayText(), QStringLiteral("2.50"));
  EXPECT_EQ(qty->DisplayWidth(), 12);
  EXPECT_EQ(qty->EditMask(), QStringLiteral("999;0;_"));
  EXPECT_EQ(qty->MinValue(), 1);
  EXPECT_EQ(qty->MaxValue(), 500);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Name"))->EditMask(), QStringLiteral(">LL;0;_"));

  TMemTableDataX copy;
  TMTDataFieldX* back = copy.DataStruct().CreateFieldFromField(*qty);
  EXPECT_EQ(back->DisplayLabel(), QStringLiteral("数量"));
  EXPECT_EQ(back->EditMask(), QStringLiteral("999;0;_"));
  EXPECT_EQ(back->MinValue(), 1);
  EXPECT_EQ(back->MaxValue(), 500);
}

TEST(FitFontCacheTest, CachedHeightsEqualTheFreshMeasure) {
  QFont small = QApplication::font();
  small.setPointSize(8);
  QFont big = QApplication::font();
  big.setPointSize(16);
  QFont bold = small;
  bold.setBold(true);
  const QString longText = QStringLiteral("a long name that wraps over several lines of its column");
  const QString chinese = QStringLiteral("无线蓝牙耳机 降噪款 黑色 大容量电池");
  struct Case {
    QFont font;
    int width;
    bool wrap;
    QString text;
  } cases[] = {
      {small, 60, true, longText}, {big, 60, true, longText},     {bold, 60, true, longText},
      {small, 60, false, longText}, {big, 400, true, longText},   {small, 60, true, QString()},
      {big, 80, true, chinese},    {small, 80, true, QStringLiteral("one\ntwo\nthree")},
      {bold, 1, true, QStringLiteral("x y")}, {small, 60, true, longText},  // small again: reused
  };
  FitFontCacheX cache;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.font.toString().toStdString() + " " + std::to_string(c.width) + " " + c.text.toStdString());
      EXPECT_EQ(cache.TextHeight(c.font, c.width, c.wrap, c.text), MeasureFitTextHeightX(c.font, c.width, c.wrap, c.text));
    }
  }
  EXPECT_EQ(cache.FontCount(), 3);
  // A wrapped long text grows; the same in one line does not.
  EXPECT_GT(MeasureFitTextHeightX(small, 60, true, longText), MeasureFitTextHeightX(small, 60, false, longText));
}

// Fitted rows over columns of different fonts equal the fresh measure of each record.
TEST_F(MemModeTest, FittedRowsEqualTheFreshMeasureOfEveryColumnFont) {
  Open(6, 500, 400);
  const QStringList names = {QStringLiteral("short"), QStringLiteral("a long name that wraps over several lines here"),
                             QString(), QStringLiteral("无线蓝牙耳机 降噪款 黑色 大容量电池"),
                             QStringLiteral("one\ntwo"), QStringLiteral("mid length name here")};
  for (int i = 0; i < names.size(); ++i) {
    ds.SetRecNo(i + 1);
    ds.Edit();
    ds.FieldByName(QStringLiteral("Name"))->SetValue(names[i]);
    ds.FieldByName(QStringLiteral("Kind"))->SetValue(i % 2 ? QStringLiteral("b b b b b b b b") : QStringLiteral("a"));
    ds.Post();
  }
  TFontX big{grid.font(), clWindowText};
  big.Font.setPointSize(15);
  TFontX bold{grid.font(), clWindowText};
  bold.Font.setBold(true);
  grid.GetColumn(1)->SetWidth(70);
  grid.GetColumn(1)->SetWordWrap(true);
  grid.GetColumn(1)->SetFont(big);
  grid.GetColumn(2)->SetWidth(50);
  grid.GetColumn(2)->SetWordWrap(true);
  grid.GetColumn(2)->SetFont(bold);
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  QApplication::processEvents();
  const int margin = grid.CellTextMargin();
  for (int r = 0; r < grid.GetRecordRowCount(); ++r) {
    int expected = 0;
    {
      ScopedRowReadX read(grid, r);
      for (int c = 0; c < grid.DBColumns().Count(); ++c) {
        TColumnX* column = grid.GetColumn(c);
        const int width = std::max(1, column->GetDisplayWidth() - 2 * margin);
        expected = std::max(expected, MeasureFitTextHeightX(column->Font().Font, width, column->WordWrap(),
                                                            column->GetDisplayText()) + margin);
      }
    }
    EXPECT_EQ(grid.GetCellRowHeights(r + grid.TitleOffset()), expected) << "data row " << r;
  }
  // The wrapped rows did grow: the check above compared real content.
  EXPECT_GT(grid.GetCellRowHeights(grid.TitleOffset() + 1), grid.GetCellRowHeights(grid.TitleOffset()));
}

TEST_F(MemModeTest, TheCurrentRowFollowsTheTablesCurrentRecord) {
  Open(100);
  ds.SetRecNo(80);
  QApplication::processEvents();
  EXPECT_EQ(grid.Row(), grid.TitleOffset() + 79);
  EXPECT_TRUE(CurrentRowInView());
  ds.First();
  QApplication::processEvents();
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  EXPECT_EQ(grid.TopRow(), grid.TitleOffset());
  // A click moves the record to the clicked row without scrolling.
  const QRect third = grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset() + 2);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(grid.Row(), grid.TitleOffset() + 2);
  EXPECT_EQ(grid.TopRow(), grid.TitleOffset());
  // Auto-scroll beyond the bottom edge takes the record just below the last whole row.
  const int last = LastFullRow();
  grid.TimedScroll(8);
  QApplication::processEvents();
  EXPECT_EQ(grid.IdAtRow(grid.Row()), CurrentId());
  EXPECT_EQ(grid.Row(), last + 1);
  EXPECT_TRUE(CurrentRowInView());
  const int top = grid.TopRow();
  grid.TimedScroll(4);
  QApplication::processEvents();
  EXPECT_EQ(grid.Row(), top - 1);
  EXPECT_TRUE(CurrentRowInView());
  // Without a current record the first scrollable row is current.
  while (!ds.IsEmpty()) ds.Delete();
  QApplication::processEvents();
  EXPECT_EQ(DataRows(), 1);
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
}

TEST_F(MemModeTest, TheFilterRowAndASavedPositionKeepTheRows) {
  Open(100);
  ds.SetRecNo(40);
  QApplication::processEvents();
  const int distance = grid.Row() - grid.TopRow();
  ASSERT_GT(grid.TopRow(), grid.TitleOffset());
  // A walk over the records (an export, a copy) comes back to the same row at the same place.
  grid.SaveCurrentPosition();
  ds.First();
  ds.Last();
  grid.RestoreCurrentPosition();
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 40);
  EXPECT_EQ(grid.Row() - grid.TopRow(), distance);
  // The filter row under the titles is one more fixed row; the records keep their rows.
  grid.STFilter().SetLocation(stflUnderTitleFilterX);
  grid.STFilter().SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.FixedRows(), 2);
  EXPECT_EQ(grid.RowCount() - grid.FixedRows(), 100);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 40);
  grid.STFilter().SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.RowCount() - grid.FixedRows(), 100);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 40);
}

// Fixed rows coming and going (the filter row under the titles, the titles) and a record moved by
// its new key: every record row keeps its own record's height.
TEST_F(MemModeTest, RecordRowsKeepTheirHeightsAsFixedRowsComeAndGo) {
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) {
    height = 20 + int(ds.FieldByName(QStringLiteral("ID"))->AsInteger());
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(6, 400, 400);
  ExpectHeightsFollowRecords();
  grid.STFilter().SetLocation(stflUnderTitleFilterX);
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on ? "filter row on" : "filter row off");
    grid.STFilter().SetVisible(on);
    QApplication::processEvents();
    ExpectHeightsFollowRecords();
  }
  for (const bool titles : {false, true}) {
    SCOPED_TRACE(titles ? "titles on" : "titles off");
    grid.SetOptions(titles ? grid.Options() | dgTitles : grid.Options() & ~dgTitles);
    QApplication::processEvents();
    ExpectHeightsFollowRecords();
  }
  // A record moved by its new key keeps its own height.
  ds.SetSort(QStringLiteral("[ID]"));
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName(QStringLiteral("ID"))->SetValue(9);
  ds.Post();
  QApplication::processEvents();
  ExpectHeightsFollowRecords();
  EXPECT_EQ(grid.IdAtRow(grid.Row()), CurrentId());
}

// The detail panel's height stays with the current record's row when the record moves by its new
// key and when a record above it is deleted; every other row has its record's height.
TEST_F(MemModeTest, TheDetailPanelsHeightFollowsItsRecordMovedOrARecordAboveDeleted) {
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) {
    height = 20 + int(ds.FieldByName(QStringLiteral("ID"))->AsInteger());
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(6, 400, 400);
  ds.SetSort(QStringLiteral("[ID]"));
  grid.RowDetailPanel().SetActive(true);
  ds.SetRecNo(2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const int panel = grid.RowDetailPanel().Height();
  ds.Edit();
  ds.FieldByName(QStringLiteral("ID"))->SetValue(9);
  ds.Post();
  QApplication::processEvents();
  const bool open = grid.RowDetailPanel().Visible();
  for (int r = 0; r < grid.GetRecordRowCount(); ++r) {
    const int row = r + grid.TitleOffset();
    const int extra = open && row == grid.Row() ? panel : 0;
    EXPECT_EQ(grid.GetCellRowHeights(row), 20 + int(grid.IdAtRow(row)) + extra) << "data row " << r << " open " << open;
  }
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 9);
  // Deleting the record above the panel's row.
  ds.SetRecNo(3);
  QApplication::processEvents();
  if (!grid.RowDetailPanel().Visible()) {
    ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  }
  QApplication::processEvents();
  ds.SetRecNo(1);
  ds.Delete();
  QApplication::processEvents();
  const bool open2 = grid.RowDetailPanel().Visible();
  for (int r = 0; r < grid.GetRecordRowCount(); ++r) {
    const int row = r + grid.TitleOffset();
    const int extra = open2 && row == grid.Row() ? panel : 0;
    EXPECT_EQ(grid.GetCellRowHeights(row), 20 + int(grid.IdAtRow(row)) + extra) << "after delete, data row " << r << " open " << open2;
  }
}

TEST_F(MemModeTest, TheTopmostRowShowsAHiddenDuplicatesValue) {
  Open(30);
  grid.GetColumn(1)->SetWidth(80);
  TColumnX* kind = grid.GetColumn(2);
  kind->SetHideDuplicates(true);
  QApplication::processEvents();
  // Ink in the Kind cell of a grid row: pixels unlike the cell's own background.
  const auto textShown = [&](int row) {
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + 2, row).adjusted(1, 1, -2, -2);
    const QRgb background = image.pixel(cell.right(), cell.center().y());
    int ink = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (image.pixel(x, y) != background) ++ink;
    return ink > 3;
  };
  const int top = grid.TitleOffset();
  EXPECT_TRUE(textShown(top));       // "a"
  EXPECT_FALSE(textShown(top + 1));  // "a" again: hidden
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  ASSERT_EQ(grid.TopRow(), top + 1);
  EXPECT_TRUE(textShown(top + 1));
  EXPECT_FALSE(textShown(top + 2));
}

// A lookup column over the in-memory table: every painted cell shows the lookup title of its
// record's key, whatever changed since the last paint: the lookup dataset's records, the grid's
// records (inserted, edited, deleted, re-sorted) and the column's special row.
TEST_F(MemModeTest, LookupCellsFollowTheLookupDataAndTheRecords) {
  TMemTableDataX kindData;
  AddFields(kindData, {{"Code", mfcString, ftWideString, 10}, {"Title", mfcString, ftWideString, 40}});
  AddRow(kindData, {QStringLiteral("a"), QStringLiteral("水果™")});
  AddRow(kindData, {QStringLiteral("b"), QStringLiteral("饮料 🍵")});
  MemTableDataSet kinds{&kindData};
  kinds.Open();
  Open(8, 400, 300);
  grid.GetColumn(1)->SetWidth(80);
  TColumnX* kind = grid.GetColumn(2);
  TDBLookupDataX& lookup = ShowTitlesOf(kind, "Kind", kinds);
  ASSERT_TRUE(lookup.GetLookupActive());
  QApplication::processEvents();

  // What a paint puts in the lookup cells, by record ID.
  std::map<qint64, QString> shown;
  kind->OnGetCellParams = [&](TColumnX*, bool editMode, TAxisColCellParamsX& params) {
    if (!editMode) shown[ds.FieldByName(QStringLiteral("ID"))->AsLargeInt()] = params.Text;
  };
  const auto expectShown = [&](const QString& missing) {
    shown.clear();
    grid.viewport()->repaint();
    std::map<qint64, QString> expected;
    for (int r = 0; r < grid.GetRecordRowCount(); ++r) {
      ScopedRowReadX read(grid, r);
      const Variant title = kinds.Lookup(QStringLiteral("Code"), ds.FieldByName(QStringLiteral("Kind"))->Value(),
                                         QStringLiteral("Title"));
      expected[ds.FieldByName(QStringLiteral("ID"))->AsLargeInt()] = title.IsEmpty() ? missing : title.ToString();
    }
    EXPECT_EQ(shown, expected);
  };
  const auto setKind = [&](const QString& value) {
    ds.Edit();
    ds.FieldByName(QStringLiteral("Kind"))->SetValue(value);
  };
  const auto retitle = [&](const QString& code, const QString& title) {
    ASSERT_TRUE(kinds.Locate(QStringLiteral("Code"), code, 0));
    kinds.Edit();
    kinds.FieldByName(QStringLiteral("Title"))->SetValue(title);
    kinds.Post();
  };
  expectShown(QString());

  struct Step {
    const char* what;
    std::function<void()> run;
    QString missing = QString();
  };
  const std::vector<Step> steps = {
      {"a lookup title edited", [&] { retitle(QStringLiteral("b"), QStringLiteral("饮料 新")); }},
      {"a lookup record added", [&] {
         kinds.Append();
         kinds.FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("c"));
         kinds.FieldByName(QStringLiteral("Title"))->SetValue(QStringLiteral("其他 😀"));
         kinds.Post();
         ds.SetRecNo(5);
         setKind(QStringLiteral("c"));
         ds.Post();
       }},
      {"a key typed and not posted yet", [&] { ds.SetRecNo(2); setKind(QStringLiteral("b")); }},
      {"the edit cancelled", [&] { ds.Cancel(); }},
      {"a record inserted before record 3", [&] {
         ds.SetRecNo(3);
         ds.Insert();
         ds.FieldByName(QStringLiteral("ID"))->SetValue(9);
         ds.FieldByName(QStringLiteral("Kind"))->SetValue(QStringLiteral("c"));
         ds.Post();
       }},
      {"the second record deleted", [&] { ds.SetRecNo(2); ds.Delete(); }},
      {"sorted descending", [&] { ds.SetSort(QStringLiteral("[ID] DESC")); }},
      {"the lookup dataset filtered", [&] {
         kinds.SetFilter(QStringLiteral("Code <> 'c'"));
         kinds.SetFiltered(true);
       }},
      {"a lookup record deleted", [&] {
         ASSERT_TRUE(kinds.Locate(QStringLiteral("Code"), QStringLiteral("a"), 0));
         kinds.Delete();
       }},
      {"a special row for keys the list lacks",
       [&] {
         TSpecRowX& special = kind->DropDownSpecRow();
         special.SetCellsText(QStringLiteral("(无)"));
         special.SetShowIfNotInKeyList(true);
         special.SetVisible(true);
       },
       QStringLiteral("(无)")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    QApplication::processEvents();
    expectShown(step.missing);
  }
}

}  // namespace
}  // namespace velmora::grid
