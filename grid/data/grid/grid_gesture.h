// What one mouse gesture of the data grid holds from its press to its release or cancel: the
// kind of gesture, where it started, the title or cell it pressed, and the sizing or drag it
// waits on. A press resets it whole, so no flag of an earlier gesture leaks into the next.
#pragma once

#include "grid/base/grid/grid_types.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

namespace velmora::grid {

enum class TGridMouseStateX : quint8 {
  None,
  RowsByIndicator,
  ColumnsByTitle,
  Rectangle,
  IndicatorTitle,
  RecordMoving,
  // A column title or a level box dragged over the grouping panel.
  GroupingPanelDrag,
  // A level box's title button held down.
  GroupingPanelButtonDown,
};

struct TGridGestureX {
  TGridMouseStateX State = TGridMouseStateX::None;
  // The grid tracks the gesture itself (title button, drag selection).
  bool Tracking = false;
  // Grid column of the held title button (the indicator title: column 0), -1 for none, and
  // whether it shows pressed (the mouse is still over it).
  int PressedTitleCol = -1;
  bool TitlePressedLook = false;
  QPoint PressPoint;
  QPoint LastMovePoint;
  int LastMoveShift = 0;
  // The check-box or image cell pressed; a release on the same cell steps it.
  TGridCoord PressedCell{-1, -1};
  bool RowDragSelect = false;
  // The press sized a column or row (no click follows its release).
  bool WasSizing = false;
  // Live column sizing: the raw column and the offset of the press from its border.
  bool LiveSizing = false;
  int LiveSizingCol = -1;
  int LiveSizingOfs = 0;
  // A press on a selected record waits for the mouse to move before dragging.
  bool DragPending = false;
  // A tree sign took the press; its release is no cell click.
  bool TreeClickTaken = false;
  // The editor's button the press was handed on to: its release goes there too.
  QPointer<QWidget> ForwardedTo;
  // How far the press scrolled that button from under the mouse: its release follows it.
  QPoint ForwardShift;

  // A new press: everything of the last gesture goes but a gesture still running (the state
  // and its tracking end by their own release or cancel).
  void BeginPress(const QPoint& point, int shift) {
    TreeClickTaken = false;
    ForwardedTo = nullptr;
    ForwardShift = {};
    DragPending = false;
    PressedTitleCol = -1;
    TitlePressedLook = false;
    PressedCell = {-1, -1};
    PressPoint = LastMovePoint = point;
    LastMoveShift = shift;
    WasSizing = false;
  }
  bool TitleHeld() const { return Tracking && PressedTitleCol >= 0; }
};

}  // namespace velmora::grid
