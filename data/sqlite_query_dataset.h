// A dataset over one SQLite SELECT: opening reads the whole result at once (a snapshot that
// does not change under the user) into packed rows whose text becomes QString only when read,
// and posted edits, inserts and deletes go to the table of
// the key column through bound statements that find the row by its key.
#pragma once

#include "data/dataset.h"

namespace velmora {

class SqlConnection;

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

  SqlConnection* connection_;
  QString sql_;
  std::vector<Variant> parameters_;
  QString keyFieldName_ = QStringLiteral("ID");
  QString updateTable_;
  // Resolved at open.
  std::vector<Column> columns_;
  std::vector<FieldDef> defs_;
  int keyColumn_ = -1;
  QString writeTable_;
  qint64 expectedRows_ = 0;
};

}  // namespace velmora
