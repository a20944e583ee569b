// A real SQLite file in a temporary folder for the data-layer tests, with a second connection
// that plays "another part of the program" changing rows behind a dataset's back.
#pragma once

#include "data/variant.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace velmora {

class SqliteTestDb {
 public:
  SqliteTestDb()
      : path_(QDir(dir_.path()).filePath(QStringLiteral("test.db"))),
        main_(path_, SqlConnection::OpenMode::CreateIfMissing),
        other_(path_) {}
  SqliteTestDb(const SqliteTestDb&) = delete;
  SqliteTestDb& operator=(const SqliteTestDb&) = delete;

  SqlConnection* Main() { return &main_; }
  SqlConnection* Other() { return &other_; }
  const QString& Path() const { return path_; }

  // Runs a statement with bound values on a connection; fails the test on an error.
  static void Exec(SqlConnection* db, const QString& sql, const std::vector<Variant>& args = {}) {
    try {
      SqlStatement st = Prepare(db, sql, args);
      st.Run();
    } catch (const SqlError& e) {
      ADD_FAILURE() << e.Message().toStdString() << " in " << sql.toStdString();
    }
  }
  void Exec(const QString& sql, const std::vector<Variant>& args = {}) { Exec(&main_, sql, args); }

  // The first column of the first row as text ("<null>" for NULL, "<none>" without a row).
  static QString Text(SqlConnection* db, const QString& sql, const std::vector<Variant>& args = {}) {
    try {
      SqlStatement st = Prepare(db, sql, args);
      if (!st.Next()) return QStringLiteral("<none>");
      return st.IsNull(0) ? QStringLiteral("<null>") : st.Text(0);
    } catch (const SqlError& e) {
      ADD_FAILURE() << e.Message().toStdString() << " in " << sql.toStdString();
      return QStringLiteral("<none>");
    }
  }
  QString Text(const QString& sql, const std::vector<Variant>& args = {}) { return Text(&main_, sql, args); }

 private:
  static SqlStatement Prepare(SqlConnection* db, const QString& sql, const std::vector<Variant>& args) {
    SqlStatement st = db->Prepare(sql);
    for (size_t i = 0; i < args.size(); ++i) {
      const Variant& v = args[i];
      const int index = int(i) + 1;
      switch (v.type()) {
        case Variant::Type::Int: st.Bind(index, v.AsInt()); break;
        case Variant::Type::Double: st.Bind(index, v.AsDouble()); break;
        case Variant::Type::Currency: st.Bind(index, v.AsCurrency().ToDouble()); break;
        case Variant::Type::Bool: st.Bind(index, v.AsBool()); break;
        case Variant::Type::String: st.Bind(index, v.AsStringRef()); break;
        default: st.BindNull(index); break;
      }
    }
    return st;
  }

  QTemporaryDir dir_;
  QString path_;
  SqlConnection main_;
  SqlConnection other_;
};

// Every record as values, the field names and types, or the error the open gave and whether
// the dataset stayed open after it.
struct ReadOutcome {
  std::vector<std::pair<QString, FieldType>> fields;
  std::vector<std::vector<Variant>> rows;
  QString error;
  bool active = false;
  bool operator==(const ReadOutcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ReadOutcome& o) {
  os << "{rows " << o.rows.size() << ", active " << o.active << ", error '" << o.error.toStdString() << "'";
  if (!o.rows.empty()) os << ", last key " << o.rows.back().front().DebugText().toStdString();
  return os << "}";
}

inline ReadOutcome OpenAndRead(SqliteQueryDataSet& q) {
  ReadOutcome o;
  try {
    q.Open();
  } catch (const DataSetError& e) {
    o.error = e.Message();
  }
  o.active = q.Active();
  if (!o.active) return o;
  for (int c = 0; c < q.FieldCount(); ++c) o.fields.emplace_back(q.Fields(c)->FieldName(), q.Fields(c)->DataType());
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<Variant> row;
    for (int c = 0; c < q.FieldCount(); ++c) row.push_back(q.Fields(c)->Value());
    o.rows.push_back(row);
  }
  return o;
}

}  // namespace velmora
