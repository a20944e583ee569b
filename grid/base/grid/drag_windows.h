// The windows that float over a grid while something is dragged: the drag box a data grid shows
// as its drag image, and the move marker that shows where a dragged row or column will drop.
// Each exists once per process. They are overlays inside the grid's top-level window, so they
// place exactly and never take the mouse.
#pragma once

#include "grid/base/tools/color.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace velmora::grid {

class TGridDragWinX : public QWidget {
  Q_OBJECT

 public:
  explicit TGridDragWinX(QWidget* parent = nullptr);

  int Alpha() const { return alpha_; }
  void SetAlpha(int value);
  // clBlack (0) for none: the pixels of this colour are not drawn.
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);

  // Points are in the control's client coordinates.
  virtual void MoveToClientPoint(QWidget* control, const QPoint& point);
  virtual void PlaceAtClientPoint(QWidget* control, const QPoint& point, int width, int height);
  virtual void ShowAtClientPoint(QWidget* control, const QPoint& point, int width, int height);
  virtual void ShowAtWithWidth(QWidget* control, const QPoint& point, int height);
  bool GetVisible() const { return isVisible(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The overlay lives in the control's top-level window; this is the point there.
  QPoint WindowPointOf(QWidget* control, const QPoint& point);

 private:
  int alpha_ = 200;
  TColor transparentColor_ = clBlack;
  TColor color_ = cl3DDkShadow;
};

class TGridDragBoxX : public TGridDragWinX {
  Q_OBJECT

 public:
  using TGridDragWinX::TGridDragWinX;
};

class TGridMoveLineX : public TGridDragWinX {
  Q_OBJECT

 public:
  static constexpr int kShapeCount = 14;
  explicit TGridMoveLineX(QWidget* parent = nullptr);

  // Claims the marker for `owner`; "GridMoveLine already captured" when anyone holds it.
  virtual void ShowLine(QWidget* control, const QPoint& point, bool vertical, int length,
                        QObject* owner);
  void MoveToClientPoint(QWidget* control, const QPoint& point) override;
  void HideLine();
  bool Vertical() const { return vertical_; }
  QObject* CapturedBy() const { return capturedBy_.data(); }
  QWidget* Shape(int index) const { return shapes_[size_t(index)]; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CaptureLine(QObject* owner);

  std::array<QWidget*, kShapeCount> shapes_{};
  bool vertical_ = true;
  // A grid that goes away while holding the marker frees it.
  QPointer<QObject> capturedBy_;
};

// The process-wide windows, made on first use.
TGridDragBoxX* GridDragBoxX();
TGridMoveLineX* GridMoveLineX();

}  // namespace velmora::grid
