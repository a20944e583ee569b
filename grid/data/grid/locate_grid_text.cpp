// The record walk of the grid's text search.
#include "grid/data/grid/locate_grid_text.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_center.h"

#include "data/data_link.h"
#include "data/dataset.h"
#include "data/field.h"

#include <chrono>
#include <vector>

namespace velmora::grid {
namespace {

bool Matches(const QString& cell, const QString& text, unsigned options, TLocateTextMatchingX matching) {
  const Qt::CaseSensitivity cs = (options & lfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  switch (matching) {
    case lmAnyPart: return cell.contains(text, cs);
    case lmWholeField: return cell.compare(text, cs) == 0;
    case lmFromBeginning: return cell.startsWith(text, cs);
  }
  return false;
}

QString CellText(TColumnX* column, unsigned options) {
  const Field* field = column->GetField();
  if (!field) return QString();
  return (options & lfDisplayText) ? field->DisplayText() : field->AsString();
}

}  // namespace

bool LocateGridText(TCustomDBGridX* grid, const QString& fieldName, const QString& text, unsigned options,
                    TLocateTextDirectionX direction, TLocateTextMatchingX matching, int timeOutMs) {
  const auto start = std::chrono::steady_clock::now();
  DataSet* dataSet = grid ? grid->DataLinkX().GetDataSet() : nullptr;
  if (!dataSet || !dataSet->Active()) return false;

  std::vector<TColumnX*> columns;
  TColumnX* current = nullptr;
  const int selected = grid->GetSelectedIndex();
  if (selected >= 0 && selected < grid->DBColumns().Count()) current = grid->GetColumn(selected);
  if (!fieldName.isEmpty()) {
    columns.push_back(grid->GetFieldColumns(fieldName));
  } else if (options & lfAllColumns) {
    TDBGridXCenter& center = GridCenter(grid);
    for (int i = 0; i < grid->DBColumns().Count(); ++i) {
      TColumnX* column = grid->GetColumn(i);
      if (column->Visible() && center.IsColumnSearchable(grid, column)) columns.push_back(column);
    }
  } else if (current) {
    columns.push_back(current);
  }
  if (columns.empty()) return false;
  const int last = int(columns.size()) - 1;
  int position = 0;
  for (int i = 0; i <= last; ++i)
    if (columns[size_t(i)] == current) position = i;

  const bool allColumns = (options & lfAllColumns) && fieldName.isEmpty();
  const bool down = direction != ldUp;
  const Bookmark startRecord = dataSet->GetBookmark();
  ScopedDisableControls disabled(*dataSet);

  // One step from the current cell; false when the records ran out.
  const auto step = [&] {
    if (allColumns) {
      position += down ? 1 : -1;
      if (position >= 0 && position <= last) return true;
      position = down ? 0 : last;
    }
    if (down) {
      dataSet->Next();
      return !dataSet->Eof();
    }
    dataSet->Prior();
    return !dataSet->Bof();
  };

  bool atRecord = true;
  bool wrapped = false;
  if (direction == ldAll) {
    dataSet->First();
    position = 0;
    atRecord = !dataSet->Eof();
  } else {
    atRecord = step();
  }
  bool found = false;
  for (;;) {
    if (!atRecord) {
      if (wrapped) break;
      wrapped = true;
      if (down) dataSet->First(); else dataSet->Last();
      position = down ? 0 : last;
      if (dataSet->IsEmpty()) break;
    }
    if (Matches(CellText(columns[size_t(position)], options), text, options, matching)) {
      found = true;
      break;
    }
    if (timeOutMs > 0 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeOutMs)) break;
    atRecord = step();
  }
  if (found) {
    grid->SetSelectedIndex(columns[size_t(position)]->Index());
  } else if (dataSet->BookmarkValid(startRecord)) {
    dataSet->GotoBookmark(startRecord);
  }
  return found;
}

}  // namespace velmora::grid
