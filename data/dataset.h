// The dataset every grid, edit and list of the program reads: records held in memory in the
// order of the sort text and passing the filter text and the record-filter hooks, a cursor
// with the platform's BOF/EOF meaning, an edit buffer, key-based bookmarks, and notifications
// to data sources (held back while controls are disabled). A descendant supplies the records
// and writes posted changes to its store. A dataset, its sources and links live on one thread.
#pragma once

#include "data/data_types.h"
#include "data/event.h"
#include "data/field.h"
#include "data/life_token.h"
#include "data/packed_row.h"
#include "data/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class DataSource;
class DataLink;
class FilterExpression;
class IMemTableX;

// A record's identity. It holds the record's key (the row id for a query), so it goes on
// naming the same row after a requery and is invalid once that row is gone, until a row stored
// later takes that key (SQLite gives the highest row id again once its row is deleted): a holder
// that must not follow it there watches the delete. A null bookmark names nothing.
class Bookmark {
 public:
  Bookmark() = default;
  explicit Bookmark(qint64 key) : key_(key), set_(true) {}
  bool IsNull() const { return !set_; }
  qint64 Key() const { return key_; }
  friend bool operator==(const Bookmark&, const Bookmark&) = default;

 private:
  qint64 key_ = 0;
  bool set_ = false;
};

// How a data link places its record window on deDataSetChange and deLayoutChange (the info of
// those events): move it only as far as needed to show the current record, keep the current
// record on the row it had, or centre it.
enum WindowResync : quint8 { wrMinimal = 0, wrKeepRow = 1, wrCenter = 2 };

class DataSet {
 public:
  // Holders that may outlive the dataset (value lists, grid columns' lists) keep a WeakRef.
  const LifeToken& Life() const { return life_; }
  // A record-filter hook: reads the candidate record through the fields (the dataset is in
  // dsFilter meanwhile) and answers whether it passes.
  using RecordFilter = std::function<bool(DataSet&)>;

  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  // Put in front of error texts, as the platform names a component.
  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

  // --- opening and state
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  void SetActive(bool active);
  bool Active() const { return state_ != dsInactive; }
  DataSetState State() const { return state_; }
  // Reads the records again (sort, filter and fields kept; the current record stays current
  // and on its row when it is still there). Opens a closed dataset.
  void Requery();

  // Nested: while disabled no data link hears of scrolls and changes; the outermost enable
  // sends one deUpdateState (when the state changed meanwhile) and one deDataSetChange (or
  // deLayoutChange when the fields changed).
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // --- fields (they exist from open to close)
  int FieldCount() const { return int(fields_.size()); }
  Field* Fields(int index) const { return fields_.at(size_t(index)).get(); }
  // Names compare without case; FieldByName raises "Field 'x' not found".
  Field* FindField(const QString& name) const;
  Field* FieldByName(const QString& name) const;
  // Names separated by ";".
  std::vector<Field*> GetFieldList(const QString& names) const;
  // One name: its value; several: an array of their values in order.
  Variant FieldValues(const QString& names) const;
  // Null clears every named field; otherwise one value or an array of one per name.
  void SetFieldValues(const QString& names, const Variant& values);

  // --- navigation (each one posts or cancels a pending edit first)
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to |distance| records and answers how far it went. BOF and EOF are set only by
  // First, Last and a move that runs out of records, and cleared by any move that starts.
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  // Whether the current record is the first (last) one of the current order, which BOF and EOF
  // do not tell: a move back onto the first record, or a return by bookmark, leaves BOF clear.
  // True without records.
  bool AtFirstRecord() const { return cursor_ <= 0; }
  bool AtLastRecord() const { return cursor_ < 0 || cursor_ >= int(visible_.size()) - 1; }
  bool IsEmpty() const { return visible_.empty(); }
  int RecordCount() const { return int(visible_.size()); }
  // 1-based position of the active record in the current order; -1 for a record being
  // inserted, 0 without records.
  int RecNo() const;
  void SetRecNo(int recNo);
  // Whether RecNo and RecordCount number the records; a dataset that cannot answers false.
  virtual bool IsSequenced() const { return true; }

  // --- bookmarks
  Bookmark GetBookmark() const;
  // Raises "Record not found" for a bookmark that names no record in the current view.
  void GotoBookmark(const Bookmark& bookmark);
  bool BookmarkValid(const Bookmark& bookmark) const;
  // Below, equal to or above zero; null sorts first.
  int CompareBookmarks(const Bookmark& a, const Bookmark& b) const;

  // --- editing
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Tells the links to check browse mode, then posts a modified edit and cancels any other.
  void CheckBrowseMode();
  // Has the links write their controls into the fields (deUpdateRecord).
  void UpdateRecord();
  bool Modified() const { return modified_; }
  virtual bool CanModify() const { return true; }

  // --- searching. Key fields separated by ";"; one value per field (an array for several).
  // Text fields compare by text, partly with loPartialKey, without A-Z case with
  // loCaseInsensitive; a Null key finds a Null field.
  bool Locate(const QString& keyFields, const Variant& keyValues, LocateOptions options);
  // The result fields of the first matching record without moving (Null when none); the
  // options as Locate's.
  Variant Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields,
                 LocateOptions options = 0);

  // --- local order and filter
  // "[Price] DESC, [Name]": fields in brackets or bare, each ASC (default) or DESC. Stable
  // over the records' own order; Null sorts lowest; text compares with A-Z folded.
  const QString& Sort() const { return sort_; }
  void SetSort(const QString& sortText);
  // A condition in the filter language (comparisons, LIKE with % or *, IS [NOT] NULL, = NULL,
  // NOT/AND/OR and parentheses). It and the record-filter hooks apply while Filtered is on; a
  // record stays in view after a post until the filter is applied again.
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& filterText);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  // Hooks chain: a record passes when every hook accepts it. Handles are never 0.
  int AddRecordFilter(RecordFilter filter);
  void RemoveRecordFilter(int handle);
  // Puts another hook in the place of a handle's; false for an unknown handle.
  bool ReplaceRecordFilter(int handle, RecordFilter filter);
  bool HasRecordFilters() const { return !recordFilters_.empty(); }

  // The in-memory table interface of a dataset that keeps its records in a table of the grid
  // library; none by default.
  virtual IMemTableX* MemTable() { return nullptr; }

  // The dataset's class and its ancestors, most derived first: the grid's registry of dataset
  // features finds the closest registered ancestor by these names.
  virtual QStringList ClassNames() const { return {QStringLiteral("DataSet")}; }
  // The statement a dataset runs, read and written by the name of the property that holds it
  // ("SQL" for the query). False, and nothing changed, for a property the dataset lacks.
  virtual bool GetStatementText(const QString& property, QString& text) const {
    (void)property;
    (void)text;
    return false;
  }
  virtual bool SetStatementText(const QString& property, const QString& text) {
    (void)property;
    (void)text;
    return false;
  }
  // The values bound to the statement's numbered parameters; none for a dataset without.
  virtual std::vector<Variant>* StatementParameters() { return nullptr; }

  // --- events, in the platform's order of firing. A Before subscriber that throws (for
  // example DataSetAbort) cancels the operation.
  Event<DataSet&> BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Event<DataSet&> BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  Event<DataSet&> BeforePost, AfterPost, BeforeCancel, AfterCancel;
  Event<DataSet&> BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  Event<DataSet&> BeforeRefresh, AfterRefresh;
  // After Insert or Append made the new record: the place for default values.
  Event<DataSet&> OnNewRecord;

 protected:
  // A record's values come either as a vector or packed in one block (values then empty): a
  // store with many rows packs them, and they are made into Variants only when read. The
  // dataset keeps the loaded records as they come, so a large result is not copied once more.
  struct LoadedRecord {
    LoadedRecord() = default;
    LoadedRecord(qint64 k, std::vector<Variant> v) : key(k), values(std::move(v)) {}
    qint64 key = 0;
    std::vector<Variant> values;  // empty while packed holds them; a posted record is unpacked
    PackedRow packed;
    bool deleted = false;  // the dataset's own mark; a store leaves it false

    Variant Value(int column) const;
    std::vector<Variant> Values() const { return packed ? packed.Values() : values; }
  };

  // Reads the store: the columns and every record with its key (NewRecordKey when the store
  // has none). Throws DataSetError on failure.
  virtual void InternalOpen(std::vector<FieldDef>& defs, std::vector<LoadedRecord>& records) = 0;
  virtual void InternalClose() {}
  // Writes a new record; may fill in values the store computed; answers its key.
  virtual qint64 InternalInsert(std::vector<Variant>& values) = 0;
  // Writes a changed record.
  virtual void InternalUpdate(qint64 key, const std::vector<Variant>& oldValues,
                              std::vector<Variant>& values) = 0;
  virtual void InternalDelete(qint64 key) = 0;

  // Closes as a dataset going away does: without Before/AfterClose and without raising, every
  // link told. A class whose links reach its own parts calls it from its destructor while it is
  // still whole, after a close its handlers refused or undid.
  void CloseGoingAway() noexcept;

  // A key no record of this dataset has had.
  qint64 NewRecordKey() { return ++lastSerialKey_; }
  [[noreturn]] void Error(const QString& message) const;

  // Told of every change of the view, after it happened and before the links hear of it: a
  // record entered the view at index (Insert, Append), changed (Post), left it (Delete, Cancel
  // of an insert; the index it had), or the whole view was rebuilt (open, close, requery, sort,
  // filter; index −1). Kinds as RecordViewChange.
  virtual void RecordViewChanged(int index, int kind) {
    (void)index;
    (void)kind;
  }
  // May reorder or drop the slots of a view being built (sorted and filtered already).
  virtual void ArrangeView(std::vector<int>& order) { (void)order; }
  // The values of a slot whose record was loaded as a vector (a packed record has none here);
  // SlotValue reads either kind.
  const std::vector<Variant>& SlotValues(int slot) const { return records_[size_t(slot)].values; }
  Variant SlotValue(int slot, int column) const { return records_[size_t(slot)].Value(column); }
  qint64 SlotKey(int slot) const { return records_[size_t(slot)].key; }
  // The live records in their own order, whether in view or not.
  const std::vector<int>& LiveSlots() const { return base_; }
  // The view by index: −1 for a key not in view; the record being inserted has no key.
  int ViewIndexOfKey(qint64 key) const;
  int ViewSlot(int index) const { return visible_[size_t(index)]; }
  bool IsPendingSlot(int slot) const { return slot == pendingSlot_; }
  // Rebuilds the view keeping the current record, and tells the links.
  void RefreshView() { RebuildViewKeepingCurrent(); }
  // Puts the view's records in another arrangement made from the live slots (a tree after a
  // change of its parent links), without sorting or filtering again and without telling
  // anyone: the caller does, or the operation it runs in does. The current record stays
  // current when it is still in view, else the row at the cursor's place is.
  void ReplaceView(std::vector<int> order);
  // The row of the view the fields read (the cursor unless a link or a reader points elsewhere).
  int CursorIndex() const { return cursor_; }
  int ReadIndex() const { return readIndex_ >= 0 ? readIndex_ : cursor_; }
  void SetReadIndex(int index) { readIndex_ = index == cursor_ ? -1 : index; }

 private:
  friend class Field;
  friend class DataSource;
  friend class DataLink;
  LifeToken life_;

  using Record = LoadedRecord;
  struct SortKey {
    int field;
    bool descending;
  };
  class TempState;

  void DataEvent(DataEventKind event, qintptr info);
  void SetState(DataSetState state);
  void CheckActive() const;
  void CheckCanModify() const;
  void ResetReadIndex() { readIndex_ = -1; }
  void AddDataSource(DataSource* source);
  void RemoveDataSource(DataSource* source);

  // Field access.
  // Whether the view's row shows the record being edited: while Delete or the drop of a new
  // record tells the view, the cursor's row is already another, stored record.
  bool IsEditedRow(int index) const;
  Variant ReadFieldValue(int index) const;
  void WriteFieldValue(Field* field, const Variant& value);
  void FocusField(Field* field);


  // The field reading the values' column slot (FieldNo - 1).
  Field* FieldOfSlot(int slot) const;
  void MoveField(Field* field, int index);

  void Load(std::vector<FieldDef>& defs, std::vector<LoadedRecord>& loaded);
  // The live (posted, not deleted) record's slot of a key, -1 for none.
  int SlotOfKey(qint64 key) const;
  void CreateFields(const std::vector<FieldDef>& defs);
  void ClearData();
  std::vector<SortKey> ResolveSort(const QString& text) const;
  // Rebuilds the view from the base order; sort and filter must be resolved.
  void BuildView();
  // Puts the slots in the order of the sort keys; equal records keep their order.
  void SortSlots(std::vector<int>& order) const;
  // Rebuilds the view after a sort or filter change, keeping the current record when it is
  // still there (else the first), and tells the links.
  void RebuildViewKeepingCurrent();
  bool PassesFilter(int slot);
  int PositionOfSlot(int slot) const;
  int FindRecord(const std::vector<Field*>& fields, const Variant& keyValues,
                 LocateOptions options) const;
  void BeginInsertAppend();
  void EndInsertAppend();
  void RemovePendingInsert();

  QString name_;
  DataSetState state_ = dsInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  int disableCount_ = 0;
  DataSetState disableState_ = dsInactive;
  DataEventKind enableEvent_ = deDataSetChange;
  std::vector<DataSource*> sources_;
  std::vector<std::unique_ptr<Field>> fields_;

  std::vector<Record> records_;  // slots; deleted ones stay until the next load
  std::vector<int> base_;        // live slots in the records' own order
  std::vector<int> visible_;     // the view: sorted, filtered, with a record being inserted
  mutable std::vector<int> positionOfSlot_;
  mutable bool positionsDirty_ = true;
  // The live records' slots by key, made when first asked for: opening a large result does not
  // pay for it before anything looks a key up.
  mutable QHash<qint64, int> slotOfKey_;
  mutable bool slotOfKeyMade_ = false;
  // Loaded keys rising with their slots (a result ordered by its key): while no record has been
  // added since, a key is found by bisection and the table above is never made.
  bool keysRise_ = false;
  size_t loadedSlots_ = 0;
  int cursor_ = -1;     // index into visible_, -1 without records
  int readIndex_ = -1;  // a data link's active record other than the cursor
  int pendingSlot_ = -1;
  int editSlot_ = -1;  // the record Edit took into editBuffer_
  std::vector<Variant> editBuffer_;
  const std::vector<Variant>* filterValues_ = nullptr;
  // The key of the record a hook is judging (its bookmark while the dataset is in dsFilter).
  qint64 filterKey_ = 0;
  qint64 lastSerialKey_ = 0;

  QString sort_;
  std::vector<SortKey> sortKeys_;
  QString filter_;
  std::unique_ptr<FilterExpression> filterExpression_;
  bool filtered_ = false;
  std::vector<std::pair<int, RecordFilter>> recordFilters_;
  int lastFilterHandle_ = 0;
};

// Disables the dataset's controls for one scope.
class ScopedDisableControls {
 public:
  explicit ScopedDisableControls(DataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~ScopedDisableControls();
  ScopedDisableControls(const ScopedDisableControls&) = delete;
  ScopedDisableControls& operator=(const ScopedDisableControls&) = delete;

 private:
  DataSet& dataSet_;
};

// Runs `walk` over the dataset, then goes back to `keep` while it names a record, also when the
// walk failed. Going back may be refused itself (a scroll hook), so it is no destructor's work:
// its error then reaches the caller in place of the walk's.
template <typename Walk>
void WalkThenGoBack(DataSet& dataSet, const Bookmark& keep, Walk&& walk) {
  std::exception_ptr failure;
  try {
    walk();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!keep.IsNull() && dataSet.BookmarkValid(keep)) dataSet.GotoBookmark(keep);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora
