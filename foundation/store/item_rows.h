// The item rows of table baby, the hand-over between the list run and the item run: inserts,
// the keyword filter (table KeyID), the claim, counts, re-labelling, the deletes of one row,
// of the selected rows (table DataID), of all rows and of duplicates, and the rows as text.
// Every outside value (names, links, save-file names, keywords) is a bound parameter.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

class SqlConnection;

// A statement and the values bound to its parameters ?1, ?2, … in order.
struct SqlText {
  QString sql;
  QVariantList args;
};

// Which rows an operation on the grid's rows acts on: the rows last marked by MarkSelectedRows,
// or one row by its ID (a double-clicked row).
class RowScope {
 public:
  static RowScope Selected() { return RowScope(0); }
  static RowScope Row(qint64 id) { return RowScope(id); }
  // " and ID in (select ID from DataID)" or " and ID = ?1".
  SqlText Tail() const;

 private:
  explicit RowScope(qint64 id) : id_(id) {}
  qint64 id_;  // 0 for the selection
};

// ---- inserts (FileName is the save file's base name, IsDL 0) ----
// The new row's ID, or 0 with "添加" + W + "列表失败: " + the message. The name is stored as given;
// a price text that is not a number stores 0; prices are rounded half-up to the cent.
qint64 AddListRow(SqlConnection& db, const QString& name, const QString& priceText, const QString& link,
                  const QString& saveFilePath, QString& errorText);
// One row per link, all with this name and no price, in one transaction; the ID of the last row
// (with no links, the table's largest ID), or 0 with the same error text.
qint64 AddListRows(SqlConnection& db, const QString& name, const QString& saveFilePath, const QStringList& links,
                   QString& errorText);

// ---- keyword filter ----
// The keyword box text as lines: ",", "，", "；" and ";" start a new line.
QStringList KeywordLines(const QString& keywordText);
// No lines: true. Otherwise true when, for some non-empty line, every word of it (split at " "
// and "　") occurs in name, A-Z compared without case.
bool NameMatchesKeywordLines(const QString& name, const QStringList& keywordLines);
// Refills KeyID with the IDs of every row (all files) whose name matches; one transaction, so a
// concurrent claim sees the old or the new set.
bool FillKeyIdTable(SqlConnection& db, const QStringList& keywordLines, QString& errorText);
bool ApplyKeywordFilter(SqlConnection& db, const QString& keywordText, QString& errorText);

// ---- the grid's rows ----
// The grid query of one save file: ID, W名称, W价格, W链接1 (the link as text, empty for null),
// W链接 and IsDL, keyword matches only when keywordText is not empty, ordered by ID.
SqlText GridQuerySql(const QString& saveFilePath, const QString& keywordText);
// The same columns over every row of the table in ID order, no parameters: the grid query's
// rows (without keywords) once every row is a pending row of the file.
SqlText GridQuerySqlOfEveryRow();
// The rows of either statement whose IDs lie in [low, high], in the same order: the statement's
// parameters, then low and high.
QString GridQueryRangeSql(const QString& keywordText);
QString GridQueryRangeSqlOfEveryRow();
// Name, price and link of the same rows in the same order, for the spreadsheet export.
SqlText ExcelExportQuery(const QString& saveFilePath, const QString& keywordText);

// ---- the item run (each worker on its own connection) ----
// Takes the lowest pending row of the file (keyword matches only when keywordText is not empty)
// and marks it claimed in one statement, so two workers never take the same row.
// 0 claimed, 1 no pending row left, 2 a database error (errorText set); rowId 0 and link empty
// unless a row was claimed.
int ClaimNextItem(SqlConnection& db, const QString& saveFilePath, const QString& keywordText, qint64& rowId,
                  QString& link, QString& name, QString& errorText);
// False on any failure.
bool DeleteItemRow(SqlConnection& db, qint64 rowId);

// ---- counts and re-labelling ----
// Rows of the file (whatever IsDL; keyword matches only when keywordText is not empty); count
// takes the number when it is larger. False on any failure.
bool CountPendingItems(SqlConnection& db, const QString& saveFilePath, const QString& keywordText, qint64& count);
// One more than the largest row ID less the smallest: no file has more rows. Two seeks where a
// count reads the index; 0 for an empty table or on any failure.
qint64 RowIdSpan(SqlConnection& db);
// The row ID halfway between the smallest and the largest, 0 for an empty table or on any failure.
qint64 MiddleRowId(SqlConnection& db);
// Whether a row of the table may have the ID: false only when the file says none has it.
bool MayHoldRowId(SqlConnection& db, qint64 id);
// Every claimed row back to pending.
bool ResetClaimedRows(SqlConnection& db, QString& errorText);
// Every row to the file's base name; with resetClaims also back to pending. moved, when given,
// becomes true when some row had to change.
bool AssignRowsToFile(SqlConnection& db, const QString& saveFilePath, bool resetClaims, QString& errorText,
                      bool* moved = nullptr);

// AssignRowsToFile with the reset, made on a connection of its own in a thread of its own, so
// that the start goes on beside it. Another connection reads the table as it was before the
// one update or as it leaves it, never between; a write elsewhere should Wait first, or it
// meets the write lock's busy wait. The moved pages are copied into the database file after
// the move has ended, still in that thread, rather than by the update's commit.
class BackgroundRelabel {
 public:
  // Begins moving every row of the item database at databasePath to saveFilePath's base name;
  // nothing when the file does not exist. moved, when given, is called on the move's thread once
  // the move has changed rows and committed them (after Wait's end, before the copy).
  BackgroundRelabel(const QString& databasePath, const QString& saveFilePath, std::function<void()> moved = {});
  // Waits for the thread, copy included.
  ~BackgroundRelabel();
  BackgroundRelabel(const BackgroundRelabel&) = delete;
  BackgroundRelabel& operator=(const BackgroundRelabel&) = delete;

  // Whether the move is for saveFilePath's base name.
  bool IsFor(const QString& saveFilePath) const;
  // Waits until the move has ended (at once when it never began or has ended).
  void Wait();
  // Waits until the move knows whether it resets a claim, which it learns before it changes
  // any row: false when it resets none, true when it does or cannot tell (no move, or one that
  // failed before it knew).
  bool MayResetClaims();
  // After Wait: whether every row became (or already was) a pending row of the base name.
  // False when the move did not begin or failed: the caller then makes it itself, and learns why.
  bool Done() const { return done_; }
  // After Wait: whether some row was claimed (IsDL not 0) just before the move.
  bool ClaimsReset() const { return claimsReset_; }

 private:
  void Run(const QString& databasePath);

  QString baseName_;
  std::function<void()> moved_;
  bool done_ = false;
  bool claimsReset_ = false;
  std::mutex mutex_;
  std::condition_variable endedSignal_;
  bool ended_ = false;
  bool claimsKnown_ = false;
  std::thread thread_;
};

// ---- selection, deletes and text ----
// Refills DataID with the IDs the user selected (the keys of the grid's selected bookmarks, in
// selection order; IDs of 0 or less are skipped) and gives the selection scope. Keys, not
// positions: a requery in between cannot turn the selection onto other rows.
bool MarkSelectedRows(SqlConnection& db, const QList<qint64>& selectedIds, RowScope& scope, QString& errorText);
bool DeleteRowsWhere(SqlConnection& db, const RowScope& scope, QString& errorText);
// Every row; the caller reopens its grid query.
bool DeleteAllRows(SqlConnection& db, QString& errorText);
// Over the whole table, keeping the lowest ID of each group of equal links (byLink) or names;
// false with the message, which the main window shows after "操作失败，原因：".
bool DeleteDuplicateRows(SqlConnection& db, QString& errorText, bool byLink);
// Some link occurs more than once (all files); false also on any failure.
bool HasDuplicateLinks(SqlConnection& db);
// One line per row in ID order, each ending in CRLF: mode 0 the names, 1 the links, any other
// name, price and link joined by " | ".
bool RowsAsText(SqlConnection& db, int mode, const RowScope& scope, QString& text, QString& errorText);
// Writes the rows of query to filePath as a spreadsheet file (CSV, UTF-8 with BOM) with
// fieldNames (or the column names when empty) as its header; the caller opens it.
bool ExportToExcel(SqlConnection& db, const SqlText& query, const QStringList& fieldNames, const QString& filePath,
                   QString& errorText);

}  // namespace velmora
