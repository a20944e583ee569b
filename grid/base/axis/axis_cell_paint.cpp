// The axis grid paints one data cell: frame and margins, selection colours, background by fill
// style, then text, image, check box or picture, the cell's edit buttons and the 3-D frame; and
// the data hint that shows a cell's whole text when it does not fit.
#include "grid/base/axis/axis_cell_paint.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/axis_routines.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/text_draw.h"

#include "data/field.h"

#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QImageReader>
#include <QPainter>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

#include <cmath>

namespace velmora::grid {
namespace {

// The button drawn for the main button of each edit style (esSimpleX .. esAltListSourceX).
constexpr TEditButtonStyleX kCellButtonStyles[] = {
    ebsDropDownX, ebsEllipsisX, ebsDropDownX, ebsDropDownX, ebsDropDownX, ebsUpDownX, ebsDropDownX,
    ebsAltUpDownX, ebsAltDropDownX, ebsAltDropDownX, ebsAltDropDownX, ebsAltDropDownX, ebsDropDownX, ebsAltDropDownX,
};

// Maps a button style to the face that PaintEditButtonFaceX draws. Any style not listed here, the
// plain drop-down included, gets the drop-down face; the glyph style never arrives here because
// DrawCellEditButtonX paints it separately.
ButtonFaceKindX FaceKindOf(TEditButtonStyleX style) {
  switch (style) {
    case ebsEllipsisX: return ButtonFaceKindX::Ellipsis;
    case ebsUpDownX: return ButtonFaceKindX::UpDown;
    case ebsPlusX: return ButtonFaceKindX::Plus;
    case ebsMinusX: return ButtonFaceKindX::Minus;
    case ebsAltDropDownX: return ButtonFaceKindX::AltDropDown;
    case ebsAltUpDownX: return ButtonFaceKindX::AltUpDown;
    default: return ButtonFaceKindX::DropDown;
  }
}

// Where DrawAlignedTextX ends a right-aligned line, from the rectangle's right edge.
constexpr int kRightTextInset = 3;

// The picture's data without the 8-byte header some stores put in front of a graphic.
QByteArray PictureBytes(const QByteArray& blob) {
  // A blob shorter than the header is returned as it is. The header is stripped only when its two
  // little-endian 16-bit words are 1 and 256 and its 32-bit little-endian size plus 8 equals the
  // blob's length. For example, a 108-byte blob whose size field holds 100 yields its last 100
  // bytes. Any other blob comes back unchanged.
  if (blob.size() < 8) return blob;
  const auto* d = reinterpret_cast<const uchar*>(blob.constData());
  const quint16 w0 = quint16(d[0] | (d[1] << 8));
  const quint16 w1 = quint16(d[2] | (d[3] << 8));
  const quint32 size = quint32(d[4]) | (quint32(d[5]) << 8) | (quint32(d[6]) << 16) | (quint32(d[7]) << 24);
  if (w0 == 1 && w1 == 256 && qint64(size) + 8 == blob.size()) return blob.mid(8);
  return blob;
}

// One pixmap is shared by every caller. It is created empty on first use and kept for the rest of
// the run.
QPixmap& SharedBlendBitmap() {
  static QPixmap* bitmap = new QPixmap();
  return *bitmap;
}

}  // namespace

// Turns a transparency percentage into a 0..255 alpha: clamp to 0..100, invert, scale by 2.55 and
// round. For example, 40 gives 60 × 2.55 = 153, 0 gives 255 (opaque) and 100 gives 0.
int EditButtonAlphaX(int transparency) {
  return int(std::nearbyint((100 - std::clamp(transparency, 0, 100)) * 2.55));
}

// The shared bitmap only grows. Each side grows separately to the larger of the request and the
// current size, and growing replaces the pixmap, so earlier contents are lost. No QPainter may be
// open on it while another call could grow it.
QPixmap& GetSharedBlendBitmapX(int width, int height) {
  QPixmap& bitmap = SharedBlendBitmap();
  if (width > bitmap.width() || height > bitmap.height()) {
    bitmap = QPixmap(std::max(width, bitmap.width()), std::max(height, bitmap.height()));
  }
  return bitmap;
}

// Before the first GetSharedBlendBitmapX call this is an empty size.
QSize SharedBlendBitmapSizeX() { return SharedBlendBitmap().size(); }

// Indexes the table by the edit style's numeric value, so the table's order must follow the enum's
// order. Values past the table's end fall back to the drop-down button.
TEditButtonStyleX CellButtonStyleOfEditStyleX(TEditStyleX style) {
  return size_t(style) < std::size(kCellButtonStyles) ? kCellButtonStyles[style] : ebsDropDownX;
}

// With zero transparency the button is painted straight onto the target, clipped to clipRect only
// when it reaches outside it. Otherwise the face is painted at the shared bitmap's top-left corner
// and then blended onto the target at the button's own position.
void DrawCellEditButtonX(TCustomDBAxisGridX* grid, QPainter& target, const TCellEditButtonPaintX& b,
                         const QRect& clipRect, const QRect& buttonRect) {
  const bool blend = b.Transparency > 0;
  const bool rtl = grid && grid->UseRightToLeftAlignment();
  const bool classicFlat = b.Flat && !StyleServicesEnabledX();
  QRect r = buttonRect;
  std::optional<QPainter> offscreen;
  QPainter* painter = &target;
  QPoint origin;
  if (blend) {
    // Sizing the bitmap to the whole grid means most buttons fit without regrowing it. The next
    // line still covers a button larger than the grid.
    QPixmap& bitmap = GetSharedBlendBitmapX(grid ? grid->width() : r.width(), grid ? grid->height() : r.height());
    if (bitmap.width() < r.width() || bitmap.height() < r.height()) bitmap = QPixmap(bitmap.size().expandedTo(r.size()));
    // This painter must be ended (offscreen.reset below) before the bitmap is read back. Otherwise
    // the face may not yet be complete in the pixmap.
    offscreen.emplace(&bitmap);
    painter = &*offscreen;
    origin = r.topLeft();
    // From here on, r is in bitmap coordinates, and origin keeps the button's place on the target.
    r.moveTopLeft(QPoint(0, 0));
    const QColor color = ToQColor(b.Color, grid ? &grid->palette() : nullptr);
    // A face that leaves a margin (the glyph's) blends the cell colour there, not what an
    // earlier button left in the shared bitmap.
    painter->fillRect(r, color);
  }
  std::optional<ScopedCanvasClip> clip;
  // The blending path does not clip here; it clips only when copying the finished image onto the
  // target.
  if (!blend && !clipRect.contains(buttonRect)) clip.emplace(target, clipRect);
  const QPalette* pal = grid ? &grid->palette() : nullptr;
  // Classic flat means flat buttons without style services. Only then do the separator pixel and
  // the plain glyph frame apply.
  if (classicFlat) {
    // One pixel on the button's inner side separates it from the text.
    const QColor line = ToQColor(b.Hot ? clBtnFace : b.Color, pal);
    // Right to left the buttons stand left of the text, so the separator is on the button's right
    // edge.
    if (rtl) {
      painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
      r.setRight(r.right() - 1);
    } else {
      painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), line);
      r.setLeft(r.left() + 1);
    }
  }
  // Glyph buttons get a background and an image instead of a standard face. Classic flat draws a
  // one-pixel frame in the cell colour around a button-face fill; otherwise the background is
  // inset two pixels. An image list wins over the glyph, and the glyph is used only when no list
  // is set and it holds an image.
  if (b.Style == ebsGlyphX) {
    if (classicFlat) {
      qDrawPlainRect(painter, r, ToQColor(b.Color, pal), 1, nullptr);
      painter->fillRect(r.adjusted(1, 1, -1, -1), ToQColor(clBtnFace, pal));
    } else {
      PaintButtonBackgroundX(*painter, r.adjusted(2, 2, -2, -2), clWindow, b.Active, b.Hot, b.Flat, b.Pressed);
    }
    if (b.Images || (b.Glyph && !b.Glyph->isNull()))
      DrawImageInRectX(b.Images, b.Images ? nullptr : b.Glyph, *painter, r, b.ImageIndex, 0, 2, r);
  } else {
    // Every non-glyph style goes through the shared face painter, with pressed passed as state 1.
    PaintEditButtonFaceX(*painter, r, b.Color, FaceKindOf(b.Style), b.Pressed ? 1 : 0, b.Flat, b.Hot, b.Active, 0);
  }
  if (blend) {
    // Ends painting on the shared bitmap so the face is complete before it is read.
    offscreen.reset();
    // The face is blended over the cell colour off screen and then copied: drawn translucent
    // under a repaint's region of several rectangles, the raster engine rounds otherwise than
    // under one, and a repainted strip of the button came out a grey level off the rest.
    QImage blended(buttonRect.size(), QImage::Format_RGB32);
    blended.fill(ToQColor(b.Color, grid ? &grid->palette() : nullptr));
    {
      QPainter layer(&blended);
      layer.setOpacity(EditButtonAlphaX(b.Transparency) / 255.0);
      // Only the button-sized corner of the shared bitmap is read, which is where the face was
      // painted.
      layer.drawPixmap(QPoint(0, 0), SharedBlendBitmap(), QRect(QPoint(0, 0), buttonRect.size()));
    }
    ScopedCanvasClip blendClip(target, clipRect);
    target.drawImage(origin, blended);
  }
}

// Draws one-pixel frame lines along the rectangle's edges. In RTL the near side is the right edge
// and the far side the left. Non-flat: inner draws top and near side, outer draws bottom and far
// side. Flat: the top line is always drawn and the near side if inner. Bottom, and the far side if
// outer, are drawn in the fill colour, so only the light or dark top and near lines show.
void Paint3DCellFrameX(TCustomGridX* grid, QPainter& painter, const QRect& rect, bool flat, bool inner, bool outer,
                       bool highlighted) {
  const QPalette pal = grid ? grid->palette() : QApplication::palette();
  const bool rtl = grid && grid->UseRightToLeftAlignment();
  const QRect r = rect;
  const QColor light = pal.color(QPalette::Light);
  const QColor dark = pal.color(QPalette::Dark);
  // Raised: light top-left, dark bottom-right; sunken when highlighted.
  const QColor topLeft = highlighted ? dark : light;
  const QColor bottomRight = highlighted ? light : dark;
  auto top = [&] { painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft); };
  auto nearSide = [&] {
    painter.fillRect(rtl ? QRect(r.right(), r.top(), 1, r.height()) : QRect(r.left(), r.top(), 1, r.height()), topLeft);
  };
  auto bottom = [&](const QColor& c) { painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c); };
  auto farSide = [&](const QColor& c) {
    painter.fillRect(rtl ? QRect(r.left(), r.top(), 1, r.height()) : QRect(r.right(), r.top(), 1, r.height()), c);
  };
  if (flat) {
    // Uses the painter's current brush, so the flat frame's bottom and far lines match the cell
    // fill. The palette's button colour is the fallback when no brush is set.
    const QColor brush = painter.brush().style() == Qt::NoBrush ? pal.color(QPalette::Button) : painter.brush().color();
    bottom(brush);
    if (outer) farSide(brush);
    top();
    if (inner) nearSide();
    return;
  }
  if (inner) {
    top();
    nearSide();
  }
  if (outer) {
    bottom(bottomRight);
    farSide(bottomRight);
  }
}

// A missing field or a null value gives a null image without throwing. Byte values are used as
// they are; any other value is taken as its string in UTF-8. QImageReader detects the format from
// the data. A decode failure throws EInvalidGraphicX carrying the reader's error text, which
// DrawGraphicCellData catches.
QImage LoadPictureFromFieldX(const Field* field) {
  if (!field || field->IsNull()) return QImage();
  const Variant value = field->Value();
  const QByteArray blob = value.type() == Variant::Type::Bytes ? value.AsBytes() : field->AsString().toUtf8();
  QByteArray bytes = PictureBytes(blob);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphicX(reader.errorString());
  return image;
}

// A picture that fits is kept at its own size; a larger one is shrunk by its larger overshoot
// ratio, keeping its aspect. Either way it is centred. For example, 200×100 in a 100×80 cell: wr =
// 2, hr = 1.25, so the ratio is 2, the size 100×50, placed 15 pixels down. The max with 1 guards
// an empty cell against division by zero.
QRect GraphicCellPictureRectX(const QSize& picture, const QRect& cell) {
  QSize size = picture;
  if (picture.width() > cell.width() || picture.height() > cell.height()) {
    const double wr = double(picture.width()) / std::max(cell.width(), 1);
    const double hr = double(picture.height()) / std::max(cell.height(), 1);
    const double ratio = std::max(wr, hr);
    size = QSize(int(std::lround(picture.width() / ratio)), int(std::lround(picture.height() / ratio)));
  }
  return QRect(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
               size.width(), size.height());
}

// Image and check-box columns show the pick-list entry at an index. For images the index is the
// field's text found in the key list; for check boxes it is the check-box state itself. A missing
// field, an unknown key or an index outside the pick list gives an empty string, which later
// suppresses the hint.
QString GetColumnHintTextX(TAxisBarX* column) {
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  if (kind == vkImageX || kind == vkCheckboxX) {
    const QStringList& picks = column->PickList();
    int index = -1;
    if (kind == vkImageX) {
      Field* field = column->GetField();
      index = field ? column->KeyList().indexOf(field->Text()) : -1;
    } else {
      index = GetColumnCheckboxStateX(column);
    }
    return index >= 0 && index < picks.size() ? picks.at(index) : QString();
  }
  return column->GetDisplayText();
}

// ---- the grid's painting ---------------------------------------------------------------------------

bool TCustomDBAxisGridX::IsCellFramed3D(const TGridCoord&, TGridDrawState state, const QRect&) {
  // By default only fixed cells get the 3-D frame; the cell and rectangle arguments are ignored.
  return (state & gdFixed) != 0;
}

// Grows the rectangle by two pixels on each requested side.
void TCustomDBAxisGridX::ExpandCellRectForFrame(QRect& rect, bool right, bool bottom) {
  if (right) rect.setRight(rect.right() + 2);
  if (bottom) rect.setBottom(rect.bottom() + 2);
}

// Zero keeps every cell's edit buttons opaque, because DrawCellEditButtonX blends only above zero.
int TCustomDBAxisGridX::GetEditButtonTransparency(int, int, TAxisColCellParamsX&, const QRect&) { return 0; }

TGridCellFillStyleX TCustomDBAxisGridX::GetFixedCellFillStyle() {
  // A flat grid fills its fixed cells plainly, themed or not.
  if (Flat()) return cfstSolidX;
  return StyleServicesEnabledX() ? cfstThemedX : cfstSolidX;
}

// Returns false, leaving font and colour untouched, for unselected cells or when the grid is not
// the active control. With focus elsewhere, or a themed selection, only the background changes, to
// button face. The caller sets state bit 1 whenever this returns true.
bool TCustomDBAxisGridX::GetSelectedCellColors(int, int, TFontX& font, TColor& color, TGridDrawState state,
                                               const QString&) {
  if (!(state & gdSelected) || !IsActiveControl()) return false;
  if (!IsFocusInside() || IsThemedSelectionCell(state)) {
    color = clBtnFace;
  } else {
    color = clHighlight;
    font.Color = clHighlightText;
  }
  return true;
}

// The canvas brush, if set, overrides color; color is used only when no brush is set. A themed
// fill without style services drops through to the plain solid fill at the end. The themed fill
// draws a middle header section, sunken when highlighted or hot, clipped only when clipRect is
// non-empty.
void TCustomDBAxisGridX::FillCellBackground(TGridCellFillStyleX fillStyle, const QRect& rect, TColor color,
                                            bool highlighted, bool hot, const QRect& clipRect) {
  QPainter* canvas = Canvas();
  if (!canvas) return;
  const QColor brush = canvas->brush().style() == Qt::NoBrush ? Resolve(color) : canvas->brush().color();
  if (fillStyle == cfstThemedX && StyleServicesEnabledX()) {
    std::optional<ScopedCanvasClip> clip;
    if (!clipRect.isEmpty()) clip.emplace(*canvas, clipRect);
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (highlighted || hot) option.state |= QStyle::State_Sunken;
    option.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &option, canvas, this);
    return;
  }
  if (fillStyle == cfstGradientX) {
    const TColor base = TColor::Rgb(quint8(brush.red()), quint8(brush.green()), quint8(brush.blue()));
    FillGradientRectX(*canvas, rect, GradientStartColorX(base, color, highlighted, Color()), base);
    return;
  }
  canvas->fillRect(rect, brush);
}

// Returns true when it filled the cell, so callers skip their own fill. It fills only framed cells
// that are not already selected (state bit 1), and only when the caller frames them or the grid is
// flat and themed. The cell passed to IsCellFramed3D is a default coordinate, which the base
// version ignores.
bool TCustomDBAxisGridX::DrawCellBackground(const TGridCoord&, const TGridCoord&, const TAxisCellDrawInfoX& info,
                                            const QRect& rect, TAxisBarX*) {
  const bool framed = IsCellFramed3D(TGridCoord{}, info.State, rect);
  const bool highlighted = (ColCellParams().State & 1) != 0;
  if (!framed || highlighted || !(info.CallerFramed || (Flat() && StyleServicesEnabledX()))) return false;
  FillCellBackground(info.CallerFramed ? cfstThemedX : GetFixedCellFillStyle(), rect, clDefault, highlighted, false,
                     QRect());
  return true;
}

// Always fills, whatever the framed flag; the last argument is ignored.
void TCustomDBAxisGridX::DrawBlankCellBackground(const QRect& rect, bool highlighted, const TAxisCellDrawInfoX& info,
                                                 bool) {
  FillCellBackground(info.CallerFramed ? cfstThemedX : GetFixedCellFillStyle(), rect, clDefault, highlighted, false,
                     QRect());
}

// A right-to-left column swaps left and right justification; centred text stays centred. The
// column's direction and whether wrapping is off are passed on to DrawAlignedTextX.
void TCustomDBAxisGridX::WriteCellText(TAxisBarX* column, QPainter& painter, const QRect& rect, bool fill, int dx,
                                       int dy, const QString& text, FieldAlignment alignment, TTextLayoutX layout,
                                       bool wordWrap, bool endEllipsis, int leftMargin, int rightMargin) {
  int align = alignment;
  const bool rtlColumn = column && column->BiDiMode() != bdLeftToRight;
  if (rtlColumn && align != taCenter) align = align == taLeftJustify ? taRightJustify : taLeftJustify;
  DrawAlignedTextX(painter, rect, fill, dx, dy, text, align, layout, wordWrap, endEllipsis, leftMargin, rightMargin,
                   rtlColumn, !wordWrap);
}

// Check boxes go to DrawCheckBoxX; every other kind goes to the face painter, with enabled as its
// active flag.
void TCustomDBAxisGridX::DrawButtonElement(QPainter& painter, const QRect& rect, ButtonFaceKindX kind, TColor color,
                                           bool flat, bool hot, bool pressed, bool enabled, int checkState) {
  if (kind == ButtonFaceKindX::CheckBox) {
    DrawCheckBoxX(painter, rect, checkState, enabled, flat, pressed, hot);
    return;
  }
  PaintEditButtonFaceX(painter, rect, color, kind, pressed ? 1 : 0, flat, hot, enabled, checkState);
}

// The global cursor position is mapped into viewport coordinates, so rect must be given in
// viewport coordinates. It decides each edit button's hot look.
bool TCustomDBAxisGridX::IsCursorInRect(const QRect& rect) const {
  const QPoint p = viewport()->mapFromGlobal(GetCursorPosX());
  return rect.contains(p);
}

// With graphic drawing off, the field's display text is centred instead of the picture. The fill
// always comes before the picture so no old pixels show around a scaled image. A null picture from
// a missing or null field leaves only the fill. A decode error prints its message word-wrapped in
// the grid font; save and restore keep the canvas font unchanged.
void TCustomDBAxisGridX::DrawGraphicCellData(TAxisBarX* column, const QRect& rect, bool fill) {
  QPainter* canvas = Canvas();
  if (!canvas) return;
  Field* field = column->GetField();
  if (!drawGraphicData_) {
    if (fill) canvas->fillRect(rect, canvas->brush());
    if (field) canvas->drawText(rect, Qt::AlignCenter, field->DisplayText());
    return;
  }
  try {
    const QImage picture = LoadPictureFromFieldX(field);
    if (fill) canvas->fillRect(rect, canvas->brush());
    if (picture.isNull()) return;
    canvas->drawImage(GraphicCellPictureRectX(picture.size(), rect), picture);
  } catch (const EInvalidGraphicX& e) {
    if (fill) canvas->fillRect(rect, canvas->brush());
    canvas->save();
    canvas->setFont(font());
    canvas->drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, e.Message() + kIncorrectImageFormatX);
    canvas->restore();
  }
}

// Paints one data cell in layers: frame insets, edit-button area removal, colours, background,
// content by value kind, edit buttons, blank fill, then the 3-D frame around the original
// rectangle r0.
void TCustomDBAxisGridX::DrawColumnDataCell(const TGridCoord& cell, const TGridCoord&, const TAxisCellDrawInfoX& info,
                                            const QRect& rect, TAxisBarX* column) {
  QPainter* canvas = Canvas();
  if (!canvas || !column) return;
  TAxisColCellParamsX& p = ColCellParams();
  QRect r = rect;
  const QRect r0 = rect;
  const bool styled = StyleServicesEnabledX();
  bool framed = IsCellFramed3D(cell, info.State, r);
  // A blank cell that is not framed by default still takes the grid's fixed 3-D frame setting.
  if (p.BlankCell && !framed) framed = UseFixed3DFrame();
  // The frame takes a pixel, so framed text moves one pixel less.
  const int textMargin = column->GetCellTextMargin() - (framed ? 1 : 0);
  // Caller-framed cells grow two pixels right and down. Flat frames inset only top and left;
  // raised frames inset every side by one.
  if (framed) {
    if (info.CallerFramed) ExpandCellRectForFrame(r, true, true);
    else if (Flat()) r.adjust(1, 1, 0, 0);
    else r.adjust(1, 1, -1, -1);
  }
  // The top margin is capped at 2 and is one less on a flat grid. For example, a text margin of 4
  // in a framed cell becomes 3, giving a top margin of 2, or 1 when flat.
  int topMargin = std::min(textMargin, 2);
  if (Flat() && topMargin > 0) --topMargin;

  // Blank cells never show buttons. For the others, r loses the buttons' width before the content
  // is painted.
  const bool showButtons = column->CellShowsEditButtons(cell.X, cell.Y) && !p.BlankCell;
  TEditStyleX editStyle = esSimpleX;
  if (showButtons) {
    editStyle = GetColumnEditStyleX(column);
    RemoveEditButtonsArea(r, column);
  }
  if (p.BlankCell && !p.KeepCellColor) p.Background = FixedColor();

  TFontX cellFont = p.Font ? *p.Font : GridFont();
  bool selected = false;
  const bool currentCell = cell == Current() || (HasOption(goRowSelect) && cell.Y == Row());
  // A current cell (or its row with row select) that keeps its colour skips the selection colours.
  // State bit 1 marks the selection for DrawCellBackground and the hint code.
  if (!(p.KeepCellColor && currentCell)) {
    selected = GetSelectedCellColors(cell.X, cell.Y, cellFont, p.Background, info.State, p.Text);
    if (selected) p.State |= 1;
  }

  // Font, pen and brush go back after the cell; a full painter save costs more per cell.
  struct CanvasLook {
    QPainter& painter;
    QFont font = painter.font();
    QPen pen = painter.pen();
    QBrush brush = painter.brush();
    ~CanvasLook() {
      painter.setFont(font);
      painter.setPen(pen);
      painter.setBrush(brush);
    }
  } look{*canvas};
  canvas->setFont(cellFont.Font);
  canvas->setPen(Resolve(cellFont.Color));
  canvas->setBrush(Resolve(p.Background));
  bool filled = DrawCellBackground(cell, cell, info, r, column);
  // With a background picture shown, a cell in the grid's own colour counts as filled, so the
  // picture shows through instead of being painted over.
  if (BackgroundPictureShown() && p.Background == Color()) filled = true;

  // Content is skipped for blank cells, when default drawing is off, and for an empty rectangle.
  if (!p.BlankCell && DefaultDrawing && !r.isEmpty()) {
    if (selected && IsThemedSelectionCell(info.State)) {
      if (!filled) canvas->fillRect(r, canvas->brush());
      DrawThemedSelection(cell.X, cell.Y, info.State, r);
      filled = true;
    }
    TImageListX* images = column->ImageList();
    if (images && column->ShowImageAndText()) {
      // The strip stands where the cell reads from: at its right edge right to left.
      const int stripWidth = images->Width() + 4;
      const bool rtl = UseRightToLeftAlignment();
      const QRect strip(rtl ? r.right() + 1 - stripWidth : r.left(), r.top(), stripWidth, r.height());
      // The strip and the pixel between it and the text are the column's colour.
      if (!filled) canvas->fillRect(rtl ? strip.adjusted(-1, 0, 0, 0) : strip.adjusted(0, 0, 1, 0), Resolve(column->Color()));
      DrawImageInRectX(images, nullptr, *canvas, strip, p.ImageIndex, 2, 0, strip);
      if (rtl) r.setRight(strip.left() - 2);
      else r.setLeft(strip.right() + 2);
    }
    switch (column->GetValueDisplayKind()) {
      case vkTextX:
      case vkPickListX:
      case vkLookupX:
      case vkKeyPickListX:
      case vkListSourceX: {
        // Caller-framed text uses the original rectangle r0, not the expanded one. Wrapping
        // applies only when the column allows it at this height.
        const QRect textRect = info.CallerFramed ? r0 : r;
        const bool wrap = column->WordWrap() && column->CanWordWrap(r.height());
        WriteCellText(column, *canvas, textRect, !filled, textMargin, topMargin, p.Text, p.Alignment, column->Layout(),
                      wrap, column->EndEllipsis(), 0, 0);
        break;
      }
      case vkImageX:
        if (!filled) canvas->fillRect(r, canvas->brush());
        if (images) DrawImageInRectX(images, nullptr, *canvas, r, p.ImageIndex, 0, 2, r);
        break;
      // Without a fill from the background step, the cell is filled with the brush first.
      case vkCheckboxX: {
        if (!filled) canvas->fillRect(r, canvas->brush());
        const QSize box = CheckBoxSizeX();
        QRect square(r.left() + (r.width() - box.width()) / 2, r.top() + (r.height() - box.height()) / 2, box.width(),
                     box.height());
        // A cell narrower (or lower) than the box shows it from its edge, cut at the cell.
        if (square.width() > r.width()) square.moveLeft(r.left());
        if (square.height() > r.height()) square.moveTop(r.top());
        ScopedCanvasClip clip(*canvas, r);
        DrawButtonElement(*canvas, square, ButtonFaceKindX::CheckBox, p.Background, Flat(), false, false, true,
                          p.CheckboxState);
        break;
      }
      case vkGraphicX:
        DrawGraphicCellData(column, r, !filled);
        break;
    }
  }

  // Buttons come after the content so they paint over anything that ran into their area. The
  // transparency hook is asked per cell.
  if (showButtons)
    DrawCellEditButtons(*canvas, column, editStyle, r, r0, framed, GetEditButtonTransparency(cell.X, cell.Y, p, r),
                        p.Background);

  // Blank cells are filled last, over anything inside r, and the selection sets the sunken look.
  if (p.BlankCell) DrawBlankCellBackground(r, selected, info, framed);
  // Caller-framed cells are skipped here. A flat themed grid omits the inner lines, and a selected
  // cell gets the sunken colours.
  if (framed && !info.CallerFramed) Paint3DCellFrameX(this, *canvas, r0, Flat(), !(Flat() && styled), true, selected);
}

// The buttons take the right end of the content, or the left end right to left.
void TCustomDBAxisGridX::RemoveEditButtonsArea(QRect& content, TAxisBarX* column) {
  const int width = column->GetEditButtonsWidth();
  if (UseRightToLeftAlignment()) content.setLeft(content.left() + width);
  else content.setRight(content.right() - width);
}

// Returns the main button's rectangle first (empty for the simple style), then one rectangle per
// visible extra button, in order. DrawCellEditButtons relies on this order. Example, left to
// right: r.right() 79 and a 16-pixel default put the main button at 80..95 and a 20-pixel button
// at 96..115.
std::vector<QRect> TCustomDBAxisGridX::CellEditButtonRects(TAxisBarX* column, TEditStyleX editStyle,
                                                           const QRect& r, const QRect& r0, bool framed) {
  const int spacing = Flat() && !StyleServicesEnabledX() ? 1 : 0;
  const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int defaultWidth = Flat() ? FlatButtonWidthX(scrollWidth, true) : scrollWidth;
  // Right to left the buttons stand mirrored: left of the content, the main one next to it.
  const bool rtl = UseRightToLeftAlignment();
  int x = rtl ? r.left() : r.right() + 1;
  const int top = r.top();
  // Buttons are EditButtonHeight tall but never reach below the cell's original bottom.
  const int bottom = std::min(top + EditButtonHeight, r0.bottom() + 1);
  const auto next = [&](int width) {
    if (rtl) x -= width;
    QRect button(x, top, width, bottom - top);
    // In framed cells each button shifts one pixel outward and one up, over the frame inset.
    if (framed) button.translate(rtl ? -1 : 1, -1);
    if (!rtl) x += width;
    return button;
  };
  std::vector<QRect> rects;
  rects.push_back(editStyle != esSimpleX ? next(defaultWidth + spacing) : QRect());
  TEditButtonsX& buttons = column->EditButtons();
  for (int i = 0; i < buttons.Count(); ++i) {
    const TEditButtonX* button = buttons.EditButtons(i);
    if (button->Visible()) rects.push_back(next((button->Width() > 0 ? button->Width() : defaultWidth) + spacing));
  }
  return rects;
}

// Paints the rectangles from CellEditButtonRects and fills the strip below buttons shorter than
// the cell in the cell colour. Each button's hot state comes from the cursor, and every button is
// clipped to the original rectangle r0.
void TCustomDBAxisGridX::DrawCellEditButtons(QPainter& painter, TAxisBarX* column, TEditStyleX editStyle,
                                             const QRect& r, const QRect& r0, bool framed, int transparency,
                                             TColor background) {
  QPainter* canvas = &painter;
  const bool styled = StyleServicesEnabledX();
  const bool flat = Flat();
  const bool rtl = UseRightToLeftAlignment();
  const std::vector<QRect> rects = CellEditButtonRects(column, editStyle, r, r0, framed);
  const auto draw = [&](const QRect& button, const TCellEditButtonPaintX& face) {
    // In classic flat framed cells, one pixel column beside each button is painted in the cell
    // colour, from the button's top to the cell's bottom.
    if (flat && framed && !styled)
      canvas->fillRect(QRect(rtl ? button.right() + 1 : button.left() - 1, button.top(), 1, r0.bottom() + 1 - button.top()),
                       Resolve(background));
    TCellEditButtonPaintX b = face;
    b.Hot = IsCursorInRect(button);
    DrawCellEditButtonX(this, *canvas, b, r0, button);
  };
  TCellEditButtonPaintX face;
  face.Transparency = transparency;
  face.Color = background;
  face.Active = DataLinkX().Active();
  face.Flat = flat;
  if (editStyle != esSimpleX) {
    face.Style = CellButtonStyleOfEditStyleX(editStyle);
    draw(rects[0], face);
  }
  TEditButtonsX& buttons = column->EditButtons();
  // Index 0 is the main button's slot, so extra buttons start at 1. The loop must skip hidden
  // buttons exactly as CellEditButtonRects does to stay in step with its vector.
  size_t shown = 1;
  for (int i = 0; i < buttons.Count(); ++i) {
    const TEditButtonX* button = buttons.EditButtons(i);
    if (!button->Visible()) continue;
    TCellEditButtonPaintX b = face;
    b.Style = button->Style();
    b.Glyph = &button->Glyph();
    // Only the first image entry of a button is used, together with its index.
    b.Images = button->Images().GetImages(0);
    b.ImageIndex = button->Images().GetImageIndex(0);
    draw(rects[shown++], b);
  }
  const int bottom = std::min(r.top() + EditButtonHeight, r0.bottom() + 1);
  // The area under the buttons is filled only when they end above the cell's bottom line.
  if (bottom <= r0.bottom()) {
    const QRect below = rtl ? QRect(r0.left(), bottom, r.left() - r0.left(), r0.bottom() + 1 - bottom)
                            : QRect(r.right() + 1, bottom, r0.right() - r.right(), r0.bottom() + 1 - bottom);
    canvas->fillRect(below, Resolve(background));
  }
}

// ---- data hints ------------------------------------------------------------------------------------

void TCustomDBAxisGridX::GetDataHintParams(TDataHintInfoX& hint, TAxisBarX* column) {
  // The column may narrow textArea. With an always-shown button, a cursor past the text area, on
  // the button side, clears the text and so suppresses the hint.
  QString text = GetColumnHintTextX(column);
  QRect textArea = hint.CellRect;
  column->SetTextArea(textArea);
  if (column->AlwaysShowEditButton()) {
    // The buttons' part of the cell shows no hint.
    const int x = hint.CursorPos.x();
    if (UseRightToLeftAlignment() ? x < textArea.left() : x > textArea.right()) text.clear();
  }
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  const bool pictureKind = kind == vkImageX || kind == vkCheckboxX;
  const FieldAlignment alignment = pictureKind ? taLeftJustify : column->Alignment();
  const bool wrap = column->WordWrap() && column->CanWordWrap(hint.CellRect.height());

  dataHintFont_ = column->Font();
  // The cell parameters and both hooks run as in painting, so the hint shows the same text and
  // font the cell would. Only the font colour is then forced to the tooltip colour.
  TAxisColCellParamsX& p = ColCellParams();
  p.Background = Color();
  p.Font = &dataHintFont_;
  p.State = 0;
  p.Text = text;
  p.Col = hint.Col;
  p.Row = hint.Row;
  TColor background = p.Background;
  GetCellParams(column, dataHintFont_, background, 0);
  p.Background = background;
  column->GetColCellParams(false, p);
  text = p.Text;
  dataHintFont_.Color = clInfoText;
  hint.Font = dataHintFont_;

  int textWidth = 0;
  int textHeight = 0;
  // Image and check-box kinds always count as overflowing, so their pick-list text is always
  // offered.
  const bool overflow =
      pictureKind || CalcCellTextOverflowX(0, dataHintFont_.Font, CellTextMargin(), 0, text, textArea, wrap, textWidth,
                                           textHeight, alignment, column->EndEllipsis());
  if (!pictureKind && !overflow) {
    // Measured as the cell draws it: right-aligned text ends three pixels in.
    textWidth = QFontMetrics(dataHintFont_.Font).horizontalAdvance(text);
  }
  // Right-aligned text is drawn kRightTextInset pixels in from the area's right edge; more than
  // two pixels short of it counts as not showing the whole cell.
  const bool shortRight = alignment == taRightJustify && kRightTextInset > 2;
  if (text.isEmpty() || !(overflow || shortRight)) {
    hint.HintText.clear();
    return;
  }
  hint.HintText = text;
  hint.WordWrap = wrap;
  // The tip sits two pixels above the cell on a flat grid, one otherwise.
  const int top = hint.CellRect.top() - (Flat() ? 2 : 1);
  int left;
  // Example, right-aligned: textArea.right() 199 and a 50-pixel text give 200 − 50 − 6 = 144, then
  // 145 after the shift below.
  switch (alignment) {
    case taRightJustify:
      left = textArea.right() + 1 - textWidth - 6;
      break;
    case taCenter:
      left = hint.CellRect.left() + (hint.CellRect.width() - textWidth) / 2 - 3;
      break;
    default:
      left = hint.CellRect.left() - 1;
      break;
  }
  left += 1;
  // Cells stand mirrored already: a column read right to left mirrors the tip within the cell
  // (within the text area for right-aligned text), so it starts where the text starts.
  if (column->BiDiMode() != bdLeftToRight) {
    const QRect& around = alignment == taRightJustify ? textArea : hint.CellRect;
    // Example: a left-aligned tip in a cell spanning 100..199 with a 40-pixel text starts at 100,
    // and mirrored it starts at 100 + 199 + 1 − 100 − 40 − 6 = 154.
    left = around.left() + around.right() + 1 - left - textWidth - 6;
  }
  hint.HintPos = QPoint(left, top);
  // A width limit applies only to wrapped text: the cell's width less 4. Zero means no limit, and
  // ShowDataHint then passes 10000.
  hint.HintMaxWidth = wrap ? hint.CellRect.width() - 4 : 0;
}

bool TCustomDBAxisGridX::ShowDataHint(const QPoint& pos) {
  // A negative cell coordinate means the point is outside the cells, and a null column means that
  // cell has no hint. Either way the hint text stays empty.
  const TGridCoord cell = MouseCoord(pos.x(), pos.y());
  TAxisBarX* column = cell.X >= 0 && cell.Y >= 0 ? DataHintColumn(cell.X, cell.Y) : nullptr;
  TDataHintInfoX hint;
  if (column) {
    hint.CursorPos = pos;
    hint.CellRect = CellRect(cell.X, cell.Y);
    hint.Col = cell.X;
    hint.Row = cell.Y;
    GetDataHintParams(hint, column);
  }
  // Without text, any open tip window is hidden and false returned.
  if (hint.HintText.isEmpty()) {
    if (dataHintWindow_) dataHintWindow_->hide();
    return false;
  }
  // The tip window is created on first use with the grid as its parent, and is reused afterwards.
  if (!dataHintWindow_) dataHintWindow_ = new TGridToolTipsWindowX(this);
  QRect bounds = dataHintWindow_->CalcHintRect(hint.HintMaxWidth > 0 ? hint.HintMaxWidth : 10000, hint.HintText,
                                               &hint.Font.Font);
  // HintPos is in viewport coordinates and is mapped to the screen here.
  bounds.moveTopLeft(viewport()->mapToGlobal(hint.HintPos));
  dataHintWindow_->ActivateHintData(bounds, hint.HintText, hint.Font.Font);
  return true;
}

}  // namespace velmora::grid
