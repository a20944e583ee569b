// Popup menus whose items may act without closing the menu (check marks and sort choices of
// the grids' title menus): a TMenuItemX with CloseMenuOnClick off runs on a click or on Enter
// and the menu stays shown, repainted. A click is a press and a release of the left or right
// button inside one menu, as the menu's own items take it. Only a TPopupMenuX (and the submenus it opens) treats
// items so; in a plain QMenu every item closes the menu as usual.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace velmora::grid {

class TMenuItemX : public QAction {
  Q_OBJECT

 public:
  using QAction::QAction;
  bool CloseMenuOnClick() const { return closeMenuOnClick_; }
  void SetCloseMenuOnClick(bool value) { closeMenuOnClick_ = value; }

 private:
  bool closeMenuOnClick_ = true;
};

class TPopupMenuX : public QMenu {
  Q_OBJECT

 public:
  explicit TPopupMenuX(QWidget* parent = nullptr);
  void Popup(int x, int y) { popup(QPoint(x, y)); }
  // A context request (right click, menu key) pops the menu up only while this is on.
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool value) { autoPopup_ = value; }
  // The control the menu was last popped up for.
  QWidget* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(QWidget* value) { popupComponent_ = value; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a keep-open item of the menu; false for every other action (the menu then closes).
  static bool ClickKeepOpenItem(QMenu* menu, QAction* action);
  void WatchSubmenus(QMenu* menu);

  // The menu the last button press landed in: a release counts only in that menu.
  QPointer<QMenu> pressedIn_;
  QPointer<QWidget> popupComponent_;
  bool autoPopup_ = true;
};

}  // namespace velmora::grid
