// "选择店铺对应的运费模板ID": the editor of table SetTemId, one row per shop with its freight
// template ids for items with and without free shipping. "&S选 择" hands the current row's two
// ids to whoever opened it (the field override dialog), which stores them only on its own save.
#pragma once

#include "data/event.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace velmora {
class DataSource;
class SqlConnection;
class SqliteQueryDataSet;
}

namespace velmora::grid {
class TDBGridX;
}

namespace velmora::ui {

class TTemplateIDFrm final : public QDialog {
  Q_OBJECT

 public:
  // connection: the item database (the caller's); none leaves the table empty.
  explicit TTemplateIDFrm(SqlConnection* connection, QWidget* parent = nullptr);
  ~TTemplateIDFrm() override;

  // Told the ids of the row chosen: with free shipping, without. Unset: choosing only closes.
  std::function<void(const QString&, const QString&)> OnChoose;

  QLabel* Memo1;
  // Rows typed in place; leaving the grid posts the row it was editing.
  grid::TDBGridX* TemIdGrid;
  QToolButton* FirstBtn;
  QToolButton* PriorBtn;
  QToolButton* NextBtn;
  QToolButton* LastBtn;
  QPushButton* SelectBtn;   // "&S选 择"
  QPushButton* RefreshBtn;  // "&R刷 新"
  QPushButton* EditBtn;     // "&E修 改 "
  QPushButton* AddBtn;      // "&A添 加"
  QPushButton* DeleteBtn;   // "&D删 除"
  QPushButton* ExitBtn;     // "&T退 出"
  QPushButton* HelpBtn;     // "&H帮 助"

  SqliteQueryDataSet& AdqTemId() { return *query_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Choose();
  void Refresh();
  void EditRow();
  void AddRow();
  void DeleteRow();
  void Help();
  void UpdateNavigator();
  void RecalcFooter();
  // Runs a step on the query; a failure shows its text and leaves the rows as they are.
  bool Try(const std::function<void()>& step);

  std::unique_ptr<SqliteQueryDataSet> query_;
  std::unique_ptr<DataSource> dsTemId_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace velmora::ui
