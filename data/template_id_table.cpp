// The template-id editor's query over table SetTemId.
#include "data/template_id_table.h"

#include "data/sqlite_query_dataset.h"

namespace velmora {

void OpenTemplateIdTable(SqliteQueryDataSet& query) {
  query.Close();
  query.SetSql(QStringLiteral("SELECT * FROM SetTemId ORDER BY ID"));
  query.Open();
}

}  // namespace velmora
