// What the grouping model and its tree ask of the grid that shows them: row heights, the notice
// that the shown rows changed, repaints and relayouts. The data grid implements it; tests use a
// plain one, so the tree runs over a real in-memory table without a widget.
#pragma once

#include <vector>

namespace velmora::grid {

class IGroupColumnX;
class TGroupDataTreeNodeX;

class IGroupingHostX {
 public:
  virtual ~IGroupingHostX() = default;
  // While the grid loads from form data no footer event fires.
  virtual bool IsLoading() const { return false; }
  // A group or footer row's height.
  virtual int CalcGroupNodeRowHeight(TGroupDataTreeNodeX& node) {
    (void)node;
    return 0;
  }
  // The height of the record entered for reading.
  virtual int CalcRecordHeight() { return 0; }
  // The flat list of shown rows changed.
  virtual void GroupDataTreeChanged() {}
  // One shown row's height may have changed.
  virtual void UpdateRowHeight(int flatIndex) { (void)flatIndex; }
  // A look changed: repaint and recalculate row heights.
  virtual void GroupingChanged() {}
  virtual void ActiveChanged() {}
  // The active levels changed: the host builds the group tree here (the table's refresh during
  // the change leaves that build to it, so that a failing key event is told once).
  virtual void ActiveGroupingStructChanged() {}
  // The grouping panel was shown or hidden: the grid lays it out again.
  virtual void GroupPanelVisibleChanged() {}
  // The levels changed while grouping is off: the panel, which shows them all the same, follows.
  virtual void GroupPanelLevelsChanged() {}
  // A level's sort order changed (the grid's sort markers follow).
  virtual void LevelSortOrderChanged() {}
  // The list of active levels was built again (the grid's sort markers follow).
  virtual void ActiveGroupLevelsRebuilt() {}
  // The grid's columns in order, for binding footer items.
  virtual std::vector<IGroupColumnX*> GroupColumns() const { return {}; }

  // --- moving in grouping mode
  // The current row moved (flat positions; -1 for none): the grid moves its current cell,
  // repaints both rows and hides the cell editor on a group or footer row.
  virtual void CurrentRowChanged(int oldRow, int newRow, TGroupDataTreeNodeX* node) {
    (void)oldRow;
    (void)newRow;
    (void)node;
  }
  // The current node is settled and the dataset stands on its record: the grid shows or refreshes
  // the cell editor and, when the node changed, its navigator buttons follow.
  virtual void CurrentNodeSettled(TGroupDataTreeNodeX* node, bool nodeChanged) {
    (void)node;
    (void)nodeChanged;
  }
  // The data link writes a modified cell's text into its field.
  virtual void UpdateEditedData() {}
  // Data link active, dataset modifiable, grid not read-only, editing on.
  virtual bool CanEditData() const { return false; }
};

}  // namespace velmora::grid
