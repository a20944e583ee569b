// The grid's side of editing: when the in-place editor shows, which cell it is loaded from,
// where it goes, and when its text goes back to the cell.
#include "grid/base/grid/custom_grid.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/scoped_flag.h"

#include <QPointer>

namespace velmora::grid {

bool TCustomGridX::CanEditShow() {
  return HasOption(goEditing) && !HasOption(goRowSelect) && editorMode_ && !designing_ &&
         WindowExists() && (HasOption(goAlwaysShowEditor) || IsActiveControl());
}

bool TCustomGridX::EnsureInplaceEditor() {
  if (inplaceEditor_) return false;
  inplaceEditor_ = CreateEditor();
  inplaceEditor_->SetOwnerGrid(this);
  inplaceEditor_->setParent(viewport());
  connect(inplaceEditor_.get(), &TCustomMaskEditX::changed, this, [this] {
    // The text put in by loading is the cell's own; only changes go back.
    if (!loadingEditor_) GuardedCall([&] { UpdateText(); });
  });
  return true;
}

void TCustomGridX::LoadEditorForCurrentCell() {
  inplaceCol_ = current_.X;
  inplaceRow_ = current_.Y;
  loadingEditor_ = true;
  try {
    inplaceEditor_->LoadCellContents();
  } catch (...) {
    // The editor still holds what it held before (text taken back, another cell's): showing it
    // again loads the cell afresh instead of bringing that text back.
    loadingEditor_ = false;
    inplaceCol_ = inplaceRow_ = -1;
    throw;
  }
  loadingEditor_ = false;
  // Typed text a reload took out and the grid kept pending comes back as typed, also after the
  // editor stayed hidden meanwhile: still the user's, checked against its mask on leaving.
  const bool typedBack = typedCol_ == current_.X && typedRow_ == current_.Y && inplaceEditor_->EditText() == typedText_;
  ForgetTypedText();
  if (typedBack) inplaceEditor_->SetModified(true);
  canEditModifyFlag_ = inplaceEditor_->EditLimit() != -1;
  inplaceEditor_->SelectAll();
}

void TCustomGridX::UpdateEdit() {
  if (!CanEditShow()) {
    HideEdit();
    return;
  }
  if (EnsureInplaceEditor()) {
    LoadEditorForCurrentCell();
  } else if (current_.X != inplaceCol_ || current_.Y != inplaceRow_) {
    HideEdit();
    LoadEditorForCurrentCell();
  }
  if (CanEditShow()) inplaceEditor_->MoveToRect(CalcCellDrawRect(current_.X, current_.Y));
}

void TCustomGridX::UpdateText() {
  if (inplaceCol_ != -1 && inplaceRow_ != -1 && inplaceEditor_)
    SetEditText(inplaceCol_, inplaceRow_, inplaceEditor_->Text());
}

void TCustomGridX::HideEdit() {
  if (!inplaceEditor_) return;
  // The cell is forgotten and the editor hidden even when the cell refuses the text.
  try {
    // A composition still standing over the selection took out no text the user typed: the cell
    // keeps its text, also when it is written later (a search started from the cell hides it).
    if (inplaceCol_ != -1 && inplaceRow_ != -1) inplaceEditor_->RestoreComposedOver();
    UpdateText();
  } catch (...) {
    inplaceCol_ = inplaceRow_ = -1;
    inplaceEditor_->HideWindow();
    throw;
  }
  inplaceCol_ = inplaceRow_ = -1;
  inplaceEditor_->HideWindow();
}

void TCustomGridX::ShowEditor() {
  editorMode_ = true;
  UpdateEdit();
}

void TCustomGridX::HideEditor() {
  editorMode_ = false;
  HideEdit();
}

void TCustomGridX::InvalidateEditor() {
  // Hiding writes the typed text back, and the record's change told then reloads the editor:
  // shown again inside that hide, it would lose the focus once more and be checked as left.
  // The reload that hides it loads it afterwards.
  if (hidingToReload_) {
    inplaceCol_ = inplaceRow_ = -1;
    return;
  }
  const bool inPlace = inplaceEditor_ && inplaceEditor_->isVisible() && inplaceCol_ == current_.X &&
                       inplaceRow_ == current_.Y && CanEditShow();
  inplaceCol_ = inplaceRow_ = -1;
  KeepTypedTextPending();
  if (inPlace) {
    const QPointer<TCustomGridX> alive(this);
    const ScopedFlagX hiding(hidingToReload_, [&] { return !alive.isNull(); });
    HideEdit();
  }
  UpdateEdit();
}

void TCustomGridX::KeepTypedTextPending() {
  // The text is dropped unwritten: the editor hidden on the way must not check a mask on it.
  if (!inplaceEditor_ || !inplaceEditor_->Modified()) return;
  typedCol_ = current_.X;
  typedRow_ = current_.Y;
  typedText_ = inplaceEditor_->EditText();
  inplaceEditor_->SetModified(false);
}

void TCustomGridX::CheckEditorBeforeLeavingCell() {
  if (inplaceEditor_ && inplaceCol_ != -1) inplaceEditor_->CheckBeforeHiding();
}

void TCustomGridX::ForgetTypedText() {
  typedCol_ = typedRow_ = -1;
  typedText_.clear();
}

bool TCustomGridX::EditorPassesKeyToGrid(int key, int shift) {
  const bool ctrl = (shift & ssCtrlX) != 0;
  switch (key) {
    case Qt::Key_Tab:
      return (shift & ssAltX) == 0;
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    case Qt::Key_Insert:
      return shift == 0;
    case Qt::Key_Delete:
      return ctrl;
    default:
      break;
  }
  const bool endKey = key == Qt::Key_End || key == Qt::Key_Right;
  const bool homeKey = key == Qt::Key_Home || key == Qt::Key_Left;
  if (!(endKey || homeKey) || !HasOption(goAlwaysShowEditor)) return false;
  if (ctrl) return true;
  if (!inplaceEditor_) return false;
  const int length = int(inplaceEditor_->EditText().size());
  const int caret = inplaceEditor_->CaretPos();
  const int selStart = inplaceEditor_->SelStart();
  const int selEnd = selStart + inplaceEditor_->SelLength();
  const bool all = selStart == 0 && selEnd == length;
  if (endKey) return (caret == length && (selStart == 0 || selStart == selEnd) && selEnd == length) || all;
  const bool atStart = caret == 0 && selStart == 0 && (selEnd == 0 || selEnd == length);
  const bool allCaretAtEnd = caret == length && selEnd == length && selStart == 0;
  return atStart || allCaretAtEnd;
}

}  // namespace velmora::grid
