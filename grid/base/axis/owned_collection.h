// An ordered collection that owns its items: indexes that move, nested update brackets with one
// Update at the outermost end, and a Notify hook on add, extract and delete. Qt has no such
// container; the column model stands on it.
#pragma once

#include "data/life_token.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

namespace velmora::grid {

enum TCollectionNotificationX : quint8 { cnAddedX, cnExtractingX, cnDeletingX };

template <typename Item>
class TOwnedCollectionX {
 public:
  TOwnedCollectionX() = default;
  virtual ~TOwnedCollectionX() { ClearItems(); }
  TOwnedCollectionX(const TOwnedCollectionX&) = delete;
  TOwnedCollectionX& operator=(const TOwnedCollectionX&) = delete;

  int Count() const { return int(items_.size()); }
  Item* At(int index) const { return items_.at(size_t(index)).get(); }
  int IndexOf(const Item* item) const {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].get() == item) return int(i);
    }
    return -1;
  }
  bool Contains(const Item* item) const { return IndexOf(item) >= 0; }

  // Takes the item over at the end.
  Item* Insert(std::unique_ptr<Item> item) {
    Item* raw = item.get();
    items_.push_back(std::move(item));
    Notify(raw, cnAddedX);
    Changed();
    return raw;
  }
  // Hands the item back to the caller (nothing when it is not here).
  std::unique_ptr<Item> Extract(Item* item) {
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    // Its handlers may free the owner, and this collection with the item.
    const std::weak_ptr<const void> alive = life_.Watch();
    Notify(item, cnExtractingX);
    if (alive.expired()) return nullptr;
    // Notify may have moved things; look again.
    const int at = IndexOf(item);
    std::unique_ptr<Item> owned = std::move(items_[size_t(at)]);
    items_.erase(items_.begin() + at);
    Changed();
    return owned;
  }
  void Delete(int index) {
    Item* item = At(index);
    const std::weak_ptr<const void> alive = life_.Watch();
    Notify(item, cnDeletingX);
    if (alive.expired()) return;
    std::unique_ptr<Item> gone = Extract(item);
  }
  void Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    struct End {
      TOwnedCollectionX* c;
      std::weak_ptr<const void> alive;
      ~End() {
        if (!alive.expired()) c->EndUpdate();
      }
    } end{this, life_.Watch()};
    while (!end.alive.expired() && !items_.empty()) Delete(Count() - 1);
  }
  // Moves an item to another index (clamped into the collection).
  void Move(int from, int to) {
    if (from == to || from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    std::unique_ptr<Item> item = std::move(items_[size_t(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    Changed();
  }

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    Changed();
  }
  int UpdateCount() const { return updateCount_; }

  // An item's change: the whole collection (allItems) or only that item, at once outside a
  // bracket; inside one the outermost EndUpdate reports the whole collection.
  void ItemChanged(Item* item, bool allItems) {
    if (updateCount_ == 0) Update(allItems ? nullptr : item);
  }

 protected:
  // Ends with the collection: a hook's handler that freed the owner frees it too.
  const LifeToken& Life() const { return life_; }
  // Null: everything changed.
  virtual void Update(Item* item) { (void)item; }
  virtual void Notify(Item* item, TCollectionNotificationX action) {
    (void)item;
    (void)action;
  }

 private:
  void Changed() {
    if (updateCount_ == 0) Update(nullptr);
  }
  // The destructor cannot call a descendant's hooks: items go quietly.
  void ClearItems() {
    while (!items_.empty()) items_.pop_back();
  }

  std::vector<std::unique_ptr<Item>> items_;
  int updateCount_ = 0;
  LifeToken life_;
};

}  // namespace velmora::grid
