// The data grid's data link: the axis grid's link, marking the layout changes the dataset
// started so that default column widths keep following their fields meanwhile.
#pragma once

#include "grid/base/axis/axis_grid.h"

#include <QAction>

namespace velmora {
class DataSource;
}

namespace velmora::grid {

class TCustomDBGridX;

// An action that works a dataset (move, post, cancel...) through the data source of the
// control it is offered to.
class TDataSetActionX : public QAction {
  Q_OBJECT

 public:
  using QAction::QAction;
  // Whether the action works the dataset of this source (by default any source with a dataset).
  virtual bool HandlesTarget(DataSource* source);
  virtual void ExecuteTarget(DataSource* source) { (void)source; }
  virtual void UpdateTarget(DataSource* source) { (void)source; }
};

class TGridDataLinkX : public TAxisGridDataLinkX {
 public:
  explicit TGridDataLinkX(TCustomDBGridX* grid);
  TCustomDBGridX* DBGrid() const { return dbGrid_; }
  // A dataset action is offered the link's data source before the grid's own edit actions;
  // false when the action is no dataset action or does not work this source.
  bool ExecuteAction(QAction* action);
  bool UpdateAction(QAction* action);

 protected:
  void LayoutChanged() override;

 private:
  TCustomDBGridX* dbGrid_;
};

}  // namespace velmora::grid
