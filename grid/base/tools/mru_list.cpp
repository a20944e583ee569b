// Recent-text list: adding, trimming to the limit and prefix filtering.
#include "grid/base/tools/mru_list.h"

#include <QJsonArray>

namespace velmora::grid {

void TMRUListX::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  if (OnActiveChange) OnActiveChange(this);
}

void TMRUListX::SetLimit(int value) {
  if (limit_ == value) return;
  limit_ = value;
  UpdateLimit();
}

void TMRUListX::UpdateLimit() {
  while (items_.size() > limit_ && !items_.isEmpty()) items_.removeFirst();
}

void TMRUListX::Add(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < items_.size(); ++i) {
    if (items_.at(i).compare(text, cs) == 0) {
      items_.move(i, items_.size() - 1);
      return;
    }
  }
  items_.append(text);
  UpdateLimit();
}

bool TMRUListX::FilterItemsTo(QStringList& strings, const QString& text) const {
  strings.clear();
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (const QString& item : items_) {
    bool accept = QStringView(item).left(text.size()).compare(text, cs) == 0 && item.size() >= text.size();
    if (OnFilterItem) OnFilterItem(const_cast<TMRUListX*>(this), item, accept);
    if (accept) strings << item;
  }
  return true;
}

void TMRUListX::CloseUp(bool accept) {
  if (OnCloseUp) OnCloseUp(this, accept);
}

void TMRUListX::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TMRUListX::Assign(const TMRUListX& source) {
  SetActive(source.active_);
  SetItems(source.items_);
  SetLimit(source.limit_);
  SetRows(source.rows_);
  CaseSensitive = source.CaseSensitive;
}

void TMRUListX::WriteFormData(FormData& data) const {
  if (!AutoAdd) data.Write(QStringLiteral("AutoAdd"), AutoAdd);
  if (active_) data.Write(QStringLiteral("Active"), active_);
  if (CaseSensitive) data.Write(QStringLiteral("CaseSensitive"), CaseSensitive);
  if (!items_.isEmpty()) data.Write(QStringLiteral("Items"), QJsonArray::fromStringList(items_));
  if (limit_ != 100) data.Write(QStringLiteral("Limit"), limit_);
  if (rows_ != 7) data.Write(QStringLiteral("Rows"), rows_);
}

void TMRUListX::ReadFormData(const FormData& data) {
  data.Read(QStringLiteral("AutoAdd"), AutoAdd);
  bool active = active_;
  data.Read(QStringLiteral("Active"), active);
  SetActive(active);
  data.Read(QStringLiteral("CaseSensitive"), CaseSensitive);
  if (data.Contains(QStringLiteral("Items"))) {
    QStringList items;
    for (const QJsonValue& v : data.Value(QStringLiteral("Items")).toArray()) items << v.toString();
    SetItems(items);
  }
  int limit = limit_;
  data.Read(QStringLiteral("Limit"), limit);
  SetLimit(limit);
  data.Read(QStringLiteral("Rows"), rows_);
}

}  // namespace velmora::grid
