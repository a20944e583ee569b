// The footer aggregates of a dataset, kept current without rereading it: a full pass when the
// dataset opens, changes its filter or is switched, and one adjustment per sum when a single
// record is edited, inserted or deleted. It subscribes to the dataset's events beside any
// other subscriber. It can also number the records of a dataset that cannot (virtual records).
#pragma once

#include "grid/data/grid/db_sum_collection.h"
#include "grid/data/grid/sl_bookmark_list.h"

#include "data/event.h"
#include "data/freed_watch.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora { class DataSet; }
namespace velmora { class IMemTableX; }

namespace velmora::grid {

class TDBSumListProducer {
 public:
  TDBSumListProducer();
  virtual ~TDBSumListProducer();
  TDBSumListProducer(const TDBSumListProducer&) = delete;
  TDBSumListProducer& operator=(const TDBSumListProducer&) = delete;

  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* value);
  bool Active() const { return active_; }
  void SetActive(bool value);
  bool ExternalRecalc() const { return externalRecalc_; }
  void SetExternalRecalc(bool value);
  bool VirtualRecords() const { return virtualRecords_; }
  void SetVirtualRecords(bool value);
  TDBSumCollection& SumCollection() { return sums_; }
  const TDBSumCollection& SumCollection() const { return sums_; }
  TSLBookmarkListX& VirtualRecList() { return virtualRecList_; }
  bool EventsHooked() const { return hooked_; }
  // A full pass is running.
  bool Changing() const { return changing_; }
  // Full passes over the dataset so far.
  int FullPassCount() const { return fullPasses_; }

  virtual void RecalcAll();
  virtual void ClearSumValues();
  // The collection changed.
  void Update();
  // The owner finished loading.
  void Loaded();
  void Assign(const TDBSumListProducer& source);

  // Record positions for the scroll bar and the odd/even colouring.
  virtual int GetRecNo();
  virtual void SetRecNo(int value);
  virtual int GetRecordCount();
  virtual bool IsSequenced();
  virtual int FindVirtualRecIndex(const Bookmark& bookmark);

  std::function<void(TDBSumListProducer*)> OnRecalcAll;
  std::function<void(TDBSumListProducer*)> OnAfterRecalcAll;
  std::function<void(TDBSumListProducer*)> SumListChanged;

 protected:
  virtual bool OwnerLoading() const { return false; }
  virtual bool OwnerDesigning() const { return false; }
  virtual bool OwnerDestroying() const { return false; }
  virtual bool CanRecalc() const { return true; }
  virtual void HookDataSetEvents();
  virtual void UnhookDataSetEvents();
  virtual void RecalcAllByMemTable(IMemTableX& table);
  // A total the in-memory table clamped cannot be adjusted: recounts and answers true.
  bool RecountClampedTotals();
  // A pass put off while a record was edited runs now that the edit is over: answers true.
  bool RunDeferredPass();
  void SetHooked(bool value) { hooked_ = value; }
  void DropSubscriptions();
  bool designTimeWork_ = false;

  virtual void DataSetAfterCancel(DataSet& ds);
  virtual void DataSetAfterClose(DataSet& ds);
  virtual void DataSetAfterEdit(DataSet& ds);
  virtual void DataSetAfterInsert(DataSet& ds);
  virtual void DataSetAfterOpen(DataSet& ds);
  virtual void DataSetAfterPost(DataSet& ds);
  virtual void DataSetAfterScroll(DataSet& ds);
  virtual void DataSetBeforeDelete(DataSet& ds);
  virtual void DataSetAfterDelete(DataSet& ds);

 private:
  // Neither loading nor designed without design-time work.
  bool WorksNow() const { return !OwnerLoading() && !(OwnerDesigning() && !designTimeWork_); }
  bool UsesVirtualRecords() const;
  void FireChanged();
  void TakeFilterState();
  void InsertPostedBookmark();
  // Sums every counted field record by record, and lists the bookmarks for virtual records.
  void PassOverDataSet(DataSet& ds, bool virtualList);

  DataSet* dataSet_ = nullptr;
  bool active_ = true;
  bool virtualRecords_ = false;
  bool externalRecalc_ = false;
  bool hooked_ = false;
  bool changing_ = false;
  bool dataSetChanging_ = false;
  bool triedInsert_ = false;
  bool deletePending_ = false;
  bool passDeferred_ = false;
  // Counted since the dataset last closed: the list took it while it was opening (from its
  // controls' notice of the open), and its after-open need not count it again.
  bool countedSinceClose_ = false;
  Bookmark deletedBookmark_;
  int lastPosition_ = -1;
  bool savedFiltered_ = false;
  QString savedFilter_;
  int fullPasses_ = 0;
  TDBSumCollection sums_{this};
  TSLBookmarkListX virtualRecList_{this};
  std::vector<Subscription> subscriptions_;
  // Set by the destructor while a FreedWatch of this list is open: a recount handler may free
  // the owner, and the list with it.
  bool* freed_ = nullptr;
};

}  // namespace velmora::grid
