// The drop-down of recent texts: a drop-down list box with a scroll bar of its own at the right
// edge, laid out around the size grip (from the top down to a bottom-right grip, from below a
// top-right grip down), shown only while the entries do not all fit.
#pragma once

#include "grid/base/tools/popup_listbox.h"

class QScrollBar;

namespace velmora::grid {

class TMRUListboxX : public TPopupListboxX {
  Q_OBJECT

 public:
  explicit TMRUListboxX(QWidget* owner = nullptr);

  QScrollBar* ScrollBar() const { return scrollBar_; }
  // Range, page and position from the rows, then the placement.
  void UpdateScrollBar();
  // The scroll bar's place at the right edge beside the grip.
  void UpdateScrollBarPos();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void DirectionChanged(int direction) override;

 private:
  QScrollBar* scrollBar_;
  bool layingOut_ = false;
};

}  // namespace velmora::grid
