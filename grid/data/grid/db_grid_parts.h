// The grid's parts whose behaviour comes with later units: each exists from construction with
// its class and name, so that what later units add has its place, and does nothing yet. A
// unit that gives one of them behaviour moves it into a file of its own.
#pragma once

#include <QWidget>

namespace velmora::grid {

class TCustomDBGridX;

// Settings objects: they only know their grid.
class TDBGridPartX {
 public:
  explicit TDBGridPartX(TCustomDBGridX* grid) : grid_(grid) {}
  virtual ~TDBGridPartX() = default;
  TDBGridPartX(const TDBGridPartX&) = delete;
  TDBGridPartX& operator=(const TDBGridPartX&) = delete;
  TCustomDBGridX* Grid() const { return grid_; }

 private:
  TCustomDBGridX* grid_;
};

class TGridRowPanelX;  // grid/data/panels/grid_row_panel.h
class TGroupRowParamsX;  // grid/data/grid/db_grid_grouping.h
class TGroupFooterParamsX;  // grid/data/grid/db_grid_grouping.h
class TDBGridXIndicatorTitle;  // grid/data/panels/indicator_title.h
class TRowDetailPanelX;  // grid/data/panels/row_detail_panel.h
class TGridEmptyDataInfoX;  // grid/data/panels/grid_empty_data_info.h

// Child windows: hidden, parented to the grid, empty bounds, named as forms find them.
class TDBGridChildControlX : public QWidget {
 public:
  TDBGridChildControlX(QWidget* grid, const QString& name) : QWidget(grid) {
    setObjectName(name);
    setAutoFillBackground(false);
    setGeometry(0, 0, 0, 0);
    hide();
  }
};

class TRowDetailPanelControlX;  // grid/data/panels/row_detail_panel.h

}  // namespace velmora::grid
