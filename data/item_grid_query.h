// The main window's item list query: the rows of table baby that belong to one save file
// (optionally only those the keyword table names), opened, requeried and located by row id,
// with the footer sums recounted after every requery. The grid itself is reached through
// ItemGridParts so that this works before and without the grid.
#pragma once

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"

#include <functional>
#include <vector>

namespace velmora {

// What the item grid offers these operations; the data grid implements it.
class ItemGridParts {
 public:
  virtual ~ItemGridParts() = default;
  // Recalculates every footer sum of the grid.
  virtual void RecalcFooterSums() = 0;
  // The grid's selected rows, in selection order.
  virtual int SelectedRowCount() const = 0;
  virtual Bookmark SelectedRow(int index) const = 0;
};

class ItemGridQuery {
 public:
  // The connection is the GUI thread's and must outlive this object.
  explicit ItemGridQuery(SqlConnection* connection);
  ItemGridQuery(const ItemGridQuery&) = delete;
  ItemGridQuery& operator=(const ItemGridQuery&) = delete;

  SqliteQueryDataSet& Query() { return query_; }
  DataSource& Source() { return source_; }
  void SetGridParts(ItemGridParts* parts) { parts_ = parts; }
  // Refills the keyword table from the keyword text (the store's ApplyKeywordFilter): false
  // with the database's message when it was refused.
  using KeywordFilter = std::function<bool(const QString& keywordText, QString& errorText)>;
  void SetKeywordFilter(KeywordFilter applyKeywordFilter) {
    applyKeywordFilter_ = std::move(applyKeywordFilter);
  }

  // Rebuilds and opens the query on the rows of the save file's base name, restricted to the
  // keyword table when the keyword text is not empty (refilled first when asked), ordered by
  // ID, and moves to row locateId (stays on the first row when there is none). A refused refill
  // throws DataSetError with the database's message and leaves the query closed: the keyword
  // table still names the rows of the keyword before.
  void BuildGridQuery(qint64 locateId, const QString& saveFilePath, const QString& keywordText,
                      bool refillKeywords);
  // BuildGridQuery without keywords, read while every row is being made a pending row of the
  // save file: opens on every row of the table, which are the file's rows once that is done
  // (a row claimed before then still shows claimed; RequeryGrid shows it as the file has it).
  // Later requeries read the file's rows. The rows read ahead are taken when they still are
  // the table's.
  void BuildGridQueryOfEveryRow(const QString& saveFilePath, std::unique_ptr<SqliteReadAhead> readAhead = nullptr);
  // Every row of the table read ahead on a thread, for BuildGridQueryOfEveryRow.
  static std::unique_ptr<SqliteReadAhead> ReadAheadOfEveryRow(const QString& databasePath);
  // Requeries (opens when closed; the current row stays current while it exists), moves to
  // row id when locate is set, and recounts the footer sums.
  void RequeryGrid(qint64 id, bool locate);
  void CloseGridQuery();
  // The ID of the current row; 0 when the query is closed or empty.
  qint64 CurrentGridRowId() const;
  // The IDs of the grid's selected rows that still exist, in selection order; rows another
  // thread deleted are left out, and a requery in between changes nothing. The current row
  // stays current.
  std::vector<qint64> SelectedRowIds();

  struct Statement {
    QString sql;
    std::vector<Variant> parameters;
  };
  // Name, price and link of the grid's rows in the grid's order, for the spreadsheet export.
  Statement ExcelExportQuery() const;

 private:
  Statement BuildStatement(bool forExport) const;
  // Opens the statement set, with room for its rows, on row locateId; a large read is split in
  // two halves by ID, rangeSql reading one of them.
  void OpenAt(qint64 locateId, const QString& rangeSql);

  SqliteQueryDataSet query_;
  DataSource source_;
  ItemGridParts* parts_ = nullptr;
  KeywordFilter applyKeywordFilter_;
  QString saveFilePath_;
  QString keywordText_;
};

}  // namespace velmora
