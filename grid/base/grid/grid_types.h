// The value types the cell grid and its descendants share: cell addresses and ranges, the draw
// state of a cell, the grid's option set, the cell mouse event and the exception every refusal
// of the grid raises.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace velmora::grid {

class TCustomGridX;

struct TGridCoord {
  int X = -1;
  int Y = -1;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};
inline TGridCoord GridCoordX(int col, int row) { return TGridCoord{col, row}; }

// Inclusive cell indexes.
struct TGridCellRectX {
  int Left = 0;
  int Top = 0;
  int Right = -1;
  int Bottom = -1;
  bool Contains(int col, int row) const {
    return Left <= col && col <= Right && Top <= row && row <= Bottom;
  }
  friend bool operator==(const TGridCellRectX&, const TGridCellRectX&) = default;
};
inline TGridCellRectX MakeGridRectX(int left, int top, int right, int bottom) {
  return TGridCellRectX{left, top, right, bottom};
}
// The normalised rectangle two corners span.
TGridCellRectX GridRectOfCoordsX(const TGridCoord& a, const TGridCoord& b);

enum TGridDrawStateFlag : quint8 {
  gdSelected = 1 << 0,
  gdFocused = 1 << 1,
  gdFixed = 1 << 2,
  gdHotTrack = 1 << 3,
  gdCurrent = 1 << 4,
};
using TGridDrawState = quint8;

// The 16-bit option set, one bit per member in this order.
enum TGridOptionX : quint16 {
  goFixedVertLines = 1 << 0,
  goFixedHorzLines = 1 << 1,
  goVertLines = 1 << 2,
  goHorzLines = 1 << 3,
  goRangeSelect = 1 << 4,
  goDrawFocusSelected = 1 << 5,
  goRowSizing = 1 << 6,
  goColSizing = 1 << 7,
  goRowMoving = 1 << 8,
  goColMoving = 1 << 9,
  goEditing = 1 << 10,
  goTabs = 1 << 11,
  goRowSelect = 1 << 12,
  goAlwaysShowEditor = 1 << 13,
  goThumbTracking = 1 << 14,
  goExtendVertLines = 1 << 15,
};
using TGridOptionsX = quint16;
inline constexpr TGridOptionsX kDefaultGridOptions =
    goFixedVertLines | goFixedHorzLines | goVertLines | goHorzLines | goRangeSelect;
inline constexpr TGridOptionsX kDefaultDesignTimeOptions = goRowSizing | goColSizing | goColMoving;

enum class TGridStateX : quint8 { Normal, Selecting, RowSizing, ColSizing, RowMoving, ColMoving };

enum TScrollStyle : quint8 { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TMouseButtonX : quint8 { mbLeft, mbRight, mbMiddle };

// Added to the shift state (ssShiftX, ssAltX, ssCtrlX of the drawing helpers) by a double click.
inline constexpr int ssDoubleX = 1 << 6;

// One handler that may write Processed back, so an event, not a signal.
using TGridXCellMouseEvent = std::function<void(TCustomGridX* grid, TGridCoord cell,
                                                TMouseButtonX button, int shift, int x, int y,
                                                bool& processed)>;

class EInvalidGridOperationX : public std::runtime_error {
 public:
  explicit EInvalidGridOperationX(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// The refusals, word for word.
inline const char* const kGridIndexOutOfRange = "Grid index out of range";
inline const char* const kTooManyDeleted = "Too many rows or columns deleted";
inline const char* const kGridTooLarge = "Grid too large for operation";
inline const char* const kFixedColsTooBig = "Fixed column count must be less than column count";
inline const char* const kFixedRowsTooBig = "Fixed row count must be less than row count";
inline const char* const kContraColsNegative = "FContraColCount can not be negative.";
inline const char* const kContraRowsNegative = "FContraRowCount can not be negative.";

[[noreturn]] void InvalidGridOperationX(const char* message);

// Windows scroll codes the scroll-bar handling keeps.
enum TScrollCodeX : int {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

// a * b / c rounded to nearest, -1 for a divisor of 0 (defined beside the drawing helpers).
int MulDivX(int a, int b, int c);

}  // namespace velmora::grid
