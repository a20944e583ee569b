// The data grid's data link.
#include "grid/data/grid/grid_data_link.h"

#include "grid/data/grid/custom_db_grid.h"

#include "data/data_source.h"

#include <QPointer>

namespace velmora::grid {

// By default the action handles any non-null source that has a dataset.
bool TDataSetActionX::HandlesTarget(DataSource* source) { return source && source->GetDataSet(); }

namespace {

TDataSetActionX* DataSetActionFor(QAction* action, DataSource* source) {
  auto* dataSetAction = qobject_cast<TDataSetActionX*>(action);
  return dataSetAction && dataSetAction->HandlesTarget(source) ? dataSetAction : nullptr;
}

}  // namespace

// The action runs only when it is a TDataSetActionX that handles this link's source. The result
// tells the caller whether the action was taken, so that the grid's own handling can be skipped.
bool TGridDataLinkX::ExecuteAction(QAction* action) {
  TDataSetActionX* taken = DataSetActionFor(action, GetDataSource());
  if (taken) taken->ExecuteTarget(GetDataSource());
  return taken;
}

bool TGridDataLinkX::UpdateAction(QAction* action) {
  TDataSetActionX* taken = DataSetActionFor(action, GetDataSource());
  if (taken) taken->UpdateTarget(GetDataSource());
  return taken;
}

TGridDataLinkX::TGridDataLinkX(TCustomDBGridX* grid) : TAxisGridDataLinkX(grid), dbGrid_(grid) {}

// The grid's in-layout flag is set for the whole of the base handling, and the previous value is
// put back afterwards. A nested layout change therefore leaves the outer call's flag in place.
void TGridDataLinkX::LayoutChanged() {
  const bool old = dbGrid_->InDataLinkLayout();
  dbGrid_->SetInDataLinkLayout(true);
  // The layout's handlers may free the grid, and this link with it.
  struct Restore {
    // A QPointer, so that a grid freed by the layout's handlers is not touched. Because the
    // restore runs in a destructor, it also happens when the base handling throws.
    QPointer<TCustomDBGridX> grid;
    bool old;
    ~Restore() {
      if (grid) grid->SetInDataLinkLayout(old);
    }
  } restore{dbGrid_, old};
  TAxisGridDataLinkX::LayoutChanged();
}

}  // namespace velmora::grid
