/*
 * Pure functions that turn layout numbers and flags into painting decisions, so the painters and
 * the tests share one set of rules. CellTypeOfX gives the area numbers that the other functions
 * test. CellLineDecisionX settles one cell side: the grid's outer edge first, through
 * BoundaryLine, then AreaLine by area, which hands footers to FooterLine and grouped rows to
 * GroupRowLine. The colours come in already resolved, and the functions only choose among them by
 * luminance.
 */
#include "grid/data/grid/grid_paint_rules.h"

#include "grid/base/axis/axis_routines.h"

#include <algorithm>

namespace velmora::grid {

// Columns below indicatorOffset form the indicator. Rows split into titles, filter rows, data up
// to lastDataRow inclusive, then footers, and RowArea 3 never comes out. Example: offset 1, one
// title row, one filter row, lastDataRow 10 and two footer rows. Row 5 is data AreaRow 3, rows 11
// and 12 are footers 0 and 1, and row 13 raises.
TCellTypeX CellTypeOfX(const CellTypeLayoutX& l, int col, int row) {
  TCellTypeX t;
  if (col < l.indicatorOffset) {
    t.ColArea = 0;
    t.AreaCol = col;
  } else {
    t.ColArea = 1;
    t.AreaCol = col - l.indicatorOffset;
  }
  if (row < l.titleRows) {
    t.RowArea = 0;
    t.AreaRow = row;
  } else if (row < l.titleRows + l.filterRows) {
    t.RowArea = 1;
    t.AreaRow = row - l.titleRows;
  } else if (row <= l.lastDataRow) {
    t.RowArea = 2;
    t.AreaRow = row - (l.titleRows + l.filterRows);
  } else if (row - (l.lastDataRow + 1) < l.footerRows) {
    t.RowArea = 4;
    t.AreaRow = row - (l.lastDataRow + 1);
  } else {
    RaiseInvalidGridOperationX(QStringLiteral("Algorithm error in TCustomDBGridX.GetCellType"));
  }
  return t;
}

bool IsCellDrawn3DX(const Cell3DInputX& in) {
  const TCellTypeX& t = in.type;
  // A filter cell shown by the filter row is never 3-D. Fixed 3-D covers fixed indicator, title
  // and filter cells, while footer and data 3-D cover only cells that are not fixed.
  if (t.RowArea == 1 && in.filterCellShown) return false;
  if (in.fixedState && in.fixed3D && (t.ColArea == 0 || t.RowArea < 2)) return true;
  if (in.footer3D && !in.fixedState && t.RowArea == 4) return true;
  if (in.data3D && !in.fixedState && t.RowArea == 2) return true;
  return in.frozen3D && t.ColArea == 1 && t.RowArea == 2 && t.AreaCol < in.frozenCols;
}

TextMarginsX DataCellTextMarginsX(int styleHorzOffset, bool draw3D, bool flat, int textLineHeight,
                                  int dataRowHeight) {
  TextMarginsX m;
  // A negative style offset means the default of 3. Example: offset -1, 3-D, flat, and a line of
  // 18 in a row of 19. Horz becomes 2 and vert starts at 2. The flat step makes it 1, the 3-D step
  // makes it 0, and the full-row step finds nothing left.
  m.horz = styleHorzOffset < 0 ? 3 : styleHorzOffset;
  if (draw3D) m.horz = std::max(0, m.horz - 1);
  m.vert = std::min(m.horz, 2);
  if (m.vert > 0 && flat) --m.vert;
  if (m.vert > 0 && draw3D) --m.vert;
  if (m.vert > 0 && textLineHeight >= dataRowHeight - 1) --m.vert;
  return m;
}

TGridCellFillStyleX ResolveTitleFillStyleX(TGridCellFillStyleX style, bool flat, bool fixed3D, bool visualStyles,
                                           bool gradientInClassic) {
  TGridCellFillStyleX r = style;
  // The default becomes themed, or gradient on a flat grid, only with both fixed 3-D and visual
  // styles; otherwise it is solid. An explicit themed style without visual styles falls back to
  // gradient when 3-D.
  if (style == cfstDefaultX) {
    if (flat) r = fixed3D && visualStyles ? cfstGradientX : cfstSolidX;
    else r = fixed3D && visualStyles ? cfstThemedX : cfstSolidX;
  } else if (style == cfstThemedX && !visualStyles) {
    r = fixed3D ? cfstGradientX : cfstSolidX;
  }
  // A gradient from any branch survives without visual styles only when gradientInClassic allows
  // it.
  if (r == cfstGradientX && !visualStyles && !gradientInClassic) r = cfstSolidX;
  return r;
}

TGridCellFillStyleX ResolveIndicatorFillStyleX(TGridCellFillStyleX style, bool flat, bool fixed3D,
                                               bool visualStyles, bool gradientInClassic) {
  TGridCellFillStyleX r = style;
  // The same default as the titles, but an explicit themed style is kept even without visual
  // styles.
  if (style == cfstDefaultX) {
    if (flat) r = fixed3D && visualStyles ? cfstGradientX : cfstSolidX;
    else r = fixed3D && visualStyles ? cfstThemedX : cfstSolidX;
  }
  if (r == cfstGradientX && !visualStyles && !gradientInClassic) r = cfstSolidX;
  return r;
}

int GetSortMarkingWidthX(int sortIndex, int markedColumns, int indexTextWidth, int columnWidth) {
  if (sortIndex == 0) return 0;
  // Example: two marked columns and an index text 10 wide give m = 26. A column 30 wide gets 26,
  // one 20 wide gets 12, and one 15 wide gets 0. With one marked column the fallback is 2.
  const int m = markedColumns >= 2 ? indexTextWidth + 16 : 16;
  if (columnWidth - 4 >= m) return m;
  if (columnWidth - 4 >= m - 14) return m - 14;
  return 0;
}

namespace {

bool IsDarker(TColor a, TColor b) { return ColorLuminanceX(a) < ColorLuminanceX(b); }

CellLineX Line(bool drawn, TColor color) { return drawn ? CellLineX{true, color} : CellLineX{}; }

// Where the indicator meets the titles or footers its own vertical colour takes over, when it
// has one and its horizontal colour is the darker.
TColor JunctionColor(const CellLineInputX& in, TColor areaVert) {
  if (in.type.ColArea == 0 && in.indicatorVert != clNone && IsDarker(in.indicatorHorz, areaVert))
    return in.indicatorVert;
  return areaVert;
}

CellLineX FooterLine(const CellLineInputX& in, bool vertical) {
  const TCellTypeX& t = in.type;
  if (vertical) return Line(in.footerVertLines, JunctionColor(in, in.footerVert));
  // The first footer row's top follows the row lines or the grid boundaries rather than the
  // footer's own horizontal lines. That top and the last row's bottom take the vertical colour
  // when it is darker.
  const bool firstTop = in.side == 0 && t.AreaRow == 0;
  const bool lastBottom = in.side == 2 && t.AreaRow == in.footerRows - 1;
  TColor color = in.footerHorz;
  if ((firstTop || lastBottom) && IsDarker(in.footerVert, color)) color = in.footerVert;
  return Line(firstTop ? in.rowLines || in.gridBoundaries : in.footerHorzLines, color);
}

TColor Darker(TColor a, TColor b) { return IsDarker(b, a) ? b : a; }

// The outer edge in the colour of the row's area; data rows take the boundary colour.
CellLineX BoundaryLine(const CellLineInputX& in) {
  const TCellTypeX& t = in.type;
  if (t.ColArea == 0) return {true, in.dark};
  if (t.RowArea == 0 || t.RowArea == 1) return {true, Darker(in.titleVert, in.titleHorz)};
  if (t.RowArea == 4) return {true, Darker(in.footerVert, in.footerHorz)};
  // An explicit boundary colour wins for data rows, and clNone hides the edge.
  if (in.boundary != clDefault) return Line(in.boundary != clNone, in.boundary);
  if (in.dataVertColorDefault && in.dataHorzColorDefault) return {true, in.dark};
  return {true, Darker(in.dataVert, in.dataHorz)};
}

CellLineX AreaLine(const CellLineInputX& in);

// A group row spans its columns: it is closed only where its text ends and after the last
// column; its bottom line is its own. A group footer takes the footer's lines and, where they
// give none, the lines of the grid and of the data.
CellLineX GroupRowLine(const CellLineInputX& in, bool vertical) {
  if (in.groupRow == CellLineInputX::grGroupX) {
    if (in.side != 3) return {};
    if (in.groupTextEnd && (in.dataVertLines || in.gridBoundaries)) return {true, in.dataVert};
    return Line(in.lastColumn && in.dataVertLines, in.dataVert);
  }
  // Under the first column the footer's own bands stand: its row line is drawn right of them.
  if (in.side == 2 && in.firstVisibleColumn) return {};
  // The group footer is judged as the one and only footer row, so both its top and its bottom get
  // FooterLine's first-top and last-bottom rules.
  CellLineInputX footer = in;
  footer.type.RowArea = 4;
  footer.type.AreaRow = 0;
  footer.footerRows = 1;
  const CellLineX line = FooterLine(footer, vertical);
  if (line.drawn) return line;
  if (vertical) return Line(in.colLines || in.dataVertLines || in.footerVertLines, in.footerVert);
  return Line(in.rowLines || in.dataHorzLines || in.footerHorzLines, in.footerHorz);
}

}  // namespace

CellLineX CellLineDecisionX(const CellLineInputX& in) {
  const bool vertical = in.side == 1 || in.side == 3;
  const TCellTypeX& t = in.type;
  if (vertical && in.zeroWidth) return {};
  if (in.side == 3 && in.lastColumn && t.ColArea == 1) {
    // Titles and footers of a grid that does not fit its columns close their last column anyway.
    const bool own = (t.RowArea <= 1 && !in.autoFit && in.titleVertLines && !in.titleBorderInFill) ||
                     (t.RowArea == 4 && !in.autoFit && in.footerHorzLines);
    if (in.gridBoundaries || own) return BoundaryLine(in);
  }
  // The bottom edge goes to the boundary only with no empty space style; otherwise the area's own
  // line is drawn.
  if (in.side == 2 && in.lastRow && in.gridBoundaries && in.emptySpaceNone) return BoundaryLine(in);
  return AreaLine(in);
}

namespace {

CellLineX AreaLine(const CellLineInputX& in) {
  const bool vertical = in.side == 1 || in.side == 3;
  const TCellTypeX& t = in.type;
  if (t.RowArea == 0 || t.RowArea == 1) {
    // With the border in the fill, the fill draws the title lines, so only the indicator's
    // vertical sides are left to draw here.
    if (in.titleBorderInFill)
      return t.ColArea == 0 && vertical ? Line(in.titleVertLines, JunctionColor(in, in.titleVert)) : CellLineX{};
    // Multi-level title cells draw their own column lines; the filter row under them does not.
    if (vertical)
      return Line(in.titleVertLines && !(in.multiTitle && t.ColArea == 1 && t.RowArea == 0), JunctionColor(in, in.titleVert));
    return Line(in.titleHorzLines, in.titleHorz);
  }
  if (t.ColArea == 0) {
    // An indicator footer cell with the indicator's horizontal lines off takes the plain footer
    // rules.
    if (t.RowArea == 4 && !in.indicatorHorzLines) return FooterLine(in, vertical);
    if (vertical) {
      // clNone as an indicator colour falls back to the grid's column or row line option, drawn in
      // the dark colour.
      if (in.indicatorVert == clNone) return Line(in.colLines, in.dark);
      return Line(in.indicatorVertLines, in.indicatorVert);
    }
    if (in.indicatorHorz == clNone) return Line(in.rowLines, in.dark);
    if (t.RowArea != 4) return Line(in.indicatorHorzLines, in.indicatorHorz);
    const bool firstTop = in.side == 0 && t.AreaRow == 0;
    const bool lastBottom = in.side == 2 && t.AreaRow == in.footerRows - 1;
    // In indicator footers the vertical colour replaces the horizontal one when it is set and
    // darker; inner footer edges are always drawn.
    const TColor color = IsDarker(in.indicatorVert, in.indicatorHorz) && in.indicatorVert != clNone
                             ? in.indicatorVert
                             : in.indicatorHorz;
    if (firstTop) return Line(in.rowLines || in.gridBoundaries, color);
    if (lastBottom) return Line(in.footerHorzLines, color);
    return Line(true, color);
  }
  if (t.RowArea == 4) return FooterLine(in, vertical);
  if (in.groupRow == CellLineInputX::grGroupX || in.groupRow == CellLineInputX::grFooterX)
    return GroupRowLine(in, vertical);
  if (in.groupRow == CellLineInputX::grRecordX && in.side == 2) {
    // The first column's level bands draw their own line under a group that ends here; the
    // record's part draws the row line itself.
    if (in.firstVisibleColumn) return {};
    // A record followed by a group footer takes the footer's horizontal line instead of the data
    // one.
    if (in.nextGroupRow == CellLineInputX::grFooterX) return Line(in.footerHorzLines, in.footerHorz);
  }
  if (vertical) {
    // The right side of the last frozen column is drawn in the dark colour while the data vertical
    // colour is default.
    const TColor color = in.lastFrozenRight && in.side == 3 && in.dataVertColorDefault ? in.dark : in.dataVert;
    return Line(in.dataVertLines, color);
  }
  return Line(in.dataHorzLines, in.dataHorz);
}

}  // namespace

QString RecNoTextX(int recNo, int step, int recordCount, bool isCurrent, bool inserting) {
  // Example with step 4 and 23 records: 1, 4, 8 and 23 are written, 6 and 10 get a dash at the
  // half step, and 7 gets a dot. An odd step never gives a dash.
  if (recNo < 1 || (isCurrent && inserting)) return QString();
  step = std::max(1, step);
  if (recNo == 1 || recNo % step == 0 || recNo == recordCount || isCurrent) return QString::number(recNo);
  if (step % 2 == 0 && recNo % step == step / 2) return QStringLiteral("-");
  return QStringLiteral("·");
}

TDataCellBackgroundX DataCellBackgroundX(const DataCellBackgroundInputX& in) {
  if (in.visualStyles) {
    // Under visual styles the row look goes to the current row's cells other than the gdCurrent
    // one under row highlighting, to the hot-tracked cell, and to the hot row under row
    // highlighting.
    if (in.rowHighlight && in.currentRow && !(in.state & gdCurrent)) return dcbRowLookX;
    if (in.state & gdHotTrack) return dcbRowLookX;
    if (in.rowHighlight && in.hotRow) return dcbRowLookX;
  }
  // Data cells are never themed; a flat grid under visual styles gives 3-D cells the fixed look.
  if (in.draw3D && !(in.state & gdSelected) && in.flat && in.visualStyles) return dcbFixedLookX;
  return dcbNoneX;
}

int TitleFilterButtonTransparencyX(const TitleButtonLookInputX& in) {
  // The order matters: design time gives 30 even with the list open, and mouse sizing or moving
  // keeps a hot title at 80.
  if (in.designing) return 30;
  if (in.listOpen) return 0;
  if (!in.hotCell) return 80;
  if (in.mouseMode) return 80;
  return in.overButton ? 0 : 30;
}

int FilterRowButtonTransparencyX(bool designing, bool hot, bool editorActive) {
  if (editorActive) return 0;
  return designing || hot ? 30 : 80;
}

}  // namespace velmora::grid
