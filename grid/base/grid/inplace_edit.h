// The cell grid's in-place editor: a masked edit the grid lays over its current cell. It is
// loaded from the grid's cell operations, shares its keys with the grid (the grid decides which
// it takes), asks the grid whether the cell may change, and repaints the grid beneath it when
// it moves or goes.
#pragma once

#include "grid/base/tools/mask_edit.h"

#include <QPointer>

#include <optional>
#include <tuple>

class QInputMethodEvent;
class QMenu;
class QMouseEvent;
class QPoint;

namespace velmora::grid {

class TCustomGridX;

class TInplaceEdit : public TCustomMaskEditX {
  Q_OBJECT

 public:
  explicit TInplaceEdit(TCustomGridX* grid);
  TCustomGridX* OwnerGrid() const { return grid_; }
  void SetOwnerGrid(TCustomGridX* grid) { grid_ = grid; }

  // Time stamp (ms) of the last mouse press on the grid; a press on the editor within the
  // double-click time of it completes a double click.
  quint64 LastClickTime() const { return lastClickTime_; }
  void SetLastClickTime(quint64 value) { lastClickTime_ = value; }
  // A left press on the editor, wherever it lands: true when it completes a double click with
  // the press on the grid. Either way that press is used up.
  bool PressCompletesDoubleClick(const QMouseEvent* press);

  virtual void ApplyTextMargins();
  virtual void LoadCellContents();
  // The grid's limit as loaded: -1 for a read-only cell, 0 for none.
  int EditLimit() const { return editLimit_; }

  // Nothing selected, caret after the text.
  void ClearSelection();
  void InvalidateWithGrid();
  void HideWindow();
  void PlaceAtRect(const QRect& rect, bool redraw);
  void MoveToRect(const QRect& rect) { PlaceAtRect(rect, true); }
  // After scrolling: no forced repaint.
  void RelocateToRect(const QRect& rect) { PlaceAtRect(rect, false); }
  bool GetWindowVisible() const { return isVisible(); }
  void FocusIfVisible();
  bool EditHasFocus() const;
  // The caret's character position in the edit text.
  int CaretPos() const;
  // The grid's can-modify answer.
  bool CanModify();
  // The same for a change of the text shown: the text and selection the change works on stay
  // those the user had when asking started the record's edit and a handler rewrote the field.
  bool CanModifyShownText();
  // The body has typing to take back or redo.
  bool HasUndoOrRedo() const;
  // A composition begins over the selected text (the grid opened the editor for one typed on the
  // closed cell, its whole text selected): ended with nothing committed, it leaves the text and
  // selection as they were.
  void ComposingOverSelection();
  // The text and selection a composition began over, put back; nothing when none is kept or the
  // text was changed otherwise since.
  void RestoreComposedOver();
  // The typed text checked against its mask while the editor shows it, before the grid takes
  // it away: a refusal keeps the editor with the focus.
  void CheckBeforeHiding();
  // Shown, and its focus went to another window: no leaving yet.
  bool AwayWithItsWindow() const;

 protected:
  bool BodyEvent(QEvent* event) override;
  void DoExit() override;
  // Key-down and key-press of the editor; true when the event is used up.
  virtual bool EditKeyDown(int key, int shift);
  virtual bool EditKeyPress(QChar key, int keyCode, int shift);
  // What the key press being handled types for `key`: a character beyond the first plane whole,
  // both halves of its pair.
  QString TypedCharacter(QChar key) const;
  // An input method's event for the body: its commit goes the typed characters' way, its
  // composition only into a cell that may change. True when the event is used up here.
  bool InputMethodCommit(QInputMethodEvent* event);
  // A drag over the text and its drop change the text as a paste does: a cell that may not
  // change, or whose edit start was refused, takes none. True when the event is used up here.
  bool RefuseDrag(QEvent* event);
  // The menu's undo and redo ask whether the cell may change when chosen, as their keys do.
  void GuardMenuUndo(QMenu* menu);
  // The body's standard menu, owned by no widget of the grid: asking as an item runs may free the
  // grid's window, and a menu freed under its own item would go on in freed memory. It goes when
  // it closes.
  QMenu* OwnStandardMenu(const QPoint& bodyPoint);

 private:
  bool EditMousePress(QEvent* event);
  // Asked with the modify check's failure as a refusal.
  bool GuardedCanModifyShownText();
  // The control Tab (forward) or Shift+Tab reaches from the grid; none when the grid is alone.
  QWidget* ControlBesideGrid(bool forward) const;
  bool ContextMenu(QEvent* event);

  TCustomGridX* grid_;
  quint64 lastClickTime_ = 0;
  Qt::FocusReason focusOutReason_ = Qt::OtherFocusReason;
  QPointer<QWidget> focusOutTo_;
  int editLimit_ = 0;
  bool inOwnEvent_ = false;
  QString pressedText_;
  // The text and selection a composition began over, and the text it left in the body.
  std::optional<std::tuple<QString, int, int>> composedOver_;
  QString composedLeft_;
};

}  // namespace velmora::grid
