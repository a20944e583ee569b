// Selection looks chosen while the grid shows: a shared drawing style, the grid's own choice and
// the library default reach the screen of the grid that follows them, and a grid made later
// takes the default as it is now.
#include "paint_fixture.h"

#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

// The themed application look for one test, put back after it.
class ThemedLookForOneTest {
 public:
  ThemedLookForOneTest() : previous_(QApplication::style()->name()) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
  }
  ~ThemedLookForOneTest() { QApplication::setStyle(QStyleFactory::create(previous_)); }

 private:
  QString previous_;
};

// The library default as it was before the test.
struct DefaultStyleKept {
  ~DefaultStyleKept() {
    GridDefaultDrawStyleX()->SetSelectionStyle(gsdsDefaultX);
    GridDefaultDrawStyleX()->SetDrawFocusFrameStored(false);
  }
};

void ExpectScreenShowsTheLook(TCustomGridX& g, const char* what) {
  QPoint first;
  EXPECT_EQ(testing::ScreenPixelsOffAFullPaint(g, first), 0)
      << what << ": the screen is stale, first at " << first.x() << "," << first.y();
}

// A shown, focused grid over the items with its current cell on the first record's name.
struct FocusedItems {
  EditingAxisGrid g{QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"), 300};
  FocusedItems() {
    EXPECT_TRUE(ShowActive(&g.grid));
    // A grid that is its own window gets the focus only when it is given.
    g.grid.setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([this] { return g.grid.hasFocus(); }));
    g.grid.MoveCurrentCell(2, 1, true, true, true);
    QApplication::processEvents();
  }
  QImage Look() { return testing::Grab(g.grid); }
};

TEST(AxisSelectionLook, ChosenLooksReachTheScreenOfTheGridsFollowingThem) {
  ThemedLookForOneTest themed;
  DefaultStyleKept kept;
  FocusedItems items;
  TCustomGridX& grid = items.g.grid;
  auto style = std::make_unique<TGridDrawStyleX>();
  style->SetSelectionStyle(gsdsClassicX);
  grid.SetDrawStyle(style.get());
  ExpectScreenShowsTheLook(grid, "a classic style taken");
  const QImage classic = items.Look();
  style->SetSelectionStyle(gsdsGridThemedX);
  const QImage gridThemed = items.Look();
  ASSERT_NE(gridThemed, classic);
  ExpectScreenShowsTheLook(grid, "the shared style changed");
  // The grid's own choice goes before the style's, and giving it up returns to the style.
  grid.SelectionDrawParams().SetSelectionStyle(gsdsClassicX);
  ExpectScreenShowsTheLook(grid, "the grid's own look");
  EXPECT_EQ(items.Look(), classic);
  grid.SelectionDrawParams().SetSelectionStyle(gsdsDefaultX);
  ExpectScreenShowsTheLook(grid, "the grid's own look given up");
  EXPECT_EQ(items.Look(), gridThemed);
  // The style goes while the grid shows: the grid paints on without it, then takes the default.
  style.reset();
  EXPECT_EQ(grid.DrawStyle(), nullptr);
  (void)items.Look();
  grid.SetDrawStyle(nullptr);
  EXPECT_EQ(grid.DrawStyle(), GridDefaultDrawStyleX());
  ExpectScreenShowsTheLook(grid, "the default style again");
  // The default changed while the grid shows, and a grid made afterwards takes it as it is.
  GridDefaultDrawStyleX()->SetSelectionStyle(gsdsClassicX);
  ExpectScreenShowsTheLook(grid, "the default style changed");
  EXPECT_EQ(items.Look(), classic);
  FocusedItems later;
  EXPECT_EQ(later.Look(), classic);
}

}  // namespace
}  // namespace velmora::grid
