// The value menu of a group footer cell whose item the user may change at run time: the
// aggregates the column's field allows, "(Empty)" last; a choice recalculates the footers.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_menu_item.h"

#include "grid/base/tools/error_reporter.h"

#include "data/field.h"

namespace velmora::grid {

namespace {

struct GroupFooterChoiceX {
  const char* caption;
  TGroupFooterValueTypeX type;
};

// In the menu's order; "(Empty)" follows always.
const GroupFooterChoiceX kGroupFooterChoices[] = {
    {"Sum", gfvSumX}, {"Max", gfvMaxX}, {"Min", gfvMinX}, {"Count", gfvCountX}, {"Average", gfvAvgX},
};

}  // namespace

TPopupMenuX* TCustomDBGridX::BuildGroupFooterValueMenu(TGridDataGroupFooterColumnItemX* item) {
  if (!groupFooterMenu_) groupFooterMenu_ = new TPopupMenuX(this);
  groupFooterMenu_->clear();
  auto* groupColumn = item ? dynamic_cast<TDBGridGroupColumnX*>(item->Column()) : nullptr;
  TColumnX* column = groupColumn ? groupColumn->GridColumn() : nullptr;
  auto add = [&](const char* caption, TGroupFooterValueTypeX type) {
    auto* entry = new TDBGridXMenuItem(QString::fromLatin1(caption), groupFooterMenu_, this, item, int(type));
    QObject::connect(entry, &QAction::triggered, this, [this, entry] { GuardedCall([&] { ApplyGroupFooterMenuChoice(entry); }); });
    groupFooterMenu_->addAction(entry);
  };
  if (column) {
    for (const GroupFooterChoiceX& choice : kGroupFooterChoices)
      if (column->CanShowGroupFooterValue(choice.type)) add(choice.caption, choice.type);
  }
  add("(Empty)", gfvNonX);
  return groupFooterMenu_;
}

void TCustomDBGridX::ApplyGroupFooterMenuChoice(QAction* sender) {
  auto* entry = dynamic_cast<TDBGridXMenuItem*>(sender);
  if (!entry || !entry->FooterItem) return;
  // The columns may have been rebuilt while the menu was open, taking the item with them.
  const TDBGridXDataGroupsX& grouping = DataGrouping();
  bool live = false;
  for (int f = 0; f < grouping.FootersCount() && !live; ++f) {
    const TGridDataGroupFooterX* footer = grouping.Footer(f);
    for (int i = 0; i < footer->ColumnItemsCount() && !live; ++i) live = footer->ColumnItem(i) == entry->FooterItem;
  }
  if (!live) return;
  entry->FooterItem->SetValueType(TGroupFooterValueTypeX(entry->Tag));
}

}  // namespace velmora::grid
