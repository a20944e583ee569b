// The drop-down list box: model, delegate, whole-row sizing, mouse tracking, type-ahead and the
// grip that follows the direction the list opened in.
#include "grid/base/tools/popup_listbox.h"

#include "grid/base/tools/color.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/text_draw.h"
#include "grid/base/tools/typed_text.h"
#include "grid/base/tools/window_mnemonic.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace velmora::grid {

// --- item objects

bool TPopupListboxItemX::CanFocus(TPopupListboxX*, int) { return true; }
void TPopupListboxItemX::DrawItem(TPopupListboxX* sender, int itemIndex, QPainter& painter,
                                  const QRect& rect, bool selected, bool) {
  sender->DefaultDrawItem(itemIndex, painter, rect, selected);
}
void TPopupListboxItemX::MouseDown(TPopupListboxX*, int, const QPoint&, Qt::MouseButton,
                                   Qt::KeyboardModifiers) {}
void TPopupListboxItemX::MouseMove(TPopupListboxX*, int, const QPoint&, Qt::KeyboardModifiers) {}
void TPopupListboxItemX::MouseUp(TPopupListboxX* sender, int itemIndex, const QPoint&,
                                 Qt::MouseButton, Qt::KeyboardModifiers, bool& isCloseListbox) {
  isCloseListbox = CloseOnExecute(sender, itemIndex);
}
void TPopupListboxItemX::KeyPress(TPopupListboxX*, int, QChar&, Qt::KeyboardModifiers, bool&) {}
bool TPopupListboxItemX::CloseOnExecute(TPopupListboxX*, int) { return true; }
void TPopupListboxItemX::Execute(TPopupListboxX*, int) {}

TPopupListboxItemX& DefaultPopupListboxItemX() {
  static TPopupListboxItemX item;
  return item;
}

// --- model: the own items or the outside list

class TPopupListboxX::Model : public QAbstractListModel {
 public:
  struct Item {
    QString text;
    TPopupListboxItemX* object = nullptr;
  };

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    if (parent.isValid()) return 0;
    return outside ? int(outside->size()) : int(items.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return Text(index.row());
  }
  QString Text(int row) const {
    if (outside) return row >= 0 && row < outside->size() ? outside->at(row) : QString();
    return row >= 0 && row < int(items.size()) ? items[size_t(row)].text : QString();
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Append(const QString& text, TPopupListboxItemX* object) {
    const int row = int(items.size());
    beginInsertRows(QModelIndex(), row, row);
    items.push_back({text, object});
    endInsertRows();
  }

  std::vector<Item> items;
  const QStringList* outside = nullptr;
};

// --- delegate: every row is drawn by the list's own DrawItem

class TPopupListboxX::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TPopupListboxX* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    GuardedCall([&] {
      const bool selected = option.state & QStyle::State_Selected;
      // The edit keeps the focus while the list is open, so the view never marks its current
      // item as focused; the list draws it as the owner's focused item all the same.
      const bool focused = index.row() == list_->ItemIndex();
      list_->DrawItem(index.row(), *painter, option.rect, selected, focused);
    });
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(1, list_->ItemHeight());
  }

 private:
  TPopupListboxX* list_;
};

// --- list

TPopupListboxX::TPopupListboxX(QWidget* owner)
    : QListView(nullptr), model_(new Model), owner_(owner) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  // Below the scroll-bar size a list cannot be worked, whoever resizes it.
  setMinimumSize(VerticalScrollBarWidthX(), HorizontalScrollBarHeightX());
  setModel(model_);
  setItemDelegate(new Delegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  Clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
  sizeGrip_ = new TSizeGripX(this);
  sizeGrip_->installEventFilter(this);
  sizeGrip_->SetTriangleWindow(true);
  UpdateGripSpace();
}

// The bar leaves room for the grip only while the grip is shown.
void TPopupListboxX::UpdateGripSpace() { gripSpace_.Update(*this, *sizeGrip_, !sizeGrip_->isHidden()); }

bool TPopupListboxX::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_ && event->type() == QEvent::InputMethod && isVisible()) {
    GuardedCall([&] { InputMethodCommit(static_cast<QInputMethodEvent*>(event)); });
    return true;
  }
  if (watched == sizeGrip_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    GuardedCall([&] { UpdateGripSpace(); });
  return QListView::eventFilter(watched, event);
}

TPopupListboxX::~TPopupListboxX() {
  setModel(nullptr);
  delete model_;
}

void TPopupListboxX::SetItems(const QStringList& items) {
  model_->items.clear();
  for (const QString& text : items) model_->items.push_back({text, nullptr});
  if (sorted_) {
    std::stable_sort(model_->items.begin(), model_->items.end(), [](const auto& a, const auto& b) {
      return a.text.toCaseFolded().localeAwareCompare(b.text.toCaseFolded()) < 0;
    });
  }
  model_->Reset();
}

void TPopupListboxX::AddItem(const QString& text, TPopupListboxItemX* object) {
  model_->Append(text, object);
}

int TPopupListboxX::Count() const { return model_->rowCount(); }
QString TPopupListboxX::ItemText(int index) const { return model_->Text(index); }

TPopupListboxItemX* TPopupListboxX::ItemObject(int index) const {
  if (model_->outside || index < 0 || index >= int(model_->items.size())) return nullptr;
  return model_->items[size_t(index)].object;
}

TPopupListboxItemX* TPopupListboxX::ObjectOf(int index) const {
  return useItemObjects_ ? ItemObject(index) : nullptr;
}

void TPopupListboxX::SetItemList(const QStringList* list) {
  itemList_ = list;
  model_->outside = list;
  model_->Reset();
}

void TPopupListboxX::SetImages(TImageListX* images) {
  images_ = images;
  viewport()->update();
}

int TPopupListboxX::ItemIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TPopupListboxX::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) {
    setCurrentIndex(QModelIndex());
    clearSelection();
    return;
  }
  setCurrentIndex(model_->index(index));
}

int TPopupListboxX::TopIndex() const { return verticalScrollBar()->value(); }
void TPopupListboxX::SetTopIndex(int index) { verticalScrollBar()->setValue(index); }

int TPopupListboxX::GetTextHeight() const { return QFontMetrics(font()).height(); }
int TPopupListboxX::ItemHeight() const { return itemHeight_ > 0 ? itemHeight_ : GetTextHeight(); }

void TPopupListboxX::SetItemHeight(int height) {
  itemHeight_ = height;
  model_->Reset();
}

int TPopupListboxX::GetBorderHeight() const { return 2 * frameWidth(); }

void TPopupListboxX::SetRowCount(int rows) {
  SetBounds(x(), y(), width(), std::max(rows, 1) * ItemHeight() + GetBorderHeight());
}

void TPopupListboxX::SetBounds(int left, int top, int width, int height) {
  const int rows = std::max(1, (height - GetBorderHeight()) / std::max(ItemHeight(), 1));
  rowCount_ = rows;
  // Below the scroll-bar size a list cannot be worked.
  width = std::max(width, VerticalScrollBarWidthX());
  setGeometry(left, top, width, GetBorderHeight() + rows * ItemHeight());
}

void TPopupListboxX::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  GuardedCall([&] {
    sizeChanged_ = true;
    int rows = std::max(1, (height() - GetBorderHeight()) / std::max(ItemHeight(), 1));
    while (GetBorderHeight() + rows * std::max(ItemHeight(), 1) < minimumHeight()) ++rows;
    const int snapped = GetBorderHeight() + rows * ItemHeight();
    rowCount_ = rows;
    if (height() != snapped && !snapping_) {
      // Resizes from elsewhere (the grip, a layout) end on whole rows too. Opened above its
      // owner (the grip on top), the list keeps its bottom edge on the owner.
      const bool above = sizeGrip_->Position() == gcTopLeftX || sizeGrip_->Position() == gcTopRightX;
      const int bottom = y() + height();
      ScopedFlagX snapping(snapping_);
      resize(width(), snapped);
      if (above) move(x(), bottom - snapped);
    }
    sizeGrip_->UpdatePosition();
    sizeGrip_->raise();
  });
}

void TPopupListboxX::InvalidateItem(int index) {
  if (index < 0 || index >= Count()) return;
  viewport()->update(visualRect(model_->index(index)));
}

int TPopupListboxX::ItemAtPos(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

int TPopupListboxX::ItemAtPosNearest(const QPoint& pos) const {
  QPoint p = pos;
  if (p.x() < 0 || p.x() >= viewport()->width()) p.setX(0);
  if (p.y() < 0) return Count() > 0 ? TopIndex() : -1;
  if (p.y() >= viewport()->height()) {
    const int last = TopIndex() + viewport()->height() / std::max(ItemHeight(), 1) - 1;
    return std::min(last, Count() - 1);
  }
  return ItemAtPos(p);
}

void TPopupListboxX::DefaultDrawItem(int index, QPainter& painter, const QRect& rect, bool selected) {
  painter.save();
  painter.fillRect(rect, ToQColor(selected ? clHighlight : clWindow, &palette()));
  painter.setPen(ToQColor(selected ? clHighlightText : clWindowText, &palette()));
  int textX = rect.left() + 2;
  if (images_) {
    const int column = images_->Width() + 4;
    int imageIndex = index;
    if (OnGetImageIndex) OnGetImageIndex(owner_ ? static_cast<QObject*>(owner_.data()) : this, index, imageIndex);
    const QRect imageRect(isRightToLeft() ? rect.right() - column + 1 : rect.left(), rect.top(), column, rect.height());
    DrawImageListImageCenteredX(painter, imageRect, *images_, imageIndex, selected);
    textX = rect.left() + images_->Width() + 5;
  }
  const QFontMetrics fm(font());
  // One line: a line end shows as a blank, as the point's drawing would join the letters.
  const QString text = LineEndsAsBlanksX(ItemText(index));
  if (isRightToLeft()) {
    const int right = images_ ? rect.right() - images_->Width() - 4 : rect.right();
    textX = right - fm.horizontalAdvance(text) - 2;
  }
  painter.setClipRect(rect);
  painter.drawText(QPoint(textX, rect.top() + fm.ascent()), text);
  painter.restore();
}

void TPopupListboxX::DrawItem(int index, QPainter& painter, const QRect& rect, bool selected,
                              bool focused) {
  TPopupListboxItemX* object = ObjectOf(index);
  if (object && !object->CanFocus(this, index)) focused = false;
  if (object) {
    object->DrawItem(this, index, painter, rect, selected, focused);
  } else {
    DefaultDrawItem(index, painter, rect, selected);
  }
  if (focused && selected) {
    // The focus frame covers the text part only.
    QRect textPart = rect;
    if (images_) {
      const int column = images_->Width() + 4;
      if (isRightToLeft()) textPart.setRight(rect.right() - column);
      else textPart.setLeft(rect.left() + column);
    }
    DrawFocusRectX(*this, painter, textPart, ToQColor(clHighlight, &palette()));
  }
}

bool TPopupListboxX::event(QEvent* event) {
  if (event->type() == PrivateMessageEventX::TypeOf(pmDropDownDirectionX)) {
    GuardedCall([&] { DirectionChanged(int(static_cast<PrivateMessageEventX*>(event)->WParam())); });
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    // The scroll area leaves presses on its own frame unhandled; one outside the list is its
    // close, so it is taken here.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!rect().contains(mouse->position().toPoint())) {
      GuardedCall([&] { mousePressEvent(mouse); });
      return true;
    }
  }
  if (event->type() == QEvent::InputMethod) {
    GuardedCall([&] { InputMethodCommit(static_cast<QInputMethodEvent*>(event)); });
    return true;
  }
  if (event->type() == QEvent::Wheel) {
    // While the list is open the wheel comes to it from anywhere, also onto its frame, which
    // the scroll area would leave unhandled.
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  bool result = false;
  GuardedCall([&] { result = QListView::event(event); });
  return result;
}

void TPopupListboxX::DirectionChanged(int direction) {
  sizeGrip_->ChangePositionForDirection(direction);
  UpdateGripSpace();
}

void TPopupListboxX::SelectString(const QString& prefix) {
  for (int i = 0; i < Count(); ++i) {
    if (ItemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
      SetItemIndex(i);
      return;
    }
  }
}

void TPopupListboxX::KeyPress(QChar key) { TypeChar(QString(key), QGuiApplication::keyboardModifiers()); }

namespace {

// The first character of typed text, both halves of a pair beyond the basic plane.
QString FirstCharacter(const QString& text) {
  if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()) return text.left(2);
  return text.left(1);
}

qsizetype CharacterCount(const QString& text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++count)
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
  return count;
}

}  // namespace

QChar TPopupListboxX::TypeChar(QString typed, Qt::KeyboardModifiers shift) {
  if (typed.isEmpty()) return QChar();
  if (TPopupListboxItemX* object = ObjectOf(ItemIndex())) {
    bool close = false;
    QChar key = typed.at(0);
    object->KeyPress(this, ItemIndex(), key, shift, close);
    // A changed key replaces the whole character.
    if (key != typed.at(0)) typed = key.isNull() ? QString() : QString(key);
  }
  if (typed.isEmpty()) return QChar();
  const ushort code = typed.at(0).unicode();
  if (code == 8 || code == 27) {
    searchText_.clear();
    return typed.at(0);
  }
  if (code <= 31 || code == 127) return typed.at(0);
  const qint64 now = Clock();
  if (now - lastKeyTick_ > kSearchResetMs) searchText_.clear();
  lastKeyTick_ = now;
  if (CharacterCount(searchText_) < kMaxSearchLength) searchText_ += typed;
  SelectString(searchText_);
  return typed.at(0);
}

bool TPopupListboxX::NavigateByKey(int key, Qt::KeyboardModifiers shift) {
  const bool ctrl = shift & Qt::ControlModifier;
  const bool alt = shift & Qt::AltModifier;
  const int last = Count() - 1;
  const int page = std::max(RowCount() - 1, 1);
  int index = ItemIndex();
  switch (key) {
    case Qt::Key_Up: if (alt) return false; index = std::max(index - 1, 0); break;
    case Qt::Key_Down: if (alt) return false; index = std::min(index + 1, last); break;
    case Qt::Key_PageUp: index = std::max(index - page, 0); break;
    case Qt::Key_PageDown: index = std::min(index + page, last); break;
    case Qt::Key_Home: if (!ctrl) return false; index = 0; break;
    case Qt::Key_End: if (!ctrl) return false; index = last; break;
    default: return false;
  }
  // A row that cannot be chosen (a separator) is passed over in the key's direction, or
  // against it at the end of the list.
  const int step = key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home ? -1 : 1;
  const auto choosable = [this](int row) {
    TPopupListboxItemX* object = ObjectOf(row);
    return !object || object->CanFocus(this, row);
  };
  if (index >= 0 && !choosable(index)) {
    int found = -1;
    for (int row = index + step; row >= 0 && row <= last && found < 0; row += step)
      if (choosable(row)) found = row;
    for (int row = index - step; row >= 0 && row <= last && found < 0; row -= step)
      if (choosable(row)) found = row;
    if (found < 0) return true;
    index = found;
  }
  SetItemIndex(index);
  if (index >= 0) scrollTo(model_->index(index));
  return true;
}

void TPopupListboxX::keyPressEvent(QKeyEvent* event) {
  GuardedCall([&] {
    // Alt+Enter leaves the open list as it is: neither a mnemonic nor the list's Enter.
    if (IsAltEnterX(event->key(), event->modifiers())) {
      event->accept();
      return;
    }
    const QString text = event->text();
    const QChar ch = text.isEmpty() ? QChar() : text.at(0);
    // Alt with a letter is the window's mnemonic, never a typed character.
    const bool mnemonic = IsWindowMnemonicX(event->key(), event->modifiers());
    // Backspace and Esc clear the search; printable characters extend it.
    const bool searchKey =
        !mnemonic && (ch.unicode() == 8 || ch.unicode() == 27 || (ch.unicode() > 31 && ch.unicode() != 127));
    if (mnemonic && owner_ && owner_->isVisible() && !ownerTakesTyping_) {
      // The list holds the keyboard, which keeps the key from the window's shortcuts: it closes
      // untaken and the owner, holding the focus, passes the key on again, without its letter.
      const QPointer<QWidget> owner = owner_;
      close();
      if (!owner) return;
      QKeyEvent again(QEvent::KeyPress, event->key(), event->modifiers());
      QCoreApplication::sendEvent(owner, &again);
      return;
    }
    if (owner_ && owner_->isVisible() && (ownerTakesTyping_ || (!searchKey && !mnemonic))) {
      // The focus stays with the owner: it decides what a key does to the list.
      QKeyEvent copy(event->type(), event->key(), event->modifiers(), text);
      QCoreApplication::sendEvent(owner_, &copy);
      event->setAccepted(copy.isAccepted());
      return;
    }
    if (!ch.isNull() && !mnemonic) {
      // A row's object may take the character or change it.
      const QChar left = TypeChar(FirstCharacter(text), event->modifiers());
      if (left.unicode() == 27) close();
      if (searchKey || left.isNull()) return;
    }
    QListView::keyPressEvent(event);
  });
}

// The owner keeps the focus, so it hears the keys let go as well (Ctrl released ends what it
// gathers under Ctrl); the list does nothing with them.
void TPopupListboxX::keyReleaseEvent(QKeyEvent* event) {
  if (!owner_ || !owner_->isVisible()) {
    QListView::keyReleaseEvent(event);
    return;
  }
  QWidget* target = owner_->focusProxy() ? owner_->focusProxy() : owner_.data();
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
  GuardedCall([&] { QCoreApplication::sendEvent(target, &copy); });
  event->setAccepted(copy.isAccepted());
}

// Committed text is typed, character by character; a composition is the owner's to show.
void TPopupListboxX::InputMethodCommit(QInputMethodEvent* event) {
  event->accept();
  if (owner_ && owner_->isVisible() && ownerTakesTyping_) {
    QWidget* target = owner_->focusProxy() ? owner_->focusProxy() : owner_.data();
    QCoreApplication::sendEvent(target, event);
    return;
  }
  if (!IsPlainCommit(*event)) return;
  for (const auto& key : TypedKeyEvents(event->commitString())) keyPressEvent(key.get());
}

void TPopupListboxX::showEvent(QShowEvent* event) {
  QListView::showEvent(event);
  // The owner keeps the application's focus while the list shows, so an input method commits
  // to it; an owner that does not type hands that text to the list.
  if (owner_ && !ownerTakesTyping_) owner_->installEventFilter(this);
}

void TPopupListboxX::hideEvent(QHideEvent* event) {
  if (owner_) owner_->removeEventFilter(this);
  QListView::hideEvent(event);
}

// Presses, moves and releases over the entries reach the list through its viewport, those
// elsewhere (on the frame, outside in popup mode) directly: the global point says where either is.
QPoint TPopupListboxX::ViewportPos(const QMouseEvent& event) const {
  return viewport()->mapFromGlobal(event.globalPosition().toPoint());
}

void TPopupListboxX::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (!rect().contains(event->position().toPoint())) {
      // A press outside closes the list; on the owner's button it must not open it again.
      TakeMouseClickMessageX(this, ownerButton_, *event);
      close();
      return;
    }
    if (!IsClickButtonX(event->button())) return;
    closeOnRelease_ = true;
    QListView::mousePressEvent(event);
    const QPoint p = ViewportPos(*event);
    const int index = ItemAtPos(p);
    if (TPopupListboxItemX* object = ObjectOf(index)) {
      object->MouseDown(this, index, p, event->button(), event->modifiers());
    }
  });
}

// The second press of a double click is a press like the first: the row's object sees it.
void TPopupListboxX::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TPopupListboxX::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    const QPoint p = ViewportPos(*event);
    int index = ItemAtPos(p);
    if (index < 0) index = ItemAtPosNearest(p);
    if (p != lastMouse_) {
      if (index >= 0) SetItemIndex(index);
      if (event->buttons() == Qt::NoButton && index != hotItem_) {
        InvalidateItem(hotItem_);
        InvalidateItem(index);
        hotItem_ = index;
      }
    }
    if (TPopupListboxItemX* object = ObjectOf(index)) object->MouseMove(this, index, p, event->modifiers());
    lastMouse_ = p;
  });
}

void TPopupListboxX::mouseReleaseEvent(QMouseEvent* event) {
  GuardedCall([&] {
    // The extra buttons' release neither picks an item nor closes the list.
    if (!IsClickButtonX(event->button())) return;
    closeOnRelease_ = true;
    const QPoint p = ViewportPos(*event);
    int index = ItemAtPos(p);
    if (index < 0) index = ItemAtPosNearest(p);
    if (TPopupListboxItemX* object = ObjectOf(index)) {
      // The row's action may free the list with its owner.
      const QPointer<TPopupListboxX> alive(this);
      object->MouseUp(this, index, p, event->button(), event->modifiers(), closeOnRelease_);
      if (!alive) return;
    }
    QListView::mouseReleaseEvent(event);
    if (OnMouseUp) OnMouseUp(this, event->button(), p);
  });
}

void TPopupListboxX::wheelEvent(QWheelEvent* event) {
  GuardedCall([&] {
    const int notches = wheelNotches_.Add(event->angleDelta().y());
    if (notches != 0) SetTopIndex(TopIndex() - notches);
    event->accept();
  });
}

void TPopupListboxX::enterEvent(QEnterEvent* event) {
  InvalidateItem(ItemIndex());
  QListView::enterEvent(event);
}

void TPopupListboxX::leaveEvent(QEvent* event) {
  InvalidateItem(ItemIndex());
  QListView::leaveEvent(event);
}

}  // namespace velmora::grid
