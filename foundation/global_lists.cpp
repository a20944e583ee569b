// The global lists: one slot per list holds the lazily created list behind a small lock, so get,
// free and clear may race without a list being freed under a holder's feet.
#include "foundation/global_lists.h"

#include "foundation/text/string_list.h"

namespace velmora {

namespace {

// Holds one lazily created list behind a mutex that guards only the shared_ptr. The list's
// contents sit behind the list's own lock.
template <class List>
class GlobalSlot {
 public:
  // Only LazyGet returns a list: it creates one if the slot is empty and hands out a new
  // reference. LazyFree empties the slot, so the next LazyGet builds a fresh list. LazyClear
  // empties the current list without creating one. Any other op returns null and changes nothing.
  std::shared_ptr<List> Apply(int op) {
    // This reference outlives the locked block. A list freed by LazyFree is therefore destroyed,
    // if this was its last reference, only after the slot mutex is released.
    std::shared_ptr<List> list;
    {
      std::lock_guard lock(mutex_);
      switch (op) {
        case LazyGet:
          if (!list_) list_ = std::make_shared<List>();
          return list_;
        case LazyFree: list = std::move(list_); break;  // goes when the last holder lets go
        case LazyClear: list = list_; break;
        default: return nullptr;
      }
    }
    // Clear takes the list's own lock after the slot lock is dropped, so the two locks are never
    // held together here.
    if (op == LazyClear && list) list->Clear();
    return nullptr;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<List> list_;
};

// Walks backward so an erase never shifts a record not yet visited. Every record whose id equals
// categoryId (QString ==) goes, not just the first.
template <class Record>
void EraseWhere(std::vector<Record>& records, const QString& categoryId) {
  for (qsizetype i = qsizetype(records.size()) - 1; i >= 0; --i)
    if (records[size_t(i)].categoryId == categoryId) records.erase(records.begin() + i);
}

// Nothing changes while the count is at or below limit. Above it, records go from the newest (the
// end) backward, skipping ids in inUseIds, and stop once fewer than limit remain. Example: limit
// 3, five records, none in use: indexes 4, 3 and 2 are erased, leaving 2.
template <class Record>
void Trim(std::vector<Record>& records, const QStringList& inUseIds, int limit) {
  if (int(records.size()) <= limit) return;
  for (qsizetype i = qsizetype(records.size()) - 1; i >= 0; --i) {
    if (ListIndexOf(inUseIds, records[size_t(i)].categoryId) >= 0) continue;
    records.erase(records.begin() + i);
    if (int(records.size()) < limit) return;
  }
}

}  // namespace

QStringList SharedStringList::Lines() const {
  std::lock_guard lock(mutex_);
  // A list of its own, not a shared copy of ours: the next Add must never find our array still
  // referenced from another thread.
  return QStringList(lines_.cbegin(), lines_.cend());
}

// The copy is made before the lock is taken. The old lines, swapped into own, are destroyed after
// the lock_guard is released, since own was constructed first.
void SharedStringList::SetLines(const QStringList& lines) {
  QStringList own(lines.cbegin(), lines.cend());
  std::lock_guard lock(mutex_);
  lines_.swap(own);
}

int SharedStringList::Count() const {
  std::lock_guard lock(mutex_);
  return int(lines_.size());
}

QString SharedStringList::At(int index) const {
  std::lock_guard lock(mutex_);
  // An index outside 0..size-1 gives an empty string instead of failing.
  return index >= 0 && index < lines_.size() ? lines_.at(index) : QString();
}

void SharedStringList::Add(const QString& line) {
  std::lock_guard lock(mutex_);
  lines_.append(line);
}

int SharedStringList::IndexOf(const QString& text) const {
  std::lock_guard lock(mutex_);
  return ListIndexOf(lines_, text);
}

// The search and the append share one lock hold. Two threads adding the same line therefore cannot
// both add it.
bool SharedStringList::AddIfAbsent(const QString& line) {
  std::lock_guard lock(mutex_);
  if (ListIndexOf(lines_, line) >= 0) return false;
  lines_.append(line);
  return true;
}

// Only the first match is removed; later duplicates stay.
bool SharedStringList::RemoveFirst(const QString& text) {
  std::lock_guard lock(mutex_);
  const int index = ListIndexOf(lines_, text);
  if (index < 0) return false;
  lines_.removeAt(index);
  return true;
}

void SharedStringList::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

QString SharedStringList::Text() const {
  std::lock_guard lock(mutex_);
  return ListText(lines_);
}

// Each accessor gets its own function-local static slot, initialised once even when first called
// from several threads at the same time. Type::element_type is the list class behind the pointer
// alias.
#define VELMORA_GLOBAL_LIST(Accessor, Type)      \
  Type Accessor(int op) {                        \
    static GlobalSlot<Type::element_type> slot;  \
    return slot.Apply(op);                       \
  }

VELMORA_GLOBAL_LIST(CatalogInfoList, CatalogInfoListPtr)
VELMORA_GLOBAL_LIST(Catalog2InfoList, Catalog2InfoListPtr)
VELMORA_GLOBAL_LIST(MulLimitList, MulLimitListPtr)
VELMORA_GLOBAL_LIST(RefreshedCatIdList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(RefreshedCatId2List, SharedStringListPtr)
VELMORA_GLOBAL_LIST(CatFileInUseList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(CatFile2InUseList, SharedStringListPtr)

VELMORA_GLOBAL_LIST(FailedListPageList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(FailedItemList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(FreightFreeFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(TitleKeywordFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(PriceFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(StockFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(SoldCountFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(ExpressFeeFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(EmsFeeFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(DelistedFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(TmallFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(TaobaoShopFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(NotInShopFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(InShopFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(CreateTimeFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(ListTimeFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(ModifiedTimeFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(DelistTimeFilteredList, SharedStringListPtr)
VELMORA_GLOBAL_LIST(BeginAmountFilteredList, SharedStringListPtr)

#undef VELMORA_GLOBAL_LIST

const std::vector<StringListAccessor>& RunSummaryLists() {
  // Built once on the first call; FreeGlobalLists walks this same table.
  static const std::vector<StringListAccessor> lists = {
      FailedListPageList,       FailedItemList,         FreightFreeFilteredList,
      TitleKeywordFilteredList, PriceFilteredList,      StockFilteredList,
      SoldCountFilteredList,    ExpressFeeFilteredList, EmsFeeFilteredList,
      DelistedFilteredList,     TmallFilteredList,      TaobaoShopFilteredList,
      NotInShopFilteredList,    InShopFilteredList,     CreateTimeFilteredList,
      ListTimeFilteredList,     ModifiedTimeFilteredList, DelistTimeFilteredList,
      BeginAmountFilteredList,
  };
  return lists;
}

void FreeGlobalLists() {
  // Freeing only drops the slots' references. A thread still holding a list keeps it alive until
  // it lets go.
  for (StringListAccessor list : RunSummaryLists()) list(LazyFree);
  CatalogInfoList(LazyFree);
  Catalog2InfoList(LazyFree);
  MulLimitList(LazyFree);
  RefreshedCatIdList(LazyFree);
  RefreshedCatId2List(LazyFree);
  CatFileInUseList(LazyFree);
  CatFile2InUseList(LazyFree);
}

// Both outputs are reset first, so a miss leaves them default. The search and the copies happen
// inside one Update, under the cache lock, and the return leaves the lambda at the first match.
// LazyGet recreates the cache if it was freed.
bool FindCatalogInfo(const QString& categoryId, JsonValue& properties, JsonValue& values) {
  properties = JsonValue();
  values = JsonValue();
  bool found = false;
  CatalogInfoList(LazyGet)->Update([&](std::vector<TCatalogInfo>& records) {
    for (const TCatalogInfo& info : records) {
      if (info.categoryId == categoryId) {
        properties = info.properties;
        values = info.values;
        found = true;
        return;
      }
    }
  });
  return found;
}

// The erase and the push happen under one lock. Afterwards the id has exactly one entry, at the
// end, which is where Trim starts erasing.
void AddCatalogInfo(const QString& categoryId, const JsonValue& properties, const JsonValue& values) {
  CatalogInfoList(LazyGet)->Update([&](std::vector<TCatalogInfo>& records) {
    EraseWhere(records, categoryId);
    records.push_back({categoryId, properties, values});
  });
}

// A kind other than 0 or 1 does nothing.
void RemoveCatalogInfo(const QString& categoryId, int kind) {
  if (kind == 0)
    CatalogInfoList(LazyGet)->Update([&](std::vector<TCatalogInfo>& r) { EraseWhere(r, categoryId); });
  else if (kind == 1)
    Catalog2InfoList(LazyGet)->Update([&](std::vector<TCatalog2Info>& r) { EraseWhere(r, categoryId); });
}

void TrimCatalogCache(const QStringList& inUseIds, int limit, int kind) {
  if (kind == 0)
    CatalogInfoList(LazyGet)->Update([&](std::vector<TCatalogInfo>& r) { Trim(r, inUseIds, limit); });
  else if (kind == 1)
    Catalog2InfoList(LazyGet)->Update([&](std::vector<TCatalog2Info>& r) { Trim(r, inUseIds, limit); });
}

// Unlike LazyClear, this goes through LazyGet, so it creates an empty cache when none exists.
void ClearCatalogCache(int kind) {
  if (kind == 0) CatalogInfoList(LazyGet)->Clear();
  else if (kind == 1) Catalog2InfoList(LazyGet)->Clear();
}

void ClearCategoryRunState() {
  CatFileInUseList(LazyClear);
  CatFile2InUseList(LazyClear);
  RefreshedCatIdList(LazyClear);
  RefreshedCatId2List(LazyClear);
  ClearCatalogCache(0);
  ClearCatalogCache(1);
}

void AddMulLimitInfo(const QString& catName, const QString& mulName, int limitNum) {
  MulLimitList(LazyGet)->Append({catName, mulName, limitNum});
}

void ClearMulLimitList() { MulLimitList(LazyClear); }

// The rows are read outside the list lock, then replace the list's contents in one Update. The
// assignment runs even when the load returned false.
bool LoadMulLimits(SqlConnection& db, QString& errorText) {
  QList<TMulLimitInfo> rows;
  const bool loaded = LoadMulLimits(db, rows, errorText);
  MulLimitList(LazyGet)->Update([&rows](std::vector<TMulLimitInfo>& list) {
    list.assign(rows.cbegin(), rows.cend());
  });
  return loaded;
}

void ClearSaleAllowList(std::vector<TSaleAllowInfo>& list) { list.clear(); }

}  // namespace velmora
