// A real SQLite item file for the data benchmarks: table baby with rows of one save file.
#pragma once

#include "foundation/store/sql_connection.h"

#include <QDir>
#include <QTemporaryDir>

namespace velmora {

// dir is declared before db, so the folder exists when db's initializer calls Path(), and db
// closes before the folder is removed.
struct ItemFile {
  explicit ItemFile(int rows)
      : db(Path(), SqlConnection::OpenMode::CreateIfMissing) {
    db.Exec(QStringLiteral(
        "CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
        "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0)"));
    // All rows go in one transaction through one prepared statement, which is reset after each row
    // for the next binds.
    SqlTransaction transaction(db);
    SqlStatement st = db.Prepare(
        QStringLiteral("INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName) VALUES (?, ?, ?, 'f')"));
    for (int i = 0; i < rows; ++i) {
      // Name numbers are scattered across rows, for example with 10 rows, row 1 gets 7919 % 10 =
      // 9.
      st.Bind(1, QStringLiteral("商品 %1 款式 %2").arg((i * 7919) % rows).arg(i % 13));
      // Prices run from 0 to 249.75 in quarter steps.
      st.Bind(2, (i % 1000) / 4.0);
      st.Bind(3, QStringLiteral("https://www.example.com/dp/%1").arg(i));
      st.Run();
      st.Reset();
    }
    transaction.Commit();
  }
  QString Path() const { return QDir(dir.path()).filePath(QStringLiteral("bench.db")); }

  QTemporaryDir dir;
  SqlConnection db;
};

}  // namespace velmora
