// Edit buttons shown only while the grid holds the focus: they appear and vanish with it, read
// from the viewport's grab.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"

#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

TEST(FocusShownEditButtons, AppearAndVanishWithTheGridsFocus) {
  GridAboveALineEdit bench(4, 260);
  auto& [d, window, grid, other] = bench;
  TColumnX* name = grid->GetColumn(1);
  name->SetWidth(160);
  name->SetButtonStyle(cbsEllipsis);
  name->SetAlwaysShowEditButton(true);
  grid->SetEditButtonsShowOptions(sebShowOnlyWhenGridActiveX);
  ASSERT_TRUE(ShowActive(&window));
  const QColor base = grid->palette().color(QPalette::Base);
  // The right end of Name's cell on a row that is neither current nor hot.
  const auto buttonStrip = [&] {
    const QRect cell = grid->CellRect(1 + grid->IndicatorOffset(), 2 + grid->TitleOffset());
    const int w = name->GetEditButtonsWidth();
    return DistanceFrom(grid->viewport()->grab().toImage(), QRect(cell.right() + 1 - w, cell.top() + 2, w - 2, cell.height() - 4), base);
  };
  other->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(other->hasFocus()); })) << "other->hasFocus()";
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(buttonStrip() < 0.1); })) << "no button while the focus is elsewhere";
  grid->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(grid->hasFocus()); })) << "grid->hasFocus()";
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(buttonStrip() > 0.5); })) << "the button shows once the grid has the focus";
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(other->hasFocus()); })) << "other->hasFocus()";
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(buttonStrip() < 0.1); })) << "the button goes with the focus";
}

}  // namespace
}  // namespace velmora::grid
