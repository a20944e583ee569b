// A control's view of a dataset through a data source: active and editing state, a window of
// BufferCount records around the current one (the grid shows one row per record of it), an
// active record that can be pointed at any row of the window to read it without moving the
// cursor, and the callbacks a control overrides.
#pragma once

#include "data/data_types.h"

#include <functional>

namespace velmora {

class DataSet;
class DataSource;
class Field;

class DataLink {
 public:
  DataLink() = default;
  virtual ~DataLink();
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;

  DataSource* GetDataSource() const { return dataSource_; }
  void SetDataSource(DataSource* source);
  DataSet* GetDataSet() const;

  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // Set by a control that must keep its data source (the platform's flag; not checked here).
  bool DataSourceFixed() const { return dataSourceFixed_; }
  void SetDataSourceFixed(bool fixed) { dataSourceFixed_ = fixed; }
  bool VisualControl() const { return visualControl_; }
  void SetVisualControl(bool visual) { visualControl_ = visual; }

  // The window: BufferCount records (at least 1); RecordCount of them hold records (fewer
  // only when the dataset has fewer); the window is kept full where the records allow.
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int count);
  int RecordCount() const;
  // The current record's row in the window; setting it makes the fields read that row until
  // it is set back (or the dataset moves). Cursor operations act on the current record.
  int ActiveRecord() const;
  void SetActiveRecord(int record);

  // Asks the data source to put the dataset into edit state (not when read-only); answers
  // whether the link is editing now.
  bool Edit();
  // Has the control write its value into the field (UpdateData, with record changes muted).
  void UpdateRecord();
  int MoveBy(int distance);
  bool Bof() const;
  bool Eof() const;

 protected:
  // Asks the data source for the edit as Edit does; false when a handler of the edit's start
  // freed this link (nothing of it may be read then).
  bool StartSourceEdit();
  // Runs a callback that may free this link; answers whether it did (nothing of the link may be
  // read then).
  bool CallFreeing(const std::function<void()>& call);

  // The callbacks. The defaults follow the platform: DataSetChanged, DataSetScrolled and
  // LayoutChanged fall through to RecordChanged(nullptr); the others do nothing.
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // Distance: rows the window moved (positive downwards); 0 when only the current row moved.
  virtual void DataSetScrolled(int distance) {
    (void)distance;
    DataSetChanged();
  }
  // Clear the field to take the request (the control focuses itself).
  virtual void FocusControl(Field*& field) { (void)field; }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(Field* field) { (void)field; }
  virtual void UpdateData() {}

  // Every notification passes here first. Info: the changed Field* for deFieldChange and
  // deRecordChange (null for the whole record); a WindowResync for deDataSetChange and
  // deLayoutChange; a Field** for deFocusControl; 1 (active) or 0 for deDisabledStateChange;
  // 0 otherwise. The base places the window and calls the callbacks above.
  virtual void DataEvent(DataEventKind event, qintptr info);

 private:
  friend class DataSource;
  void UpdateState();
  void SetActive(bool active);
  void SetEditing(bool editing);
  // Places the window around the cursor; answers how many rows it moved.
  int SyncWindow(int mode);

  DataSource* dataSource_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool dataSourceFixed_ = false;
  bool visualControl_ = false;
  bool updating_ = false;
  bool* freed_ = nullptr;  // set by the destructor while a FreedWatch of this link is open
  int bufferCount_ = 1;
  int first_ = 0;         // the window's first record, as an index of the dataset's view
  int activeOffset_ = 0;  // the current record's row at the last placement
};

// Points a link's active record at one row for a scope (the grid's row-read bracket).
class ScopedActiveRecord {
 public:
  ScopedActiveRecord(DataLink& link, int record) : link_(link), old_(link.ActiveRecord()) {
    link_.SetActiveRecord(record);
  }
  ~ScopedActiveRecord() { link_.SetActiveRecord(old_); }
  ScopedActiveRecord(const ScopedActiveRecord&) = delete;
  ScopedActiveRecord& operator=(const ScopedActiveRecord&) = delete;

 private:
  DataLink& link_;
  int old_;
};

}  // namespace velmora
