// The pool of spare open-platform key pairs (table SetApp, entered by the user): workers share
// the pair in use until one of them marks it failed, then the lowest free pair is taken.
// IsUsed: 0 free, 1 in use, 2 failed.
#pragma once

#include <QString>

namespace velmora {

class SqlConnection;

// Every pair back to free, when an item run that uses the open platform starts; false with the
// message (the caller shows "初始化备用参数失败，错误信息：" + it and starts nothing).
bool ReleaseAppKeys(SqlConnection& db, QString& errorText);
// The same when the run ends.
bool ResetAppKeys(SqlConnection& db, QString& errorText);
// 0 the pair in use, or the lowest free pair now marked in use; 1 none left (rowId 0, key and
// secret empty); 2 a failure ("...失败: " + the message). One transaction.
int TakeAppKey(SqlConnection& db, qint64& rowId, QString& appKey, QString& errorText, QString& appSecret);
bool MarkAppKeyFailed(SqlConnection& db, qint64 rowId, QString& errorText);

}  // namespace velmora
