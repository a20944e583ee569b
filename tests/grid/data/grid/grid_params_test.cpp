// The grid's area settings as a user sees them, probed on grabbed pixels: titles and footers
// that keep to the grid's font until given their own, the line switches and colours of titles,
// indicator and footers, title fills that draw their own borders, gradient fills with a second
// colour, the background picture's area, title images beside or in place of the caption, a
// held title moving its content and filter button, and a footer's own font.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/export/db_grid_export_html.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_background_data.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"

#include <QImage>
#include <QPainter>

namespace velmora::grid {
namespace {

QImage Grab(TDBGridX& grid, const char* name = nullptr) {
  QApplication::processEvents();
  const QImage image = grid.viewport()->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (name && !folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  return image;
}

constexpr auto& CountOf = PixelsOf;

// The bounding box of the pixels in this colour (empty when there is none).
QRect BoxOf(const QImage& image, const QRect& rect, const QColor& colour) {
  QRect box;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

// The rows of the rectangle holding any pixel other than the ground's colour.
int InkedRows(const QImage& image, const QRect& rect, QRgb ground) {
  int rows = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) rows += InkIn(image, QRect(rect.left(), y, rect.width(), 1), ground) > 0;
  return rows;
}

QPixmap Solid(const QColor& colour, int size) {
  QPixmap p(size, size);
  p.fill(colour);
  return p;
}

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 160, 0), kMagenta(255, 0, 255), kOrange(255, 128, 0),
    kTeal(0, 128, 128);

// Counts the paint events a widget receives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Whether the widget is painted again after the change.
template <typename Change>
bool Repaints(QWidget* widget, Change change) {
  QApplication::processEvents();
  PaintCount paints(widget);
  change();
  return QTest::qWaitFor([&] { return paints.count > 0; });
}

class GridParams : public ShownNameAndPrice {
 protected:
  void Show(int footers = 0) {
    grid.SetFooterRowCount(footers);
    ShowNameAndPrice(520, 300);
  }
  QRect Indicator(int row) { return grid.CellRect(0, row); }
  int FooterRow(int i) { return grid.RowCount() + i; }

  ClassicLook classic;
};

TEST_F(GridParams, TitlesAndFootersKeepToTheGridFontUntilGivenTheirOwn) {
  Show(1);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("合计"));
  const int titleHeight = grid.GetRowHeights(0), footerHeight = grid.GetRowHeights(FooterRow(0));
  const QRgb ground = grid.Resolve(grid.FixedColor()).rgb();
  const int titleInk = InkedRows(Grab(grid), Cell(name, 0).adjusted(2, 2, -2, -2), ground);

  QFont big = grid.font();
  big.setPointSizeF(big.pointSizeF() * 2);
  grid.setFont(big);
  EXPECT_EQ(grid.TitleParams().Font().Font, big);
  EXPECT_EQ(grid.FooterParams().Font().Font, big);
  EXPECT_TRUE(grid.TitleParams().ParentFont());
  EXPECT_GT(grid.GetRowHeights(0), titleHeight);
  EXPECT_GT(grid.GetRowHeights(FooterRow(0)), footerHeight);
  // The column's caption is painted in it.
  EXPECT_GT(InkedRows(Grab(grid), Cell(name, 0).adjusted(2, 2, -2, -2), ground), titleInk + 3);

  // An own title font ends the link; the footer still follows.
  TFontX own = grid.TitleParams().Font();
  own.Font.setPointSizeF(8);
  grid.TitleParams().SetFont(own);
  EXPECT_FALSE(grid.TitleParams().ParentFont());
  QFont other = grid.font();
  other.setPointSizeF(big.pointSizeF() + 3);
  grid.setFont(other);
  EXPECT_EQ(grid.TitleParams().Font().Font.pointSizeF(), 8);
  EXPECT_EQ(grid.FooterParams().Font().Font, other);
  EXPECT_EQ(name->Title().Font().Font.pointSizeF(), 8);
  grid.TitleParams().SetParentFont(true);
  EXPECT_EQ(grid.TitleParams().Font().Font, other);

  TFontX footer = grid.FooterParams().Font();
  footer.Color = TColor::Rgb(0, 0, 255);
  grid.FooterParams().SetFont(footer);
  EXPECT_FALSE(grid.FooterParams().ParentFont());
  grid.setFont(big);
  EXPECT_EQ(grid.FooterParams().Font().Font, other);
}

TEST_F(GridParams, LinesOfTitlesIndicatorAndFootersTakeTheirSwitchesAndColours) {
  Show(2);
  grid.TitleParams().SetVertLineColor(TColor::Rgb(255, 0, 0));
  grid.TitleParams().SetHorzLineColor(TColor::Rgb(0, 0, 255));
  grid.IndicatorParams().SetHorzLineColor(TColor::Rgb(0, 160, 0));
  grid.FooterParams().SetVertLineColor(TColor::Rgb(255, 0, 255));
  grid.FooterParams().SetHorzLineColor(TColor::Rgb(255, 128, 0));
  const QImage image = Grab(grid, "params_lines.png");
  const QRect title = Cell(name, 0), row = Cell(name, 3), ind = Indicator(3);
  const QRect foot0 = Cell(name, FooterRow(0)), foot1 = Cell(name, FooterRow(1));
  struct Probe {
    const char* what;
    QPoint at;
    QColor colour;
  } probes[] = {
      {"title right", {title.right(), title.center().y()}, kRed},
      {"title bottom", {title.center().x(), title.bottom()}, kBlue},
      {"indicator bottom", {ind.center().x(), ind.bottom()}, kGreen},
      {"footer right", {foot1.right(), foot1.center().y()}, kMagenta},
      {"between footer rows", {foot0.center().x(), foot0.bottom()}, kOrange},
  };
  for (const Probe& p : probes) EXPECT_EQ(image.pixelColor(p.at), p.colour) << p.what;
  // A cell's rectangle holds its right and bottom lines.
  const QColor dataLine = image.pixelColor(row.right(), row.center().y());

  grid.FooterParams().SetVertLines(false);
  grid.FooterParams().SetHorzLines(false);
  grid.IndicatorParams().SetHorzLines(false);
  grid.TitleParams().SetVertLines(false);
  const QImage off = Grab(grid);
  for (const Probe& p : probes) {
    if (p.colour == kBlue) continue;
    EXPECT_NE(off.pixelColor(p.at), p.colour) << p.what << " switched off";
  }
  EXPECT_EQ(off.pixelColor(row.right(), row.center().y()), dataLine) << "data lines stay";
  EXPECT_EQ(off.pixelColor(title.center().x(), title.bottom()), kBlue);
  // Switched off explicitly, the footer's lines no longer follow the grid's row and column lines.
  EXPECT_TRUE(grid.FooterParams().VertLinesStored());
  grid.FooterParams().SetVertLinesStored(false);
  EXPECT_TRUE(grid.FooterParams().VertLines());
  grid.SetOptions(grid.Options() & ~dgColLines);
  EXPECT_FALSE(grid.FooterParams().VertLines());
  EXPECT_FALSE(grid.IndicatorParams().VertLines());
}

// The grid boundaries close the last column with a line even where the data has no vertical
// lines, in the boundary colour when one is set; other columns stay open.
TEST_F(GridParams, TheGridBoundariesCloseTheLastColumn) {
  Show();
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(60);
  TColumnX* last = grid.GetColumn(grid.Columns().Count() - 1);
  grid.GridLineParams().SetDataVertLines(false);
  grid.GridLineParams().SetDataBoundaryColor(TColor::Rgb(0, 128, 128));
  const QRect cell = Cell(last, 3), other = Cell(name, 3);
  ASSERT_LT(cell.right(), grid.viewport()->width());
  const QPoint edge(cell.right(), cell.center().y()), otherEdge(other.right(), other.center().y());
  QImage image = Grab(grid);
  EXPECT_NE(image.pixelColor(edge), kTeal);
  const QColor open = image.pixelColor(otherEdge);
  grid.GridLineParams().SetGridBoundaries(true);
  image = Grab(grid, "params_boundaries.png");
  EXPECT_EQ(image.pixelColor(edge), kTeal);
  EXPECT_EQ(image.pixelColor(otherEdge), open);
  // A last column of no width is hidden: the one before it closes the grid. The place beyond the
  // last column opens with that line when the columns have lines, else with none.
  TColumnX* before = grid.GetColumn(last->Index() - 1);
  last->SetWidth(0);
  QApplication::processEvents();
  ASSERT_EQ(grid.GetColWidths(grid.ColCount() - 1), 0);
  const QRect shown = Cell(before, 3);
  EXPECT_EQ(Grab(grid).pixelColor(shown.right(), shown.center().y()), kTeal);
  for (const bool colLines : {true, false}) {
    grid.SetOptions(colLines ? grid.Options() | dgColLines : grid.Options() & ~dgColLines);
    bool full = false, drawn = !colLines;
    TColor color = clNone;
    grid.GetCellLineParams(grid.ColCount(), 3, full, color, drawn, 1);
    EXPECT_EQ(drawn, colLines);
    EXPECT_TRUE(!colLines || color == TColor::Rgb(0, 128, 128));
  }
}

// A footer row's rectangle is where the row is painted and where the mouse finds it, from its
// first pixel row on; the pixel row above the first is the boundary line.
TEST_F(GridParams, FooterRowsLieWhereTheyArePaintedAndFound) {
  Show(2);
  grid.FooterParams().SetColor(TColor::Rgb(255, 128, 0));
  grid.FooterParams().SetHorzLineColor(TColor::Rgb(0, 0, 255));
  const QImage image = Grab(grid, "params_footer_rows.png");
  const int col = grid.IndicatorOffset() + price->Index();
  for (const int i : {0, 1}) {
    SCOPED_TRACE(i);
    const QRect r = Cell(price, FooterRow(i));
    const int x = r.center().x();
    EXPECT_EQ(grid.MouseCoord(x, r.top()), GridCoordX(col, FooterRow(i)));
    EXPECT_EQ(grid.MouseCoord(x, r.bottom()), GridCoordX(col, FooterRow(i)));
    EXPECT_EQ(image.pixelColor(x, r.top()), kOrange);
    EXPECT_EQ(image.pixelColor(x, r.bottom() - 1), kOrange);
  }
  const QRect first = Cell(price, FooterRow(0));
  EXPECT_NE(grid.MouseCoord(first.center().x(), first.top() - 1), GridCoordX(col, FooterRow(0)));
  EXPECT_NE(image.pixelColor(first.center().x(), first.top() - 1), kOrange);
  EXPECT_EQ(BottomOf(Cell(price, FooterRow(1))), grid.viewport()->height());
}

// The line above the footer rows comes with the row lines or the grid boundaries, not without
// both; the footer then starts where the line would stand.
TEST_F(GridParams, TheLineAboveTheFooterRowsComesWithRowLinesOrBoundaries) {
  Show(1);
  grid.FooterParams().SetColor(TColor::Rgb(255, 128, 0));
  const struct {
    bool rowLines, boundaries, line;
  } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowLines * 10 + c.boundaries);
    grid.SetOptions(c.rowLines ? grid.Options() | dgRowLines : grid.Options() & ~dgRowLines);
    grid.GridLineParams().SetGridBoundaries(c.boundaries);
    const QImage image = Grab(grid);
    const QRect first = Cell(name, FooterRow(0));
    const QPoint above(first.right() - 5, first.top() - 1);
    // Above the footer: its line, else the last data row's own background.
    EXPECT_EQ(image.pixelColor(above) != QColor(Qt::white), c.line);
    EXPECT_NE(image.pixelColor(above), kOrange);
    EXPECT_EQ(image.pixelColor(first.right() - 5, first.top()), kOrange);
    EXPECT_EQ(grid.MouseCoord(above.x(), first.top()), GridCoordX(grid.IndicatorOffset() + name->Index(), FooterRow(0)));
  }
}

TEST_F(GridParams, TitleFillsDrawTheirOwnBordersInsteadOfGridLines) {
  Show();
  grid.TitleParams().SetVertLineColor(TColor::Rgb(255, 0, 0));
  grid.TitleParams().SetHorzLineColor(TColor::Rgb(0, 0, 255));
  grid.TitleParams().SetBorderInFillStyle(true);
  const QImage image = Grab(grid, "params_border_in_fill.png");
  const QRect title = Cell(name, 0);
  // No grid line right of or below the title: the fill draws the borders, the vertical one in
  // the cell's last column and short of its top and bottom.
  const QRect red = BoxOf(image, title, kRed);
  ASSERT_FALSE(red.isEmpty());
  EXPECT_EQ(red.width(), 1);
  EXPECT_EQ(red.left(), title.right());
  EXPECT_GT(red.top(), title.top() + 1);
  EXPECT_LT(red.bottom(), title.bottom() - 1);
  EXPECT_GT(CountOf(image, QRect(title.left(), title.bottom() - 1, title.width(), 2), kBlue), title.width() / 2);
  // The last column's title keeps no border of its own at the right.
  const TColumnX* last = grid.GetColumn(grid.Columns().Count() - 1);
  const QRect lastTitle = grid.CellRect(grid.IndicatorOffset() + last->Index(), 0);
  EXPECT_EQ(CountOf(image, lastTitle, kRed), 0);
}

TEST_F(GridParams, GradientTitlesTakeTheSecondColourAndFootersTheirFillStyle) {
  ClassicLook styled(false);
  QApplication::setStyle(QStringLiteral("Fusion"));
  Show(1);
  grid.TitleParams().SetFillStyle(cfstGradientX);
  grid.TitleParams().SetColor(TColor::Rgb(0, 0, 128));
  grid.TitleParams().SetSecondColor(TColor::Rgb(255, 0, 0));
  EXPECT_TRUE(grid.TitleParams().SecondColorStored());
  grid.FooterParams().SetColor(TColor::Rgb(0, 128, 0));
  const QImage solidFooter = Grab(grid);
  const QRect foot = Cell(price, FooterRow(0)).adjusted(2, 2, -2, -2);
  EXPECT_EQ(solidFooter.pixelColor(foot.center().x(), foot.top()), solidFooter.pixelColor(foot.center().x(), foot.bottom()));
  grid.FooterParams().SetFillStyle(cfstGradientX);
  const QImage image = Grab(grid, "params_gradients.png");
  const QRect title = Cell(price, 0).adjusted(2, 2, -2, -2);
  const QColor top = image.pixelColor(title.right() - 2, title.top()), bottom = image.pixelColor(title.right() - 2, title.bottom());
  EXPECT_GT(top.red(), 150);
  EXPECT_LT(top.green(), 100);
  EXPECT_LT(bottom.red(), top.red());
  EXPECT_NE(image.pixelColor(foot.center().x(), foot.top()), image.pixelColor(foot.center().x(), foot.bottom()));
  // Not stored, the second colour is the grid's and the gradient starts from it.
  grid.TitleParams().SetSecondColorStored(false);
  EXPECT_EQ(grid.TitleParams().SecondColor(), grid.Color());
  EXPECT_GT(Grab(grid).pixelColor(title.right() - 2, title.top()).green(), 150);
}

// Without a second colour of their own gradient titles start from a light grey of their colour
// and the grid's; a title of a selected column starts from its selection colour mixed halfway
// with the window colour. Neither starts from plain white.
TEST_F(GridParams, GradientTitlesWithoutASecondColourStartFromAGreyMix) {
  ClassicLook styled(false);
  QApplication::setStyle(QStringLiteral("Fusion"));
  grid.SetOptions(grid.Options() | dgMultiSelect);
  Show();
  const TColor navy = TColor::Rgb(0, 0, 128);
  grid.TitleParams().SetFillStyle(cfstGradientX);
  grid.TitleParams().SetColor(navy);
  ASSERT_FALSE(grid.TitleParams().SecondColorStored());
  const QRect title = Cell(price, 0);
  const QColor start = ToQColor(GrayColorX(MixColorsX(navy, grid.Color(), 240)));
  ASSERT_NE(start, ToQColor(clWindow));
  QImage image = Grab(grid, "params_gradient_grey.png");
  EXPECT_GT(CountOf(image, title, start), title.width() / 2);
  EXPECT_EQ(CountOf(image, title, ToQColor(clWindow)), 0);

  // Selected, the title fills toward its selection colour.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.center().x(), title.bottom() - 2));
  ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
  image = Grab(grid, "params_gradient_selected.png");
  TColor selected = clBtnFace, font = clBlack;
  GetDefaultDBGridXStyle()->GetSelectionColors(true, true, true, selected, font);
  const QColor mixed = ToQColor(MixColorsX(selected, clWindow, 127));
  EXPECT_GT(CountOf(image, title, mixed), title.width() / 2);
  EXPECT_LT(CountOf(image, title, ToQColor(clWindow)), title.width() / 4);  // the caption is white
}

// Data cells paint over the picture; it shows in the empty space beside and below them.
// The indicator's colour is the fixed colour until set, like the titles'; setting it repaints.
TEST_F(GridParams, TheIndicatorColourFollowsTheFixedColourUntilSet) {
  Show();
  const QPoint onIndicator = Indicator(3).center();
  const QPoint onTitle(Cell(name, 0).right() - 4, Cell(name, 0).top() + 3);
  grid.SetFixedColor(TColor::Rgb(0, 0, 255));
  EXPECT_EQ(grid.IndicatorParams().Color(), TColor::Rgb(0, 0, 255));
  EXPECT_EQ(Grab(grid).pixelColor(onIndicator), kBlue);
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { grid.IndicatorParams().SetColor(TColor::Rgb(0, 160, 0)); }));
  EXPECT_TRUE(grid.IndicatorParams().ColorStored());
  grid.SetFixedColor(TColor::Rgb(255, 128, 0));
  const QImage set = Grab(grid);
  EXPECT_EQ(set.pixelColor(onIndicator), kGreen);
  EXPECT_EQ(set.pixelColor(onTitle), kOrange) << "the titles still follow";
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { grid.IndicatorParams().SetColorStored(false); }));
  EXPECT_EQ(Grab(grid).pixelColor(onIndicator), kOrange);
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { grid.IndicatorParams().SetRecNoShowStep(5); }));
  // Titles showing the orange fixed colour take a set colour at once, also the one they hold
  // before any is set.
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { grid.TitleParams().SetColor(clBtnFace); }));
  EXPECT_EQ(Grab(grid).pixelColor(onTitle), grid.Resolve(clBtnFace));
}

// A title setting that follows the grid style until set repaints when set to the value it holds
// before: the shown value was the style's.
TEST_F(GridParams, ASortMarkerStyleSetToTheKeptValueRepaints) {
  TDBGridXStyle style;
  style.SetSortMarkerStyle(smstSolidX);
  grid.SetStyle(&style);
  Show();
  ASSERT_EQ(grid.TitleParams().SortMarkerStyle(&style), smstSolidX);
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { grid.TitleParams().SetSortMarkerStyle(smstDefaultX); }));
  EXPECT_EQ(grid.TitleParams().SortMarkerStyle(&style), smstDefaultX);
}

// Setting the grid's title, indicator, footer, tree and background parts copies another grid's
// settings into its own: they show at once, what followed that grid follows this one, and the
// copies stay apart afterwards.
TEST_F(GridParams, SettingAPartCopiesAnotherGridsSettingsIntoTheGridsOwn) {
  Show(1);
  RecordingGrid other;
  TDBGridTitleParamsX& title = other.TitleParams();
  title.SetColor(TColor::Rgb(255, 0, 0));
  TFontX big = title.Font();
  big.Font.setPointSizeF(big.Font.pointSizeF() + 6);
  title.SetFont(big);
  title.SetVertLines(false);
  title.SetHorzLineColor(TColor::Rgb(0, 0, 255));
  other.IndicatorParams().SetColor(TColor::Rgb(0, 160, 0));
  other.IndicatorParams().SetRecNoShowStep(10);
  other.FooterParams().SetColor(TColor::Rgb(255, 128, 0));
  other.FooterParams().SetRowLines(2);
  other.TreeViewParams().SetShowTreeLines(false);
  other.BackgroundData().SetPicture(Solid(kMagenta, 12));
  other.BackgroundData().SetPlacement(ipTopRightX);
  other.BackgroundData().SetExcludeTitle(true);
  other.BackgroundData().SetExcludeIndicator(true);
  other.BackgroundData().SetVisible(true);

  const int titleHeight = grid.GetRowHeights(0), footerHeight = grid.GetRowHeights(FooterRow(0));
  EXPECT_TRUE(Repaints(grid.viewport(), [&] {
    grid.SetTitleParams(title);
    grid.SetIndicatorParams(other.IndicatorParams());
    grid.SetFooterParams(other.FooterParams());
    grid.SetTreeViewParams(other.TreeViewParams());
    grid.SetBackgroundData(other.BackgroundData());
  }));
  const QImage image = Grab(grid, "params_assigned.png");
  const QRect titleCell = Cell(name, 0), footer = Cell(price, FooterRow(0));
  EXPECT_EQ(image.pixelColor(titleCell.right() - 4, titleCell.top() + 3), kRed);
  EXPECT_EQ(image.pixelColor(titleCell.center().x(), titleCell.bottom()), kBlue);
  EXPECT_EQ(image.pixelColor(Indicator(3).center()), kGreen);
  EXPECT_EQ(image.pixelColor(footer.center()), kOrange);
  EXPECT_GT(grid.GetRowHeights(0), titleHeight);
  EXPECT_GT(grid.GetRowHeights(FooterRow(0)), footerHeight);
  const QRect picture = BoxOf(image, grid.viewport()->rect(), kMagenta);
  EXPECT_EQ(picture.top(), grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).top());
  EXPECT_FALSE(grid.TitleParams().ParentFont());
  EXPECT_EQ(grid.IndicatorParams().RecNoShowStep(), 10);
  EXPECT_FALSE(grid.TreeViewParams().ShowTreeLines());
  EXPECT_TRUE(grid.FooterParams().ParentFont());
  // Not set in the other grid: still this grid's own.
  EXPECT_FALSE(grid.TitleParams().HorzLinesStored());
  EXPECT_TRUE(grid.TitleParams().VertLinesStored());
  grid.SetOptions(grid.Options() & ~dgRowLines);
  EXPECT_FALSE(grid.TitleParams().HorzLines());
  grid.SetOptions(grid.Options() | dgRowLines);
  // A copy, not a link: the other grid's later changes stay there.
  title.SetColor(TColor::Rgb(0, 0, 255));
  other.IndicatorParams().SetColorStored(false);
  EXPECT_EQ(grid.TitleParams().Color(), TColor::Rgb(255, 0, 0));
  EXPECT_EQ(grid.IndicatorParams().Color(), TColor::Rgb(0, 160, 0));
  // Copying back what follows the grid makes it follow again.
  grid.SetIndicatorParams(other.IndicatorParams());
  EXPECT_FALSE(grid.IndicatorParams().ColorStored());
  EXPECT_EQ(grid.IndicatorParams().Color(), grid.FixedColor());
}

// Below the last row the columns' lines go on, fading (the default) or solid; the empty-space
// style none ends them and switches the option off, another style switches it on again.
TEST(ExtendedVertLines, FollowTheEmptySpaceStyle) {
  GridDb d(2);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 420, 300);
  ASSERT_TRUE(grid.OptionsX() & dghExtendVertLines);
  const QRect last = grid.CellRect(grid.IndicatorOffset(), grid.RowCount() - 1);
  const QPoint onLine(RightOf(last) - 1, BottomOf(last) + 12), beside(RightOf(last) - 6, BottomOf(last) + 12);
  const QColor background = grid.Resolve(grid.Color());
  const auto shot = [&] {
    QApplication::processEvents();
    return grid.viewport()->grab().toImage();
  };
  QImage image = shot();
  EXPECT_NE(image.pixelColor(onLine), background);
  EXPECT_EQ(image.pixelColor(beside), background);
  grid.GridLineParams().SetVertEmptySpaceStyle(dessNonX);
  EXPECT_FALSE(grid.OptionsX() & dghExtendVertLines);
  image = shot();
  EXPECT_EQ(image.pixelColor(onLine), background);
  grid.GridLineParams().SetVertEmptySpaceStyle(dessSolidX);
  EXPECT_TRUE(grid.OptionsX() & dghExtendVertLines);
  image = shot();
  const QColor bright = grid.Resolve(grid.GridLineParams().GetActualBrightColor());
  EXPECT_EQ(image.pixelColor(onLine), bright);
  EXPECT_EQ(image.pixelColor(onLine.x(), grid.viewport()->height() - 2), bright);
}

// Below the last row each column's line goes on straight down from the row's own line, in
// its colour (the closing boundary dark as the rows draw it), on either side the columns run.
TEST(ExtendedVertLines, ContinueEachRowLineInPlaceAndColour) {
  GridDb d(2);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 420, 300);
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(70);
  grid.GridLineParams().SetVertEmptySpaceStyle(dessSolidX);
  grid.GridLineParams().SetGridBoundaries(true);
  const QColor background = grid.Resolve(grid.Color());
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    for (int c = 0; c < grid.ColCount(); ++c) {
      SCOPED_TRACE(c);
      const QRect last = grid.CellRect(c, grid.RowCount() - 1);
      ASSERT_GT(last.width(), 0);
      // The row's line is the cell's last pixel column on the far side from the indicator.
      const int x = rtl ? last.left() : RightOf(last) - 1, inside = rtl ? x + 1 : x - 1;
      const int y = BottomOf(last) + 12;
      const QColor line = image.pixelColor(x, last.center().y());
      ASSERT_NE(line, background);
      EXPECT_EQ(image.pixelColor(x, y), line);
      EXPECT_EQ(image.pixelColor(inside, y), background);
      EXPECT_EQ(image.pixelColor(rtl ? x - 1 : x + 1, y), background);
    }
  }
}

// Left at its default, the line colour scheme follows the titles' look: themed titles take the
// themed scheme (its dark lines are the style's header edge), plain titles under a style or a
// flat grid the flat one; a scheme set by hand stands.
TEST(GridLines, TheDefaultColourSchemeFollowsTheTitlesLook) {
  RecordingGrid grid;
  ASSERT_TRUE(StyleServicesEnabledX());
  struct Case {
    const char* name;
    bool flat, fixed3D;
    TDBGridLinesColorSchemeX set, want;
  };
  const std::vector<Case> cases = {
      {"themed titles", false, true, glcsDefaultX, glcsThemedX},
      {"plain titles", false, false, glcsDefaultX, glcsFlatX},
      {"flat grid", true, true, glcsDefaultX, glcsFlatX},
      {"set by hand", false, true, glcsClassicX, glcsClassicX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetFlat(c.flat);
    grid.SetOptionsX(c.fixed3D ? grid.OptionsX() | dghFixed3D : grid.OptionsX() & ~dghFixed3D);
    grid.GridLineParams().SetColorScheme(c.set);
    EXPECT_EQ(grid.GridLineParams().GetActualColorScheme(), c.want);
  }
  grid.SetFlat(false);
  grid.SetOptionsX(grid.OptionsX() | dghFixed3D);
  grid.GridLineParams().SetColorScheme(glcsDefaultX);
  EXPECT_EQ(grid.GridLineParams().GetActualDarkColor(), FromQColor(grid.palette().color(QPalette::Mid)));
}

TEST(GridBackground, ThePictureLeavesOutTitlesIndicatorAndFooterWhenAsked) {
  GridDb d(3);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 520, 300);
  d.items.Open();
  TDBGridBackgroundDataX& background = grid.BackgroundData();
  background.SetPicture(Solid(kMagenta, 12));
  background.SetVisible(true);
  auto box = [&] { return BoxOf(Grab(grid), grid.viewport()->rect(), kMagenta); };
  const QRect firstData = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset());
  const int footerTop = grid.CalcDrawInfo().Vert.ContraStart;

  background.SetPlacement(ipTopRightX);
  EXPECT_EQ(box().top(), 0) << "beside the titles";
  background.SetExcludeTitle(true);
  EXPECT_EQ(box().top(), firstData.top());

  background.SetPlacement(ipBottomLeftX);
  EXPECT_TRUE(box().isEmpty()) << "under the footer";
  background.SetExcludeFooter(true);
  const QRect above = box();
  EXPECT_EQ(BottomOf(above), footerTop);
  EXPECT_EQ(above.left(), 0);
  background.SetExcludeIndicator(true);
  EXPECT_EQ(box().left(), firstData.left());
  Grab(grid, "params_background.png");
}

class TitleImages : public GridParams {
 protected:
  void SetUp() override {
    grid.ColumnDefValues().Title().TitleButton = true;
    Show();
    images.Add(Solid(kMagenta, 16));
    images.Add(Solid(kTeal, 16));
    grid.SetTitleImages(&images);
    name->Title().SetCaption(QStringLiteral("商品名称 誠藍"));
    name->Title().SetImageIndex(0);
  }
  QPoint TitlePoint(TColumnX* column) {
    const QRect r = Cell(column, 0);
    return QPoint(r.center().x(), r.top() + 4);
  }
  TImageListX images{16, 16};
};

TEST_F(TitleImages, AnImageStandsForTheCaptionOrBesideIt) {
  const QRect title = Cell(name, 0);
  const QRgb ground = grid.Resolve(grid.FixedColor()).rgb();
  struct Case {
    const char* what;
    bool imageAndText;
    FieldAlignment alignment;
  } cases[] = {{"image only, left", false, taLeftJustify},
               {"image only, right", false, taRightJustify},
               {"image only, centre", false, taCenter},
               {"image and text", true, taLeftJustify}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    name->Title().SetShowImageAndText(c.imageAndText);
    name->Title().SetAlignment(c.alignment);
    const char* shot = c.alignment != taLeftJustify ? nullptr
                       : c.imageAndText             ? "title_image_and_text.png"
                                                    : "title_image_only.png";
    const QImage image = Grab(grid, shot);
    const QRect box = BoxOf(image, title, kMagenta);
    ASSERT_EQ(box.size(), QSize(16, 16));
    EXPECT_LE(std::abs(box.center().y() - title.center().y()), 1);
    const int offset = c.alignment == taLeftJustify    ? box.left() - title.left()
                       : c.alignment == taRightJustify ? RightOf(title) - RightOf(box)
                                                       : std::abs(box.center().x() - title.center().x());
    // A raised title keeps its content two pixels inside its frame and the fill's margin.
    EXPECT_LE(offset, c.alignment == taCenter ? 1 : 5);
    // The caption's ink shows only beside an image.
    QImage masked = image;
    QPainter(&masked).fillRect(box, QColor::fromRgb(ground));
    const int ink = InkIn(masked, title.adjusted(2, 2, -2, -2), ground);
    if (c.imageAndText) {
      EXPECT_GT(ink, 20);
      EXPECT_EQ(InkIn(masked, QRect(title.left() + 2, title.top() + 2, box.right() - title.left(), title.height() - 4),
                      ground),
                0)
          << "the text starts after the image";
    } else {
      EXPECT_EQ(ink, 0);
    }
  }
  // Another index, then another list: the title follows.
  name->Title().SetImageIndex(1);
  EXPECT_EQ(BoxOf(Grab(grid), title, kTeal).size(), QSize(16, 16));
  images.Replace(1, Solid(kOrange, 16));
  EXPECT_EQ(BoxOf(Grab(grid), title, kOrange).size(), QSize(16, 16));
  grid.SetTitleImages(nullptr);
  EXPECT_TRUE(BoxOf(Grab(grid), title, kOrange).isEmpty());
}

// The column defaults' switch decides for titles that have none of their own, and repaints.
TEST_F(TitleImages, TheDefaultsShowTheCaptionBesideTheImageAtOnce) {
  const QRect title = Cell(name, 0);
  const QRgb ground = grid.Resolve(grid.FixedColor()).rgb();
  const auto captionInk = [&] {
    QImage image = Grab(grid);
    QPainter(&image).fillRect(BoxOf(image, title, kMagenta), QColor::fromRgb(ground));
    return InkIn(image, title.adjusted(2, 2, -2, -2), ground);
  };
  ASSERT_FALSE(name->Title().IsShowImageAndTextStored());
  EXPECT_EQ(captionInk(), 0);
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { grid.ColumnDefValues().Title().SetShowImageAndText(true); }));
  EXPECT_TRUE(name->Title().ShowImageAndText());
  EXPECT_GT(captionInk(), 20);
  name->Title().SetShowImageAndText(false);
  EXPECT_EQ(captionInk(), 0) << "a title's own switch wins";
}

TEST_F(TitleImages, AHeldTitleMovesItsImageTextAndFilterButton) {
  grid.STFilter().SetLocation(stflInTitleFilterX);
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetFilterButtonDrawTime(fbdtAlwaysX);
  name->STFilter().SetVisible(true);
  name->Title().SetShowImageAndText(true);
  const QRect title = Cell(name, 0);
  const QRect button = grid.TitleFilterButtonRect(title);
  QTest::mouseMove(grid.viewport(), TitlePoint(name));
  const QImage rest = Grab(grid);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, TitlePoint(name));
  ASSERT_TRUE(grid.TitlePressedLook());
  const QImage held = Grab(grid, "title_held.png");
  EXPECT_EQ(BoxOf(held, title, kMagenta).topLeft(), BoxOf(rest, title, kMagenta).topLeft() + QPoint(1, 1));
  // The button's glyph, one pixel right and down. Judged by where the face has ink, not by its
  // colour: on the desktop the real pointer's hover may tint the face between the two looks.
  const QRect inner = button.adjusted(2, 2, -3, -3);
  const QRgb restFace = rest.pixel(inner.topLeft());
  const QRgb heldFace = held.pixel(inner.topLeft() + QPoint(1, 1));
  int same = 0, total = 0;
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x, ++total)
      same += (held.pixel(x + 1, y + 1) != heldFace) == (rest.pixel(x, y) != restFace);
  EXPECT_EQ(same, total);
  EXPECT_GT(InkIn(rest, inner, rest.pixel(inner.topLeft())), 0) << "the face has a glyph to move";
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, TitlePoint(name));
  EXPECT_EQ(BoxOf(Grab(grid), title, kMagenta).topLeft(), BoxOf(rest, title, kMagenta).topLeft());
}

TEST_F(TitleImages, TheMeasuredTitleWidthHoldsTheImage) {
  const int withImage = grid.TitleWidthOf(name);
  EXPECT_EQ(withImage, 5 + 16);
  name->Title().SetShowImageAndText(true);
  EXPECT_EQ(grid.TitleWidthOf(name), 5 + 16 + QFontMetrics(name->Title().Font().Font).horizontalAdvance(QStringLiteral("商品名称 誠藍")));
  EXPECT_EQ(name->Title().GetImageWidth(), 18);
  EXPECT_EQ(price->Title().GetImageWidth(), 0);
}

// A title image list that goes away leaves the grid as taking it away would: no reference
// left and the titles repainted without its pictures at once.
TEST_F(TitleImages, ADestroyedListLeavesTheTitlesRepaintedWithoutIt) {
  auto* doomed = new TImageListX(16, 16);
  doomed->Add(Solid(kOrange, 16));
  grid.SetTitleImages(doomed);
  const QRect title = Cell(name, 0);
  ASSERT_EQ(BoxOf(Grab(grid), title, kOrange).size(), QSize(16, 16));
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { delete doomed; }));
  EXPECT_EQ(grid.TitleImages(), nullptr);
  EXPECT_TRUE(BoxOf(Grab(grid), title, kOrange).isEmpty());
}

// So does a column's list of cell pictures: its cells are painted again without them.
TEST_F(GridParams, ADestroyedCellImageListLeavesTheCellsRepaintedWithoutIt) {
  Show();
  auto* doomed = new TImageListX(16, 16);
  doomed->Add(Solid(kOrange, 16));
  name->SetImageList(doomed);
  name->SetShowImageAndText(true);
  name->SetNotInKeyListIndex(0);
  const QRect cell = Cell(name, grid.TitleOffset() + 1);
  ASSERT_EQ(BoxOf(Grab(grid), cell, kOrange).size(), QSize(16, 16));
  EXPECT_TRUE(Repaints(grid.viewport(), [&] { delete doomed; }));
  EXPECT_EQ(name->ImageList(), nullptr);
  EXPECT_TRUE(BoxOf(Grab(grid), cell, kOrange).isEmpty());
}

TEST_F(GridParams, AColumnFooterPaintsInItsOwnFont) {
  Show(1);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("合计"));
  price->Footer().SetValueType(fvtStaticText);
  price->Footer().SetValue(QStringLiteral("合计"));
  EXPECT_FALSE(name->Footer().IsFontStored());
  EXPECT_EQ(name->Footer().Font(), grid.FooterParams().Font());
  TFontX red = name->Footer().Font();
  red.Color = TColor::Rgb(255, 0, 0);
  name->Footer().SetFont(red);
  const QImage image = Grab(grid);
  EXPECT_GT(CountOf(image, Cell(name, FooterRow(0)), kRed), 3);
  EXPECT_EQ(CountOf(image, Cell(price, FooterRow(0)), kRed), 0);
  // The footer's own font outlives a new grid font; the other footers follow it.
  QFont big = grid.font();
  big.setPointSizeF(big.pointSizeF() + 4);
  grid.setFont(big);
  EXPECT_EQ(price->Footer().Font().Font, big);
  EXPECT_NE(name->Footer().Font().Font, big);
  // The export writes each footer in its own font.
  const QString html = QString::fromUtf8(GridExportBytes(&CreateGridExport<TDBGridXExportAsHTML>, grid, true));
  EXPECT_EQ(html.count(QStringLiteral("color: #FF0000")), 1) << html.toStdString();
  EXPECT_EQ(html.count(QStringLiteral("合计")), 2);
}

}  // namespace
}  // namespace velmora::grid
