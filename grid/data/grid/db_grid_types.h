// The data grid's option sets, indicator options, footer value kinds, sort markers and the
// process-wide shortcut settings, in the order their stored sets are written.
#pragma once

#include <QKeyCombination>
#include <QtGlobal>

namespace velmora::grid {

// Options, a 16-bit set in this order.
enum TDBGridOption : quint16 {
  dgEditing = 1 << 0,
  dgAlwaysShowEditor = 1 << 1,
  dgTitles = 1 << 2,
  dgIndicator = 1 << 3,
  dgColumnResize = 1 << 4,
  dgColLines = 1 << 5,
  dgRowLines = 1 << 6,
  dgTabs = 1 << 7,
  dgRowSelect = 1 << 8,
  dgAlwaysShowSelection = 1 << 9,
  dgConfirmDelete = 1 << 10,
  dgCancelOnExit = 1 << 11,
  dgMultiSelect = 1 << 12,
};
using TDBGridOptions = quint16;
inline constexpr TDBGridOptions kDefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                                        dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                                        dgCancelOnExit;
// The options whose change lays the grid out again.
inline constexpr TDBGridOptions kLayoutDBGridOptions = dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator |
                                                       dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection;

// OptionsX, a 32-bit set in this order.
enum TDBGridXOption : quint32 {
  dghFixed3D = 1u << 0,
  dghFrozen3D = 1u << 1,
  dghFooter3D = 1u << 2,
  dghData3D = 1u << 3,
  dghResizeWholeRightPart = 1u << 4,
  dghHighlightFocus = 1u << 5,
  dghClearSelection = 1u << 6,
  dghFitRowHeightToText = 1u << 7,
  dghAutoSortMarking = 1u << 8,
  dghMultiSortMarking = 1u << 9,
  dghEnterAsTab = 1u << 10,
  dghTraceColSizing = 1u << 11,
  dghIncSearch = 1u << 12,
  dghPreferIncSearch = 1u << 13,
  dghRowHighlight = 1u << 14,
  dghDblClickOptimizeColWidth = 1u << 15,
  dghDialogFind = 1u << 16,
  dghRecordMoving = 1u << 17,
  dghShowRecNo = 1u << 18,
  dghColumnResize = 1u << 19,
  dghColumnMove = 1u << 20,
  dghAutoFitRowHeight = 1u << 21,
  dghHotTrack = 1u << 22,
  dghExtendVertLines = 1u << 23,
};
using TDBGridXOptions = quint32;
inline constexpr TDBGridXOptions kDefaultDBGridXOptions = dghFixed3D | dghHighlightFocus | dghClearSelection |
                                                          dghDialogFind | dghColumnResize | dghColumnMove |
                                                          dghExtendVertLines;

enum TDBGridXIndicatorOption : quint8 {
  gioShowRowIndicatorX = 1 << 0,
  gioShowRecNoX = 1 << 1,
  gioShowRowselCheckboxesX = 1 << 2,
};
using TDBGridXIndicatorOptions = quint8;

// A selection's kind; as a set member each kind is one bit of AllowedSelections.
enum TDBGridXSelectionType : quint8 {
  gstNon = 0,
  gstRecordBookmarks = 1 << 0,
  gstRectangle = 1 << 1,
  gstColumns = 1 << 2,
  gstAll = 1 << 3,
};
using TDBGridXAllowedSelections = quint8;
inline constexpr TDBGridXAllowedSelections kAllSelections = gstRecordBookmarks | gstRectangle | gstColumns | gstAll;

enum TSortMarkerX : quint8 { smNoneX = 0, smDownX = 1, smUpX = 2 };

// Whether pressing the control and moving the mouse starts the platform's drag by itself.
enum TDragModeX : quint8 { dmManualX, dmAutomaticX };

enum TFooterValueType : quint8 { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };

enum TGroupOperation : quint8 { goSum = 0, goAvg = 1, goCount = 2 };

// The indicator column's own width, without record numbers and check boxes.
inline constexpr int kIndicatorWidth = 11;
// The indicator title's drop-down sign: this wide at the cell's right end.
inline constexpr int kIndicatorSignWidth = 12;

}  // namespace velmora::grid
