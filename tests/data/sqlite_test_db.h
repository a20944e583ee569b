// A real SQLite file in a temporary folder for the data-layer tests, with a second connection
// that plays "another part of the program" changing rows behind a dataset's back.
#pragma once

#include "data/variant.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

class SqliteTestDb {
 public:
  SqliteTestDb() {
    path_ = QDir(dir_.path()).filePath(QStringLiteral("test.db"));
    main_ = OpenConnection();
    other_ = OpenConnection();
  }
  ~SqliteTestDb() {
    sqlite3_close_v2(other_);
    sqlite3_close_v2(main_);
  }
  SqliteTestDb(const SqliteTestDb&) = delete;
  SqliteTestDb& operator=(const SqliteTestDb&) = delete;

  sqlite3* Main() const { return main_; }
  sqlite3* Other() const { return other_; }
  const QString& Path() const { return path_; }

  // Runs a statement with bound values on a connection; fails the test on an error.
  static void Exec(sqlite3* db, const QString& sql, const std::vector<Variant>& args = {}) {
    sqlite3_stmt* st = Prepare(db, sql, args);
    const int rc = sqlite3_step(st);
    EXPECT_TRUE(rc == SQLITE_DONE || rc == SQLITE_ROW) << sqlite3_errmsg(db) << " in " << sql.toStdString();
    sqlite3_finalize(st);
  }
  void Exec(const QString& sql, const std::vector<Variant>& args = {}) const { Exec(main_, sql, args); }

  // The first column of the first row as text ("<null>" for NULL, "<none>" without a row).
  static QString Text(sqlite3* db, const QString& sql, const std::vector<Variant>& args = {}) {
    sqlite3_stmt* st = Prepare(db, sql, args);
    QString result = QStringLiteral("<none>");
    if (sqlite3_step(st) == SQLITE_ROW) {
      result = sqlite3_column_type(st, 0) == SQLITE_NULL
                   ? QStringLiteral("<null>")
                   : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return result;
  }
  QString Text(const QString& sql, const std::vector<Variant>& args = {}) const {
    return Text(main_, sql, args);
  }

 private:
  sqlite3* OpenConnection() const {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    return db;
  }

  static sqlite3_stmt* Prepare(sqlite3* db, const QString& sql, const std::vector<Variant>& args) {
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << " in " << sql.toStdString();
    for (size_t i = 0; i < args.size(); ++i) {
      const Variant& v = args[i];
      const int index = int(i) + 1;
      switch (v.type()) {
        case Variant::Type::Int: sqlite3_bind_int64(st, index, v.AsInt()); break;
        case Variant::Type::Double: sqlite3_bind_double(st, index, v.AsDouble()); break;
        case Variant::Type::Currency: sqlite3_bind_double(st, index, v.AsCurrency().ToDouble()); break;
        case Variant::Type::Bool: sqlite3_bind_int64(st, index, v.AsBool() ? -1 : 0); break;
        case Variant::Type::String: {
          const QByteArray text = v.AsStringRef().toUtf8();
          sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
          break;
        }
        default: sqlite3_bind_null(st, index); break;
      }
    }
    return st;
  }

  QTemporaryDir dir_;
  QString path_;
  sqlite3* main_ = nullptr;
  sqlite3* other_ = nullptr;
};
