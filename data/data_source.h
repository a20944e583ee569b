// The go-between of one dataset and the controls bound to it: it follows the dataset's state
// and hands each notification to its data links (single-record links before multi-record
// ones, each group from the last attached), and it can be switched off as a whole.
#pragma once

#include "data/data_types.h"
#include "data/event.h"

#include <vector>

namespace velmora {

class DataSet;
class DataLink;
class Field;

class DataSource {
 public:
  DataSource() = default;
  explicit DataSource(DataSet* dataSet) { SetDataSet(dataSet); }
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);
  // A disabled source shows its links an inactive dataset.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // With AutoEdit on, a control's Edit puts a browsing dataset into edit state.
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
  DataSetState State() const { return state_; }
  void Edit();

  // Fired after the links heard of the state change, a record or dataset change (the field
  // that changed, or none), or the request to write controls into fields.
  Event<DataSource&> OnStateChange;
  Event<DataSource&, Field*> OnDataChange;
  Event<DataSource&> OnUpdateData;

 private:
  friend class DataSet;
  friend class DataLink;

  void DataEvent(DataEventKind event, qintptr info);
  void NotifyDataLinks(DataEventKind event, qintptr info);
  void UpdateState();
  void AddDataLink(DataLink* link);
  void RemoveDataLink(DataLink* link);
  bool HasLink(const DataLink* link) const;

  DataSet* dataSet_ = nullptr;
  std::vector<DataLink*> links_;
  DataSetState state_ = dsInactive;
  bool enabled_ = true;
  bool autoEdit_ = true;
};

}  // namespace velmora
