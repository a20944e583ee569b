// DataLink: the active and editing state taken from the data source, the record window placed
// around the dataset's cursor on every change, and the dispatch of notifications to the
// callbacks.
#include "data/data_link.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/freed_watch.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace velmora {

DataLink::~DataLink() {
  if (freed_) *freed_ = true;
  // No callbacks from here on: the control owning this link is already gone.
  active_ = false;
  editing_ = false;
  if (dataSource_) {
    auto& links = dataSource_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    dataSource_ = nullptr;
  }
}

void DataLink::SetDataSource(DataSource* source) {
  if (source == dataSource_) return;
  if (dataSource_) dataSource_->RemoveDataLink(this);
  if (source) source->AddDataLink(this);
}

DataSet* DataLink::GetDataSet() const { return dataSource_ ? dataSource_->GetDataSet() : nullptr; }

void DataLink::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  UpdateState();
}

void DataLink::UpdateState() {
  const DataSetState state = dataSource_ ? dataSource_->State() : dsInactive;
  {
    // The control told the link went inactive may free itself, and this link with it.
    const FreedWatch watch(freed_);
    SetActive(state != dsInactive);
    if (watch.Freed()) return;
  }
  SetEditing((state == dsEdit || state == dsInsert) && !readOnly_);
}

void DataLink::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  first_ = 0;
  activeOffset_ = 0;
  if (active) SyncWindow(wrMinimal);
  ActiveChanged();
}

void DataLink::SetEditing(bool editing) {
  if (editing == editing_) return;
  editing_ = editing;
  EditingChanged();
}

void DataLink::SetBufferCount(int count) {
  count = std::max(count, 1);
  if (count == bufferCount_) return;
  bufferCount_ = count;
  if (active_) SyncWindow(wrMinimal);
}

int DataLink::SyncWindow(int mode) {
  const DataSet* ds = GetDataSet();
  if (!ds) return 0;
  const int n = int(ds->visible_.size());
  const int cursor = ds->cursor_;
  int first = first_;
  if (n == 0 || cursor < 0) {
    first = 0;
  } else {
    if (mode == wrKeepRow) first = cursor - activeOffset_;
    if (mode == wrCenter) first = cursor - (bufferCount_ - 1) / 2;
    if (cursor < first) first = cursor;
    if (cursor > first + bufferCount_ - 1) first = cursor - bufferCount_ + 1;
    // Keep the window full where the records allow.
    first = std::max(std::min(first, n - bufferCount_), 0);
  }
  const int shift = first - first_;
  first_ = first;
  activeOffset_ = cursor < 0 ? 0 : cursor - first;
  return shift;
}

int DataLink::RecordCount() const {
  const DataSet* ds = active_ ? GetDataSet() : nullptr;
  if (!ds) return 0;
  return std::clamp(int(ds->visible_.size()) - first_, 0, bufferCount_);
}

int DataLink::ActiveRecord() const {
  const DataSet* ds = active_ ? GetDataSet() : nullptr;
  if (!ds) return 0;
  const int index = ds->ReadIndex();
  return index < 0 ? 0 : index - first_;
}

void DataLink::SetActiveRecord(int record) {
  DataSet* ds = active_ ? GetDataSet() : nullptr;
  if (ds) ds->SetReadIndex(first_ + record);
}

bool DataLink::Edit() {
  if (!StartSourceEdit()) return false;
  return editing_;
}

bool DataLink::StartSourceEdit() {
  if (readOnly_ || !dataSource_) return true;
  // A handler of the edit's start may free the control, and this link with it.
  const FreedWatch watch(freed_);
  dataSource_->Edit();
  return !watch.Freed();
}

bool DataLink::CallFreeing(const std::function<void()>& call) {
  const FreedWatch watch(freed_);
  call();
  return watch.Freed();
}

void DataLink::UpdateRecord() {
  // Writing the control's value may free the control, and this link with it.
  const FreedWatch watch(freed_);
  updating_ = true;
  const auto done = qScopeGuard([&] {
    if (!watch.Freed()) updating_ = false;
  });
  UpdateData();
}

int DataLink::MoveBy(int distance) {
  DataSet* ds = GetDataSet();
  return ds ? ds->MoveBy(distance) : 0;
}

bool DataLink::Bof() const {
  const DataSet* ds = GetDataSet();
  return !ds || ds->Bof();
}

bool DataLink::Eof() const {
  const DataSet* ds = GetDataSet();
  return !ds || ds->Eof();
}

void DataLink::DataEvent(DataEventKind event, qintptr info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<Field*>(info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      const int shift = SyncWindow(event == deDataSetScroll ? int(wrMinimal) : int(info));
      if (event == deDataSetChange) {
        DataSetChanged();
      } else if (event == deDataSetScroll) {
        DataSetScrolled(shift);
      } else {
        LayoutChanged();
      }
      break;
    }
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(*reinterpret_cast<Field**>(info)); break;
    default: break;
  }
}

}  // namespace velmora
