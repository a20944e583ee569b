// The look decisions data grids share: selection and highlight colours, the data-cell text
// margin, sort-marker looks, the focus-frame switch and the fixed-cell fill. One default style
// lives for the process; each grid is linked to one style, which tells its grids when a setting
// that changes their look changes.
#pragma once

#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/tools/color.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/grid/grid_types.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;

namespace velmora::grid {

class TCustomDBGridX;

enum TSortMarkerStyleX : quint8 {
  smstDefaultX,
  smstClassicX,
  smst3DFrameX,
  smstFrameX,
  smstSolidX,
  smstThemeDefinedX,
};
enum TGridThemeTitleFillElementX : quint8 { gtfeHeaderItemX, gtfeSplitButtonX };

// What a painter knows about one data cell when it asks for its highlight colours.
struct CellHighlightInputX {
  bool dataLinkActive = true;
  bool inSelection = false;     // the cell lies in the grid's own selection
  bool gridFocused = false;     // the grid has the focus
  bool highlightFocus = false;  // dghHighlightFocus
  bool filterEditorShown = false;
  bool editorFocused = false;   // the in-place editor holds the focus
  bool focusInside = false;     // the grid or its editor holds the focus
  bool currentRow = false;
  bool currentCol = false;
  bool rowSelect = false;       // dgRowSelect
  bool alwaysShowSelection = false;
  bool rowHighlight = false;    // dghRowHighlight
  bool gridHasSelection = false;  // a selection of the grid's own exists (not gstNon)
  bool updating = false;        // an update bracket is open
  bool trueColor = true;        // more than 256 colours
  bool hot = false;             // on the hot-tracked row
  bool hotCol = false;          // the cell under the mouse itself
  bool searchActive = false;    // the search panel's editor is active
  bool searchCol = false;       // the cell is in the search panel's (not negative) search column
  bool themedSelection = false; // the cell gets the style's selection panel
};

class TDBGridXStyle : public QObject {
 public:
  TDBGridXStyle();
  ~TDBGridXStyle() override;

  bool LuminateSelection() const { return luminateSelection_; }
  void SetLuminateSelection(bool value) { SetNotifying(luminateSelection_, value); }
  bool IsDrawFocusRect() const;
  void SetIsDrawFocusRect(bool value);
  TEditButtonStyleX InTitleFitlerButtonStyle = ebsDropDownX;
  TGridThemeTitleFillElementX ThemeTitleFillElement = gtfeHeaderItemX;
  std::function<void(TCustomDBGridX*, TColor&)> OnGetSubtitleRowColor;
  TColor SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor value) { SetNotifying(selectionColor_, value); }
  TColor SelectionFontColor() const { return selectionFontColor_; }
  void SetSelectionFontColor(TColor value) { SetNotifying(selectionFontColor_, value); }
  TColor SelectionInactiveColor() const { return selectionInactiveColor_; }
  void SetSelectionInactiveColor(TColor value) { selectionInactiveColor_ = value; }
  TSortMarkerStyleX SortMarkerStyle() const { return sortMarkerStyle_; }
  void SetSortMarkerStyle(TSortMarkerStyleX value) { SetNotifying(sortMarkerStyle_, value); }
  int DataCellHorzOffset = -1;
  bool GradientEnabledInClassicTheme() const { return gradientInClassic_; }
  void SetGradientEnabledInClassicTheme(bool value) { SetNotifying(gradientInClassic_, value); }
  TSortMarkerStyleX DefaultSortMarkerStyle = smstFrameX;
  int StartLoadingStatusRenderDuration = 300;
  int FinishLoadingStatusRenderDuration = 500;

  // ---- colours
  virtual TColor GetSelectionColor() const;
  virtual TColor GetSelectionFontColor() const;
  virtual TColor GetSelectionInactiveColor() const;
  virtual int GetDataCellHorzOffset() const { return DataCellHorzOffset < 0 ? 3 : DataCellHorzOffset; }
  // The library-wide drawing style's choice: a frame with the classic selection only.
  virtual bool GetDefaultDrawFocusRect() const;
  virtual TColor GetHighlightMixColor(TColor a, TColor b, bool deeper) const;
  virtual TColor GetSubtitleRowColor(TCustomDBGridX* grid) const;
  virtual TColor GetDefaultSubtitleRowColor(TCustomDBGridX* grid) const;
  // The grouping panel's colour while its own is clDefault: the fixed colour a shade darker, so
  // the title-like boxes stand out on it.
  virtual TColor GetGroupingPanelColor(TCustomDBGridX* grid) const;
  // Answers whether the cell is highlighted; sets the colours and adds gdSelected when it is.
  virtual bool GetCellHighlightColors(const CellHighlightInputX& in, TColor& background, TColor& fontColor,
                                      TGridDrawState& state) const;
  // The selection colours without a style object: no luminated or mixed shades.
  static void GetPlainSelectionColors(bool darkLook, bool focusInside, TColor& background, TColor& fontColor);
  // Colours of a selected fixed, filter-row or footer cell. darkLook: an indicator, title or
  // filter cell, or a footer cell whose colour is the fixed colour.
  virtual void GetSelectionColors(bool selected, bool darkLook, bool focusInside, TColor& background,
                                  TColor& fontColor) const;

  // ---- sort markers: the resolved look, its size and its drawing
  TSortMarkerStyleX ResolveSortMarkerStyle(TSortMarkerStyleX style) const;
  virtual QSize GetSortMarkerSize(TSortMarkerStyleX style) const;
  // marker: 1 down, 2 up (0 none). The pens mix the grid's dark line colour with the dark
  // shadow colour; plainDark takes that line colour itself for the solid marker (themed titles
  // with the default dark colour).
  void DrawSortMarker(QPainter& painter, TSortMarkerStyleX style, const QRect& rect, bool highlighted,
                      int marker, TColor darkLine, bool plainDark = false) const;

  // ---- linked grids
  void AddGrid(TCustomDBGridX* grid);
  void RemoveGrid(TCustomDBGridX* grid);
  bool HasGrid(TCustomDBGridX* grid) const;
  int GridCount() const { return int(grids_.size()); }
  void NotifyGrids();

  // The process-wide colour-depth flag: the screen shows more than 256 colours.
  static bool TrueColorDisplay();
  virtual void UpdateColorDepth();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <typename T>
  void SetNotifying(T& field, T value) {
    if (field == value) return;
    field = value;
    NotifyGrids();
  }
  std::vector<TCustomDBGridX*> grids_;
  bool luminateSelection_ = true;
  bool drawFocusRect_ = true;
  bool drawFocusRectSet_ = false;
  TColor selectionColor_ = clDefault;
  TColor selectionFontColor_ = clDefault;
  TColor selectionInactiveColor_ = clDefault;
  TSortMarkerStyleX sortMarkerStyle_ = smstDefaultX;
  bool gradientInClassic_ = false;
};

// The global default style; null once it is gone.
TDBGridXStyle* GetDefaultDBGridXStyle();

// The fixed-cell fill record the painters hand to DrawFixedCellBackground.
struct TFixedCellFillParamsX {
  bool Down = false;
  bool Highlighted = false;
  bool HotTrack = false;
  bool Draw3D = false;
  TGridCellFillStyleX FillStyle = cfstSolidX;
  TColor Color = clBtnFace;
  TColor SecondColor = clDefault;
  bool SplitButtonFill = false;
  TColor FontColor = clWindowText;
  bool VertBorderInFill = false;
  bool HorzBorderInFill = false;
  TColor HorzLineColor = clNone;
  TColor VertLineColor = clNone;
  QRect ClipRect;
};

// Fills a fixed cell (title, indicator, footer, blank cell) by its fill style and answers the
// rectangle left for its content.
QRect DrawFixedCellBackgroundX(QPainter& painter, QWidget* widget, const TFixedCellFillParamsX& params,
                               const QRect& cell, bool flatGrid, bool fill, const QPalette& palette);
// The classic one-pixel 3-D cell frame: raised (light top-left, shadow bottom-right) or sunken.
// sides false leaves out the left and right edges (a border drawn in the fill stands there);
// rightSide false leaves out only the right one (a flat cell's right edge is its fill's).
void Paint3DCellFrameX(QPainter& painter, const QRect& rect, bool flat, bool down, const QPalette& palette,
                       bool sides = true, bool rightSide = true);

}  // namespace velmora::grid
