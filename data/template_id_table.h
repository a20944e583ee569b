// The freight-template ids of the template-id editor (table SetTemId): the whole table in ID
// order, editable through its ID.
#pragma once

namespace velmora {

class SqliteQueryDataSet;

// Closes the query, points it at table SetTemId in ID order and opens it again, so the editor
// shows the rows as they are now.
void OpenTemplateIdTable(SqliteQueryDataSet& query);

}  // namespace velmora
