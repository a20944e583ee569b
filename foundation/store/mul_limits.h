// Per-category limits of multi-select properties (table SetMulLimit), loaded into the global
// limit list when an item run starts.
#pragma once

#include <QList>
#include <QString>

namespace velmora {

class SqlConnection;

struct TMulLimitInfo {
  QString CatName;  // "类目名称"
  QString MulName;  // "多项选择属性名称"
  qint32 LimitNum = 0;  // "限制数量"
};

// Empties list, then appends one record per row in ID order; false with the message.
bool LoadMulLimits(SqlConnection& db, QList<TMulLimitInfo>& list, QString& errorText);

}  // namespace velmora
