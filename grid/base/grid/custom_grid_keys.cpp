// The cell grid's keyboard: the navigation keys as two tables (with and without Ctrl), Tab
// through the tab stops, typing that starts the in-place editor, and what focus arriving at and
// leaving the grid does to the selection and the editor.
#include "grid/base/grid/custom_grid.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/typed_text.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace velmora::grid {

namespace {

// What one key does to the new current cell and top-left cell.
struct KeyNavX {
  TCustomGridX& grid;
  TGridCoord current;
  TGridCoord topLeft;
  int dir;
  int pageWidth;
  int pageHeight;
  int lastFullRow;
  int shift;
  bool rtlRepaint = false;
  bool rowSelect() const { return grid.HasOption(goRowSelect); }
};

struct KeyRuleX {
  int key;
  void (*apply)(KeyNavX& n);
};

void TabStep(KeyNavX& n) {
  if (n.shift & ssAltX) return;
  TCustomGridX& g = n.grid;
  const bool back = (n.shift & ssShiftX) != 0;
  const int start = n.current.X;
  // A walk starting in a frozen column never meets it again: one round of the walked columns
  // ends it there too. The frozen columns Tab passes on its way in are no part of that round.
  int steps = g.ColCount() - g.FixedCols();
  // The direction holds for the whole walk; the anchor moves with the cell afterwards.
  do {
    if (back) {
      if (--n.current.X < g.FixedCols()) {
        n.current.X = g.ColCount() - 1;
        if (--n.current.Y < g.FixedRows()) n.current.Y = g.RowCount() - 1;
      }
    } else if (++n.current.X > g.ColCount() - 1) {
      n.current.X = g.FixedCols();
      if (++n.current.Y > g.RowCount() - 1) n.current.Y = g.FixedRows();
    }
  } while (!g.GetTabStops(n.current.X) && n.current.X != start &&
           (n.current.X < g.FixedCols() || --steps > 0));
  n.shift = 0;
}

const KeyRuleX kCtrlKeys[] = {
    {Qt::Key_PageUp, [](KeyNavX& n) { n.current.Y = n.grid.TopRow(); }},
    {Qt::Key_PageDown, [](KeyNavX& n) { n.current.Y = n.lastFullRow; }},
    {Qt::Key_Home,
     [](KeyNavX& n) {
       n.current = GridCoordX(n.grid.FixedCols(), n.grid.FixedRows());
       n.rtlRepaint = true;
     }},
    {Qt::Key_End,
     [](KeyNavX& n) {
       n.current = GridCoordX(n.grid.ColCount() - 1, n.grid.RowCount() - 1);
       n.rtlRepaint = true;
     }},
    {Qt::Key_Left,
     [](KeyNavX& n) {
       if (n.rowSelect()) return;
       n.current.X -= n.dir * n.pageWidth;
       n.topLeft.X -= n.dir * n.pageWidth;
     }},
    {Qt::Key_Right,
     [](KeyNavX& n) {
       if (n.rowSelect()) return;
       n.current.X += n.dir * n.pageWidth;
       n.topLeft.X += n.dir * n.pageWidth;
     }},
    {Qt::Key_Up, [](KeyNavX& n) { --n.topLeft.Y; }},
    {Qt::Key_Down, [](KeyNavX& n) { ++n.topLeft.Y; }},
};

const KeyRuleX kPlainKeys[] = {
    {Qt::Key_Tab, TabStep},
    {Qt::Key_PageUp,
     [](KeyNavX& n) {
       n.current.Y -= n.pageHeight;
       n.topLeft.Y -= n.pageHeight;
     }},
    {Qt::Key_PageDown,
     [](KeyNavX& n) {
       n.current.Y += n.pageHeight;
       n.topLeft.Y += n.pageHeight;
     }},
    {Qt::Key_Home,
     [](KeyNavX& n) {
       if (n.rowSelect()) n.current.Y = n.grid.FixedRows();
       else n.current.X = n.grid.FixedCols();
     }},
    {Qt::Key_End,
     [](KeyNavX& n) {
       if (n.rowSelect()) n.current.Y = n.grid.RowCount() - 1;
       else n.current.X = n.grid.ColCount() - 1;
     }},
    {Qt::Key_Left,
     [](KeyNavX& n) {
       if (n.rowSelect()) n.grid.ScrollByPixels(-n.grid.GetHorzScrollStep(), 0);
       else n.current.X -= n.dir;
     }},
    {Qt::Key_Right,
     [](KeyNavX& n) {
       if (n.rowSelect()) n.grid.ScrollByPixels(n.grid.GetHorzScrollStep(), 0);
       else n.current.X += n.dir;
     }},
    {Qt::Key_Up, [](KeyNavX& n) { --n.current.Y; }},
    {Qt::Key_Down, [](KeyNavX& n) { ++n.current.Y; }},
    {Qt::Key_F2, [](KeyNavX& n) { n.grid.SetEditorMode(true); }},
};

template <size_t N>
const KeyRuleX* FindKey(const KeyRuleX (&table)[N], int key) {
  for (const KeyRuleX& rule : table)
    if (rule.key == key) return &rule;
  return nullptr;
}

// Qt's names for what the grid's tables call Shift+Tab and Enter.
void NormaliseKey(int& key, int& shift) {
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    shift |= ssShiftX;
  } else if (key == Qt::Key_Enter) {
    key = Qt::Key_Return;
  }
}

}  // namespace

void TCustomGridX::KeyDown(int& key, int shift) {
  if (OnKeyDown) {
    // The handler may free the grid (its window closed on the key).
    const QPointer<TCustomGridX> alive(this);
    OnKeyDown(this, key, shift);
    if (!alive) {
      key = 0;
      return;
    }
  }
  if (!CanGridAcceptKey(key, shift)) key = 0;
  if (key == 0) return;
  const TGridDrawInfoX info = CalcDrawInfo();
  KeyNavX n{*this,
            current_,
            topLeft_,
            UseRightToLeftAlignment() ? -1 : 1,
            std::max(1, info.Horz.LastFullCell - topLeft_.X),
            std::max(1, info.Vert.LastFullCell - topLeft_.Y),
            info.Vert.LastFullCell,
            shift};
  const KeyRuleX* rule = (shift & ssCtrlX) ? FindKey(kCtrlKeys, key) : FindKey(kPlainKeys, key);
  if (!rule) return;
  rule->apply(n);
  const TGridCoord maxTopLeft = CalcMaxTopLeftCellX(GridCoordX(colCount_ - 1, rowCount_ - 1), info);
  n.topLeft.X = std::max(fixedCols_, std::min(n.topLeft.X, maxTopLeft.X));
  n.topLeft.Y = std::max(fixedRows_, std::min(n.topLeft.Y, maxTopLeft.Y));
  n.current.X = std::clamp(n.current.X, fixedCols_ - frozenColCount_, colCount_ - 1);
  n.current.Y = std::clamp(n.current.Y, fixedRows_ - frozenRowCount_, rowCount_ - 1);
  // Checked before the view or the cell moves: hidden first, the editor would take the focus
  // back as it goes.
  if (!(n.current == current_)) CheckEditorBeforeLeavingCell();
  if (!(n.topLeft == topLeft_)) MoveTopLeft(n.topLeft.X, n.topLeft.Y);
  if (!(n.current == current_)) FocusCell(n.current.X, n.current.Y, (n.shift & ssShiftX) == 0);
  if (n.rtlRepaint && UseRightToLeftAlignment()) InvalidateGrid();
}

void TCustomGridX::KeyUp(int&, int) {}

void TCustomGridX::KeyPress(QChar& key) {
  if (OnKeyPress) {
    // The handler may free the grid (its window closed on Enter).
    const QPointer<TCustomGridX> alive(this);
    OnKeyPress(this, key);
    if (!alive) {
      key = QChar();
      return;
    }
  }
  if (HasOption(goAlwaysShowEditor) || !HasOption(goEditing) || key != QChar(13)) return;
  if (editorMode_) {
    // Refused, the editor stays open with its text and the focus; Enter goes no further.
    if (inplaceEditor_ && inplaceCol_ != -1) inplaceEditor_->CheckBeforeHiding();
    HideEditor();
  } else {
    ShowEditor();
  }
  key = QChar();
}

void TCustomGridX::WMChar(QChar& key) {
  const ushort ch = key.unicode();
  // Half of a pair alone is no character the editor types: it starts no edit and opens no
  // editor for nothing.
  const bool wholePair = key.isHighSurrogate() && currentKey_ && currentKey_->text().size() == 2 &&
                         currentKey_->text().at(0) == key && currentKey_->text().at(1).isLowSurrogate();
  if (HasOption(goEditing) && (ch == 8 || ch >= 32) && (!key.isSurrogate() || wholePair)) {
    // Starting the record's edit may free the grid (a handler closed its window).
    const QPointer<TCustomGridX> alive(this);
    const bool modify = CanEditModify();
    if (!alive) {
      key = QChar();
      return;
    }
    if (modify) {
      ShowEditorChar(key);
      return;
    }
  }
  KeyPress(key);
}

void TCustomGridX::ShowEditorChar(QChar key) {
  ShowEditor();
  if (!inplaceEditor_ || !inplaceEditor_->GetWindowVisible()) return;
  // Posted as a character alone (no key code), as the platform posts the character message:
  // the editor's key-down steps have nothing to do with it.
  const Qt::KeyboardModifiers modifiers = currentKey_ ? currentKey_->modifiers() : Qt::NoModifier;
  QString typed(key);
  // A character beyond the first plane goes whole, both halves of its pair.
  if (key.isHighSurrogate() && currentKey_ && currentKey_->text().size() == 2 && currentKey_->text().at(0) == key)
    typed = currentKey_->text();
  QCoreApplication::postEvent(inplaceEditor_->Body(), new QKeyEvent(QEvent::KeyPress, 0, modifiers, typed));
}

void TCustomGridX::DoExit() {
  if (OnExit) {
    // The handler may free the grid (its window closed as the focus left).
    const QPointer<TCustomGridX> alive(this);
    try {
      OnExit(this);
    } catch (...) {
      // The focus has gone all the same: no editor stays open in a grid that no longer has it.
      if (alive && !HasOption(goAlwaysShowEditor)) HideEditor();
      throw;
    }
    if (!alive) return;
  }
  if (!HasOption(goAlwaysShowEditor)) HideEditor();
}

bool TCustomGridX::focusNextPrevChild(bool next) {
  // With Tabs the grid walks its own cells on Tab; a grid being hidden hands the focus on, or it
  // stays in the hidden grid and its keys still write.
  if (HasOption(goTabs) && !HasOption(goRowSelect) && isVisible()) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void TCustomGridX::keyPressEvent(QKeyEvent* event) {
  bool claimed = true;
  // A handler of the key, or a window its action closes, may free the grid.
  const QPointer<TCustomGridX> alive(this);
  GuardedCall([&] {
    int key = event->key();
    int shift = ShiftStateOfX(event->modifiers());
    NormaliseKey(key, shift);
    currentKey_ = event;
    // A character with no key (typed through an input method) has no key-down side.
    const bool characterOnly = key == 0 && !event->text().isEmpty();
    if (!characterOnly) KeyDown(key, shift);
    if (!alive) return;
    if (key != 0 || characterOnly) {
      const QString text = event->text();
      QChar ch;
      const int code = event->key();
      // Ctrl+Enter's character is a line feed, as the desktop gives it: not the Enter that
      // opens and closes the editor. Alt+Enter is a system key and brings no character.
      if (key == Qt::Key_Return) {
        if (!(shift & ssAltX)) ch = (shift & ssCtrlX) ? QChar(10) : QChar(13);
        else if (shift & ssCtrlX) ch = QChar(13);
      }
      // Ctrl with a letter is the letter's control character, as in the editor: never typed text.
      else if ((shift & ssCtrlX) && code >= Qt::Key_A && code <= Qt::Key_Z) ch = QChar(code - Qt::Key_A + 1);
      // Ctrl with any other key (Ctrl+' copies from the record above) types nothing either.
      else if ((shift & ssCtrlX) && !(shift & ssAltX)) ch = QChar();
      // The desktop's Delete carries the DEL character; the key types nothing.
      else if (!text.isEmpty() && !(code == Qt::Key_Delete && text.at(0) == QChar(0x7f))) ch = text.at(0);
      if (!ch.isNull()) WMChar(ch);
      if (!alive) return;
      // What the grid does not claim goes on to its window: Enter without Editing (a dialog's
      // default button), Escape.
      if (key == Qt::Key_Escape || (key == Qt::Key_Return && !HasOption(goEditing))) claimed = false;
    }
  });
  if (alive) currentKey_ = nullptr;
  if (claimed) event->accept();
  else event->ignore();
}

void TCustomGridX::inputMethodEvent(QInputMethodEvent* event) {
  // A composition is the input method's own; the committed text is typed.
  if (!IsPlainCommit(*event)) {
    QAbstractScrollArea::inputMethodEvent(event);
    return;
  }
  event->accept();
  // A character's handler may free the grid (its window closed): the rest goes nowhere.
  const QPointer<TCustomGridX> alive(this);
  for (const auto& key : TypedKeyEvents(event->commitString())) {
    keyPressEvent(key.get());
    if (!alive) return;
  }
}

void TCustomGridX::keyReleaseEvent(QKeyEvent* event) {
  GuardedCall([&] {
    int key = event->key();
    KeyUp(key, ShiftStateOfX(event->modifiers()));
  });
}

void TCustomGridX::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // A popup takes the mouse without taking the focus widget, so no focus change follows.
  if (event->reason() == Qt::PopupFocusReason) GuardedCall([&] { CancelMode(); });
}

void TCustomGridX::FocusChanged(QWidget* old, QWidget* now) {
  auto inEditor = [this](QWidget* w) {
    return w && inplaceEditor_ && (w == inplaceEditor_.get() || inplaceEditor_->isAncestorOf(w));
  };
  auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
  if (old == this) {
    InvalidateGrid();
    if (!inEditor(now)) {
      if (inplaceEditor_) HideEdit();
      // A drag ends when the focus goes: another window, a popup or deactivation.
      CancelMode();
    }
  }
  if (now == this && !inEditor(old)) {
    InvalidateGrid();
    UpdateEdit();
  }
  const bool inWindow = now && now->window() == window();
  const bool backElsewhere = !inside(old) && inWindow && !inside(now);
  const bool leftWithWindow = leftWithWindow_;
  // Set before any leave handler runs: it may free the grid.
  leftWithWindow_ = !inWindow && (inside(old) || leftWithWindow);
  // Leaving the grid and its editor for another control of the same window.
  if (inside(old) && inWindow && !inside(now)) DoExit();
  // The editor left for another window, and the focus comes back to another control of this one
  // (clicked while the other window was active): the leaving its own focus change never told.
  else if (backElsewhere && inplaceEditor_ && inplaceCol_ != -1 && inplaceEditor_->AwayWithItsWindow()) {
    inplaceEditor_->CheckBeforeHiding();
    DoExit();
  }
  // The same with no editor open: the grid itself had the focus.
  else if (backElsewhere && leftWithWindow) DoExit();
}

}  // namespace velmora::grid
