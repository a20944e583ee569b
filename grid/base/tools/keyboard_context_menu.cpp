// The application-wide stand-in for the platform's keyboard menu request.
#include "grid/base/tools/keyboard_context_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace velmora::grid {

namespace {

// On X11 Qt itself makes a menu request of the Menu key; a second one would open two menus.
bool PlatformOpensMenuKey() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QPoint KeyboardMenuPoint(QWidget* widget) {
  if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(widget, &query);
    const QRect cursor = query.value(Qt::ImCursorRectangle).toRect();
    if (cursor.isValid() && widget->rect().contains(cursor.bottomLeft())) return cursor.bottomLeft();
  }
  return widget->rect().center();
}

class KeyboardContextMenuFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!IsContextMenuKey(key)) return false;
    if (key.key() == Qt::Key_Menu && key.spontaneous() && PlatformOpensMenuKey()) return false;
    // The key reaches the focus widget's window first through its own object; answer it once,
    // for the widget that has the focus.
    QWidget* target = QApplication::focusWidget();
    if (!target || target != watched) return false;
    RequestKeyboardContextMenu(target);
    return true;
  }
};

}  // namespace

bool IsContextMenuKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_F10) return mods == Qt::ShiftModifier;
  return event.key() == Qt::Key_Menu && mods == Qt::NoModifier;
}

bool RequestKeyboardContextMenu(QWidget* widget) {
  if (!widget) return false;
  QPointer<QWidget> alive(widget);
  const QPoint at = KeyboardMenuPoint(widget);
  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &request);
  return alive && request.isAccepted();
}

void InstallKeyboardContextMenus(QCoreApplication* app) {
  static const char kInstalled[] = "velmoraKeyboardContextMenus";
  if (!app || app->property(kInstalled).toBool()) return;
  app->setProperty(kInstalled, true);
  app->installEventFilter(new KeyboardContextMenuFilter(app));
}

}  // namespace velmora::grid
