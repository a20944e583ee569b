// Reads table SetMulLimit in ID order.
#include "foundation/store/mul_limits.h"

#include "foundation/store/sql_connection.h"

namespace velmora {

bool LoadMulLimits(SqlConnection& db, QList<TMulLimitInfo>& list, QString& errorText) {
  errorText.clear();
  // Cleared first so that a failure, or an empty table, leaves an empty list.
  list.clear();
  try {
    // LimitNum is read as 64 bits and then narrowed to qint32.
    SqlStatement rows = db.Prepare(QStringLiteral("SELECT CatName, MulName, LimitNum FROM SetMulLimit ORDER BY ID"));
    while (rows.Next()) list.append({rows.Text(0), rows.Text(1), qint32(rows.Int64(2))});
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    // Rows appended before the error are dropped too, so the caller never sees a partial list.
    list.clear();
    return false;
  }
}

}  // namespace velmora
