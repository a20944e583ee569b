// Free routines the axis grid, its editor and the data grid share: the highlight colour blend,
// a font snapshot that puts back only what differs, the mirrored mapping for right-to-left
// drawing, the cell-text overflow test, row invalidation, field read-only and integer readings,
// the grid error raiser and the removal of a waiting posted message.
#pragma once

#include "grid/base/axis/axis_types.h"
#include "grid/base/grid/grid_types.h"

#include <QFont>
#include <QRect>
#include <QString>

namespace velmora { class Field; }
class QObject;
class QPainter;

namespace velmora::grid {

class TCustomGridX;

TColor MixAndLightenColorsX(TColor a, TColor b, bool flag);

struct TFontDataX {
  qreal Height = 0;  // pixel size, or point size (halves kept) when the font has none
  bool PixelSized = false;
  int Pitch = 0;
  int Style = 0;  // bold 1, italic 2, underline 4, strike-out 8
  int Weight = QFont::Normal;  // a font may stand between regular and bold: bold alone loses that
  int Charset = 0;
  QString Name;
  TColor Color = clWindowText;
};
void SaveFontToFontDataX(const TFontX& font, TFontDataX& data);
// Puts back only the attributes that differ; answers whether anything changed.
bool RestoreFontFromFontDataX(const TFontDataX& data, TFontX& font);

// The transform that mirrors a width-wide canvas (identity when not mirrored).
void SetMirroredCanvasMappingX(QPainter& painter, bool mirrored, int width, int height);

// Whether a cell text overflows its rectangle less the margins; gives its measured size.
bool CalcCellTextOverflowX(int flags, const QFont& font, int leftMargin, int vertAllowance,
                           const QString& text, const QRect& cellRect, bool wordWrap, int& textWidth,
                           int& textHeight, FieldAlignment alignment, bool endEllipsis);
void InvalidateRowCellsX(TCustomGridX* grid, int row);
// Memo fields, shown and edited as text when the grid draws memo text.
bool IsMemoFieldTypeX(FieldType type);
// Every line break as CR LF, the form the editor's text takes.
QString CrLfLineBreaksX(QString text);
bool IsFieldOrLookupKeysReadOnlyX(const Field* field);
int GetFieldValueAsIntegerX(const Field* field, int defaultValue);
[[noreturn]] void RaiseInvalidGridOperationX(const QString& message);
// Takes the oldest waiting message of that number posted to the receiver (through
// PostPrivateMessageX) off its queue; every other waiting message keeps its place.
void RemoveWaitingMessageX(QObject* receiver, int message);

}  // namespace velmora::grid
