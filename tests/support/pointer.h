// Hover moves as the pointer makes them. QTest::mouseMove with no button held only places the
// cursor, which sends nothing when the cursor is there already (an earlier test, or the same one
// repeated, may have left it at that very point): the pointer first touches a neighbouring point.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace velmora {

inline void HoverTo(QWidget* widget, QPoint pos) {
  QTest::mouseMove(widget, pos + QPoint(1, 1));
  QTest::mouseMove(widget, pos);
}

}  // namespace velmora
