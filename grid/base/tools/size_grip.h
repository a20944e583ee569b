// The corner grip a drop-down is resized by: a small triangular widget in one corner of its
// host (its parent unless another host is set) that moves to the corner facing away from the
// owner and keeps the host inside the screen's work area while dragged. QSizeGrip sizes only a
// top-level window from one corner, hence this one.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace velmora::grid {

class TSizeGripX : public QWidget {
  Q_OBJECT

 public:
  explicit TSizeGripX(QWidget* parent = nullptr);

  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  int Position() const { return corner_; }
  void SetPosition(int corner);
  bool TriangleWindow() const { return triangle_; }
  void SetTriangleWindow(bool value);
  QWidget* HostControl() const;
  void SetHostControl(QWidget* host);
  // Moves the grip into its corner of the host's client area.
  void UpdatePosition();
  void ChangePositionForDirection(int direction);
  // Shows or hides the grip without touching what the owner set up.
  void ShowGripWindow(bool show) { setVisible(show); }
  bool GetVisible() const { return isVisible(); }

  std::function<void(TSizeGripX*)> OnParentResized;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  virtual void ParentResized();

 private:
  void UpdateWindowRegion();

  QPoint downPos_;
  bool internalMove_ = false;
  QPoint lastPos_;
  QRect hostAtDown_;
  int corner_ = 2;
  bool triangle_ = true;
  QPointer<QWidget> host_;
};

// Room for a grip in a right-hand corner at that end of a scroll area's vertical bar, so that
// the grip, drawn over the corner, leaves the bar's arrow whole.
class TGripSpaceX {
 public:
  // Puts the room where the grip's corner wants it; none for a left corner or while not wanted.
  void Update(QAbstractScrollArea& area, const TSizeGripX& grip, bool wanted = true);

 private:
  QPointer<QWidget> space_;
  int corner_ = -1;
};

}  // namespace velmora::grid
