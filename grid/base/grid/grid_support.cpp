// The grid's support objects: line colours with their dark and bright fallbacks, the out-boundary
// bands, the background picture and its placements, the line cache and the drawing styles.
#include "grid/base/grid/grid_support.h"

#include "grid/base/grid/custom_grid.h"
#include "grid/base/tools/graphics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora::grid {

// ---- line colours -------------------------------------------------------------------------------

namespace {

// Which fallback each entry reads while unset: true = dark, false = bright; entries 3 and 4 read
// the bright colour, 1 and 2 are the fallbacks themselves.
constexpr std::array<bool, TGridLineColorsX::kEntries> kFallsBackToDark = {
    false, true, false, false, true, true, true, false, false,
    true, false, false, true, false, false, true, false, false};

}  // namespace

// Entry 1 when set; otherwise silver, or gray when the grid's own colour resolves to silver, where
// silver lines would not show against it.
TColor TGridLineColorsX::GetActualBrightColor() const {
  const TColor own = Stored(1);
  if (own != clDefault) return own;
  const QPalette* palette = grid_ ? &grid_->palette() : nullptr;
  if (grid_ && ColorToRGB(grid_->Color(), palette) == clSilver) return clGray;
  return clSilver;
}

// Entry 2 when set, otherwise gray; unlike the bright colour it does not look at the grid's
// colour.
TColor TGridLineColorsX::GetActualDarkColor() const {
  const TColor own = Stored(2);
  return own != clDefault ? own : clGray;
}

// Entries are numbered from 1. Entries 1 and 2 are the fallbacks, so they go straight to their
// getters; any other unset entry reads the table at n - 1, so an unset entry 13 gives the dark
// colour and an unset 15 the bright one.
TColor TGridLineColorsX::Entry(int n) const {
  if (n == 1) return GetActualBrightColor();
  if (n == 2) return GetActualDarkColor();
  const TColor own = Stored(n);
  if (own != clDefault) return own;
  return kFallsBackToDark[size_t(n - 1)] ? GetActualDarkColor() : GetActualBrightColor();
}

// Stores the raw value with no range check on n; the grid repaints only when the entry changes.
void TGridLineColorsX::SetEntry(int n, TColor color) {
  if (entries_[size_t(n - 1)] == color) return;
  entries_[size_t(n - 1)] = color;
  if (grid_) grid_->InvalidateGrid();
}

// Copies the raw entries, so entries unset in the source stay unset here; the repaint is
// unconditional.
void TGridLineColorsX::Assign(const TGridLineColorsX& source) {
  entries_ = source.entries_;
  if (grid_) grid_->InvalidateGrid();
}

TColor TGridLineColorsX::GetCellLineColor(int col, int row) const {
  // Without a grid only the bright colour can be given.
  if (!grid_) return GetActualBrightColor();
  // Fixed cells that are not frozen take the dark colour: with FixedCols 3 and one frozen column,
  // columns 0 and 1 end here and column 2, the frozen one, is judged like the others below.
  if (col < grid_->FixedCols() - grid_->FrozenColCount() ||
      row < grid_->FixedRows() - grid_->FrozenRowCount())
    return GetActualDarkColor();
  // Contra rows take entry 15 in every column; otherwise a contra column takes entry 8 and any
  // other cell the bright colour.
  const bool contraRow = row >= grid_->RowCount();
  if (col < grid_->ColCount()) return contraRow ? Entry(15) : GetActualBrightColor();
  return contraRow ? Entry(15) : Entry(8);
}

TColor TGridLineColorsX::GetContraColBoundaryColor(int col) const {
  // Only the first contra column, whose index equals ColCount, takes entry 13.
  return grid_ && col == grid_->ColCount() ? Entry(13) : GetActualBrightColor();
}

TColor TGridLineColorsX::GetContraRowBoundaryColor(int row) const {
  return grid_ && row == grid_->RowCount() ? Entry(7) : GetActualBrightColor();
}

TColor TGridLineColorsX::GetFrozenColBoundaryColor(int col) const {
  // The last fixed column takes entry 16, and only while some columns are frozen.
  return grid_ && grid_->FrozenColCount() > 0 && col == grid_->FixedCols() - 1
             ? Entry(16)
             : GetActualBrightColor();
}

TColor TGridLineColorsX::GetFrozenRowBoundaryColor(int row) const {
  // The row counterpart uses the dark colour itself rather than an entry.
  return grid_ && grid_->FrozenRowCount() > 0 && row == grid_->FixedRows() - 1
             ? GetActualDarkColor()
             : GetActualBrightColor();
}

// ---- out-boundary bands ---------------------------------------------------------------------------

void TGridOutBoundaryDataX::Changed(int& field, int value) {
  // Shared by the indent setters: the grid hears of a change only when the value differs.
  if (field == value) return;
  field = value;
  if (grid_) grid_->OutBoundaryDataChanged();
}

void TGridOutBoundaryDataX::SetTopIndent(int value) { Changed(top_, value); }
void TGridOutBoundaryDataX::SetRightIndent(int value) { Changed(right_, value); }
void TGridOutBoundaryDataX::SetBottomIndent(int value) { Changed(bottom_, value); }

bool TGridOutBoundaryDataX::GetOutBoundaryRect(int area, const QSize& client, QRect& rect) const {
  const int w = client.width(), h = client.height();
  // Areas 0 to 3 are the top, left, bottom and right bands; a band of zero or negative thickness,
  // or any other area, gives false. The Owns flags decide which band covers each corner: with
  // width 100, top 10, left indent 5, LeftOwnsTopCorner set and RightOwnsTopCorner clear, the top
  // band runs from x 5 to 100 and y 0 to 10.
  switch (area) {
    case 0:
      if (top_ <= 0) return false;
      rect = RectX(LeftOwnsTopCorner ? LeftIndent() : 0, 0,
                   w - (RightOwnsTopCorner ? right_ : 0), top_);
      return true;
    case 1:
      if (LeftIndent() <= 0) return false;
      rect = RectX(0, LeftOwnsTopCorner ? 0 : top_, LeftIndent(),
                   h - (LeftOwnsBottomCorner ? 0 : bottom_));
      return true;
    case 2:
      if (bottom_ <= 0) return false;
      rect = RectX(LeftOwnsBottomCorner ? LeftIndent() : 0, h - bottom_,
                   w - (RightOwnsBottomCorner ? right_ : 0), h);
      return true;
    case 3:
      if (right_ <= 0) return false;
      rect = RectX(w - right_, RightOwnsTopCorner ? 0 : top_, w,
                   h - (RightOwnsBottomCorner ? 0 : bottom_));
      return true;
    default:
      return false;
  }
}

void TGridOutBoundaryDataX::InvalidateOutBoundary(int area) {
  QRect rect;
  // Without a grid there is nothing to repaint, and an absent band leaves the viewport untouched.
  if (!grid_) return;
  const QSize client = grid_->ClientSize();
  if (!GetOutBoundaryRect(area, client, rect)) return;
  // The band rectangles are laid out left to right; a mirrored grid shows them on the other side.
  if (grid_->UseRightToLeftAlignment())
    rect = RectX(client.width() - RightOf(rect), rect.top(), client.width() - rect.left(), BottomOf(rect));
  grid_->viewport()->update(rect);
}

// ---- line cache ---------------------------------------------------------------------------------

void TGridLinesCacheX::Clear() {
  // Only the slots in use are emptied, and they stay allocated, so the next pass refills them
  // without growing the list.
  for (int i = 0; i < used_; ++i) items_[size_t(i)].Points.clear();
  used_ = 0;
}

TGridLinesX& TGridLinesCacheX::LinesForColor(TColor color) {
  // Lines are grouped by colour so Flush sets one pen per colour; the search is linear over the
  // colours in use. A new colour takes the next free slot, growing the list only when all are in
  // use, and starts with no points.
  for (int i = 0; i < used_; ++i)
    if (items_[size_t(i)].Color == color) return items_[size_t(i)];
  if (used_ == int(items_.size())) items_.emplace_back();
  TGridLinesX& item = items_[size_t(used_++)];
  item.Color = color;
  item.Points.clear();
  return item;
}

void TGridLinesCacheX::AddLine(TColor color, int x1, int y1, int x2, int y2) {
  TGridLinesX& item = LinesForColor(color);
  // Points go in pairs, start then end, as drawLines reads them.
  item.Points.emplace_back(x1, y1);
  item.Points.emplace_back(x2, y2);
}

void TGridLinesCacheX::Flush(QPainter& painter, const QPalette& palette, int shiftX) {
  // save and restore keep the caller's pen and hints.
  painter.save();
  // Without antialiasing the lines land on whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < used_; ++i) {
    TGridLinesX& item = items_[size_t(i)];
    if (item.Points.empty()) continue;
    // The shift is applied to the stored points in place, so flushing twice shifts them twice;
    // Flush does not empty the cache, Clear does.
    if (shiftX != 0)
      for (QPoint& p : item.Points) p.rx() += shiftX;
    // Pen width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's transform; colours
    // are resolved against the palette passed in.
    painter.setPen(QPen(ToQColor(item.Color, &palette), 0));
    painter.drawLines(item.Points.data(), int(item.Points.size() / 2));
  }
  painter.restore();
}

// ---- background picture ---------------------------------------------------------------------

void TGridBackgroundDataX::PictureChanged() {
  // Every background change repaints the whole grid, not only the picture.
  if (grid_) grid_->InvalidateGrid();
}

void TGridBackgroundDataX::SetPicture(const QPixmap& picture) {
  // No comparison is made here, so setting even the same picture repaints.
  picture_ = picture;
  PictureChanged();
}

void TGridBackgroundDataX::SetPlacement(TImagePlacementX value) {
  if (placement_ == value) return;
  placement_ = value;
  PictureChanged();
}

void TGridBackgroundDataX::SetHorzMargin(int value) {
  if (horzMargin_ == value) return;
  horzMargin_ = value;
  PictureChanged();
}

void TGridBackgroundDataX::SetVertMargin(int value) {
  if (vertMargin_ == value) return;
  vertMargin_ = value;
  PictureChanged();
}

void TGridBackgroundDataX::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  PictureChanged();
}

void TGridBackgroundDataX::Assign(const TGridBackgroundDataX& source) {
  // Going through the setters means only changed properties repaint, except the picture, which
  // always does.
  SetPicture(source.picture_);
  SetPlacement(source.placement_);
  SetHorzMargin(source.horzMargin_);
  SetVertMargin(source.vertMargin_);
  SetVisible(source.visible_);
}

QRect TGridBackgroundDataX::GetBackgroundRect(const TGridDrawInfoX& layout) const {
  // From the near indents to the contra ends, so the indents on both sides are left out.
  return RectX(layout.Horz.NearIndent, layout.Vert.NearIndent, layout.Horz.ContraEnd,
               layout.Vert.ContraEnd);
}

namespace {

// The picture's size where it is drawn: a picture made for a denser screen covers fewer pixels.
QSize ShownSize(const QPixmap& picture) { return picture.deviceIndependentSize().toSize(); }

}  // namespace

QRect TGridBackgroundDataX::CalcPictureRect(const TGridDrawInfoX& layout) const {
  return CalcPictureRectX(GetBackgroundRect(layout), ShownSize(picture_), placement_, horzMargin_,
                          vertMargin_);
}

QRect CalcPictureRectX(const QRect& area, const QSize& picture, TImagePlacementX placement,
                       int horzMargin, int vertMargin) {
  // First the size: Fill covers the area and Fit fits inside it, both keeping the picture's ratio;
  // Stretch takes the area's size and the other placements the picture's own. An empty picture
  // makes Fill and Fit take the area.
  const int w = area.width(), h = area.height();
  const int pw = picture.width(), ph = picture.height();
  const bool empty = pw <= 0 || ph <= 0;
  const double ratio = empty ? 1.0 : double(pw) / double(ph);
  int a = pw, b = ph;
  switch (placement) {
    case ipFillX:
      if (empty) {
        a = w, b = h;
      } else {
        // Area 200 x 100 with a 100 x 100 picture: the height gives width 100, short of 200, so
        // the width wins and the picture is 200 x 200.
        b = h;
        a = int(std::trunc(h * ratio));
        if (a < w) {
          a = w;
          b = int(std::trunc(w / ratio));
        }
      }
      break;
    case ipFitX:
      if (empty) {
        a = w, b = h;
      } else {
        // Same area and picture: width 200 gives height 200, over 100, so the height wins and the
        // picture is 100 x 100.
        a = w;
        b = int(std::trunc(w / ratio));
        if (h < b) {
          a = int(std::trunc(h * ratio));
          b = h;
        }
      }
      break;
    case ipStretchX:
      a = w, b = h;
      break;
    default:
      break;
  }
  // Margins move the origin only; they never shrink the size.
  const int left = area.left() + horzMargin, top = area.top() + vertMargin;
  // dx and dy are negative where the picture is larger than the area, so the offsets then move it
  // up or left to centre it.
  const int dx = w - a, dy = h - b;
  int ox = 0, oy = 0;
  switch (placement) {
    case ipTopLeftX: break;
    case ipTopCenterX: ox = dx / 2; break;
    case ipTopRightX: ox = dx; break;
    case ipCenterLeftX: oy = dy / 2; break;
    case ipCenterCenterX: ox = dx / 2, oy = dy / 2; break;
    case ipCenterRightX: ox = dx, oy = dy / 2; break;
    case ipBottomLeftX: oy = dy; break;
    case ipBottomCenterX: ox = dx / 2, oy = dy; break;
    case ipBottomRightX: ox = dx, oy = dy; break;
    case ipFillX:
      // Fill overflows along one axis only: with the 200 x 200 picture above b differs from h, so
      // it moves up by 50.
      if (b != h) oy = dy / 2;
      else ox = dx / 2;
      break;
    case ipFitX:
      // Fit leaves room along one axis only: the 100 x 100 picture above gets ox = 50.
      if (a == w) oy = dy / 2;
      else ox = dx / 2;
      break;
    case ipStretchX:
    case ipTileX:
      break;
  }
  return QRect(left + ox, top + oy, a, b);
}

void TGridBackgroundDataX::PaintBackground(QPainter& painter, const TGridDrawInfoX& layout) {
  // The whole client is filled with the grid's colour, or white without a grid, before any picture
  // goes on top.
  const QColor back = grid_ ? grid_->Resolve(grid_->Color()) : QColor(Qt::white);
  const QSize client = grid_ ? grid_->ClientSize() : QSize(layout.Horz.ClientSize, layout.Vert.ClientSize);
  painter.fillRect(QRect(QPoint(0, 0), client), back);
  if (picture_.isNull()) return;
  const QRect r = CalcPictureRect(layout);
  // Every placement but tiling draws the picture scaled into its rectangle.
  if (placement_ != ipTileX) {
    painter.drawPixmap(r, picture_);
    return;
  }
  // Tiled at the size the picture covers, fractions and all: a rounded step leaves seams between
  // the tiles or drops a picture smaller than a pixel altogether.
  if (picture_.deviceIndependentSize().isEmpty()) return;
  // Tiles start at the picture rectangle's corner, margins included, and run to the client's
  // bottom-right corner.
  painter.drawTiledPixmap(QRectF(r.left(), r.top(), client.width() - r.left(), client.height() - r.top()), picture_);
}

// ---- drawing styles -------------------------------------------------------------------------

TGridSelectionDrawStyleX DefaultSelectionStyleX() {
  // Style services plus an active custom style give the grid's themed look, style services alone
  // the list look, and neither the classic one.
  if (StyleServicesEnabledX() && IsCustomStyleActiveX()) return gsdsGridThemedX;
  // Every platform this runs on has the themed list look once theming is on.
  if (StyleServicesEnabledX()) return gsdsListViewThemedX;
  return gsdsClassicX;
}

TGridSelectionDrawStyleX ActualSelectionStyleX(TGridSelectionDrawStyleX chosen,
                                               TGridSelectionDrawStyleX fallback) {
  // Default defers to the fallback, and the themed list look falls back too while style services
  // are off: the list look with services off and a classic fallback gives classic.
  if (chosen == gsdsDefaultX) return fallback;
  if (chosen == gsdsListViewThemedX && !StyleServicesEnabledX()) return fallback;
  return chosen;
}

TGridDrawStyleX::~TGridDrawStyleX() {
  // The list is copied and cleared first, so a grid that detaches itself while being told does not
  // change the list being walked.
  const std::vector<TCustomGridX*> grids = grids_;
  grids_.clear();
  for (TCustomGridX* grid : grids) grid->DrawStyleDestroyed();
}

void TGridDrawStyleX::Attach(TCustomGridX* grid) {
  // A grid is held at most once.
  if (!IsAttached(grid)) grids_.push_back(grid);
}

void TGridDrawStyleX::Detach(TCustomGridX* grid) {
  // Removes every occurrence; detaching a grid that is not attached does nothing.
  grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
}

bool TGridDrawStyleX::IsAttached(const TCustomGridX* grid) const {
  return std::find(grids_.begin(), grids_.end(), grid) != grids_.end();
}

void TGridDrawStyleX::Changed() {
  for (TCustomGridX* grid : grids_) grid->DrawStyleChanged();
}

void TGridDrawStyleX::SetSelectionStyle(TGridSelectionDrawStyleX value) {
  if (selectionStyle_ == value) return;
  selectionStyle_ = value;
  Changed();
}

TGridSelectionDrawStyleX TGridDrawStyleX::GetDefaultSelectionStyle() const {
  return DefaultSelectionStyleX();
}

TGridSelectionDrawStyleX TGridDrawStyleX::ActualSelectionStyle() const {
  return ActualSelectionStyleX(selectionStyle_, GetDefaultSelectionStyle());
}

bool TGridDrawStyleX::GetDefaultDrawFocusFrame() const {
  // The focus frame is on by default only for the classic selection look with no custom style
  // active.
  return ActualSelectionStyle() == gsdsClassicX && !IsCustomStyleActiveX();
}

bool TGridDrawStyleX::GetDrawFocusFrame() const {
  // While the value is not stored, the default is worked out afresh on each call.
  return drawFocusFrameStored_ ? drawFocusFrame_ : GetDefaultDrawFocusFrame();
}

void TGridDrawStyleX::SetDrawFocusFrame(bool value) {
  // Setting a value marks it stored, even when it equals the default, so it stops following the
  // style.
  if (drawFocusFrameStored_ && drawFocusFrame_ == value) return;
  drawFocusFrameStored_ = true;
  drawFocusFrame_ = value;
  Changed();
}

void TGridDrawStyleX::SetDrawFocusFrameStored(bool value) {
  if (drawFocusFrameStored_ == value) return;
  drawFocusFrameStored_ = value;
  // Turning storing on freezes the current default as the stored value; turning it off leaves a
  // snapshot that is ignored until storing is on again.
  drawFocusFrame_ = GetDefaultDrawFocusFrame();
  Changed();
}

TGridDrawStyleX* GridDefaultDrawStyleX() {
  // One instance per process, built on the first call; at program exit its destructor tells any
  // grid still attached.
  static TGridDrawStyleX style;
  return &style;
}

void TGridSelectionDrawParamsX::Changed() {
  // Unlike the draw style, which tells each grid it serves, these params repaint only the one grid
  // in grid_.
  if (grid_) grid_->InvalidateGrid();
}

void TGridSelectionDrawParamsX::SetSelectionStyle(TGridSelectionDrawStyleX value) {
  if (selectionStyle_ == value) return;
  selectionStyle_ = value;
  Changed();
}

TGridSelectionDrawStyleX TGridSelectionDrawParamsX::GetActualSelectionStyle() const {
  // The fallback is the grid's own default look, or the process default without a grid.
  const TGridSelectionDrawStyleX fallback =
      grid_ ? grid_->GetDefaultSelectionStyle() : DefaultSelectionStyleX();
  return ActualSelectionStyleX(selectionStyle_, fallback);
}

bool TGridSelectionDrawParamsX::GetDefaultDrawFocusFrame() const {
  // An explicit look gives a frame only when it resolves to classic; the default look defers to
  // the grid's own choice, and gives false without a grid.
  if (selectionStyle_ != gsdsDefaultX) return GetActualSelectionStyle() == gsdsClassicX;
  return grid_ ? grid_->GetDefaultDrawFocusFrame() : false;
}

bool TGridSelectionDrawParamsX::GetDrawFocusFrame() const {
  return drawFocusFrameStored_ ? drawFocusFrame_ : GetDefaultDrawFocusFrame();
}

void TGridSelectionDrawParamsX::SetDrawFocusFrame(bool value) {
  if (drawFocusFrameStored_ && drawFocusFrame_ == value) return;
  drawFocusFrameStored_ = true;
  drawFocusFrame_ = value;
  Changed();
}

void TGridSelectionDrawParamsX::SetDrawFocusFrameStored(bool value) {
  if (drawFocusFrameStored_ == value) return;
  drawFocusFrameStored_ = value;
  // Same snapshot rule as the draw style's: the default at the moment storing turns on becomes the
  // stored value.
  drawFocusFrame_ = GetDefaultDrawFocusFrame();
  Changed();
}

void TGridSelectionDrawParamsX::Assign(const TGridSelectionDrawParamsX& source) {
  // The raw fields, stored flag included, are copied past the setters, and the grid repaints
  // whether or not anything changed.
  selectionStyle_ = source.selectionStyle_;
  drawFocusFrame_ = source.drawFocusFrame_;
  drawFocusFrameStored_ = source.drawFocusFrameStored_;
  Changed();
}

}  // namespace velmora::grid
