// The freight template editor's grid: what the editor asks of it, and a table view over a data
// source that stands in until the data grid takes its place. Rows are edited in place; a row in
// edit or insert is posted when the grid loses the focus (an untouched new row is dropped), and
// a failed post leaves the row as typed with its error in a box.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTableView;

namespace velmora {
class DataSource;
}

namespace velmora::ui {

// A column: the field it shows and its centred title.
struct GridColumn {
  QString field;
  QString title;
};

class TemplateIdGrid {
 public:
  virtual ~TemplateIdGrid() = default;
  virtual DataSource* GetDataSource() const = 0;
  virtual void SetDataSource(DataSource* source) = 0;
  // The footer: the static text under the first column and the row count under the second.
  virtual void SetFooterOn(bool on) = 0;
  virtual void RecalcFooter() = 0;
  virtual QWidget* Widget() = 0;
  // A double click on a row.
  std::function<void()> OnDblClick;
  // A failed post or move: its message for the owner's box.
  std::function<void(const QString&)> OnError;
};

class DataSetTableModel;

class TTemplateIdTable final : public QWidget, public TemplateIdGrid {
  Q_OBJECT

 public:
  TTemplateIdTable(std::vector<GridColumn> columns, const QString& footerText, QWidget* parent = nullptr);
  ~TTemplateIdTable() override;

  DataSource* GetDataSource() const override { return source_; }
  void SetDataSource(DataSource* source) override;
  void SetFooterOn(bool on) override;
  void RecalcFooter() override;
  QWidget* Widget() override { return this; }

  QTableView* Table() const { return table_; }
  // What the footer shows: the static text and the count, empty while it is off.
  QStringList FooterTexts() const;

 private:
  // Posts a row in edit or insert; cancels a new row nobody typed in.
  void PostPendingRow();
  void FollowDataSet();
  void ReportError(const QString& message);

  DataSource* source_ = nullptr;
  DataSetTableModel* model_;
  QTableView* table_;
  QLabel* footerText_;
  QLabel* footerCount_;
  const QString footer_;
  bool footerOn_ = false;
  bool following_ = false;
};

}  // namespace velmora::ui
