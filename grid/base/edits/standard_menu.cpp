// Finding the items of an edit body's standard menu.
#include "grid/base/edits/standard_menu.h"

#include <QAction>
#include <QMenu>

#include <iterator>

namespace velmora::grid {

QAction* StandardMenuActionX(QMenu* menu, const char* name) {
  if (auto* action = menu->findChild<QAction*>(QLatin1String(name))) return action;
  // An editable line edit's menu; the empty names are its separators.
  static constexpr const char* kOrder[] = {"edit-undo",  "edit-redo",   "", "edit-cut",  "edit-copy",
                                           "edit-paste", "edit-delete", "", "select-all"};
  const QList<QAction*> actions = menu->actions();
  if (actions.size() != int(std::size(kOrder))) return nullptr;
  for (int i = 0; i < actions.size(); ++i) {
    const bool separator = kOrder[i][0] == 0;
    if (actions[i]->isSeparator() != separator || !actions[i]->objectName().isEmpty()) return nullptr;
  }
  QAction* found = nullptr;
  for (int i = 0; i < actions.size(); ++i) {
    if (kOrder[i][0] == 0) continue;
    actions[i]->setObjectName(QLatin1String(kOrder[i]));
    if (qstrcmp(kOrder[i], name) == 0) found = actions[i];
  }
  return found;
}

}  // namespace velmora::grid
