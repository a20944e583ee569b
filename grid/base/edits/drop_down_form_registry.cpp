// The registry of drop-down form classes by name.
#include "grid/base/edits/drop_down_form_intf.h"

#include "grid/base/edits/drop_down_form.h"

#include "grid/base/tools/value_helpers.h"

#include <QHash>

namespace velmora::grid {
namespace {

// The base form class is known from the start.
QHash<QString, DropDownFormClassX>& Registry() {
  static QHash<QString, DropDownFormClassX> registry{
      {QStringLiteral("TCustomDropDownFormX"),
       DropDownFormClassX{[](QWidget* owner) -> QWidget* { return new TCustomDropDownFormX(owner); }, nullptr}}};
  return registry;
}

}  // namespace

void RegisterDropDownFormClassX(const QString& name, DropDownFormClassX formClass) {
  Registry().insert(name, std::move(formClass));
}

const DropDownFormClassX& FindDropDownFormClassX(const QString& name) {
  const auto it = Registry().constFind(name);
  if (it == Registry().constEnd()) throw GridLibraryError(QStringLiteral("Class '%1' is not registered").arg(name));
  return it.value();
}

}  // namespace velmora::grid
