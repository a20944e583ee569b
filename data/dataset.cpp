// DataSet: the record store in memory, the view (sorted, filtered), the cursor and its BOF/EOF
// flags, the edit buffer, and the order in which events and notifications go out for each
// operation (the platform's order, which the grid and the sum list depend on).
#include "data/dataset.h"

#include "data/data_source.h"
#include "data/filter_expression.h"
#include "data/first_error.h"

#include <algorithm>

namespace velmora {

namespace {

// The messages below go through Error, which puts the dataset's name in front when it has one; the
// %1 ones are filled with the field's name or label before throwing.
const QString kClosed = QStringLiteral("Cannot perform this operation on a closed dataset");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString kReadOnly = QStringLiteral("Cannot modify a read-only dataset");
const QString kFieldReadOnly = QStringLiteral("Field '%1' cannot be modified");
const QString kFieldNotFound = QStringLiteral("Field '%1' not found");
const QString kRecordNotFound = QStringLiteral("Record not found");

// Only in these two states does the edit buffer stand for the current record and may fields be
// written.
bool IsEditState(DataSetState s) { return s == dsEdit || s == dsInsert; }

// Splits a semicolon-separated list of field names, trimming each and dropping blanks: "A; ;B;"
// gives A and B, and an empty string gives no names at all.
QStringList SplitNames(const QString& names) {
  QStringList result;
  for (const QString& part : names.split(u';')) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) result << name;
  }
  return result;
}

// Family rank for sorting mixed values: Null, numbers (Booleans and dates among them), text,
// bytes, arrays.
int SortRank(const Variant& v) {
  // IsEmpty is tested before IsNumeric, so an empty value ranks 0 whatever else it reports; values
  // of different ranks never reach a value comparison.
  if (v.IsEmpty()) return 0;
  if (v.IsNumeric()) return 1;
  switch (v.type()) {
    case Variant::Type::String: return 2;
    case Variant::Type::Bytes: return 3;
    default: return 4;
  }
}

// One sort key of one record, read once before sorting: the family rank and, for text, the
// text folded up front, so that comparisons compare plain UTF-16 units.
struct SortCell {
  QString folded;
  Variant value;  // numbers and bytes; text is in folded
  int rank = 0;

  // Text is folded once here rather than in every comparison; numbers and bytes are moved in, and
  // the other ranks keep no value because they compare by rank alone.
  void Read(Variant v) {
    rank = SortRank(v);
    if (rank == 2) folded = FoldTextNoCase(v.AsStringRef());
    else if (rank == 1 || rank == 3) value = std::move(v);
  }
  int Compare(const SortCell& other) const {
    // Different families compare by rank alone: a Null (rank 0) sorts before any number (rank 1),
    // which sorts before any text (rank 2).
    if (rank != other.rank) return rank < other.rank ? -1 : 1;
    if (rank == 2) return QString::compare(folded, other.folded, Qt::CaseSensitive);
    // Within the Null family and the last family every pair ties, so the stable sort leaves such
    // records in their earlier order.
    if (rank == 0 || rank == 4) return 0;
    // Any relation other than less or greater counts as a tie.
    const VariantRelation r = Variant::Compare(value, other.value);
    return r == vrLessThan ? -1 : (r == vrGreaterThan ? 1 : 0);
  }
};

// An empty key matches only an empty value, and an empty value matches no other key; text rules
// apply when the field is a text field or both sides are strings, else the values must compare
// equal.
bool KeyMatches(const Field& field, const Variant& value, const Variant& key, LocateOptions options) {
  if (key.IsEmpty()) return value.IsEmpty();
  if (value.IsEmpty()) return false;
  if (field.IsText() || (value.type() == Variant::Type::String && key.type() == Variant::Type::String)) {
    const QString text = value.ToString();
    const QString wanted = key.ToString();
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
    if (options & loCaseInsensitive) {
      // The record's text is cut to the key's length first: with key "ab", "ABC" matches, while
      // "A" fails on length before any comparison.
      if (options & loPartialKey) {
        return wanted.size() <= text.size() &&
               CompareTextNoCase(QStringView(text).left(wanted.size()), wanted) == 0;
      }
      return CompareTextNoCase(text, wanted) == 0;
    }
    // Case-sensitive partial matching is a plain prefix test; without loPartialKey the whole text
    // must equal the key.
    return (options & loPartialKey) ? text.startsWith(wanted, cs) : text == wanted;
  }
  return Variant::Compare(value, key) == vrEqual;
}

}  // namespace

// Enters a state for a moment without telling anyone (dsFilter while a record filter reads a
// candidate record).
class DataSet::TempState {
 public:
  // The destructor restores both the state and the filter values, so they come back even when a
  // record filter throws; SetState is bypassed, so no notification goes out and the modified flag
  // is untouched.
  TempState(DataSet& ds, DataSetState state, const std::vector<Variant>* values)
      : ds_(ds), oldState_(ds.state_), oldValues_(ds.filterValues_) {
    ds_.state_ = state;
    ds_.filterValues_ = values;
  }
  ~TempState() {
    ds_.state_ = oldState_;
    ds_.filterValues_ = oldValues_;
  }

 private:
  DataSet& ds_;
  DataSetState oldState_;
  const std::vector<Variant>* oldValues_;
};

// A packed record answers from its packing; an unpacked one answers Null for a column outside its
// values.
Variant DataSet::LoadedRecord::Value(int column) const {
  if (packed) return packed.Value(column);
  return column >= 0 && size_t(column) < values.size() ? values[size_t(column)] : Variant::Null();
}

DataSet::DataSet() = default;

DataSet::~DataSet() {
  // As the platform does, a dataset going away closes without Before/AfterClose, and its
  // sources see no dataset from then on.
  CloseGoingAway();
  // Copied because SetDataSet(nullptr) calls RemoveDataSource, which erases from sources_ while
  // this loop runs.
  const std::vector<DataSource*> sources = sources_;
  for (DataSource* source : sources) source->SetDataSet(nullptr);
}

// Links hear of the inactive state before the data is cleared, so they let go of the fields before
// the fields are freed; ClearData runs even when a link threw.
void DataSet::CloseGoingAway() noexcept {
  if (state_ == dsInactive) return;
  try {
    SetState(dsInactive);
  } catch (...) {
    // a control failing while being told must not end the program from a destructor
  }
  ClearData();
}

// Every error of the dataset is thrown from here, e.g. "Orders: Record not found" for a dataset
// with that name.
void DataSet::Error(const QString& message) const {
  throw DataSetError(name_.isEmpty() ? message : name_ + QStringLiteral(": ") + message);
}

void DataSet::CheckActive() const {
  if (state_ == dsInactive) Error(kClosed);
}

void DataSet::CheckCanModify() const {
  if (!CanModify()) Error(kReadOnly);
}

// --- notifications

void DataSet::DataEvent(DataEventKind event, qintptr info) {
  // With controls disabled most events are dropped: a layout change is remembered so that enabling
  // sends it in place of a plain dataset change, and an update of state becomes a disabled-state
  // change carrying 1 when open and 0 when closed. A field change marks the record modified
  // whether or not anyone is told.
  bool notify = !ControlsDisabled();
  switch (event) {
    case deFieldChange: modified_ = true; break;
    case deLayoutChange:
      if (ControlsDisabled()) enableEvent_ = deLayoutChange;
      break;
    case deDisabledStateChange: notify = true; break;
    case deUpdateState:
      if (ControlsDisabled()) {
        event = deDisabledStateChange;
        info = state_ != dsInactive ? 1 : 0;
        notify = true;
      }
      break;
    default: break;
  }
  if (!notify) return;
  // Copied so that a source detached by a handler is skipped by the check below and one attached
  // meanwhile is not told.
  const std::vector<DataSource*> sources = sources_;
  // As within one source: a control that raises on a change of the fields does not keep the
  // controls of the other sources on the old fields.
  const bool tellEvery = FieldsMayHaveChanged(event);
  FirstError error;
  for (DataSource* source : sources) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) continue;
    if (tellEvery) error.Run([&] { source->DataEvent(event, info); });
    else source->DataEvent(event, info);
  }
  error.RethrowIfAny();
}

// Each change of state clears the modified flag, so a record entering edit starts unmodified;
// nothing is sent when the state is unchanged.
void DataSet::SetState(DataSetState state) {
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  DataEvent(deUpdateState, 0);
}

// Only the outermost call records the state to compare against on enabling and starts with a
// dataset change as the event to send then; DataEvent raises it to a layout change if one arrives
// meanwhile.
void DataSet::DisableControls() {
  if (disableCount_ == 0) {
    disableState_ = state_;
    enableEvent_ = deDataSetChange;
  }
  ++disableCount_;
}

void DataSet::EnableControls() {
  // Extra calls are ignored, and only the call that brings the count to zero sends anything.
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  // A control failing on the state must not keep the others from the change held back meanwhile
  // (new records, new columns); the first error comes after.
  FirstError error;
  // A control told of the state may disable and enable the controls in turn: what was held back
  // here is taken before it can be overwritten.
  const DataSetState disabledIn = disableState_;
  const DataEventKind heldBack = enableEvent_;
  // Disabled in browse and enabled in edit, for example, gives deUpdateState and then the
  // held-back event.
  if (disabledIn != state_) error.Run([&] { DataEvent(deUpdateState, 0); });
  // The held-back event needs an open dataset both at disabling and now; an open or close in
  // between is covered by the state notification alone.
  if (disabledIn != dsInactive && state_ != dsInactive) error.Run([&] { DataEvent(heldBack, wrMinimal); });
  error.RethrowIfAny();
}

ScopedDisableControls::~ScopedDisableControls() {
  try {
    dataSet_.EnableControls();
  } catch (...) {
    // A control failing on the deferred notification must not end the program from a
    // destructor; the controls are enabled again either way.
  }
}

// Adding a source twice keeps one entry, so each source hears each event once.
void DataSet::AddDataSource(DataSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void DataSet::RemoveDataSource(DataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// --- opening, loading, closing

void DataSet::SetActive(bool active) {
  if (active == Active()) return;
  if (active) {
    // BeforeOpen can throw to leave the dataset closed with nothing loaded.
    BeforeOpen.Fire(*this);
    std::vector<FieldDef> defs;
    std::vector<LoadedRecord> loaded;
    // Set directly, without SetState, so links are not told of the opening state; on any failure
    // the data is cleared and the state put back to inactive before rethrowing.
    state_ = dsOpening;
    try {
      InternalOpen(defs, loaded);
      Load(defs, loaded);
      sortKeys_ = ResolveSort(sort_);
      if (filterExpression_) {
        // An unknown field name in the filter throws here and is handled by the catch below like
        // any load failure.
        filterExpression_->Bind([this](const QString& n) { return FieldByName(n)->slot_; });
      }
      BuildView();
    } catch (...) {
      ClearData();
      state_ = dsInactive;
      throw;
    }
    // Back to inactive so that SetState(dsBrowse) below sees a change and notifies the links; the
    // cursor starts on the first record with BOF set, and EOF is set only for an empty view.
    state_ = dsInactive;
    cursor_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    RecordViewChanged(-1, 4);
    SetState(dsBrowse);
    AfterOpen.Fire(*this);
    // AfterScroll fires only when there is a record to stand on.
    if (!IsEmpty()) AfterScroll.Fire(*this);
  } else {
    // BeforeClose can throw to keep the dataset open; the links hear of the inactive state before
    // the store closes and the fields they hold are freed.
    BeforeClose.Fire(*this);
    SetState(dsInactive);
    InternalClose();
    ClearData();
    RecordViewChanged(-1, 4);
    AfterClose.Fire(*this);
  }
}

// Leaves no record, field or edit, with the cursor at -1 and both BOF and EOF set.
void DataSet::ClearData() {
  fields_.clear();
  records_.clear();
  base_.clear();
  visible_.clear();
  positionOfSlot_.clear();
  positionsDirty_ = true;
  slotOfKey_.clear();
  slotOfKeyMade_ = false;
  editBuffer_.clear();
  cursor_ = -1;
  readIndex_ = -1;
  pendingSlot_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
}

// Each field is numbered by its definition's position.
void DataSet::CreateFields(const std::vector<FieldDef>& defs) {
  fields_.clear();
  for (size_t i = 0; i < defs.size(); ++i)
    fields_.push_back(std::make_unique<Field>(this, defs[i], int(i)));
}

// Takes the records by move and empties the caller's list; each unpacked record is padded or cut
// to the column count.
void DataSet::Load(std::vector<FieldDef>& defs, std::vector<LoadedRecord>& loaded) {
  CreateFields(defs);
  records_ = std::move(loaded);
  loaded.clear();
  base_.resize(records_.size());
  keysRise_ = true;
  for (size_t slot = 0; slot < records_.size(); ++slot) {
    Record& r = records_[slot];
    if (!r.packed) r.values.resize(defs.size());
    r.deleted = false;
    base_[slot] = int(slot);
    // keysRise_ stays true only while keys strictly rise by slot: keys 1, 3, 7 keep it, and 1, 3,
    // 3 clear it; SlotOfKey binary-searches only while it holds.
    if (slot > 0 && r.key <= records_[slot - 1].key) keysRise_ = false;
  }
  // Remembered so SlotOfKey can tell whether records were appended since the load.
  loadedSlots_ = records_.size();
  slotOfKey_.clear();
  slotOfKeyMade_ = false;
  visible_.clear();
  positionsDirty_ = true;
  pendingSlot_ = -1;
  editBuffer_.clear();
}

void DataSet::Requery() {
  // A closed dataset is simply opened; an open one has any edit posted or cancelled first by
  // CheckBrowseMode.
  if (!Active()) {
    Open();
    return;
  }
  CheckBrowseMode();
  BeforeRefresh.Fire(*this);
  std::vector<FieldDef> defs;
  std::vector<LoadedRecord> loaded;
  InternalOpen(defs, loaded);

  // Same columns: the fields stay (controls hold them). Other columns: new fields and a
  // layout change; sort and filter must still name existing fields.
  bool sameLayout = defs.size() == fields_.size();
  for (size_t i = 0; sameLayout && i < fields_.size(); ++i) {
    // Each field is compared with the new definition at its own column, so fields only reordered
    // by MoveField still count as the same layout.
    const FieldDef& def = defs[size_t(fields_[i]->slot_)];
    sameLayout = def.name == fields_[i]->FieldName() && def.dataType == fields_[i]->DataType();
  }
  // Throws DataSetError itself, so this message has no dataset-name prefix.
  auto indexIn = [&defs](const QString& name) {
    for (size_t i = 0; i < defs.size(); ++i) {
      if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    }
    throw DataSetError(kFieldNotFound.arg(name));
  };
  std::vector<SortKey> sortKeys = sortKeys_;
  if (!sameLayout) {
    // Resolve sort and filter against the new columns before anything changes.
    for (SortKey& k : sortKeys) k.field = indexIn(FieldOfSlot(k.field)->FieldName());
    if (filterExpression_) {
      try {
        filterExpression_->Bind(indexIn);
      } catch (...) {
        // If binding to the new columns fails, the expression is bound back to the current fields
        // so it still fits the data that stays loaded.
        filterExpression_->Bind([this](const QString& n) { return FieldByName(n)->slot_; });
        throw;
      }
    }
  }

  // Saved to find the same record by its key after the reload.
  const Bookmark current = GetBookmark();
  const int oldCursor = cursor_;
  if (sameLayout) {
    // The current Field objects are set aside across Load, which creates new ones, and put back so
    // controls keep the fields they point at.
    std::vector<std::unique_ptr<Field>> keep = std::move(fields_);
    Load(defs, loaded);
    fields_ = std::move(keep);
  } else {
    // With the controls disabled the links hear of the new layout only on enabling, yet the
    // fields they hold are freed here: they let go of them first, as on a close.
    if (ControlsDisabled()) DataEvent(deDisabledStateChange, 0);
    Load(defs, loaded);
  }
  sortKeys_ = sortKeys;
  BuildView();
  const int n = int(visible_.size());
  int position = -1;
  if (!current.IsNull()) {
    if (const int slot = SlotOfKey(current.Key()); slot >= 0) position = PositionOfSlot(slot);
  }
  // The cursor goes to the same record if it is still visible, else keeps its old row clamped: old
  // row 9 with 5 rows left gives 4, and with no rows -1.
  cursor_ = position >= 0 ? position : std::min(std::max(oldCursor, 0), n - 1);
  readIndex_ = -1;
  if (n == 0) {
    bof_ = eof_ = true;
  } else {
    // BOF and EOF hold only if they held before and the cursor is still at that end.
    bof_ = bof_ && cursor_ == 0;
    eof_ = eof_ && cursor_ == n - 1;
  }
  RecordViewChanged(-1, 4);
  DataEvent(sameLayout ? deDataSetChange : deLayoutChange, wrKeepRow);
  AfterRefresh.Fire(*this);
}

// --- fields

Field* DataSet::FindField(const QString& name) const {
  // Names match without regard to case; a linear scan in display order.
  for (const auto& f : fields_) {
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  }
  return nullptr;
}

// Looks fields up by their column, not their display position.
Field* DataSet::FieldOfSlot(int slot) const {
  for (const auto& f : fields_) {
    if (f->slot_ == slot) return f.get();
  }
  return nullptr;
}

void DataSet::MoveField(Field* field, int index) {
  const int from = field->index_;
  // The target is clamped: index 99 with 4 fields moves the field to position 3.
  const int to = std::clamp(index, 0, FieldCount() - 1);
  if (to == from) return;
  std::unique_ptr<Field> moving = std::move(fields_[size_t(from)]);
  fields_.erase(fields_.begin() + from);
  fields_.insert(fields_.begin() + to, std::move(moving));
  // Only the fields between the two positions shift, so only they are renumbered.
  for (int i = std::min(from, to); i <= std::max(from, to); ++i) fields_[size_t(i)]->index_ = i;
  // Values stay in their columns; only the controls showing the fields in order care.
  if (Active()) DataEvent(deLayoutChange, wrKeepRow);
}

Field* DataSet::FieldByName(const QString& name) const {
  Field* f = FindField(name);
  if (!f) Error(kFieldNotFound.arg(name));
  return f;
}

std::vector<Field*> DataSet::GetFieldList(const QString& names) const {
  std::vector<Field*> result;
  for (const QString& name : SplitNames(names)) result.push_back(FieldByName(name));
  return result;
}

Variant DataSet::FieldValues(const QString& names) const {
  const std::vector<Field*> fields = GetFieldList(names);
  // One name gives the bare value, several give an array in the listed order.
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<Variant> values;
  for (Field* f : fields) values.push_back(f->Value());
  return Variant(std::move(values));
}

void DataSet::SetFieldValues(const QString& names, const Variant& values) {
  const std::vector<Field*> fields = GetFieldList(names);
  // A null value clears every listed field; with several fields the array's elements go in order
  // and missing ones give Null: three fields and [1, 2] leave the third null.
  if (values.IsNull()) {
    for (Field* f : fields) f->Clear();
  } else if (fields.size() == 1) {
    fields[0]->SetValue(values);
  } else {
    const auto& elements = values.Elements();
    for (size_t i = 0; i < fields.size(); ++i)
      fields[i]->SetValue(i < elements.size() ? elements[i] : Variant::Null());
  }
}

Variant DataSet::ReadFieldValue(int column) const {
  auto from = [column](const std::vector<Variant>& values) {
    return column >= 0 && size_t(column) < values.size() ? values[size_t(column)] : Variant::Null();
  };
  // While a record filter runs, fields read the candidate record; the row being edited reads the
  // edit buffer; any other row reads the stored record, and a row outside the view gives Null.
  if (state_ == dsFilter && filterValues_) return from(*filterValues_);
  const int index = ReadIndex();
  if (index < 0 || index >= int(visible_.size())) return Variant::Null();
  if (IsEditedRow(index)) return from(editBuffer_);
  return records_[size_t(visible_[size_t(index)])].Value(column);
}

bool DataSet::IsEditedRow(int index) const {
  // Only the cursor's row counts, and only while its slot is the one being inserted or edited; a
  // row read through another read index shows the stored record.
  if (!IsEditState(state_) || index != cursor_ || index < 0 || index >= int(visible_.size())) return false;
  return visible_[size_t(index)] == (state_ == dsInsert ? pendingSlot_ : editSlot_);
}

void DataSet::WriteFieldValue(Field* field, const Variant& value) {
  if (!IsEditState(state_)) Error(kNotEditing);
  if (field->ReadOnly()) Error(kFieldReadOnly.arg(field->DisplayLabel()));
  // Delete, and the drop of a new record, tell the view that the edited record left while the
  // dataset is still editing it: a control writing its text back then writes to that record, and
  // it goes with it.
  if (!IsEditedRow(cursor_) || size_t(field->slot_) >= editBuffer_.size()) return;
  // The field converts the value before it is stored; the field change marks the record modified,
  // so CheckBrowseMode will post rather than cancel.
  editBuffer_[size_t(field->slot_)] = field->Convert(value);
  DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

void DataSet::FocusField(Field* field) {
  Field* request = field;
  // Passed by address so a link can clear the request to take the focus; the value left after the
  // call is not read here.
  DataEvent(deFocusControl, reinterpret_cast<qintptr>(&request));
}

// --- view: sort, filter, positions

namespace {

// Where a sort item that ends at `close` is followed only by blanks, an optional ASC or DESC and
// then a comma or the end: the position after it (the comma or the end), else -1.
qsizetype SortItemEnd(const QString& text, qsizetype close) {
  // For "[A] desc, B" with close at 2 this skips the blank, matches DESC and returns the comma's
  // position; "[A]x" gives -1, and so does "[A] DESCENDING", since a word must end at a blank, a
  // comma or the end.
  qsizetype i = close + 1;
  while (i < text.size() && text[i].isSpace()) ++i;
  for (QLatin1StringView word : {QLatin1StringView("DESC"), QLatin1StringView("ASC")}) {
    const qsizetype after = i + word.size();
    if (QStringView(text).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
        (after == text.size() || text[after].isSpace() || text[after] == u',')) {
      i = after;
      break;
    }
  }
  while (i < text.size() && text[i].isSpace()) ++i;
  return i == text.size() || text[i] == u',' ? i : -1;
}

}  // namespace

std::vector<DataSet::SortKey> DataSet::ResolveSort(const QString& text) const {
  std::vector<SortKey> keys;
  // A bracketed name may hold commas and brackets of its own: it ends at the "]" after which the
  // item ends, the first such one that names a field.
  QStringList items;
  qsizetype i = 0;
  // First the text is cut into items, then each item is read as a name and an optional direction.
  while (i < text.size()) {
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i == text.size()) break;
    qsizetype end = -1;
    if (text[i] == u'[') {
      // With text "[x], y]" and a field x, the first "]" ends an item and names x, so it wins;
      // without x but with a field named "x], y", the second one would. The first "]" ending an
      // item is kept as the fallback when none names a field.
      for (qsizetype close = text.indexOf(u']', i + 1); close >= 0; close = text.indexOf(u']', close + 1)) {
        const qsizetype after = SortItemEnd(text, close);
        if (after < 0) continue;
        if (end < 0) end = after;
        if (FindField(text.mid(i + 1, close - i - 1).trimmed())) {
          end = after;
          break;
        }
      }
      // No "]" is followed by a valid item end, so the text cannot be read.
      if (end < 0) Error(QStringLiteral("Invalid sort text: ") + text);
    } else {
      // An unbracketed item ends at the next comma or the end of the text.
      end = text.indexOf(u',', i);
      if (end < 0) end = text.size();
    }
    items << text.mid(i, end - i);
    i = end + 1;
  }
  for (const QString& rawItem : items) {
    QString item = rawItem.trimmed();
    if (item.isEmpty()) continue;
    bool descending = false;
    QString name;
    if (item.startsWith(u'[')) {
      // The name is inside the item's last "]"; what follows it is the direction, checked below.
      const qsizetype close = item.lastIndexOf(u']');
      name = item.mid(1, close - 1).trimmed();
      item = item.mid(close + 1).trimmed();
    } else {
      // The last word counts as a direction only if it is ASC or DESC, so "Order Date DESC" names
      // "Order Date", and "Order Date" alone names it whole.
      const qsizetype blank = item.lastIndexOf(u' ');
      const QString last = blank < 0 ? QString() : item.mid(blank + 1);
      if (last.compare(u"DESC", Qt::CaseInsensitive) == 0 ||
          last.compare(u"ASC", Qt::CaseInsensitive) == 0) {
        name = item.left(blank).trimmed();
        item = last;
      } else {
        name = item;
        item.clear();
      }
    }
    if (item.compare(u"DESC", Qt::CaseInsensitive) == 0) {
      descending = true;
    } else if (!item.isEmpty() && item.compare(u"ASC", Qt::CaseInsensitive) != 0) {
      Error(QStringLiteral("Invalid sort text: ") + text);
    }
    // FieldByName throws on an unknown name, so a bad sort text leaves the current sort in place
    // when SetSort calls this.
    keys.push_back({FieldByName(name)->slot_, descending});
  }
  return keys;
}

// The expression is tested first on the raw values; record filters then see the dataset in
// dsFilter with the candidate's values, so field reads and GetBookmark answer for the candidate.
bool DataSet::PassesFilter(int slot) {
  if (!filtered_ || (!filterExpression_ && recordFilters_.empty())) return true;
  const Record& record = records_[size_t(slot)];
  std::vector<Variant> unpacked;
  // A packed record is unpacked once per check and shared by the expression and the record
  // filters.
  if (record.packed) unpacked = record.packed.Values();
  const std::vector<Variant>& values = record.packed ? unpacked : record.values;
  if (filterExpression_ && !filterExpression_->Matches(values)) return false;
  if (recordFilters_.empty()) return true;
  // Set before entering dsFilter, where GetBookmark answers with this key.
  filterKey_ = records_[size_t(slot)].key;
  TempState temp(*this, dsFilter, &values);
  for (size_t i = 0; i < recordFilters_.size(); ++i) {
    if (!recordFilters_[i].second(*this)) return false;
  }
  return true;
}

void DataSet::SortSlots(std::vector<int>& order) const {
  // The first key travels with its entry; further keys are looked up by the entry's index.
  struct Entry {
    SortCell first;
    int index;
  };
  // BuildView calls this only with at least one sort key; more is the count of keys after the
  // first, and each record's keys are read once, n times the key count in all.
  const size_t n = order.size(), more = sortKeys_.size() - 1;
  std::vector<Entry> entries(n);
  std::vector<SortCell> rest(n * more);
  for (size_t i = 0; i < n; ++i) {
    const Record& record = records_[size_t(order[i])];
    entries[i].first.Read(record.Value(sortKeys_[0].field));
    entries[i].index = int(i);
    for (size_t k = 0; k < more; ++k) rest[i * more + k].Read(record.Value(sortKeys_[k + 1].field));
  }
  // Stable, so records with equal keys keep their order from base_.
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    int c = a.first.Compare(b.first);
    // Each key has its own direction: "A DESC, B" orders A from high to low and B from low to high
    // within equal A.
    if (c != 0) return sortKeys_[0].descending ? c > 0 : c < 0;
    for (size_t k = 0; k < more; ++k) {
      c = rest[size_t(a.index) * more + k].Compare(rest[size_t(b.index) * more + k]);
      if (c != 0) return sortKeys_[k + 1].descending ? c > 0 : c < 0;
    }
    return false;
  });
  std::vector<int> sorted;
  sorted.reserve(n);
  for (const Entry& e : entries) sorted.push_back(order[size_t(e.index)]);
  order = std::move(sorted);
}

void DataSet::BuildView() {
  // The view starts from base_, every live record in load order with posted inserts at the end.
  std::vector<int> view = base_;
  if (!sortKeys_.empty()) SortSlots(view);
  // Filtered in place: a large result's view is its biggest index, and a second copy of it
  // costs fresh memory for nothing when every record passes.
  if (filtered_ && (filterExpression_ || !recordFilters_.empty()))
    view.erase(std::remove_if(view.begin(), view.end(), [this](int slot) { return !PassesFilter(slot); }), view.end());
  ArrangeView(view);
  visible_ = std::move(view);
  positionsDirty_ = true;
}

int DataSet::PositionOfSlot(int slot) const {
  // The map from slot to view position is rebuilt lazily after the view changed; slots not in the
  // view map to -1.
  if (positionsDirty_) {
    positionOfSlot_.assign(records_.size(), -1);
    for (size_t i = 0; i < visible_.size(); ++i) positionOfSlot_[size_t(visible_[i])] = int(i);
    positionsDirty_ = false;
  }
  return slot >= 0 && size_t(slot) < positionOfSlot_.size() ? positionOfSlot_[size_t(slot)] : -1;
}

void DataSet::ReplaceView(std::vector<int> order) {
  // Keeps the cursor on the same record when it is still in the new view, else on its old row
  // clamped: row 7 in a new view of 3 rows gives 2.
  const int currentSlot = cursor_ >= 0 && cursor_ < int(visible_.size()) ? visible_[size_t(cursor_)] : -1;
  visible_ = std::move(order);
  positionsDirty_ = true;
  readIndex_ = -1;
  const int n = int(visible_.size());
  const int position = PositionOfSlot(currentSlot);
  cursor_ = position >= 0 ? position : std::min(cursor_, n - 1);
  if (n == 0) {
    bof_ = eof_ = true;
  } else if (cursor_ < 0) {
    cursor_ = 0;
  }
}

void DataSet::RebuildViewKeepingCurrent() {
  const Bookmark current = GetBookmark();
  BuildView();
  int position = -1;
  if (!current.IsNull()) position = PositionOfSlot(SlotOfKey(current.Key()));
  const bool kept = position >= 0;
  // A kept record clears both flags; otherwise the cursor lands on the first record with BOF set.
  cursor_ = kept ? position : (visible_.empty() ? -1 : 0);
  readIndex_ = -1;
  if (visible_.empty()) {
    bof_ = eof_ = true;
  } else if (kept) {
    bof_ = eof_ = false;
  } else {
    bof_ = true;
    eof_ = false;
  }
  RecordViewChanged(-1, 4);
  DataEvent(deDataSetChange, kept ? wrKeepRow : wrMinimal);
  // AfterScroll fires only when the cursor ended on another record.
  if (!kept && !visible_.empty()) AfterScroll.Fire(*this);
}

void DataSet::SetSort(const QString& sortText) {
  // A closed dataset stores the text unchecked; SetActive resolves it on opening.
  if (!Active()) {
    sort_ = sortText;
    return;
  }
  CheckBrowseMode();
  // Resolved before anything is assigned, so an invalid text leaves the previous sort in force.
  std::vector<SortKey> keys = ResolveSort(sortText);
  sort_ = sortText;
  sortKeys_ = std::move(keys);
  RebuildViewKeepingCurrent();
}

void DataSet::SetFilter(const QString& filterText) {
  std::unique_ptr<FilterExpression> expression;
  // Parsed and bound before anything changes, so a bad text leaves the old filter; a closed
  // dataset binds it on opening.
  if (!filterText.trimmed().isEmpty()) {
    expression = FilterExpression::Parse(filterText);
    if (Active()) expression->Bind([this](const QString& n) { return FieldByName(n)->slot_; });
  }
  if (Active() && filtered_) CheckBrowseMode();
  filter_ = filterText;
  filterExpression_ = std::move(expression);
  // The view is rebuilt only while filtering is on; otherwise the new expression waits for
  // SetFiltered.
  if (Active() && filtered_) RebuildViewKeepingCurrent();
}

void DataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  if (Active()) RebuildViewKeepingCurrent();
}

int DataSet::AddRecordFilter(RecordFilter filter) {
  // Each call takes the next number of a counter as its handle; adding a filter does not rebuild
  // the view.
  const int handle = ++lastFilterHandle_;
  recordFilters_.emplace_back(handle, std::move(filter));
  return handle;
}

// Answers false when no filter has the handle; the view is not rebuilt either way.
bool DataSet::ReplaceRecordFilter(int handle, RecordFilter filter) {
  for (auto& f : recordFilters_) {
    if (f.first == handle) {
      f.second = std::move(filter);
      return true;
    }
  }
  return false;
}

int DataSet::SlotOfKey(qint64 key) const {
  // While keys rise and nothing was appended since the load, a binary search on the records
  // suffices; deleted records answer -1.
  if (!slotOfKeyMade_ && keysRise_ && records_.size() == loadedSlots_) {
    const auto it = std::lower_bound(records_.begin(), records_.end(), key,
                                     [](const Record& r, qint64 k) { return r.key < k; });
    return it != records_.end() && it->key == key && !it->deleted ? int(it - records_.begin()) : -1;
  }
  if (!slotOfKeyMade_) {
    // Slot order, so a key repeated by the store names its last record, as when loaded.
    slotOfKey_.reserve(qsizetype(base_.size()));
    for (size_t slot = 0; slot < records_.size(); ++slot) {
      // Skips deleted records and the pending insert, which has no key of its own yet; a later
      // slot with the same key replaces an earlier one.
      if (!records_[slot].deleted && int(slot) != pendingSlot_) slotOfKey_.insert(records_[slot].key, int(slot));
    }
    slotOfKeyMade_ = true;
  }
  return slotOfKey_.value(key, -1);
}

int DataSet::ViewIndexOfKey(qint64 key) const {
  const int slot = SlotOfKey(key);
  return slot < 0 ? -1 : PositionOfSlot(slot);
}

// The view is not rebuilt here.
void DataSet::RemoveRecordFilter(int handle) {
  recordFilters_.erase(std::remove_if(recordFilters_.begin(), recordFilters_.end(),
                                      [handle](const auto& f) { return f.first == handle; }),
                       recordFilters_.end());
}

// --- navigation

void DataSet::First() {
  // Posts or cancels any edit first; BeforeScroll and AfterScroll fire even when the cursor
  // already stood on the first record.
  CheckBrowseMode();
  BeforeScroll.Fire(*this);
  cursor_ = visible_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = visible_.empty();
  DataEvent(deDataSetChange, wrMinimal);
  AfterScroll.Fire(*this);
}

void DataSet::Last() {
  CheckBrowseMode();
  BeforeScroll.Fire(*this);
  // On an empty view this leaves the cursor at -1 with both flags set.
  cursor_ = int(visible_.size()) - 1;
  eof_ = true;
  bof_ = visible_.empty();
  DataEvent(deDataSetChange, wrMinimal);
  AfterScroll.Fire(*this);
}

int DataSet::MoveBy(int distance) {
  CheckBrowseMode();
  BeforeScroll.Fire(*this);
  // Nothing moves heading down at EOF, heading up at BOF, or for a distance of 0: BeforeScroll has
  // fired but AfterScroll does not.
  if (!((distance > 0 && !eof_) || (distance < 0 && !bof_))) return 0;
  bof_ = eof_ = false;
  // qint64 keeps cursor plus distance from overflowing int; with 10 rows and the cursor on row 8,
  // MoveBy(5) aims at 13, stops at 9, sets EOF and answers 1.
  const qint64 last = qint64(visible_.size()) - 1;
  qint64 target = qint64(cursor_) + distance;
  if (target > last) {
    target = last;
    eof_ = true;
  } else if (target < 0) {
    target = visible_.empty() ? -1 : 0;
    bof_ = true;
  }
  const int moved = int(target - cursor_);
  cursor_ = int(target);
  DataEvent(deDataSetScroll, 0);
  AfterScroll.Fire(*this);
  return moved;
}

int DataSet::RecNo() const {
  // One-based; 0 when closed or off the view, and -1 for a pending insert.
  if (state_ == dsInactive) return 0;
  const int index = ReadIndex();
  if (index < 0 || index >= int(visible_.size())) return 0;
  if (visible_[size_t(index)] == pendingSlot_) return -1;
  return index + 1;
}

void DataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (visible_.empty()) return;
  // Clamped: 0 goes to the first record, a number past the count to the last; the same row fires
  // no events.
  const int target = std::clamp(recNo, 1, int(visible_.size())) - 1;
  if (target == cursor_) return;
  BeforeScroll.Fire(*this);
  cursor_ = target;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange, wrCenter);
  AfterScroll.Fire(*this);
}

// --- bookmarks

Bookmark DataSet::GetBookmark() const {
  // Null when closed, off the view, or on a pending insert, which has no key until posted.
  if (state_ == dsInactive) return Bookmark();
  if (state_ == dsFilter && filterValues_) return Bookmark(filterKey_);
  const int index = ReadIndex();
  if (index < 0 || index >= int(visible_.size())) return Bookmark();
  const int slot = visible_[size_t(index)];
  if (slot == pendingSlot_) return Bookmark();
  return Bookmark(records_[size_t(slot)].key);
}

bool DataSet::BookmarkValid(const Bookmark& bookmark) const {
  // A record that exists but is filtered out of the view is not valid.
  if (bookmark.IsNull() || state_ == dsInactive) return false;
  const int slot = SlotOfKey(bookmark.Key());
  return slot >= 0 && PositionOfSlot(slot) >= 0;
}

void DataSet::GotoBookmark(const Bookmark& bookmark) {
  CheckBrowseMode();
  BeforeScroll.Fire(*this);
  // Checked after BeforeScroll, so a bad bookmark throws with no AfterScroll.
  if (!BookmarkValid(bookmark)) Error(kRecordNotFound);
  cursor_ = PositionOfSlot(SlotOfKey(bookmark.Key()));
  bof_ = eof_ = false;
  DataEvent(deDataSetChange, wrCenter);
  AfterScroll.Fire(*this);
}

int DataSet::CompareBookmarks(const Bookmark& a, const Bookmark& b) const {
  // Orders by key, not by view position; a null bookmark sorts before any other.
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  return a.Key() < b.Key() ? -1 : (a.Key() > b.Key() ? 1 : 0);
}

// --- editing

void DataSet::CheckBrowseMode() {
  CheckActive();
  ResetReadIndex();
  // Links first hear deCheckBrowseMode; UpdateRecord then has them write into the fields, and the
  // modified flag decides between posting and cancelling.
  DataEvent(deCheckBrowseMode, 0);
  if (IsEditState(state_)) {
    UpdateRecord();
    if (modified_) {
      Post();
    } else {
      Cancel();
    }
  }
}

void DataSet::UpdateRecord() {
  if (!IsEditState(state_)) Error(kNotEditing);
  DataEvent(deUpdateRecord, 0);
}

void DataSet::Edit() {
  // Already editing does nothing; an empty view becomes an insert.
  if (IsEditState(state_)) return;
  CheckActive();
  if (visible_.empty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  BeforeEdit.Fire(*this);
  editSlot_ = visible_[size_t(cursor_)];
  // The buffer is a copy of the record; SetState then clears the modified flag before links hear
  // of the record change.
  editBuffer_ = records_[size_t(editSlot_)].Values();
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  AfterEdit.Fire(*this);
}

void DataSet::BeginInsertAppend() {
  // Posts or cancels any edit, then checks the dataset may change, before any Before event fires.
  CheckBrowseMode();
  CheckCanModify();
  BeforeInsert.Fire(*this);
  BeforeScroll.Fire(*this);
}

void DataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    // OnNewRecord may fill default values; if it throws, the pending record is dropped and browse
    // restored before rethrowing.
    OnNewRecord.Fire(*this);
  } catch (...) {
    RemovePendingInsert();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, wrKeepRow);
    throw;
  }
  // Cleared after OnNewRecord, so a record holding only defaults counts as unmodified and
  // CheckBrowseMode cancels it.
  modified_ = false;
  DataEvent(deDataSetChange, wrKeepRow);
  AfterInsert.Fire(*this);
  AfterScroll.Fire(*this);
}

void DataSet::Insert() {
  BeginInsertAppend();
  // The new record goes before the current row, or at row 0 in an empty view; it takes a new slot
  // at the end of the records with key 0 and joins base_ only when posted.
  const int position = cursor_ < 0 ? 0 : cursor_;
  pendingSlot_ = int(records_.size());
  records_.emplace_back(0, std::vector<Variant>(fields_.size(), Variant::Null()));
  visible_.insert(visible_.begin() + position, pendingSlot_);
  positionsDirty_ = true;
  cursor_ = position;
  editBuffer_ = records_.back().values;
  bof_ = eof_ = false;
  RecordViewChanged(position, 0);
  EndInsertAppend();
}

void DataSet::Append() {
  BeginInsertAppend();
  pendingSlot_ = int(records_.size());
  records_.emplace_back(0, std::vector<Variant>(fields_.size(), Variant::Null()));
  // Appended at the end of the view, so EOF is set and BOF cleared.
  visible_.push_back(pendingSlot_);
  positionsDirty_ = true;
  cursor_ = int(visible_.size()) - 1;
  editBuffer_ = records_.back().values;
  bof_ = false;
  eof_ = true;
  RecordViewChanged(cursor_, 0);
  EndInsertAppend();
}

void DataSet::RemovePendingInsert() {
  if (pendingSlot_ < 0) return;
  // The slot is only marked deleted, so later slot numbers stay valid.
  records_[size_t(pendingSlot_)].deleted = true;
  const auto pending = std::find(visible_.begin(), visible_.end(), pendingSlot_);
  const int position = int(pending - visible_.begin());
  if (pending != visible_.end()) visible_.erase(pending);
  positionsDirty_ = true;
  pendingSlot_ = -1;
  const int n = int(visible_.size());
  // The cursor stays on the same row, now the next record, or moves to the new last row.
  if (cursor_ >= n) cursor_ = n - 1;
  if (n == 0) bof_ = eof_ = true;
  if (position <= n) RecordViewChanged(position, 2);
}

void DataSet::Post() {
  // Links write their values first; they hear deCheckBrowseMode before BeforePost, which can throw
  // to leave the record in edit.
  UpdateRecord();
  DataEvent(deCheckBrowseMode, 0);
  BeforePost.Fire(*this);
  const int slot = visible_[size_t(cursor_)];
  Record& record = records_[size_t(slot)];
  std::vector<Variant> values = editBuffer_;
  if (state_ == dsInsert) {
    // The store gives the new record its key; the record then joins base_, and the key map if
    // built, so later rebuilds and bookmarks find it.
    const qint64 key = InternalInsert(values);
    record.key = key;
    record.values = std::move(values);
    if (slotOfKeyMade_) slotOfKey_.insert(key, slot);
    base_.push_back(slot);
    pendingSlot_ = -1;
  } else {
    // The store gets the old values beside the new; clearing the packing makes later reads use the
    // new values.
    InternalUpdate(record.key, record.Values(), values);
    record.values = std::move(values);
    record.packed = PackedRow();
  }
  RecordViewChanged(cursor_, 1);
  SetState(dsBrowse);
  DataEvent(deDataSetChange, wrKeepRow);
  AfterPost.Fire(*this);
}

void DataSet::Cancel() {
  // Outside edit or insert this does nothing.
  if (!IsEditState(state_)) return;
  DataEvent(deCheckBrowseMode, 0);
  BeforeCancel.Fire(*this);
  // Dropping a new record makes another one current: the scroll events go round it.
  const bool scrolls = state_ == dsInsert;
  if (scrolls) BeforeScroll.Fire(*this);
  ResetReadIndex();
  if (scrolls) RemovePendingInsert();
  editBuffer_.clear();
  SetState(dsBrowse);
  DataEvent(deDataSetChange, wrKeepRow);
  AfterCancel.Fire(*this);
  if (scrolls) AfterScroll.Fire(*this);
}

void DataSet::Delete() {
  CheckActive();
  ResetReadIndex();
  // Delete during an insert only drops the pending record.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (visible_.empty()) Error(kEmpty);
  CheckCanModify();
  DataEvent(deCheckBrowseMode, 0);
  BeforeDelete.Fire(*this);
  BeforeScroll.Fire(*this);
  // In edit state the edited record itself is deleted and its buffer dropped.
  const int slot = visible_[size_t(cursor_)];
  InternalDelete(records_[size_t(slot)].key);
  records_[size_t(slot)].deleted = true;
  if (slotOfKeyMade_) slotOfKey_.remove(records_[size_t(slot)].key);
  base_.erase(std::remove(base_.begin(), base_.end(), slot), base_.end());
  visible_.erase(visible_.begin() + cursor_);
  positionsDirty_ = true;
  const int removedAt = cursor_;
  const int n = int(visible_.size());
  // The cursor stays on the same row, now the next record, or moves to the new last row; an empty
  // view sets both flags.
  if (cursor_ >= n) cursor_ = n - 1;
  if (n == 0) bof_ = eof_ = true;
  editBuffer_.clear();
  RecordViewChanged(removedAt, 2);
  SetState(dsBrowse);
  DataEvent(deDataSetChange, wrKeepRow);
  AfterDelete.Fire(*this);
  AfterScroll.Fire(*this);
}

// --- searching

int DataSet::FindRecord(const std::vector<Field*>& fields, const Variant& keyValues,
                        LocateOptions options) const {
  std::vector<Variant> keys;
  // One field takes a bare value or a one-element array; several need an array with exactly one
  // value for each field.
  if (fields.size() == 1) {
    keys.push_back(keyValues.IsArray() && keyValues.Elements().size() == 1 ? keyValues.Elements()[0]
                                                                           : keyValues);
  } else {
    keys = keyValues.Elements();
    if (keys.size() != fields.size()) Error(QStringLiteral("Wrong number of key values"));
  }
  // A linear scan in view order answering the first matching row, or -1; the pending insert is
  // skipped.
  for (size_t i = 0; i < visible_.size(); ++i) {
    const int slot = visible_[i];
    if (slot == pendingSlot_) continue;
    const Record& record = records_[size_t(slot)];
    bool match = true;
    for (size_t k = 0; match && k < fields.size(); ++k) {
      match = KeyMatches(*fields[k], record.Value(fields[k]->slot_), keys[k], options);
    }
    if (match) return int(i);
  }
  return -1;
}

bool DataSet::Locate(const QString& keyFields, const Variant& keyValues, LocateOptions options) {
  // BeforeScroll fires even when nothing is found; the cursor then stays and AfterScroll does not
  // fire.
  CheckBrowseMode();
  const std::vector<Field*> fields = GetFieldList(keyFields);
  BeforeScroll.Fire(*this);
  const int found = FindRecord(fields, keyValues, options);
  if (found < 0) return false;
  cursor_ = found;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange, wrCenter);
  AfterScroll.Fire(*this);
  return true;
}

Variant DataSet::Lookup(const QString& keyFields, const Variant& keyValues,
                        const QString& resultFields, LocateOptions options) {
  // Moves no cursor and fires no events, and leaves any edit as it is; no match gives Null.
  CheckActive();
  const std::vector<Field*> keys = GetFieldList(keyFields);
  const std::vector<Field*> results = GetFieldList(resultFields);
  const int found = FindRecord(keys, keyValues, options);
  if (found < 0) return Variant::Null();
  const Record& record = records_[size_t(visible_[size_t(found)])];
  if (results.size() == 1) return record.Value(results[0]->slot_);
  std::vector<Variant> out;
  for (Field* f : results) out.push_back(record.Value(f->slot_));
  return Variant(std::move(out));
}

}  // namespace velmora
