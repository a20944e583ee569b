// The aggregates' list: adding, freeing and finding them, and the recalculation it asks for.
#include "grid/data/grid/db_sum_collection.h"

#include "grid/data/grid/sum_list_producer.h"

#include <algorithm>
#include <utility>

namespace velmora::grid {

// Each new item points back to this collection, so its later changes also call Changed.
TDBSum* TDBSumCollection::Add() {
  items_.push_back(std::make_unique<TDBSum>(this));
  Changed();
  return items_.back().get();
}

// Matched by pointer; erasing the owning pointer frees the item, so the caller's pointer is
// dangling afterwards.
void TDBSumCollection::Remove(TDBSum* item) {
  const auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
  if (it == items_.end()) return;
  items_.erase(it);
  Changed();
}

void TDBSumCollection::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

// The bracket makes the clear and every copy ask for one recalculation, which End runs so its
// errors reach the caller.
void TDBSumCollection::Assign(const TDBSumCollection& source) {
  ScopedSumUpdate update(*this);
  items_.clear();
  for (const auto& item : source.items_) {
    items_.push_back(std::make_unique<TDBSum>(this));
    items_.back()->Assign(*item);
  }
  Changed();
  update.End();
}

TDBSum* TDBSumCollection::FindSum(TGroupOperation operation, const QString& fieldName) const {
  for (const auto& item : items_) {
    if (item->GroupOperation() == operation && item->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) {
      return item.get();
    }
  }
  return nullptr;
}

// Skips the item itself, so an item never finds itself as its match.
const TDBSum* TDBSumCollection::FindEqual(const TDBSum& item) const {
  for (const auto& other : items_) {
    if (other.get() != &item && other->GroupOperation() == item.GroupOperation() &&
        other->FieldName().compare(item.FieldName(), Qt::CaseInsensitive) == 0)
      return other.get();
  }
  return nullptr;
}

// A call at zero stays at zero; the owner's Update runs only when the outermost bracket closes
// with a change pending.
void TDBSumCollection::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && pending_) {
    pending_ = false;
    if (owner_) owner_->Update();
  }
}

ScopedSumUpdate::~ScopedSumUpdate() {
  if (!c_) return;
  try {
    c_->EndUpdate();
  } catch (...) {
    // The error that left the scope is the one the caller hears of.
  }
}

// c_ is cleared before EndUpdate, so the destructor cannot close the bracket a second time even if
// EndUpdate throws.
void ScopedSumUpdate::End() {
  TDBSumCollection* c = std::exchange(c_, nullptr);
  if (c) c->EndUpdate();
}

void TDBSumCollection::Changed() {
  if (updateCount_ > 0) {
    pending_ = true;
    return;
  }
  if (owner_) owner_->Update();
}

}  // namespace velmora::grid
