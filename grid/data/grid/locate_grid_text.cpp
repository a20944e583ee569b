// The record walk of the grid's text search.
#include "grid/data/grid/locate_grid_text.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/escape_watch.h"

#include "data/data_link.h"
#include "data/dataset.h"
#include "data/field.h"

#include <QLocale>
#include <QPointer>

#include <optional>
#include <vector>

namespace velmora::grid {
namespace {

// How often, on the grid's clock, a search that Escape may stop looks for the key.
constexpr qint64 kEscapePollMs = 100;

// Without the case option both sides are compared in capitals as the locale writes them, so
// "STRASSE" finds "Straße"; with it, exactly.
class TextMatch {
 public:
  TextMatch(const QString& text, unsigned options, TLocateTextMatchingX matching)
      : ignoreCase_(options & lfIgnoreCase), matching_(matching), wanted_(ignoreCase_ ? locale_.toUpper(text) : text) {}

  bool operator()(const QString& cell) const {
    switch (matching_) {
      case lmAnyPart: return Side(cell).contains(wanted_);
      case lmWholeField: return Side(cell) == wanted_;
      case lmFromBeginning:
        // The beginning of the cell's capitals, not of the cell: "STRAS" begins "Straße".
        return Side(cell).startsWith(wanted_);
    }
    return false;
  }

 private:
  QString Side(const QString& cell) const { return ignoreCase_ ? locale_.toUpper(cell) : cell; }

  const QLocale locale_;
  const bool ignoreCase_;
  const TLocateTextMatchingX matching_;
  const QString wanted_;
};

// What the column shows (its format, key/pick list, lookup), not the stored value.
QString CellText(TColumnX* column, unsigned options) {
  return (options & lfDisplayText) ? column->GetDisplayText() : column->GetDataText();
}

// The records a search walks: the whole dataset, the selected records in the order of the
// selection, or the rows of a selected rectangle. Each move answers whether it is still inside.
class RecordRange {
 public:
  enum class Kind : quint8 { Dataset, Rows, Rectangle };

  RecordRange(DataSet& ds, Kind kind, TCustomDBGridX& grid) : ds_(ds), kind_(kind) {
    if (kind_ == Kind::Rows) {
      TBookmarkListX& rows = grid.SelectedRows();
      for (int i = 0; i < rows.Count(); ++i) rows_.push_back(rows.Items(i));
      // The search starts at the current record's place, else at the first selected record.
      int index = 0;
      if (rows.Find(ds_.GetBookmark(), index)) {
        at_ = index;
      } else {
        at_ = 0;
        startOutside_ = true;
      }
    } else if (kind_ == Kind::Rectangle) {
      top_ = grid.Selection().Rect().TopRow();
      bottom_ = grid.Selection().Rect().BottomRow();
      const Bookmark at = ds_.GetBookmark();
      startOutside_ = ds_.CompareBookmarks(at, top_) < 0 || ds_.CompareBookmarks(at, bottom_) > 0;
    }
  }

  // The current record lies outside the selection: the first step enters it (the first
  // selected record, or the rectangle's near edge) at the first or last column.
  bool StartsOutside() const { return startOutside_; }

  bool First() {
    startOutside_ = false;
    switch (kind_) {
      case Kind::Dataset: ds_.First(); return !ds_.IsEmpty();
      case Kind::Rows: at_ = 0; return GoAt();
      case Kind::Rectangle: return Go(top_);
    }
    return false;
  }
  bool Last() {
    startOutside_ = false;
    switch (kind_) {
      case Kind::Dataset: ds_.Last(); return !ds_.IsEmpty();
      case Kind::Rows: at_ = int(rows_.size()) - 1; return GoAt();
      case Kind::Rectangle: return Go(bottom_);
    }
    return false;
  }
  bool Step(bool down) {
    if (startOutside_) {
      startOutside_ = false;
      return kind_ == Kind::Rows ? GoAt() : Go(down ? top_ : bottom_);
    }
    switch (kind_) {
      case Kind::Dataset:
        if (down) {
          ds_.Next();
          return !ds_.Eof();
        }
        ds_.Prior();
        return !ds_.Bof();
      case Kind::Rows:
        at_ += down ? 1 : -1;
        return GoAt();
      case Kind::Rectangle: {
        if (ds_.CompareBookmarks(ds_.GetBookmark(), down ? bottom_ : top_) == 0) return false;
        if (down) ds_.Next(); else ds_.Prior();
        return !ds_.Eof() && !ds_.Bof();
      }
    }
    return false;
  }

 private:
  bool GoAt() { return at_ >= 0 && at_ < int(rows_.size()) && Go(rows_[size_t(at_)]); }
  bool Go(const Bookmark& b) {
    if (b.IsNull() || !ds_.BookmarkValid(b)) return false;
    ds_.GotoBookmark(b);
    return true;
  }

  DataSet& ds_;
  Kind kind_;
  std::vector<Bookmark> rows_;
  int at_ = 0;
  bool startOutside_ = false;
  Bookmark top_, bottom_;
};

}  // namespace

bool LocateGridText(TCustomDBGridX* grid, const QString& fieldName, const QString& text, unsigned options,
                    TLocateTextDirectionX direction, TLocateTextMatchingX matching, int timeOutMs) {
  DataSet* dataSet = grid ? grid->DataLinkX().GetDataSet() : nullptr;
  if (!dataSet || !dataSet->Active()) return false;
  const qint64 start = grid->ClockNowMs();

  const TDBGridXSelectionType selection = grid->Selection().SelectionType();
  const bool inSelection = options & lfInSelection;
  TDBGridXCenter& center = GridCenter(grid);
  std::vector<TColumnX*> columns;
  TColumnX* current = nullptr;
  // While the search panel is active the search stands on its column, also under row select.
  TSearchPanelPartX* panel = grid->SearchPanelPart();
  const bool panelActive = panel && panel->IsSearchEditorActive() && panel->SearchColumn() >= 0;
  const int selected = panelActive ? panel->SearchColumn() : grid->GetSelectedIndex();
  if (selected >= 0 && selected < grid->DBColumns().Count()) current = grid->GetColumn(selected);
  auto addSearchable = [&](TColumnX* column) {
    if (column->Visible() && center.IsColumnSearchable(grid, column)) columns.push_back(column);
  };
  if (!fieldName.isEmpty()) {
    columns.push_back(grid->GetFieldColumns(fieldName));
  } else if (inSelection && selection == gstRectangle) {
    const TDBGridXSelectionRect& rect = grid->Selection().Rect();
    for (int i = rect.LeftCol(); i <= rect.RightCol() && i < grid->DBColumns().Count(); ++i)
      addSearchable(grid->GetColumn(i));
  } else if (inSelection && selection == gstColumns) {
    const TDBGridXSelectionCols& cols = grid->Selection().Columns();
    for (int i = 0; i < cols.Count(); ++i) addSearchable(cols.GetColumn(i));
  } else if (options & lfAllColumns) {
    for (int i = 0; i < grid->DBColumns().Count(); ++i) addSearchable(grid->GetColumn(i));
  } else if (current) {
    columns.push_back(current);
  }
  if (columns.empty()) return false;
  const int last = int(columns.size()) - 1;
  int position = 0;
  for (int i = 0; i <= last; ++i)
    if (columns[size_t(i)] == current) position = i;
  // Under row select the whole record is the current cell: a step from it goes on to the
  // next record, not to a later column of the same one.
  const bool wholeRecord = !panelActive && (grid->Options() & dgRowSelect) && fieldName.isEmpty();
  if (wholeRecord) position = 0;

  // Only the all-columns search steps from cell to cell; otherwise the record moves and the
  // column stays (in a selection of cells or columns, the current column's place in it).
  const bool allColumns = (options & lfAllColumns) && last > 0 && fieldName.isEmpty();
  const bool down = direction != ldUp;
  const Bookmark startRecord = dataSet->GetBookmark();
  std::optional<ScopedDisableControls> disabled(std::in_place, *dataSet);

  RecordRange::Kind kind = RecordRange::Kind::Dataset;
  if (inSelection && selection == gstRecordBookmarks) kind = RecordRange::Kind::Rows;
  else if (inSelection && selection == gstRectangle) kind = RecordRange::Kind::Rectangle;
  RecordRange range(*dataSet, kind, *grid);

  // One step from the current cell; false when the records ran out.
  const auto step = [&] {
    if (!allColumns) return range.Step(down);
    if (!range.StartsOutside()) {
      position += down ? 1 : -1;
      if (position >= 0 && position <= last) return true;
    }
    position = down ? 0 : last;
    return range.Step(down);
  };

  // A hook that raises halfway ends the search as a miss does, back on the record it left.
  const auto backToStart = [&] {
    if (dataSet->BookmarkValid(startRecord) && dataSet->CompareBookmarks(dataSet->GetBookmark(), startRecord) != 0)
      dataSet->GotoBookmark(startRecord);
  };
  // A hook run by a move (or an event let through while polling for Escape) may free the grid,
  // and its columns with it: the search then ends as a miss, touching nothing of it.
  const QPointer<TCustomDBGridX> alive(grid);
  const TextMatch matches(text, options, matching);
  bool found = false;
  try {
    bool atRecord = true;
    bool wrapped = false;
    if (direction == ldAll) {
      atRecord = range.First();
      position = 0;
    } else {
      if (wholeRecord && down && allColumns) position = last;
      atRecord = step();
    }
    std::optional<EscapeWatchX> escapeWatch;
    if (options & lfEscapeStops) escapeWatch.emplace(grid);
    qint64 lastPoll = start;
    for (;;) {
      if (!alive) break;
      if (!atRecord) {
        if (wrapped) break;
        wrapped = true;
        atRecord = down ? range.First() : range.Last();
        position = down ? 0 : last;
        if (!atRecord || !alive) break;
      }
      if (matches(CellText(columns[size_t(position)], options))) {
        found = true;
        break;
      }
      if (escapeWatch || timeOutMs > 0) {
        const qint64 now = grid->ClockNowMs();
        if (escapeWatch && now - lastPoll >= kEscapePollMs) {
          lastPoll = now;
          if (escapeWatch->Poll() || !alive) break;
        }
        if (timeOutMs > 0 && now - start > timeOutMs) break;
      }
      atRecord = step();
    }
  } catch (...) {
    try {
      backToStart();
    } catch (...) {
      // The first failure is the one told.
    }
    throw;
  }
  if (!found) backToStart();
  // The grid follows the record first: a column scrolled into sight may resize the grid, which
  // must not meet a data link still out of step with the record found.
  disabled.reset();
  if (!alive) return false;
  // The column handlers may free the grid too, which makes the search a miss as well.
  if (found && panelActive) panel->SetSearchColumn(columns[size_t(position)]->Index());
  else if (found) grid->SetSelectedIndex(columns[size_t(position)]->Index());
  return found && alive;
}

}  // namespace velmora::grid
