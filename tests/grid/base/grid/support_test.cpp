// The grid's support objects: line colours and their fallbacks, the out-boundary bands, the
// background picture's placements and the drawing styles' focus frame and selection look.
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::TestGrid;

namespace {

// The application style for one test, put back after it.
class AppStyle {
 public:
  // Checks the grid's support objects without showing a grid: how line colour entries fall back to
  // the dark or bright colour, the rectangles the out-boundary bands take and how they push the
  // cells in, the rectangle each picture placement yields, and how a drawing style picks its
  // selection look and focus frame from the application style. AppStyle swaps the application
  // style for one scope and puts the earlier one back on destruction, so each block of the last
  // test sees a single style.
  explicit AppStyle(const char* name) : previous_(QApplication::style()->name()) {
    QApplication::setStyle(QStyleFactory::create(name));
  }
  ~AppStyle() { QApplication::setStyle(QStyleFactory::create(previous_)); }

 private:
  // Only the name is kept: QApplication::setStyle deletes the style it replaces, so the destructor
  // makes a new instance from this name.
  QString previous_;
};

TEST(GridSupport, LineColoursFallBackToDarkAndBright) {
  TestGrid g;
  TGridLineColorsX& lines = g.GridLineColors();
  g.SetColor(TColor::Rgb(255, 255, 255));
  EXPECT_EQ(lines.GetActualBrightColor(), clSilver);
  EXPECT_EQ(lines.GetActualDarkColor(), clGray);
  // A silver grid would hide silver lines.
  g.SetColor(clSilver);
  EXPECT_EQ(lines.DataVertColor(), clGray);
  g.SetColor(clWindow);
  // After the two setters below, each entry falls back to one of them; this table, indexed from
  // entry 1, says which. Entry 2 is dark (red), entry 1 bright (yellow).
  const bool dark[] = {false, true, false, false, true, true, true, false, false,
                       true, false, false, true, false, false, true, false, false};
  lines.SetDarkColor(clRed);
  lines.SetBrightColor(clYellow);
  for (int n = 1; n <= TGridLineColorsX::kEntries; ++n)
    EXPECT_EQ(lines.Entry(n), dark[n - 1] ? clRed : clYellow) << n;
  // An entry set explicitly overrides its fallback, which is where the clBlack expected for cell
  // (5, 2) below must come from.
  lines.SetEntry(8, clBlack);
  EXPECT_EQ(lines.Entry(8), clBlack);
  // Where the cells' lines come from.
  g.SetContraColCount(1);
  g.SetContraRowCount(1);
  EXPECT_EQ(lines.GetCellLineColor(0, 2), clRed);
  EXPECT_EQ(lines.GetCellLineColor(2, 2), clYellow);
  EXPECT_EQ(lines.GetCellLineColor(5, 2), clBlack);
  EXPECT_EQ(lines.GetCellLineColor(5, 5), lines.Entry(15));
  EXPECT_EQ(lines.GetContraColBoundaryColor(5), lines.Entry(13));
  EXPECT_EQ(lines.GetContraRowBoundaryColor(6), clYellow);
}

TEST(GridSupport, OutBoundaryBands) {
  TestGrid g;
  TGridOutBoundaryDataX& bands = g.OutBoundaryData();
  const QSize client(300, 200);
  QRect r;
  EXPECT_FALSE(bands.GetOutBoundaryRect(0, client, r));
  bands.SetTopIndent(20);
  ASSERT_TRUE(bands.GetOutBoundaryRect(0, client, r));
  EXPECT_EQ(r, QRect(0, 0, 300, 20));
  EXPECT_FALSE(bands.GetOutBoundaryRect(1, client, r));  // the left band is always empty
  bands.SetRightIndent(10);
  bands.SetBottomIndent(5);
  ASSERT_TRUE(bands.GetOutBoundaryRect(3, client, r));
  // The right band runs from below the top band to above the bottom one: 200 - 20 - 5 = 175 high.
  EXPECT_EQ(r, QRect(290, 20, 10, 175));
  bands.RightOwnsTopCorner = true;
  ASSERT_TRUE(bands.GetOutBoundaryRect(0, client, r));
  // Once the right band owns the top corner, the top band stops short of it: 300 - 10 = 290 wide.
  EXPECT_EQ(r, QRect(0, 0, 290, 20));
  ASSERT_TRUE(bands.GetOutBoundaryRect(2, client, r));
  EXPECT_EQ(r, QRect(0, 195, 300, 5));
  // The bands move the cells in.
  const TGridDrawInfoX info = g.CalcDrawInfoXY(300, 200);
  EXPECT_EQ(info.Vert.NearIndent, 20);
  // The 20-pixel band plus one fixed row of 24 and its 1-pixel line.
  EXPECT_EQ(info.Vert.FixedEnd, 45);
  EXPECT_EQ(info.Horz.ContraEnd, 290);
  // A point inside the top band hits no cell.
  EXPECT_EQ(MouseCoordX(10, 10, info), (TGridCoord{-1, -1}));
}

TEST(GridSupport, PicturePlacements) {
  const QRect area(0, 0, 400, 300);
  const QSize picture(200, 100);
  struct Case {
    TImagePlacementX placement;
    QRect want;
  };
  // Fit takes the smaller scale (400/200 = 2 against 300/100 = 3), giving 400 x 200 centred at y
  // 50. Fill takes the larger, 3, giving 600 x 300 centred at x -100.
  const Case cases[] = {
      {ipFitX, QRect(0, 50, 400, 200)},
      {ipFillX, QRect(-100, 0, 600, 300)},
      {ipStretchX, QRect(0, 0, 400, 300)},
      {ipTopLeftX, QRect(0, 0, 200, 100)},
      {ipCenterCenterX, QRect(100, 100, 200, 100)},
      {ipBottomRightX, QRect(200, 200, 200, 100)},
      {ipTopCenterX, QRect(100, 0, 200, 100)},
      {ipTileX, QRect(0, 0, 200, 100)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalcPictureRectX(area, picture, c.placement, 0, 0), c.want) << int(c.placement);
  // Margins shift a top-left picture by (7, 9).
  EXPECT_EQ(CalcPictureRectX(area, picture, ipTopLeftX, 7, 9), QRect(7, 9, 200, 100));
  // An empty picture size yields the whole area.
  EXPECT_EQ(CalcPictureRectX(area, QSize(), ipFitX, 0, 0), area);
}

TEST(GridSupport, FocusFrameFollowsTheSelectionLookUntilStored) {
  TGridDrawStyleX style;
  {
    AppStyle classic("windows");
    // Under the classic style, the default look is classic and draws a focus frame.
    EXPECT_EQ(style.ActualSelectionStyle(), gsdsClassicX);
    EXPECT_TRUE(style.GetDrawFocusFrame());
    // The themed list look needs theming; without it the default look applies.
    style.SetSelectionStyle(gsdsListViewThemedX);
    EXPECT_EQ(style.ActualSelectionStyle(), gsdsClassicX);
  }
  {
    AppStyle themed("fusion");
    EXPECT_EQ(style.ActualSelectionStyle(), gsdsListViewThemedX);
    EXPECT_FALSE(style.GetDrawFocusFrame());
    style.SetDrawFocusFrame(true);
    EXPECT_TRUE(style.DrawFocusFrameStored());
    style.SetSelectionStyle(gsdsGridThemedX);
    EXPECT_TRUE(style.GetDrawFocusFrame());
    // Clearing the stored flag returns to the look's own default, which under fusion draws no
    // frame for the grid-themed look.
    style.SetDrawFocusFrameStored(false);
    EXPECT_FALSE(style.GetDrawFocusFrame());
    // A grid's own parameters answer from the grid's style until they choose a look.
    TestGrid g;
    TGridSelectionDrawParamsX& params = g.SelectionDrawParams();
    EXPECT_EQ(params.GetActualSelectionStyle(), gsdsListViewThemedX);
    EXPECT_FALSE(params.GetDrawFocusFrame());
    params.SetSelectionStyle(gsdsClassicX);
    EXPECT_TRUE(params.GetDrawFocusFrame());
    EXPECT_FALSE(g.IsThemedSelectionCell(gdFocused));
    params.SetSelectionStyle(gsdsListViewThemedX);
    EXPECT_TRUE(g.IsThemedSelectionCell(gdCurrent));
    EXPECT_FALSE(g.IsThemedSelectionCell(gdSelected));
    // With row select, selected cells take the themed look as well.
    g.SetOptions(g.GridOptions() | goRowSelect);
    EXPECT_TRUE(g.IsThemedSelectionCell(gdSelected));
  }
}

}  // namespace
