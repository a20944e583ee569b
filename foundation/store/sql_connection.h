// The one SQLite layer of the program: a connection per thread (WAL, busy time-out), prepared
// statements that only ever take outside values as bound parameters, and a transaction guard.
// Everything that reads or writes the item database goes through these classes.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

class SqlConnection;

// A failed open, prepare or step. Message() is the engine's own text.
class SqlError : public std::runtime_error {
 public:
  SqlError(const QString& message, int code);
  QString Message() const { return message_; }
  int Code() const { return code_; }

 private:
  QString message_;
  int code_;
};

// One prepared statement taken from its connection's cache; it goes back (reset, bindings
// cleared) when this object ends, which must be before its connection ends. Parameters are
// numbered from 1, columns from 0.
class SqlStatement {
 public:
  SqlStatement(SqlStatement&& other) noexcept;
  SqlStatement& operator=(SqlStatement&&) = delete;
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;
  ~SqlStatement();

  // A null QString binds empty text, never NULL; BindNull or an invalid QVariant gives NULL.
  SqlStatement& Bind(int index, const QString& value);
  SqlStatement& Bind(int index, const char* value) { return Bind(index, QString::fromUtf8(value)); }
  SqlStatement& Bind(int index, qint64 value);
  SqlStatement& Bind(int index, int value) { return Bind(index, qint64(value)); }
  SqlStatement& Bind(int index, double value);
  // The stored form of a Boolean: -1 true, 0 false.
  SqlStatement& Bind(int index, bool value) { return Bind(index, qint64(value ? -1 : 0)); }
  SqlStatement& Bind(int index, const QByteArray& bytes);  // a blob
  SqlStatement& Bind(int index, const QVariant& value);
  SqlStatement& BindNull(int index);
  // Binds args to the parameters 1..n in order.
  SqlStatement& BindAll(const QVariantList& args);

  // Steps once: true while a row is there. Throws SqlError.
  bool Next();
  // Steps to the end (statements without rows). Throws SqlError.
  void Run();
  // Back to the start with the bindings kept, to run the statement again.
  void Reset();

  int ColumnCount() const;
  QString ColumnName(int column) const;
  // The declared type of a table column ("DECIMAL(14,2)", "text"), empty for an expression.
  QString ColumnDeclType(int column) const;
  // Where a result column is read from: the table and its column; both empty for an expression.
  QString ColumnTable(int column) const;
  QString ColumnOrigin(int column) const;
  // True when the result column is its table's INTEGER PRIMARY KEY, the row id by another name.
  bool ColumnIsRowIdAlias(int column) const;

  // The storage class of a column's value in the current row.
  enum class Storage { Null, Integer, Float, Text, Blob };
  Storage ColumnStorage(int column) const;
  bool IsNull(int column) const;
  // NULL reads as empty text, 0 and 0.0.
  QString Text(int column) const;
  // The text as stored (UTF-8), valid until the next step: for readers that keep the bytes.
  QByteArrayView Utf8(int column) const;
  qint64 Int64(int column) const;
  double Double(int column) const;
  QByteArray Bytes(int column) const;
  // Null, qint64, double, QString or QByteArray by the value's storage class.
  QVariant Value(int column) const;

  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  friend class SqlConnection;
  SqlStatement(SqlConnection* owner, sqlite3_stmt* stmt, const QString& sql);
  [[noreturn]] void Fail(int rc) const;

  SqlConnection* owner_;
  sqlite3_stmt* stmt_;
  QString sql_;
};

// A connection belongs to one thread at a time: the GUI thread has its own and every worker
// opens its own; WAL lets readers go on while one of them writes.
class SqlConnection {
 public:
  enum class OpenMode { Existing, CreateIfMissing };

  // Opens the file in WAL mode with a busy time-out. Throws SqlError when the file cannot be
  // opened for writing (a folder, a read-only file, not a database).
  SqlConnection(const QString& path, OpenMode mode = OpenMode::Existing);
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  const QString& Path() const { return path_; }
  sqlite3* Handle() const { return db_; }

  // One statement; trailing text after it is refused. Throws SqlError.
  SqlStatement Prepare(const QString& sql);
  // Prepares, binds args and runs to the end.
  void Exec(const QString& sql, const QVariantList& args = {});
  // The first column of the first row, or an invalid QVariant when there is no row.
  QVariant QueryValue(const QString& sql, const QVariantList& args = {});

  qint64 LastInsertId() const;
  // Rows changed by the last INSERT, UPDATE or DELETE of this connection.
  qint64 Changes() const;
  bool InTransaction() const;

  // Every table of the file, the engine's own included, as stored.
  QStringList TableNames();
  QStringList ColumnNames(const QString& table);

  // How long a statement waits for another connection's write lock.
  static constexpr int kBusyTimeoutMs = 30000;

 private:
  friend class SqlStatement;
  friend class SqlTransaction;
  void GiveBack(const QString& sql, sqlite3_stmt* stmt);

  struct Cache;
  QString path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Cache> cache_;
};

// A write transaction: BEGIN IMMEDIATE (a savepoint when one is already open), rolled back when
// the guard ends without Commit(). Taking the write lock at the start means a transaction never
// fails half-way because another connection wrote in between.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlConnection& connection);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;

  void Commit();

 private:
  SqlConnection& connection_;
  QString savepoint_;  // empty for the outermost transaction
  bool open_ = true;
};

// Quotes an identifier for SQL text ("name", inner quotes doubled). Only for names the program
// itself owns (table and column names), never for outside values.
QString SqlIdentifier(const QString& name);

}  // namespace velmora
