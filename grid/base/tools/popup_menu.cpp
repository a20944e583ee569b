// Keep-open items: the menu's release and Enter handling is taken over for them, so the item
// runs and the menu is only repainted.
#include "grid/base/tools/popup_menu.h"

#include "grid/base/tools/error_reporter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace velmora::grid {

TPopupMenuX::TPopupMenuX(QWidget* parent) : QMenu(parent) { installEventFilter(this); }

bool TPopupMenuX::ClickKeepOpenItem(QMenu* menu, QAction* action) {
  auto* item = qobject_cast<TMenuItemX*>(action);
  if (!item || item->CloseMenuOnClick() || !item->isEnabled() || item->menu() || item->isSeparator()) {
    return false;
  }
  // The item's handler may free the menu, or the window that owns it.
  const QPointer<QMenu> alive(menu);
  item->trigger();
  if (alive) alive->update();
  return true;
}

void TPopupMenuX::WatchSubmenus(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      sub->removeEventFilter(this);
      sub->installEventFilter(this);
    }
  }
}

bool TPopupMenuX::eventFilter(QObject* watched, QEvent* event) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (!menu) return QMenu::eventFilter(watched, event);
  bool consumed = false;
  GuardedCall([&] {
    switch (event->type()) {
      case QEvent::Show:
        WatchSubmenus(menu);
        break;
      case QEvent::Hide:
        if (pressedIn_ == menu) pressedIn_ = nullptr;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // A press outside closes the menu, and its release never comes here: it starts no click.
        pressedIn_ = menu->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()) ? menu : nullptr;
        break;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release whose press began outside the menu (the click that opened it) runs nothing.
        const bool pressedHere = pressedIn_ == menu;
        pressedIn_ = nullptr;
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton) {
          // The menu would run the item on any button: the middle and extra ones choose nothing.
          consumed = true;
        } else if (pressedHere) {
          consumed = ClickKeepOpenItem(menu, menu->actionAt(mouse->position().toPoint()));
        }
        break;
      }
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool activates =
            key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select ||
            (key == Qt::Key_Space && menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu));
        if (activates) consumed = ClickKeepOpenItem(menu, menu->activeAction());
        break;
      }
      default:
        break;
    }
  });
  return consumed;
}

}  // namespace velmora::grid
