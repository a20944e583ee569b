// Probes of grabbed pictures for the grid's painting tests, and the switch to the classic look
// (visual styles off) for one scope.
#pragma once

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace velmora::grid {

// Pixels in the rectangle that differ from the given colour.
inline int InkIn(const QImage& image, const QRect& rect, QRgb ground) {
  const QRect r = rect.intersected(image.rect());
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ink += (image.pixel(x, y) & 0xFFFFFF) != (ground & 0xFFFFFF);
  return ink;
}

// How far a rectangle's pixels lie from a colour, summed over the channels, on average.
inline double DistanceFrom(const QImage& image, const QRect& rect, const QColor& colour) {
  double total = 0;
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x, ++n) {
      const QColor c = image.pixelColor(x, y);
      total += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue());
    }
  return n ? total / n : 0;
}

// The application in the classic look while it lives (or unchanged when told so).
class ClassicLook {
 public:
  explicit ClassicLook(bool classic = true) : previous_(QApplication::style()->name()) {
    if (classic) QApplication::setStyle(QStringLiteral("Windows"));
  }
  ~ClassicLook() { QApplication::setStyle(previous_); }
  ClassicLook(const ClassicLook&) = delete;
  ClassicLook& operator=(const ClassicLook&) = delete;

 private:
  QString previous_;
};

// The pointer moved to a point of the widget (the platform's cursor, as a user moves it), then
// what the screen shows of the widget once its repaints are done. A fresh grab() would repaint
// every cell and hide a repaint the move missed.
inline QImage ScreenAfterPointerAt(QWidget* widget, QPoint at) {
  QCursor::setPos(widget->mapToGlobal(at));
  QWidget* window = widget->window();
  const QPoint origin = widget->mapTo(window, QPoint(0, 0));
  const auto screen = [&] {
    QApplication::processEvents();
    return window->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), widget->width(), widget->height())
        .toImage();
  };
  QImage last = screen();
  (void)QTest::qWaitFor([&] {
    const QImage now = screen();
    const bool settled = now == last;
    last = now;
    return settled;
  }, 2000);
  return last;
}

}  // namespace velmora::grid
