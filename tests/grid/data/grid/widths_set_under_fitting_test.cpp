// Widths set by code or by a column's own fitting switch while the grid fits its columns: which
// weights change, which stay, and whether the shown columns still fill the client.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QTest>

#include <functional>
#include <vector>

namespace velmora::grid {
namespace {

class SetUnderFitting : public ::testing::Test {
 protected:
  SetUnderFitting() {
    for (const char* name : {"ID", "Name", "Price", "Qty"})
      grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    d.items.Open();
    ShowGrid(grid, d.source, 520, 220);
  }
  int Raw(int dataCol) const { return dataCol + grid.IndicatorOffset(); }
  // Every column shown and given the same base width, then fitted.
  void Fit(int width) {
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) {
      grid.GetColumn(i)->SetVisible(true);
      grid.GetColumn(i)->SetAutoFitColWidth(true);
      grid.GetColumn(i)->SetWidth(width);
    }
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
  }
  std::vector<int> Weights() {
    std::vector<int> w;
    for (int i = 0; i < grid.DBColumns().Count(); ++i) w.push_back(grid.GetColumn(i)->PropWidth());
    return w;
  }
  std::vector<int> Cells() {
    std::vector<int> w;
    for (int i = 0; i < grid.DBColumns().Count(); ++i) w.push_back(grid.GetColWidths(Raw(i)));
    return w;
  }
  // Where the last shown column ends.
  int Filled() {
    int right = -1;
    for (int i = 0; i < grid.DBColumns().Count(); ++i)
      if (grid.GetColumn(i)->Visible()) right = grid.CellRect(Raw(i), grid.TitleOffset()).right();
    return right + 1;
  }
  int DataRight() { return grid.viewport()->width() - grid.OutBoundaryData().RightIndent(); }

  GridDb d{12};
  RecordingGrid grid;
};

// A column the fitting leaves alone takes a width set by code as it is; the fitted columns keep
// their weights, so they still share what is left equally.
TEST_F(SetUnderFitting, AWidthSetOnAnUnfittedColumnLeavesTheOthersWeights) {
  for (const int fixed : {0, 2, 3}) {
    SCOPED_TRACE(fixed);
    Fit(100);
    grid.GetColumn(fixed)->SetAutoFitColWidth(false);
    QApplication::processEvents();
    const std::vector<int> before = Weights();
    grid.GetColumn(fixed)->SetWidth(160);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetColWidths(Raw(fixed)), 160);
    for (int i = 0; i < 4; ++i)
      if (i != fixed) {
        EXPECT_EQ(grid.GetColumn(i)->PropWidth(), before[i]) << "column " << i;
      }
    std::vector<int> fitted;
    for (int i = 0; i < 4; ++i)
      if (i != fixed) fitted.push_back(grid.GetColWidths(Raw(i)));
    // Equal weights: equal shares, the last taking at most the rounding rest.
    EXPECT_EQ(fitted[0], fitted[1]);
    EXPECT_LE(std::abs(fitted[2] - fitted[0]), 2);
    EXPECT_EQ(Filled(), DataRight());
  }
}

// Taking a column out of the fitting and putting it back moves no weight: the widths come back
// as they were, every time.
TEST_F(SetUnderFitting, AColumnTakenOutAndPutBackGetsItsShareBack) {
  const int widths[] = {60, 90, 120, 70};
  grid.SetAutoFitColWidths(false);
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(widths[i]);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  const std::vector<int> weights = Weights();
  const std::vector<int> cells = Cells();
  for (const int taken : {1, 3, 0}) {
    SCOPED_TRACE(taken);
    grid.GetColumn(taken)->SetAutoFitColWidth(false);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetColWidths(Raw(taken)), widths[taken]);
    EXPECT_EQ(Filled(), DataRight());
    grid.GetColumn(taken)->SetAutoFitColWidth(true);
    QApplication::processEvents();
    EXPECT_EQ(Weights(), weights);
    EXPECT_EQ(Cells(), cells);
  }
  // Turned off, every column goes back to the width it had when fitting began.
  grid.SetAutoFitColWidths(false);
  QApplication::processEvents();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid.GetColumn(i)->GetWidth(), widths[i]) << "column " << i;
}

// A width set on the last shown column (every column after it hidden) moves no hidden weight;
// shown again, the hidden columns take the shares their weights give them, and the shown
// columns fill the client all along. Widths set before fitting begins are the weights.
TEST_F(SetUnderFitting, TheLastShownColumnsWidthLeavesTheHiddenOnes) {
  Fit(100);
  grid.GetColumn(2)->SetVisible(false);
  grid.GetColumn(3)->SetVisible(false);
  QApplication::processEvents();
  grid.GetColumn(1)->SetWidth(grid.GetColWidths(Raw(1)) + 40);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetColumn(2)->PropWidth(), 100);
  EXPECT_EQ(grid.GetColumn(3)->PropWidth(), 100);
  EXPECT_EQ(Filled(), DataRight());
  grid.GetColumn(2)->SetVisible(true);
  grid.GetColumn(3)->SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(Filled(), DataRight());
  EXPECT_LE(std::abs(grid.GetColWidths(Raw(2)) - grid.GetColWidths(Raw(3))), 1);

  grid.SetAutoFitColWidths(false);
  const int widths[] = {50, 100, 150, 200};
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(widths[i]);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  const std::vector<int> cells = Cells();
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(double(cells[i]) / cells[0], i + 1, 0.1) << "column " << i;
  EXPECT_EQ(Filled(), DataRight());
}

// A frozen column's width set under fitting: the first scrollable column gives or takes it, the
// total of the weights stays, and the columns still fill the client.
TEST_F(SetUnderFitting, AFrozenColumnsWidthIsGivenByTheNextShownOne) {
  for (const bool nextHidden : {false, true}) {
    SCOPED_TRACE(nextHidden ? "next hidden" : "next shown");
    Fit(100);
    grid.SetFrozenCols(1);
    grid.GetColumn(1)->SetVisible(!nextHidden);
    QApplication::processEvents();
    const std::vector<int> before = Weights();
    grid.GetColumn(0)->SetWidth(grid.GetColWidths(Raw(0)) + 30);
    QApplication::processEvents();
    const std::vector<int> after = Weights();
    const int giver = nextHidden ? 2 : 1;
    EXPECT_EQ(after[0] + after[giver], before[0] + before[giver]);
    EXPECT_GT(after[0], before[0]);
    for (int i = 1; i < 4; ++i)
      if (i != giver) {
        EXPECT_EQ(after[i], before[i]) << "column " << i;
      }
    EXPECT_EQ(Filled(), DataRight());
    grid.SetFrozenCols(0);
  }
}

// The column fixed at the right edge (set as the grid's property, so every rebuild keeps it)
// takes a width set by code (a measured fit does so) as any column does: shown at once without
// fitting, a larger share under fitting.
TEST_F(SetUnderFitting, AContraColumnTakesAWidthSetByCode) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "not fitted");
    Fit(100);
    grid.SetAutoFitColWidths(fit);
    grid.SetContraColCountSetting(1);
    QApplication::processEvents();
    ASSERT_EQ(grid.ContraColCount(), 1);
    const int before = grid.GetColWidths(Raw(3));
    const int weight = grid.GetColumn(3)->PropWidth();
    grid.GetColumn(3)->SetWidth(before + 40);
    QApplication::processEvents();
    if (fit) {
      EXPECT_GT(grid.GetColumn(3)->PropWidth(), weight);
      EXPECT_GT(grid.GetColWidths(Raw(3)), before + 20);
      EXPECT_EQ(Filled(), DataRight());
    } else {
      EXPECT_EQ(grid.GetColWidths(Raw(3)), before + 40);
    }
    EXPECT_EQ(grid.ContraColCount(), 1);
    grid.SetContraColCountSetting(0);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A limit holds a fitted column to a width without making it a new weight: the other columns
// share the rest by their own weights, and once the limit is lifted every column takes its share
// back; turned off, fitting gives the widths it began from.
TEST_F(SetUnderFitting, ALimitOnAFittedColumnMovesNoWeight) {
  struct Case {
    const char* name;
    void (TColumnX::*set)(int);
    int limit;
  };
  const Case cases[] = {{"maximum", &TColumnX::SetMaxWidth, 60}, {"minimum", &TColumnX::SetMinWidth, 250}};
  const int widths[] = {60, 90, 120, 70};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(widths[i]);
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    const std::vector<int> weights = Weights();
    const std::vector<int> cells = Cells();
    (grid.GetColumn(1)->*c.set)(c.limit);
    QApplication::processEvents();
    EXPECT_EQ(Weights(), weights);
    EXPECT_EQ(grid.GetColWidths(Raw(1)), c.limit);
    EXPECT_EQ(Filled(), DataRight());
    // The others keep the proportions of their weights 60 : 120 : 70.
    EXPECT_NEAR(double(grid.GetColWidths(Raw(2))) / grid.GetColWidths(Raw(0)), 2.0, 0.05);
    EXPECT_NEAR(double(grid.GetColWidths(Raw(3))) / grid.GetColWidths(Raw(0)), 70.0 / 60.0, 0.05);
    (grid.GetColumn(1)->*c.set)(0);
    QApplication::processEvents();
    EXPECT_EQ(Weights(), weights);
    EXPECT_EQ(Cells(), cells);
    grid.SetAutoFitColWidths(false);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grid.GetColumn(i)->GetWidth(), widths[i]) << "column " << i;
  }
}

// Changes made together while the grid's layout waits (an update bracket) leave the weights as
// the same changes made one by one do: a column taken out of the fitting and put back moves
// nothing, and a width set then another setting of the same column counts the width once.
TEST_F(SetUnderFitting, ChangesInOneUpdateCountOnce) {
  Fit(100);
  const std::vector<int> even = Weights();
  grid.GetColumn(1)->SetWidth(200);
  QApplication::processEvents();
  const std::vector<int> oneByOne = Weights();
  ASSERT_NE(oneByOne, even);

  struct Case {
    const char* name;
    std::function<void(TColumnX*)> change;
    bool widthSet;
  };
  const Case cases[] = {
      {"out of the fitting and back", [](TColumnX* c) { c->SetAutoFitColWidth(false); c->SetAutoFitColWidth(true); }, false},
      {"width then read-only", [](TColumnX* c) { c->SetWidth(200); c->SetReadOnly(true); }, true},
      {"width then a limit above it", [](TColumnX* c) { c->SetWidth(200); c->SetMaxWidth(400); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit(100);
    grid.GetColumn(1)->SetReadOnly(false);
    grid.GetColumn(1)->SetMaxWidth(0);
    QApplication::processEvents();
    grid.BeginUpdate();
    c.change(grid.GetColumn(1));
    grid.EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(Weights(), c.widthSet ? oneByOne : even);
    EXPECT_GT(grid.GetColWidths(Raw(2)), 0);
    EXPECT_EQ(Filled(), DataRight());
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A fitted column shown again and given another setting while the layout waits: its cell still
// shows the hidden column's width, which is no width the column was asked for, so the weights
// stay as showing it alone leaves them.
TEST_F(SetUnderFitting, AColumnShownAndChangedInOneUpdateMovesNoWeight) {
  struct Case {
    const char* name;
    std::function<void(TColumnX*)> change;
  };
  const Case cases[] = {
      {"nothing more", [](TColumnX*) {}},
      {"a limit above it", [](TColumnX* c) { c->SetMaxWidth(400); }},
      {"a limit below it", [](TColumnX* c) { c->SetMinWidth(20); }},
      {"read-only", [](TColumnX* c) { c->SetReadOnly(true); }},
  };
  const int widths[] = {60, 90, 120, 70};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) {
      grid.GetColumn(i)->SetVisible(true);
      grid.GetColumn(i)->SetMinWidth(0);
      grid.GetColumn(i)->SetMaxWidth(0);
      grid.GetColumn(i)->SetReadOnly(false);
      grid.GetColumn(i)->SetWidth(widths[i]);
    }
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    const std::vector<int> weights = Weights();
    const std::vector<int> cells = Cells();
    grid.GetColumn(1)->SetVisible(false);
    QApplication::processEvents();
    grid.BeginUpdate();
    grid.GetColumn(1)->SetVisible(true);
    c.change(grid.GetColumn(1));
    grid.EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(Weights(), weights);
    EXPECT_EQ(Cells(), cells);
    EXPECT_EQ(Filled(), DataRight());
  }
}

// Several columns shown again in one update, each changed there too: fitted or not, frozen or
// fixed at the right edge, mirrored too, no weight moves and every column is back at its width.
TEST_F(SetUnderFitting, ColumnsShownTogetherAndChangedInOneUpdateMoveNoWeight) {
  struct Case {
    const char* name;
    std::vector<int> shown;
    int unfitted = -1, frozen = 0, contra = 0;
    bool rtl = false;
  };
  const Case cases[] = {
      {"two next to each other", {1, 2}},
      {"first and last", {0, 3}},
      {"one outside the fitting", {1, 2}, 2},
      {"a frozen one and another", {0, 2}, -1, 1},
      {"one at the right edge and another", {1, 3}, -1, 0, 1},
      {"three, mirrored", {0, 1, 3}, -1, 0, 0, true},
  };
  const int widths[] = {60, 90, 120, 70};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) {
      grid.GetColumn(i)->SetVisible(true);
      grid.GetColumn(i)->SetReadOnly(false);
      grid.GetColumn(i)->SetAutoFitColWidth(i != c.unfitted);
      grid.GetColumn(i)->SetWidth(widths[i]);
    }
    grid.SetFrozenCols(c.frozen);
    grid.SetContraColCountSetting(c.contra);
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    const std::vector<int> weights = Weights();
    const std::vector<int> cells = Cells();
    grid.BeginUpdate();
    for (const int i : c.shown) grid.GetColumn(i)->SetVisible(false);
    grid.EndUpdate();
    QApplication::processEvents();
    grid.BeginUpdate();
    for (const int i : c.shown) grid.GetColumn(i)->SetVisible(true);
    for (const int i : c.shown) grid.GetColumn(i)->SetReadOnly(true);
    grid.EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(Weights(), weights);
    EXPECT_EQ(Cells(), cells);
    int total = grid.IndicatorOffset() ? grid.GetColWidths(0) : 0;
    for (const int w : Cells()) total += w;
    EXPECT_EQ(total, grid.viewport()->width() - grid.OutBoundaryData().LeftIndent() -
                         grid.OutBoundaryData().RightIndent() -
                         (grid.ContraColCount() > 0 && grid.HasBoundaryLine(true) ? grid.GridLineWidth() : 0));
    grid.SetContraColCountSetting(0);
    grid.SetFrozenCols(0);
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// Limits on a fitted column that contradict each other (the minimum wins), and limits set on a
// hidden column: the column shows at its limit, the others share the rest by their weights and
// fill the client, mirrored too; lifted, every column is back at its share.
TEST_F(SetUnderFitting, LimitsOnAHiddenOrContradictedColumnHoldItOutsideTheWeights) {
  struct Case {
    const char* name;
    bool hidden, rtl;
    int minWidth, maxWidth, shown;
  };
  const Case cases[] = {
      {"minimum above the maximum", false, false, 150, 60, 150},
      {"minimum above the maximum, mirrored", false, true, 150, 60, 150},
      {"maximum set while hidden", true, false, 0, 50, 50},
      {"minimum set while hidden, mirrored", true, true, 200, 0, 200},
  };
  // Mirrored the last column ends at the left: the cells and the indicator fill the client.
  auto filled = [&] {
    int total = grid.IndicatorOffset() ? grid.GetColWidths(0) : 0;
    for (const int w : Cells()) total += w;
    return total;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    Fit(100);
    const std::vector<int> weights = Weights();
    const std::vector<int> cells = Cells();
    TColumnX* limited = grid.GetColumn(1);
    if (c.hidden) {
      limited->SetVisible(false);
      QApplication::processEvents();
    }
    limited->SetMaxWidth(c.maxWidth);
    limited->SetMinWidth(c.minWidth);
    QApplication::processEvents();
    if (c.hidden) {
      EXPECT_EQ(filled(), grid.viewport()->width());
      limited->SetVisible(true);
      QApplication::processEvents();
    }
    EXPECT_EQ(Weights(), weights);
    EXPECT_EQ(grid.GetColWidths(Raw(1)), c.shown);
    EXPECT_EQ(filled(), grid.viewport()->width());
    EXPECT_LE(std::abs(grid.GetColWidths(Raw(2)) - grid.GetColWidths(Raw(0))), 2);
    limited->SetMinWidth(0);
    limited->SetMaxWidth(0);
    QApplication::processEvents();
    EXPECT_EQ(Weights(), weights);
    EXPECT_EQ(Cells(), cells);
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// Multi-level titles: a band spans the cells under it after a limit narrows one of them, fitted
// or not.
TEST_F(SetUnderFitting, ABandSpansItsColumnsAfterALimitNarrowsOne) {
  grid.TitleParams().SetMultiTitle(true);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("Item|Name"));
  grid.GetColumn(2)->Title().SetCaption(QStringLiteral("Item|Price"));
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "not fitted");
    Fit(100);
    grid.SetAutoFitColWidths(fit);
    grid.GetColumn(1)->SetMaxWidth(0);
    QApplication::processEvents();
    // The band against the two cells under it: the line pixels it leaves out stay the same.
    auto bandLessCells = [&] {
      for (const auto& node : grid.HeadTree().Children)
        if (node->NodeText == QStringLiteral("Item"))
          return node->NodeWidth - grid.GetColWidths(Raw(1)) - grid.GetColWidths(Raw(2));
      ADD_FAILURE() << "no band";
      return 0;
    };
    const int lines = bandLessCells();
    grid.GetColumn(1)->SetMaxWidth(50);
    QApplication::processEvents();
    ASSERT_EQ(grid.GetColWidths(Raw(1)), 50);
    EXPECT_EQ(bandLessCells(), lines);
  }
  grid.GetColumn(1)->SetMaxWidth(0);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Multi-level titles under fitting: a band caption wrapped in the fitted widths gives the title
// row, and the grouping panel's boxes, the height a grid given those widths outright shows.
TEST(FittedBands, TheTitleAndGroupingPanelFollowTheFittedWidths) {
  struct Case {
    const char* name;
    int baseWidth;  // wider than the share: fitting narrows the columns, else widens them
    bool groupPanel, rtl;
  };
  const Case cases[] = {
      {"narrowed", 220, false, false},
      {"widened", 60, false, false},
      {"narrowed, grouping panel shown", 220, true, false},
      {"narrowed, grouping panel shown, mirrored", 220, true, true},
  };
  const QString band = QStringLiteral("Alpha beta gamma delta epsilon zeta eta theta iota kappa");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d{12};
    d.items.Open();
    RecordingGrid fitted, plain;
    for (RecordingGrid* g : {&fitted, &plain}) {
      g->setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
      g->TitleParams().SetMultiTitle(true);
      for (const char* name : {"ID", "Name", "Price", "Qty"}) {
        TColumnX* column = g->DBColumns().AddColumn();
        column->SetFieldName(QString::fromLatin1(name));
        column->Title().SetCaption(band + QStringLiteral("|") + QString::fromLatin1(name));
        column->SetWidth(c.baseWidth);
      }
      if (c.groupPanel) g->DataGrouping().SetGroupPanelVisible(true);
      ShowGrid(*g, d.source, 520, 260);
    }
    fitted.SetAutoFitColWidths(true);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i) plain.GetColumn(i)->SetWidth(fitted.GetColumn(i)->GetWidth());
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(plain.GetColWidths(i + plain.IndicatorOffset()), fitted.GetColWidths(i + fitted.IndicatorOffset()));
    EXPECT_EQ(fitted.TitleRowHeight(), plain.TitleRowHeight());
    EXPECT_EQ(fitted.GetRowHeights(0), plain.GetRowHeights(0));
    EXPECT_EQ(fitted.OutBoundaryData().TopIndent(), plain.OutBoundaryData().TopIndent());
    EXPECT_EQ(fitted.HeadTree().Children.front()->NodeHeight, plain.HeadTree().Children.front()->NodeHeight);
    EXPECT_EQ(fitted.HeadTree().Children.front()->NodeWidth, plain.HeadTree().Children.front()->NodeWidth);
  }
}

}  // namespace
}  // namespace velmora::grid
