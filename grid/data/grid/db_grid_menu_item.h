// An item of the grid's group footer value menu: it knows its grid, the footer item it acts on
// and, in its tag, the aggregate it chooses.
#pragma once

#include "grid/base/tools/popup_menu.h"

namespace velmora::grid {

class TCustomDBGridX;
class TGridDataGroupFooterColumnItemX;

class TDBGridXMenuItem : public TMenuItemX {
 public:
  TDBGridXMenuItem(const QString& caption, QObject* parent, TCustomDBGridX* grid,
                   TGridDataGroupFooterColumnItemX* footerItem, int tag)
      : TMenuItemX(caption, parent), Grid(grid), FooterItem(footerItem), Tag(tag) {}

  TCustomDBGridX* Grid = nullptr;
  TGridDataGroupFooterColumnItemX* FooterItem = nullptr;
  int Tag = 0;
};

}  // namespace velmora::grid
