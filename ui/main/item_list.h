// The main window's item list until the data grid takes its place: a read-only table over the
// item query with multi-row selection, the price as "0.00", the link column "商品链接", the rows a
// worker has claimed in light blue, and "商品总数：" with the count below. The commands reach it
// only through ItemList, so the data grid can replace it without touching them.
#pragma once

#include "data/item_grid_query.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QTableView;

namespace velmora::ui {

// What the window's commands use of the item list.
class ItemList {
 public:
  virtual ~ItemList() = default;
  // RequeryGrid: the query read again, the row rowId made current when locate is set, the
  // count recounted.
  virtual void Requery(qint64 rowId, bool locate) = 0;
  virtual void Close() = 0;
  virtual qint64 CurrentRowId() const = 0;
  // The IDs of the selected rows that still exist, in selection order.
  virtual std::vector<qint64> SelectedIds() = 0;
  virtual void SelectAll() = 0;
  virtual QWidget* Widget() = 0;
};

class ItemListModel;

class ItemListView final : public QWidget, public ItemList, public ItemGridParts {
  Q_OBJECT

 public:
  // query must outlive the view (or be detached by SetQuery(nullptr)).
  explicit ItemListView(QWidget* parent = nullptr);
  ~ItemListView() override;

  void SetQuery(ItemGridQuery* query);

  void Requery(qint64 rowId, bool locate) override;
  void Close() override;
  qint64 CurrentRowId() const override;
  std::vector<qint64> SelectedIds() override;
  void SelectAll() override;
  QWidget* Widget() override { return this; }

  void RecalcFooterSums() override;
  int SelectedRowCount() const override;
  Bookmark SelectedRow(int index) const override;

  QTableView* Table() const { return table_; }
  int RowCount() const;
  // "商品总数：" and the count shown in the footer.
  QString FooterText() const;
  // The colour of claimed rows.
  static QColor ClaimedRowColor();

 private:
  class Link;
  void Reload();
  const std::vector<int>& SelectedModelRows() const;

  ItemGridQuery* query_ = nullptr;
  std::unique_ptr<Link> link_;
  ItemListModel* model_;
  QTableView* table_;
  QLabel* footer_;
  bool reloading_ = false;
  // The selected rows, read once per selection change: the grid query asks for them row by row.
  mutable std::vector<int> selectedRows_;
  mutable bool selectedRowsValid_ = false;
};

}  // namespace velmora::ui
