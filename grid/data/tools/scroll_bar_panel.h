// The panels that take the grid's scroll bars' places in panel mode: each holds a scroll bar of
// its own whose moves go to the grid, and the horizontal one a navigator strip in front of it.
// The grid places them in its right and bottom out-boundary areas.
#pragma once

#include "grid/data/grid/db_grid_parts.h"

#include <QScrollBar>

namespace velmora::grid {

class TCustomDBGridX;
class TDBGridXNavigatorPanel;

// A scroll bar that never takes the focus from the grid.
class TControlScrollBarX : public QScrollBar {
 public:
  TControlScrollBarX(Qt::Orientation orientation, QWidget* parent);
};

class TDBGridXScrollBarPanelControl : public TDBGridChildControlX {
  Q_OBJECT

 public:
  // kind 0 horizontal (with the navigator strip), 1 vertical.
  TDBGridXScrollBarPanelControl(TCustomDBGridX* grid, const QString& name, int kind);

  int Kind() const { return kind_; }
  QScrollBar* ScrollBar() const { return bar_; }
  // The strip; shown only in the horizontal panel.
  TDBGridXNavigatorPanel* Navigator() const { return navigator_; }
  // Disabled when the range is empty or smaller than the page; the page goes first so that
  // the range is accepted.
  void SetParams(int pos, int min, int page, int max);
  // The values last given, in the platform's terms (max inclusive).
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Page() const { return page_; }
  int Pos() const { return pos_; }
  virtual void UpdateNavigatorButtons();
  void UpdateNavigatorInfo();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The strip's width follows its contents; the bar takes what is left.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  void BarAction(int action);

  TCustomDBGridX* grid_;
  int kind_;
  TControlScrollBarX* bar_;
  TDBGridXNavigatorPanel* navigator_ = nullptr;
  int min_ = 0, max_ = 0, page_ = 0, pos_ = 0;
  bool laying_ = false;
};

// The three panel-mode controls of a grid, found by their names.
TDBGridXScrollBarPanelControl* HorzPanelControl(const TCustomDBGridX& grid);
TDBGridXScrollBarPanelControl* VertPanelControl(const TCustomDBGridX& grid);

}  // namespace velmora::grid
