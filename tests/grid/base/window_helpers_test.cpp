// Window and input helpers on real widgets: which press that closes a popup is held back from the
// control that opened it (only one into its client area, not one on its frame, its scroll bars or
// a child lying over it), and the modifier state read while a key is being handled.
#include "grid/base/tools/graphics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;

namespace window_helpers {

bool HeldBack(QWidget& popup, const QWidget& control, const QPoint& global) {
  const QMouseEvent press(QEvent::MouseButtonPress, popup.mapFromGlobal(global), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
  const bool taken = TakeMouseClickMessageX(&popup, &control, press);
  EXPECT_EQ(popup.testAttribute(Qt::WA_NoMouseReplay), taken);
  return taken;
}

// A scroll area's client area is its viewport: a press on its frame or its scroll bar, or on an
// editor lying over the viewport, goes where it landed when the popup closes.
TEST(ClosingPress, HeldBackOnlyInsideTheClientAreaOfTheControl) {
  QWidget window;
  window.resize(300, 200);
  auto* area = new QAbstractScrollArea(&window);
  area->setGeometry(10, 10, 200, 150);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->verticalScrollBar()->setRange(0, 100);
  auto* editor = new QLineEdit(area->viewport());
  editor->setGeometry(5, 5, 80, 24);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(area->frameWidth() > 0);
  QWidget popup(nullptr, Qt::Popup);
  popup.setGeometry(QRect(window.mapToGlobal(QPoint(0, 400)), QSize(40, 40)));

  QWidget* viewport = area->viewport();
  QScrollBar* bar = area->verticalScrollBar();
  struct Case {
    const char* what;
    QPoint global;
    bool heldBack;
  } cases[] = {
      {"the viewport", viewport->mapToGlobal(viewport->rect().center() + QPoint(0, 20)), true},
      {"the viewport's last pixel", viewport->mapToGlobal(viewport->rect().bottomRight()), true},
      {"the scroll bar", bar->mapToGlobal(bar->rect().center()), false},
      {"the frame", area->mapToGlobal(QPoint(0, area->height() / 2)), false},
      {"an editor over the viewport", editor->mapToGlobal(editor->rect().center()), false},
      {"beside the control", window.mapToGlobal(QPoint(250, 100)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HeldBack(popup, *area, c.global), c.heldBack);
  }
}

// A control that another widget covers does not get the press there; the covering one does.
TEST(ClosingPress, NotHeldBackWhereAnotherWidgetCoversTheControl) {
  QWidget window;
  window.resize(200, 100);
  auto* control = new QWidget(&window);
  control->setGeometry(10, 10, 100, 30);
  auto* cover = new QWidget(&window);
  cover->setGeometry(60, 10, 100, 30);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget popup(nullptr, Qt::Popup);
  popup.setGeometry(QRect(window.mapToGlobal(QPoint(0, 300)), QSize(40, 40)));
  EXPECT_TRUE(HeldBack(popup, *control, control->mapToGlobal(QPoint(20, 15))));
  EXPECT_FALSE(HeldBack(popup, *control, control->mapToGlobal(QPoint(70, 15))));
}

class KeyProbe : public QWidget {
 public:
  std::function<void(QKeyEvent*)> onKey;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (onKey) onKey(event);
  }
};

// The modifiers as of the key being handled, not as the keyboard holds them by the time the
// handler runs: a typed-ahead Ctrl+J is still a Ctrl+J.
TEST(ShiftState, TheStateOfTheKeyBeingHandled) {
  KeyProbe probe;
  probe.setFocusPolicy(Qt::StrongFocus);
  probe.resize(50, 50);
  probe.show();
  QApplication::setActiveWindow(&probe);
  probe.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.hasFocus(); }));
  std::vector<std::pair<int, int>> seen;
  probe.onKey = [&](QKeyEvent* event) {
    if (event->key() == Qt::Key_J) seen.emplace_back(ShiftStateOfX(event->modifiers()), GetKeyboardShiftStateX());
  };
  QTest::keyClick(&probe, Qt::Key_J, Qt::ControlModifier);
  QTest::keyClick(&probe, Qt::Key_J, Qt::ShiftModifier | Qt::AltModifier);
  QTest::keyClick(&probe, Qt::Key_J);
  const std::vector<std::pair<int, int>> expected{
      {ssCtrlX, ssCtrlX}, {ssShiftX | ssAltX, ssShiftX | ssAltX}, {0, 0}};
  EXPECT_EQ(seen, expected);
}

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The clip is the canvas clip cut by the rectangle; restoring gives back the clip there was, or
// none at all.
TEST(CanvasClip, CutsTheClipThereWasAndGivesItBack) {
  QImage image = White(30, 30);
  {
    QPainter p(&image);
    const std::optional<QRegion> none = SetCanvasClipRectX(p, QRect(20, 20, 5, 5));
    EXPECT_FALSE(none.has_value());
    RestoreCanvasClipX(p, none);
    EXPECT_FALSE(p.hasClipping());
    p.setClipRect(QRect(0, 0, 10, 10));
    {
      ScopedCanvasClip clip(p, QRect(5, 5, 20, 20));
      p.fillRect(image.rect(), Qt::red);
    }
    EXPECT_TRUE(p.hasClipping());
    p.fillRect(image.rect(), Qt::blue);
  }
  EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(9, 9), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
}

// Dots every second pixel; a parity other than that of the start begins one pixel later and one
// shorter.
TEST(DottedLine, ParityMovesTheFirstDotAndShortensTheLine) {
  struct Case {
    bool horizontal, parity;
    std::vector<int> dots;
  } cases[] = {
      {true, true, {3, 5, 7, 9, 11}},
      {true, false, {4, 6, 8, 10}},
      {false, true, {4, 6, 8, 10, 12}},
      {false, false, {5, 7, 9, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "horizontal " << c.horizontal << " parity " << c.parity);
    QImage image = White(20, 20);
    {
      QPainter p(&image);
      p.setPen(Qt::black);
      DrawDottedLineX(p, QPoint(3, 4), 9, c.horizontal, c.parity);
    }
    std::vector<int> dots;
    for (int i = 0; i < 20; ++i) {
      const QRgb pixel = c.horizontal ? image.pixel(i, 4) : image.pixel(3, i);
      if (pixel == qRgb(0, 0, 0)) dots.push_back(i);
    }
    EXPECT_EQ(dots, c.dots);
  }
}

}  // namespace window_helpers
