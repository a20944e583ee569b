// Events and centre hooks that take a step over: a data cell's tool tip and the pause before
// it, the value hidden duplicates are compared by, the drop-down list's events kept on the
// column's popup list, and a centre of the program's own that paints cells and titles, sizes
// the record numbers and fills filter lists.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/lookup/popup_data_grid.h"
#include "grid/data/grid/st_column_filter.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/axis/grid_line_params.h"

#include <QHelpEvent>

namespace velmora::grid {
namespace {

// Five records in a 560 by 220 grid. The helpers turn a data column and data row into a grid cell
// by adding the indicator and title offsets.
class TakeOverTest : public ::testing::Test {
 protected:
  TakeOverTest() : d(5) {
    d.items.Open();
    ShowGrid(grid, d.source, 560, 220);
  }
  // Returns the cell's centre in viewport coordinates, the space that CalcHint, CalcHintPause and
  // the viewport's mouse events use.
  QPoint CellPoint(int dataCol, int dataRow) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), dataRow + grid.TitleOffset()).center();
  }
  // The same cell moved into the grid widget's coordinates, because grab() images the whole
  // widget, not just the viewport.
  QRect CellInGrab(int dataCol, int dataRow) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), dataRow + grid.TitleOffset())
        .translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
  }

  GridDb d;
  RecordingGrid grid;
};

TEST_F(TakeOverTest, HintEventsGiveTheTipAndItsPauseGridFirstThenColumn) {
  TColumnX* name = grid.GetColumn(1);
  TColumnX* price = grid.GetColumn(2);
  std::vector<std::string> calls;
  // The grid's handler runs first for every cell. It fills the tip only for the name column; for
  // the others it returns without marking the tip processed, which lets the column's own handler
  // run.
  grid.OnDataHintShow = [&](TCustomDBGridX*, QPoint, TGridCoord cell, QPoint inCell, TColumnX* column,
                            TDBGridXDataHintParams& params, bool& processed) {
    calls.push_back("grid");
    // inCell is relative to the cell's top-left corner.
    EXPECT_TRUE(grid.CellRect(cell.X, cell.Y).contains(inCell + grid.CellRect(cell.X, cell.Y).topLeft()));
    if (column != name) return;
    params.HintStr = QStringLiteral("规格：蓝色 誠品");
    params.HintColor = TColor::Rgb(255, 255, 0);
    processed = true;
  };
  price->OnDataHintShow = [&](TCustomDBGridX*, QPoint, TGridCoord, QPoint, TColumnX*,
                              TDBGridXDataHintParams& params, bool& processed) {
    calls.push_back("price");
    params.HintStr = QStringLiteral("价格");
    processed = true;
  };
  TCustomDBGridX::HintX hint;
  // Neither column has ToolTips: only the events give tips.
  ASSERT_TRUE(grid.CalcHint(CellPoint(1, 0), hint));
  EXPECT_EQ(hint.Text, QStringLiteral("规格：蓝色 誠品"));
  EXPECT_TRUE(hint.CellTip);
  hint = {};
  ASSERT_TRUE(grid.CalcHint(CellPoint(2, 1), hint));
  EXPECT_EQ(hint.Text, QStringLiteral("价格"));
  hint = {};
  // Column 3 has no handler and no ToolTips, so it gets no tip. The calls are grid for name, grid
  // then price for price, and grid alone for column 3.
  EXPECT_FALSE(grid.CalcHint(CellPoint(3, 1), hint));
  EXPECT_EQ(calls, (std::vector<std::string>{"grid", "grid", "price", "grid"}));
  // A real tool-tip request over the name cell shows the event's text in the cell tip window.
  const QPoint at = CellPoint(1, 0);
  // A real tool-tip event at the name cell, sent to the viewport with its global position as Qt
  // requires.
  QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid.viewport(), &help);
  TGridToolTipsWindowX* window = grid.findChild<TGridToolTipsWindowX*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->text(), QStringLiteral("规格：蓝色 誠品"));

  // The pause: the grid's event, else the column's, else the usual rules.
  const int usual = grid.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &grid);
  grid.OnHintShowPause = [&](TCustomDBGridX*, QPoint, TGridCoord, QPoint, TColumnX* column, int& pause,
                             bool& processed) {
    if (column != name) return;
    pause = 777;
    processed = true;
  };
  // The column's handler receives the usual wake-up delay as its starting pause.
  price->OnHintShowPause = [&](TCustomDBGridX*, QPoint, TGridCoord, QPoint, TColumnX*, int& pause, bool& processed) {
    EXPECT_EQ(pause, usual);
    pause = 55;
    processed = true;
  };
  // With ToolTips on, column 3's pause under the usual rules is 0. Column 0 has neither a handler
  // nor ToolTips and gets the style's delay.
  grid.GetColumn(3)->SetToolTips(true);
  EXPECT_EQ(grid.CalcHintPause(CellPoint(1, 1)), 777);
  EXPECT_EQ(grid.CalcHintPause(CellPoint(2, 1)), 55);
  EXPECT_EQ(grid.CalcHintPause(CellPoint(3, 1)), 0);
  EXPECT_EQ(grid.CalcHintPause(CellPoint(0, 1)), usual);
}

TEST_F(TakeOverTest, HiddenDuplicatesCompareTheHandlersValues) {
  // The names become 红色 1, 红色 2, 蓝色 3, 蓝色 4 and 蓝色 5. The full texts all differ, but the first
  // words repeat.
  d.db.Exec(QStringLiteral("UPDATE items SET Name = CASE WHEN ID <= 2 THEN '红色 ' || ID ELSE '蓝色 ' || ID END"));
  d.items.Close();
  d.items.Open();
  TColumnX* name = grid.GetColumn(1);
  name->SetHideDuplicates(true);
  // A cell counts as shown when InkIn finds ink in the cell inset by 3 pixels, measured against
  // the colour sampled 2 pixels in from its corner.
  auto shows = [&](int row) {
    const QImage image = grid.grab().toImage();
    const QRect cell = CellInGrab(1, row);
    return InkIn(image, cell.adjusted(3, 3, -3, -3), image.pixel(cell.left() + 2, cell.top() + 2)) > 0;
  };
  // The texts differ: every row shows its name.
  for (int row : {0, 1, 2, 3}) EXPECT_TRUE(shows(row)) << row;
  // Compared by the colour word, the second red and the second and third blue rows are empty.
  int calls = 0;
  name->OnGetHideDuplicatesValue = [&](TCustomDBGridX* g, TColumnX* column, Variant& value) {
    EXPECT_EQ(g, &grid);
    EXPECT_EQ(column, name);
    ++calls;
    // Keeps only the text before the first space, so neighbouring rows are compared by colour
    // word.
    value = Variant(value.ToString().section(QLatin1Char(' '), 0, 0));
  };
  // Repaints, so the next grab uses the handler's values.
  grid.InvalidateGrid();
  EXPECT_TRUE(shows(0));
  // Row 1 repeats row 0's 红色 and row 3 repeats row 2's 蓝色, so both are blank.
  EXPECT_FALSE(shows(1));
  EXPECT_TRUE(shows(2));
  EXPECT_FALSE(shows(3));
  EXPECT_GT(calls, 0);
}

TEST_F(TakeOverTest, DropDownBoxEventsAreThoseOfTheColumnsPopupList) {
  TColumnX* qty = grid.GetColumn(3);
  // No handler has been set yet, so the getter returns an empty one.
  EXPECT_FALSE(qty->OnDropDownBoxGetCellParams());
  int painted = 0;
  qty->SetOnDropDownBoxGetCellParams([&](TCustomDBGridX*, TColumnX*, TFontX&, TColor& background, TGridDrawState) {
    ++painted;
    background = TColor::Rgb(0, 200, 0);
  });
  qty->SetOnDropDownBoxTitleBtnClick([](TCustomDBGridX*, int, TColumnX*) {});
  // The column's setters store their handlers on its popup list, and the getter reads them back
  // from there.
  auto* list = dynamic_cast<TPopupDataGridX*>(qty->GetPopupDataList());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->OnGetCellParams);
  EXPECT_TRUE(list->OnTitleBtnClick);
  // Only the handlers that were set are passed on; the check-button handler stays empty.
  EXPECT_FALSE(list->OnCheckButton);
  EXPECT_TRUE(qty->OnDropDownBoxGetCellParams());
  // The list paints its cells through the column's handler.
  SqliteQueryDataSet cats(d.db.Main());
  d.db.Exec(QStringLiteral("CREATE TABLE cats (Code INTEGER, Title VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (1, '一'), (2, '二')"));
  cats.SetSql(QStringLiteral("SELECT Code, Title FROM cats"));
  cats.Open();
  list->SetListDataSet(&cats);
  list->SetKeyFieldNames(QStringLiteral("Code"));
  list->SetListFieldNames(QStringLiteral("Title"));
  list->SetRowCount(2);
  // grab() paints the list, which calls the column's handler for each cell it draws.
  const QImage image = list->grab().toImage();
  EXPECT_GT(painted, 0);
  bool green = false;
  for (int y = 0; y < image.height() && !green; ++y)
    for (int x = 0; x < image.width() && !green; ++x) green = image.pixelColor(x, y) == QColor(0, 200, 0);
  EXPECT_TRUE(green);
  // cats is a local and is destroyed before the fixture's grid, so the list is detached from it
  // first.
  list->SetListDataSet(nullptr);

  // The text filter stays with the column and replaces the base filter.
  QString filtered;
  qty->OnDropDownBoxApplyTextFilter = [&](TCustomDBGridX* g, TColumnX* column, const QString& field,
                                          TLSAutoFilterTypeX, const QString& text, DataSet* dataSet) {
    EXPECT_EQ(g, &grid);
    EXPECT_EQ(column, qty);
    EXPECT_EQ(dataSet, &cats);
    filtered = field + QLatin1Char('=') + text;
  };
  // The handler takes over the text filtering, so the dataset's own Filter is left empty.
  qty->ApplyDropDownListFilter(&cats, QStringLiteral("Title"), QStringLiteral("一"), lsftBeginsWithX);
  EXPECT_EQ(filtered, QStringLiteral("Title=一"));
  EXPECT_EQ(cats.Filter(), QString());
}

// A lookup cell's list shows its titles' sort markers in the look the grid gives its own.
TEST_F(TakeOverTest, TheDroppedDownListsTitlesTakeTheGridsSortMarkerStyle) {
  d.db.Exec(QStringLiteral("CREATE TABLE cats (Code INTEGER, Title VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (1, 'one'), (2, 'two'), (3, 'three')"));
  SqliteQueryDataSet cats(d.db.Main());
  cats.SetSql(QStringLiteral("SELECT Code, Title FROM cats ORDER BY Code"));
  cats.Open();
  TColumnX* qty = grid.GetColumn(3);
  ShowTitlesOf(qty, "Qty", cats);
  for (const TSortMarkerStyleX style : {smstSolidX, smstClassicX}) {
    SCOPED_TRACE(int(style));
    grid.TitleParams().SetSortMarkerStyle(style);
    grid.setFocus();
    // Clicks the Qty cell, opens its editor with F2, then drops the list down with Alt+Down.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(3, 0));
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* body = QApplication::focusWidget();
    ASSERT_TRUE(body);
    QTest::keyClick(body, Qt::Key_Down, Qt::AltModifier);
    auto* list = dynamic_cast<TPopupDataGridX*>(qty->GetPopupDataList());
    ASSERT_TRUE(list && list->isVisible());
    // The open list's marker style, resolved for its own Style, equals the one the grid was just
    // given.
    EXPECT_EQ(int(list->TitleParams().SortMarkerStyle(list->Style())), int(style));
    // The first Escape closes the list, and the second goes to the editor once the list is closed.
    QTest::keyClick(body, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    QTest::keyClick(body, Qt::Key_Escape);
  }
}

// A program's own centre: green titles, yellow price cells, 40 pixels of record numbers and a
// filter list of its own values.
class OwnCentreX : public TDBGridXCenter {
 public:
  // Gives every Price cell a yellow background through the column-cell hook.
  void ColumnCellParamsHook(TCustomDBGridX*, TColumnX* column, bool, TAxisColCellParamsX& params) override {
    if (column->FieldName() == QLatin1String("Price")) params.Background = TColor::Rgb(255, 255, 0);
  }
  void TitleDrawParamsHook(TCustomDBGridX*, TColumnX*, TGridDrawState, TFontX&, TColor& background,
                           TSortMarkerX&) override {
    background = TColor::Rgb(0, 128, 0);
  }
  // Record numbers get 40 pixels.
  int GetRecNoColumnWidth(TCustomDBGridX*) override { return 40; }
  void DefaultFillSTFilterListDataValues(TCustomDBGridX*, TColumnX*, std::vector<TFilterListItemX>& items) override {
    // Appends a single value of the centre's own to the filter list.
    items.push_back({QStringLiteral("只此一项"), fliValueX});
  }
};

TEST(OwnCentre, ItsHooksPaintMeasureAndFill) {
  ClassicLook classic;
  GridDb d(5);
  d.items.Open();
  OwnCentreX centre;
  RecordingGrid grid;
  // The centre is set before the grid is shown.
  grid.SetCenter(&centre);
  ShowGrid(grid, d.source, 560, 220);
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  QApplication::processEvents();
  // The 40 from the centre's GetRecNoColumnWidth shows up in the indicator width.
  EXPECT_EQ(grid.IndicatorWidth(), 11 + 40);
  const QImage image = grid.grab().toImage();
  const QPoint offset = grid.viewport()->mapTo(&grid, QPoint(0, 0));
  const QRect price = grid.CellRect(2 + grid.IndicatorOffset(), grid.TitleOffset() + 1).translated(offset);
  // Pixels near each cell's bottom-left corner: yellow in the Price cell, not yellow in the Name
  // cell.
  EXPECT_EQ(image.pixelColor(price.left() + 2, price.bottom() - 1), QColor(255, 255, 0));
  const QRect name = grid.CellRect(1 + grid.IndicatorOffset(), grid.TitleOffset() + 1).translated(offset);
  EXPECT_NE(image.pixelColor(name.left() + 2, name.bottom() - 1), QColor(255, 255, 0));
  const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0).translated(offset);
  // A small patch near the title's bottom-left must lie within 30 of the centre's green.
  EXPECT_LT(DistanceFrom(image, QRect(title.left() + 3, title.bottom() - 3, 3, 2), QColor(0, 128, 0)), 30);
  const TFilterListItemsX items = grid.STFilter().BuildFilterListItems(grid.GetColumn(1));
  ASSERT_FALSE(items.empty());
  // The filter list opens with the clear item, and the centre's own value comes last.
  EXPECT_EQ(items.front().kind, fliClearX);
  EXPECT_EQ(items.back().text, QStringLiteral("只此一项"));
}

}  // namespace
}  // namespace velmora::grid
