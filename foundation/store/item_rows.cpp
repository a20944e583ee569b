// Statements on table baby and on the ID tables KeyID and DataID. Column names carry the item
// word and are the program's own; every value that comes from outside is bound.
#include "foundation/store/item_rows.h"

#include "foundation/store/item_database.h"
#include "foundation/store/price_column.h"
#include "foundation/store/sql_connection.h"
#include "foundation/core/site_code.h"
#include "foundation/core/atomic_file.h"
#include "foundation/core/files.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

#include <QFileInfo>

#include <memory>

namespace velmora {


namespace {

QString NameCol() { return SqlIdentifier(ItemNameColumn()); }
QString PriceCol() { return SqlIdentifier(ItemPriceColumn()); }
QString LinkCol() { return SqlIdentifier(ItemLinkColumn()); }

QString InsertFailure(const QString& message) {
  return QStringLiteral("添加") + ItemWord() + QStringLiteral("列表失败: ") + message;
}

// The rows of one file, narrowed to the keyword matches; the base name is bound at ?1.
QString FileRowsCondition(bool keywordFilter, const QString& fileName = QStringLiteral("FileName")) {
  QString where = QStringLiteral(" WHERE ") + fileName + QStringLiteral(" = ?1");
  if (keywordFilter) where += QStringLiteral(" AND ID IN (SELECT ID FROM KeyID)");
  return where;
}

// The same rows for a read of all of them in ID order. The start and every new save file give
// every row the current file's name, so these are about the whole table: a walk of the table
// in ID order reads them at once, where the (FileName, IsDL) index hands them over in IsDL
// order, each looked up in the table and then sorted again ("+" keeps the index out).
QString FileRowsInIdOrder(bool keywordFilter) {
  return FileRowsCondition(keywordFilter, QStringLiteral("+FileName")) + QStringLiteral(" ORDER BY ID");
}

// Whether a row's file name is not fileName, or (with claims) its state is not 0: the
// update's own condition, split into ranges of the (FileName, IsDL) index. Every value other
// than NULL and the one wanted sorts below or above it, whatever its storage class.
bool RowsToRelabel(SqlConnection& db, const QString& fileName, bool claims) {
  QString sql = QStringLiteral(
      "SELECT EXISTS(SELECT 1 FROM baby WHERE FileName < ?1) OR EXISTS(SELECT 1 FROM baby WHERE FileName > ?1)"
      " OR EXISTS(SELECT 1 FROM baby WHERE FileName IS NULL)");
  if (claims)
    sql += QStringLiteral(
        " OR EXISTS(SELECT 1 FROM baby WHERE FileName = ?1 AND IsDL < 0)"
        " OR EXISTS(SELECT 1 FROM baby WHERE FileName = ?1 AND IsDL > 0)"
        " OR EXISTS(SELECT 1 FROM baby WHERE FileName = ?1 AND IsDL IS NULL)");
  return db.QueryValue(sql, {fileName}).toLongLong() != 0;
}

// Whether some row is claimed (IsDL not 0): a few seeks of the (FileName, IsDL) index per file
// name, where a look at IsDL alone reads the whole index; a table of many file names is read
// whole all the same.
bool AnyRowClaimed(SqlConnection& db) {
  constexpr int kMaxNames = 64;
  if (db.QueryValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM baby WHERE FileName IS NULL AND IsDL IS NOT 0)")).toLongLong())
    return true;
  QVariant name = db.QueryValue(QStringLiteral("SELECT FileName FROM baby WHERE FileName IS NOT NULL ORDER BY FileName LIMIT 1"));
  for (int names = 0; name.isValid(); ++names) {
    if (names == kMaxNames)
      return db.QueryValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM baby WHERE IsDL IS NOT 0)")).toLongLong() != 0;
    if (db.QueryValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM baby WHERE FileName = ?1 AND IsDL < 0)"
                                     " OR EXISTS(SELECT 1 FROM baby WHERE FileName = ?1 AND IsDL > 0)"
                                     " OR EXISTS(SELECT 1 FROM baby WHERE FileName = ?1 AND IsDL IS NULL)"),
                      {name})
            .toLongLong())
      return true;
    name = db.QueryValue(QStringLiteral("SELECT FileName FROM baby WHERE FileName > ?1 ORDER BY FileName LIMIT 1"), {name});
  }
  return false;
}

QString CsvField(const QString& value) {
  if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
      !value.contains(QLatin1Char('\r')))
    return value;
  QString quoted = value;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The text of a column as the grid shows it: prices in their shortest decimal form.
QString CellText(const SqlStatement& st, int column) {
  if (st.IsNull(column)) return QString();
  if (st.ColumnDeclType(column).startsWith(QLatin1String("DECIMAL"), Qt::CaseInsensitive))
    return PriceCentsText(PriceCentsFromColumn(st.Double(column)));
  return st.Text(column);
}

}  // namespace

SqlText RowScope::Tail() const {
  if (id_ == 0) return {QStringLiteral(" AND ID IN (SELECT ID FROM DataID)"), {}};
  return {QStringLiteral(" AND ID = ?1"), {id_}};
}

// ---- inserts ----

qint64 AddListRow(SqlConnection& db, const QString& name, const QString& priceText, const QString& link,
                  const QString& saveFilePath, QString& errorText) {
  errorText.clear();
  qint64 cents = 0;
  switch (ParsePriceText(priceText, cents)) {
    case PriceParse::Ok: break;
    case PriceParse::NotANumber: cents = 0; break;
    case PriceParse::OutOfRange:
      errorText = InsertFailure(QStringLiteral("价格超出范围：") + priceText);
      return 0;
  }
  try {
    db.Exec(QStringLiteral("INSERT INTO baby(%1,%2,%3,FileName) VALUES(?1,?2,?3,?4)").arg(NameCol(), PriceCol(), LinkCol()),
            {name, PriceColumnValue(cents), link, BaseNameNoExt(saveFilePath)});
    return db.LastInsertId();
  } catch (const SqlError& e) {
    errorText = InsertFailure(e.Message());
    return 0;
  }
}

qint64 AddListRows(SqlConnection& db, const QString& name, const QString& saveFilePath, const QStringList& links,
                   QString& errorText) {
  errorText.clear();
  try {
    if (links.isEmpty()) return db.QueryValue(QStringLiteral("SELECT MAX(ID) FROM baby")).toLongLong();
    SqlTransaction transaction(db);
    SqlStatement insert =
        db.Prepare(QStringLiteral("INSERT INTO baby(%1,%2,FileName) VALUES(?1,?2,?3)").arg(NameCol(), LinkCol()));
    insert.Bind(1, name).Bind(3, BaseNameNoExt(saveFilePath));
    for (const QString& link : links) {
      insert.Bind(2, link);
      insert.Run();
      insert.Reset();
    }
    const qint64 last = db.LastInsertId();
    transaction.Commit();
    return last;
  } catch (const SqlError& e) {
    errorText = InsertFailure(e.Message());
    return 0;
  }
}

// ---- keyword filter ----

QStringList KeywordLines(const QString& keywordText) {
  QString text = keywordText;
  for (const QString& separator : {QStringLiteral(","), QStringLiteral("，"), QStringLiteral("；"), QStringLiteral(";")})
    text.replace(separator, QStringLiteral("\r\n"));
  QStringList lines;
  SetListText(lines, text);
  return lines;
}

bool NameMatchesKeywordLines(const QString& name, const QStringList& keywordLines) {
  if (keywordLines.isEmpty()) return true;
  for (const QString& line : keywordLines) {
    if (line.isEmpty()) continue;
    QString spaced = line;
    spaced.replace(QStringLiteral("　"), QStringLiteral(" "));
    bool all = true;
    for (const QString& word : spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (PosNoCase(word, name) == 0) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

bool FillKeyIdTable(SqlConnection& db, const QStringList& keywordLines, QString& errorText) {
  errorText.clear();
  try {
    SqlTransaction transaction(db);
    db.Exec(QStringLiteral("DELETE FROM KeyID"));
    QList<qint64> ids;
    {
      SqlStatement rows = db.Prepare(QStringLiteral("SELECT ID, %1 FROM baby ORDER BY ID").arg(NameCol()));
      while (rows.Next())
        if (NameMatchesKeywordLines(rows.Text(1), keywordLines)) ids << rows.Int64(0);
    }
    SqlStatement insert = db.Prepare(QStringLiteral("INSERT INTO KeyID(ID) VALUES(?1)"));
    for (qint64 id : ids) {
      insert.Bind(1, id);
      insert.Run();
      insert.Reset();
    }
    transaction.Commit();
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

bool ApplyKeywordFilter(SqlConnection& db, const QString& keywordText, QString& errorText) {
  return FillKeyIdTable(db, KeywordLines(keywordText), errorText);
}

// ---- the grid's rows ----

namespace {
QString GridColumnsSql() {
  const QString link1 = SqlIdentifier(ItemLinkColumn() + QLatin1Char('1'));
  return QStringLiteral("SELECT baby.ID, baby.%1, baby.%2, IFNULL(CAST(%3 AS TEXT),'') AS %4, %3, IsDL FROM baby")
      .arg(NameCol(), PriceCol(), LinkCol(), link1);
}
}  // namespace

SqlText GridQuerySql(const QString& saveFilePath, const QString& keywordText) {
  return {GridColumnsSql() + FileRowsInIdOrder(!keywordText.isEmpty()), {BaseNameNoExt(saveFilePath)}};
}

SqlText GridQuerySqlOfEveryRow() { return {GridColumnsSql() + QStringLiteral(" ORDER BY ID"), {}}; }

QString GridQueryRangeSql(const QString& keywordText) {
  return GridColumnsSql() + FileRowsCondition(!keywordText.isEmpty(), QStringLiteral("+FileName")) +
         QStringLiteral(" AND ID BETWEEN ?2 AND ?3 ORDER BY ID");
}

QString GridQueryRangeSqlOfEveryRow() { return GridColumnsSql() + QStringLiteral(" WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID"); }

SqlText ExcelExportQuery(const QString& saveFilePath, const QString& keywordText) {
  return {QStringLiteral("SELECT %1, %2, %3 FROM baby").arg(NameCol(), PriceCol(), LinkCol()) +
              FileRowsInIdOrder(!keywordText.isEmpty()),
          {BaseNameNoExt(saveFilePath)}};
}

// ---- the item run ----

int ClaimNextItem(SqlConnection& db, const QString& saveFilePath, const QString& keywordText, qint64& rowId,
                  QString& link, QString& name, QString& errorText) {
  errorText.clear();
  rowId = 0;
  link.clear();
  try {
    // One statement: the pick and the mark happen under the write lock together.
    SqlStatement claim = db.Prepare(
        QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID = (SELECT ID FROM baby") +
        FileRowsCondition(!keywordText.isEmpty()) +
        QStringLiteral(" AND IsDL=0 ORDER BY ID LIMIT 1) RETURNING ID, %1, %2").arg(LinkCol(), NameCol()));
    claim.Bind(1, BaseNameNoExt(saveFilePath));
    if (!claim.Next()) return 1;
    const qint64 id = claim.Int64(0);
    const QString claimedLink = claim.Text(1);
    const QString claimedName = claim.Text(2);
    claim.Run();
    rowId = id;
    link = claimedLink;
    name = claimedName;
    return 0;
  } catch (const SqlError& e) {
    errorText = e.Message();
    rowId = 0;
    link.clear();
    return 2;
  }
}

bool DeleteItemRow(SqlConnection& db, qint64 rowId) {
  try {
    db.Exec(QStringLiteral("DELETE FROM baby WHERE ID = ?1"), {rowId});
    return true;
  } catch (const SqlError&) {
    return false;
  }
}

// ---- counts and re-labelling ----

bool CountPendingItems(SqlConnection& db, const QString& saveFilePath, const QString& keywordText, qint64& count) {
  try {
    const qint64 rows =
        db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby") + FileRowsCondition(!keywordText.isEmpty()),
                      {BaseNameNoExt(saveFilePath)})
            .toLongLong();
    if (rows > count) count = rows;
    return true;
  } catch (const SqlError&) {
    return false;
  }
}

qint64 RowIdSpan(SqlConnection& db) {
  try {
    const QVariant span = db.QueryValue(QStringLiteral("SELECT (SELECT MAX(ID) FROM baby) - (SELECT MIN(ID) FROM baby) + 1"));
    return span.isNull() ? 0 : span.toLongLong();
  } catch (const SqlError&) {
    return 0;
  }
}

bool MayHoldRowId(SqlConnection& db, qint64 id) {
  try {
    return db.QueryValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM baby WHERE ID = ?1)"), {id}).toBool();
  } catch (const SqlError&) {
    return true;
  }
}

qint64 MiddleRowId(SqlConnection& db) {
  try {
    const QVariant middle = db.QueryValue(QStringLiteral("SELECT ((SELECT MIN(ID) FROM baby) + (SELECT MAX(ID) FROM baby)) / 2"));
    return middle.isNull() ? 0 : middle.toLongLong();
  } catch (const SqlError&) {
    return 0;
  }
}

bool ResetClaimedRows(SqlConnection& db, QString& errorText) {
  errorText.clear();
  try {
    db.Exec(QStringLiteral("UPDATE baby SET IsDL=0 WHERE IsDL=-1"));
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

namespace {
// Rows that already hold the values are left alone: rewriting them (and their index entries)
// would give the same table at the cost of every page.
void RelabelRows(SqlConnection& db, const QString& baseName, bool resetClaims) {
  db.Exec(resetClaims ? QStringLiteral("UPDATE baby SET IsDL=0, FileName = ?1 WHERE FileName IS NOT ?1 OR IsDL IS NOT 0")
                      : QStringLiteral("UPDATE baby SET FileName = ?1 WHERE FileName IS NOT ?1"),
          {baseName});
}
}  // namespace

bool AssignRowsToFile(SqlConnection& db, const QString& saveFilePath, bool resetClaims, QString& errorText,
                      bool* moved) {
  errorText.clear();
  if (moved) *moved = false;
  try {
    // Most starts find every row labelled already: the (FileName, IsDL) index answers that
    // with a few seeks, where the update would read the whole table to change nothing.
    if (RowsToRelabel(db, BaseNameNoExt(saveFilePath), resetClaims)) {
      RelabelRows(db, BaseNameNoExt(saveFilePath), resetClaims);
      if (moved) *moved = true;
    }
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

BackgroundRelabel::BackgroundRelabel(const QString& databasePath, const QString& saveFilePath,
                                     std::function<void()> moved)
    : baseName_(BaseNameNoExt(saveFilePath)), moved_(std::move(moved)) {
  if (QFileInfo::exists(databasePath)) thread_ = std::thread([this, databasePath] { Run(databasePath); });
}

BackgroundRelabel::~BackgroundRelabel() {
  if (thread_.joinable()) thread_.join();
}

bool BackgroundRelabel::IsFor(const QString& saveFilePath) const { return BaseNameNoExt(saveFilePath) == baseName_; }

void BackgroundRelabel::Wait() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  endedSignal_.wait(lock, [this] { return ended_; });
}

bool BackgroundRelabel::MayResetClaims() {
  if (!thread_.joinable()) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  endedSignal_.wait(lock, [this] { return claimsKnown_ || ended_; });
  return !claimsKnown_ || claimsReset_;
}

void BackgroundRelabel::Run(const QString& databasePath) {
  std::unique_ptr<SqlConnection> db;
  bool done = false, claims = false, changed = false;
  try {
    db = std::make_unique<SqlConnection>(databasePath);
    // The commit leaves the copy of the moved pages to the end below, when no one waits for it.
    db->Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    // Room for every page the move changes: with the default cache the update writes changed
    // pages out to the log before its commit and reads some of them back. The connection and
    // its cache go when the move ends.
    db->Exec(QStringLiteral("PRAGMA cache_size=-65536"));
    // The claims are looked at under the same write lock as the update that resets them.
    SqlTransaction transaction(*db);
    const bool relabel = RowsToRelabel(*db, baseName_, true);
    claims = relabel && AnyRowClaimed(*db);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      claimsReset_ = claims;
      claimsKnown_ = true;
    }
    endedSignal_.notify_all();
    if (relabel) {
      // Every row changes its index entry: the index is made anew after the update, which
      // costs less than moving each entry. Readers see the old one until the commit.
      const QVariant index = db->QueryValue(
          QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name='baby_file_state' AND tbl_name='baby'"));
      if (!index.isNull()) db->Exec(QStringLiteral("DROP INDEX baby_file_state"));
      RelabelRows(*db, baseName_, true);
      if (!index.isNull()) db->Exec(index.toString());
    }
    transaction.Commit();
    done = true;
    changed = relabel;
  } catch (...) {
    // The caller makes the move again on its own connection and reports what refused it;
    // nothing may leave the thread, which ends the move either way.
    claims = false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = done;
    claimsReset_ = claims;
    ended_ = true;
  }
  endedSignal_.notify_all();
  if (changed && moved_) {
    try {
      moved_();
    } catch (...) {
      // Nothing may leave the thread; the caller's own read finds the rows as they are.
    }
  }
  try {
    if (db && done) db->QueryValue(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
  } catch (...) {
    // Left to the next commit or the last close, as without this copy.
  }
}

// ---- selection, deletes and text ----

bool MarkSelectedRows(SqlConnection& db, const QList<qint64>& selectedIds, RowScope& scope, QString& errorText) {
  errorText.clear();
  try {
    SqlTransaction transaction(db);
    db.Exec(QStringLiteral("DELETE FROM DataID"));
    SqlStatement insert = db.Prepare(QStringLiteral("INSERT OR IGNORE INTO DataID(ID) VALUES(?1)"));
    for (qint64 id : selectedIds) {
      if (id <= 0) continue;
      insert.Bind(1, id);
      insert.Run();
      insert.Reset();
    }
    transaction.Commit();
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
  scope = RowScope::Selected();
  return true;
}

bool DeleteRowsWhere(SqlConnection& db, const RowScope& scope, QString& errorText) {
  errorText.clear();
  try {
    const SqlText tail = scope.Tail();
    db.Exec(QStringLiteral("DELETE FROM baby WHERE 1=1") + tail.sql, tail.args);
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

bool DeleteAllRows(SqlConnection& db, QString& errorText) {
  errorText.clear();
  try {
    db.Exec(QStringLiteral("DELETE FROM baby"));
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

bool DeleteDuplicateRows(SqlConnection& db, QString& errorText, bool byLink) {
  errorText.clear();
  const QString group = byLink ? LinkCol() : NameCol();
  try {
    // One statement keeps the lowest ID of every group; nothing is left half done. Names or
    // links that differ only in letter case are one group.
    db.Exec(QStringLiteral("DELETE FROM baby WHERE ID NOT IN (SELECT MIN(ID) FROM baby GROUP BY %1 COLLATE NOCASE)")
                .arg(group));
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

bool HasDuplicateLinks(SqlConnection& db) {
  try {
    return db
        .QueryValue(
            QStringLiteral("SELECT COUNT(*) FROM baby GROUP BY %1 COLLATE NOCASE HAVING COUNT(*)>1 LIMIT 1").arg(LinkCol()))
        .isValid();
  } catch (const SqlError&) {
    return false;
  }
}

bool RowsAsText(SqlConnection& db, int mode, const RowScope& scope, QString& text, QString& errorText) {
  errorText.clear();
  text.clear();
  QString columns;
  if (mode == 0)
    columns = NameCol();
  else if (mode == 1)
    columns = LinkCol();
  else
    columns = NameCol() + QLatin1Char(',') + PriceCol() + QLatin1Char(',') + LinkCol();
  try {
    const SqlText tail = scope.Tail();
    SqlStatement rows =
        db.Prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM baby WHERE 1=1") + tail.sql +
                   QStringLiteral(" ORDER BY ID"));
    rows.BindAll(tail.args);
    while (rows.Next()) {
      QStringList cells;
      for (int c = 0; c < rows.ColumnCount(); ++c) cells << CellText(rows, c);
      text += cells.join(QStringLiteral(" | ")) + QStringLiteral("\r\n");
    }
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    text.clear();
    return false;
  }
}

bool ExportToExcel(SqlConnection& db, const SqlText& query, const QStringList& fieldNames, const QString& filePath,
                   QString& errorText) {
  errorText.clear();
  QString csv = QStringLiteral("\uFEFF");
  try {
    SqlStatement rows = db.Prepare(query.sql);
    rows.BindAll(query.args);
    QStringList header = fieldNames;
    if (header.isEmpty())
      for (int c = 0; c < rows.ColumnCount(); ++c) header << rows.ColumnName(c);
    QStringList cells;
    for (const QString& h : header) cells << CsvField(h);
    csv += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    while (rows.Next()) {
      cells.clear();
      for (int c = 0; c < rows.ColumnCount(); ++c) cells << CsvField(CellText(rows, c));
      csv += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
  return WriteFileAtomically(filePath, csv.toUtf8(), errorText);
}

}  // namespace velmora
