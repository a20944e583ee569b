// What the title border's double click measures (titles, check boxes, edit buttons, text after
// the cell-parameter hooks, footer rows), how far live sizing may go under auto-fit, and the
// tool tips of titles and footers: when they show and where they are placed over the text.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/support/pointer.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_widths.h"
#include "grid/data/grid/fixed_cell_hint.h"
#include "grid/data/grid/st_column_filter.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/tools/button_faces.h"

#include <QScrollBar>
#include <QStyle>

namespace velmora::grid {
namespace {

TEST(FixedCellHint, ShowsForCutTextAndPlacesTheTipOverIt) {
  // Area 100..199 wide at top 10; the right limit is the area's own edge unless a case moves it.
  struct Case {
    const char* what;
    bool fits;
    FieldAlignment alignment;
    int rightLimit;
    bool flat, rtl, wrap;
    bool shows;
    QPoint pos;
    int maxWidth;
  } cases[] = {
      {"fitting left text", true, taLeftJustify, 200, false, false, false, false, {}, 0},
      {"cut left text", false, taLeftJustify, 200, false, false, false, true, {99, 9}, 0},
      {"cut left text, flat grid", false, taLeftJustify, 200, true, false, false, true, {99, 8}, 0},
      {"cut right text", false, taRightJustify, 200, false, false, false, true, {200 - 150 - 6, 9}, 0},
      {"fitting right text, area 2 short", true, taRightJustify, 202, false, false, false, false, {}, 0},
      {"fitting right text, area 3 short", true, taRightJustify, 203, false, false, false, true, {203 - 150 - 6, 9}, 0},
      // E − w + w div 2 − (E − L − 4) div 2 − 5 = 200 − 150 + 75 − 48 − 5.
      {"cut centred text", false, taCenter, 200, false, false, false, true, {72, 9}, 0},
      {"cut left text, right to left", false, taLeftJustify, 200, false, true, false, true, {600 - 99, 9}, 0},
      {"cut wrapped text", false, taLeftJustify, 200, false, false, true, true, {99, 9}, 96},
  };
  for (const Case& c : cases) {
    FixedCellHintInputX in;
    in.Area = QRect(100, 10, 100, 20);
    in.RightLimit = c.rightLimit;
    in.TextWidth = 150;
    in.Fits = c.fits;
    in.Alignment = c.alignment;
    in.WordWrap = c.wrap;
    in.Flat = c.flat;
    in.RightToLeft = c.rtl;
    in.ClientWidth = 600;
    const FixedCellHintX hint = CalcFixedCellHintX(in);
    EXPECT_EQ(hint.Shows, c.shows) << c.what;
    if (!c.shows) continue;
    EXPECT_EQ(hint.Pos, c.pos) << c.what;
    EXPECT_EQ(hint.MaxWidth, c.maxWidth) << c.what;
  }
}

TEST(LiveSizingLimit, EveryLaterColumnKeepsAPixelAndItsLine) {
  struct Case {
    int lineX, extent, after, lineWidth;
    bool allowed;
  } cases[] = {
      {493, 500, 3, 1, true},   // 500 − 3 × 2 = 494
      {494, 500, 3, 1, false},
      {499, 500, 0, 1, true},   // the last column may reach the edge
      {500, 500, 0, 1, false},
      {496, 500, 3, 0, true},   // no grid lines: one pixel each
      {497, 500, 3, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LiveSizingLineAllowedX(c.lineX, c.extent, c.after, c.lineWidth), c.allowed)
        << c.lineX << " " << c.after << " " << c.lineWidth;
}

class WidthsAndTipsTest : public ::testing::Test {
 protected:
  WidthsAndTipsTest() {
    d.items.Open();
    ShowGrid(grid, d.source, 500, 220);
  }
  TColumnX* Column(int i) { return grid.GetColumn(i); }
  QRect FooterRect(int dataCol, int footerRow = 0) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), grid.RowCount() + footerRow);
  }
  int UsualPause() { return grid.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &grid); }
  int TextWidth(TColumnX* c, const QString& text) { return QFontMetrics(c->Font().Font).horizontalAdvance(text); }

  GridDb d{6};
  RecordingGrid grid;
  TCustomDBGridX::HintX hint;
};

TEST_F(WidthsAndTipsTest, MeasuringTakesFootersCheckBoxesButtonsAndTheHookedText) {
  grid.ClockMs = [] { return qint64(0); };
  TColumnX* name = Column(1);
  TColumnX* qty = Column(3);
  const QString footerText = QStringLiteral("a footer much wider than any name in the list");
  grid.SetFooterRowCount(1);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(footerText);
  grid.OptimizeColsWidth({name}, -1, 0);
  EXPECT_EQ(name->GetWidth(), 5 + QFontMetrics(grid.FooterParams().Font().Font).horizontalAdvance(footerText));

  // A check-box column: the margin and the box, however long its text would be.
  qty->Title().SetCaption(QStringLiteral("Q"));
  qty->SetCheckboxes(true);
  qty->SetAlignment(taLeftJustify);
  grid.OptimizeColsWidth({qty}, -1, 0);
  EXPECT_EQ(qty->GetWidth(), 5 + CheckBoxSizeX().width());

  // Text columns measure what the cell-parameter hook leaves, plus an always shown edit button.
  TColumnX* price = Column(2);
  price->SetAlignment(taLeftJustify);
  const QString hooked = QStringLiteral("price text made longer by the hook");
  price->OnGetCellParams = [&](TColumnX*, bool, TAxisColCellParamsX& params) { params.Text = hooked; };
  grid.OptimizeColsWidth({price}, -1, 0);
  EXPECT_EQ(price->GetWidth(), 5 + TextWidth(price, hooked));
  price->SetAlwaysShowEditButton(true);
  price->SetButtonStyle(cbsEllipsis);
  grid.OptimizeColsWidth({price}, -1, 0);
  EXPECT_EQ(price->GetWidth(), 5 + TextWidth(price, hooked) + price->GetEditButtonsWidth());
}

// A column's own fit leaves room for its title filter button only when that button shows.
TEST_F(WidthsAndTipsTest, AColumnsFitCountsItsOwnTitleFilterButtonOnly) {
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  QApplication::processEvents();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  const int button = grid.TitleFilterButtonWidth();
  ASSERT_GT(button, 0);
  // The title is wider than any record's text, so it decides.
  name->Title().SetCaption(QStringLiteral("The name of the item as listed"));
  name->OptimizeWidth();
  const int withButton = name->GetWidth();
  name->STFilter().SetVisible(false);
  name->OptimizeWidth();
  EXPECT_EQ(name->GetWidth(), withButton - button);
  EXPECT_EQ(name->Title().GetFilterButtonWidth(), 0);
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("Price"))->Title().GetFilterButtonWidth(), button);
}

TEST_F(WidthsAndTipsTest, LiveSizingUnderAutoFitStopsShortOfTheLaterColumns) {
  grid.SetOptionsX(grid.OptionsX() | dghTraceColSizing);
  grid.SetAutoFitColWidths(true);
  const int raw = 1 + grid.IndicatorOffset();
  const QRect title = grid.CellRect(raw, 0);
  const QPoint border(title.right() + 1, title.center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(grid.viewport(), border + QPoint(30, 0));
  const int sized = grid.GetColWidths(raw);
  EXPECT_NEAR(sized, title.width() + 30, 1);
  // Near the right edge the two later columns would have no room: the width stays.
  QTest::mouseMove(grid.viewport(), QPoint(grid.viewport()->width() - 3, border.y()));
  EXPECT_EQ(grid.GetColWidths(raw), sized);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(grid.viewport()->width() - 3, border.y()));
  EXPECT_EQ(grid.GetColWidths(raw), sized);
}

// Scrolled by pixels to the far right, the last column narrowed live keeps its border under the
// pointer; the view comes back to the columns' end once the button is let go.
TEST_F(WidthsAndTipsTest, LiveSizingTheLastColumnHoldsTheScrollUntilTheRelease) {
  grid.SetOptionsX(grid.OptionsX() | dghTraceColSizing);
  grid.HorzScrollBar().SetSmoothStep(true);
  for (int i = 0; i < grid.DBColumns().Count(); ++i) Column(i)->SetWidth(200);
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsSmoothHorzScroll());
  grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  const int raw = grid.ColCount() - 1;
  const QRect title = grid.CellRect(raw, 0);
  const QPoint border(title.right() + 1, title.center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(grid.viewport(), border - QPoint(40, 0));
  EXPECT_EQ(grid.GetColWidths(raw), title.width() - 40);
  EXPECT_EQ(grid.CellRect(raw, 0).right() + 1, border.x() - 40);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border - QPoint(40, 0));
  EXPECT_EQ(grid.GetColWidths(raw), title.width() - 40);
  EXPECT_EQ(grid.CellRect(raw, 0).right() + 1, border.x());
}

TEST_F(WidthsAndTipsTest, FooterTipsShowCutValuesAtOnceOverTheCell) {
  grid.SetFooterRowCount(1);
  TColumnX* name = Column(1);
  TColumnX* price = Column(2);
  name->SetWidth(60);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("商品总数：一二三四五六七八九十"));
  price->Footer().SetValueType(fvtStaticText);
  price->Footer().SetValue(QStringLiteral("9"));
  const QPoint onName = FooterRect(1).center(), onPrice = FooterRect(2).center();
  // Without ToolTips on the footer: the usual pause and no tip.
  EXPECT_EQ(grid.CalcHintPause(onName), UsualPause());
  EXPECT_FALSE(grid.CalcHint(onName, hint));
  name->Footer().SetToolTips(true);
  price->Footer().SetToolTips(true);
  EXPECT_EQ(grid.CalcHintPause(onName), 0);
  ASSERT_TRUE(grid.CalcHint(onName, hint));
  EXPECT_EQ(hint.Text, QStringLiteral("商品总数：一二三四五六七八九十"));
  EXPECT_TRUE(hint.CellTip);
  EXPECT_EQ(hint.Pos, QPoint(FooterRect(1).left() - 1, FooterRect(1).top() - 1));
  // A value that fits shows none; the footer-parameters event's text is the one measured.
  hint = {};
  EXPECT_FALSE(grid.CalcHint(onPrice, hint));
  grid.OnGetFooterParams = [](TCustomDBGridX*, int dataCol, int, TColumnX*, TFontX&, TColor&, FieldAlignment&,
                              TGridDrawState, QString& text) {
    if (dataCol == 2) text = QStringLiteral("a price footer far too long for its cell");
  };
  EXPECT_TRUE(grid.CalcHint(onPrice, hint));
  EXPECT_EQ(hint.Text, "a price footer far too long for its cell");
  // The mouse reaching the footer shows the tip window at once.
  HoverTo(grid.viewport(), onName);
  TGridToolTipsWindowX* window = grid.findChild<TGridToolTipsWindowX*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->text(), QStringLiteral("商品总数：一二三四五六七八九十"));
}

// The timeouts an OnDataHintShow handler gives a data cell's tip: it goes after its hide
// timeout, and with a reshow timeout it is asked for again while the mouse stays on the cell,
// showing what the handler answers then.
TEST_F(WidthsAndTipsTest, DataTipsGoAndComeBackAfterTheirTimeouts) {
  TColumnX* name = Column(1);
  name->SetToolTips(true);
  int asked = 0;
  int reshow = 0, hide = -1;
  grid.OnDataHintShow = [&](TCustomDBGridX*, QPoint, TGridCoord, QPoint, TColumnX*, TDBGridXDataHintParams& params,
                            bool& processed) {
    ++asked;
    params.HintStr = QStringLiteral("第%1次 乗™").arg(asked);
    params.ReshowTimeout = reshow;
    params.HideTimeout = hide;
    processed = true;
  };
  const QPoint onName = grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset() + 1).center();
  const QPoint onPrice = grid.CellRect(grid.IndicatorOffset() + 2, grid.TitleOffset() + 1).center();
  hide = 100;
  HoverTo(grid.viewport(), onPrice);
  MovePointer(grid.viewport(), onName);
  TGridToolTipsWindowX* window = grid.findChild<TGridToolTipsWindowX*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->text(), QStringLiteral("第1次 乗™"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!window->isVisible()); }));
  EXPECT_EQ(asked, 1);

  // Away (a column without tips) and back: asked again every 30 ms while the mouse stays.
  MovePointer(grid.viewport(), onPrice);
  hide = -1;
  reshow = 30;
  MovePointer(grid.viewport(), onName);
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(asked >= 4); }));
  EXPECT_TRUE(window->isVisible());
  (void)QTest::qWaitFor([&] { return (window->text()) == (QStringLiteral("第%1次 乗™").arg(asked)); });
  ASSERT_EQ(window->text(), QStringLiteral("第%1次 乗™").arg(asked));
  // Leaving the cell ends the tip and its reshowing.
  MovePointer(grid.viewport(), onPrice);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WidthsAndTipsTest, TitleTipsCountTheSortMarkingAndTheAlignment) {
  TColumnX* price = Column(2);
  price->Title().SetToolTips(true);
  price->Title().SetCaption(QStringLiteral("Price"));
  price->SetWidth(QFontMetrics(price->Title().Font().Font).horizontalAdvance(QStringLiteral("Price")) + 12);
  const QPoint onTitle = grid.CellRect(2 + grid.IndicatorOffset(), 0).center();
  EXPECT_FALSE(grid.CalcHint(onTitle, hint));
  // A sort marker takes the room the caption had.
  price->Title().SetSortMarker(smDownX);
  hint = {};
  EXPECT_TRUE(grid.CalcHint(onTitle, hint));
  EXPECT_EQ(hint.Text, "Price");
}

}  // namespace
}  // namespace velmora::grid
