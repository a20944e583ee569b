// Probes of grabbed pictures for the grid's painting tests, the parts of a widget its paint events
// covered, and the switch to the classic look (visual styles off) for one scope.
#pragma once

#include "tests/support/pointer.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace velmora::grid {

// The parts of a widget its paint events covered while it lives.
class PaintedRegion : public QObject {
 public:
  explicit PaintedRegion(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintedRegion() override { widget_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion region;

 private:
  QWidget* widget_;
};

// Pixels in the rectangle that differ from the given colour.
inline int InkIn(const QImage& image, const QRect& rect, QRgb ground) {
  const QRect r = rect.intersected(image.rect());
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ink += (image.pixel(x, y) & 0xFFFFFF) != (ground & 0xFFFFFF);
  return ink;
}

// Pixels of the rectangle in exactly this colour.
inline int PixelsOf(const QImage& image, const QRect& rect, const QColor& colour) {
  const QRect r = rect.intersected(image.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += image.pixelColor(x, y) == colour;
  return n;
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

// How much ink of the colour `ink` a rectangle holds over a plain `ground`: each pixel counts by how
// far its grey has gone from the ground's towards the ink's (0 to 1; a pixel leaning the other way
// counts nothing). Antialiased strokes count by their coverage, so a thin font's text and a bold
// one's weigh by what each draws.
inline double InkToward(const QImage& image, const QRect& rect, const QColor& ground, const QColor& ink) {
  const double from = qGray(ground.rgb()), span = qGray(ink.rgb()) - from;
  if (span == 0) return 0;
  const QRect r = rect.intersected(image.rect());
  double total = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) total += std::clamp((qGray(image.pixel(x, y)) - from) / span, 0.0, 1.0);
  return total;
}

// The colour most pixels of the rectangle have: the ground a text or mark stands on.
inline QColor GroundOf(const QImage& image, const QRect& rect) {
  const QRect r = rect.intersected(image.rect());
  QHash<QRgb, int> counts;
  QRgb most = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (const QRgb c = image.pixel(x, y); ++counts[c] > counts.value(most)) most = c;
  return QColor::fromRgb(most);
}

// The ink the font draws for the text in that colour on that ground: the measure a painted text is
// held against, whatever font the desktop resolves the family to.
inline double TextInk(const QFont& font, const QString& text, const QColor& ground, const QColor& ink) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_RGB32);
  image.fill(ground);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(ink);
  painter.drawText(image.rect(), Qt::AlignCenter, text);
  painter.end();
  return InkToward(image, image.rect(), ground, ink);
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

// What the screen shows of a widget once its repaints are done. A fresh grab() would repaint
// every cell and hide a repaint that was missed.
inline QImage OnScreen(QWidget* widget) {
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

// The pointer moved to a point of the widget (the platform's cursor, as a user moves it), then
// what the screen shows of the widget once its repaints are done.
inline QImage ScreenAfterPointerAt(QWidget* widget, QPoint at) {
  MovePointer(widget, at);
  return OnScreen(widget);
}

// The incremental search's yellow.
inline bool IsSearchYellow(QRgb c) { return (c & 0xFFFFFF) == 0xFFFF00; }

// The box of the yellow pixels, in the cell's own coordinates.
inline QRect YellowSpan(const QImage& image, const QRect& cell) {
  QRect box;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (IsSearchYellow(image.pixel(x, y))) box |= QRect(x - cell.left(), y - cell.top(), 1, 1);
  return box;
}

// The box of the pixels unlike the cell's ground inside its lines, in the cell's own coordinates.
inline QRect InkSpan(const QImage& image, const QRect& cell) {
  const QRgb ground = GroundOf(image, cell).rgb() & 0xFFFFFF;
  QRect box;
  for (int y = cell.top() + 1; y < cell.bottom(); ++y)
    for (int x = cell.left() + 1; x < cell.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != ground) box |= QRect(x - cell.left(), y - cell.top(), 1, 1);
  return box;
}

// Whether the font itself has every character of the text, so that none is drawn by a fallback
// font a font set may place otherwise; with marksOnly, of its combining marks alone.
inline bool FontHasLetters(const QFont& font, const QString& text, bool marksOnly = false) {
  const QFontMetrics fm(font);
  for (const char32_t ucs4 : text.toUcs4()) {
    if (ucs4 < 0x20 || (marksOnly && !QChar::isMark(ucs4))) continue;
    if (!fm.inFontUcs4(uint(ucs4))) return false;
  }
  return true;
}

}  // namespace velmora::grid
