// The item database: the file DB9.db in the home folder, its creation and opening, and the
// schema of its eleven tables, created when missing and upgraded with the columns that older
// files lack. Start-up failures come back as the text of the fatal error box.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace velmora {

class SqlConnection;

// AppHomeDir() + "/DB9.db".
QString ItemDatabasePath();

// Creates an empty database file (owner-only access: it holds the spare app secrets), making
// its folder first when it is missing. False with the fatal error text "创建数据库失败，错误信息："
// … when the file cannot be made; a folder that cannot be made is named in it.
bool CreateDatabase(const QString& path, QString& errorText);
// A connection for the calling thread, or null with the fatal error text "打开数据库失败，错误信息：" ….
// Each worker opens its own.
std::unique_ptr<SqlConnection> OpenDatabase(const QString& path, QString& errorText);
bool CloseDatabase(std::unique_ptr<SqlConnection>& connection, QString& errorText);

// One Boolean per name: the table is in the file (names compared without case). False with the
// engine's message, the Booleans untouched, when the file cannot be asked.
bool TablesPresent(SqlConnection& connection, const QStringList& names, QString& errorText,
                   QList<bool>& present);
bool TableExists(SqlConnection& connection, const QString& name, QString& errorText);
// baby, images, wapimages, SetApp, SetTemId, SetMulLimit, ppcat, ppattr, ppoption, DataID, KeyID.
bool ListAppTables(QStringList& names, QString& errorText);
// Creates each missing table and adds the columns older files lack; false with the fatal error
// text "创建数据表格失败，错误信息：" …; tables made before a failure stay.
bool CreateOrUpgradeTables(SqlConnection& connection, const QStringList& names, QString& errorText);

// The start-up order: create the file when missing, open it, create and upgrade the tables.
// Null with the fatal error text of the failing step.
std::unique_ptr<SqlConnection> StartItemDatabase(const QString& path, QString& errorText);

// The item columns of table baby, named with the current site's item word (W名称, W价格, W链接).
QString ItemNameColumn();
QString ItemPriceColumn();
QString ItemLinkColumn();

}  // namespace velmora
