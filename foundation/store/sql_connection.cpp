// SQLite connection, statement cache and transaction guard. Statements are prepared once per
// connection and reused, so the hot paths (claims, inserts, image look-ups) parse no SQL.
#include "foundation/store/sql_connection.h"

#include <QHash>
#include <QList>

#include <sqlite3.h>

namespace velmora {

namespace {
// Given a handle, this is the connection's latest error text; without one, it is the generic text
// for rc.
QString EngineMessage(sqlite3* db, int rc) {
  if (db) return QString::fromUtf8(sqlite3_errmsg(db));
  return QString::fromUtf8(sqlite3_errstr(rc));
}

// Statements kept per SQL text; more than this many idle ones are finalised instead.
constexpr int kMaxCachedStatements = 128;
}  // namespace

SqlError::SqlError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), message_(message), code_(code) {}

// ---------------------------------------------------------------------------------------------

struct SqlConnection::Cache {
  // The list is kept per SQL text because two statements with the same text can be out at once,
  // and both come back.
  QHash<QString, QList<sqlite3_stmt*>> idle;
  // Total across all lists; GiveBack compares it with kMaxCachedStatements.
  int idleCount = 0;
  // Only ever grows, so nested savepoints get distinct names sp1, sp2, ….
  int savepointSerial = 0;
};

SqlConnection::SqlConnection(const QString& path, OpenMode mode)
    : path_(path), cache_(std::make_unique<Cache>()) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
  // A failed open can still leave a handle. The message is read from it before it is closed.
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = EngineMessage(db_, rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw SqlError(message, rc);
  }
  // A throwing constructor gets no destructor call, so every failure after the open must close the
  // handle here.
  try {
    // Extended codes make Code() carry the detailed result, not just the primary one.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A double-quoted name is a name only: SQLite's fallback would read a missing column as
    // the text of its name, and a statement on a changed table would answer with wrong rows.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // SQLite quietly falls back to read-only; the item database must be writable.
    if (sqlite3_db_readonly(db_, "main") == 1)
      throw SqlError(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)), SQLITE_READONLY);
    // Also the first read of the file, so a folder or a foreign file fails here.
    QueryValue(QStringLiteral("PRAGMA journal_mode=WAL"));
    // In WAL mode NORMAL never corrupts the file; a power cut may lose the last commits.
    Exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  } catch (...) {
    // QueryValue and Exec have already given their statements back to the cache. They are
    // finalised so the close really frees the handle.
    for (auto& list : cache_->idle)
      for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    cache_->idle.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

// Every SqlStatement must already have ended; only idle statements are finalised here.
SqlConnection::~SqlConnection() {
  for (auto& list : cache_->idle)
    for (sqlite3_stmt* s : list) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

SqlStatement SqlConnection::Prepare(const QString& sql) {
  auto it = cache_->idle.find(sql);
  // A cached statement comes back already reset and with its bindings cleared, because the
  // SqlStatement destructor did that.
  if (it != cache_->idle.end() && !it->isEmpty()) {
    sqlite3_stmt* stmt = it->takeLast();
    --cache_->idleCount;
    return SqlStatement(this, stmt, sql);
  }
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused.
  const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, &tail);
  if (rc != SQLITE_OK) throw SqlError(EngineMessage(db_, rc), rc);
  // Text that is only white space or a comment prepares to SQLITE_OK with no statement.
  if (!stmt) throw SqlError(QStringLiteral("empty statement"), SQLITE_MISUSE);
  // Only white space may follow the first statement. "SELECT 1; " passes, while "SELECT 1; SELECT
  // 2" and "SELECT 1; -- x" are refused.
  if (tail && QByteArray(tail).trimmed().size() > 0) {
    sqlite3_finalize(stmt);
    throw SqlError(QStringLiteral("only one statement is allowed"), SQLITE_MISUSE);
  }
  return SqlStatement(this, stmt, sql);
}

void SqlConnection::GiveBack(const QString& sql, sqlite3_stmt* stmt) {
  // Past the limit a statement is finalised instead of kept, which bounds the memory held by idle
  // statements.
  if (cache_->idleCount >= kMaxCachedStatements) {
    sqlite3_finalize(stmt);
    return;
  }
  cache_->idle[sql].append(stmt);
  ++cache_->idleCount;
}

void SqlConnection::Exec(const QString& sql, const QVariantList& args) {
  SqlStatement st = Prepare(sql);
  st.BindAll(args);
  // Any rows the statement returns are stepped over and thrown away.
  st.Run();
}

QVariant SqlConnection::QueryValue(const QString& sql, const QVariantList& args) {
  SqlStatement st = Prepare(sql);
  st.BindAll(args);
  // Only the first row is read; the statement's destructor resets it when it goes back to the
  // cache.
  if (!st.Next()) return {};
  return st.Value(0);
}

qint64 SqlConnection::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
// These are values for the whole connection, so they are only meaningful straight after this
// thread's own statement.
qint64 SqlConnection::Changes() const { return sqlite3_changes64(db_); }
// Autocommit is off exactly while a BEGIN or SAVEPOINT is open.
bool SqlConnection::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

QStringList SqlConnection::TableNames() {
  QStringList names;
  // Temporary tables are listed along with the file's own.
  SqlStatement st = Prepare(QStringLiteral(
      "SELECT name FROM sqlite_schema WHERE type='table' UNION ALL "
      "SELECT name FROM sqlite_temp_schema WHERE type='table'"));
  while (st.Next()) names << st.Text(0);
  return names;
}

QStringList SqlConnection::ColumnNames(const QString& table) {
  QStringList names;
  SqlStatement st = Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
  st.Bind(1, table);
  while (st.Next()) names << st.Text(0);
  return names;
}

// ---------------------------------------------------------------------------------------------

SqlStatement::SqlStatement(SqlConnection* owner, sqlite3_stmt* stmt, const QString& sql)
    : owner_(owner), stmt_(stmt), sql_(sql) {}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : owner_(other.owner_), stmt_(other.stmt_), sql_(std::move(other.sql_)) {
  // The source is emptied so that only one destructor hands the statement back.
  other.owner_ = nullptr;
  other.stmt_ = nullptr;
}

SqlStatement::~SqlStatement() {
  // A moved-from object holds nothing to give back.
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  // The owning connection must still exist, because GiveBack reaches its cache.
  owner_->GiveBack(sql_, stmt_);
}

void SqlStatement::Fail(int rc) const {
  // The message comes from the statement's own connection, so it describes this failure.
  throw SqlError(EngineMessage(sqlite3_db_handle(stmt_), rc), rc);
}

SqlStatement& SqlStatement::Bind(int index, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this returns.
  const int rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Fail(rc);
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, qint64 value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) Fail(rc);
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, double value) {
  const int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK) Fail(rc);
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, const QByteArray& bytes) {
  const int rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Fail(rc);
  return *this;
}

SqlStatement& SqlStatement::BindNull(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) Fail(rc);
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, const QVariant& value) {
  // An invalid or null QVariant of any type binds NULL.
  if (!value.isValid() || value.isNull()) return BindNull(index);
  switch (value.typeId()) {
    case QMetaType::Bool:
      // the stored form of a Boolean: -1 true, 0 false
      return Bind(index, qint64(value.toBool() ? -1 : 0));
    // ULongLong is not listed, so it falls to the default case and binds as text.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
      return Bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return Bind(index, value.toDouble());
    case QMetaType::QByteArray:
      return Bind(index, value.toByteArray());
    // QString, dates and every other type bind as their toString() text.
    default:
      return Bind(index, value.toString());
  }
}

SqlStatement& SqlStatement::BindAll(const QVariantList& args) {
  // Parameters count from 1, so args[0] binds ?1.
  for (int i = 0; i < args.size(); ++i) Bind(i + 1, args[i]);
  return *this;
}

bool SqlStatement::Next() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other result, such as BUSY after the time-out or a constraint error, throws; Fail never
  // returns.
  Fail(rc);
}

void SqlStatement::Run() {
  while (Next()) {
  }
}

// Unlike the destructor, this keeps the bindings, so the same arguments can run again.
void SqlStatement::Reset() { sqlite3_reset(stmt_); }

int SqlStatement::ColumnCount() const { return sqlite3_column_count(stmt_); }

QString SqlStatement::ColumnName(int column) const {
  return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString SqlStatement::ColumnDeclType(int column) const {
  return QString::fromUtf8(sqlite3_column_decltype(stmt_, column));
}

QString SqlStatement::ColumnTable(int column) const {
  return QString::fromUtf8(sqlite3_column_table_name(stmt_, column));
}

QString SqlStatement::ColumnOrigin(int column) const {
  return QString::fromUtf8(sqlite3_column_origin_name(stmt_, column));
}

bool SqlStatement::ColumnIsRowIdAlias(int column) const {
  const char* table = sqlite3_column_table_name(stmt_, column);
  const char* origin = sqlite3_column_origin_name(stmt_, column);
  // Expression columns have no table or origin, so they are never an alias.
  if (!table || !origin) return false;
  int primaryKey = 0;
  // The primary-key flag is looked up in the schema of the database the column comes from.
  if (sqlite3_table_column_metadata(sqlite3_db_handle(stmt_), sqlite3_column_database_name(stmt_, column),
                                    table, origin, nullptr, nullptr, nullptr, &primaryKey,
                                    nullptr) != SQLITE_OK)
    return false;
  // Only a key declared exactly INTEGER stands for the row id.
  return primaryKey && ColumnDeclType(column).trimmed().toUpper() == u"INTEGER";
}

SqlStatement::Storage SqlStatement::ColumnStorage(int column) const {
  // This is the storage class of the value in the current row, so it can change from row to row in
  // the same column.
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Storage::Integer;
    case SQLITE_FLOAT: return Storage::Float;
    case SQLITE_TEXT: return Storage::Text;
    case SQLITE_BLOB: return Storage::Blob;
    default: return Storage::Null;
  }
}

bool SqlStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

QString SqlStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // NULL gives a null pointer, and so a null QString.
  if (!text) return QString();
  // The UTF-8 byte count comes from sqlite3_column_bytes, read after column_text has converted the
  // value.
  return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QByteArrayView SqlStatement::Utf8(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The view points into SQLite's buffer and is invalid after the next step or reset.
  return QByteArrayView(text, text ? sqlite3_column_bytes(stmt_, column) : 0);
}

qint64 SqlStatement::Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
double SqlStatement::Double(int column) const { return sqlite3_column_double(stmt_, column); }

QByteArray SqlStatement::Bytes(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  // A NULL or empty blob gives a null pointer and 0 bytes, which is an empty QByteArray.
  return QByteArray(data, sqlite3_column_bytes(stmt_, column));
}

QVariant SqlStatement::Value(int column) const {
  switch (ColumnStorage(column)) {
    case Storage::Integer: return QVariant(Int64(column));
    case Storage::Float: return QVariant(Double(column));
    case Storage::Text: return QVariant(Text(column));
    case Storage::Blob: return QVariant(Bytes(column));
    case Storage::Null: break;
  }
  return QVariant();
}

// ---------------------------------------------------------------------------------------------

SqlTransaction::SqlTransaction(SqlConnection& connection) : connection_(connection) {
  if (connection_.InTransaction()) {
    // A BEGIN inside an open transaction would fail, so nesting uses a uniquely named savepoint.
    savepoint_ = QStringLiteral("sp%1").arg(++connection_.cache_->savepointSerial);
    connection_.Exec(QStringLiteral("SAVEPOINT ") + savepoint_);
  } else {
    // IMMEDIATE takes the write lock now, waiting up to kBusyTimeoutMs for another connection's
    // writer.
    connection_.Exec(QStringLiteral("BEGIN IMMEDIATE"));
  }
}

SqlTransaction::~SqlTransaction() {
  // After a Commit there is nothing to undo.
  if (!open_) return;
  try {
    if (savepoint_.isEmpty()) {
      // A failed statement may already have ended the transaction.
      if (connection_.InTransaction()) connection_.Exec(QStringLiteral("ROLLBACK"));
    } else {
      // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it.
      connection_.Exec(QStringLiteral("ROLLBACK TO ") + savepoint_);
      connection_.Exec(QStringLiteral("RELEASE ") + savepoint_);
    }
  } catch (const SqlError&) {
    // nothing more can be done while unwinding
  }
}

// If COMMIT throws, open_ stays true and the destructor rolls back.
void SqlTransaction::Commit() {
  if (savepoint_.isEmpty())
    connection_.Exec(QStringLiteral("COMMIT"));
  else
    connection_.Exec(QStringLiteral("RELEASE ") + savepoint_);
  open_ = false;
}

QString SqlIdentifier(const QString& name) {
  QString quoted = name;
  // Example: my"col becomes "my""col".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace velmora
