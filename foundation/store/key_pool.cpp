// Statements on table SetApp. The take is one write transaction, so the check for a pair in use
// and the marking of a free one cannot interleave with another worker's.
#include "foundation/store/key_pool.h"

#include "foundation/store/sql_connection.h"

namespace velmora {

namespace {
// Prefixes the engine's message with the fixed failure text; TakeAppKey and MarkAppKeyFailed use
// it, but ReleaseAppKeys returns the bare message.
QString KeyFailure(const QString& message) { return QStringLiteral("...失败: ") + message; }
}  // namespace

bool ReleaseAppKeys(SqlConnection& db, QString& errorText) {
  errorText.clear();
  try {
    // There is no WHERE, so failed rows (IsUsed=2) become free again as well as the one in use.
    db.Exec(QStringLiteral("UPDATE SetApp SET IsUsed=0"));
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

bool ResetAppKeys(SqlConnection& db, QString& errorText) { return ReleaseAppKeys(db, errorText); }

int TakeAppKey(SqlConnection& db, qint64& rowId, QString& appKey, QString& errorText, QString& appSecret) {
  errorText.clear();
  try {
    SqlTransaction transaction(db);
    // The pair already in use (1) is looked for before a free one (0), so all workers share one
    // pair. Example: rows ID 3 IsUsed=2, ID 5 IsUsed=0, ID 7 IsUsed=0. Pass 1 finds nothing, and
    // pass 0 takes ID 5 and marks it 1.
    for (int state : {1, 0}) {
      SqlStatement pick = db.Prepare(
          QStringLiteral("SELECT ID, Appkey, AppSecret FROM SetApp WHERE IsUsed = ?1 ORDER BY ID LIMIT 1"));
      pick.Bind(1, qint64(state));
      if (!pick.Next()) continue;
      const qint64 id = pick.Int64(0);
      const QString key = pick.Text(1);
      const QString secret = pick.Text(2);
      // Key and secret are copied out first; pick stays in scope until the commit, so it is reset
      // here to stop stepping before the UPDATE and COMMIT run.
      pick.Reset();
      // Only a free pair changes state; a pair already in use stays at 1.
      if (state == 0) db.Exec(QStringLiteral("UPDATE SetApp SET IsUsed=1 WHERE ID = ?1"), {id});
      transaction.Commit();
      rowId = id;
      appKey = key;
      appSecret = secret;
      return 0;
    }
    // Neither pass found a row: every pair is failed, or the table is empty.
    transaction.Commit();
    rowId = 0;
    appKey.clear();
    appSecret.clear();
    return 1;
  } catch (const SqlError& e) {
    errorText = KeyFailure(e.Message());
    appKey.clear();
    appSecret.clear();
    return 2;
  }
}

bool MarkAppKeyFailed(SqlConnection& db, qint64 rowId, QString& errorText) {
  errorText.clear();
  try {
    // Status 2 is never picked by TakeAppKey, which asks only for 1 and 0, so the next take moves
    // on to the lowest free pair.
    db.Exec(QStringLiteral("UPDATE SetApp SET IsUsed=2 WHERE ID = ?1"), {rowId});
    return true;
  } catch (const SqlError& e) {
    errorText = KeyFailure(e.Message());
    return false;
  }
}

}  // namespace velmora
