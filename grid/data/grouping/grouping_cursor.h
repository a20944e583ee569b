// The current row of a grouped grid: the tree node it shows, movement through the flat list,
// the dataset kept on the record of the current row, the group-row keys and inserting a record
// into a chosen group. No widget: the grid forwards its keys and clicks and follows the moves
// through IGroupingHostX.
#pragma once

#include <QtGlobal>

namespace velmora::grid {

class TGridDataGroupsX;
class TGridGroupDataTreeX;
class TGroupDataTreeNodeX;

// Keys a group row takes itself.
enum TGroupRowKeyX : int { grkLeft, grkRight, grkNumStar, grkNumPlus, grkNumMinus, grkInsert };
// What the grid does after a group-row key.
enum TGroupRowKeyResultX : int { grrHandled, grrScrollLeft, grrScrollRight, grrNotHandled };

class TGroupingCursorX {
 public:
  explicit TGroupingCursorX(TGridDataGroupsX& settings);
  TGroupingCursorX(const TGroupingCursorX&) = delete;
  TGroupingCursorX& operator=(const TGroupingCursorX&) = delete;

  // The node of the current row; none once the tree lost a node since it was set, until the
  // cursor finds its row again (TreeChanged): the node may be gone.
  TGroupDataTreeNodeX* CurrentDataNode() const;
  // The flat position of the current row, -1 for none.
  int CurrentRow() const { return currentRow_; }
  bool Syncing() const { return syncing_; }
  bool AtStart() const { return atStart_; }
  bool AtEnd() const { return atEnd_; }

  // The grid calls it after every change of the shown rows: the current node is kept when it
  // can still be in the tree, else it is found again from the table's current record.
  void TreeChanged();

  void GotoRecordRow(int recordIndex, bool expand);
  // The dataset moved by other code: the row follows its record without moving the dataset back
  // (an insert would be cancelled, a record inside a collapsed group left for the group's first);
  // a record being edited shows its own row.
  void FollowRecord(int recordIndex);
  void SelectShownNode(TGroupDataTreeNodeX* node, bool select);
  void SetCurrentNode(TGroupDataTreeNodeX* node, bool select);
  void SyncDataSetToNode();
  // Whether the current row is a record's row or a group or footer row standing for it (the
  // record the dataset is put on when that row becomes current).
  bool StandsForRecord(int recordIndex) const;
  // Answers the distance moved; moving down from the last row, a record row, makes a new
  // record after it in its group when appending is allowed.
  int GroupModeMoveBy(int distance, bool mayAppend);
  // The flat position a move counts its distance from.
  int MoveStartRow() const;
  // What a move does first: the cell's text goes into its field, then an edited record is
  // posted and a new one nobody touched dropped.
  void LeaveEditForMove();
  // A new record at the end of a group of the deepest level.
  void InsertRecordInGroup(TGroupDataTreeNodeX* group);
  // Insert on a record row: the new record goes before the current one, in its groups.
  void InsertWithGroupKeys();
  // Esc: a new record at the end of its group is dropped and the group's last record becomes
  // current again; anything else is the dataset's cancel.
  void CancelDataSetEdit();

  TGroupRowKeyResultX GroupRowKeyDown(TGroupRowKeyX key, bool ctrl);
  // A click on a group row's expand sign.
  void ExpandSignClicked(TGroupDataTreeNodeX* group, bool ctrl);

 private:
  TGridGroupDataTreeX& Tree() const;
  // Ctrl: every group of the node's level collapses when this one is expanded, else expands.
  void ToggleLevel(TGroupDataTreeNodeX* group);
  bool IsInTree(const TGroupDataTreeNodeX* node) const;
  // The node itself when it has a row, else its nearest ancestor that is shown.
  TGroupDataTreeNodeX* ShownStandIn(TGroupDataTreeNodeX* node) const;
  // A record is being edited or inserted (not in the middle of its post): its own row stays
  // current, opened, whatever the layout does.
  bool KeepsEditedRow() const;
  // The record the current row puts the dataset on: a group's first, a footer's last record.
  TGroupDataTreeNodeX* CurrentRowRecord() const;
  // A sync the dataset refused: the row goes back to the one left, or to the dataset's record.
  void StayWithRefusedMove(TGroupDataTreeNodeX* left, quint64 removalsBefore);
  // Back to the record a refused insert moved the dataset away from.
  void ReturnAfterRefusedInsert(int recordIndex);
  // After a refused insert: a new record the dataset kept in insert state is the row shown;
  // otherwise the dataset goes back to the record it stood on and the row it stood on (a group
  // or footer row too) stays current, or, where the dataset cannot go back, its record's row.
  void SettleAfterRefusedInsert(TGroupDataTreeNodeX* stood, int recordIndex, bool expand);

  TGridDataGroupsX& settings_;
  TGroupDataTreeNodeX* current_ = nullptr;
  int currentRow_ = -1;
  quint64 removalsSeen_ = 0;
  bool syncing_ = false;
  bool atStart_ = false;
  bool atEnd_ = false;
  bool settingNode_ = false;
};

}  // namespace velmora::grid
