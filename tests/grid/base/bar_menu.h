// A scroll bar's own menu worked as a user works it: opened by a right click, an entry picked
// with the keyboard.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace velmora::grid {

// Opens the bar's menu at `at` and picks the entry named `entry`; false when the menu did not
// open or had no such entry.
inline bool PickFromBarMenu(QScrollBar* bar, const QPoint& at, const QString& entry) {
  bool picked = false;
  QTimer::singleShot(0, bar, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (action->text() != entry) continue;
      menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Return);
      picked = true;
      return;
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
  QApplication::sendEvent(bar, &event);
  return picked;
}

}  // namespace velmora::grid
