// The main window's data module: the GUI thread's connection to the item database and the item
// list's query on it, and the start's move of the rows on a connection of its own. Workers open
// connections of their own.
#pragma once

#include <QString>

#include <memory>

namespace velmora { class BackgroundRelabel; }
namespace velmora { class ItemGridQuery; }
namespace velmora { class SqliteReadAhead; }
namespace velmora { class SqlConnection; }

namespace velmora::ui {

class TDm {
 public:
  TDm();
  ~TDm();
  TDm(const TDm&) = delete;
  TDm& operator=(const TDm&) = delete;

  // Creates the file when missing, opens it and creates or upgrades its tables; false with the
  // fatal error text of the failing step.
  bool Open(const QString& path, QString& errorText);
  // The query goes before its connection, the move (waited for) before both.
  void Close();
  bool IsOpen() const { return Adc != nullptr; }

  std::unique_ptr<SqlConnection> Adc;
  std::unique_ptr<ItemGridQuery> Query;
  // The start's move of every row to the default save file, begun by the window's creation.
  std::unique_ptr<BackgroundRelabel> Relabel;
  // The list's rows read while the window is built, for its first read.
  std::unique_ptr<SqliteReadAhead> ReadAhead;

 private:
  void CloseConnection();
};

}  // namespace velmora::ui
