// DataSource: follows its dataset's state and routes the dataset's notifications to the links
// attached to it.
#include "data/data_source.h"

#include "data/data_link.h"
#include "data/dataset.h"

#include "data/first_error.h"

#include <algorithm>

namespace velmora {

DataSource::~DataSource() {
  try {
    SetDataSet(nullptr);
  } catch (...) {
    // a control failing while being told must not end the program from a destructor
  }
  while (!links_.empty()) {
    DataLink* link = links_.back();
    links_.pop_back();
    link->dataSource_ = nullptr;
    link->active_ = false;
    link->editing_ = false;
  }
}

void DataSource::SetDataSet(DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) {
    dataSet_->RemoveDataSource(this);
    dataSet_ = nullptr;
    UpdateState();
  }
  if (dataSet) {
    dataSet->AddDataSource(this);
    dataSet_ = dataSet;
    UpdateState();
  }
}

void DataSource::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateState();
}

void DataSource::Edit() {
  if (autoEdit_ && state_ == dsBrowse && dataSet_) dataSet_->Edit();
}

void DataSource::DataEvent(DataEventKind event, qintptr info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (state_ == dsInactive) return;
  NotifyDataLinks(event, info);
  switch (event) {
    case deFieldChange: OnDataChange.Fire(*this, reinterpret_cast<Field*>(info)); break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: OnDataChange.Fire(*this, nullptr); break;
    case deUpdateRecord: OnUpdateData.Fire(*this); break;
    default: break;
  }
}

void DataSource::NotifyDataLinks(DataEventKind event, qintptr info) {
  // Single-record links (edits) first, then the multi-record ones (grids); each group from
  // the last attached, as the platform does.
  const std::vector<DataLink*> links = links_;
  // After the fields changed every link must hear of it, or it would keep fields that are gone:
  // one that raises does not keep the others from being told, and its error comes after.
  const bool tellEvery = FieldsMayHaveChanged(event);
  FirstError error;
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
      DataLink* link = *it;
      // A link an earlier one ended (with what held it) is not read at all.
      if (!HasLink(link)) continue;
      if ((link->BufferCount() == 1) != (pass == 0)) continue;
      if (tellEvery) error.Run([&] { link->DataEvent(event, info); });
      else link->DataEvent(event, info);
    }
  }
  error.RethrowIfAny();
}

void DataSource::UpdateState() {
  const DataSetState state = (enabled_ && dataSet_) ? dataSet_->State() : dsInactive;
  if (state == state_) return;
  state_ = state;
  NotifyDataLinks(deUpdateState, 0);
  OnStateChange.Fire(*this);
}

void DataSource::AddDataLink(DataLink* link) {
  links_.push_back(link);
  link->dataSource_ = this;
  link->UpdateState();
}

void DataSource::RemoveDataLink(DataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  link->dataSource_ = nullptr;
  link->UpdateState();
}

bool DataSource::HasLink(const DataLink* link) const {
  return std::find(links_.begin(), links_.end(), link) != links_.end();
}

}  // namespace velmora
