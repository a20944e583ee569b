// The process-wide lists: the per-reason address lists of a run's summary and the category
// caches the item workers share (the option lists live in the settings snapshot). Each is reached through an accessor taking the lazy-list operation code (0 get,
// created on first use; 1 free; 2 clear). Accessors and lists lock for themselves, so any thread
// may call them; a list freed while another thread still holds it stays valid for that holder.
#pragma once

#include "foundation/store/mul_limits.h"
#include "foundation/text/json.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

class SqlConnection;

// A list of text lines behind its own lock. Readers get copies.
class SharedStringList {
 public:
  SharedStringList() = default;
  SharedStringList(const SharedStringList&) = delete;
  SharedStringList& operator=(const SharedStringList&) = delete;

  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  int Count() const;
  bool IsEmpty() const { return Count() == 0; }
  // "" outside 0..Count-1.
  QString At(int index) const;
  void Add(const QString& line);
  // Index of the first line equal to text without letter case; -1 when none.
  int IndexOf(const QString& text) const;
  // Adds the line unless IndexOf finds it; true when it was added.
  bool AddIfAbsent(const QString& line);
  // Deletes the first line IndexOf finds; true when one was deleted.
  bool RemoveFirst(const QString& text);
  void Clear();
  // Every line followed by CRLF.
  QString Text() const;

 private:
  mutable std::mutex mutex_;
  QStringList lines_;
};

using SharedStringListPtr = std::shared_ptr<SharedStringList>;

// A list of records behind its own lock.
template <class Record>
class SharedRecordList {
 public:
  SharedRecordList() = default;
  SharedRecordList(const SharedRecordList&) = delete;
  SharedRecordList& operator=(const SharedRecordList&) = delete;

  std::vector<Record> Records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  int Count() const {
    std::lock_guard lock(mutex_);
    return int(records_.size());
  }
  void Append(Record record) {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }
  // Runs change on the records under the list's lock, so a find-and-change is one step.
  void Update(const std::function<void(std::vector<Record>&)>& change) {
    std::lock_guard lock(mutex_);
    change(records_);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

// One parsed category-property file: its category id and its property and property-value lists.
struct TCatalogInfo {
  QString categoryId;
  JsonValue properties;
  JsonValue values;
};
// One file of the second category-file kind: category id and file text.
struct TCatalog2Info {
  QString categoryId;
  QString fileText;
};
// One allowed sale-property entry of an item (a list of the item record).
struct TSaleAllowInfo {
  QString text;
};

using CatalogInfoListPtr = std::shared_ptr<SharedRecordList<TCatalogInfo>>;
using Catalog2InfoListPtr = std::shared_ptr<SharedRecordList<TCatalog2Info>>;
using MulLimitListPtr = std::shared_ptr<SharedRecordList<TMulLimitInfo>>;

// Caches and record lists. Each accessor returns the list for op 0, nothing for ops 1 and 2.
CatalogInfoListPtr CatalogInfoList(int op);
Catalog2InfoListPtr Catalog2InfoList(int op);
MulLimitListPtr MulLimitList(int op);
SharedStringListPtr RefreshedCatIdList(int op);
SharedStringListPtr RefreshedCatId2List(int op);
SharedStringListPtr CatFileInUseList(int op);
SharedStringListPtr CatFile2InUseList(int op);

// Run-summary lists: addresses of failed and filtered items, one per line.
SharedStringListPtr FailedListPageList(int op);
SharedStringListPtr FailedItemList(int op);
SharedStringListPtr FreightFreeFilteredList(int op);
SharedStringListPtr TitleKeywordFilteredList(int op);
SharedStringListPtr PriceFilteredList(int op);
SharedStringListPtr StockFilteredList(int op);
SharedStringListPtr SoldCountFilteredList(int op);
SharedStringListPtr ExpressFeeFilteredList(int op);
SharedStringListPtr EmsFeeFilteredList(int op);
SharedStringListPtr DelistedFilteredList(int op);
SharedStringListPtr TmallFilteredList(int op);
SharedStringListPtr TaobaoShopFilteredList(int op);
SharedStringListPtr NotInShopFilteredList(int op);
SharedStringListPtr InShopFilteredList(int op);
SharedStringListPtr CreateTimeFilteredList(int op);
SharedStringListPtr ListTimeFilteredList(int op);
SharedStringListPtr ModifiedTimeFilteredList(int op);
SharedStringListPtr DelistTimeFilteredList(int op);
SharedStringListPtr BeginAmountFilteredList(int op);

using StringListAccessor = SharedStringListPtr (*)(int op);

// The 19 run-summary accessors in table order.
const std::vector<StringListAccessor>& RunSummaryLists();
// Op 1 on every global list: the end of the program.
void FreeGlobalLists();

// The category cache of kind 0: search by exact id (letter case counts); true with new
// references to both JSON values when found.
bool FindCatalogInfo(const QString& categoryId, JsonValue& properties, JsonValue& values);
// Removes every entry of the id, then appends a new one.
void AddCatalogInfo(const QString& categoryId, const JsonValue& properties, const JsonValue& values);
// Removes every entry of the id from the cache of kind (0 CatalogInfoList, 1 Catalog2InfoList).
void RemoveCatalogInfo(const QString& categoryId, int kind);
// When the cache holds more than limit entries, deletes the newest entries whose id is not in
// inUseIds until fewer than limit remain (or no free entry is left).
void TrimCatalogCache(const QStringList& inUseIds, int limit, int kind);
void ClearCatalogCache(int kind);
// The category state of one item run: both in-use lists, both refreshed-id lists and both
// caches emptied. An item run starts and ends with it, so no run answers from another's files.
void ClearCategoryRunState();
void AddMulLimitInfo(const QString& catName, const QString& mulName, int limitNum);
// Empties MulLimitList when it exists.
void ClearMulLimitList();
// Empties MulLimitList, then fills it from table SetMulLimit in ID order; false with the
// message (the list then empty), which the caller is to show: an item run does not start.
bool LoadMulLimits(SqlConnection& db, QString& errorText);
void ClearSaleAllowList(std::vector<TSaleAllowInfo>& list);

}  // namespace velmora
