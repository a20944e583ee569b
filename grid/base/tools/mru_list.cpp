// Recent-text list: adding, trimming to the limit and prefix filtering.
#include "grid/base/tools/mru_list.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QPointer>
#include <QThread>

#include <memory>
#include <vector>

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

namespace {

// Takes the key presses posted to this thread's objects off the queue and holds them (and the
// shortcut checks their delivery makes, so that no shortcut fires early) to put them back after.
class KeyPressProbe : public QObject {
 public:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> held;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    event->accept();
    return true;
  }
};

// Whether a key press waits in this thread's queue. The waiting presses are looked at, not
// consumed: they go back in their order, behind what was posted after them.
bool KeyPressWaiting() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return false;
  KeyPressProbe probe;
  app->installEventFilter(&probe);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::KeyPress);
  app->removeEventFilter(&probe);
  for (KeyPressProbe::Held& h : probe.held) {
    if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
  }
  return !probe.held.empty();
}

}  // namespace

bool TMRUListX::FilterItemsTo(QStringList& strings, const QString& text) const {
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return FilterItemsTo(strings, [&](const QString& item) {
    bool accept = QStringView(item).left(text.size()).compare(text, cs) == 0 && item.size() >= text.size();
    if (OnFilterItem) OnFilterItem(TMRUFilterSenderX{const_cast<TMRUListX*>(this), nullptr}, item, accept);
    return accept;
  });
}

bool TMRUListX::FilterItemsTo(QStringList& strings, const std::function<bool(const QString& item)>& accept) const {
  strings.clear();
  // A copy: a handler may change the entries.
  const QStringList items = items_;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (accept(items.at(i))) strings << items.at(i);
    if (i % 100 == 0 && CancelIfKeyWaiting && KeyPressWaiting()) return false;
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
  // Stored entries of another shape (a damaged form, an older writer) leave the list alone or are
  // passed over: a list of blanks would be none of the user's texts.
  if (const QJsonValue stored = data.Value(QStringLiteral("Items")); stored.isArray()) {
    QStringList items;
    for (const QJsonValue& v : stored.toArray()) {
      if (v.isString()) items << v.toString();
    }
    SetItems(items);
  }
  int limit = limit_;
  data.Read(QStringLiteral("Limit"), limit);
  SetLimit(limit);
  data.Read(QStringLiteral("Rows"), rows_);
}

}  // namespace velmora::grid
