// An edit's own context menu worked as a user works it: a right click (the press, the menu
// request the platform sends with it, the release), then a click on one of the menu's items.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>

namespace velmora {

// The item whose caption, without its accelerator mark, starts with `caption`; false when the
// menu did not open or has no such enabled item.
inline bool ChooseFromContextMenu(QWidget* widget, const QString& caption) {
  const QPoint at = widget->rect().center();
  QTest::mousePress(widget, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &request);
  QTest::mouseRelease(widget, Qt::RightButton, {}, at);
  QMenu* menu = nullptr;
  if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
    return false;
  QAction* chosen = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().remove(QLatin1Char('&')).startsWith(caption)) chosen = action;
  if (!chosen || !chosen->isEnabled()) {
    menu->close();
    return false;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
  QApplication::processEvents();
  return true;
}

}  // namespace velmora
