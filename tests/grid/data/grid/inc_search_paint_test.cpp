// What a running incremental search paints: the glyph kind of the current record's indicator,
// the box of the typed prefix for each alignment, and on a shown grid over SQLite the yellow
// prefix over the start of a right-aligned text and the yellow indicator arrow.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_startup.h"
#include "grid/data/grid/inc_search_paint.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

TEST(IncSearchPaint, IndicatorGlyphKinds) {
  struct Case {
    DataSetState state;
    bool selected, searching;
    TIndicatorGlyphKindX kind;
  } cases[] = {
      {dsBrowse, false, false, igkCurrentX},   {dsBrowse, true, false, igkSelectedX},
      {dsBrowse, true, true, igkSelectedX},    {dsBrowse, false, true, igkIncSearchX},
      {dsEdit, false, true, igkEditX},         {dsInsert, true, false, igkInsertX},
      {dsInactive, false, true, igkCurrentX},
  };
  for (const Case& c : cases) EXPECT_EQ(IndicatorGlyphKindX(c.state, c.selected, c.searching), c.kind) << int(c.state);
}

TEST(IncSearchPaint, ThePrefixSitsOverTheStartOfTheText) {
  const QFontMetrics fm(QApplication::font());
  const QString text = QStringLiteral("banana split");
  const QRect cell(10, 20, 200, fm.height() + 4);
  const int full = fm.horizontalAdvance(text), two = fm.horizontalAdvance(text.left(2));
  struct Case {
    int alignment;
    int left;  // where the prefix starts
  } cases[] = {
      {0, 10 + 2},
      {1, 10 + 200 - full - 3},
      {2, 10 + 100 - full / 2},
  };
  for (const Case& c : cases) {
    const QRect box = IncSearchPrefixBoxX(cell, 2, 2, text, 2, c.alignment, 0, fm);
    EXPECT_EQ(box, QRect(c.left, 22, two, fm.height())) << c.alignment;
  }
  EXPECT_TRUE(IncSearchPrefixBoxX(cell, 2, 2, text, 0, 0, 0, fm).isEmpty());
  // A prefix longer than the text covers the text.
  EXPECT_EQ(IncSearchPrefixBoxX(cell, 2, 2, QStringLiteral("ab"), 5, 0, 0, fm).width(),
            fm.horizontalAdvance(QStringLiteral("ab")));
}

class IncSearchLookTest : public ::testing::Test {
 protected:
  IncSearchLookTest() {
    DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
    d.items.Open();
    // The prefix shows while the grid has the focus or always shows its selection; the second
    // keeps the picture independent of window activation.
    grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    ShowGrid(grid, d.source, 500, 220);
    grid.GetColumn(1)->SetAlignment(taRightJustify);
    grid.SetSelectedIndex(1);
    grid.setFocus();
    QApplication::processEvents();
  }
  ~IncSearchLookTest() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  QImage Shot() { return grid.viewport()->grab().toImage(); }
  int YellowIn(const QImage& shot, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += shot.pixelColor(x, y) == QColor(Qt::yellow);
    return n;
  }

  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
  GridDb d{5};
  RecordingGrid grid;
};

TEST_F(IncSearchLookTest, TheTypedPrefixIsYellowWhereTheRightAlignedTextStarts) {
  const QRect cell = grid.CellRect(2, grid.TitleOffset());
  const QRect indicator = grid.CellRect(0, grid.TitleOffset());
  EXPECT_EQ(YellowIn(Shot(), cell), 0);
  QTest::keyClick(&grid, Qt::Key_I);
  QTest::keyClick(&grid, Qt::Key_T);
  ASSERT_EQ(grid.IncrementalSearchText(), QStringLiteral("it"));
  const QImage shot = Shot();
  const QFontMetrics fm(grid.GetColumn(1)->Font().Font);
  const int textLeft = cell.right() - fm.horizontalAdvance(QStringLiteral("item 1")) - 3;
  const int prefix = fm.horizontalAdvance(QStringLiteral("it"));
  // Yellow from where "item 1" begins, for the width of "it"; the cell's right end stays plain.
  EXPECT_GT(YellowIn(shot, QRect(textLeft + 1, cell.top() + 2, prefix - 2, cell.height() - 4)), prefix);
  EXPECT_EQ(YellowIn(shot, QRect(textLeft + prefix + 1, cell.top(), cell.right() - textLeft - prefix - 1,
                                 cell.height())),
            0);
  EXPECT_GT(YellowIn(shot, indicator), 0);
  // Other rows show no prefix.
  EXPECT_EQ(YellowIn(shot, grid.CellRect(2, grid.TitleOffset() + 1)), 0);
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_EQ(YellowIn(Shot(), cell.united(indicator)), 0);
}

// The prefix shows only while the grid is its window's active control: with the selection
// always shown, a click into another control of the window leaves the grid's cell plain.
TEST(IncSearchPrefixFocus, ThePrefixGoesWhenAnotherControlOfTheWindowTakesTheFocus) {
  const int savedTimeout = DBGridGlobals().IncSearchTimeoutMs;
  DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
  GridDb d{5};
  d.items.Open();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new RecordingGrid;
  auto* other = new QLineEdit;
  layout->addWidget(grid);
  layout->addWidget(other);
  grid->SetOptions((grid->Options() & ~dgEditing) | dgAlwaysShowSelection);
  grid->SetOptionsX(grid->OptionsX() | dghIncSearch);
  grid->SetDataSource(&d.source);
  window.resize(500, 300);
  ASSERT_TRUE(ShowActive(grid));
  grid->SetSelectedIndex(1);
  const auto yellow = [&] {
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect cell = grid->CellRect(2, grid->TitleOffset());
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) n += shot.pixelColor(x, y) == QColor(Qt::yellow);
    return n;
  };
  QTest::keyClick(grid, Qt::Key_I);
  ASSERT_EQ(grid->IncrementalSearchText(), QStringLiteral("i"));
  EXPECT_GT(yellow(), 0);
  QTest::mouseClick(other, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
  EXPECT_EQ(yellow(), 0);
  DBGridGlobals().IncSearchTimeoutMs = savedTimeout;
}

}  // namespace
}  // namespace velmora::grid
