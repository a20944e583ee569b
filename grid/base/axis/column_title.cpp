// Column titles and the grid's column defaults: title values read the grid's title defaults
// until set; a grid-made column's caption is its field's display label.
#include "grid/base/axis/column_title.h"

#include "grid/base/axis/axis_bar.h"
#include "grid/base/axis/axis_grid.h"

#include "data/field.h"

namespace velmora::grid {

TAxisBarTitleX::TAxisBarTitleX(TAxisBarX* column)
    : column_(column),
      alignment_(Flags(), avTitleAlignment, taLeftJustify),
      color_(Flags(), avTitleColor, clBtnFace),
      caption_(Flags(), avTitleCaption),
      titleButton_(Flags(), avTitleButton, false),
      endEllipsis_(Flags(), avTitleEndEllipsis, false),
      toolTips_(Flags(), avTitleToolTips, false),
      orientation_(Flags(), avTitleOrientation, tohHorizontal) {
  // The font starts as the grid's title font, or the column's font when there is no grid.
  font_ = DefaultFont();
}

// The title's bits live in its column's set.
quint32& TAxisBarTitleX::Flags() const {
  // A title without a column keeps its bits in ownFlags_, so its value holders still record what
  // was set.
  return column_ ? column_->AssignedValuesRef() : ownFlags_;
}

// Grid() is non-null only when column_ is set, which later code relies on before touching column_.
TCustomDBAxisGridX* TAxisBarTitleX::Grid() const { return column_ ? column_->GetGrid() : nullptr; }

// The chain is title, column, grid, then the column defaults. Each Default* method falls back to a
// fixed value when any link is missing.
const TAxisBarDefValuesX* TAxisBarTitleX::DefValues() const {
  const TCustomDBAxisGridX* grid = Grid();
  return grid ? &grid->ColumnDefValues() : nullptr;
}

FieldAlignment TAxisBarTitleX::DefaultAlignment() const {
  const TAxisBarDefValuesX* d = DefValues();
  return d ? d->Title().Alignment() : taLeftJustify;
}

TColor TAxisBarTitleX::DefaultColor() const {
  const TAxisBarDefValuesX* d = DefValues();
  return d ? d->Title().Color() : clBtnFace;
}

bool TAxisBarTitleX::DefaultTitleButton() const {
  const TAxisBarDefValuesX* d = DefValues();
  return d ? d->Title().TitleButton : false;
}

bool TAxisBarTitleX::DefaultEndEllipsis() const {
  const TAxisBarDefValuesX* d = DefValues();
  return d ? d->Title().EndEllipsis() : false;
}

bool TAxisBarTitleX::DefaultToolTips() const {
  const TAxisBarDefValuesX* d = DefValues();
  return d ? d->Title().ToolTips : false;
}

TTextOrientationX TAxisBarTitleX::DefaultOrientation() const {
  const TAxisBarDefValuesX* d = DefValues();
  return d ? d->Title().Orientation() : tohHorizontal;
}

// A title with neither grid nor column answers its own font, so it keeps whatever it holds.
TFontX TAxisBarTitleX::DefaultFont() const {
  if (const TCustomDBAxisGridX* grid = Grid()) return grid->GetTitleFont();
  return column_ ? column_->Font() : font_;
}

// An unbound column shows its field name. A title without a column has an empty caption.
QString TAxisBarTitleX::DefaultCaption() const {
  if (!column_) return QString();
  if (const Field* field = column_->GetField()) return field->DisplayLabel();
  return column_->FieldName();
}

QString TAxisBarTitleX::Caption() const { return caption_.Get(DefaultCaption()); }

void TAxisBarTitleX::SetCaption(const QString& value) {
  // A grid-made column's caption is its field's label.
  if (column_ && column_->IsDefaultColumn()) {
    const TCustomDBAxisGridX* grid = Grid();
    if (grid && grid->DataLinkX().Active()) {
      if (Field* field = column_->GetField()) field->SetDisplayLabel(value);
    }
    // The label is the caption shown: the grid lays out as for a designed column's caption.
    if (column_) column_->Changed(false);
    return;
  }
  // Changed is called only when the stored value actually changes. The false argument marks that
  // the font is untouched, whereas FontChanged passes true.
  if (caption_.Set(value) && column_) column_->Changed(false);
}

void TAxisBarTitleX::SetAlignment(FieldAlignment value) {
  if (alignment_.Set(value) && column_) column_->Changed(false);
}

void TAxisBarTitleX::SetColor(TColor value) {
  if (color_.Set(value) && column_) column_->Changed(false);
}

void TAxisBarTitleX::SetTitleButton(bool value) {
  if (titleButton_.Set(value) && column_) column_->Changed(false);
}

void TAxisBarTitleX::SetEndEllipsis(bool value) {
  if (endEllipsis_.Set(value) && column_) column_->Changed(false);
}

void TAxisBarTitleX::SetOrientation(TTextOrientationX value) {
  if (orientation_.Set(value) && column_) column_->Changed(false);
}

// Tool tips take no Changed call: nothing is laid out or repainted here.
void TAxisBarTitleX::SetToolTips(bool value) { toolTips_.Set(value); }

// Font is non-const because an unassigned font is resynchronised with the default each time it is
// read. Comparing first means an equal default is not copied again.
const TFontX& TAxisBarTitleX::Font() {
  if (!(Flags() & (1u << avTitleFont))) {
    const TFontX def = DefaultFont();
    if (!(font_ == def)) font_ = def;
  }
  return font_;
}

void TAxisBarTitleX::SetFont(const TFontX& font) {
  // Even a font equal to the default sets avTitleFont, so the title stops following later default
  // changes.
  font_ = font;
  FontChanged();
}

void TAxisBarTitleX::FontChanged() {
  Flags() |= 1u << avTitleFont;
  if (column_) column_->Changed(true);
}

bool TAxisBarTitleX::IsFontStored() const { return (Flags() & (1u << avTitleFont)) != 0; }

void TAxisBarTitleX::RefreshDefaultFont() {
  if (!(Flags() & (1u << avTitleFont))) font_ = DefaultFont();
}

void TAxisBarTitleX::SetImageIndex(int value) {
  imageIndex_ = value;
  TCustomDBAxisGridX* grid = Grid();
  // No layout happens while the column's collection has a non-zero update count, or when the
  // column is in no collection.
  if (grid && column_->Collection() && column_->Collection()->UpdateCount() == 0) grid->LayoutChanged();
}

void TAxisBarTitleX::RestoreDefaults() {
  const bool hadFont = IsFontStored();
  // Only the title's bits are cleared; the column's own assigned values stay.
  Flags() &= ~kTitleAssignedMask;
  caption_.Raw().clear();
  RefreshDefaultFont();
  // A full font change is reported only when a stored font was dropped.
  if (column_) column_->Changed(hadFont);
}

void TAxisBarTitleX::Assign(const TAxisBarTitleX& source) {
  // Alignment, colour, caption and font are copied only where the source had assigned them, so
  // unassigned values keep following this title's own defaults. The remaining values are copied
  // unconditionally.
  const quint32 flags = source.Flags();
  if (flags & (1u << avTitleAlignment)) SetAlignment(source.Alignment());
  if (flags & (1u << avTitleColor)) SetColor(source.Color());
  if (flags & (1u << avTitleCaption)) SetCaption(source.Caption());
  // The const_cast is needed because Font() may refresh the source's cached font.
  if (flags & (1u << avTitleFont)) SetFont(const_cast<TAxisBarTitleX&>(source).Font());
  Hint = source.Hint;
  SetOrientation(source.Orientation());
  SetPopupMenu(source.PopupMenu());
  SetImageIndex(source.ImageIndex());
  SetTitleButton(source.TitleButton());
  SetEndEllipsis(source.EndEllipsis());
  SetToolTips(source.ToolTips());
}

// ---- title defaults ----------------------------------------------------------------------------------

TCustomDBAxisGridX* TAxisBarCaptionDefValuesX::Grid() const { return owner_ ? owner_->Grid() : nullptr; }

FieldAlignment TAxisBarCaptionDefValuesX::DefaultAlignment() const {
  const TCustomDBAxisGridX* grid = Grid();
  return grid ? grid->DefaultTitleAlignment() : taLeftJustify;
}

TColor TAxisBarCaptionDefValuesX::DefaultColor() const {
  const TCustomDBAxisGridX* grid = Grid();
  return grid ? grid->DefaultTitleColor() : clBtnFace;
}

FieldAlignment TAxisBarCaptionDefValuesX::Alignment() const { return alignment_.Get(DefaultAlignment()); }

// An alignment change lays the grid out again, while colour, end-ellipsis and image-and-text
// changes only repaint it.
void TAxisBarCaptionDefValuesX::SetAlignment(FieldAlignment value) {
  if (!alignment_.Set(value)) return;
  if (TCustomDBAxisGridX* grid = Grid()) grid->LayoutChanged();
}

TColor TAxisBarCaptionDefValuesX::Color() const { return color_.Get(DefaultColor()); }

void TAxisBarCaptionDefValuesX::SetColor(TColor value) {
  if (!color_.Set(value)) return;
  if (TCustomDBAxisGridX* grid = Grid()) grid->InvalidateGrid();
}

void TAxisBarCaptionDefValuesX::SetEndEllipsis(bool value) {
  if (value == endEllipsis_) return;
  endEllipsis_ = value;
  if (TCustomDBAxisGridX* grid = Grid()) grid->InvalidateGrid();
}

void TAxisBarCaptionDefValuesX::SetShowImageAndText(bool value) {
  if (value == showImageAndText_) return;
  showImageAndText_ = value;
  if (TCustomDBAxisGridX* grid = Grid()) grid->InvalidateGrid();
}

void TAxisBarCaptionDefValuesX::SetOrientation(TTextOrientationX value) {
  if (value == orientation_) return;
  orientation_ = value;
  if (TCustomDBAxisGridX* grid = Grid()) grid->LayoutChanged();
}

void TAxisBarCaptionDefValuesX::Assign(const TAxisBarCaptionDefValuesX& source) {
  if (alignment_.Assigned()) SetAlignment(source.Alignment());
  if (color_.Assigned()) SetColor(source.Color());
  // These go through setters so a real change redraws or relays the grid. TitleButton and ToolTips
  // are plain fields and trigger nothing.
  SetEndEllipsis(source.EndEllipsis());
  SetOrientation(source.Orientation());
  TitleButton = source.TitleButton;
  ToolTips = source.ToolTips;
}

// ---- column defaults -----------------------------------------------------------------------------------

TAxisBarDefValuesX::TAxisBarDefValuesX(TCustomDBAxisGridX* grid) : grid_(grid) {}

TAxisBarDefValuesX::~TAxisBarDefValuesX() = default;

std::unique_ptr<TAxisBarCaptionDefValuesX> TAxisBarDefValuesX::CreateTitleDefValues() {
  return std::make_unique<TAxisBarCaptionDefValuesX>(this);
}

TAxisBarCaptionDefValuesX& TAxisBarDefValuesX::Title() const {
  // The title defaults are created on first use, even from const callers, through
  // CreateTitleDefValues.
  if (!title_) title_ = const_cast<TAxisBarDefValuesX*>(this)->CreateTitleDefValues();
  return *title_;
}

// Without a grid, repainting does nothing.
void TAxisBarDefValuesX::Repaint() {
  if (grid_) grid_->InvalidateGrid();
}

void TAxisBarDefValuesX::SetAlwaysShowEditButton(bool value) {
  if (value == alwaysShowEditButton_) return;
  alwaysShowEditButton_ = value;
  Repaint();
}

void TAxisBarDefValuesX::SetEndEllipsis(bool value) {
  if (value == endEllipsis_) return;
  endEllipsis_ = value;
  Repaint();
}

void TAxisBarDefValuesX::SetLayout(TTextLayoutX value) {
  if (value == layout_) return;
  layout_ = value;
  Repaint();
}

void TAxisBarDefValuesX::SetHighlightRequired(bool value) {
  if (value == highlightRequired_) return;
  highlightRequired_ = value;
  Repaint();
}

void TAxisBarDefValuesX::Assign(const TAxisBarDefValuesX& source) {
  // The title defaults are copied first, then the column settings. The setters repaint only on a
  // real change, and the plain fields are copied silently.
  Title().Assign(source.Title());
  SetAlwaysShowEditButton(source.AlwaysShowEditButton());
  SetEndEllipsis(source.EndEllipsis());
  AutoDropDown = source.AutoDropDown;
  DblClickNextVal = source.DblClickNextVal;
  ToolTips = source.ToolTips;
  DropDownSizing = source.DropDownSizing;
  DropDownShowTitles = source.DropDownShowTitles;
}

}  // namespace velmora::grid
