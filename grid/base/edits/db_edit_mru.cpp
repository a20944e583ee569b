// The edit's recent-values list: opening and closing it while the user types, filling and
// placing it, the keys and the wheel it takes while open, and a chosen entry becoming the text.
#include "grid/base/edits/db_edit.h"

#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/size_grip.h"
#include "grid/base/tools/window_mnemonic.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace velmora::grid {

TMRUListboxX* TCustomDBEditX::CreateMRUListbox() {
  auto* list = new TMRUListboxX(this);
  list->setParent(this, list->windowFlags());
  list->SetSorted(true);
  list->hide();
  return list;
}

TMRUListboxX* TCustomDBEditX::MRUListbox() {
  if (!mruListbox_) {
    mruListbox_ = CreateMRUListbox();
    mruListbox_->installEventFilter(this);
    // A drag begun in the edit's text passes over the list's rows and bar on its way.
    for (QWidget* part : {mruListbox_->viewport(), static_cast<QWidget*>(mruListbox_->ScrollBar()),
                          static_cast<QWidget*>(mruListbox_->SizeGrip())})
      part->installEventFilter(this);
    mruListbox_->OnMouseUp = [this](TPopupListboxX* list, Qt::MouseButton button, const QPoint& pos) {
      if (mruList_.DroppedDown && button == Qt::LeftButton) mruList_.CloseUp(list->viewport()->rect().contains(pos));
    };
  }
  return mruListbox_;
}

void TCustomDBEditX::ConnectBody() {
  // Only what the user types opens the list; the edit's own text changes do not.
  if (QLineEdit* line = LineBody())
    connect(line, &QLineEdit::textEdited, this, [this] { GuardedCall([this] { UpdateMRUListVisibility(); }); });
  if (QPlainTextEdit* wrap = WrapBody()) {
    connect(wrap, &QPlainTextEdit::textChanged, this, [this] {
      if (typingIntoBody_) GuardedCall([this] { UpdateMRUListVisibility(); });
    });
    // The word-wrapped body's menu comes from its viewport.
    wrap->viewport()->installEventFilter(this);
  }
}

void TCustomDBEditX::UpdateMRUListVisibility() {
  const QString empty = IsMasked() ? FormatMaskText(EditMask(), QString()) : QString();
  const QString text = Text();
  if (mruList_.DroppedDown && text == empty) {
    mruList_.CloseUp(false);
    return;
  }
  if (mruList_.Active() && isVisible() && !droppedDown_ && text != empty && Body()->hasFocus()) mruList_.DropDown();
}

void TCustomDBEditX::MRUDropDown() {
  TMRUListboxX* list = MRUListbox();
  QStringList entries;
  bool filled = false;
  try {
    filled = mruList_.FilterItemsTo(entries, Text());
  } catch (...) {
    // An open list would go on showing the entries of the text before.
    mruList_.CloseUp(false);
    throw;
  }
  if (!filled) {
    mruList_.CloseUp(false);
    return;
  }
  const int rows = std::min(int(entries.size()), mruList_.Rows());
  // As wide as the text area and under it; below the edit's frame, so that the frame shows.
  const QRect area = GetEditRect();
  const QPoint topLeft = Body()->mapToGlobal(area.topLeft());
  const QRect screenArea(topLeft, QSize(area.width(), mapToGlobal(QPoint(0, height())).y() - topLeft.y()));
  auto place = [&] {
    list->resize(mruList_.DropDownWidth > 0 ? mruList_.DropDownWidth : screenArea.width(),
                 std::max(rows, 1) * list->ItemHeight() + list->GetBorderHeight());
    list->move(PlaceDropDownWindowX(screenArea, list, 0));
  };
  if (mruList_.DroppedDown) {
    // Filled anew, the list shows its entries from the first.
    list->SetItems(entries);
    list->SetTopIndex(0);
    if (entries.isEmpty()) {
      mruList_.CloseUp(false);
      return;
    }
    const bool resized = list->SizeChanged();
    place();
    list->SetSizeChanged(resized);
    list->UpdateScrollBar();
    return;
  }
  if (entries.isEmpty()) return;
  QPalette p = list->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Base));
  list->setPalette(p);
  list->setFont(font());
  list->SetItemHeight(QFontMetrics(font()).height());
  list->SetItems(entries);
  list->SetTopIndex(0);
  list->SetItemIndex(-1);
  place();
  list->SizeGrip()->show();
  list->show();
  list->UpdateScrollBar();
  mruList_.DroppedDown = true;
  list->SetSizeChanged(false);
  list->SizeGrip()->OnParentResized = [this](TSizeGripX*) { StoreMRUListSize(); };
}

void TCustomDBEditX::StoreMRUListSize() {
  if (!mruList_.DroppedDown || !mruListbox_) return;
  mruList_.SetRows(mruListbox_->RowCount());
  mruList_.DropDownWidth = mruListbox_->width();
}

void TCustomDBEditX::MRUCloseUp(bool accept) {
  if (!mruList_.DroppedDown) return;
  mruList_.DroppedDown = false;
  // A button held through the list since an earlier press never gets its release once the list
  // is gone: closing ends that press (a press that itself closes the list is handed its release).
  // A drag in the text ends its hold on the list too, or the list opened again would pass the
  // pointer on to the text.
  QPointer<QWidget> held = mruMouseTarget_;
  mruMouseTarget_ = nullptr;
  if (auto* button = qobject_cast<TEditButtonControlX*>(held.data())) button->CancelMode();
  TMRUListboxX* list = mruListbox_;
  list->SizeGrip()->OnParentResized = nullptr;
  const bool hadFocus = list->hasFocus();
  list->hide();
  if (hadFocus) Body()->setFocus();
  if (accept && !readOnly_ && dataLink_->Edit()) {
    const int index = list->ItemIndex();
    if (index >= 0) {
      InternalSetText(list->ItemText(index));
      if (Body()->hasFocus()) SelectAll();
    }
  }
}

bool TCustomDBEditX::MRUListboxMouse(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  if (!mruList_.DroppedDown || !mruListbox_) {
    mruMouseTarget_ = nullptr;
    return false;
  }
  // The open list holds the pointer; a press into the edit's text or on one of its buttons is the
  // edit's, as on a list that does not: it places the caret, selects or clicks the button, and the
  // list stays open (a drop-down the button opens closes it).
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  const bool pressed = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  // Another button pressed while a relayed left press is held belongs to that press, as the
  // pointer does: the list stays open and the left release still comes this way. Pressed twice
  // quickly, its second press arrives as a double click.
  if (pressed && mruMouseTarget_ && mouse->button() != Qt::LeftButton && (mouse->buttons() & Qt::LeftButton)) {
    ForwardMRUMouse(mouse, mruMouseTarget_);
    return true;
  }
  if (pressed) {
    QWidget* text = WrapBody() ? WrapBody()->viewport() : Body();
    QWidget* under = mruListbox_->rect().contains(mruListbox_->mapFromGlobal(global))
                         ? nullptr
                         : childAt(mapFromGlobal(global));
    const bool onButton = std::any_of(buttonControls_.begin(), buttonControls_.end(),
                                      [under](const ButtonEntry& entry) { return under && entry.control == under; });
    mruMouseTarget_ = mouse->button() == Qt::LeftButton && under && (under == text || onButton) ? under : nullptr;
    if (!mruMouseTarget_) return false;
  } else if (!mruMouseTarget_) {
    return false;
  }
  QPointer<QWidget> target = mruMouseTarget_;
  if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) mruMouseTarget_ = nullptr;
  // A held spin button repeats on while the list stays open over it: its release comes this way.
  if (auto* button = qobject_cast<TEditButtonControlX*>(target.data()); button && pressed)
    button->SetPressRelay(mruListbox_);
  // While its press is being forwarded the target is no held press the list's closing ends.
  if (pressed) mruMouseTarget_ = nullptr;
  ForwardMRUMouse(mouse, target);
  if (pressed) mruMouseTarget_ = target;
  // The button's press may have closed the list (its own drop-down opened): the platform then
  // sends the release to no widget, and the button would never click. Its window hands it over.
  if (pressed && target && target != (WrapBody() ? WrapBody()->viewport() : Body()) && !mruList_.DroppedDown &&
      !QApplication::activePopupWidget()) {
    if (QWindow* handle = window()->windowHandle()) {
      handle->installEventFilter(this);
      mruReleaseWindow_ = handle;
    }
  }
  return true;
}

void TCustomDBEditX::ForwardMRUMouse(QMouseEvent* mouse, QWidget* target) {
  const QPointF global = mouse->globalPosition();
  QMouseEvent copy(mouse->type(), QPointF(target->mapFromGlobal(global.toPoint())), mouse->scenePosition(), global,
                   mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
  copy.setTimestamp(mouse->timestamp());
  QApplication::sendEvent(target, &copy);
}

bool TCustomDBEditX::MRUReleaseOfClosingPress(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress) return false;
  mruReleaseWindow_->removeEventFilter(this);
  mruReleaseWindow_ = nullptr;
  QPointer<QWidget> target = mruMouseTarget_;
  mruMouseTarget_ = nullptr;
  if (type != QEvent::MouseButtonRelease || !target || QApplication::activePopupWidget()) return false;
  ForwardMRUMouse(static_cast<QMouseEvent*>(event), target);
  return true;
}

bool TCustomDBEditX::MRUListKey(int& key, Qt::KeyboardModifiers shift) {
  if (!mruList_.DroppedDown || !mruListbox_) {
    const QString empty = IsMasked() ? FormatMaskText(EditMask(), QString()) : QString();
    if (key == Qt::Key_Backspace && Text() == empty && mruList_.Active() && isVisible() && !droppedDown_)
      mruList_.DropDown();
    return false;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
    mruList_.CloseUp(key != Qt::Key_Escape);
    key = 0;
    return true;
  }
  // With Alt the arrows and the page keys are the edit's (Alt+Down opens its own drop-down).
  const bool arrowOrPage =
      key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  if (arrowOrPage && (shift & Qt::AltModifier)) return false;
  if (IsWindowMnemonicX(key, shift)) {
    // Unaccepted, as a click on the mnemonic's control closes the list.
    mruList_.CloseUp(false);
    ResendMnemonic(key, shift);
    return true;
  }
  if (!mruListbox_->NavigateByKey(key, shift)) return false;
  mruListbox_->UpdateScrollBar();
  key = 0;
  return true;
}

}  // namespace velmora::grid
