// SqliteQueryDataSet: column types from the declared types (the result value's kind for an
// expression), values converted to the field types, keys checked, and the three write
// statements built from the program's own table and column names with every value bound.
#include "data/sqlite_query_dataset.h"

#include "foundation/store/sql_connection.h"

#include <QSet>

#include <algorithm>
#include <memory>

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
  std::vector<Column> columns;
  std::vector<FieldDef> fieldDefs;
  std::vector<bool> rowidAlias;
  int keyColumn = -1;
  // Per column: the storage classes met (a bit per SqlStatement::Storage) and the first one
  // that was not Null, which types a column whose declaration says nothing.
  std::vector<unsigned> storagesSeen;
  std::vector<int> firstStorage;
  std::vector<std::unique_ptr<Field>> converters;
  records.clear();
  if (expectedRows_ > 0) {
    records.reserve(size_t(std::min<qint64>(expectedRows_, 1 << 24)));
    AdviseLargePages(records.data(), records.capacity() * sizeof(LoadedRecord));
  }
  expectedRows_ = 0;
  const auto repeatedKey = [this] {
    return DataSetError(QStringLiteral("Key field '%1' holds an empty or repeated value").arg(keyFieldName_));
  };
  bool keysAscending = true;
  Guarded("SQL error", [&] {
    SqlStatement st = connection_->Prepare(sql_);
    for (size_t i = 0; i < parameters_.size(); ++i) Bind(st, int(i) + 1, parameters_[i]);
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
    storagesSeen.assign(size_t(count), 0);
    firstStorage.assign(size_t(count), -1);

    // Every row now: one statement is one consistent read. Values go into the field types as
    // they are packed; text for a text field stays the bytes the store gave. A column typed by
    // its values is packed as read and converted below once its type is known.
    PackedRowWriter writer;
    qint64 lastKey = 0;
    for (; hasRow; hasRow = st.Next()) {
      LoadedRecord record;
      for (int c = 0; c < count; ++c) {
        const SqlStatement::Storage storage = st.ColumnStorage(c);
        storagesSeen[size_t(c)] |= 1u << int(storage);
        if (c == keyColumn) {
          if (storage != SqlStatement::Storage::Integer) throw repeatedKey();
          record.key = st.Int64(c);
          keysAscending = keysAscending && (records.empty() || record.key > lastKey);
          lastKey = record.key;
        }
        if (storage == SqlStatement::Storage::Null) {
          writer.AddNull();
          continue;
        }
        const Field& converter = *converters[size_t(c)];
        const bool typed = converter.DataType() != ftUnknown;
        if (!typed && firstStorage[size_t(c)] < 0) firstStorage[size_t(c)] = int(storage);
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
      records.push_back(std::move(record));
    }
  });
  const int count = int(columns.size());

  if (keyColumn >= 0 && !keysAscending) {
    std::vector<qint64> keys;
    keys.reserve(records.size());
    for (const LoadedRecord& r : records) keys.push_back(r.key);
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) throw repeatedKey();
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

}  // namespace velmora
