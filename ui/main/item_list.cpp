// The item list: the model keeps the query's rows as read at its last change, so painting never
// moves the query's cursor; a data link on the query's source reloads it after every open,
// requery and close.
#include "ui/main/item_list.h"

#include "data/data_link.h"
#include "data/field.h"
#include "foundation/store/item_database.h"
#include "foundation/text/format.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <unordered_set>

namespace velmora::ui {

struct ItemRow {
  qint64 id = 0;
  QString name;
  double price = 0;
  QString link;
  bool claimed = false;
};

class ItemListModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<ItemRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  const std::vector<ItemRow>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

  QVariant data(const QModelIndex& index, int role) const override {
    const ItemRow& row = rows_[size_t(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        if (index.column() == 0) return row.name;
        if (index.column() == 1) return FormatFixed(row.price, 2);
        return row.link;
      case Qt::BackgroundRole:
        if (row.claimed) return ItemListView::ClaimedRowColor();
        return {};
      case Qt::TextAlignmentRole:
        if (index.column() == 1) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return ItemNameColumn();
    if (section == 1) return ItemPriceColumn();
    return QStringLiteral("商品链接");
  }

 private:
  std::vector<ItemRow> rows_;
};

class ItemListView::Link final : public DataLink {
 public:
  explicit Link(ItemListView& view) : view_(view) {}
  void ActiveChanged() override { view_.Reload(); }
  void DataSetChanged() override { view_.Reload(); }

 private:
  ItemListView& view_;
};

ItemListView::ItemListView(QWidget* parent)
    : QWidget(parent),
      link_(std::make_unique<Link>(*this)),
      model_(new ItemListModel(this)),
      table_(new QTableView(this)),
      footer_(new QLabel(this)) {
  table_->setModel(model_);
  auto invalidate = [this] { selectedRowsValid_ = false; };
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, invalidate);
  connect(model_, &QAbstractItemModel::modelReset, this, invalidate);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, invalidate);
  connect(model_, &QAbstractItemModel::rowsInserted, this, invalidate);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 320);
  table_->setColumnWidth(1, 80);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(table_);
  layout->addWidget(footer_);
  RecalcFooterSums();
}

ItemListView::~ItemListView() {
  link_->SetDataSource(nullptr);
  if (query_) query_->SetGridParts(nullptr);
}

void ItemListView::SetQuery(ItemGridQuery* query) {
  if (query_) query_->SetGridParts(nullptr);
  query_ = query;
  link_->SetDataSource(query ? &query->Source() : nullptr);
  if (query) query->SetGridParts(this);
  Reload();
}

void ItemListView::Reload() {
  if (reloading_) return;
  reloading_ = true;
  const qint64 current = CurrentRowId();
  std::vector<ItemRow> rows;
  if (query_ && query_->Query().Active()) {
    DataSet& set = query_->Query();
    ScopedDisableControls disabled(set);
    const Bookmark keep = set.GetBookmark();
    const Field* id = set.Fields(0);
    const Field* name = set.Fields(1);
    const Field* price = set.Fields(2);
    const Field* link = set.Fields(3);
    const Field* claim = set.FieldByName(QStringLiteral("IsDL"));
    rows.reserve(size_t(set.RecordCount()));
    for (set.First(); !set.Eof(); set.Next())
      rows.push_back({id->AsLargeInt(), name->AsString(), price->AsFloat(), link->AsString(),
                      claim->AsLargeInt() != 0});
    if (set.BookmarkValid(keep)) set.GotoBookmark(keep);
  }
  // The rows are read anew: the selection is carried over by id, so reading the selected ids
  // (which walks the query) or a worker's refresh never drops what the user selected.
  std::unordered_set<qint64> selected;
  for (int row : SelectedModelRows()) selected.insert(model_->Rows()[size_t(row)].id);
  model_->SetRows(std::move(rows));
  const auto& shown = model_->Rows();
  if (!selected.empty()) {
    QItemSelection keep;
    const int last = model_->columnCount(QModelIndex()) - 1;
    for (size_t i = 0; i < shown.size();) {
      if (!selected.count(shown[i].id)) {
        ++i;
        continue;
      }
      size_t end = i;  // one range per run of selected rows
      while (end + 1 < shown.size() && selected.count(shown[end + 1].id)) ++end;
      keep.select(model_->index(int(i), 0), model_->index(int(end), last));
      i = end + 1;
    }
    table_->selectionModel()->select(keep, QItemSelectionModel::Select);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i].id == current) {
      table_->selectionModel()->setCurrentIndex(model_->index(int(i), 0), QItemSelectionModel::NoUpdate);
      break;
    }
  footer_->setText(FooterText());
  reloading_ = false;
}

void ItemListView::Requery(qint64 rowId, bool locate) {
  if (!query_) return;
  query_->RequeryGrid(rowId, locate);
  if (!locate) return;
  const auto& rows = model_->Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].id == rowId) table_->selectionModel()->setCurrentIndex(model_->index(int(i), 0), QItemSelectionModel::NoUpdate);
}

void ItemListView::Close() {
  if (query_) query_->CloseGridQuery();
  Reload();
}

qint64 ItemListView::CurrentRowId() const {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid() || size_t(current.row()) >= model_->Rows().size()) return 0;
  return model_->Rows()[size_t(current.row())].id;
}

const std::vector<int>& ItemListView::SelectedModelRows() const {
  if (!selectedRowsValid_) {
    selectedRows_.clear();
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) selectedRows_.push_back(index.row());
    selectedRowsValid_ = true;
  }
  return selectedRows_;
}

std::vector<qint64> ItemListView::SelectedIds() {
  if (!query_) return {};
  return query_->SelectedRowIds();
}

void ItemListView::SelectAll() { table_->selectAll(); }

void ItemListView::RecalcFooterSums() {
  footer_->setText(FooterText());
}

int ItemListView::SelectedRowCount() const { return int(SelectedModelRows().size()); }

Bookmark ItemListView::SelectedRow(int index) const {
  const std::vector<int>& rows = SelectedModelRows();
  if (index < 0 || size_t(index) >= rows.size()) return {};
  return Bookmark(model_->Rows()[size_t(rows[size_t(index)])].id);
}

int ItemListView::RowCount() const { return int(model_->Rows().size()); }

QString ItemListView::FooterText() const {
  return QStringLiteral("商品总数：") + QString::number(RowCount());
}

QColor ItemListView::ClaimedRowColor() { return QColor(0xA6, 0xCA, 0xF0); }

}  // namespace velmora::ui
