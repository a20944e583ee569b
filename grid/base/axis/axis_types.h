// The small types the axis grid, its columns and titles share: the assigned-value bits, the
// button and edit styles, value kinds, text layout and orientation, a font with its colour,
// and the record handed to the cell hooks.
#pragma once

#include "grid/base/tools/color.h"

#include "data/data_types.h"

#include <QFont>
#include <QString>

namespace velmora::grid {

// Bits of a column's AssignedValues, in their order.
enum TAxisBarAssignedValueX : int {
  avColor,
  avWidth,
  avFont,
  avAlignment,
  avReadOnly,
  avTitleColor,
  avTitleCaption,
  avTitleAlignment,
  avTitleFont,
  avTitleButton,
  avTitleEndEllipsis,
  avTitleToolTips,
  avTitleOrientation,
  avImeMode,
  avImeName,
  avWordWrap,
  avLookupDisplayFields,
  avCheckboxes,
  avAlwaysShowEditButton,
  avEndEllipsis,
  avAutoDropDown,
  avDblClickNextVal,
  avToolTips,
  avDropDownSizing,
  avDropDownShowTitles,
  avLayout,
  avHighlightRequired,
  avBiDiMode,
  avTextEditing,
};
inline constexpr int kAssignedValueCount = 29;
inline constexpr quint32 kTitleAssignedMask =
    (1u << avTitleColor) | (1u << avTitleCaption) | (1u << avTitleAlignment) | (1u << avTitleFont) |
    (1u << avTitleButton) | (1u << avTitleEndEllipsis) | (1u << avTitleToolTips) | (1u << avTitleOrientation);

enum TCellButtonStyleX : quint8 { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltUpDown, cbsAltDropDown };

enum TEditStyleX : quint8 {
  esSimpleX,
  esEllipsisX,
  esPickListX,
  esDataListX,
  esDateCalendarX,
  esUpDownX,
  esDropDownX,
  esAltUpDownX,
  esAltDropDownX,
  esAltDateCalendarX,
  esAltPickListX,
  esAltDataListX,
  esListSourceX,
  esAltListSourceX,
};

enum TColumnValueKindX : quint8 {
  vkTextX = 0,
  vkPickListX = 1,
  vkLookupX = 2,
  vkKeyPickListX = 3,
  vkImageX = 4,
  vkCheckboxX = 5,
  vkGraphicX = 6,
  vkListSourceX = 7,
};

enum TTextLayoutX : quint8 { tlTop, tlCenter, tlBottom };
enum TTextOrientationX : quint8 { tohHorizontal, tohVertical };
enum TBiDiModeX : quint8 { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TImeModeX : quint8 { imDisable, imClose, imOpen, imDontCare };

enum TDBGridXAllowedOperation : quint8 { alopInsertX = 1, alopUpdateX = 2, alopDeleteX = 4, alopAppendX = 8 };
inline constexpr quint8 kAllOperations = alopInsertX | alopUpdateX | alopDeleteX | alopAppendX;

enum TLSAutoFilterTypeX : quint8 { lsftBeginsWithX, lsftContainsX };

// A font as the grid's settings hold it: the face and its colour.
struct TFontX {
  QFont Font;
  TColor Color = clWindowText;
  friend bool operator==(const TFontX& a, const TFontX& b) { return a.Font == b.Font && a.Color == b.Color; }
};

// What the cell hooks and the painting read and may change for one cell.
class TAxisColCellParamsX {
 public:
  virtual ~TAxisColCellParamsX() = default;
  FieldAlignment Alignment = taLeftJustify;
  bool BlankCell = false;
  TColor Background = clWindow;
  bool KeepCellColor = false;
  int CheckboxState = 0;  // 0 unchecked, 1 checked, 2 grayed
  int Col = 0;
  TFontX* Font = nullptr;
  int ImageIndex = -1;
  bool ReadOnly = false;
  int Row = 0;
  quint8 State = 0;
  QString Text;
  bool TextEditing = true;
};

}  // namespace velmora::grid
