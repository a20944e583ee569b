// The data module: the item database opened in the start-up order, and the item list's query.
#include "ui/main/data_module.h"

#include "data/item_grid_query.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"

namespace velmora::ui {

TDm::TDm() = default;

TDm::~TDm() { Close(); }

bool TDm::Open(const QString& path, QString& errorText) {
  CloseConnection();
  Adc = StartItemDatabase(path, errorText);
  if (!Adc) return false;
  Query = std::make_unique<ItemGridQuery>(Adc.get());
  SqlConnection* connection = Adc.get();
  Query->SetKeywordFilter([connection](const QString& keywords, QString& error) {
    return ApplyKeywordFilter(*connection, keywords, error);
  });
  return true;
}

void TDm::Close() {
  ReadAhead.reset();
  Relabel.reset();
  CloseConnection();
}

void TDm::CloseConnection() {
  Query.reset();
  if (Adc) {
    QString error;
    CloseDatabase(Adc, error);
    Adc.reset();
  }
}

}  // namespace velmora::ui
