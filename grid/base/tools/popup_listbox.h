// The list that drops down under combo-style edits, in-place editors and grid tool controls:
// a QListView over the Items in a Qt::Popup window that leaves the focus with its owner (keys
// go to the owner when one is set), tracks the mouse, searches as the user types, shows an
// image column, can read its texts from an outside list, lets item objects draw and act for
// their rows, always shows whole rows, and carries a size grip.
#pragma once

#include "grid/base/tools/image_list.h"
#include "grid/base/tools/size_grip.h"
#include "grid/base/tools/wheel_notches.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QInputMethodEvent;

namespace velmora::grid {

class TImageListX;
class TPopupListboxX;

// A row's object: draws and acts for its row when the list uses item objects.
class TPopupListboxItemX {
 public:
  virtual ~TPopupListboxItemX() = default;
  virtual bool CanFocus(TPopupListboxX* sender, int itemIndex);
  virtual void DrawItem(TPopupListboxX* sender, int itemIndex, QPainter& painter, const QRect& rect,
                        bool selected, bool focused);
  virtual void MouseDown(TPopupListboxX* sender, int itemIndex, const QPoint& pos,
                         Qt::MouseButton button, Qt::KeyboardModifiers shift);
  virtual void MouseMove(TPopupListboxX* sender, int itemIndex, const QPoint& pos,
                         Qt::KeyboardModifiers shift);
  virtual void MouseUp(TPopupListboxX* sender, int itemIndex, const QPoint& pos,
                       Qt::MouseButton button, Qt::KeyboardModifiers shift, bool& isCloseListbox);
  virtual void KeyPress(TPopupListboxX* sender, int itemIndex, QChar& key,
                        Qt::KeyboardModifiers shift, bool& isCloseListbox);
  virtual bool CloseOnExecute(TPopupListboxX* sender, int itemIndex);
  virtual void Execute(TPopupListboxX* sender, int itemIndex);
};

// The shared default item object.
TPopupListboxItemX& DefaultPopupListboxItemX();

class TPopupListboxX : public QListView {
  Q_OBJECT

 public:
  explicit TPopupListboxX(QWidget* owner = nullptr);
  ~TPopupListboxX() override;

  // Own items (texts and optional objects), used while no outside item list is set.
  void SetItems(const QStringList& items);
  // A sorted list shows the items it is given in alphabetical order, without case.
  void SetSorted(bool value) { sorted_ = value; }
  bool Sorted() const { return sorted_; }
  void AddItem(const QString& text, TPopupListboxItemX* object = nullptr);
  int Count() const;
  QString ItemText(int index) const;
  TPopupListboxItemX* ItemObject(int index) const;
  // An outside list the texts are read from (null goes back to the own items).
  void SetItemList(const QStringList* list);
  const QStringList* GetItemList() const { return itemList_; }
  void SetUseItemObjects(bool value) { useItemObjects_ = value; }
  bool UseItemObjects() const { return useItemObjects_; }
  void SetImages(TImageListX* images);
  TImageListX* Images() const { return images_; }
  // After the list handled a button release (point in the rows' coordinates); owners close
  // the list here when CloseOnRelease is set.
  std::function<void(TPopupListboxX* sender, Qt::MouseButton button, const QPoint& pos)> OnMouseUp;
  // Called with the list's owner; may change the picture index of a row.
  std::function<void(QObject* sender, int itemIndex, int& imageIndex)> OnGetImageIndex;

  int ItemIndex() const;
  void SetItemIndex(int index);
  int TopIndex() const;
  void SetTopIndex(int index);
  int HotItem() const { return hotItem_; }

  int ItemHeight() const;
  void SetItemHeight(int height);
  int GetTextHeight() const;
  int GetBorderHeight() const;
  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);
  // Any height is cut down to whole rows (at least one) plus the borders.
  void SetBounds(int left, int top, int width, int height);
  void InvalidateItem(int index);
  int ItemAtPos(const QPoint& pos) const;
  int ItemAtPosNearest(const QPoint& pos) const;

  TSizeGripX* SizeGrip() const { return sizeGrip_; }
  // Set on every size change; owners save and restore it around their own resizing.
  bool SizeChanged() const { return sizeChanged_; }
  void SetSizeChanged(bool value) { sizeChanged_ = value; }
  bool CloseOnRelease() const { return closeOnRelease_; }

  // The control whose press must not reopen the list when that press closed it.
  void SetOwnerButton(QWidget* button) { ownerButton_ = button; }
  QWidget* Owner() const { return owner_; }

  // Type-ahead: a pause longer than this starts a new search; at most kMaxSearchLength chars.
  static constexpr qint64 kSearchResetMs = 2000;
  static constexpr int kMaxSearchLength = 32;
  std::function<qint64()> Clock;
  const QString& SearchText() const { return searchText_; }
  // The list's own character handling: the selected row's object first, then the search.
  void KeyPress(QChar key);
  // Typed characters and committed text go to a visible owner, which types them into its own
  // text (an edit). A list whose owner does not type (a grid under its title list) searches
  // them itself; other keys still go to the owner.
  void SetOwnerTakesTyping(bool value) { ownerTakesTyping_ = value; }
  bool OwnerTakesTyping() const { return ownerTakesTyping_; }
  // The keys an owner hands to its open list: Up and Down (without Alt), Page Up and Page
  // Down, Ctrl+Home and Ctrl+End move the selection. False for any other key.
  bool NavigateByKey(int key, Qt::KeyboardModifiers shift);

  virtual void DefaultDrawItem(int index, QPainter& painter, const QRect& rect, bool selected);
  virtual void DrawItem(int index, QPainter& painter, const QRect& rect, bool selected, bool focused);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  virtual void DirectionChanged(int direction);

 private:
  QPoint ViewportPos(const QMouseEvent& event) const;
  class Model;
  class Delegate;
  void SelectString(const QString& prefix);
  // Keeps the scroll bar's end free where the grip sits in a right-hand corner.
  void UpdateGripSpace();
  TPopupListboxItemX* ObjectOf(int index) const;
  // One typed character (both halves of a pair beyond the basic plane): the row's object, then
  // the search; the character the object left.
  QChar TypeChar(QString typed, Qt::KeyboardModifiers shift);
  void InputMethodCommit(QInputMethodEvent* event);

  Model* model_;
  QPointer<QWidget> owner_;
  QPointer<QWidget> ownerButton_;
  QPointer<TImageListX> images_;
  QPoint lastMouse_{-1, -1};
  int rowCount_ = 1;
  QString searchText_;
  qint64 lastKeyTick_ = 0;
  TSizeGripX* sizeGrip_;
  bool sizeChanged_ = false;
  const QStringList* itemList_ = nullptr;
  int hotItem_ = -1;
  bool useItemObjects_ = false;
  bool sorted_ = false;
  bool ownerTakesTyping_ = true;
  bool closeOnRelease_ = false;
  int itemHeight_ = 0;
  bool snapping_ = false;
  TGripSpaceX gripSpace_;
  WheelNotchesX wheelNotches_;
};

}  // namespace velmora::grid
