// The item list on the data grid. The grid reads the query's rows through its own record window,
// so a requery or a worker's refresh costs one window of rows, not the whole list; the selection
// is the grid's bookmark list, which keeps its rows across requeries by key.
#include "ui/main/item_list.h"

#include "ui/controls/form_helpers.h"

#include "data/field.h"
#include "data/item_grid_query.h"
#include "foundation/store/item_database.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/grid_sum_list.h"

#include <QPainter>

namespace velmora::ui {

using namespace velmora::grid;

namespace {

// The link column shows the link as text; the raw link field may hold a number.
QString LinkTextField() { return ItemLinkColumn() + QLatin1Char('1'); }

}  // namespace

ItemListView::ItemListView(QWidget* parent) : TDBGridX(parent) {
  SetReadOnly(true);
  SetOptions((Options() & ~(dgEditing | dgConfirmDelete)) | dgRowSelect | dgMultiSelect | dgAlwaysShowSelection);
  SetOptionsX(OptionsX() | dghAutoSortMarking | dghMultiSortMarking | dghRowHighlight);
  // Sorting by a title is the query's own in-memory sort: the rows' statement stays as built.
  SortLocal = true;
  ColumnDefValues().Title().TitleButton = true;
  SetFooterRowCount(1);

  TColumnX* name = DBColumns().AddColumn();
  name->SetFieldName(ItemNameColumn());
  name->SetWidth(320);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("商品总数："));
  name->Footer().SetAlignment(taRightJustify);

  TColumnX* price = DBColumns().AddColumn();
  price->SetFieldName(ItemPriceColumn());
  price->SetDisplayFormat(QStringLiteral("0.00"));
  price->SetWidth(90);
  price->Footer().SetValueType(fvtCount);

  TColumnX* link = DBColumns().AddColumn();
  link->SetFieldName(LinkTextField());
  link->Title().SetCaption(QStringLiteral("商品链接"));
  link->SetWidth(360);

  SumList().SetActive(true);
  OnDrawColumnCell = [this](TCustomDBGridX*, const QRect& rect, int dataCol, TColumnX* column, TGridDrawState state) {
    DrawClaimedRow(rect, dataCol, column, state);
  };
}

ItemListView::~ItemListView() { SetQuery(nullptr); }

void ItemListView::SetQuery(ItemGridQuery* query) {
  if (query_) query_->SetGridParts(nullptr);
  query_ = query;
  SetDataSource(query ? &query->Source() : nullptr);
  if (query) query->SetGridParts(this);
}

void ItemListView::DrawClaimedRow(const QRect& rect, int dataCol, TColumnX* column, TGridDrawState state) {
  DataSet* set = DataLinkX().GetDataSet();
  const Field* claim = set ? set->FindField(QStringLiteral("IsDL")) : nullptr;
  if (!claim || claim->AsLargeInt() == 0) return;
  QPainter* canvas = Canvas();
  canvas->setBrush(ClaimedRowColor());
  canvas->fillRect(rect, canvas->brush());
  GridDefaultDrawColumnCell(rect, dataCol, column, state);
}

void ItemListView::Requery(qint64 rowId, bool locate) {
  if (query_) query_->RequeryGrid(rowId, locate);
}

void ItemListView::Close() {
  if (query_) query_->CloseGridQuery();
}

qint64 ItemListView::CurrentRowId() const { return query_ ? query_->CurrentGridRowId() : 0; }

std::vector<qint64> ItemListView::SelectedIds() {
  if (!query_) return {};
  return query_->SelectedRowIds();
}

void ItemListView::SelectAll() { SelectAllGridRows(*this); }

int ItemListView::RowCount() const {
  DataSet* set = DataLinkX().GetDataSet();
  return set && set->Active() ? set->RecordCount() : 0;
}

QString ItemListView::FooterText() {
  QString name;
  QString count;
  GetFooterValue(0, NameColumn(), name);
  GetFooterValue(0, PriceColumn(), count);
  return name + count;
}

QColor ItemListView::ClaimedRowColor() { return QColor(0xA6, 0xCA, 0xF0); }

}  // namespace velmora::ui
