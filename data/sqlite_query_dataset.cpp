// SqliteQueryDataSet: column types from the declared types (the result value's kind for an
// expression), values converted to the field types, keys checked, and the three write
// statements built from the program's own table and column names with every value bound.
#include "data/sqlite_query_dataset.h"

#include <QSet>

#include <sqlite3.h>

#include <memory>

namespace {

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

QString Quoted(const QString& identifier) {
  QString inner = identifier;
  inner.replace(u'"', QStringLiteral("\"\""));
  return u'"' + inner + u'"';
}

QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

[[noreturn]] void Fail(sqlite3* db, const QString& what) {
  throw DataSetError(what + QStringLiteral(": ") + Utf8(sqlite3_errmsg(db)));
}

Statement Prepare(sqlite3* db, const QString& sql) {
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail) != SQLITE_OK)
    Fail(db, QStringLiteral("SQL error"));
  Statement statement(raw);
  if (!statement) throw DataSetError(QStringLiteral("SQL error: no statement"));
  if (tail && !QString::fromUtf8(tail).trimmed().isEmpty())
    throw DataSetError(QStringLiteral("SQL error: only one statement is allowed"));
  return statement;
}

void Bind(sqlite3* db, sqlite3_stmt* st, int index, const Variant& v) {
  int rc = SQLITE_OK;
  switch (v.type()) {
    case Variant::Type::Unassigned:
    case Variant::Type::Null: rc = sqlite3_bind_null(st, index); break;
    // The stored Boolean of the item database: -1 true, 0 false.
    case Variant::Type::Bool: rc = sqlite3_bind_int64(st, index, v.AsBool() ? -1 : 0); break;
    case Variant::Type::Int: rc = sqlite3_bind_int64(st, index, v.AsInt()); break;
    case Variant::Type::Double: rc = sqlite3_bind_double(st, index, v.AsDouble()); break;
    case Variant::Type::Currency: rc = sqlite3_bind_double(st, index, v.AsCurrency().ToDouble()); break;
    case Variant::Type::DateTime: {
      const QString text = day_number::ToText(v.AsDateTime());
      rc = sqlite3_bind_text16(st, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
      break;
    }
    case Variant::Type::String: {
      const QString& text = v.AsStringRef();
      static const char16_t kEmpty[] = u"";
      const void* data = text.isNull() ? static_cast<const void*>(kEmpty) : text.utf16();
      rc = sqlite3_bind_text16(st, index, data, int(text.size() * 2), SQLITE_TRANSIENT);
      break;
    }
    case Variant::Type::Bytes:
      rc = sqlite3_bind_blob(st, index, v.AsBytes().constData(), int(v.AsBytes().size()),
                             SQLITE_TRANSIENT);
      break;
    case Variant::Type::Array: throw DataSetError(QStringLiteral("An array cannot be a parameter"));
  }
  if (rc != SQLITE_OK) Fail(db, QStringLiteral("SQL error"));
}

// The value as SQLite holds it: Null, integer, double, text or bytes.
Variant RawValue(sqlite3_stmt* st, int column) {
  switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: return Variant(qint64(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, column));
    case SQLITE_TEXT: {
      const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(st, column));
      const int bytes = sqlite3_column_bytes16(st, column);
      return Variant(QString::fromUtf16(text, bytes / 2));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(st, column));
      return Variant(QByteArray(data, sqlite3_column_bytes(st, column)));
    }
    default: return Variant::Null();
  }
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

FieldType TypeFromValue(const Variant& v) {
  switch (v.type()) {
    case Variant::Type::Int: return ftLargeint;
    case Variant::Type::Double: return ftFloat;
    case Variant::Type::Bytes: return ftBlob;
    default: return ftWideString;
  }
}

}  // namespace

SqliteQueryDataSet::~SqliteQueryDataSet() = default;

void SqliteQueryDataSet::SetConnection(sqlite3* connection) {
  if (connection == connection_) return;
  Close();
  connection_ = connection;
}

void SqliteQueryDataSet::SetSql(const QString& sql) {
  Close();
  sql_ = sql;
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

void SqliteQueryDataSet::InternalOpen(std::vector<FieldDef>& defs,
                                      std::vector<LoadedRecord>& records) {
  if (!connection_) throw DataSetError(QStringLiteral("No database connection"));
  Statement st = Prepare(connection_, sql_);
  for (size_t i = 0; i < parameters_.size(); ++i)
    Bind(connection_, st.get(), int(i) + 1, parameters_[i]);

  const int count = sqlite3_column_count(st.get());
  std::vector<Column> columns(static_cast<size_t>(count));
  std::vector<FieldDef> fieldDefs(static_cast<size_t>(count));
  std::vector<bool> rowidAlias(static_cast<size_t>(count), false);
  QSet<QString> names;
  int keyColumn = -1;
  for (int c = 0; c < count; ++c) {
    Column& column = columns[size_t(c)];
    column.table = Utf8(sqlite3_column_table_name(st.get(), c));
    column.origin = Utf8(sqlite3_column_origin_name(st.get(), c));
    FieldDef def = DefFromDecl(Utf8(sqlite3_column_decltype(st.get(), c)));
    // Duplicate names get "_1", "_2" as the platform gives them.
    QString name = Utf8(sqlite3_column_name(st.get(), c));
    for (int n = 1; names.contains(name.toUpper()); ++n)
      name = Utf8(sqlite3_column_name(st.get(), c)) + u'_' + QString::number(n);
    names.insert(name.toUpper());
    def.name = name;
    if (!column.table.isEmpty()) def.origin = column.table + u'.' + column.origin;
    if (!column.table.isEmpty() && def.dataType == ftInteger) {
      int primaryKey = 0, autoIncrement = 0;
      const QByteArray table = column.table.toUtf8(), origin = column.origin.toUtf8();
      if (sqlite3_table_column_metadata(connection_, sqlite3_column_database_name(st.get(), c),
                                        table.constData(), origin.constData(), nullptr, nullptr,
                                        nullptr, &primaryKey, &autoIncrement) == SQLITE_OK &&
          primaryKey && Utf8(sqlite3_column_decltype(st.get(), c)).trimmed().toUpper() == u"INTEGER") {
        def.dataType = ftAutoInc;
        rowidAlias[size_t(c)] = true;
      }
    }
    if (keyColumn < 0 && name.compare(keyFieldName_, Qt::CaseInsensitive) == 0) keyColumn = c;
    fieldDefs[size_t(c)] = def;
  }

  // Every row now: one statement is one consistent read.
  std::vector<std::vector<Variant>> rows;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    std::vector<Variant> row(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) row[size_t(c)] = RawValue(st.get(), c);
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) Fail(connection_, QStringLiteral("SQL error"));

  for (int c = 0; c < count; ++c) {
    FieldDef& def = fieldDefs[size_t(c)];
    if (def.dataType != ftUnknown) continue;
    def.dataType = ftWideString;
    for (const auto& row : rows) {
      if (!row[size_t(c)].IsEmpty()) {
        def.dataType = TypeFromValue(row[size_t(c)]);
        break;
      }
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

  // Values in the field types; a stored value that does not fit its column's type is kept as
  // it is rather than lost.
  std::vector<std::unique_ptr<Field>> converters;
  for (int c = 0; c < count; ++c)
    converters.push_back(std::make_unique<Field>(this, fieldDefs[size_t(c)], c));
  QSet<qint64> keys;
  records.clear();
  records.reserve(rows.size());
  for (auto& row : rows) {
    LoadedRecord record;
    if (keyColumn >= 0) {
      const Variant& key = row[size_t(keyColumn)];
      if (key.type() != Variant::Type::Int || keys.contains(key.AsInt())) {
        throw DataSetError(QStringLiteral("Key field '%1' holds an empty or repeated value")
                               .arg(keyFieldName_));
      }
      record.key = key.AsInt();
      keys.insert(record.key);
    } else {
      record.key = NewRecordKey();
    }
    for (int c = 0; c < count; ++c) {
      Variant& v = row[size_t(c)];
      try {
        v = converters[size_t(c)]->Convert(v);
      } catch (const DataSetError&) {
      }
    }
    record.values = std::move(row);
    records.push_back(std::move(record));
  }

  defs = fieldDefs;
  columns_ = std::move(columns);
  defs_ = std::move(fieldDefs);
  keyColumn_ = keyColumn;
  writeTable_ = writeTable;
}

qint64 SqliteQueryDataSet::InternalInsert(std::vector<Variant>& values) {
  if (!CanModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
  QStringList names, marks, returned;
  std::vector<int> bound, writable;
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (!columns_[c].writable) continue;
    writable.push_back(int(c));
    returned << Quoted(columns_[c].origin);
    if (values[c].IsEmpty()) continue;  // the column's default applies
    names << Quoted(columns_[c].origin);
    marks << QStringLiteral("?");
    bound.push_back(int(c));
  }
  const QString key = Quoted(columns_[size_t(keyColumn_)].origin);
  QString sql = QStringLiteral("INSERT INTO ") + Quoted(writeTable_);
  sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                         : QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
  sql += QStringLiteral(" RETURNING ") + key;
  for (const QString& r : returned) sql += u',' + r;
  Statement st = Prepare(connection_, sql);
  for (size_t i = 0; i < bound.size(); ++i)
    Bind(connection_, st.get(), int(i) + 1, values[size_t(bound[i])]);
  if (sqlite3_step(st.get()) != SQLITE_ROW) Fail(connection_, QStringLiteral("Insert failed"));
  const qint64 newKey = sqlite3_column_int64(st.get(), 0);
  for (size_t i = 0; i < writable.size(); ++i) {
    const int c = writable[i];
    Variant v = RawValue(st.get(), int(i) + 1);
    try {
      v = Field(this, defs_[size_t(c)], c).Convert(v);
    } catch (const DataSetError&) {
    }
    values[size_t(c)] = v;
  }
  values[size_t(keyColumn_)] = Variant(newKey);
  if (sqlite3_step(st.get()) != SQLITE_DONE) Fail(connection_, QStringLiteral("Insert failed"));
  return newKey;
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
    sets << Quoted(columns_[c].origin) + QStringLiteral("=?");
    bound.push_back(int(c));
  }
  if (bound.empty()) return;
  const QString sql = QStringLiteral("UPDATE ") + Quoted(writeTable_) + QStringLiteral(" SET ") +
                      sets.join(u',') + QStringLiteral(" WHERE ") +
                      Quoted(columns_[size_t(keyColumn_)].origin) + QStringLiteral("=?");
  Statement st = Prepare(connection_, sql);
  for (size_t i = 0; i < bound.size(); ++i)
    Bind(connection_, st.get(), int(i) + 1, values[size_t(bound[i])]);
  Bind(connection_, st.get(), int(bound.size()) + 1, Variant(key));
  if (sqlite3_step(st.get()) != SQLITE_DONE) Fail(connection_, QStringLiteral("Update failed"));
  if (sqlite3_changes(connection_) == 0) {
    throw DataSetError(QStringLiteral(
        "Row cannot be located for updating. Some values may have been changed since it was "
        "last read."));
  }
}

void SqliteQueryDataSet::InternalDelete(qint64 key) {
  if (!CanModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
  const QString sql = QStringLiteral("DELETE FROM ") + Quoted(writeTable_) + QStringLiteral(" WHERE ") +
                      Quoted(columns_[size_t(keyColumn_)].origin) + QStringLiteral("=?");
  Statement st = Prepare(connection_, sql);
  Bind(connection_, st.get(), 1, Variant(key));
  // A row another connection deleted already is gone as asked.
  if (sqlite3_step(st.get()) != SQLITE_DONE) Fail(connection_, QStringLiteral("Delete failed"));
}
