// The in-place editor: loading from the grid's current cell, placing over a cell and hiding
// with the grid repainted beneath, and the editor's side of the keys and clicks it shares with
// its grid.
#include "grid/base/grid/inplace_edit.h"

#include "grid/base/edits/committed_text.h"
#include "grid/base/edits/standard_menu.h"
#include "grid/base/grid/custom_grid.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/typed_text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

#include <utility>

namespace velmora::grid {

TInplaceEdit::TInplaceEdit(TCustomGridX* grid)
    : TCustomMaskEditX(grid ? grid->viewport() : nullptr), grid_(grid) {
  SetHasFrame(false);
  // Out of the tab order: the grid hands the focus over itself.
  setFocusPolicy(Qt::ClickFocus);
  Body()->setFocusPolicy(Qt::ClickFocus);
  ApplyTextMargins();
  hide();
}

void TInplaceEdit::ApplyTextMargins() {
  // The platform's formatting rectangle (2, 2, Width - 2, Height); the line edit keeps the
  // caret in view itself. Set only on a change: applying settings puts the text in anew and
  // would lose the selection.
  if (TextMargins() != QMargins(2, 0, 2, 0)) SetTextMargins(2, 2);
}

void TInplaceEdit::LoadCellContents() {
  composedOver_.reset();
  const TGridCoord cell = grid_->Current();
  SetText(QString());
  SetEditMask(grid_->GetEditMask(cell.X, cell.Y));
  // The limit of the cell before would cut the text as it goes in.
  SetMaxLength(0);
  SetText(grid_->GetEditText(cell.X, cell.Y));
  editLimit_ = grid_->GetEditLimit();
  // -1 marks a read-only cell; the edit itself knows only "no limit" (0) and real limits.
  SetMaxLength(editLimit_ > 0 ? editLimit_ : 0);
}

void TInplaceEdit::ClearSelection() { SetCursorPosition(int(EditText().size())); }

void TInplaceEdit::InvalidateWithGrid() {
  update();
  if (grid_ && !geometry().isEmpty()) grid_->viewport()->update(geometry());
}

bool TInplaceEdit::EditHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus));
}

void TInplaceEdit::HideWindow() {
  // Shown by its own flag, also while the grid is hidden (a tab page switched away): hidden
  // then, it would come back with the grid after the grid forgot its cell.
  if (isHidden()) return;
  composedOver_.reset();
  InvalidateWithGrid();
  // The grid takes the focus before the editor goes, or Qt would pass it on along the chain.
  if (EditHasFocus() && grid_) grid_->setFocus(Qt::OtherFocusReason);
  hide();
  // An open drop-down keeps the focus where it is and, closing with the editor, gives it back
  // to the hidden editor: the keys typed next would write into whatever record the grid stands on.
  if (EditHasFocus() && grid_) grid_->setFocus(Qt::OtherFocusReason);
  // Hidden while its page is switched away, the editor may still be what the page remembers as
  // its focus: the page coming back would give the focus to the hidden editor, and the keys typed
  // next would write its old text into whatever record the grid stands on. A grid on screen keeps
  // that memory: its window only activates widgets that show.
  if (!EditHasFocus() && grid_ && !grid_->isVisible())
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (QWidget* remembered = w->focusWidget(); remembered && (remembered == this || isAncestorOf(remembered)))
        remembered->clearFocus();
  // Hidden while its window is in the background, the editor is what the window gives the focus
  // back to on its return; hidden, it cannot take it, and the first control of the window would.
  // The grid takes that place, as it takes the focus from an editor hidden in an active window.
  if (!EditHasFocus() && grid_ && grid_->isVisible())
    if (QWidget* remembered = window()->focusWidget(); remembered && (remembered == this || isAncestorOf(remembered)))
      grid_->setFocus(Qt::OtherFocusReason);
  setGeometry(QRect());
}

void TInplaceEdit::PlaceAtRect(const QRect& rect, bool redraw) {
  if (rect.isEmpty()) {
    HideWindow();
    return;
  }
  if (!isVisible()) redraw = true;
  InvalidateWithGrid();
  setGeometry(rect);
  show();
  ApplyTextMargins();
  if (redraw) InvalidateWithGrid();
  if (grid_ && grid_->hasFocus()) setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::FocusIfVisible() {
  if (isVisible()) setFocus(Qt::OtherFocusReason);
}

int TInplaceEdit::CaretPos() const {
  return LineBody() ? LineBody()->cursorPosition() : SelStart() + SelLength();
}

bool TInplaceEdit::CanModify() { return grid_ && grid_->CanEditModify(); }

bool TInplaceEdit::CanModifyShownText() {
  const QString shown = Text();
  const int selStart = SelStart();
  const int selLength = SelLength();
  // Asking may free the grid, and this editor with it.
  const QPointer<TInplaceEdit> alive(this);
  const bool modify = CanModify();
  if (!alive || !modify) return false;
  // The edit's start put the record's text in anew, caret at its front.
  if (Text() != shown || SelStart() != selStart || SelLength() != selLength) {
    SetText(shown);
    SetSelection(selStart, selLength);
  }
  return true;
}

bool TInplaceEdit::GuardedCanModifyShownText() {
  bool modify = false;
  GuardedCall([&] { modify = CanModifyShownText(); });
  return modify;
}

void TInplaceEdit::ComposingOverSelection() { composedOver_.emplace(Text(), SelStart(), SelLength()); }

void TInplaceEdit::RestoreComposedOver() {
  if (!composedOver_) return;
  const auto [text, selStart, selLength] = *std::exchange(composedOver_, std::nullopt);
  // Text put in while the composition stood (a paste from the menu, a list's choice) is the
  // user's: the composition no longer stands over what it took out.
  if (Text() != composedLeft_) return;
  // Taken back in the body's history, so that Ctrl+Z still reaches the typing before.
  if (Text() != text && !UndoComposedRemoval(text)) SetText(text);
  SetSelection(selStart, selLength);
}

bool TInplaceEdit::HasUndoOrRedo() const {
  // Asked only then, so an undo key with nothing to take back leaves the record as it is.
  if (const QLineEdit* line = LineBody()) return line->isUndoAvailable() || line->isRedoAvailable();
  if (const QPlainTextEdit* wrap = WrapBody()) return wrap->document()->isUndoAvailable() || wrap->document()->isRedoAvailable();
  return false;
}

// ---- keys ---------------------------------------------------------------------------------------

namespace {

// The platform's other keys that paste, cut or delete in a line edit (X11: Ctrl+Shift+Insert,
// F18, F20, Ctrl+D). Ctrl+V and Ctrl+X are asked about when their character comes.
bool PlatformChangeKey(int key, int shift) {
  if (shift == ssCtrlX && (key == Qt::Key_V || key == Qt::Key_X)) return false;
  const QKeyEvent event(QEvent::KeyPress, key, ModifiersOfShiftStateX(shift));
  return event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
         event.matches(QKeySequence::Delete);
}

}  // namespace

bool TInplaceEdit::EditKeyDown(int key, int shift) {
  // Without Tabs the grid does not claim Tab, so it moves the focus as anywhere else.
  if (key == Qt::Key_Tab && !grid_->HasOption(goTabs)) return false;
  if (grid_->EditorPassesKeyToGrid(key, shift)) {
    grid_->KeyDown(key, shift);
    return true;
  }
  const bool pasteKey = key == Qt::Key_Insert && shift == ssShiftX;
  if ((pasteKey || key == Qt::Key_Delete || PlatformChangeKey(key, shift)) && !CanModifyShownText()) return true;
  // An undo or redo key that brings no character (X11: F14) is asked about here; Ctrl+Z is asked
  // about when its character comes.
  const bool characterKey = (shift & ssCtrlX) && key >= Qt::Key_A && key <= Qt::Key_Z;
  if (!characterKey && IsUndoOrRedoBinding(key, ModifiersOfShiftStateX(shift)) && HasUndoOrRedo() &&
      !CanModifyShownText())
    return true;
  if (key == Qt::Key_A && shift == ssCtrlX) SelectAll();
  if (key == Qt::Key_F2) {
    // The handler may free the grid, and this editor with it.
    const QPointer<TInplaceEdit> alive(this);
    if (grid_->OnKeyDown) grid_->OnKeyDown(grid_, key, shift);
    if (!alive) return true;
    if (key == Qt::Key_F2) {
      ClearSelection();
      return true;
    }
    return key == 0;
  }
  if (grid_->OnKeyDown) grid_->OnKeyDown(grid_, key, shift);
  return key == 0;
}

QString TInplaceEdit::TypedCharacter(QChar key) const {
  if (key.isHighSurrogate() && pressedText_.size() == 2 && pressedText_.at(0) == key && pressedText_.at(1).isLowSurrogate())
    return pressedText_;
  return QString(key);
}

bool TInplaceEdit::EditKeyPress(QChar key, int keyCode, int shift) {
  const QChar typed = key;
  // The grid's handler of the character may free the grid, and this editor with it.
  const QPointer<TInplaceEdit> alive(this);
  grid_->KeyPress(key);
  if (!alive || key.isNull()) return true;
  const ushort ch = key.unicode();
  if (ch >= 32 && !grid_->CanEditAcceptKey(key)) {
    QApplication::beep();
    return true;
  }
  const bool ctrlOnly = shift == ssCtrlX;
  const Qt::KeyboardModifiers modifiers = ModifiersOfShiftStateX(shift);
  const bool modifying = ch == 8 || ch >= 32 || (ctrlOnly && (keyCode == Qt::Key_V || keyCode == Qt::Key_X)) ||
                         BodyDeletesByPlatformBinding(keyCode, modifiers) ||
                         (IsUndoOrRedoBinding(keyCode, modifiers) && HasUndoOrRedo());
  if (modifying && !CanModifyShownText()) return true;
  if (ch == 9 || ch == 27) return true;
  if (ch == 13) {
    const int length = int(EditText().size());
    if (SelStart() == 0 && SelLength() == length) ClearSelection();
    else SelectAll();
    return true;
  }
  if (ch == 10) {
    // The line feed breaks the line of a wrapped text; a one-line body has no line to break: the
    // key ends here either way.
    QPlainTextEdit* wrap = WrapBody();
    if (wrap && CanModifyShownText()) wrap->insertPlainText(QStringLiteral("\n"));
    return true;
  }
  if (key != typed) {
    // The grid's key-press event changed the character: the edit takes the changed one, not
    // the one the key brought; another control character puts nothing in.
    QLineEdit* line = LineBody();
    QPlainTextEdit* wrap = WrapBody();
    if (ch == 8 && line) line->backspace();
    else if (ch == 8 && wrap) wrap->textCursor().deletePreviousChar();
    else if (ch < 32) return true;
    else if (line) line->insert(QString(key));
    else if (wrap) wrap->insertPlainText(QString(key));
    return true;
  }
  return false;
}

bool TInplaceEdit::BodyEvent(QEvent* event) {
  if (!grid_ || inOwnEvent_) return false;
  bool consumed = false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      // A key that changes the text while a composition stands leaves it the user's, which the
      // restore sees; one that writes the cell (Ctrl+Enter, Tab) must find the text put back.
      auto* ke = static_cast<QKeyEvent*>(event);
      int shift = ShiftStateOfX(ke->modifiers());
      int key = ke->key();
      if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= ssShiftX;
      }
      if (key == Qt::Key_Enter) key = Qt::Key_Return;
      // A grid without Tabs leaves Tab to its window, which walks its controls on it before the
      // editor sees the key, as the platform's dialogs do.
      if (key == Qt::Key_Tab && !(shift & (ssCtrlX | ssAltX)) && !grid_->HasOption(goTabs)) {
        const bool forward = !(shift & ssShiftX);
        if (QWidget* next = ControlBesideGrid(forward))
          next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        ke->accept();
        return true;
      }
      bool finished = false;
      // A key handler may free the grid, and this editor with it: the key is used up then.
      const QPointer<TInplaceEdit> alive(this);
      const QString outerText = std::exchange(pressedText_, ke->text());
      GuardedCall([&] {
        // A character handed over by the grid has no key-down side.
        consumed = key != 0 && EditKeyDown(key, shift);
        if (!alive) return;
        if (!consumed) {
          // Ctrl with a letter gives the letter's control character, as the platform's edits
          // see it; other texts go as they are.
          QChar ch;
          // Ctrl with Alt typing a printable character is AltGr on some desktops: the character.
          const bool altGrText = (shift & ssCtrlX) && (shift & ssAltX) && !ke->text().isEmpty() &&
                                 ke->text().at(0).unicode() >= 32 && ke->text().at(0).category() != QChar::Other_Control;
          if ((shift & ssCtrlX) && !altGrText && key >= Qt::Key_A && key <= Qt::Key_Z) ch = QChar(key - Qt::Key_A + 1);
          // The desktop's Delete carries the DEL character: a key the edit carries out, never a
          // character the cell's rule could refuse.
          else if (key == Qt::Key_Delete) ch = QChar();
          // Ctrl+Enter's character is a line feed here as on the closed cell: not the Enter that
          // closes the editor and writes the cell.
          else if (key == Qt::Key_Return && (shift & ssCtrlX) && !(shift & ssAltX)) ch = QChar(10);
          // Alt+Enter is a system key: no character, and nothing else of the cell's takes it.
          else if (key == Qt::Key_Return && (shift & ssAltX) && !(shift & ssCtrlX)) consumed = true;
          else if (!ke->text().isEmpty()) ch = ke->text().at(0);
          else if (key == Qt::Key_Return) ch = QChar(13);
          else if (key == Qt::Key_Backspace) ch = QChar(8);
          // Half of a pair alone is no character: the line edit types none, and the lists must
          // not complete one from it.
          if (ch.isSurrogate() && TypedCharacter(ch).size() == 1) consumed = true;
          else if (!ch.isNull()) consumed = EditKeyPress(ch, key, shift);
          if (!alive) return;
          // A character handed over by the grid is the editor's to the end: the line edit takes
          // no control character without its key, and one passed up would reach the grid, which
          // hands it over again, to whatever record is current by then.
          if (!consumed && key == 0 && ch.category() == QChar::Other_Control) {
            QLineEdit* line = LineBody();
            if (ch.unicode() == 8 && line && !line->isReadOnly()) line->backspace();
            consumed = true;
          }
        }
        finished = true;
      });
      if (alive) pressedText_ = outerText;
      // A key the grid failed on was handled there: passed on, the grid would handle it again.
      if (!finished || !alive) consumed = true;
      if (consumed) ke->accept();
      return consumed;
    }
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      int key = ke->key();
      // The grid's handling (the sorting a released Ctrl runs) may free the grid, and this editor
      // with it: the key is used up then.
      const QPointer<TInplaceEdit> alive(this);
      GuardedCall([&] { grid_->KeyUp(key, ShiftStateOfX(ke->modifiers())); });
      return !alive;
    }
    case QEvent::InputMethod:
      return InputMethodCommit(static_cast<QInputMethodEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return RefuseDrag(event);
    case QEvent::MouseButtonPress:
      return EditMousePress(event);
    case QEvent::MouseButtonRelease: {
      // The middle button's release pastes the desktop's selection, a paste like any other.
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) return false;
      // Asking may free the grid, and this editor with it: the release is used up then.
      const QPointer<TInplaceEdit> alive(this);
      const bool modify = GuardedCanModifyShownText();
      if (alive && modify) return false;
      event->accept();
      return true;
    }
    case QEvent::MouseButtonDblClick:
      GuardedCall([&] { grid_->DblClick(); });
      return false;
    case QEvent::Wheel:
      // The grid scrolls; the editor follows its cell.
      QCoreApplication::sendEvent(grid_->viewport(), event);
      return true;
    case QEvent::ContextMenu:
      return ContextMenu(event);
    case QEvent::FocusOut:
      // Where the focus went, read before the leaving's handling may take it back.
      focusOutReason_ = static_cast<QFocusEvent*>(event)->reason();
      focusOutTo_ = QApplication::focusWidget();
      // Left with a composition under way that no input method committed or ended (a popup over
      // the editor is no leaving): the text it took out comes back before the cell's is written.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) RestoreComposedOver();
      return false;
    default:
      return false;
  }
}

void TInplaceEdit::CheckBeforeHiding() {
  if (isVisible()) ValidateEdit();
}

bool TInplaceEdit::AwayWithItsWindow() const {
  return isVisible() && focusOutReason_ == Qt::ActiveWindowFocusReason && !Body()->hasFocus();
}

void TInplaceEdit::DoExit() {
  // Another window or a popup has the focus only for a while: no leaving. A press on the grid
  // gives the grid the focus before the press is handled, and the press checks the text; a check
  // here as well would tell the refusal twice and hide the editor holding it.
  if (focusOutReason_ == Qt::ActiveWindowFocusReason || focusOutReason_ == Qt::PopupFocusReason) return;
  const QWidget* to = focusOutTo_;
  if (focusOutReason_ == Qt::MouseFocusReason && grid_ && (to == grid_ || to == grid_->viewport())) return;
  TCustomMaskEditX::DoExit();
}

QWidget* TInplaceEdit::ControlBesideGrid(bool forward) const {
  // The walk starts at the grid: the editor lies inside it, not where it stands in the window's
  // chain, and the grid's own parts are passed over.
  QWidget* w = grid_;
  for (;;) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == grid_) return nullptr;
    if (grid_->isAncestorOf(w) || w->window() != grid_->window() || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled()) return w;
  }
}

bool TInplaceEdit::InputMethodCommit(QInputMethodEvent* event) {
  if (inOwnEvent_) return false;
  if (composedOver_ && (!event->commitString().isEmpty() || event->replacementLength() != 0)) composedOver_.reset();
  // A composition begun over a selection in the open editor takes the selection out as well:
  // kept, so that ending it uncommitted gives the text back. Once begun, nothing is selected.
  if (!composedOver_ && SelLength() > 0 && StartsComposition(*event)) ComposingOverSelection();
  if (composedOver_ && event->preeditString().isEmpty()) {
    // Ended with nothing committed: the composition had taken the place of the selected text,
    // which the user never typed over. The body drops the composition, the cell's text returns.
    inOwnEvent_ = true;
    QCoreApplication::sendEvent(Body(), event);
    inOwnEvent_ = false;
    RestoreComposedOver();
    event->accept();
    return true;
  }
  // Each committed character takes the key path a typed one takes (read-only cells, the grid's
  // key hooks), also when the event starts the next composition; a composition for a cell that
  // may not change would end in a refused commit. Asking may free the grid, and this editor
  // with it: the event is used up then.
  const QPointer<TInplaceEdit> alive(this);
  bool taken = DeliverCommitAsKeys(Body(), event, [this] { return GuardedCanModifyShownText(); });
  if (!alive) return true;
  if (composedOver_) {
    // The body takes the composition now, so that the text it leaves there is known: text that
    // differs from it later was put in by the user while the composition stood.
    if (!taken) {
      inOwnEvent_ = true;
      QCoreApplication::sendEvent(Body(), event);
      inOwnEvent_ = false;
      taken = true;
    }
    composedLeft_ = Text();
  }
  return taken;
}

bool TInplaceEdit::RefuseDrag(QEvent* event) {
  // The drop goes into the text shown, also when the edit's start (on entering) put the
  // record's text in anew. Asking may free the grid, and this editor with it: the event is used
  // up then, taken, or the application would offer it to the freed editor's parents.
  const QPointer<TInplaceEdit> alive(this);
  const bool modify = GuardedCanModifyShownText();
  if (alive && modify) return false;
  event->setAccepted(!alive);
  return true;
}

bool TInplaceEdit::PressCompletesDoubleClick(const QMouseEvent* press) {
  if (press->button() != Qt::LeftButton) return false;
  const quint64 last = std::exchange(lastClickTime_, 0);
  return last != 0 && press->timestamp() >= last && press->timestamp() - last < quint64(DoubleClickTimeX());
}

bool TInplaceEdit::EditMousePress(QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  if (!PressCompletesDoubleClick(me)) return false;
  // The press that showed the editor and this one make a double click: the grid hears it first,
  // as it hears any other, then the text takes it. Either may free the grid, and this editor
  // with it: the press is used up then.
  const QPointer<TInplaceEdit> alive(this);
  GuardedCall([&] { grid_->DblClick(); });
  if (!alive) return true;
  QMouseEvent dbl(QEvent::MouseButtonDblClick, me->position(), me->scenePosition(),
                  me->globalPosition(), me->button(), me->buttons(), me->modifiers(),
                  me->pointingDevice());
  dbl.setTimestamp(me->timestamp());
  inOwnEvent_ = true;
  QCoreApplication::sendEvent(Body(), &dbl);
  if (alive) inOwnEvent_ = false;
  return true;
}

bool TInplaceEdit::ContextMenu(QEvent* event) {
  QLineEdit* line = LineBody();
  if (!line || line->isReadOnly()) return false;
  if (editLimit_ == -1) {
    // A cell that never changes: the menu is made over an editor read-only for the moment, so it
    // offers nothing that changes the text. setReadOnly also switches the input method, which
    // goes back to what the owner had (off for a column that takes none).
    const bool inputMethod = line->testAttribute(Qt::WA_InputMethodEnabled);
    line->setReadOnly(true);
    inOwnEvent_ = true;
    QCoreApplication::sendEvent(line, event);
    inOwnEvent_ = false;
    line->setReadOnly(false);
    line->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
    return true;
  }
  // The menu's paste, cut and delete are the edit messages the grid must allow first: asked when
  // chosen, for asking may start the record's edit, which a menu closed untaken leaves alone.
  QMenu* menu = OwnStandardMenu(QPoint());
  const QPointer<QLineEdit> body(line);
  const auto reroute = [&](const char* name, void (QLineEdit::*change)()) {
    QAction* action = StandardMenuActionX(menu, name);
    if (!action) return;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, body, change] {
      // Asking may free the grid, and this editor with it.
      if (GuardedCanModifyShownText() && body) (body->*change)();
    });
  };
  reroute("edit-paste", &QLineEdit::paste);
  reroute("edit-cut", &QLineEdit::cut);
  reroute("edit-delete", &QLineEdit::del);
  GuardMenuUndo(menu);
  menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
  event->accept();
  return true;
}

QMenu* TInplaceEdit::OwnStandardMenu(const QPoint& bodyPoint) {
  QLineEdit* line = LineBody();
  QPlainTextEdit* wrap = WrapBody();
  QMenu* menu = line ? line->createStandardContextMenu() : wrap->createStandardContextMenu(bodyPoint);
  // Its look still follows the editor's.
  const Qt::LayoutDirection direction = menu->layoutDirection();
  const QFont font = menu->font();
  menu->setParent(nullptr, menu->windowFlags());
  menu->setLayoutDirection(direction);
  menu->setFont(font);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Freed with its editor it would be left open over nothing; closed, it is freed once back in
  // the event loop, also when its own item freed the editor.
  connect(this, &QObject::destroyed, menu, &QWidget::close);
  return menu;
}

void TInplaceEdit::GuardMenuUndo(QMenu* menu) {
  const QPointer<QLineEdit> line(LineBody());
  const QPointer<QPlainTextEdit> wrap(WrapBody());
  for (const bool redo : {false, true}) {
    QAction* action = StandardMenuActionX(menu, redo ? "edit-redo" : "edit-undo");
    if (!action) continue;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, line, wrap, redo] {
      // Asking may free the grid, and this editor with it.
      if (!HasUndoOrRedo() || !GuardedCanModifyShownText()) return;
      if (line && redo) RedoBody();
      else if (line) line->undo();
      else if (wrap) redo ? wrap->redo() : wrap->undo();
    });
  }
}

}  // namespace velmora::grid
