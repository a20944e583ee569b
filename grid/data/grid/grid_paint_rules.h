// The painting decisions of the data grid as pure functions: which area a cell lies in, whether
// it is drawn 3-D, its text margins, the fill styles, the sort marking's room and the record
// number text. The painters and the tests call them without a window.
#pragma once

#include "grid/data/grid/grid_style.h"

#include <QString>

namespace velmora::grid {

// Column area: 0 indicator, 1 data column. Row area: 0 titles, 1 filter row, 2 data, 4 footers.
struct TCellTypeX {
  int ColArea = 0;
  int RowArea = 0;
  int AreaCol = 0;
  int AreaRow = 0;
  friend bool operator==(const TCellTypeX&, const TCellTypeX&) = default;
};

struct CellTypeLayoutX {
  int indicatorOffset = 1;
  int titleRows = 1;
  int filterRows = 0;
  int lastDataRow = 0;  // grid row of the last data row
  int footerRows = 0;
};

// Throws "Algorithm error in TCustomDBGridX.GetCellType" for a row past the footers.
TCellTypeX CellTypeOfX(const CellTypeLayoutX& layout, int col, int row);

struct Cell3DInputX {
  bool fixedState = false;  // gdFixed
  bool fixed3D = false, footer3D = false, data3D = false, frozen3D = false;
  TCellTypeX type;
  int frozenCols = 0;
  bool filterCellShown = false;  // a filter row under the titles shows this column's cell
};
bool IsCellDrawn3DX(const Cell3DInputX& in);

struct TextMarginsX {
  int horz = 0;
  int vert = 0;
};
// The grid's own data-cell margins: the style's offset, less one when 3-D; the vertical one
// from it, less one each on a flat grid, for 3-D and when one line fills the row.
TextMarginsX DataCellTextMarginsX(int styleHorzOffset, bool draw3D, bool flat, int textLineHeight,
                                  int dataRowHeight);

// Fill styles: the title and the indicator look at dghFixed3D, the footer at dghFooter3D.
TGridCellFillStyleX ResolveTitleFillStyleX(TGridCellFillStyleX style, bool flat, bool fixed3D, bool visualStyles,
                                           bool gradientInClassic);
TGridCellFillStyleX ResolveIndicatorFillStyleX(TGridCellFillStyleX style, bool flat, bool fixed3D,
                                               bool visualStyles, bool gradientInClassic);

// Room of the sort marking in a title: the marker (16) and, with two or more marked columns,
// the index number's width; only the number's room when the marker does not fit; 0 when neither.
int GetSortMarkingWidthX(int sortIndex, int markedColumns, int indexTextWidth, int columnWidth);

// One side of a cell: sides 1 (left) and 3 (right) are vertical, 0 (top) and 2 (bottom)
// horizontal. Colours are resolved by the caller; clNone in an indicator colour means "no line
// colour of its own".
struct CellLineInputX {
  TCellTypeX type;
  int side = 3;
  bool zeroWidth = false;
  bool colLines = true, rowLines = true;  // dgColLines, dgRowLines
  bool gridBoundaries = false;
  bool titleVertLines = true, titleHorzLines = true, titleBorderInFill = false, multiTitle = false;
  bool dataVertLines = true, dataHorzLines = true;
  bool lastFrozenRight = false;  // the right side of the last frozen column
  bool dataVertColorDefault = true;
  bool indicatorVertLines = true, indicatorHorzLines = true;
  bool footerVertLines = true, footerHorzLines = true;
  int footerRows = 1;
  TColor dark = clGray, dataVert = clGray, dataHorz = clGray;
  TColor titleVert = clGray, titleHorz = clGray;
  TColor indicatorVert = clGray, indicatorHorz = clGray;
  TColor footerVert = clGray, footerHorz = clGray;
  // The grid's outer edge: the right side of the last shown column and, with no empty space
  // style, the bottom of the last row.
  bool lastColumn = false, lastRow = false;
  bool autoFit = false, emptySpaceNone = false;
  bool dataHorzColorDefault = true;
  TColor boundary = clDefault;  // the data boundary colour as set
  // Data grouping: what this data row shows and what the row below it shows.
  enum GroupRowX : quint8 { grNoneX, grRecordX, grGroupX, grFooterX };
  GroupRowX groupRow = grNoneX, nextGroupRow = grNoneX;
  bool groupTextEnd = false;        // a group row's text ends in this column
  bool firstVisibleColumn = false;  // a grouped row's level bands lead this column
};
struct CellLineX {
  bool drawn = false;
  TColor color = clNone;
  friend bool operator==(const CellLineX&, const CellLineX&) = default;
};
CellLineX CellLineDecisionX(const CellLineInputX& in);

// Which special background a data cell gets: none, the row look (a gradient from a lighter
// tint down to the cell colour, a plain fill on the focused cell) of the current row under row
// highlighting and of the hot cell and row, or the fixed-cell look of a 3-D cell on a flat grid.
enum TDataCellBackgroundX : quint8 { dcbNoneX, dcbRowLookX, dcbFixedLookX };
struct DataCellBackgroundInputX {
  bool visualStyles = true;
  bool rowHighlight = false;  // dghRowHighlight
  bool currentRow = false;
  bool hotRow = false;        // the cell lies in the hot-tracked row
  bool draw3D = false;
  bool flat = false;
  TGridDrawState state = 0;
};
TDataCellBackgroundX DataCellBackgroundX(const DataCellBackgroundInputX& in);

// How see-through a title's filter drop-down button is (percent): 80 at rest, 30 while the
// mouse is over its title, 0 while over the button itself or with its list open.
struct TitleButtonLookInputX {
  bool designing = false;
  bool hotCell = false;     // the title cell has gdHotTrack
  bool overButton = false;  // the mouse is over this button
  bool mouseMode = false;   // sizing, moving or selecting with the mouse
  bool listOpen = false;    // this column's value list is dropped down
};
int TitleFilterButtonTransparencyX(const TitleButtonLookInputX& in);
// The filter row's button: 0 while the filter editor is active, 30 on a hot cell or at
// design time, else 80.
int FilterRowButtonTransparencyX(bool designing, bool hot, bool editorActive);

// The indicator's record number. A step below 1 counts as 1.
QString RecNoTextX(int recNo, int step, int recordCount, bool isCurrent, bool inserting);

}  // namespace velmora::grid
