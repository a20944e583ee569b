// SqliteQueryDataSet: column types from the declared types (the result value's kind for an
// expression), values converted to the field types, keys checked, and the three write
// statements built from the program's own table and column names with every value bound.
#include "data/sqlite_query_dataset.h"

#include "foundation/store/sql_connection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <future>
#include <limits>
#include <memory>
#include <thread>

namespace velmora {

namespace {

// Runs body; an engine failure becomes the dataset's error, prefixed with what was being done.
template <class Body>
auto Guarded(const char* what, Body&& body) {
  try {
    return body();
  } catch (const SqlError& e) {
    throw DataSetError(QString::fromLatin1(what) + QStringLiteral(": ") + e.Message());
  }
}

void Bind(SqlStatement& st, int index, const Variant& v) {
  switch (v.type()) {
    case Variant::Type::Unassigned:
    case Variant::Type::Null: st.BindNull(index); break;
    // The stored Boolean of the item database: -1 true, 0 false.
    case Variant::Type::Bool: st.Bind(index, v.AsBool()); break;
    case Variant::Type::Int: st.Bind(index, v.AsInt()); break;
    case Variant::Type::Double: st.Bind(index, v.AsDouble()); break;
    case Variant::Type::Currency: st.Bind(index, v.AsCurrency().ToDouble()); break;
    case Variant::Type::DateTime: st.Bind(index, day_number::ToText(v.AsDateTime())); break;
    // A null text binds empty text, never NULL.
    case Variant::Type::String: st.Bind(index, v.AsStringRef()); break;
    case Variant::Type::Bytes: st.Bind(index, v.AsBytes()); break;
    case Variant::Type::Array: throw DataSetError(QStringLiteral("An array cannot be a parameter"));
  }
}

// Whether the connection reads one state of the database already: in a transaction, or with a
// statement still stepping. Its next read sees that state, which no other connection can read.
bool ReadsOneStateAlready(SqlConnection& db) {
  if (db.InTransaction()) return true;
  for (sqlite3_stmt* st = sqlite3_next_stmt(db.Handle(), nullptr); st; st = sqlite3_next_stmt(db.Handle(), st))
    if (sqlite3_stmt_busy(st)) return true;
  return false;
}

// What a statement means on a connection beyond the file: its functions (one of its own in place
// of a built-in one, the case of LIKE) and its temporary tables. Rows read on another connection
// are the statement's rows only where the two say the same.
QString ConnectionMeaning(SqlConnection& db) {
  try {
    return db
        .QueryValue(QStringLiteral(
            "SELECT (SELECT group_concat(f, '|') FROM (SELECT name || ',' || type || ',' || enc || ',' || narg || ',' || "
            "flags || ',' || builtin AS f FROM pragma_function_list ORDER BY f)) || '#' || "
            "(SELECT count(*) FROM temp.sqlite_master)"))
        .toString();
  } catch (const SqlError&) {
    return QString();
  }
}

// A row id by SQLite's own rule: its table's one primary-key column (the caller knows it is
// declared INTEGER), with no index of its own, which a DESC key or a table without row ids has.
bool KeyIsRowIdOfItsTable(SqlConnection& db, const QString& table) {
  try {
    return db.QueryValue(QStringLiteral("SELECT (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1 AND "
                                        "NOT EXISTS (SELECT 1 FROM pragma_index_list(?1) WHERE origin = 'pk')"),
                         {table})
               .toLongLong() == 1;
  } catch (const SqlError&) {
    return false;
  }
}

// An outer join gives rows whose far table's columns are NULL, a key no range holds; its plan
// has the step that makes such a row.
bool MayGiveNullRows(SqlConnection& db, const QString& sql) {
  try {
    SqlStatement plan = db.Prepare(QStringLiteral("EXPLAIN ") + sql);
    while (plan.Next())
      if (plan.Text(1) == QLatin1String("NullRow")) return true;
    return false;
  } catch (const SqlError&) {
    return true;
  }
}

// A connection of its own for one pass over a table keeps few pages: each is read once, and the
// default cache would fill megabytes of fresh memory, which a new process pays for page by page.
void LeanCache(SqlConnection& db) { db.Exec(QStringLiteral("PRAGMA cache_size=-256")); }

// Changes when another connection has committed since this one's last read began.
qint64 DataVersion(SqlConnection& db) { return db.QueryValue(QStringLiteral("PRAGMA data_version")).toLongLong(); }

// Whether no other connection has committed since db read version; false when it cannot tell.
bool StillAtVersion(SqlConnection& db, qint64 version) {
  try {
    return DataVersion(db) == version;
  } catch (const SqlError&) {
    return false;
  }
}

// The second connection of a split read would turn a file in another journal mode to WAL.
bool InWalMode(SqlConnection& db) {
  try {
    return db.QueryValue(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
  } catch (const SqlError&) {
    return false;
  }
}

// The value as SQLite holds it: Null, integer, double, text or bytes.
Variant RawValue(const SqlStatement& st, int column) {
  switch (st.ColumnStorage(column)) {
    case SqlStatement::Storage::Integer: return Variant(st.Int64(column));
    case SqlStatement::Storage::Float: return Variant(st.Double(column));
    case SqlStatement::Storage::Text: return Variant(st.Text(column));
    case SqlStatement::Storage::Blob: return Variant(st.Bytes(column));
    case SqlStatement::Storage::Null: break;
  }
  return Variant::Null();
}

int NumberInParentheses(const QString& decl, int which, int fallback) {
  const qsizetype open = decl.indexOf(u'('), close = decl.indexOf(u')');
  if (open < 0 || close < open) return fallback;
  const QStringList parts = decl.mid(open + 1, close - open - 1).split(u',');
  if (which >= parts.size()) return fallback;
  bool ok = false;
  const int n = parts[which].trimmed().toInt(&ok);
  return ok ? n : fallback;
}

// The field type of a declared column type, the way the Access provider typed the columns the
// program's tables declare: BIT Boolean, DECIMAL fixed-point, varchar sized text, text memo.
// ftUnknown when the declaration says nothing.
FieldDef DefFromDecl(const QString& declared) {
  FieldDef def;
  const QString d = declared.trimmed().toUpper();
  const QString word = d.section(u'(', 0, 0).trimmed();
  if (d.isEmpty()) {
    def.dataType = ftUnknown;
  } else if (d.contains(u"BIGINT") || d.contains(u"INT64") || d.contains(u"LARGEINT")) {
    def.dataType = ftLargeint;
  } else if (word == u"BIT" || word.startsWith(u"BOOL")) {
    def.dataType = ftBoolean;
  } else if (d.contains(u"INT")) {
    def.dataType = ftInteger;
  } else if (d.startsWith(u"DECIMAL") || d.startsWith(u"NUMERIC") || d.startsWith(u"MONEY") ||
             d.startsWith(u"CURRENCY")) {
    def.dataType = ftBCD;
    def.precision = NumberInParentheses(d, 0, 18);
    def.size = NumberInParentheses(d, 1, 4);
  } else if (d.contains(u"CHAR") || d.contains(u"STRING")) {
    def.dataType = ftWideString;
    def.size = NumberInParentheses(d, 0, 255);
  } else if (d.contains(u"TEXT") || d.contains(u"CLOB") || d.contains(u"MEMO")) {
    def.dataType = ftWideMemo;
  } else if (d.contains(u"DATETIME") || d.contains(u"TIMESTAMP")) {
    def.dataType = ftDateTime;
  } else if (d.contains(u"DATE")) {
    def.dataType = ftDate;
  } else if (d.contains(u"TIME")) {
    def.dataType = ftTime;
  } else if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB")) {
    def.dataType = ftFloat;
  } else if (d.contains(u"BLOB")) {
    def.dataType = ftBlob;
  } else {
    def.dataType = ftUnknown;
  }
  return def;
}

}  // namespace

SqliteQueryDataSet::~SqliteQueryDataSet() = default;

void SqliteQueryDataSet::SetConnection(SqlConnection* connection) {
  if (connection == connection_) return;
  Close();
  connection_ = connection;
}

void SqliteQueryDataSet::SetSql(const QString& sql) {
  Close();
  sql_ = sql;
  rangeSql_.clear();
}

void SqliteQueryDataSet::SetKeyFieldName(const QString& name) {
  Close();
  keyFieldName_ = name;
}

void SqliteQueryDataSet::SetUpdateTable(const QString& table) {
  Close();
  updateTable_ = table;
}

bool SqliteQueryDataSet::CanModify() const { return keyColumn_ >= 0 && !writeTable_.isEmpty(); }

// The rows of one statement packed, and what they taught about the columns.
struct SqliteQueryDataSet::RowsRead {
  std::vector<LoadedRecord> records;
  // Per column: the storage classes met (a bit per SqlStatement::Storage) and the first one
  // that was not Null, which types a column whose declaration says nothing.
  std::vector<unsigned> storagesSeen;
  std::vector<int> firstStorage;
  bool keysAscending = true;
};

// The upper half of a split read, on a connection and a thread of its own. Its read begins
// before the lower half's; its rows count only when no commit came between the two beginnings,
// which the database's data version tells: read in its read, and again on the same connection
// once both have begun, it differs when another connection committed in between.
class SqliteQueryDataSet::SplitReader {
 public:
  struct Columns {
    const std::vector<std::unique_ptr<Field>>* converters = nullptr;
    int keyColumn = -1;
    // Room made for the rows before the read: growing a large vector faults in its pages again
    // and again.
    size_t expected = 0;
  };

  SplitReader(SqliteQueryDataSet& owner, const QString& path) : owner_(owner) {
    goFuture_ = go_.get_future();
    begunFuture_ = begun_.get_future();
    thread_ = std::thread([this, path] { Run(path); });
  }
  // A read left unfinished (the lower half failed, or was stopped) is stopped too.
  ~SplitReader() {
    if (!finished_) {
      if (sqlite3* handle = handle_.load()) sqlite3_interrupt(handle);
    }
    Go(Columns{});
    if (thread_.joinable()) thread_.join();
  }
  SplitReader(const SplitReader&) = delete;
  SplitReader& operator=(const SplitReader&) = delete;

  // Whether the read has begun; false when it could not.
  bool WaitBegun() { return begunFuture_.get(); }
  // The columns as the lower half resolved them: the rows are read now. Empty columns end it.
  void Go(const Columns& columns) {
    if (goGiven_) return;
    goGiven_ = true;
    go_.set_value(columns);
  }
  // Waits for the rows: false when they do not count (a failure, a commit in between, or a
  // statement that means something else on the lower half's connection).
  bool Finish(RowsRead& read, const QString& meaning) {
    finished_ = true;
    thread_.join();
    if (!ok_ || meaning.isEmpty() || meaning != meaning_ || !StillAtVersion(*db_, version_)) return false;
    read = std::move(rows_);
    return true;
  }

 private:
  void Run(const QString& path) {
    bool begun = false;
    try {
      db_ = std::make_unique<SqlConnection>(path);
      LeanCache(*db_);
      handle_ = db_->Handle();
      meaning_ = ConnectionMeaning(*db_);
      db_->Exec(QStringLiteral("BEGIN"));
      {
        SqlStatement st = db_->Prepare(owner_.rangeSql_);
        owner_.BindRange(st, owner_.splitKey_, std::numeric_limits<qint64>::max());
        const bool hasRow = st.Next();
        version_ = DataVersion(*db_);
        begun = true;
        begun_.set_value(true);
        const Columns columns = goFuture_.get();
        if (columns.converters && st.ColumnCount() == int(columns.converters->size())) {
          rows_.records.reserve(columns.expected);
          owner_.ReadRows(st, hasRow, columns.keyColumn, *columns.converters, rows_);
          ok_ = true;
        }
      }
      db_->Exec(QStringLiteral("COMMIT"));
    } catch (...) {
      // The lower half reads these rows itself; nothing may leave the thread.
      ok_ = false;
      if (!begun) begun_.set_value(false);
    }
  }

  SqliteQueryDataSet& owner_;
  std::unique_ptr<SqlConnection> db_;
  std::promise<bool> begun_;
  std::future<bool> begunFuture_;
  std::promise<Columns> go_;
  std::future<Columns> goFuture_;
  bool goGiven_ = false;
  bool finished_ = false;
  std::atomic<sqlite3*> handle_{nullptr};
  QString meaning_;
  qint64 version_ = 0;
  RowsRead rows_;
  bool ok_ = false;
  std::thread thread_;
};

DataSetError SqliteQueryDataSet::RepeatedKeyError() const {
  return DataSetError(QStringLiteral("Key field '%1' holds an empty or repeated value").arg(keyFieldName_));
}

void SqliteQueryDataSet::BindParameters(SqlStatement& st) const {
  for (size_t i = 0; i < parameters_.size(); ++i) Bind(st, int(i) + 1, parameters_[i]);
}

void SqliteQueryDataSet::BindRange(SqlStatement& st, qint64 low, qint64 high) const {
  BindParameters(st);
  const int count = int(parameters_.size());
  st.Bind(count + 1, low);
  st.Bind(count + 2, high);
}

void SqliteQueryDataSet::ReadRows(SqlStatement& st, bool hasRow, int keyColumn,
                                  const std::vector<std::unique_ptr<Field>>& converters, RowsRead& read) {
  const int count = int(converters.size());
  read.storagesSeen.assign(size_t(count), 0);
  read.firstStorage.assign(size_t(count), -1);
  // Values go into the field types as they are packed; text for a text field stays the bytes the
  // store gave. A column typed by its values is packed as read and converted once its type is known.
  PackedRowWriter writer;
  qint64 lastKey = 0;
  for (; hasRow; hasRow = st.Next()) {
    // A read nobody waits for any more ends within a few rows.
    if (stop_ && (read.records.size() & 1023) == 0 && stop_->load(std::memory_order_relaxed))
      throw DataSetError(QStringLiteral("The read was stopped"));
    LoadedRecord record;
    for (int c = 0; c < count; ++c) {
      const SqlStatement::Storage storage = st.ColumnStorage(c);
      read.storagesSeen[size_t(c)] |= 1u << int(storage);
      if (c == keyColumn) {
        if (storage != SqlStatement::Storage::Integer) throw RepeatedKeyError();
        record.key = st.Int64(c);
        read.keysAscending = read.keysAscending && (read.records.empty() || record.key > lastKey);
        lastKey = record.key;
      }
      if (storage == SqlStatement::Storage::Null) {
        writer.AddNull();
        continue;
      }
      const Field& converter = *converters[size_t(c)];
      const bool typed = converter.DataType() != ftUnknown;
      if (!typed && read.firstStorage[size_t(c)] < 0) read.firstStorage[size_t(c)] = int(storage);
      if (storage == SqlStatement::Storage::Text && (!typed || converter.IsText())) {
        writer.AddText(st.Utf8(c));
        continue;
      }
      Variant v = RawValue(st, c);
      if (typed) {
        try {
          v = converter.Convert(v);
        } catch (const DataSetError&) {
          // a stored value that does not fit its column's type is kept as it is
        }
      }
      writer.Add(v);
    }
    if (keyColumn < 0) record.key = NewRecordKey();
    record.packed = writer.Finish();
    read.records.push_back(std::move(record));
  }
}

void SqliteQueryDataSet::SetReadAhead(std::unique_ptr<SqliteReadAhead> readAhead) { readAhead_ = std::move(readAhead); }

bool SqliteQueryDataSet::TakeReadAhead(Outcome& out) {
  // One open only: after it the rows are older than what the connection has seen.
  const std::unique_ptr<SqliteReadAhead> readAhead = std::move(readAhead_);
  return readAhead && !ReadsOneStateAlready(*connection_) && readAhead->Take(*this, out);
}

void SqliteQueryDataSet::InternalOpen(std::vector<FieldDef>& defs,
                                      std::vector<LoadedRecord>& records) {
  if (!connection_) throw DataSetError(QStringLiteral("No database connection"));
  Outcome read;
  if (!TakeReadAhead(read)) Read(read);
  expectedRows_ = 0;
  defs = read.defs;
  records = std::move(read.records);
  columns_ = std::move(read.columns);
  defs_ = std::move(read.defs);
  keyColumn_ = read.keyColumn;
  writeTable_ = read.writeTable;
}

void SqliteQueryDataSet::Read(Outcome& out) {
  std::vector<Column> columns;
  std::vector<FieldDef> fieldDefs;
  std::vector<bool> rowidAlias;
  int keyColumn = -1;
  std::vector<std::unique_ptr<Field>> converters;
  RowsRead read;
  if (expectedRows_ > 0) read.records.reserve(size_t(std::min<qint64>(expectedRows_, 1 << 24)));
  expectedRows_ = 0;
  // Split in two where it can be: the upper half's read begins first, on a second core. Not
  // where this connection reads one state already (its own writes, or an older state).
  std::unique_ptr<SplitReader> upper;
  if (!rangeSql_.isEmpty() && !ReadsOneStateAlready(*connection_) && std::thread::hardware_concurrency() > 1 &&
      QFileInfo(connection_->Path()).isFile() && InWalMode(*connection_)) {
    try {
      upper = std::make_unique<SplitReader>(*this, connection_->Path());
      if (!upper->WaitBegun()) upper.reset();
    } catch (const std::exception&) {
      upper.reset();
    }
  }
  // The lower half's read stays open until the upper half is known to have read the same state,
  // so that it can read that half itself when not.
  struct ReadTransaction {
    SqlConnection* db = nullptr;
    ~ReadTransaction() {
      try {
        if (db && db->InTransaction()) db->Exec(QStringLiteral("COMMIT"));
      } catch (const SqlError&) {
        // A read ends with its statements; nothing was written.
      }
    }
  } transaction;
  Guarded("SQL error", [&] {
    if (upper) {
      connection_->Exec(QStringLiteral("BEGIN"));
      transaction.db = connection_;
    }
    SqlStatement st = connection_->Prepare(upper ? rangeSql_ : sql_);
    if (upper) {
      // Keys below the split; none when it is the smallest there is.
      const qint64 min = std::numeric_limits<qint64>::min();
      if (splitKey_ == min) {
        BindRange(st, 1, 0);
      } else {
        BindRange(st, min, splitKey_ - 1);
      }
    } else {
      BindParameters(st);
    }
    // The columns are read after the first step: a statement prepared before a schema change is
    // prepared anew there, and "SELECT *" then names the columns the table has now.
    bool hasRow = st.Next();

    const int count = st.ColumnCount();
    columns.resize(size_t(count));
    fieldDefs.resize(size_t(count));
    rowidAlias.assign(size_t(count), false);
    QSet<QString> names;
    for (int c = 0; c < count; ++c) {
      Column& column = columns[size_t(c)];
      column.table = st.ColumnTable(c);
      column.origin = st.ColumnOrigin(c);
      FieldDef def = DefFromDecl(st.ColumnDeclType(c));
      // Duplicate names get "_1", "_2" as the platform gives them.
      const QString given = st.ColumnName(c);
      QString name = given;
      for (int n = 1; names.contains(name.toUpper()); ++n) name = given + u'_' + QString::number(n);
      names.insert(name.toUpper());
      def.name = name;
      if (!column.table.isEmpty()) def.origin = column.table + u'.' + column.origin;
      if (!column.table.isEmpty() && def.dataType == ftInteger && st.ColumnIsRowIdAlias(c)) {
        def.dataType = ftAutoInc;
        rowidAlias[size_t(c)] = true;
      }
      if (keyColumn < 0 && name.compare(keyFieldName_, Qt::CaseInsensitive) == 0) keyColumn = c;
      fieldDefs[size_t(c)] = def;
      converters.push_back(std::make_unique<Field>(this, def, c));
    }
    // The statement itself, whole, in the read begun here.
    const auto readWhole = [&] {
      read = RowsRead();
      SqlStatement whole = connection_->Prepare(sql_);
      BindParameters(whole);
      const bool wholeHasRow = whole.Next();
      ReadRows(whole, wholeHasRow, keyColumn, converters, read);
    };
    // Only a row id of a table read without an outer join is sure to be an integer in one of
    // the ranges: any other key (or none) is read whole.
    if (upper && (keyColumn < 0 || !rowidAlias[size_t(keyColumn)] ||
                  !KeyIsRowIdOfItsTable(*connection_, columns[size_t(keyColumn)].table) ||
                  MayGiveNullRows(*connection_, sql_))) {
      upper.reset();
      readWhole();
      return;
    }
    if (upper) upper->Go(SplitReader::Columns{&converters, keyColumn, read.records.capacity() / 2 + 1024});
    ReadRows(st, hasRow, keyColumn, converters, read);
    if (!upper) return;
    RowsRead high;
    if (!upper->Finish(high, ConnectionMeaning(*connection_))) {
      SqlStatement rest = connection_->Prepare(rangeSql_);
      BindRange(rest, splitKey_, std::numeric_limits<qint64>::max());
      const bool restHasRow = rest.Next();
      ReadRows(rest, restHasRow, keyColumn, converters, high);
    }
    // The halves as one read: the upper half's keys all lie above the lower half's.
    if (!high.records.empty()) {
      read.keysAscending = read.keysAscending && high.keysAscending &&
                           (read.records.empty() || high.records.front().key > read.records.back().key);
      read.records.insert(read.records.end(), std::make_move_iterator(high.records.begin()),
                          std::make_move_iterator(high.records.end()));
    }
    for (int c = 0; c < count; ++c) {
      read.storagesSeen[size_t(c)] |= high.storagesSeen[size_t(c)];
      if (read.firstStorage[size_t(c)] < 0) read.firstStorage[size_t(c)] = high.firstStorage[size_t(c)];
    }
    // Halves joined in key order are the statement's rows only in its order: a statement ordered
    // otherwise is read whole.
    if (!read.keysAscending) readWhole();
  });
  upper.reset();
  std::vector<LoadedRecord>& records = read.records;
  std::vector<unsigned>& storagesSeen = read.storagesSeen;
  std::vector<int>& firstStorage = read.firstStorage;
  const bool keysAscending = read.keysAscending;
  const int count = int(columns.size());

  if (keyColumn >= 0 && !keysAscending) {
    std::vector<qint64> keys;
    keys.reserve(records.size());
    for (const LoadedRecord& r : records) keys.push_back(r.key);
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) throw RepeatedKeyError();
  }

  // Columns typed by their first value; values of another storage class go into that type.
  std::vector<int> retyped;
  for (int c = 0; c < count; ++c) {
    FieldDef& def = fieldDefs[size_t(c)];
    if (def.dataType != ftUnknown) continue;
    const int first = firstStorage[size_t(c)];
    def.dataType = first == int(SqlStatement::Storage::Integer) ? ftLargeint
                   : first == int(SqlStatement::Storage::Float) ? ftFloat
                   : first == int(SqlStatement::Storage::Blob)  ? ftBlob
                                                                : ftWideString;
    const unsigned same = 1u << int(SqlStatement::Storage::Null) |
                          1u << (first < 0 ? int(SqlStatement::Storage::Text) : first);
    if (storagesSeen[size_t(c)] & ~same) {
      converters[size_t(c)] = std::make_unique<Field>(this, def, c);
      retyped.push_back(c);
    }
  }
  if (!retyped.empty()) {
    PackedRowWriter writer;
    for (LoadedRecord& record : records) {
      std::vector<Variant> values = record.packed.Values();
      for (int c : retyped) {
        try {
          values[size_t(c)] = converters[size_t(c)]->Convert(values[size_t(c)]);
        } catch (const DataSetError&) {
        }
      }
      for (const Variant& v : values) writer.Add(v);
      record.packed = writer.Finish();
    }
  }

  // Writable: columns read straight from the table of the key column (or the table set).
  const QString writeTable =
      keyColumn < 0 ? QString()
                    : (!updateTable_.isEmpty() ? updateTable_ : columns[size_t(keyColumn)].table);
  for (int c = 0; c < count; ++c) {
    Column& column = columns[size_t(c)];
    column.writable = !writeTable.isEmpty() && c != keyColumn && !rowidAlias[size_t(c)] &&
                      !column.origin.isEmpty() &&
                      column.table.compare(writeTable, Qt::CaseInsensitive) == 0;
    fieldDefs[size_t(c)].readOnly = !column.writable;
  }

  out.columns = std::move(columns);
  out.defs = std::move(fieldDefs);
  out.records = std::move(records);
  out.keyColumn = keyColumn;
  out.writeTable = writeTable;
}

qint64 SqliteQueryDataSet::InternalInsert(std::vector<Variant>& values) {
  if (!CanModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
  QStringList names, marks, returned;
  std::vector<int> bound, writable;
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (!columns_[c].writable) continue;
    writable.push_back(int(c));
    returned << SqlIdentifier(columns_[c].origin);
    if (values[c].IsEmpty()) continue;  // the column's default applies
    names << SqlIdentifier(columns_[c].origin);
    marks << QStringLiteral("?");
    bound.push_back(int(c));
  }
  const QString key = SqlIdentifier(columns_[size_t(keyColumn_)].origin);
  QString sql = QStringLiteral("INSERT INTO ") + SqlIdentifier(writeTable_);
  sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                         : QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
  sql += QStringLiteral(" RETURNING ") + key;
  for (const QString& r : returned) sql += u',' + r;
  return Guarded("Insert failed", [&] {
    SqlStatement st = connection_->Prepare(sql);
    for (size_t i = 0; i < bound.size(); ++i) Bind(st, int(i) + 1, values[size_t(bound[i])]);
    if (!st.Next()) throw DataSetError(QStringLiteral("Insert failed: no row came back"));
    const qint64 newKey = st.Int64(0);
    for (size_t i = 0; i < writable.size(); ++i) {
      const int c = writable[i];
      Variant v = RawValue(st, int(i) + 1);
      try {
        v = Field(this, defs_[size_t(c)], c).Convert(v);
      } catch (const DataSetError&) {
      }
      values[size_t(c)] = v;
    }
    values[size_t(keyColumn_)] = Variant(newKey);
    st.Run();
    return newKey;
  });
}

void SqliteQueryDataSet::InternalUpdate(qint64 key, const std::vector<Variant>& oldValues,
                                        std::vector<Variant>& values) {
  if (!CanModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
  QStringList sets;
  std::vector<int> bound;
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (!columns_[c].writable) continue;
    const bool same = values[c].IsEmpty() ? oldValues[c].IsEmpty()
                                          : (!oldValues[c].IsEmpty() && values[c] == oldValues[c] &&
                                             values[c].type() == oldValues[c].type());
    if (same) continue;
    sets << SqlIdentifier(columns_[c].origin) + QStringLiteral("=?");
    bound.push_back(int(c));
  }
  if (bound.empty()) return;
  const QString sql = QStringLiteral("UPDATE ") + SqlIdentifier(writeTable_) + QStringLiteral(" SET ") +
                      sets.join(u',') + QStringLiteral(" WHERE ") +
                      SqlIdentifier(columns_[size_t(keyColumn_)].origin) + QStringLiteral("=?");
  Guarded("Update failed", [&] {
    SqlStatement st = connection_->Prepare(sql);
    for (size_t i = 0; i < bound.size(); ++i) Bind(st, int(i) + 1, values[size_t(bound[i])]);
    st.Bind(int(bound.size()) + 1, key);
    st.Run();
  });
  if (connection_->Changes() == 0) {
    throw DataSetError(QStringLiteral(
        "Row cannot be located for updating. Some values may have been changed since it was "
        "last read."));
  }
}

void SqliteQueryDataSet::InternalDelete(qint64 key) {
  if (!CanModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
  const QString sql = QStringLiteral("DELETE FROM ") + SqlIdentifier(writeTable_) + QStringLiteral(" WHERE ") +
                      SqlIdentifier(columns_[size_t(keyColumn_)].origin) + QStringLiteral("=?");
  // A row another connection deleted already is gone as asked.
  Guarded("Delete failed", [&] { connection_->Exec(sql, {key}); });
}

QStringList SqliteQueryDataSet::ClassNames() const {
  QStringList names = DataSet::ClassNames();
  names.prepend(QStringLiteral("SqliteQueryDataSet"));
  return names;
}

bool SqliteQueryDataSet::GetStatementText(const QString& property, QString& text) const {
  if (property.compare(QLatin1String("SQL"), Qt::CaseInsensitive) != 0) return false;
  text = sql_;
  return true;
}

bool SqliteQueryDataSet::SetStatementText(const QString& property, const QString& text) {
  if (property.compare(QLatin1String("SQL"), Qt::CaseInsensitive) != 0) return false;
  SetSql(text);
  return true;
}

namespace {

// A SQLite database file whose header says WAL: reading and writing version 2. Read through
// SQLite's own file layer, without a read of the database: a descriptor of the file closed
// elsewhere would let go of the locks this program's open connections hold on it, and another
// program ending its last connection would then delete the log they write to.
bool IsWalDatabase(const QString& path) {
  sqlite3* db = nullptr;
  bool wal = false;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_file* file = nullptr;
    char header[100];
    wal = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods &&
          file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
          std::equal(header, header + 16, "SQLite format 3") && header[18] == 2 && header[19] == 2;
  }
  sqlite3_close_v2(db);
  return wal;
}

}  // namespace

SqliteReadAhead::SqliteReadAhead(const QString& databasePath, const QString& sql, std::vector<Variant> parameters,
                                 std::function<void(SqlConnection&, SqliteQueryDataSet&)> setup)
    : sql_(sql), parameters_(std::move(parameters)) {
  if (!IsWalDatabase(databasePath)) return;
  thread_ = std::thread([this, databasePath, setup = std::move(setup)] { Run(databasePath, setup); });
}

SqliteReadAhead::~SqliteReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    if (db_) sqlite3_interrupt(db_->Handle());
  }
  if (thread_.joinable()) thread_.join();
}

void SqliteReadAhead::Run(const QString& databasePath,
                          const std::function<void(SqlConnection&, SqliteQueryDataSet&)>& setup) {
  try {
    auto db = std::make_unique<SqlConnection>(databasePath);
    LeanCache(*db);
    SqlConnection* connection = db.get();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopped_) return;
      db_ = std::move(db);
    }
    version_ = DataVersion(*connection);
    SqliteQueryDataSet reader(connection);
    reader.stop_ = &stopped_;
    reader.SetSql(sql_);
    reader.SetParameters(parameters_);
    if (setup) setup(*connection, reader);
    keyFieldName_ = reader.KeyFieldName();
    updateTable_ = reader.UpdateTable();
    meaning_ = ConnectionMeaning(*connection);
    reader.Read(outcome_);
    // Records without a key column are numbered by the dataset that reads them: only the
    // open's own numbering keeps their bookmarks apart from later ones.
    ok_ = outcome_.keyColumn >= 0 && !stopped_;
  } catch (...) {
    // Stopped, or a file the open reads anew and reports on; nothing may leave the thread.
    ok_ = false;
  }
}

bool SqliteReadAhead::Take(const SqliteQueryDataSet& target, SqliteQueryDataSet::Outcome& out) {
  if (!thread_.joinable()) return false;
  thread_.join();
  // Values bound alike: the text "1" and the integer 1 are equal values but select other rows.
  const auto sameValues = [](const std::vector<Variant>& a, const std::vector<Variant>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].type() != b[i].type() || !(a[i] == b[i])) return false;
    return true;
  };
  if (!ok_ || !db_ || target.Sql() != sql_ || !sameValues(target.Parameters(), parameters_) ||
      target.KeyFieldName().compare(keyFieldName_, Qt::CaseInsensitive) != 0 || target.UpdateTable() != updateTable_ ||
      target.Connection()->Path() != db_->Path() || meaning_.isEmpty() || ConnectionMeaning(*target.Connection()) != meaning_)
    return false;
  if (!StillAtVersion(*db_, version_)) return false;
  out = std::move(outcome_);
  return true;
}

}  // namespace velmora
