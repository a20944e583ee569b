// The optional in-memory table interface of a dataset: direct access to the records of its view
// by index (reading one without moving the cursor), tree levels, aggregates, distinct values,
// record moving and record filters by handle. The grid uses it when a dataset answers it.
#pragma once

#include "data/dataset.h"
#include "data/variant.h"

#include <QString>

#include <array>
#include <vector>

namespace velmora {

// The kinds of a record-view change, as the grid's row code reads them.
enum RecordViewChange : quint8 { rvcInserted = 0, rvcChanged = 1, rvcDeleted = 2, rvcMoved = 3, rvcReset = 4 };

// The aggregates, indexed by kind; a request names the kinds it wants as a bit set.
enum AggregateKind : quint8 { agSum = 0, agCount = 1, agAverage = 2, agMin = 3, agMax = 4 };
using AggregateValues = std::array<Variant, 5>;
constexpr quint8 kAllAggregates = 0x1F;

class IMemTableX {
 public:
  // A grid registered with the table hears every change of the record view.
  class RecordViewListener {
   public:
    virtual ~RecordViewListener() = default;
    // Index: the record's index in the view (after an insert, before a delete; −1 for a reset).
    virtual void RecordViewChanged(int index, RecordViewChange kind) = 0;
  };

  virtual ~IMemTableX() = default;

  virtual void RegisterListener(RecordViewListener* listener) = 0;
  virtual void UnregisterListener(RecordViewListener* listener) = 0;

  // --- record view
  virtual int VisibleRecordCount() const = 0;
  // −1 without a current record (closed, empty, or a record being inserted before it has one).
  virtual int CurrentIndex() const = 0;
  virtual void SetCurrentIndex(int index) = 0;
  virtual Bookmark RecordBookmark(int index) const = 0;
  // −1 when the bookmark names no record of the view.
  virtual int IndexOfBookmark(const Bookmark& bookmark) const = 0;
  virtual void GotoRecord(const Bookmark& bookmark) = 0;
  // While a read is entered the dataset's fields show that record; the cursor stays. Reads nest.
  virtual void BeginInstantRead(int index) = 0;
  virtual void EndInstantRead() = 0;
  // Brackets a change of the view by its reader; the end with refresh tells a reset.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate(bool refresh) = 0;
  // Asks for count further records (−1: all); answers how many came. A table in memory has
  // them all already.
  virtual int FetchRecords(int count) = 0;

  // --- aggregates of a field: over every record of the view, or over the records named.
  // Sum and average are fixed-point amounts; Null where an aggregate does not apply.
  virtual AggregateValues Aggregates(const QString& fieldName, quint8 kinds) = 0;
  virtual AggregateValues Aggregates(const QString& fieldName, const std::vector<Bookmark>& records) = 0;
  // The distinct non-empty values of a field among the records that pass a filter text (the
  // dataset's filter language; empty for all), sorted.
  virtual std::vector<Variant> DistinctValues(const QString& fieldName, const QString& filterText) = 0;

  // --- record filters by handle, chained with the dataset's own; they apply while the dataset
  // is filtered. Handles are never 0.
  virtual int InstallRecordFilter(DataSet::RecordFilter filter) = 0;
  virtual void UpdateRecordFilter(int handle, DataSet::RecordFilter filter) = 0;
  virtual void UninstallRecordFilter(int handle) = 0;

  // --- moving the records to record number toRecNo (1-based): taken out, then put in before
  // the record at toRecNo less the moved records above it (the last of them not counted), or
  // appended when toRecNo reaches the record count; so records dragged down land after the
  // target and records dragged up before it. In tree mode they go to treeLevel (−1 keeps their
  // levels). With checkOnly nothing changes; the answer says whether the move can be done.
  virtual bool MoveRecords(const std::vector<Bookmark>& records, int toRecNo, int treeLevel,
                           bool checkOnly) = 0;

  // --- tree: levels start at 1 for roots.
  virtual bool TreeViewMode() const = 0;
  virtual int TreeLevel(int index) const = 0;
  virtual bool Expanded(int index) const = 0;
  virtual bool HasChildren(int index) const = 0;
  // Whether the ancestor of the record at level (the record itself at its own level) has a
  // next sibling.
  virtual bool ParentHasNextSibling(int index, int level) const = 0;
  // For dropping moved records: before the record at index they may go at most one level below
  // upper (the level of the record above); after it they start at dropLevel (the level of the
  // record below, at least 1).
  virtual void LevelBounds(int index, int& upper, int& dropLevel) const = 0;
  // Answers the record number to make current, 0 for the record itself.
  virtual int SetExpanded(int index, bool expanded) = 0;
};

}  // namespace velmora
