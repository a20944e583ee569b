// A drop-down form's placement at the exact edges of the work area and with odd or negative
// centring differences.
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/dyn_vars.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

TEST(DropDownFormEdges, PlacementAtExactFitsAndOddCentring) {
  const QRect work(0, 0, 1000, 300);
  const struct {
    const char* name;
    QRect control;
    QSize size;
    TDropDownAlign align;
    QRect geometry;
    bool below;
  } cases[] = {
      // The form's bottom on the work area's bottom: it fits below.
      {"exact fit below", {100, 100, 200, 20}, {300, 179}, daLeft, {100, 121, 300, 179}, true},
      // One pixel more, but less room above than below: cut below.
      {"one pixel over, more room below", {100, 100, 200, 20}, {300, 180}, daLeft, {100, 121, 300, 179}, true},
      // Equal room above and below: it stays below, cut.
      {"equal room", {100, 140, 200, 20}, {300, 200}, daLeft, {100, 161, 300, 139}, true},
      {"odd difference centred", {100, 100, 200, 20}, {301, 50}, daCenter, {50, 121, 301, 50}, true},
      {"narrower than the control centred", {100, 100, 200, 20}, {99, 50}, daCenter, {150, 121, 99, 50}, true},
      {"right aligned past the left edge", {10, 100, 50, 20}, {300, 50}, daRight, {0, 121, 300, 50}, true},
      {"exact width", {500, 100, 50, 20}, {1000, 50}, daLeft, {0, 121, 1000, 50}, true},
      {"above, top on the work area's top", {100, 220, 200, 20}, {300, 220}, daLeft, {100, 0, 300, 220}, false},
  };
  for (const auto& c : cases) {
    const DropDownFormPlacementX p = PlaceDropDownFormX(c.control, work, c.size, c.align);
    EXPECT_EQ(p.geometry, c.geometry) << c.name;
    EXPECT_EQ(p.below, c.below) << c.name;
  }
}

// Above its control the sizing bar is at the top: dragged up from its grab zone it moves the
// form's top by the movement and the bottom stays on the control.
TEST(DropDownFormEdges, TheTopSizingBarMovesTheTopAndKeepsTheBottom) {
  TCustomDropDownFormX form;
  form.resize(240, 160);
  TDynVarsX vars;
  const QRect work = WorkAreaNearX(QRect(0, 0, 1, 1));
  const QRect control(work.left() + 20, BottomOf(work) - 100, 150, 22);
  form.RunModeless(control, daLeft, &vars, nullptr, [](QWidget*, bool, TDynVarsX*, TDropDownFormSysParamsX*) {});
  ASSERT_FALSE(form.PlacedBelow());
  TDDFSizingBarX* bar = form.SizingBar();
  ASSERT_TRUE(bar->isVisible());
  const int bottom = BottomOf(form.geometry());
  const int height = form.height();
  const QPoint zone(bar->width() / 2, 2);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, zone);
  const QPoint up = zone - QPoint(0, 30);
  QMouseEvent move(QEvent::MouseMove, QPointF(up), QPointF(bar->mapToGlobal(up)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, up);
  EXPECT_EQ(form.height(), height + 30);
  EXPECT_EQ(BottomOf(form.geometry()), bottom);
  EXPECT_EQ(bar->geometry().top(), form.contentsRect().top());
  form.close();
}

}  // namespace
