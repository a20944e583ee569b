// ItemGridQuery: the grid statement over table baby with the save file's base name bound as a
// parameter, and the requery, locate and selection walks the main window needs.
#include "data/item_grid_query.h"

#include "foundation/store/item_rows.h"

namespace velmora {

namespace {
constexpr qint64 kSpanRoomLimit = 1 << 20;
// From about this many rows on, the read is split in two halves read at once on two cores.
constexpr qint64 kSplitReadRows = 20000;

void SplitWhenLarge(SqlConnection& db, SqliteQueryDataSet& query, qint64 rows, const QString& rangeSql) {
  if (rows >= kSplitReadRows) query.SetSplitRead(rangeSql, MiddleRowId(db));
}
}  // namespace

ItemGridQuery::ItemGridQuery(SqlConnection* connection) : query_(connection), source_(&query_) {
  query_.SetName(QStringLiteral("AdqQuery"));
}

ItemGridQuery::Statement ItemGridQuery::BuildStatement(bool forExport) const {
  // The store owns the statement text, so the grid and the item run always mean the same rows.
  const SqlText text = forExport ? velmora::ExcelExportQuery(saveFilePath_, keywordText_)
                                 : GridQuerySql(saveFilePath_, keywordText_);
  Statement statement{text.sql, {}};
  for (const QVariant& arg : text.args) statement.parameters.emplace_back(arg.toString());
  return statement;
}

void ItemGridQuery::BuildGridQuery(qint64 locateId, const QString& saveFilePath,
                                   const QString& keywordText, bool refillKeywords) {
  CloseGridQuery();
  saveFilePath_ = saveFilePath;
  keywordText_ = keywordText;
  if (!keywordText.isEmpty() && refillKeywords && applyKeywordFilter_) {
    QString error;
    if (!applyKeywordFilter_(keywordText, error)) throw DataSetError(error);
  }
  Statement statement = BuildStatement(false);
  query_.SetSql(statement.sql);
  query_.SetParameters(std::move(statement.parameters));
  OpenAt(locateId, GridQueryRangeSql(keywordText));
}

std::unique_ptr<SqliteReadAhead> ItemGridQuery::ReadAheadOfEveryRow(const QString& databasePath) {
  return std::make_unique<SqliteReadAhead>(
      databasePath, GridQuerySqlOfEveryRow().sql, std::vector<Variant>{}, [](SqlConnection& db, SqliteQueryDataSet& read) {
        const qint64 rows = RowIdSpan(db);
        read.ExpectRows(rows <= kSpanRoomLimit ? rows : 0);
        SplitWhenLarge(db, read, rows, GridQueryRangeSqlOfEveryRow());
      });
}

void ItemGridQuery::BuildGridQueryOfEveryRow(const QString& saveFilePath, std::unique_ptr<SqliteReadAhead> readAhead) {
  CloseGridQuery();
  saveFilePath_ = saveFilePath;
  keywordText_.clear();
  query_.SetSql(GridQuerySqlOfEveryRow().sql);
  query_.SetParameters({});
  query_.SetReadAhead(std::move(readAhead));
  OpenAt(0, GridQueryRangeSqlOfEveryRow());
  Statement statement = BuildStatement(false);
  query_.SetSqlForRequery(statement.sql, std::move(statement.parameters));
  if (SqlConnection* connection = query_.Connection())
    SplitWhenLarge(*connection, query_, query_.RecordCount(), GridQueryRangeSql(QString()));
}

void ItemGridQuery::OpenAt(qint64 locateId, const QString& rangeSql) {
  // Room for the file's rows made before the read. The span of the row IDs bounds them at the
  // cost of two seeks, where counting them read the index; a span far past any list (IDs left
  // sparse by many deletes) is counted instead, so the room stays near what the rows need.
  if (SqlConnection* connection = query_.Connection()) {
    qint64 rows = RowIdSpan(*connection);
    if (rows > kSpanRoomLimit) {
      rows = 0;
      CountPendingItems(*connection, saveFilePath_, keywordText_, rows);
    }
    query_.ExpectRows(rows);
    SplitWhenLarge(*connection, query_, rows, rangeSql);
  }
  query_.Open();
  // The locate walks every record; the file answers at once whether any row has the ID (a new
  // list asks for 0, which none has).
  if (SqlConnection* connection = query_.Connection(); connection && !MayHoldRowId(*connection, locateId)) return;
  query_.Locate(QStringLiteral("ID"), Variant(locateId), 0);
}

void ItemGridQuery::RequeryGrid(qint64 id, bool locate) {
  if (query_.Sql().isEmpty()) return;
  query_.Requery();
  if (locate) query_.Locate(QStringLiteral("ID"), Variant(id), 0);
  if (parts_) parts_->RecalcFooterSums();
}

void ItemGridQuery::CloseGridQuery() { query_.Close(); }

qint64 ItemGridQuery::CurrentGridRowId() const {
  if (!query_.Active()) return 0;
  const Field* id = query_.FindField(QStringLiteral("ID"));
  return id ? id->AsLargeInt() : 0;
}

std::vector<qint64> ItemGridQuery::SelectedRowIds() {
  std::vector<qint64> ids;
  if (!parts_ || !query_.Active()) return ids;
  ScopedDisableControls disabled(query_);
  const Bookmark current = query_.GetBookmark();
  const Field* id = query_.FieldByName(QStringLiteral("ID"));
  for (int i = 0; i < parts_->SelectedRowCount(); ++i) {
    const Bookmark bookmark = parts_->SelectedRow(i);
    if (!query_.BookmarkValid(bookmark)) continue;
    query_.GotoBookmark(bookmark);
    if (!id->IsNull()) ids.push_back(id->AsLargeInt());
  }
  if (query_.BookmarkValid(current)) query_.GotoBookmark(current);
  return ids;
}

ItemGridQuery::Statement ItemGridQuery::ExcelExportQuery() const { return BuildStatement(true); }

}  // namespace velmora
