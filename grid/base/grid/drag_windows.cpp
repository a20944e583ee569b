// The drag box and the move marker: overlay windows in the dragging grid's top-level window.
// The marker is built of fourteen one-pixel shapes, seven for each direction, whose line pieces
// stretch with the window.
#include "grid/base/grid/drag_windows.h"

#include "grid/base/tools/value_helpers.h"

#include <QCoreApplication>
#include <QPainter>

namespace velmora::grid {

namespace {

enum AnchorX : quint8 { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

struct MarkerPieceX {
  const char* name;
  QRect bounds;
  quint8 anchors;
};

// The marker's design size is 7 x 7; the "s" set draws the vertical marker, the "h" set the
// horizontal one.
constexpr int kDesignSize = 7;
const MarkerPieceX kShapes[TGridMoveLineX::kShapeCount] = {
    {"sHigh7", QRect(0, 0, 7, 1), 0},
    {"sHigh5", QRect(1, 1, 5, 1), 0},
    {"sHigh3", QRect(2, 2, 3, 1), 0},
    {"sLine", QRect(3, 3, 1, 1), akLeft | akTop | akBottom},
    {"sLow3", QRect(2, 4, 3, 1), akLeft | akBottom},
    {"sLow5", QRect(1, 5, 5, 1), akLeft | akBottom},
    {"sLow7", QRect(0, 6, 7, 1), akLeft | akBottom},
    {"hLeft7", QRect(0, 0, 1, 7), 0},
    {"hLeft5", QRect(1, 1, 1, 5), 0},
    {"hLeft3", QRect(2, 2, 1, 3), 0},
    {"hLine", QRect(3, 3, 1, 1), akLeft | akTop | akRight},
    {"hRight3", QRect(4, 2, 1, 3), akTop | akRight},
    {"hRight5", QRect(5, 1, 1, 5), akTop | akRight},
    {"hRight7", QRect(6, 0, 1, 7), akTop | akRight},
};
constexpr int kVerticalShapes = 7;

// One shape: a one-pixel red outline, which on these thin shapes fills them.
class MarkerShapeX : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 0, 0));
  }
};

// Where a shape goes when the window is `size`: anchored to a far edge it keeps its distance
// to it; anchored to both edges of an axis it stretches. Shapes without anchors keep their
// place (the platform treats no anchors as left and top).
QRect AnchoredBounds(const MarkerPieceX& piece, const QSize& size) {
  QRect r = piece.bounds;
  const int dw = size.width() - kDesignSize, dh = size.height() - kDesignSize;
  if (piece.anchors & akRight) {
    if (piece.anchors & akLeft) r.setWidth(r.width() + dw);
    else r.moveLeft(r.left() + dw);
  }
  if (piece.anchors & akBottom) {
    if (piece.anchors & akTop) r.setHeight(r.height() + dh);
    else r.moveTop(r.top() + dh);
  }
  return r;
}

QPointer<TGridDragBoxX>& DragBoxSingleton() {
  static QPointer<TGridDragBoxX> box;
  return box;
}

QPointer<TGridMoveLineX>& MoveLineSingleton() {
  static QPointer<TGridMoveLineX> line;
  return line;
}

// Before the application's widgets go, so a parentless singleton is not left behind.
void DeleteSingletons() {
  delete DragBoxSingleton().data();
  delete MoveLineSingleton().data();
}

void RegisterCleanup() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  qAddPostRoutine(DeleteSingletons);
}

}  // namespace

// ---- TGridDragWinX ------------------------------------------------------------------------------

TGridDragWinX::TGridDragWinX(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void TGridDragWinX::SetAlpha(int value) {
  alpha_ = std::clamp(value, 0, 255);
  update();
}

void TGridDragWinX::SetTransparentColor(TColor value) {
  transparentColor_ = value;
  update();
}

void TGridDragWinX::SetColor(TColor value) {
  color_ = value;
  update();
}

void TGridDragWinX::paintEvent(QPaintEvent*) {
  // The window's own colour keyed out leaves only its children to be seen.
  if (transparentColor_ != clBlack && ColorToRGB(color_) == ColorToRGB(transparentColor_)) return;
  QColor fill = ToQColor(color_);
  fill.setAlpha(alpha_);
  QPainter painter(this);
  painter.fillRect(rect(), fill);
}

QPoint TGridDragWinX::WindowPointOf(QWidget* control, const QPoint& point) {
  QWidget* top = control->window();
  if (parentWidget() != top) {
    // Dropped into another window's hierarchy: follow the control there.
    const bool shown = isVisible();
    setParent(top);
    if (shown) show();
  }
  return control->mapTo(top, point);
}

void TGridDragWinX::MoveToClientPoint(QWidget* control, const QPoint& point) {
  move(WindowPointOf(control, point));
}

void TGridDragWinX::PlaceAtClientPoint(QWidget* control, const QPoint& point, int width,
                                       int height) {
  setGeometry(QRect(WindowPointOf(control, point), QSize(width, height)));
}

void TGridDragWinX::ShowAtClientPoint(QWidget* control, const QPoint& point, int width,
                                      int height) {
  PlaceAtClientPoint(control, point, width, height);
  show();
  // Topmost among the window's children, without taking the focus.
  raise();
}

void TGridDragWinX::ShowAtWithWidth(QWidget* control, const QPoint& point, int height) {
  ShowAtClientPoint(control, point, width(), height);
}

// ---- TGridMoveLineX -----------------------------------------------------------------------------

TGridMoveLineX::TGridMoveLineX(QWidget* parent) : TGridDragWinX(parent) {
  SetColor(clWhite);
  SetAlpha(255);
  SetTransparentColor(clWhite);
  resize(kDesignSize, kDesignSize);
  for (int i = 0; i < kShapeCount; ++i) {
    auto* shape = new MarkerShapeX(this);
    shape->setObjectName(QLatin1String(kShapes[i].name));
    shape->setGeometry(kShapes[i].bounds);
    shapes_[size_t(i)] = shape;
  }
}

void TGridMoveLineX::resizeEvent(QResizeEvent* event) {
  TGridDragWinX::resizeEvent(event);
  for (int i = 0; i < kShapeCount; ++i) shapes_[size_t(i)]->setGeometry(AnchoredBounds(kShapes[i], size()));
}

void TGridMoveLineX::CaptureLine(QObject* owner) {
  if (capturedBy_) throw GridLibraryError(QStringLiteral("GridMoveLine already captured"));
  capturedBy_ = owner;
}

void TGridMoveLineX::ShowLine(QWidget* control, const QPoint& point, bool vertical, int length,
                              QObject* owner) {
  CaptureLine(owner);
  vertical_ = vertical;
  for (int i = 0; i < kShapeCount; ++i)
    shapes_[size_t(i)]->setVisible((i < kVerticalShapes) == vertical);
  const QPoint at = point - QPoint(3, 4);
  if (vertical) ShowAtClientPoint(control, at, kDesignSize, length + 8);
  else ShowAtClientPoint(control, at, length + 8, kDesignSize);
}

void TGridMoveLineX::MoveToClientPoint(QWidget* control, const QPoint& point) {
  TGridDragWinX::MoveToClientPoint(control, point - QPoint(3, 4));
}

void TGridMoveLineX::HideLine() {
  hide();
  capturedBy_ = nullptr;
}

// ---- the process-wide windows -------------------------------------------------------------------

TGridDragBoxX* GridDragBoxX() {
  QPointer<TGridDragBoxX>& box = DragBoxSingleton();
  if (!box) {
    RegisterCleanup();
    box = new TGridDragBoxX();
  }
  return box;
}

TGridMoveLineX* GridMoveLineX() {
  QPointer<TGridMoveLineX>& line = MoveLineSingleton();
  if (!line) {
    RegisterCleanup();
    line = new TGridMoveLineX();
  }
  return line;
}

}  // namespace velmora::grid
