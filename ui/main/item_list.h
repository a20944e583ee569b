// The main window's item list: the data grid over the item query, read-only, whole rows
// selected (several at once), sorted in memory by title clicks, the name column's footer
// "商品总数：" beside the row count, and the rows an item worker has claimed in light blue. The
// commands reach it only through ItemList.
#pragma once

#include "grid/data/grid/db_grid.h"

#include <QColor>

#include <vector>

namespace velmora {
class ItemGridQuery;
}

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

class ItemListView final : public grid::TDBGridX, public ItemList {
  Q_OBJECT

 public:
  explicit ItemListView(QWidget* parent = nullptr);
  ~ItemListView() override;

  // query must outlive the view (or be detached by SetQuery(nullptr)).
  void SetQuery(ItemGridQuery* query);

  void Requery(qint64 rowId, bool locate) override;
  void Close() override;
  qint64 CurrentRowId() const override;
  std::vector<qint64> SelectedIds() override;
  void SelectAll() override;
  QWidget* Widget() override { return this; }

  int RowCount() const;
  // The footer as shown: "商品总数：" and the count.
  QString FooterText();
  grid::TColumnX* NameColumn() const { return GetColumn(0); }
  grid::TColumnX* PriceColumn() const { return GetColumn(1); }
  grid::TColumnX* LinkColumn() const { return GetColumn(2); }
  // The colour of claimed rows.
  static QColor ClaimedRowColor();

 private:
  void DrawClaimedRow(const QRect& rect, int dataCol, grid::TColumnX* column, grid::TGridDrawState state);

  ItemGridQuery* query_ = nullptr;
};

}  // namespace velmora::ui
