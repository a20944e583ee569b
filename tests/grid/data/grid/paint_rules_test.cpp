// The painting decisions as tables: cell areas, the 3-D test, text margins, highlight colours,
// fill styles, the sort marking's room, record-number texts and the style object's colours,
// sort-marker looks and its linked grids.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/grid_paint_rules.h"
#include "grid/data/grid/head_tree.h"
#include "grid/data/grid/grid_style.h"

#include "grid/base/grid/grid_support.h"

#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace velmora::grid {
namespace {

TEST(CellType, AreasOfEveryRowAndColumn) {
  // Indicator, one title row, no filter row, data rows 1..10, two footer rows 11 and 12.
  const CellTypeLayoutX layout{1, 1, 0, 10, 2};
  struct Case {
    int col, row;
    TCellTypeX want;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}},  {1, 0, {1, 0, 0, 0}},  {3, 0, {1, 0, 2, 0}},   {0, 1, {0, 2, 0, 0}},
      {2, 10, {1, 2, 1, 9}}, {2, 11, {1, 4, 1, 0}}, {0, 12, {0, 4, 0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(CellTypeOfX(layout, c.col, c.row), c.want) << c.col << "," << c.row;
  // Without the indicator every column is a data column; a filter row sits under the titles.
  EXPECT_EQ(CellTypeOfX({0, 1, 1, 10, 0}, 0, 1), (TCellTypeX{1, 1, 0, 0}));
  EXPECT_EQ(CellTypeOfX({0, 1, 1, 10, 0}, 0, 2), (TCellTypeX{1, 2, 0, 0}));
}

TEST(CellType, ARowPastTheFootersIsAnAlgorithmError) {
  try {
    CellTypeOfX({1, 1, 0, 10, 2}, 1, 13);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Algorithm error in TCustomDBGridX.GetCellType")), -1);
  }
}

TEST(CellDrawn3D, OptionsAndAreas) {
  const TCellTypeX title{1, 0, 0, 0}, indicator{0, 2, 0, 3}, data{1, 2, 0, 3}, data2{1, 2, 2, 3}, footer{1, 4, 0, 0},
      filter{1, 1, 0, 0};
  struct Case {
    Cell3DInputX in;
    bool want;
  };
  auto in = [](TCellTypeX t, bool fixedState, bool fixed3D, bool footer3D, bool data3D, bool frozen3D, int frozen = 0,
               bool filterShown = false) {
    Cell3DInputX i;
    i.type = t;
    i.fixedState = fixedState;
    i.fixed3D = fixed3D;
    i.footer3D = footer3D;
    i.data3D = data3D;
    i.frozen3D = frozen3D;
    i.frozenCols = frozen;
    i.filterCellShown = filterShown;
    return i;
  };
  const Case cases[] = {
      {in(title, true, true, false, false, false), true},
      {in(title, true, false, false, false, false), false},
      {in(indicator, true, true, false, false, false), true},
      {in(data, false, true, false, false, false), false},
      {in(data, false, false, false, true, false), true},
      {in(data, true, false, false, true, false), false},  // data 3-D never for a fixed state
      {in(footer, false, false, true, false, false), true},
      {in(footer, true, false, true, false, false), false},
      {in(footer, false, false, false, true, false), false},  // data 3-D is not for footers
      {in(data, false, false, false, false, true, 1), true},  // a frozen column
      {in(data2, false, false, false, false, true, 1), false},
      {in(filter, true, true, false, false, false, 0, true), false},  // a shown filter cell
      {in(filter, true, true, false, false, false, 0, false), true},
  };
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(IsCellDrawn3DX(c.in), c.want) << "case " << i++;
}

TEST(TextMargins, OffsetThreeDFlatAndOneLineRows) {
  struct Case {
    int offset;
    bool draw3D, flat;
    int lineHeight, rowHeight;
    int horz, vert;
  };
  const Case cases[] = {
      {-1, false, false, 13, 18, 3, 2},  // -1 means 3
      {-1, true, false, 13, 18, 2, 1},   // 3-D: one less each
      {-1, false, true, 13, 18, 3, 1},   // flat: vertical one less
      {-1, true, true, 13, 18, 2, 0},
      {-1, false, false, 17, 18, 3, 1},  // one line fills the row
      {-1, true, true, 17, 18, 2, 0},    // never below 0
      {0, false, false, 13, 18, 0, 0},
      {5, false, false, 13, 18, 5, 2},
  };
  for (const Case& c : cases) {
    const TextMarginsX m = DataCellTextMarginsX(c.offset, c.draw3D, c.flat, c.lineHeight, c.rowHeight);
    EXPECT_EQ(m.horz, c.horz) << c.offset << c.draw3D << c.flat << c.lineHeight;
    EXPECT_EQ(m.vert, c.vert) << c.offset << c.draw3D << c.flat << c.lineHeight;
  }
}

TEST(FillStyle, TitleIndicatorAndFooterResolution) {
  struct Case {
    TGridCellFillStyleX style;
    bool flat, fixed3D, visual, gradientClassic;
    TGridCellFillStyleX title, indicator;
  };
  const Case cases[] = {
      {cfstDefaultX, false, true, true, false, cfstThemedX, cfstThemedX},
      {cfstDefaultX, false, true, false, false, cfstSolidX, cfstSolidX},
      {cfstDefaultX, false, false, true, false, cfstSolidX, cfstSolidX},
      {cfstDefaultX, true, true, true, false, cfstGradientX, cfstGradientX},
      {cfstDefaultX, true, true, false, false, cfstSolidX, cfstSolidX},
      {cfstThemedX, false, true, false, false, cfstSolidX, cfstThemedX},   // themed without styles: gradient, then solid
      {cfstThemedX, false, true, false, true, cfstGradientX, cfstThemedX}, // unless gradients are allowed classic
      {cfstThemedX, false, false, false, true, cfstSolidX, cfstThemedX},
      {cfstGradientX, false, false, false, false, cfstSolidX, cfstSolidX},
      {cfstGradientX, false, false, true, false, cfstGradientX, cfstGradientX},
      {cfstSolidX, false, true, true, false, cfstSolidX, cfstSolidX},
  };
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveTitleFillStyleX(c.style, c.flat, c.fixed3D, c.visual, c.gradientClassic), c.title) << i;
    EXPECT_EQ(ResolveIndicatorFillStyleX(c.style, c.flat, c.fixed3D, c.visual, c.gradientClassic), c.indicator) << i;
    ++i;
  }
}

TEST(SortMarking, RoomOfMarkerAndIndex) {
  struct Case {
    int sortIndex, marked, indexWidth, columnWidth, want;
  };
  const Case cases[] = {
      {0, 1, 6, 100, 0},   // not marked
      {1, 1, 6, 100, 16},  // one marked column: no index
      {1, 2, 6, 100, 22},  // two: the number's width too
      {2, 3, 6, 25, 8},    // 25 - 4 = 21 < 22: only the number's room
      {2, 3, 6, 26, 22},
      {2, 3, 6, 12, 8},
      {2, 3, 6, 11, 0},
      {1, 1, 6, 19, 2},    // 15 < 16 and 15 >= 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetSortMarkingWidthX(c.sortIndex, c.marked, c.indexWidth, c.columnWidth), c.want)
        << c.sortIndex << " " << c.marked << " " << c.columnWidth;
  }
}

TEST(RecNoText, StepsOneFiveAndTenAndAStepOfZero) {
  auto texts = [](int step, int current) {
    QStringList out;
    for (int r = 1; r <= 12; ++r) out << RecNoTextX(r, step, 12, r == current, false);
    return out.join(QLatin1Char(' '));
  };
  EXPECT_EQ(texts(1, 0), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12"));
  EXPECT_EQ(texts(5, 7), QStringLiteral("1 · · · 5 · 7 · · 10 · 12"));
  EXPECT_EQ(texts(10, 0), QStringLiteral("1 · · · - · · · · 10 · 12"));
  // A step below 1 counts as 1 instead of dividing by zero.
  EXPECT_EQ(texts(0, 0), texts(1, 0));
  EXPECT_EQ(texts(-3, 0), texts(1, 0));
  EXPECT_EQ(RecNoTextX(0, 1, 12, false, false), QString());
  EXPECT_EQ(RecNoTextX(4, 1, 12, true, true), QString());  // the row being inserted
}

TEST(GridStyle, DefaultColoursOffsetAndMix) {
  TDBGridXStyle style;
  EXPECT_EQ(style.GetSelectionColor(), clHighlight);
  EXPECT_EQ(style.GetSelectionFontColor(), clHighlightText);
  const TColor h = ColorToRGB(clHighlight);
  const int gray = (h.Red() * 77 + h.Green() * 150 + h.Blue() * 29) / 256;
  EXPECT_EQ(style.GetSelectionInactiveColor(), TColor::Rgb(gray, gray, gray));
  EXPECT_EQ(style.GetDataCellHorzOffset(), 3);
  style.DataCellHorzOffset = 0;
  EXPECT_EQ(style.GetDataCellHorzOffset(), 0);
  EXPECT_EQ(style.GetHighlightMixColor(clWhite, clBlack, false), TColor::Rgb(186, 186, 186));
  EXPECT_EQ(style.GetHighlightMixColor(clWhite, clBlack, true), TColor::Rgb(202, 202, 202));
  style.SetSelectionColor(clRed);
  EXPECT_EQ(style.GetSelectionColor(), clRed);
  EXPECT_EQ(style.GetSelectionInactiveColor(), GrayColorX(clRed));
}

TEST(GridStyle, SortMarkerStylesResolve) {
  TDBGridXStyle style;
  EXPECT_EQ(style.ResolveSortMarkerStyle(smstDefaultX), smstFrameX);
  EXPECT_EQ(style.GetSortMarkerSize(smstDefaultX), QSize(7, 8));
  EXPECT_EQ(style.GetSortMarkerSize(smstSolidX), QSize(9, 5));
  EXPECT_EQ(style.GetSortMarkerSize(smstClassicX), QSize(8, 7));
  style.DefaultSortMarkerStyle = smstSolidX;
  EXPECT_EQ(style.GetSortMarkerSize(smstDefaultX), QSize(9, 5));
}

// What the highlight rules give a cell of a white grid, by selection state and focus.
TEST(GridStyle, HighlightRulesOverSelectionFocusAndOptions) {
  TDBGridXStyle style;
  const TColor white = clWhite;
  // A selected cell off the current one of a focused grid takes the deeper mix.
  const TColor mixed = style.GetHighlightMixColor(white, clHighlight, true);
  const TColor shadowMix = style.GetHighlightMixColor(white, clBtnShadow, false);
  struct Case {
    const char* name;
    CellHighlightInputX in;
    TGridDrawState state;
    bool highlighted;
    TColor background;
  };
  auto focused = [] {
    CellHighlightInputX i;
    i.gridFocused = true;
    i.focusInside = true;
    i.highlightFocus = true;
    return i;
  };
  std::vector<Case> cases;
  {
    CellHighlightInputX i = focused();
    i.currentRow = i.currentCol = true;
    cases.push_back({"focused current cell", i, gdSelected | gdFocused, true, clHighlight});
  }
  {
    CellHighlightInputX i = focused();
    i.currentRow = true;
    cases.push_back({"other cell of the current row", i, 0, false, white});
    i.rowHighlight = true;
    cases.push_back({"row highlight: mixed", i, 0, true, mixed});
    i.gridHasSelection = true;
    cases.push_back({"row highlight under a selection", i, 0, false, white});
  }
  {
    CellHighlightInputX i = focused();
    i.currentRow = true;
    i.rowSelect = true;
    cases.push_back({"row select, focused", i, 0, true, clHighlight});
    i.gridFocused = i.focusInside = false;
    cases.push_back({"row select, unfocused", i, 0, false, white});
    i.alwaysShowSelection = true;
    cases.push_back({"row select, always show", i, 0, true, style.GetSelectionInactiveColor()});
  }
  {
    CellHighlightInputX i = focused();
    i.inSelection = true;
    cases.push_back({"selected record, focused", i, 0, true, mixed});
    i.gridFocused = i.focusInside = false;
    cases.push_back({"selected record, unfocused", i, 0, true, shadowMix});
    i.trueColor = false;
    cases.push_back({"selected record, 256 colours", i, 0, true, clBtnFace});
  }
  {
    CellHighlightInputX i;
    i.currentRow = i.currentCol = true;
    cases.push_back({"unfocused current cell", i, gdSelected, false, white});
    i.alwaysShowSelection = true;
    cases.push_back({"always show selection", i, gdSelected, true, style.GetSelectionInactiveColor()});
    i.updating = true;
    cases.push_back({"during an update", i, gdSelected, false, white});
    i.rowSelect = true;
    cases.push_back({"during an update with row select", i, gdSelected, true, style.GetSelectionInactiveColor()});
  }
  {
    // The mouse over row 3, column 2 while the current cell is in column 1.
    CellHighlightInputX i = focused();
    i.hot = true;
    cases.push_back({"hot row, another cell than the hot one", i, 0, false, white});
    i.currentCol = true;
    cases.push_back({"hot row, the current column's cell", i, 0, false, white});
    i.currentCol = false;
    i.hotCol = true;
    cases.push_back({"the hot cell", i, 0, false, mixed});
    i.rowHighlight = true;
    cases.push_back({"the hot cell, rows highlighted", i, 0, false, mixed});
    i.hotCol = false;
    cases.push_back({"hot row, rows highlighted", i, 0, false, MixColorsX(mixed, white, 170.67)});
  }
  {
    // A selected record under the mouse: a further third toward the selection colour on the
    // hot cell only.
    CellHighlightInputX i = focused();
    i.inSelection = true;
    i.hot = true;
    cases.push_back({"selected record, hot row", i, 0, true, mixed});
    i.hotCol = true;
    cases.push_back({"selected record, hot cell", i, 0, true, MixColorsX(mixed, clHighlight, 85.33)});
  }
  {
    // Searching in a row-select grid: the searched cell takes the search look, the rest of the
    // row only the tint toward the inactive colour.
    CellHighlightInputX i = focused();
    i.rowSelect = true;
    i.currentRow = true;
    i.searchActive = true;
    cases.push_back({"searching, another cell of the row", i, 0, true,
                     MixColorsX(white, style.GetSelectionInactiveColor(), 85.33)});
    i.currentCol = i.searchCol = true;
    cases.push_back({"searching, the searched cell", i, 0, true,
                     MixColorsX(clHighlight, style.GetSelectionInactiveColor(), 170.67)});
    // In row-select mode the search column moves on its own: its cell, not the current
    // column's, takes the search look.
    i.currentCol = false;
    cases.push_back({"searching, the searched cell off the current column", i, 0, true,
                     MixColorsX(clHighlight, style.GetSelectionInactiveColor(), 170.67)});
    i.currentCol = true;
    i.searchCol = false;
    cases.push_back({"searching, the current column off the searched one", i, 0, true,
                     MixColorsX(white, style.GetSelectionInactiveColor(), 85.33)});
  }
  for (const Case& c : cases) {
    TColor background = white, font = clBlack;
    TGridDrawState state = c.state;
    EXPECT_EQ(style.GetCellHighlightColors(c.in, background, font, state), c.highlighted) << c.name;
    EXPECT_EQ(background, c.background) << c.name;
    if (c.highlighted) {
      EXPECT_TRUE(state & gdSelected) << c.name;
    }
  }
}

// A solid fixed cell 100 x 20 with a 3-D frame and its right border in the fill: the border
// stands in the cell's last column, the frame's top and bottom edges run the whole width, and
// the raised look gives the left edge its highlight between them.
TEST(GridStyle, ASolidThreeDCellDrawsItsRightBorderInItsLastColumn) {
  const QColor border(200, 0, 0), face(120, 140, 160);
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat grid" : "raised");
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    TFixedCellFillParamsX p;
    p.Draw3D = true;
    p.FillStyle = cfstSolidX;
    p.Color = TColor::Rgb(face.red(), face.green(), face.blue());
    p.VertBorderInFill = true;
    p.VertLineColor = TColor::Rgb(border.red(), border.green(), border.blue());
    QPalette palette;
    {
      QPainter painter(&image);
      DrawFixedCellBackgroundX(painter, nullptr, p, QRect(0, 0, 100, 20), flat, true, palette);
    }
    EXPECT_EQ(image.pixelColor(99, 10), border);
    EXPECT_EQ(image.pixelColor(98, 10), face);
    EXPECT_EQ(image.pixelColor(100, 10), QColor(Qt::black));
    EXPECT_NE(image.pixelColor(50, 0), face);
    EXPECT_NE(image.pixelColor(50, 19), face);
    if (!flat) {
      EXPECT_EQ(image.pixelColor(0, 10), ToQColor(clBtnHighlight, &palette));
    }
  }
}

// A themed fixed cell draws the header element past its right and bottom sides, so that only
// the grid line shows there; a split-button element reaches past every side; a split-button
// fill, or a border on both sides, keeps the element inside the cell.
TEST(GridStyle, AThemedFixedCellPlacesItsElementByTheStylesFillElement) {
  TDBGridXStyle* style = GetDefaultDBGridXStyle();
  ASSERT_NE(style, nullptr);
  const TGridThemeTitleFillElementX old = style->ThemeTitleFillElement;
  const auto draw = [](bool split, bool both) {
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    TFixedCellFillParamsX p;
    p.FillStyle = cfstThemedX;
    p.Color = clBtnFace;
    p.SplitButtonFill = split;
    p.VertBorderInFill = p.HorzBorderInFill = both;
    QPainter painter(&image);
    DrawFixedCellBackgroundX(painter, nullptr, p, QRect(0, 0, 100, 20), false, true, QPalette());
    return image;
  };
  style->ThemeTitleFillElement = gtfeHeaderItemX;
  const QImage header = draw(false, false), splitFill = draw(true, false), both = draw(false, true);
  style->ThemeTitleFillElement = gtfeSplitButtonX;
  const QImage element = draw(false, false), elementSplitFill = draw(true, false);
  style->ThemeTitleFillElement = old;
  EXPECT_NE(header, splitFill);
  EXPECT_EQ(splitFill, both);
  EXPECT_NE(element, header);
  EXPECT_NE(element, splitFill);
  EXPECT_EQ(elementSplitFill, splitFill);
}

// The rectangle a fixed cell 100 x 20 leaves for its content, by frame, fill and borders: the
// frame takes a pixel at the top and bottom (and at the sides when raised); a filled cell keeps
// its content one more pixel off each side, one more at the right when not raised and at the
// left without a frame; a border in the fill takes its own line.
TEST(GridStyle, AFixedCellLeavesItsContentInsideFrameFillAndBorders) {
  struct Case {
    const char* name;
    bool draw3D, flat, vertBorder, horzBorder, fill;
    QRect content;
  };
  const std::vector<Case> cases = {
      {"raised frame", true, false, false, false, true, QRect(2, 1, 96, 18)},
      {"flat frame", true, true, false, false, true, QRect(1, 1, 96, 18)},
      {"no frame", false, false, false, false, true, QRect(2, 0, 97, 20)},
      {"raised frame, right border", true, false, true, false, true, QRect(1, 1, 97, 18)},
      {"no frame, bottom border", false, false, false, true, true, QRect(2, 0, 97, 19)},
      {"raised frame, right border, no fill", true, false, true, false, false, QRect(1, 1, 98, 18)},
  };
  const QColor face(120, 140, 160), border(200, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    TFixedCellFillParamsX p;
    p.Draw3D = c.draw3D;
    p.FillStyle = cfstSolidX;
    p.Color = TColor::Rgb(face.red(), face.green(), face.blue());
    p.VertBorderInFill = c.vertBorder;
    p.HorzBorderInFill = c.horzBorder;
    p.VertLineColor = p.HorzLineColor = TColor::Rgb(border.red(), border.green(), border.blue());
    QPalette palette;
    QRect content;
    {
      QPainter painter(&image);
      content = DrawFixedCellBackgroundX(painter, nullptr, p, QRect(0, 0, 100, 20), c.flat, c.fill, palette);
    }
    EXPECT_EQ(content, c.content);
    if (c.horzBorder) {
      // The bottom border runs the cell's width and no further.
      EXPECT_EQ(image.pixelColor(0, 19), border);
      EXPECT_EQ(image.pixelColor(99, 19), border);
      EXPECT_EQ(image.pixelColor(100, 19), QColor(Qt::black));
    }
    if (!c.fill) {
      // Unfilled, the right border is drawn in three pieces: the cell colour at its ends.
      EXPECT_EQ(image.pixelColor(99, 1), face);
      EXPECT_EQ(image.pixelColor(99, 10), border);
      EXPECT_EQ(image.pixelColor(99, 18), face);
      EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::black));
      EXPECT_EQ(image.pixelColor(0, 10), ToQColor(clBtnHighlight, &palette));
    }
  }
}

TEST(GridStyle, SelectionColoursOfFixedCells) {
  TDBGridXStyle style;
  TColor bg = clBtnFace, font = clBlack;
  style.GetSelectionColors(false, true, true, bg, font);
  EXPECT_EQ(bg, clBtnFace);
  style.GetSelectionColors(true, true, true, bg, font);
  EXPECT_EQ(bg, MixColorsX(TColor::Rgb(0x40, 0x40, 0x40), clHighlight, 63));
  EXPECT_EQ(font, clWhite);
  bg = clWhite;
  style.GetSelectionColors(true, false, false, bg, font);
  EXPECT_EQ(bg, style.GetHighlightMixColor(clWhite, clBtnShadow, false));
}

TEST(CellLines, TitlesIndicatorDataFootersAndFrozenColumns) {
  const TColor dark = TColor::Rgb(10, 10, 10), dataV = TColor::Rgb(1, 2, 3), dataH = TColor::Rgb(4, 5, 6),
               footer = TColor::Rgb(7, 8, 9);
  auto in = [&](TCellTypeX type, int side) {
    CellLineInputX i;
    i.type = type;
    i.side = side;
    i.dark = dark;
    i.dataVert = dataV;
    i.dataHorz = dataH;
    i.titleVert = i.titleHorz = i.indicatorVert = i.indicatorHorz = dark;
    i.footerVert = i.footerHorz = footer;
    return i;
  };
  const TCellTypeX title{1, 0, 0, 0}, indTitle{0, 0, 0, 0}, filter{1, 1, 0, 0}, indicator{0, 2, 0, 2},
      data{1, 2, 0, 2}, footer0{1, 4, 0, 0}, footer1{1, 4, 0, 1}, indFooter{0, 4, 0, 0};
  struct Case {
    const char* name;
    CellLineInputX in;
    CellLineX want;
  };
  std::vector<Case> cases = {
      {"title right", in(title, 3), {true, dark}},
      {"title bottom", in(title, 2), {true, dark}},
      {"filter right", in(filter, 3), {true, dark}},
      {"indicator right", in(indicator, 3), {true, dark}},
      {"data right", in(data, 3), {true, dataV}},
      {"data bottom", in(data, 2), {true, dataH}},
      {"footer right", in(footer0, 3), {true, footer}},
      {"footer top", in(footer0, 0), {true, footer}},
      {"indicator footer bottom", in(indFooter, 2), {true, dark}},
  };
  {
    CellLineInputX i = in(title, 3);
    i.titleVertLines = false;
    cases.push_back({"title without vertical lines", i, {}});
    i = in(title, 3);
    i.multiTitle = true;
    cases.push_back({"multi-level title: the band painter draws it", i, {}});
    i = in(filter, 3);
    i.multiTitle = true;
    cases.push_back({"filter row under multi-level titles: nobody else draws it", i, {true, dark}});
    i = in(indTitle, 3);
    i.multiTitle = true;
    cases.push_back({"multi-level indicator title", i, {true, dark}});
    i = in(title, 3);
    i.titleBorderInFill = true;
    cases.push_back({"border in the fill", i, {}});
    i = in(indTitle, 3);
    i.titleBorderInFill = true;
    cases.push_back({"indicator title keeps its vertical side", i, {true, dark}});
    i.side = 2;
    cases.push_back({"but not its bottom", i, {}});
    i = in(data, 3);
    i.zeroWidth = true;
    cases.push_back({"zero-width column", i, {}});
    i = in(data, 3);
    i.dataVertLines = false;
    cases.push_back({"no data vertical lines", i, {}});
    i = in(data, 3);
    i.lastFrozenRight = true;
    cases.push_back({"last frozen column", i, {true, dark}});
    i.dataVertColorDefault = false;
    cases.push_back({"last frozen column, own colour", i, {true, dataV}});
    i = in(footer0, 0);
    i.rowLines = false;
    i.footerHorzLines = true;
    cases.push_back({"first footer top follows the row lines", i, {}});
    i = in(footer1, 0);
    i.rowLines = false;
    cases.push_back({"second footer top follows the footer lines", i, {true, footer}});
    i = in(footer1, 3);
    i.footerVertLines = false;
    cases.push_back({"footer without vertical lines", i, {}});

    // Each area's own colours and switches.
    const TColor red = TColor::Rgb(200, 0, 0), blue = TColor::Rgb(0, 0, 200), black = TColor::Rgb(0, 0, 0),
                 white = TColor::Rgb(255, 255, 255);
    i = in(title, 3);
    i.titleVert = red;
    cases.push_back({"title vertical colour", i, {true, red}});
    i = in(title, 2);
    i.titleHorz = blue;
    cases.push_back({"title horizontal colour", i, {true, blue}});
    i = in(indTitle, 3);
    i.titleVert = white;
    i.indicatorVert = red;
    cases.push_back({"indicator title: its vertical colour, its horizontal one being darker", i, {true, red}});
    i.indicatorHorz = white;
    i.titleVert = black;
    cases.push_back({"indicator title: the title's colour, the indicator's being lighter", i, {true, black}});
    i = in(indicator, 2);
    i.indicatorHorz = blue;
    cases.push_back({"indicator horizontal colour", i, {true, blue}});
    i.indicatorHorzLines = false;
    cases.push_back({"indicator without horizontal lines", i, {}});
    i.indicatorHorz = clNone;
    cases.push_back({"indicator side without a colour keeps the row lines", i, {true, dark}});
    i = in(indicator, 3);
    i.indicatorVertLines = false;
    cases.push_back({"indicator without vertical lines", i, {}});
    i = in(footer0, 0);
    i.rowLines = false;
    i.gridBoundaries = true;
    cases.push_back({"first footer top with the grid boundaries", i, {true, footer}});
    i = in(footer0, 2);
    i.footerRows = 2;
    i.footerHorz = white;
    i.footerVert = red;
    cases.push_back({"between footer rows: the horizontal colour", i, {true, white}});
    i.type = footer1;
    cases.push_back({"last footer bottom: the darker vertical colour", i, {true, red}});
    i = in(indFooter, 0);
    i.indicatorHorz = blue;
    i.indicatorVert = white;
    cases.push_back({"indicator footer top: the indicator colour", i, {true, blue}});
    i.indicatorHorzLines = false;
    i.footerHorz = red;
    i.footerVert = white;
    cases.push_back({"indicator footer without its lines: the footer rule", i, {true, red}});

    // The grid's outer edge.
    i = in(data, 3);
    i.lastColumn = true;
    i.dataVertLines = false;
    cases.push_back({"last column without boundaries: the data rule", i, {}});
    i.gridBoundaries = true;
    cases.push_back({"last column with boundaries, default colours: dark", i, {true, dark}});
    i.dataVertColorDefault = false;
    i.dataVert = white;
    i.dataHorz = blue;
    cases.push_back({"own data colours: the darker one", i, {true, blue}});
    i.boundary = red;
    cases.push_back({"the boundary colour when set", i, {true, red}});
    i.boundary = clNone;
    cases.push_back({"a boundary colour of no line", i, {}});
    i = in(title, 3);
    i.lastColumn = true;
    i.titleVert = white;
    i.titleHorz = blue;
    cases.push_back({"last title of a grid that does not fit: the darker title colour", i, {true, blue}});
    i.autoFit = true;
    cases.push_back({"last title of a fitted grid: the title rule", i, {true, white}});
    i = in(footer0, 3);
    i.lastColumn = true;
    i.autoFit = true;
    i.footerVertLines = false;
    cases.push_back({"last footer of a fitted grid without boundaries", i, {}});
    i.gridBoundaries = true;
    i.footerVert = red;
    i.footerHorz = white;
    cases.push_back({"last footer with boundaries: the darker footer colour", i, {true, red}});
    i = in(data, 2);
    i.dataHorzLines = false;
    i.lastRow = true;
    i.gridBoundaries = true;
    cases.push_back({"last row bottom with an empty space style", i, {}});
    i.emptySpaceNone = true;
    cases.push_back({"last row bottom without an empty space style", i, {true, dark}});
    i.type = indicator;
    i.indicatorHorzLines = false;
    cases.push_back({"the indicator's last row bottom: dark", i, {true, dark}});
  }
  {
    // Grouped rows: the switches each side answers to.
    using G = CellLineInputX;
    CellLineInputX i = in(data, 3);
    i.groupRow = G::grGroupX;
    cases.push_back({"group row inside its text", i, {}});
    i.lastColumn = true;
    cases.push_back({"group row after the last column", i, {true, dataV}});
    i.dataVertLines = false;
    cases.push_back({"... without data lines", i, {}});
    i.lastColumn = false;
    i.groupTextEnd = true;
    cases.push_back({"group row's text end without data lines or boundaries", i, {}});
    i.gridBoundaries = true;
    cases.push_back({"... with the grid's boundaries", i, {true, dataV}});
    i = in(data, 2);
    i.groupRow = G::grGroupX;
    cases.push_back({"group row bottom: its own", i, {}});
    i = in(data, 3);
    i.groupRow = G::grFooterX;
    cases.push_back({"group footer right: the footer's", i, {true, footer}});
    i.footerVertLines = false;
    cases.push_back({"... footer lines off, grid column lines on", i, {true, footer}});
    i.colLines = i.dataVertLines = false;
    cases.push_back({"... no vertical lines anywhere", i, {}});
    i = in(data, 2);
    i.groupRow = G::grFooterX;
    i.footerHorzLines = false;
    i.rowLines = false;
    cases.push_back({"group footer bottom by the data lines", i, {true, footer}});
    i.firstVisibleColumn = true;
    cases.push_back({"group footer's first column: its bands' own bottom", i, {}});
    i.firstVisibleColumn = false;
    i.dataHorzLines = false;
    cases.push_back({"... none left", i, {}});
    i = in(data, 2);
    i.groupRow = G::grRecordX;
    i.nextGroupRow = G::grFooterX;
    i.dataHorzLines = false;
    cases.push_back({"record above a footer: the footer's horizontal line", i, {true, footer}});
    i.footerHorzLines = false;
    i.dataHorzLines = true;
    cases.push_back({"... footer lines off", i, {}});
    i = in(data, 2);
    i.groupRow = G::grRecordX;
    i.nextGroupRow = G::grGroupX;
    cases.push_back({"record above a group row", i, {true, dataH}});
    i.firstVisibleColumn = true;
    cases.push_back({"record's first column: the bands end their own", i, {}});
  }
  for (const Case& c : cases) EXPECT_EQ(CellLineDecisionX(c.in), c.want) << c.name;
}

// The band tree as text: "text(width,height)[children]".
QString Describe(const THeadTreeNode& node) {
  QString out = QStringLiteral("%1(%2,%3)").arg(node.NodeText).arg(node.NodeWidth).arg(node.NodeHeight);
  if (!node.Children.empty()) {
    QStringList parts;
    for (const auto& c : node.Children) parts << Describe(*c);
    out += QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
  }
  return out;
}

QString Tree(const std::vector<HeadColumnX>& columns, HeadTreeOptionsX options = {}) {
  THeadTreeNode root;
  BuildHeadTreeX(root, columns, options);
  // Every caption line is 13 pixels high.
  CalcHeadTreeHeightsX(root, [](const QString&, int, int) { return 13; }, options.vTitleMargin);
  QStringList parts;
  for (const auto& c : root.Children) parts << Describe(*c);
  return parts.join(QLatin1Char(' '));
}

TEST(HeadTree, BandsOverSharedLeadingParts) {
  // Bands of 13 + 10: a leaf under two bands is 23 high, one that spans both 46.
  EXPECT_EQ(Tree({{QStringLiteral("first|second|third"), 100}, {QStringLiteral("first|second|fourth"), 100},
                  {QStringLiteral("first|fifth"), 100}}),
            QStringLiteral("first(302,23)[second(201,23)[third(100,23) fourth(100,23)] fifth(100,46)]"));
  // A band also over a single column; plain captions stay leaves of the root.
  EXPECT_EQ(Tree({{QStringLiteral("a|b"), 50}, {QStringLiteral("c"), 60}}),
            QStringLiteral("a(50,23)[b(50,23)] c(60,46)"));
  // Empty parts from stray separators do not count.
  EXPECT_EQ(Tree({{QStringLiteral("|x||y|"), 40}}), QStringLiteral("x(40,23)[y|(40,23)]"));
  // Different leading parts make separate bands.
  EXPECT_EQ(Tree({{QStringLiteral("p|1"), 30}, {QStringLiteral("q|2"), 30}}),
            QStringLiteral("p(30,23)[1(30,23)] q(30,23)[2(30,23)]"));
}

TEST(HeadTree, HiddenColumnsAndLineSettings) {
  // A hidden column is -1 wide with its line of 1: it adds nothing to its band and has no band height.
  EXPECT_EQ(Tree({{QStringLiteral("g|a"), 80}, {QStringLiteral("g|b"), 80, false}, {QStringLiteral("g|c"), 80}}),
            QStringLiteral("g(161,23)[a(80,23) b(-1,23) c(80,23)]"));
  // Without title lines the line width goes into the column width.
  HeadTreeOptionsX noLines;
  noLines.titleVertLines = false;
  EXPECT_EQ(Tree({{QStringLiteral("g|a"), 80}, {QStringLiteral("g|b"), 80}}, noLines),
            QStringLiteral("g(162,23)[a(81,23) b(81,23)]"));
  // Without column lines but with title lines the line comes off the width.
  HeadTreeOptionsX noColLines;
  noColLines.colLines = false;
  EXPECT_EQ(Tree({{QStringLiteral("g|a"), 80}, {QStringLiteral("g|b"), 80}}, noColLines),
            QStringLiteral("g(159,23)[a(79,23) b(79,23)]"));
}

TEST(HeadTree, TheSortMarkerNarrowsTheMeasuredWidth) {
  THeadTreeNode root;
  BuildHeadTreeX(root, {{QStringLiteral("a"), 100, true, true}}, {});
  int measured = 0;
  CalcHeadTreeHeightsX(root, [&](const QString&, int width, int) { measured = width; return 13; }, 10);
  EXPECT_EQ(measured, 100 - 4 - 16);
}

TEST(TitleParams, ColourAndLinesFollowTheGridUntilSet) {
  TDBGridX grid;
  grid.SetFixedColor(clRed);
  EXPECT_EQ(grid.TitleParams().Color(), clRed);
  grid.SetFixedColor(clYellow);
  EXPECT_EQ(grid.TitleParams().Color(), clYellow);
  grid.TitleParams().SetColor(clWhite);
  grid.SetFixedColor(clRed);
  EXPECT_EQ(grid.TitleParams().Color(), clWhite);
  grid.TitleParams().SetColorStored(false);
  EXPECT_EQ(grid.TitleParams().Color(), clRed);

  EXPECT_TRUE(grid.TitleParams().VertLines());
  grid.SetOptions(grid.Options() & ~dgColLines);
  EXPECT_FALSE(grid.TitleParams().VertLines());
  grid.TitleParams().SetVertLines(true);
  EXPECT_TRUE(grid.TitleParams().VertLines());
  grid.TitleParams().SetVertLinesStored(false);
  EXPECT_FALSE(grid.TitleParams().VertLines());
}

// A grid that counts the style's notifications.
class CountingGrid : public TDBGridX {
 public:
  int styleChanges = 0;
  void DrawStyleChanged() override {
    ++styleChanges;
    TDBGridX::DrawStyleChanged();
  }
};

TEST(GridStyle, NotifiesItsGridsOnlyOnChangesAndRelinksThemWhenDestroyed) {
  CountingGrid grid;
  EXPECT_EQ(grid.Style(), GetDefaultDBGridXStyle());
  auto style = std::make_unique<TDBGridXStyle>();
  grid.SetStyle(style.get());
  EXPECT_TRUE(style->HasGrid(&grid));
  EXPECT_FALSE(GetDefaultDBGridXStyle()->HasGrid(&grid));
  grid.SetStyle(style.get());
  EXPECT_EQ(style->GridCount(), 1);  // listed once
  grid.styleChanges = 0;
  style->SetSelectionColor(clDefault);  // the current value
  style->SetSelectionInactiveColor(clRed);  // stored without notification
  EXPECT_EQ(grid.styleChanges, 0);
  style->SetSelectionColor(clRed);
  style->SetLuminateSelection(false);
  EXPECT_EQ(grid.styleChanges, 2);
  // The focus frame follows the global switch until it is set.
  const bool global = GridDefaultDrawStyleX()->GetDrawFocusFrame();
  EXPECT_EQ(style->IsDrawFocusRect(), global);
  style->SetIsDrawFocusRect(global);  // the value it reports already
  EXPECT_EQ(grid.styleChanges, 2);
  style->SetIsDrawFocusRect(!global);
  EXPECT_EQ(style->IsDrawFocusRect(), !global);
  EXPECT_EQ(grid.styleChanges, 3);
  style.reset();
  EXPECT_EQ(grid.Style(), GetDefaultDBGridXStyle());
  EXPECT_TRUE(GetDefaultDBGridXStyle()->HasGrid(&grid));
}

TEST(DataCellBackground, RowLookHotLookAndFixedLook) {
  struct Case {
    bool styles, rowHighlight, currentRow, hotRow, draw3D, flat;
    TGridDrawState state;
    TDataCellBackgroundX want;
  };
  const Case cases[] = {
      // The current row under row highlighting, except the current cell itself.
      {true, true, true, false, false, false, 0, dcbRowLookX},
      {true, true, true, false, false, false, gdCurrent, dcbNoneX},
      {true, false, true, false, false, false, 0, dcbNoneX},
      // The hot cell, and the hot row only under row highlighting.
      {true, false, false, false, false, false, gdHotTrack, dcbRowLookX},
      {true, true, false, true, false, false, 0, dcbRowLookX},
      {true, false, false, true, false, false, 0, dcbNoneX},
      // Without visual styles none of them.
      {false, true, true, true, false, false, gdHotTrack, dcbNoneX},
      // 3-D cells on a flat grid under visual styles, unless selected.
      {true, false, false, false, true, true, 0, dcbFixedLookX},
      {true, false, false, false, true, true, gdSelected, dcbNoneX},
      {true, false, false, false, true, false, 0, dcbNoneX},
      {false, false, false, false, true, true, 0, dcbNoneX},
  };
  for (const Case& c : cases) {
    DataCellBackgroundInputX in;
    in.visualStyles = c.styles;
    in.rowHighlight = c.rowHighlight;
    in.currentRow = c.currentRow;
    in.hotRow = c.hotRow;
    in.draw3D = c.draw3D;
    in.flat = c.flat;
    in.state = c.state;
    EXPECT_EQ(DataCellBackgroundX(in), c.want) << &c - cases;
  }
}

TEST(FilterButtons, TransparencyOfTitleAndFilterRowButtons) {
  struct Case {
    bool designing, hot, over, mouseMode, listOpen;
    int want;
  };
  const Case cases[] = {
      {false, false, false, false, false, 80},  // at rest
      {false, true, false, false, false, 30},   // over the title
      {false, true, true, false, false, 0},     // over the button
      {false, true, true, true, false, 80},     // while sizing or moving
      {false, false, false, false, true, 0},    // its list is open
      {true, true, true, false, false, 30},     // design time
  };
  for (const Case& c : cases)
    EXPECT_EQ(TitleFilterButtonTransparencyX({c.designing, c.hot, c.over, c.mouseMode, c.listOpen}), c.want)
        << &c - cases;
  EXPECT_EQ(FilterRowButtonTransparencyX(false, false, false), 80);
  EXPECT_EQ(FilterRowButtonTransparencyX(false, true, false), 30);
  EXPECT_EQ(FilterRowButtonTransparencyX(true, false, false), 30);
  EXPECT_EQ(FilterRowButtonTransparencyX(false, true, true), 0);
}

TEST(GridStyle, ThemedSelectionKeepsTheCellColourForThePanel) {
  // A focused current cell: the classic look fills it with the selection colour; the themed
  // look leaves the panel to the style and tints only a selected cell toward it.
  TDBGridXStyle style;
  CellHighlightInputX in;
  in.gridFocused = in.focusInside = in.highlightFocus = true;
  in.currentRow = in.currentCol = true;
  TColor background = clWindow, font = clWindowText;
  TGridDrawState state = gdFocused | gdSelected;
  ASSERT_TRUE(style.GetCellHighlightColors(in, background, font, state));
  EXPECT_EQ(background, clHighlight);
  EXPECT_EQ(font, clHighlightText);
  in.themedSelection = true;
  background = clWindow, font = clWindowText, state = gdFocused | gdSelected;
  ASSERT_TRUE(style.GetCellHighlightColors(in, background, font, state));
  EXPECT_EQ(background, clWindow);
  EXPECT_EQ(font, clHighlightText);
  in.inSelection = true;
  background = clWindow;
  ASSERT_TRUE(style.GetCellHighlightColors(in, background, font, state));
  EXPECT_EQ(background, MixColorsX(clWindow, clHighlight, 85.33));
  // Without the focus a themed current row keeps its colours: the inactive panel shows it.
  in.inSelection = false;
  in.gridFocused = in.focusInside = false;
  in.alwaysShowSelection = true;
  in.rowSelect = true;
  background = clWindow, font = clWindowText;
  ASSERT_TRUE(style.GetCellHighlightColors(in, background, font, state));
  EXPECT_EQ(background, clWindow);
  EXPECT_EQ(font, clWindowText);
}

}  // namespace
}  // namespace velmora::grid
