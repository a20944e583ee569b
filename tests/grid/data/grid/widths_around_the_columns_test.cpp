// Column widths seen from what stands around the columns: a hidden column beside one a double click
// fits, the indicator growing and shrinking under fitted columns, frozen columns beside group rows
// and the row detail panel, columns the grid makes from the fields, a font change and a column
// moved by its title before its border is dragged.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/tools/graphics.h"
#include "grid/data/grid/column.h"
#include "grid/data/panels/row_detail_panel.h"

#include <QFontMetrics>
#include <QTest>

namespace velmora::grid {
namespace {

bool ScrollsSideways(RecordingGrid& g) {
  TCustomGridX::ScrollInfoX info;
  g.GetScrollBarInfo(SB_HORZ, info);
  return info.Max > info.Min && (info.Page == 0 || info.Max - info.Min + 1 > int(info.Page));
}

// Where the last visible column ends, and where the data area ends.
int LastShownRight(RecordingGrid& g) {
  int right = -1;
  for (int i = 0; i < g.DBColumns().Count(); ++i)
    if (g.GetColumn(i)->Visible()) right = g.CellRect(i + g.IndicatorOffset(), g.TitleOffset()).right();
  return right + 1;
}
int DataRight(RecordingGrid& g) { return g.viewport()->width() - g.OutBoundaryData().RightIndent(); }

class AroundTheColumns : public ::testing::Test {
 protected:
  explicit AroundTheColumns(bool ownColumns = true) {
    if (ownColumns)
      for (const char* name : {"ID", "Name", "Price", "Qty"})
        grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    d.items.Open();
    ShowGrid(grid, d.source, 520, 220);
  }
  int Raw(int dataCol) const { return dataCol + grid.IndicatorOffset(); }
  QPoint Border(int dataCol) {
    const QRect title = grid.CellRect(Raw(dataCol), 0);
    return {title.right() + 1, title.center().y()};
  }
  void Drag(const QPoint& from, int dx) {
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(dx / 2, 0));
    QTest::mouseMove(grid.viewport(), from + QPoint(dx, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    QApplication::processEvents();
  }
  void Fit(int width) {
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) {
      grid.GetColumn(i)->SetVisible(true);
      grid.GetColumn(i)->SetWidth(width);
    }
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
  }

  GridDb d{30};
  RecordingGrid grid;
};

// Under fitting, a double click fits a column whose next column is hidden: the hidden column's
// weight is not what gives or takes the change, so shown again it takes the share it had; the
// visible columns still fill the client.
TEST_F(AroundTheColumns, AFittedColumnsDoubleClickLeavesTheHiddenNextColumnsShare) {
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "double click" : "the column's own fit");
    Fit(100);
    TColumnX* hidden = grid.GetColumn(2);
    const int hiddenBase = hidden->PropWidth();
    const int hiddenShare = grid.GetColWidths(Raw(2));
    hidden->SetVisible(false);
    QApplication::processEvents();
    if (byMouse) QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
    else grid.GetColumn(1)->OptimizeWidth();
    QApplication::processEvents();
    EXPECT_EQ(LastShownRight(grid), DataRight(grid));
    EXPECT_EQ(hidden->PropWidth(), hiddenBase);
    // Shown again with the other weights as the fit left them, it takes its share of them.
    hidden->SetVisible(true);
    QApplication::processEvents();
    EXPECT_GT(grid.GetColWidths(Raw(2)), hiddenShare / 2);
    EXPECT_EQ(LastShownRight(grid), DataRight(grid));
  }
}

// The indicator grows and shrinks under fitted columns (off and on, record numbers, the row
// selection boxes, a larger grid font widening the record numbers): the columns always end at the
// data area's edge and nothing is left to scroll.
TEST_F(AroundTheColumns, FittedColumnsFollowTheIndicatorsWidth) {
  Fit(100);
  const int size = grid.font().pointSize() > 0 ? grid.font().pointSize() : 9;
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"indicator off", [&] { grid.SetOptions(grid.Options() & ~dgIndicator); }},
      {"indicator on", [&] { grid.SetOptions(grid.Options() | dgIndicator); }},
      {"record numbers", [&] { grid.SetOptionsX(grid.OptionsX() | dghShowRecNo); }},
      {"row boxes", [&] { grid.SetIndicatorOptions(grid.IndicatorOptions() | gioShowRowselCheckboxesX); }},
      {"larger font", [&] {
         QFont f = grid.font();
         f.setPointSize(size * 2);
         grid.setFont(f);
       }},
      {"no row boxes", [&] { grid.SetIndicatorOptions(grid.IndicatorOptions() & ~gioShowRowselCheckboxesX); }},
      {"no record numbers", [&] { grid.SetOptionsX(grid.OptionsX() & ~dghShowRecNo); }},
  };
  int previous = grid.CalcIndicatorWidth();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    QApplication::processEvents();
    const int indicator = grid.IndicatorOffset() > 0 ? grid.GetColWidths(0) : 0;
    EXPECT_EQ(indicator, grid.IndicatorOffset() > 0 ? grid.CalcIndicatorWidth() : 0);
    if (std::string(s.what) != "larger font") {
      EXPECT_NE(grid.CalcIndicatorWidth(), previous);
    }
    previous = grid.CalcIndicatorWidth();
    EXPECT_EQ(LastShownRight(grid), DataRight(grid));
    EXPECT_EQ(grid.CellRect(Raw(0), grid.TitleOffset()).left(), indicator);
    EXPECT_FALSE(ScrollsSideways(grid));
  }
}

// The indicator's border is no column border: dragged, by the title or a record row, fitted or
// not, the indicator keeps its width and so does the first column.
TEST_F(AroundTheColumns, TheIndicatorsBorderSizesNothing) {
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  for (const bool fit : {false, true}) {
    for (const int row : {0, 2}) {
      SCOPED_TRACE(std::string(fit ? "fitted" : "free") + (row == 0 ? ", title" : ", record row"));
      Fit(100);
      grid.SetAutoFitColWidths(fit);
      QApplication::processEvents();
      ASSERT_EQ(grid.IndicatorOffset(), 1);
      const int indicator = grid.GetColWidths(0);
      const int first = grid.GetColWidths(Raw(0));
      const QRect cell = grid.CellRect(0, row);
      Drag(QPoint(cell.right(), cell.center().y()), 40);
      EXPECT_EQ(grid.GetColWidths(0), indicator);
      EXPECT_EQ(grid.GetColWidths(Raw(0)), first);
      EXPECT_EQ(grid.GetColumn(0)->GetWidth(), first);
    }
  }
}

// A font change while the columns are not fitted: a column whose width follows its field grows
// with the font, one whose width was set keeps it; a double click then measures in the new font,
// the data as the title.
TEST_F(AroundTheColumns, AFontChangeWidensFollowingColumnsAndTheMeasuredWidths) {
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  TColumnX* name = grid.GetColumn(1);
  TColumnX* set = grid.GetColumn(2);
  set->SetWidth(77);
  const int following = name->GetWidth();
  QFont larger = grid.font();
  larger.setPointSize((larger.pointSize() > 0 ? larger.pointSize() : 9) * 2);
  grid.setFont(larger);
  QApplication::processEvents();
  EXPECT_GT(name->GetWidth(), following);
  EXPECT_EQ(grid.GetColWidths(Raw(1)), name->GetWidth());
  EXPECT_EQ(set->GetWidth(), 77);
  EXPECT_EQ(grid.GetColWidths(Raw(2)), 77);

  // A long title over short data: the title font decides the fitted width.
  TColumnX* id = grid.GetColumn(0);
  id->Title().SetCaption(QStringLiteral("An identifier title far wider than its numbers"));
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Border(0));
  QApplication::processEvents();
  const int titleText = QFontMetrics(id->Title().Font().Font).horizontalAdvance(id->Title().Caption());
  EXPECT_EQ(id->GetWidth(), 5 + titleText);
  EXPECT_EQ(grid.GetColWidths(Raw(0)), id->GetWidth());

  // The names measured in the column's own font once it is set larger still.
  TFontX own = name->Font();
  own.Font.setPointSize(larger.pointSize() * 2);
  name->SetFont(own);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
  QApplication::processEvents();
  const QFontMetrics data(name->Font().Font);
  int widest = 0;
  for (int i = 1; i <= 30; ++i) widest = std::max(widest, data.horizontalAdvance(QStringLiteral("item %1").arg(i)));
  EXPECT_GE(name->GetWidth(), 5 + widest);
  EXPECT_EQ(grid.GetColWidths(Raw(1)), name->GetWidth());
}

// A column moved by dragging its title and then sized by its border: the moved column takes the
// width, fitted or not; under fitting the column now after it gives the difference, and the
// columns still fill the client.
TEST_F(AroundTheColumns, AColumnMovedByItsTitleThenSizedTakesTheWidth) {
  grid.SetOptionsX(grid.OptionsX() | dghColumnMove);
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "free");
    // Back to ID, Name, Price, Qty.
    for (const char* name : {"ID", "Name", "Price", "Qty"})
      grid.GetFieldColumns(QString::fromLatin1(name))->SetIndex(grid.DBColumns().Count() - 1);
    ASSERT_EQ(grid.ColumnNames(), (QStringList{"ID", "Name", "Price", "Qty"}));
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(100);
    grid.SetAutoFitColWidths(fit);
    QApplication::processEvents();
    // Name's title dragged past Qty's.
    const QPoint from = grid.CellRect(Raw(1), 0).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(10, 0));
    ASSERT_EQ(grid.GridState(), TGridStateX::ColMoving);
    const QPoint past(grid.CellRect(Raw(3), 0).right() - 2, from.y());
    QTest::mouseMove(grid.viewport(), past);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.MovePos() == Raw(3); }));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, past);
    QApplication::processEvents();
    ASSERT_EQ(grid.ColumnNames(), (QStringList{"ID", "Price", "Qty", "Name"}));
    // Then Price's border (now the second column) dragged 30 wider.
    TColumnX* price = grid.GetColumn(1);
    TColumnX* qty = grid.GetColumn(2);
    TColumnX* moved = grid.GetColumn(3);
    ASSERT_EQ(price->FieldName(), QStringLiteral("Price"));
    const int priceBefore = price->GetWidth();
    const int qtyBase = qty->PropWidth();
    const int movedBase = moved->PropWidth();
    const int movedWidth = moved->GetWidth();
    Drag(Border(1), 30);
    EXPECT_EQ(grid.GetColWidths(Raw(1)), price->GetWidth());
    EXPECT_EQ(price->GetWidth(), priceBefore + 30);
    if (fit) {
      EXPECT_LT(qty->PropWidth(), qtyBase);
      EXPECT_EQ(moved->PropWidth(), movedBase);
      EXPECT_EQ(LastShownRight(grid), DataRight(grid));
    } else {
      EXPECT_EQ(moved->GetWidth(), movedWidth);
    }
    // The moved column's own border, now the last one.
    const int before = moved->GetWidth();
    Drag(Border(3), -25);
    if (fit) {
      EXPECT_EQ(LastShownRight(grid), DataRight(grid));
    } else {
      EXPECT_EQ(moved->GetWidth(), before - 25);
      EXPECT_EQ(grid.GetColWidths(Raw(3)), before - 25);
    }
  }
}

// Columns the grid makes from the dataset's fields size as designed ones do: a dragged border
// writes the column's width (its field's display width following), fitted columns fill the
// client and share a dragged change with the next one, and turning fitting off gives the widths
// back.
class FieldColumns : public AroundTheColumns {
 protected:
  FieldColumns() : AroundTheColumns(false) {}
};

TEST_F(FieldColumns, SizeAsTheDesignedOnesDo) {
  ASSERT_EQ(grid.DBColumns().Count(), 4);
  ASSERT_NE(grid.DBColumns().GetState(), csCustomizedX);
  const int name = grid.GetColumn(1)->GetWidth();
  Drag(Border(1), 40);
  EXPECT_NEAR(grid.GetColumn(1)->GetWidth(), name + 40, QFontMetrics(grid.GetColumn(1)->Font().Font).averageCharWidth());
  EXPECT_EQ(grid.GetColWidths(Raw(1)), grid.GetColumn(1)->GetWidth());

  std::vector<int> widths;
  for (int i = 0; i < 4; ++i) widths.push_back(grid.GetColumn(i)->GetWidth());
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  EXPECT_EQ(LastShownRight(grid), DataRight(grid));
  EXPECT_FALSE(ScrollsSideways(grid));
  const int nextBase = grid.GetColumn(2)->PropWidth();
  const int lastBase = grid.GetColumn(3)->PropWidth();
  Drag(Border(1), 30);
  EXPECT_LT(grid.GetColumn(2)->PropWidth(), nextBase);
  EXPECT_EQ(grid.GetColumn(3)->PropWidth(), lastBase);
  EXPECT_EQ(LastShownRight(grid), DataRight(grid));
  grid.SetAutoFitColWidths(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetColumn(3)->GetWidth(), widths[3]);
  EXPECT_EQ(grid.GetColWidths(Raw(3)), widths[3]);
}

// Frozen columns beside group rows and the row detail panel: fitted, the frozen first column's cell
// carries the group indent and the columns end at the data area's edge; wider than the client,
// the frozen column stays put with its indent while the grid scrolls, and a double click measures
// the first visible column with the detail panel's sign, also when the first column is hidden.
class FrozenBesideGroups : public CatSubTableGrid {
 protected:
  FrozenBesideGroups() {
    ShowGrid(grid_, source_, 420, 260);
    Group(1);
  }
  int Raw(int dataCol) const { return dataCol + grid_.IndicatorOffset(); }
};

TEST_F(FrozenBesideGroups, TheFrozenColumnKeepsTheIndentFittedAndScrolled) {
  const int indent = grid_.GroupIndent();
  ASSERT_GT(indent, 0);
  grid_.SetFrozenCols(1);
  for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(100);
  grid_.SetAutoFitColWidths(true);
  QApplication::processEvents();
  ASSERT_EQ(grid_.FixedCols(), grid_.IndicatorOffset() + 1);
  EXPECT_EQ(grid_.GetColWidths(Raw(0)), grid_.GetColumn(0)->GetWidth() + indent);
  EXPECT_EQ(LastShownRight(grid_), DataRight(grid_));
  EXPECT_FALSE(ScrollsSideways(grid_));

  grid_.SetAutoFitColWidths(false);
  for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(180);
  QApplication::processEvents();
  const QRect frozen = grid_.CellRect(Raw(0), grid_.TitleOffset());
  ASSERT_EQ(frozen.width(), 180 + indent);
  ASSERT_TRUE(ScrollsSideways(grid_));
  grid_.SetLeftCol(grid_.FixedCols() + 1);
  QApplication::processEvents();
  EXPECT_EQ(grid_.CellRect(Raw(0), grid_.TitleOffset()), frozen);
  EXPECT_EQ(grid_.CellRect(Raw(2), grid_.TitleOffset()).left(), frozen.right() + 1);
}

// Grouping turned off and on again under fitted columns, a frozen one first: the indent comes
// and goes and the columns end at the data area's edge each time, their weights as they were.
TEST_F(FrozenBesideGroups, FittedColumnsFollowTheIndentComingAndGoing) {
  grid_.SetFrozenCols(1);
  for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(100 + 20 * i);
  grid_.SetAutoFitColWidths(true);
  QApplication::processEvents();
  std::vector<int> bases;
  for (int i = 0; i < grid_.DBColumns().Count(); ++i) bases.push_back(grid_.GetColumn(i)->PropWidth());
  for (const bool grouped : {false, true, false}) {
    SCOPED_TRACE(grouped ? "grouped" : "flat");
    grid_.DataGrouping().SetActive(grouped);
    QApplication::processEvents();
    ASSERT_EQ(grid_.GroupIndent() > 0, grouped);
    EXPECT_EQ(grid_.GetColWidths(Raw(0)), grid_.GetColumn(0)->GetWidth() + grid_.GroupIndent());
    EXPECT_EQ(LastShownRight(grid_), DataRight(grid_));
    EXPECT_FALSE(ScrollsSideways(grid_));
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) EXPECT_EQ(grid_.GetColumn(i)->PropWidth(), bases[size_t(i)]) << i;
  }
}

TEST_F(FrozenBesideGroups, TheDetailPanelsSignGoesToTheFirstVisibleColumnsMeasure) {
  grid_.DataGrouping().SetActive(false);
  grid_.RowDetailPanel().SetActive(true);
  grid_.SetFrozenCols(1);
  QApplication::processEvents();
  for (const bool firstHidden : {false, true}) {
    SCOPED_TRACE(firstHidden ? "first column hidden" : "all shown");
    grid_.GetColumn(0)->SetVisible(!firstHidden);
    QApplication::processEvents();
    TColumnX* first = grid_.GetColumn(firstHidden ? 1 : 0);
    TColumnX* second = grid_.GetColumn(2);
    first->Title().SetCaption(QStringLiteral("c"));
    second->Title().SetCaption(QStringLiteral("c"));
    first->OptimizeWidth();
    second->OptimizeWidth();
    // Its records' widest text after the margin and the sign; the second column's without the sign.
    auto widest = [](TColumnX* column, std::initializer_list<const char*> texts) {
      const QFontMetrics m(column->Font().Font);
      int w = 0;
      for (const char* t : texts) w = std::max(w, m.horizontalAdvance(QString::fromLatin1(t)));
      const int margin = column->Alignment() == taLeftJustify ? 5 : 6;
      return std::max(5 + QFontMetrics(column->Title().Font().Font).horizontalAdvance(QStringLiteral("c")), margin + w);
    };
    const int firstData = firstHidden ? widest(first, {"a", "b"}) : widest(first, {"1", "2", "3", "4"});
    EXPECT_EQ(first->GetWidth(), std::max(firstData + 18, widest(first, {})));
    EXPECT_EQ(second->GetWidth(), widest(second, {"x", "y"}));
  }
  grid_.GetColumn(0)->SetVisible(true);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A grouped grid whose first column is moved away by its title: the indent goes with the first
// place, to the column now there, each column keeping its own width; fitted, the columns still
// end at the data area's edge, and a border dragged there afterwards counts without the indent.
class MovedFirstGrouped : public CatSubTableGrid {
 protected:
  MovedFirstGrouped() {
    ShowGrid(grid_, source_, 480, 260);
    Group(1);
    grid_.SetOptionsX(grid_.OptionsX() | dghColumnMove);
  }
  int Raw(int dataCol) const { return dataCol + grid_.IndicatorOffset(); }
};

TEST_F(MovedFirstGrouped, TheIndentFollowsTheFirstPlace) {
  const int indent = grid_.GroupIndent();
  ASSERT_GT(indent, 0);
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "free");
    for (const char* name : {"ID", "Cat", "Sub"})
      grid_.GetFieldColumns(QString::fromLatin1(name))->SetIndex(grid_.DBColumns().Count() - 1);
    grid_.SetAutoFitColWidths(false);
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(90 + 10 * i);
    grid_.SetAutoFitColWidths(fit);
    QApplication::processEvents();
    const QPoint from = grid_.CellRect(Raw(0), 0).center();
    QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid_.viewport(), from + QPoint(10, 0));
    ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
    const QPoint past(grid_.CellRect(Raw(2), 0).right() - 2, from.y());
    QTest::mouseMove(grid_.viewport(), past);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid_.MovePos() == Raw(2); }));
    QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, past);
    QApplication::processEvents();
    ASSERT_EQ(grid_.ColumnNames(), (QStringList{"Cat", "Sub", "ID"}));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(grid_.GetColWidths(Raw(i)), grid_.GetColumn(i)->GetWidth() + (i == 0 ? indent : 0)) << i;
    if (fit) {
      EXPECT_EQ(LastShownRight(grid_), DataRight(grid_));
      EXPECT_FALSE(ScrollsSideways(grid_));
    }
    // The new first column's border dragged 30 wider: its own width grows by 30.
    TColumnX* first = grid_.GetColumn(0);
    const int before = first->GetWidth();
    const int nextBase = grid_.GetColumn(1)->PropWidth();
    const int firstBase = first->PropWidth();
    const QRect title = grid_.CellRect(Raw(0), 0);
    const QPoint border(title.right() + 1, title.center().y());
    QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, border);
    QTest::mouseMove(grid_.viewport(), border + QPoint(15, 0));
    QTest::mouseMove(grid_.viewport(), border + QPoint(30, 0));
    QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(30, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid_.GetColWidths(Raw(0)), first->GetWidth() + indent);
    if (fit) {
      const int newBase = MulDivX(firstBase, before + 30, before);
      EXPECT_EQ(first->PropWidth(), newBase);
      EXPECT_EQ(grid_.GetColumn(1)->PropWidth(), nextBase - (newBase - firstBase));
      EXPECT_EQ(LastShownRight(grid_), DataRight(grid_));
    } else {
      EXPECT_EQ(first->GetWidth(), before + 30);
    }
  }
}

}  // namespace
}  // namespace velmora::grid
