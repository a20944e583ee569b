// The corner between the panel-mode scroll bars. It sizes the window only where a size grip
// belongs: in the bottom-right corner of a window the user can resize; anywhere else it is a
// plain button-face square that does nothing.
#pragma once

#include "grid/data/grid/db_grid_parts.h"

#include <QPoint>

namespace velmora::grid {

class TSizeGripPanelX : public TDBGridChildControlX {
 public:
  TSizeGripPanelX(QWidget* grid, const QString& name);

  // The nearest top-level window has a sizing border and the grip's far corner lies within 3
  // pixels of its client corner (bottom-left under right-to-left alignment).
  bool Working() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  void UpdateCursor();

  bool dragging_ = false;
  QPoint start_;
};

}  // namespace velmora::grid
