// A dataset over one SQLite SELECT: opening reads the whole result at once (a snapshot that
// does not change under the user) into packed rows whose text becomes QString only when read,
// and posted edits, inserts and deletes go to the table of
// the key column through bound statements that find the row by its key.
#pragma once

#include "data/dataset.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora {

class SqlConnection;
class SqlStatement;
class SqliteReadAhead;

class SqliteQueryDataSet : public DataSet {
 public:
  // The connection is the caller's and must outlive every Open and Requery.
  explicit SqliteQueryDataSet(SqlConnection* connection = nullptr) : connection_(connection) {}
  ~SqliteQueryDataSet() override;

  SqlConnection* Connection() const { return connection_; }
  // Closes the dataset when the connection changes.
  void SetConnection(SqlConnection* connection);

  // One SELECT statement. Outside values go into Parameters, never into this text. Changing
  // the text closes the dataset.
  const QString& Sql() const { return sql_; }
  void SetSql(const QString& sql);
  // Values for the statement's parameters ("?", "?N", ":name" in order of their numbers),
  // bound at every Open and Requery.
  const std::vector<Variant>& Parameters() const { return parameters_; }
  void SetParameters(std::vector<Variant> parameters) { parameters_ = std::move(parameters); }
  // The statement and values the next Open or Requery reads, the records read so far kept: for
  // a statement that gives the same columns and, by then, the same rows.
  void SetSqlForRequery(const QString& sql, std::vector<Variant> parameters) {
    sql_ = sql;
    parameters_ = std::move(parameters);
    rangeSql_.clear();
  }

  // A large result read in two halves at once: the rows whose keys lie below splitKey on this
  // connection, the others on a connection of its own in a thread, both in one state of the
  // database. rangeSql gives the rows of Sql() whose keys lie in [low, high], in the same order,
  // which must be the key's ascending order: its parameters are Parameters() and then low and
  // high. Any split key gives the same records; changing the statement ends the split reading.
  // Only a key column that is its table's row id splits: other keys need not be integers. The
  // upper half counts only where the statement means the same on both connections (functions,
  // temporary tables); otherwise this connection reads it too. A collating sequence put in place
  // of a built-in one shows nowhere in SQLite's interface: a connection that has one is not to
  // ask for this, nor for rows read ahead.
  void SetSplitRead(const QString& rangeSql, qint64 splitKey) {
    rangeSql_ = rangeSql;
    splitKey_ = splitKey;
  }

  // The result column whose integer values name the rows ("ID" unless set). Its values are
  // the bookmarks, and posted changes find their row by it. A result without that column
  // gives bookmarks that last until the next Requery, and cannot be modified.
  const QString& KeyFieldName() const { return keyFieldName_; }
  void SetKeyFieldName(const QString& name);
  // The table posted changes go to; empty (the default) means the table of the key column.
  // Only columns read straight from that table are writable; the others are read-only.
  const QString& UpdateTable() const { return updateTable_; }
  void SetUpdateTable(const QString& table);

  // Rows read ahead for this dataset, taken by the next open when they are what it would read
  // (see SqliteReadAhead); that open reads as always when not.
  void SetReadAhead(std::unique_ptr<SqliteReadAhead> readAhead);

  // Room for this many records is made before the next open reads, so that a large result is
  // not moved again and again while it grows. Only a hint: any count gives the same records.
  void ExpectRows(qint64 rows) { expectedRows_ = rows; }

  bool CanModify() const override;
  QStringList ClassNames() const override;
  // The statement is the property "SQL".
  bool GetStatementText(const QString& property, QString& text) const override;
  bool SetStatementText(const QString& property, const QString& text) override;
  std::vector<Variant>* StatementParameters() override { return &parameters_; }

 protected:
  void InternalOpen(std::vector<FieldDef>& defs, std::vector<LoadedRecord>& records) override;
  qint64 InternalInsert(std::vector<Variant>& values) override;
  void InternalUpdate(qint64 key, const std::vector<Variant>& oldValues,
                      std::vector<Variant>& values) override;
  void InternalDelete(qint64 key) override;

 private:
  struct Column {
    QString table;   // the table the values come from, empty for an expression
    QString origin;  // the column of that table
    bool writable = false;
  };

  friend class SqliteReadAhead;
  // What an open reads: the columns, the field definitions and the records.
  struct Outcome {
    std::vector<Column> columns;
    std::vector<FieldDef> defs;
    std::vector<LoadedRecord> records;
    int keyColumn = -1;
    QString writeTable;
  };
  struct RowsRead;
  class SplitReader;
  // Reads the statement on the connection; touches nothing of the open dataset.
  void Read(Outcome& out);
  // The rows read ahead when they are what Read would give now.
  bool TakeReadAhead(Outcome& out);
  // Steps st (on its first row when hasRow) to its end, packing each row into read.
  void ReadRows(SqlStatement& st, bool hasRow, int keyColumn,
                const std::vector<std::unique_ptr<Field>>& converters, RowsRead& read);
  void BindParameters(SqlStatement& st) const;
  DataSetError RepeatedKeyError() const;
  // Binds the parameters and the key range [low, high] to rangeSql_.
  void BindRange(SqlStatement& st, qint64 low, qint64 high) const;

  SqlConnection* connection_;
  QString sql_;
  QString rangeSql_;
  qint64 splitKey_ = 0;
  std::vector<Variant> parameters_;
  QString keyFieldName_ = QStringLiteral("ID");
  QString updateTable_;
  // Resolved at open.
  std::vector<Column> columns_;
  std::vector<FieldDef> defs_;
  int keyColumn_ = -1;
  QString writeTable_;
  qint64 expectedRows_ = 0;
  std::unique_ptr<SqliteReadAhead> readAhead_;
  // Set for a read-ahead's own dataset: its read stops when this turns true.
  const std::atomic<bool>* stop_ = nullptr;
};

// A statement's rows read ahead of a dataset's open, on a connection and a thread of their own:
// a program starting up reads its list while it builds its window. The open takes them when its
// statement, parameters (values and kinds) and key are the ones read, the result has a key
// column, its connection is one to the same file that reads no state of its own (no transaction,
// no statement still stepping) and gives the statement the same meaning (its functions, no
// temporary tables), and no connection has committed since the read began (the
// database's data version, read before the read and again at the take, tells); otherwise it reads
// as always.
class SqliteReadAhead {
 public:
  // setup runs on the thread before the read, with the read's connection and dataset: room for
  // the rows, a split read. Nothing is read from a file that is not in WAL mode already: the
  // connection would change its journal before the program has looked at it.
  SqliteReadAhead(const QString& databasePath, const QString& sql, std::vector<Variant> parameters,
                  std::function<void(SqlConnection&, SqliteQueryDataSet&)> setup);
  // Stops a read still going and waits for its thread.
  ~SqliteReadAhead();
  SqliteReadAhead(const SqliteReadAhead&) = delete;
  SqliteReadAhead& operator=(const SqliteReadAhead&) = delete;

 private:
  friend class SqliteQueryDataSet;
  void Run(const QString& databasePath, const std::function<void(SqlConnection&, SqliteQueryDataSet&)>& setup);
  bool Take(const SqliteQueryDataSet& target, SqliteQueryDataSet::Outcome& out);

  const QString sql_;
  const std::vector<Variant> parameters_;
  std::mutex mutex_;  // guards db_ between the thread and a stop
  std::unique_ptr<SqlConnection> db_;
  std::atomic<bool> stopped_{false};
  qint64 version_ = 0;
  QString keyFieldName_, updateTable_, meaning_;
  SqliteQueryDataSet::Outcome outcome_;
  bool ok_ = false;
  std::thread thread_;
};

}  // namespace velmora
