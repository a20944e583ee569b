// Creation, opening and schema of DB9.db. Row IDs are INTEGER PRIMARY KEY AUTOINCREMENT (an ID
// is never handed out twice), flags are BIT NOT NULL DEFAULT 0 holding 0/-1, prices are
// DECIMAL(14,2) holding the price rounded to the cent (price_column.h).
#include "foundation/store/item_database.h"

#include "foundation/core/app_home.h"
#include "foundation/store/sql_connection.h"
#include "foundation/core/site_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

// One entry per application table: its name, the function that builds its columns and an optional
// statement run right after creation.
struct TableDef {
  const char* name;
  // Column part after "CREATE TABLE name", built at the call (the item word is read then).
  QString (*columns)();
  // Statements that go with a freshly created table.
  const char* extra;
};

// Quotes the item word plus suffix as one identifier, so column names follow the site's item word
// when the table is created.
QString W(const char* suffix) { return SqlIdentifier(ItemWord() + QString::fromUtf8(suffix)); }

QString BabyColumns() {
  return QStringLiteral(" (ID INTEGER PRIMARY KEY AUTOINCREMENT, ") + W("名称") + QStringLiteral(" varchar(255), ") +
         W("价格") + QStringLiteral(" DECIMAL(14,2), ") + W("链接") +
         QStringLiteral(" text, FileName varchar(255), IsDL BIT NOT NULL DEFAULT 0)");
}
QString ImageColumns() {
  return QStringLiteral(
      " (ID INTEGER PRIMARY KEY AUTOINCREMENT, weburl text, localurl text, replaceurl text, "
      "IsSuccess BIT NOT NULL DEFAULT 0, IsReady BIT NOT NULL DEFAULT 0, DeleteWH BIT NOT NULL DEFAULT 0)");
}
QString SetAppColumns() {
  return QStringLiteral(
      " (ID INTEGER PRIMARY KEY AUTOINCREMENT, Appkey varchar(255), AppSecret varchar(255), IsUsed Int Default 0)");
}
QString SetTemIdColumns() {
  return QStringLiteral(
      " (ID INTEGER PRIMARY KEY AUTOINCREMENT, ShopName varchar(255), ByID varchar(255), BbyID varchar(255))");
}
QString SetMulLimitColumns() {
  return QStringLiteral(
      " (ID INTEGER PRIMARY KEY AUTOINCREMENT, CatName varchar(255), MulName varchar(255), LimitNum Integer)");
}
// The pp tables use plain or composite primary keys without AUTOINCREMENT; their rows carry their
// own ids.
QString PpCatColumns() { return QStringLiteral(" (pid Integer, id Integer, name text, flag Integer, primary key (id))"); }
QString PpAttrColumns() {
  return QStringLiteral(" (cid Integer, opid Integer, id Integer, name text, flag Integer, primary key (cid,opid,id))");
}
QString PpOptionColumns() {
  return QStringLiteral(" (cid Integer, aid Integer, id Integer, name text, flag Integer, primary key (cid,aid,id))");
}
// Both ID tables are only ever written with explicit IDs.
QString IdColumns() { return QStringLiteral(" (ID INTEGER PRIMARY KEY)"); }

// The claim and the grid read the pending rows of one file in ID order; the image steps look
// an address up for every description image.
const TableDef kTables[] = {
    {"baby", BabyColumns, "CREATE INDEX IF NOT EXISTS baby_file_state ON baby(FileName, IsDL)"},
    {"images", ImageColumns, "CREATE INDEX IF NOT EXISTS images_weburl ON images(weburl)"},
    {"wapimages", ImageColumns, "CREATE INDEX IF NOT EXISTS wapimages_weburl ON wapimages(weburl)"},
    {"SetApp", SetAppColumns, nullptr},
    {"SetTemId", SetTemIdColumns, nullptr},
    {"SetMulLimit", SetMulLimitColumns, nullptr},
    {"ppcat", PpCatColumns, nullptr},
    {"ppattr", PpAttrColumns, nullptr},
    {"ppoption", PpOptionColumns, nullptr},
    {"DataID", IdColumns, nullptr},
    {"KeyID", IdColumns, nullptr},
};

// Columns that older files may lack, added to an existing table: table, column, its type.
struct AddedColumn {
  const char* table;
  QString (*column)();
  const char* type;
};
// The baby price column name is built at the call through ItemPriceColumn, so it carries the
// current item word like BabyColumns does.
const AddedColumn kAddedColumns[] = {
    {"baby", ItemPriceColumn, "DECIMAL(14,2)"},
    {"images", [] { return QStringLiteral("IsReady"); }, "BIT NOT NULL DEFAULT 0"},
    {"images", [] { return QStringLiteral("DeleteWH"); }, "BIT NOT NULL DEFAULT 0"},
    {"wapimages", [] { return QStringLiteral("IsReady"); }, "BIT NOT NULL DEFAULT 0"},
    {"wapimages", [] { return QStringLiteral("DeleteWH"); }, "BIT NOT NULL DEFAULT 0"},
};

const TableDef* FindTable(const QString& name) {
  for (const TableDef& t : kTables)
    if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

QString OpenFailure(const QString& message) {
  return FatalErrorText(QStringLiteral("打开数据库失败，错误信息："), message);
}

}  // namespace

QString ItemDatabasePath() { return AppHomeDir() + QStringLiteral("/DB9.db"); }

QString ItemNameColumn() { return ItemWord() + QStringLiteral("名称"); }
QString ItemPriceColumn() { return ItemWord() + QStringLiteral("价格"); }
QString ItemLinkColumn() { return ItemWord() + QStringLiteral("链接"); }

bool CreateDatabase(const QString& path, QString& errorText) {
  errorText.clear();
  const QString headline = QStringLiteral("创建数据库失败，错误信息：");
  // The first start makes the home folder, wherever VELMORA_HOME points.
  const QString folder = QFileInfo(path).absolutePath();
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) {
    errorText = FatalErrorText(headline, QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(folder));
    return false;
  }
  QFile file(path);
  // NewOnly makes the open fail if the file exists, so an existing database is never truncated;
  // the file is readable and writable by the owner only.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    errorText = FatalErrorText(headline, file.errorString());
    return false;
  }
  file.close();
  try {
    // The first connection writes the header and makes the file a WAL database.
    SqlConnection connection(path, SqlConnection::OpenMode::Existing);
  } catch (const SqlError& e) {
    // The empty file is removed so the next start finds no file and runs CreateDatabase again
    // instead of opening a headerless file.
    QFile::remove(path);
    errorText = FatalErrorText(headline, e.Message());
    return false;
  }
  return true;
}

std::unique_ptr<SqlConnection> OpenDatabase(const QString& path, QString& errorText) {
  errorText.clear();
  try {
    return std::make_unique<SqlConnection>(path, SqlConnection::OpenMode::Existing);
  } catch (const SqlError& e) {
    errorText = OpenFailure(e.Message());
  } catch (const std::exception& e) {
    // Non-SQL exceptions from the constructor are reported the same way, their text read in the
    // local 8-bit encoding.
    errorText = OpenFailure(QString::fromLocal8Bit(e.what()));
  }
  return nullptr;
}

bool CloseDatabase(std::unique_ptr<SqlConnection>& connection, QString& errorText) {
  errorText.clear();
  // Resetting the pointer closes the connection; this always reports success.
  connection.reset();
  return true;
}

bool TablesPresent(SqlConnection& connection, const QStringList& names, QString& errorText, QList<bool>& present) {
  errorText.clear();
  QStringList tables;
  try {
    tables = connection.TableNames();
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
  present.clear();
  // present gets one entry per requested name, in the same order, matched without case.
  for (const QString& name : names) present.append(tables.contains(name, Qt::CaseInsensitive));
  return true;
}

bool TableExists(SqlConnection& connection, const QString& name, QString& errorText) {
  QList<bool> present;
  if (!TablesPresent(connection, {name}, errorText, present)) return false;
  // value(0) gives false for an empty list; a failed query also gives false, told apart only by
  // errorText.
  return present.value(0);
}

bool ListAppTables(QStringList& names, QString& errorText) {
  errorText.clear();
  names.clear();
  for (const TableDef& t : kTables) names << QString::fromLatin1(t.name);
  return true;
}

bool CreateOrUpgradeTables(SqlConnection& connection, const QStringList& names, QString& errorText) {
  const auto fail = [&](const QString& message) {
    errorText = FatalErrorText(QStringLiteral("创建数据表格失败，错误信息："), message);
    return false;
  };
  QList<bool> present;
  if (!TablesPresent(connection, names, errorText, present)) return fail(errorText);
  // Guards the index loop below, which reads present[i] for every name.
  if (present.size() != names.size()) return fail(QStringLiteral("获取表格的数量跟实际的数量不一致"));
  try {
    for (int i = 0; i < names.size(); ++i) {
      const TableDef* def = FindTable(names[i]);
      // Names not in kTables are neither created nor upgraded.
      if (!def) continue;
      if (present[i]) {
        // Existing tables only gain the missing columns from kAddedColumns; no column is dropped
        // or retyped.
        const QStringList columns = connection.ColumnNames(QString::fromLatin1(def->name));
        for (const AddedColumn& added : kAddedColumns) {
          if (qstrcmp(added.table, def->name) != 0) continue;
          const QString column = added.column();
          if (columns.contains(column, Qt::CaseInsensitive)) continue;
          connection.Exec(QStringLiteral("ALTER TABLE ") + QString::fromLatin1(def->name) +
                          QStringLiteral(" ADD COLUMN ") + SqlIdentifier(column) + QLatin1Char(' ') +
                          QString::fromLatin1(added.type));
        }
        continue;
      }
      // A missing table is created in full, then its index statement, if any, runs.
      connection.Exec(QStringLiteral("CREATE TABLE ") + QString::fromLatin1(def->name) + def->columns());
      if (def->extra) connection.Exec(QString::fromLatin1(def->extra));
    }
  } catch (const SqlError& e) {
    return fail(e.Message());
  }
  errorText.clear();
  return true;
}

std::unique_ptr<SqlConnection> StartItemDatabase(const QString& path, QString& errorText) {
  // Creation runs only when no file exists; an existing file goes straight to opening.
  if (!QFileInfo::exists(path) && !CreateDatabase(path, errorText)) return nullptr;
  std::unique_ptr<SqlConnection> connection = OpenDatabase(path, errorText);
  if (!connection) return nullptr;
  QStringList names;
  // ListAppTables names every kTables entry, so each start creates or upgrades all application
  // tables.
  if (!ListAppTables(names, errorText) || !CreateOrUpgradeTables(*connection, names, errorText)) return nullptr;
  return connection;
}

}  // namespace velmora
