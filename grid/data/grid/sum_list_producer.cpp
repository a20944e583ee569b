// The sum list: taking the dataset's events, the full pass, the single-record adjustments and
// the virtual record numbers.
#include "grid/data/grid/sum_list_producer.h"

#include "data/dataset.h"
#include "data/field.h"
#include "data/mem_table_interface.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace velmora::grid {

namespace {

// The field's value as the sums read it: a null field is 0.
long double FieldAmount(const Field* field) {
  const Variant v = field->Value();
  if (v.IsEmpty()) return 0;
  if (const auto c = v.TryToCurrency(); c && v.type() == Variant::Type::Currency) {
    return static_cast<long double>(c->Raw()) / 10000.0L;
  }
  return v.TryToDouble().value_or(0);
}

Currency AmountAsCurrency(long double amount) { return AddToCurrencyX(Currency(), amount); }

bool CountsField(const TDBSum& sum) { return sum.GroupOperation() == goCount || !sum.FieldName().isEmpty(); }

bool InEditState(const DataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// A total set outside the running arithmetic (by the application's own recount, by an
// assignment) is the base the next change moves.
void TakeOutsideTotal(TDBSum& sum) {
  const Currency shown = sum.GroupOperation() == goAvg ? sum.SumValueAsSum : sum.SumValue;
  if (ShownTotalX(sum.ExactSum) != shown) sum.ExactSum = shown.Raw();
}

}  // namespace

DataSet* TSLBookmarkListX::GetDataSet() const { return producer_ ? producer_->GetDataSet() : nullptr; }

TDBSumListProducer::TDBSumListProducer() = default;

TDBSumListProducer::~TDBSumListProducer() {
  if (freed_) *freed_ = true;
  // Deactivated without clearing; the subscriptions end with this object.
  active_ = false;
  subscriptions_.clear();
  hooked_ = false;
}

// ---- switches ---------------------------------------------------------------------------------

void TDBSumListProducer::SetDataSet(DataSet* value) {
  if (value == dataSet_) return;
  if (!WorksNow()) {
    dataSet_ = value;
    return;
  }
  dataSetChanging_ = true;
  UnhookDataSetEvents();
  dataSet_ = value;
  dataSetChanging_ = false;
  if (active_) {
    HookDataSetEvents();
    RecalcAll();
  } else {
    ClearSumValues();
  }
}

void TDBSumListProducer::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  if (!WorksNow()) return;
  if (value) {
    HookDataSetEvents();
    RecalcAll();
  } else if (!dataSetChanging_) {
    UnhookDataSetEvents();
    ClearSumValues();
  }
}

void TDBSumListProducer::SetExternalRecalc(bool value) {
  if (value == externalRecalc_) return;
  externalRecalc_ = value;
  RecalcAll();
}

void TDBSumListProducer::SetVirtualRecords(bool value) {
  if (value == virtualRecords_) return;
  virtualRecords_ = value;
  if (value) RecalcAll();
}

void TDBSumListProducer::Update() {
  if (!OwnerLoading() && !OwnerDestroying()) RecalcAll();
}

void TDBSumListProducer::Loaded() {
  if (dataSet_ && active_) {
    HookDataSetEvents();
    RecalcAll();
  }
}

void TDBSumListProducer::Assign(const TDBSumListProducer& source) {
  SetActive(source.active_);
  SetDataSet(source.dataSet_);
  SetExternalRecalc(source.externalRecalc_);
  sums_.Assign(source.sums_);
  SumListChanged = source.SumListChanged;
  SetVirtualRecords(source.virtualRecords_);
  OnAfterRecalcAll = source.OnAfterRecalcAll;
  OnRecalcAll = source.OnRecalcAll;
}

// ---- the dataset's events ------------------------------------------------------------------------

void TDBSumListProducer::HookDataSetEvents() {
  if (!dataSet_ || hooked_) return;
  DataSet& ds = *dataSet_;
  const auto on = [this](Event<DataSet&>& event, void (TDBSumListProducer::*handler)(DataSet&), bool first) {
    auto call = [this, handler](DataSet& d) { (this->*handler)(d); };
    subscriptions_.push_back(first ? event.SubscribeFirst(call) : event.Subscribe(call));
  };
  // A change is counted before the dataset's other handlers run, so one of them that throws
  // cannot leave the totals behind the records; scrolls, cancels and the refusable
  // before-delete come after them.
  on(ds.AfterEdit, &TDBSumListProducer::DataSetAfterEdit, true);
  on(ds.AfterInsert, &TDBSumListProducer::DataSetAfterInsert, true);
  on(ds.AfterOpen, &TDBSumListProducer::DataSetAfterOpen, true);
  on(ds.AfterPost, &TDBSumListProducer::DataSetAfterPost, true);
  on(ds.AfterScroll, &TDBSumListProducer::DataSetAfterScroll, false);
  on(ds.BeforeDelete, &TDBSumListProducer::DataSetBeforeDelete, false);
  on(ds.AfterDelete, &TDBSumListProducer::DataSetAfterDelete, true);
  on(ds.AfterClose, &TDBSumListProducer::DataSetAfterClose, true);
  on(ds.AfterCancel, &TDBSumListProducer::DataSetAfterCancel, false);
  hooked_ = true;
  countedSinceClose_ = false;
}

void TDBSumListProducer::DropSubscriptions() { subscriptions_.clear(); }

void TDBSumListProducer::UnhookDataSetEvents() {
  DropSubscriptions();
  hooked_ = false;
  deletePending_ = false;
  passDeferred_ = false;
  countedSinceClose_ = false;
  virtualRecList_.Clear();
}

void TDBSumListProducer::FireChanged() {
  if (SumListChanged) SumListChanged(this);
}

void TDBSumListProducer::TakeFilterState() {
  savedFiltered_ = dataSet_ && dataSet_->Filtered();
  savedFilter_ = dataSet_ ? dataSet_->Filter() : QString();
}

bool TDBSumListProducer::UsesVirtualRecords() const {
  return virtualRecords_ && active_ && dataSet_ && !dataSet_->IsSequenced();
}

void TDBSumListProducer::DataSetAfterEdit(DataSet& ds) {
  if (!active_) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum& sum = *sums_.At(i);
    if (sum.GroupOperation() == goCount) {
      sum.OldValue = Currency::FromWhole(
          !sum.FieldName().isEmpty() && ds.FieldByName(sum.FieldName())->IsNull() ? 0 : 1);
    } else if (!sum.FieldName().isEmpty()) {
      const Field* field = ds.FieldByName(sum.FieldName());
      sum.OldValue = AmountAsCurrency(FieldAmount(field));
      sum.ExactOld = ExactAmountX(FieldAmount(field));
      sum.OldVarValue = field->Value();
    }
  }
}

void TDBSumListProducer::DataSetAfterInsert(DataSet& ds) {
  if (!active_) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum& sum = *sums_.At(i);
    sum.OldValue = Currency();
    sum.ExactOld = 0;
    if (sum.GroupOperation() != goCount) sum.OldVarValue = Variant::Null();
  }
  if (UsesVirtualRecords()) {
    const Bookmark bookmark = ds.GetBookmark();
    if (!bookmark.IsNull()) {
      virtualRecList_.AppendBookmark(bookmark);
    } else {
      triedInsert_ = true;
    }
  }
}

void TDBSumListProducer::DataSetAfterPost(DataSet& ds) {
  if (!active_) return;
  {
    // The recount's handlers may free this list.
    const FreedWatch watch(freed_);
    if (RunDeferredPass() || RecountClampedTotals()) {
      if (!watch.Freed()) triedInsert_ = false;
      return;
    }
  }
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum& sum = *sums_.At(i);
    switch (sum.GroupOperation()) {
      case goSum: {
        if (sum.FieldName().isEmpty()) break;
        const Field* field = ds.FieldByName(sum.FieldName());
        TakeOutsideTotal(sum);
        sum.ExactSum += ExactAmountX(FieldAmount(field)) - sum.ExactOld;
        sum.SumValue = ShownTotalX(sum.ExactSum);
        break;
      }
      case goAvg: {
        if (sum.FieldName().isEmpty()) break;
        const Field* field = ds.FieldByName(sum.FieldName());
        TakeOutsideTotal(sum);
        const bool wasNull = sum.OldVarValue.IsEmpty();
        if (field->IsNull()) {
          if (!wasNull) {
            --sum.NotNullRecordCount;
            sum.ExactSum -= sum.ExactOld;
          }
        } else {
          if (wasNull) ++sum.NotNullRecordCount;
          sum.ExactSum += ExactAmountX(FieldAmount(field)) - sum.ExactOld;
        }
        sum.SumValueAsSum = ShownTotalX(sum.ExactSum);
        sum.SumValue = ShownAverageX(sum.ExactSum, sum.NotNullRecordCount);
        break;
      }
      case goCount: {
        const bool counted = sum.FieldName().isEmpty() || !ds.FieldByName(sum.FieldName())->IsNull();
        sum.SumValue = sum.SumValue + Currency::FromWhole(counted ? 1 : 0) - sum.OldValue;
        break;
      }
    }
  }
  if (triedInsert_) {
    if (UsesVirtualRecords()) InsertPostedBookmark();
    triedInsert_ = false;
  }
  FireChanged();
}

void TDBSumListProducer::InsertPostedBookmark() {
  const Bookmark bookmark = dataSet_->GetBookmark();
  if (bookmark.IsNull()) return;
  const int count = virtualRecList_.Count();
  int i = std::clamp(lastPosition_, 0, count);
  if (i < count && virtualRecList_.CompareBookmarks(virtualRecList_.GetItem(i), bookmark) < 0) {
    while (i < count && virtualRecList_.CompareBookmarks(virtualRecList_.GetItem(i), bookmark) < 0) ++i;
  } else {
    while (i > 0 && virtualRecList_.CompareBookmarks(virtualRecList_.GetItem(i - 1), bookmark) > 0) --i;
  }
  virtualRecList_.Insert(i, bookmark);
  lastPosition_ = i;
}

// The record's part is only taken here: a delete that fails or is aborted after this must
// leave the totals as they were, so it is subtracted once the delete is done.
void TDBSumListProducer::DataSetBeforeDelete(DataSet& ds) {
  deletePending_ = false;
  if (!active_) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum& sum = *sums_.At(i);
    if (sum.FieldName().isEmpty()) {
      sum.DeletedNotNull = true;
      sum.DeletedValue = Currency();
      sum.ExactDeleted = 0;
      continue;
    }
    const Field* field = ds.FieldByName(sum.FieldName());
    sum.DeletedNotNull = !field->IsNull();
    sum.DeletedValue = sum.GroupOperation() == goCount ? Currency() : AmountAsCurrency(FieldAmount(field));
    sum.ExactDeleted = sum.GroupOperation() == goCount ? 0 : ExactAmountX(FieldAmount(field));
  }
  deletedBookmark_ = UsesVirtualRecords() ? ds.GetBookmark() : Bookmark();
  deletePending_ = true;
}

void TDBSumListProducer::DataSetAfterDelete(DataSet&) {
  if (!deletePending_) return;
  deletePending_ = false;
  if (!active_) return;
  {
    // The recount's handlers may free this list.
    const FreedWatch watch(freed_);
    if (RunDeferredPass() || RecountClampedTotals()) {
      if (!watch.Freed()) deletedBookmark_ = Bookmark();
      return;
    }
  }
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum& sum = *sums_.At(i);
    switch (sum.GroupOperation()) {
      case goSum:
        if (sum.FieldName().isEmpty()) break;
        TakeOutsideTotal(sum);
        sum.ExactSum -= sum.ExactDeleted;
        sum.SumValue = ShownTotalX(sum.ExactSum);
        break;
      case goAvg:
        if (sum.FieldName().isEmpty()) break;
        TakeOutsideTotal(sum);
        sum.ExactSum -= sum.ExactDeleted;
        if (sum.DeletedNotNull) --sum.NotNullRecordCount;
        sum.SumValueAsSum = ShownTotalX(sum.ExactSum);
        sum.SumValue = ShownAverageX(sum.ExactSum, sum.NotNullRecordCount);
        break;
      case goCount:
        if (sum.DeletedNotNull) sum.SumValue = sum.SumValue - Currency::FromWhole(1);
        break;
    }
  }
  if (!deletedBookmark_.IsNull()) {
    const int index = FindVirtualRecIndex(deletedBookmark_);
    if (index >= 0) virtualRecList_.Delete(index);
    deletedBookmark_ = Bookmark();
  }
  FireChanged();
}

void TDBSumListProducer::DataSetAfterCancel(DataSet&) {
  triedInsert_ = false;
  if (active_) RunDeferredPass();
}

void TDBSumListProducer::DataSetAfterClose(DataSet&) {
  passDeferred_ = false;
  countedSinceClose_ = false;
  ClearSumValues();
  changing_ = false;
  virtualRecList_.Clear();
}

void TDBSumListProducer::DataSetAfterOpen(DataSet&) {
  if (!std::exchange(countedSinceClose_, false)) RecalcAll();
}

void TDBSumListProducer::DataSetAfterScroll(DataSet& ds) {
  if (changing_) return;
  if (ds.Filtered() != savedFiltered_ || (ds.Filtered() && ds.Filter() != savedFilter_)) RecalcAll();
}

// ---- recalculation ---------------------------------------------------------------------------------

void TDBSumListProducer::ClearSumValues() {
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum& sum = *sums_.At(i);
    sum.SumValue = Currency();
    sum.OldValue = Currency();
    sum.SumValueAsSum = Currency();
    sum.NotNullRecordCount = 0;
    sum.ExactSum = sum.ExactOld = sum.ExactDeleted = 0;
    sum.TotalClamped = false;
  }
  FireChanged();
}

void TDBSumListProducer::RecalcAll() {
  if (OwnerLoading() || !active_ || !CanRecalc()) return;
  if (!dataSet_ || !dataSet_->Active()) {
    // Without data there are no totals: none stays from data read before, nor moves to an
    // aggregate changed to another kind.
    ClearSumValues();
    return;
  }
  DataSet& ds = *dataSet_;
  if (IMemTableX* table = ds.MemTable()) {
    // Every field of this layer holds data, so the table can aggregate all of them.
    RecalcAllByMemTable(*table);
    return;
  }
  if (!WorksNow() || !hooked_) return;
  const bool virtualList = virtualRecords_ && !ds.IsSequenced();
  bool pass = virtualList && !externalRecalc_;
  for (int i = 0; i < sums_.Count() && !pass && !externalRecalc_; ++i) pass = CountsField(*sums_.At(i));
  if (pass && InEditState(ds)) {
    // The pass moves the dataset, which would post or drop the record being edited: the sums
    // keep their values until the edit ends and the pass runs then.
    passDeferred_ = true;
    return;
  }
  passDeferred_ = false;
  // A record being edited keeps what it held before the edit: its post moves the new totals
  // by its own difference.
  struct Old {
    Currency value;
    __int128 exact;
    Variant var;
  };
  std::vector<Old> olds;
  if (InEditState(ds)) {
    for (int i = 0; i < sums_.Count(); ++i) {
      const TDBSum& sum = *sums_.At(i);
      olds.push_back({sum.OldValue, sum.ExactOld, sum.OldVarValue});
    }
  }
  ClearSumValues();
  for (size_t i = 0; i < olds.size(); ++i) {
    TDBSum& sum = *sums_.At(int(i));
    sum.OldValue = olds[i].value;
    sum.ExactOld = olds[i].exact;
    sum.OldVarValue = olds[i].var;
  }
  lastPosition_ = -1;
  // A recount handler may free the owner, and this list with it: nothing of it is read then.
  const FreedWatch watch(freed_);
  // On every way out the filter state is taken, the pass is over and the footers hear of it;
  // when the pass failed, its error is the one that goes on to the caller. A failing handler
  // of the recount counts as the pass failing: the scrolls that follow do not ask again.
  const auto finish = [this, &watch] {
    if (watch.Freed()) return;
    TakeFilterState();
    changing_ = false;
    FireChanged();
  };
  try {
    if (OnRecalcAll) OnRecalcAll(this);
    if (watch.Freed()) return;
    if (!externalRecalc_) {
      if (pass) PassOverDataSet(ds, virtualList);
      if (OnAfterRecalcAll) OnAfterRecalcAll(this);
    }
  } catch (...) {
    try {
      finish();
    } catch (...) {
      // The footers failing to hear of it must not hide why the pass failed.
    }
    throw;
  }
  finish();
  if (!watch.Freed()) countedSinceClose_ = hooked_;
}

void TDBSumListProducer::PassOverDataSet(DataSet& ds, bool virtualList) {
  ++fullPasses_;
  struct Item {
    TDBSum* sum;
    const Field* field;
  };
  std::vector<Item> items;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum* sum = sums_.At(i);
    if (!CountsField(*sum)) continue;
    items.push_back({sum, sum->FieldName().isEmpty() ? nullptr : ds.FieldByName(sum->FieldName())});
  }
  const Bookmark current = ds.IsEmpty() ? Bookmark() : ds.GetBookmark();
  ScopedDisableControls disabled(ds);
  virtualRecList_.Clear();
  changing_ = true;
  ds.First();
  while (!ds.Eof()) {
    for (const Item& item : items) {
      TDBSum& sum = *item.sum;
      const Variant v = item.field ? item.field->Value() : Variant();
      const bool notNull = item.field && !v.IsEmpty();
      switch (sum.GroupOperation()) {
        case goSum:
          if (notNull) sum.ExactSum += ExactAmountX(FieldAmount(item.field));
          break;
        case goAvg:
          if (notNull) {
            ++sum.NotNullRecordCount;
            sum.ExactSum += ExactAmountX(FieldAmount(item.field));
          }
          break;
        case goCount:
          if (!item.field || notNull) sum.SumValue = sum.SumValue + Currency::FromWhole(1);
          break;
      }
    }
    if (virtualList) virtualRecList_.AppendBookmark(ds.GetBookmark());
    ds.Next();
  }
  if (!current.IsNull() && ds.BookmarkValid(current)) {
    ds.GotoBookmark(current);
  } else {
    ds.First();
  }
  for (const Item& item : items) {
    TDBSum& sum = *item.sum;
    if (sum.GroupOperation() == goSum) sum.SumValue = ShownTotalX(sum.ExactSum);
    if (sum.GroupOperation() == goAvg) {
      sum.SumValueAsSum = ShownTotalX(sum.ExactSum);
      sum.SumValue = ShownAverageX(sum.ExactSum, sum.NotNullRecordCount);
    }
  }
}

void TDBSumListProducer::RecalcAllByMemTable(IMemTableX& table) {
  table.FetchRecords(-1);
  // A recount handler may free the owner, and this list with it: nothing of it is read then.
  const FreedWatch watch(freed_);
  // As after a pass: a failure here leaves the filter state taken and the footers told.
  struct Failed {
    TDBSumListProducer* self;
    const FreedWatch& watch;
    int exceptions = std::uncaught_exceptions();
    ~Failed() {
      if (std::uncaught_exceptions() == exceptions || watch.Freed()) return;
      try {
        self->TakeFilterState();
        self->FireChanged();
      } catch (...) {
        // The error that left the recount is the one the caller hears of.
      }
    }
  } failed{this, watch};
  if (OnRecalcAll) OnRecalcAll(this);
  if (watch.Freed()) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum& sum = *sums_.At(i);
    if (!CountsField(sum)) continue;
    if (sum.FieldName().isEmpty()) {
      // The table's view already holds a record being inserted; its post counts it.
      const bool inserting = dataSet_ && dataSet_->State() == dsInsert;
      sum.SumValue = Currency::FromWhole(std::max(0, table.VisibleRecordCount() - (inserting ? 1 : 0)));
      continue;
    }
    const AggregateKind kind =
        sum.GroupOperation() == goSum ? agSum : (sum.GroupOperation() == goAvg ? agAverage : agCount);
    const AggregateValues values = table.Aggregates(sum.FieldName(), quint8(1u << kind));
    const Variant& v = values[size_t(kind)];
    sum.SumValue = v.IsEmpty() ? Currency() : v.TryToCurrency().value_or(Currency());
    // The table answers totals clamped to the money range; the one behind an average is its
    // average times the count.
    sum.ExactSum = sum.SumValue.Raw();
    sum.TotalClamped = sum.SumValue.Raw() == Currency::kMaxRaw || sum.SumValue.Raw() == -Currency::kMaxRaw;
    if (kind == agAverage) {
      sum.NotNullRecordCount = int(table.Aggregates(sum.FieldName(), quint8(1u << agCount))[agCount].TryToInt64().value_or(0));
      sum.TotalClamped = true;
    }
  }
  // The record being edited was counted as stored and a new one not at all, whatever the list
  // saw of the edit starting (it may have been off then): its post moves the totals by its own
  // difference from that.
  if (dataSet_ && InEditState(*dataSet_)) {
    const bool inserting = dataSet_->State() == dsInsert;
    const Bookmark stored = inserting ? Bookmark() : dataSet_->GetBookmark();
    for (int i = 0; i < sums_.Count(); ++i) {
      TDBSum& sum = *sums_.At(i);
      if (!CountsField(sum)) continue;
      if (inserting) {
        sum.OldValue = Currency();
        sum.ExactOld = 0;
        if (sum.GroupOperation() != goCount) sum.OldVarValue = Variant::Null();
        continue;
      }
      if (sum.FieldName().isEmpty()) {
        sum.OldValue = Currency::FromWhole(1);
        continue;
      }
      const AggregateValues values = table.Aggregates(sum.FieldName(), std::vector<Bookmark>{stored});
      const bool notNull = values[agCount].TryToInt64().value_or(0) > 0;
      if (sum.GroupOperation() == goCount) {
        sum.OldValue = Currency::FromWhole(notNull ? 1 : 0);
        continue;
      }
      const Variant& amount = values[agSum];
      sum.OldValue = amount.IsEmpty() ? Currency() : amount.TryToCurrency().value_or(Currency());
      sum.ExactOld = sum.OldValue.Raw();
      sum.OldVarValue = notNull ? amount : Variant::Null();
    }
  }
  TakeFilterState();
  if (OnAfterRecalcAll) OnAfterRecalcAll(this);
  if (watch.Freed()) return;
  FireChanged();
  countedSinceClose_ = hooked_;
}

// ---- virtual record numbers -----------------------------------------------------------------------------

bool TDBSumListProducer::RunDeferredPass() {
  if (!passDeferred_) return false;
  RecalcAll();
  return true;
}

bool TDBSumListProducer::RecountClampedTotals() {
  for (int i = 0; i < sums_.Count(); ++i) {
    if (!sums_.At(i)->TotalClamped) continue;
    RecalcAll();
    return true;
  }
  return false;
}

int TDBSumListProducer::FindVirtualRecIndex(const Bookmark& bookmark) {
  const int count = virtualRecList_.Count();
  if (count == 0) return -1;
  int i = lastPosition_ < 0 || lastPosition_ >= count ? 0 : lastPosition_;
  int c = virtualRecList_.CompareBookmarks(virtualRecList_.GetItem(i), bookmark);
  const int step = c > 0 ? -1 : 1;
  while (c != 0) {
    i += step;
    if (i < 0 || i >= count) return -1;
    c = virtualRecList_.CompareBookmarks(virtualRecList_.GetItem(i), bookmark);
  }
  lastPosition_ = i;
  return i;
}

int TDBSumListProducer::GetRecNo() {
  if (!UsesVirtualRecords()) return dataSet_ ? dataSet_->RecNo() : 0;
  return FindVirtualRecIndex(dataSet_->GetBookmark()) + 1;
}

void TDBSumListProducer::SetRecNo(int value) {
  if (!UsesVirtualRecords()) {
    if (dataSet_) dataSet_->SetRecNo(value);
    return;
  }
  if (value >= 1 && value <= virtualRecList_.Count()) dataSet_->GotoBookmark(virtualRecList_.GetItem(value - 1));
}

int TDBSumListProducer::GetRecordCount() {
  if (!dataSet_) return 0;
  if (!UsesVirtualRecords()) return dataSet_->RecordCount();
  return virtualRecList_.Count();
}

bool TDBSumListProducer::IsSequenced() {
  if (dataSet_ && dataSet_->IsSequenced()) return true;
  if (!dataSet_ || !virtualRecords_ || !active_) return false;
  return virtualRecList_.Count() > 0 || (dataSet_->Bof() && dataSet_->Eof());
}

}  // namespace velmora::grid
