// Shared routines of the axis grid: colour blend, font snapshot, mirrored mapping, text
// overflow, row invalidation, field readings, the grid error and waiting-message removal.
#include "grid/base/axis/axis_routines.h"

#include "grid/base/grid/custom_grid.h"
#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/text_draw.h"

#include "data/dataset.h"
#include "data/field.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora::grid {

// Each channel of the result is the average of the two inputs, moved 60% of the way toward 225.
// With the flag set, the value is then pushed away from 122 by a quarter of its distance. For
// example, red 0 and red 255 average to 127.5, which lightens to 186. With the flag it becomes 186
// + 64 × 0.25 = 202.
TColor MixAndLightenColorsX(TColor a, TColor b, bool flag) {
  // Channels are read from the RGB forms that ColorToRGB returns, not from the colours as passed
  // in.
  const TColor ra = ColorToRGB(a);
  const TColor rb = ColorToRGB(b);
  const auto channel = [flag](int x, int y) {
    const double m = x + (y - x) * 0.5;
    double l = m + (225 - m) * 0.6;
    if (flag) l -= (122 - l) * 0.25;
    // Without the flag the result stays between 135 and 237. With the flag it can exceed 255: two
    // white channels give 237 + 28.75 = 265.75, which the clamp cuts to 255.
    return std::clamp(int(std::nearbyint(l)), 0, 255);
  };
  return TColor::Rgb(channel(ra.Red(), rb.Red()), channel(ra.Green(), rb.Green()), channel(ra.Blue(), rb.Blue()));
}

namespace {

// Packs bold, italic, underline and strike-out into the bit layout that TFontDataX::Style uses.
int StyleBits(const QFont& font) {
  return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

}  // namespace

void SaveFontToFontDataX(const TFontX& font, TFontDataX& data) {
  // Qt reports a pixel size of -1 for a font sized in points, so a positive value means the font
  // was sized in pixels.
  data.PixelSized = font.Font.pixelSize() > 0;
  data.Height = data.PixelSized ? qreal(font.Font.pixelSize()) : font.Font.pointSizeF();
  data.Pitch = font.Font.fixedPitch() ? 1 : 0;
  data.Style = StyleBits(font.Font);
  data.Weight = font.Font.weight();
  // The style strategy is kept in the Charset field.
  data.Charset = int(font.Font.styleStrategy());
  data.Name = font.Font.family();
  data.Color = font.Color;
}

bool RestoreFontFromFontDataX(const TFontDataX& data, TFontX& font) {
  // Only what differs is put back: setting an equal attribute would still detach the font.
  bool changed = false;
  QFont& f = font.Font;
  // The current height is read in the same unit the snapshot used, so a point-sized font is never
  // compared against a pixel size.
  const qreal height = data.PixelSized ? qreal(f.pixelSize()) : f.pointSizeF();
  if (height != data.Height) {
    if (data.PixelSized) {
      // Pixel sizes are whole numbers, so the stored height is rounded.
      f.setPixelSize(qRound(data.Height));
    } else {
      f.setPointSizeF(data.Height);
    }
    changed = true;
  }
  if ((f.fixedPitch() ? 1 : 0) != data.Pitch) {
    f.setFixedPitch(data.Pitch != 0);
    changed = true;
  }
  // Boldness is carried by the weight, so the weight is put back together with the style bits
  // instead of through bit 1.
  if (StyleBits(f) != data.Style || f.weight() != data.Weight) {
    f.setWeight(QFont::Weight(data.Weight));
    f.setItalic(data.Style & 2);
    f.setUnderline(data.Style & 4);
    f.setStrikeOut(data.Style & 8);
    changed = true;
  }
  if (int(f.styleStrategy()) != data.Charset) {
    f.setStyleStrategy(QFont::StyleStrategy(data.Charset));
    changed = true;
  }
  if (f.family() != data.Name) {
    f.setFamily(data.Name);
    changed = true;
  }
  if (font.Color != data.Color) {
    font.Color = data.Color;
    changed = true;
  }
  return changed;
}

void SetMirroredCanvasMappingX(QPainter& painter, bool mirrored, int width, int height) {
  (void)height;
  QTransform transform;
  // Maps x to width − x and leaves y unchanged. With a width of 200, x = 30 lands at 170. When not
  // mirrored, the identity transform clears any earlier mapping.
  if (mirrored) transform = QTransform(-1, 0, 0, 1, width, 0);
  painter.setTransform(transform);
}

bool CalcCellTextOverflowX(int flags, const QFont& font, int leftMargin, int vertAllowance, const QString& text,
                           const QRect& cellRect, bool wordWrap, int& textWidth, int& textHeight,
                           FieldAlignment alignment, bool endEllipsis) {
  // The width is kept at least 1 so that a very narrow cell still gives boundingRect a positive
  // width to wrap against.
  const int measureWidth = std::max(cellRect.width() - leftMargin - 4, 1);
  int compareWidth = cellRect.width();
  // A non-left-justified cell with an end ellipsis gives up 3 more pixels to the comparison.
  if (endEllipsis && alignment != taLeftJustify) compareWidth -= 3;
  const QFontMetrics metrics(font);
  const int qtFlags = flags | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
  const QRect measured =
      metrics.boundingRect(QRect(0, 0, measureWidth, 0), qtFlags, wordWrap ? LoneReturnsAsLineFeedsX(text) : text);
  textWidth = measured.width();
  textHeight = measured.height();
  // For a cell 100 by 20 with a left margin of 2 and a vertical allowance of 2, the text overflows
  // past a width of 94 or a height of 19. With a centred end ellipsis, the width limit becomes 91.
  return compareWidth - leftMargin - 4 < textWidth || cellRect.height() - vertAllowance + 1 < textHeight;
}

void InvalidateRowCellsX(TCustomGridX* grid, int row) {
  for (int col = 0; col < grid->GetFullColCount(); ++col) grid->InvalidateCell(col, row);
}

bool IsMemoFieldTypeX(FieldType type) { return type == ftMemo || type == ftOraClob || type == ftWideMemo; }

// Pairs are folded to LF first. Otherwise each CR LF would become two line feeds and then two line
// breaks. "a\r\nb\rc" ends as "a\r\nb\r\nc".
QString CrLfLineBreaksX(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

bool IsFieldOrLookupKeysReadOnlyX(const Field* field) {
  if (!field) return false;
  if (field->ReadOnly()) return true;
  // A lookup field is editable through its key fields. It counts as read-only only when it has no
  // dataset or when every one of its keys is read-only.
  if (field->Kind() == fkLookup && !field->KeyFields().isEmpty()) {
    const DataSet* ds = field->GetDataSet();
    if (!ds) return true;
    for (const Field* key : ds->GetFieldList(field->KeyFields())) {
      if (!key->ReadOnly()) return false;
    }
    return true;
  }
  return false;
}

int GetFieldValueAsIntegerX(const Field* field, int defaultValue) {
  if (!field || field->IsNull()) return defaultValue;
  // The bounds are doubles so the same test serves both 64-bit integers and floating values.
  constexpr double kLow = std::numeric_limits<qint32>::min();
  constexpr double kHigh = std::numeric_limits<qint32>::max();
  switch (field->DataType()) {
    // A table's integer column may hold more than 32 bits: that does not fit either.
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint: {
      const qint64 value = field->AsLargeInt();
      return value >= kLow && value <= kHigh ? int(value) : defaultValue;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
      const double value = field->AsFloat();
      // Floating values in range are truncated toward zero, so 2.9 gives 2 and -2.9 gives -2. A
      // value such as 3e9 returns the default.
      return value >= kLow && value <= kHigh ? int(value) : defaultValue;
    }
    default:
      return defaultValue;
  }
}

void RaiseInvalidGridOperationX(const QString& message) { throw EInvalidGridOperationX(message); }

void RemoveWaitingMessageX(QObject* receiver, int message) {
  // A null receiver does nothing.
  if (receiver) RemoveWaitingPrivateMessageX(receiver, message);
}

}  // namespace velmora::grid
