// The small objects a cell grid owns or shares: its line colours, the empty bands around the
// cells, the background picture, the per-colour line cache of a paint, the hot-track spot, the
// line pen of group rows, the library-wide drawing style and the grid's own selection look.
#pragma once

#include "grid/base/grid/grid_layout.h"
#include "grid/base/tools/color.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <array>
#include <memory>
#include <vector>

class QPainter;

namespace velmora::grid {

class TCustomGridX;

enum TGridSelectionDrawStyleX : quint8 {
  gsdsDefaultX,
  gsdsClassicX,
  gsdsGridThemedX,
  gsdsListViewThemedX,
};

enum TImagePlacementX : quint8 {
  ipTopLeftX,
  ipTopCenterX,
  ipTopRightX,
  ipCenterLeftX,
  ipCenterCenterX,
  ipCenterRightX,
  ipBottomLeftX,
  ipBottomCenterX,
  ipBottomRightX,
  ipFillX,
  ipFitX,
  ipStretchX,
  ipTileX,
};

inline constexpr TColor clSilver = TColor::Rgb(192, 192, 192);

// Eighteen colours, each clDefault until set, read through the actual dark or bright colour.
class TGridLineColorsX {
 public:
  static constexpr int kEntries = 18;
  explicit TGridLineColorsX(TCustomGridX* grid) : grid_(grid) { entries_.fill(clDefault); }
  virtual ~TGridLineColorsX() = default;
  TGridLineColorsX(const TGridLineColorsX&) = delete;
  TGridLineColorsX& operator=(const TGridLineColorsX&) = delete;

  virtual TColor GetCellLineColor(int col, int row) const;
  virtual TColor GetContraColBoundaryColor(int col) const;
  virtual TColor GetContraRowBoundaryColor(int row) const;
  virtual TColor GetFrozenColBoundaryColor(int col) const;
  virtual TColor GetFrozenRowBoundaryColor(int row) const;
  virtual TColor GetActualDarkColor() const;
  virtual TColor GetActualBrightColor() const;

  // Entry n (1..18) as stored, clDefault when unset.
  TColor Stored(int n) const { return entries_[size_t(n - 1)]; }
  // Entry n as read: its own value, else the dark or bright fallback of its row.
  TColor Entry(int n) const;
  void SetEntry(int n, TColor color);

  TColor BrightColor() const { return Entry(1); }
  TColor DarkColor() const { return Entry(2); }
  TColor DataHorzColor() const { return Entry(3); }
  TColor DataVertColor() const { return Entry(4); }
  void SetBrightColor(TColor c) { SetEntry(1, c); }
  void SetDarkColor(TColor c) { SetEntry(2, c); }
  void SetDataHorzColor(TColor c) { SetEntry(3, c); }
  void SetDataVertColor(TColor c) { SetEntry(4, c); }

  void Assign(const TGridLineColorsX& source);
  TCustomGridX* Grid() const { return grid_; }

 private:
  TCustomGridX* grid_;
  std::array<TColor, kEntries> entries_;
};

class TGridOutBoundaryDataX {
 public:
  explicit TGridOutBoundaryDataX(TCustomGridX* grid) : grid_(grid) {}

  int LeftIndent() const { return 0; }
  int TopIndent() const { return top_; }
  int RightIndent() const { return right_; }
  int BottomIndent() const { return bottom_; }
  void SetTopIndent(int value);
  void SetRightIndent(int value);
  void SetBottomIndent(int value);

  bool LeftOwnsTopCorner = false;
  bool RightOwnsTopCorner = false;
  bool LeftOwnsBottomCorner = false;
  bool RightOwnsBottomCorner = false;

  // Area 0 top, 1 left, 2 bottom, 3 right, for a client size; false for an empty band.
  bool GetOutBoundaryRect(int area, const QSize& client, QRect& rect) const;
  void InvalidateOutBoundary(int area);

 private:
  void Changed(int& field, int value);
  TCustomGridX* grid_;
  int top_ = 0;
  int right_ = 0;
  int bottom_ = 0;
};

struct TGridLinesX {
  TColor Color;
  std::vector<QPoint> Points;  // two per segment
};

// Segments of one paint grouped by colour, so each colour is one drawLines call. Emptying keeps
// the arrays' capacity for the next paint.
class TGridLinesCacheX {
 public:
  void Clear();
  int Count() const { return used_; }
  const TGridLinesX& Get(int index) const { return items_[size_t(index)]; }
  TGridLinesX& LinesForColor(TColor color);
  void AddLine(TColor color, int x1, int y1, int x2, int y2);
  // Draws each colour's segments at once; `shiftX` moves them one pixel right on a mirrored
  // canvas.
  void Flush(QPainter& painter, const QPalette& palette, int shiftX);

 private:
  std::vector<TGridLinesX> items_;
  int used_ = 0;
};

struct TGridHotTrackSpotX {
  int Col = -1;
  int Row = -1;
  int X = 0;
  int Y = 0;
  virtual ~TGridHotTrackSpotX() = default;
  virtual void Assign(const TGridHotTrackSpotX& source) {
    Col = source.Col;
    Row = source.Row;
    X = source.X;
    Y = source.Y;
  }
};

class TGridLinePenX {
 public:
  explicit TGridLinePenX(void* owner) : owner_(owner) {}
  virtual ~TGridLinePenX() = default;
  virtual TColor GetColor() const { return color_; }
  virtual int GetWidth() const { return width_; }
  virtual void SetColor(TColor value) { color_ = value; }
  virtual void SetWidth(int value) { width_ = value; }
  void* Owner() const { return owner_; }

 private:
  void* owner_;
  TColor color_ = clDefault;
  int width_ = 1;
};

class TGridBackgroundDataX {
 public:
  explicit TGridBackgroundDataX(TCustomGridX* grid) : grid_(grid) {}
  virtual ~TGridBackgroundDataX() = default;

  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& picture);
  TImagePlacementX Placement() const { return placement_; }
  void SetPlacement(TImagePlacementX value);
  int HorzMargin() const { return horzMargin_; }
  void SetHorzMargin(int value);
  int VertMargin() const { return vertMargin_; }
  void SetVertMargin(int value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  void Assign(const TGridBackgroundDataX& source);

  virtual bool GetVisible() const { return visible_; }
  virtual QRect GetBackgroundRect(const TGridDrawInfoX& layout) const;
  virtual void PaintBackground(QPainter& painter, const TGridDrawInfoX& layout);
  QRect CalcPictureRect(const TGridDrawInfoX& layout) const;
  void PictureChanged();

 private:
  TCustomGridX* grid_;
  QPixmap picture_;
  TImagePlacementX placement_ = ipCenterCenterX;
  int horzMargin_ = 0;
  int vertMargin_ = 0;
  bool visible_ = false;
};

// The picture rectangle for an area and a picture size: the placement rules without a grid.
QRect CalcPictureRectX(const QRect& area, const QSize& picture, TImagePlacementX placement,
                       int horzMargin, int vertMargin);

// The selection look the platform offers when nothing else is chosen.
TGridSelectionDrawStyleX DefaultSelectionStyleX();
// A chosen style, or the default when it is "default" or a themed look without theming.
TGridSelectionDrawStyleX ActualSelectionStyleX(TGridSelectionDrawStyleX chosen,
                                               TGridSelectionDrawStyleX fallback);

// A look several grids follow; every change reaches each attached grid.
class TGridDrawStyleX {
 public:
  TGridDrawStyleX() = default;
  virtual ~TGridDrawStyleX();
  TGridDrawStyleX(const TGridDrawStyleX&) = delete;
  TGridDrawStyleX& operator=(const TGridDrawStyleX&) = delete;

  void Attach(TCustomGridX* grid);
  void Detach(TCustomGridX* grid);
  bool IsAttached(const TCustomGridX* grid) const;
  int AttachedCount() const { return int(grids_.size()); }

  TGridSelectionDrawStyleX SelectionStyle() const { return selectionStyle_; }
  void SetSelectionStyle(TGridSelectionDrawStyleX value);
  TGridSelectionDrawStyleX ActualSelectionStyle() const;
  virtual TGridSelectionDrawStyleX GetDefaultSelectionStyle() const;
  virtual bool GetDefaultDrawFocusFrame() const;
  bool GetDrawFocusFrame() const;
  void SetDrawFocusFrame(bool value);
  bool DrawFocusFrameStored() const { return drawFocusFrameStored_; }
  void SetDrawFocusFrameStored(bool value);

 private:
  void Changed();
  std::vector<TCustomGridX*> grids_;
  TGridSelectionDrawStyleX selectionStyle_ = gsdsDefaultX;
  bool drawFocusFrame_ = false;
  bool drawFocusFrameStored_ = false;
};

// The library default style every new grid attaches to.
TGridDrawStyleX* GridDefaultDrawStyleX();

class TGridSelectionDrawParamsX {
 public:
  explicit TGridSelectionDrawParamsX(TCustomGridX* grid) : grid_(grid) {}
  virtual ~TGridSelectionDrawParamsX() = default;

  TGridSelectionDrawStyleX SelectionStyle() const { return selectionStyle_; }
  void SetSelectionStyle(TGridSelectionDrawStyleX value);
  TGridSelectionDrawStyleX GetActualSelectionStyle() const;
  virtual bool GetDefaultDrawFocusFrame() const;
  bool GetDrawFocusFrame() const;
  void SetDrawFocusFrame(bool value);
  bool DrawFocusFrameStored() const { return drawFocusFrameStored_; }
  void SetDrawFocusFrameStored(bool value);
  void Assign(const TGridSelectionDrawParamsX& source);

 private:
  void Changed();
  TCustomGridX* grid_;
  TGridSelectionDrawStyleX selectionStyle_ = gsdsDefaultX;
  bool drawFocusFrame_ = false;
  bool drawFocusFrameStored_ = false;
};

}  // namespace velmora::grid
