// A column's picture before the text, painted in the cell and shown by the cell's editor: opening
// the editor over the cell must not move the picture, in either reading direction, in the first
// column behind a tree's or the groups' indent, with sunken cells or frozen columns.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/image_list.h"

#include <QImage>
#include <QPixmap>

#include <memory>

namespace velmora::grid {
namespace {

const QColor kRed(255, 0, 0);

// The first and last x of the rectangle with a red pixel.
std::pair<int, int> RedSpan(const QImage& image, const QRect& rect) {
  int first = -1, last = -1;
  for (int x = rect.left(); x <= rect.right(); ++x)
    if (PixelsOf(image, QRect(x, rect.top(), 1, rect.height()), kRed) > 0) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

// Gives the column a red 12-pixel picture before its text, every value showing it (a number
// picks its picture by its value).
struct RedPicture {
  explicit RedPicture(TColumnX* column) {
    QPixmap red(12, 12);
    red.fill(kRed);
    for (int i = 0; i < 8; ++i) images.Add(red);
    column->SetImageList(&images);
    column->SetShowImageAndText(true);
    column->SetNotInKeyListIndex(0);
  }
  TImageListX images{12, 12};
};

// Where the picture of the current cell stands with the editor closed, then open (F2), in the
// grid's own coordinates.
struct Spans {
  std::pair<int, int> painted, edited;
};
Spans PictureWithAndWithoutEditor(RecordingGrid& grid) {
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Escape);
  QApplication::processEvents();
  const QRect cell = grid.CellRect(grid.Col(), grid.Row()).translated(grid.viewport()->pos());
  Spans s;
  s.painted = RedSpan(grid.grab().toImage(), cell);
  QTest::keyClick(&grid, Qt::Key_F2);
  const bool open = QTest::qWaitFor([&] { return grid.InplaceEditor() && grid.InplaceEditor()->isVisible(); });
  EXPECT_TRUE(open);
  QApplication::processEvents();
  s.edited = RedSpan(grid.grab().toImage(), cell);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, Qt::Key_Escape);
  QApplication::processEvents();
  return s;
}

// `slack`: the sunken cell's frame insets the painted picture by a pixel the editor, lying over
// the frame, does not keep.
void ExpectSameSpan(const Spans& s, int slack = 0) {
  ASSERT_GE(s.painted.first, 0) << "no picture painted";
  ASSERT_GE(s.edited.first, 0) << "no picture in the editor";
  EXPECT_LE(std::abs(s.edited.first - s.painted.first), slack) << s.edited.first << " vs " << s.painted.first;
  EXPECT_LE(std::abs(s.edited.second - s.painted.second), slack) << s.edited.second << " vs " << s.painted.second;
}

TEST(PictureUnderTheEditor, StandsWhereTheCellPaintedIt) {
  struct Case {
    const char* what;
    bool rtl;
    bool sunken;
    int frozen;
  } cases[] = {
      {"left to right", false, false, 0},           {"right to left", true, false, 0},
      {"sunken, left to right", false, true, 0},    {"sunken, right to left", true, true, 0},
      {"frozen, left to right", false, false, 2},   {"frozen, right to left", true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d{5};
    RecordingGrid grid;
    d.items.Open();
    if (c.rtl) grid.setLayoutDirection(Qt::RightToLeft);
    if (c.sunken) grid.SetOptionsX(grid.OptionsX() | dghData3D);
    ShowGrid(grid, d.source, 500, 220);
    if (c.frozen) grid.SetFrozenCols(c.frozen);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(160);
    RedPicture picture(name);
    grid.SetSelectedIndex(name->Index());
    QApplication::processEvents();
    ExpectSameSpan(PictureWithAndWithoutEditor(grid), c.sunken ? 1 : 0);
  }
}

// The text's ink in the open editor over the current cell: its left end in the grid's coordinates.
int EditorTextLeft(RecordingGrid& grid) {
  const QRect cell = grid.CellRect(grid.Col(), grid.Row()).translated(grid.viewport()->pos());
  const QImage shot = grid.grab().toImage();
  const QRgb ground = GroundOf(shot, cell).rgb() & 0xFFFFFF;
  for (int x = cell.left() + 1; x < cell.right(); ++x)
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
      const QRgb c = shot.pixel(x, y) & 0xFFFFFF;
      // The caret is a single line, the text's letters are not.
      if (c != ground && c != (kRed.rgb() & 0xFFFFFF) && (shot.pixel(x + 1, y) & 0xFFFFFF) != ground) return x;
    }
  return -1;
}

// A column's pictures taken away while its cell's editor shows one: the editor drops the picture
// and writes its text where an editor of a column without pictures does, whether the list is
// unset or destroyed under the column.
TEST(PictureUnderTheEditor, GoesFromTheOpenEditorWithTheColumnsList) {
  const auto openEditor = [](RecordingGrid& grid) {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    return QTest::qWaitFor([&] { return grid.InplaceEditor() && grid.InplaceEditor()->isVisible(); });
  };
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "list destroyed" : "list unset");
    GridDb d{5};
    RecordingGrid grid;
    d.items.Open();
    ShowGrid(grid, d.source, 500, 220);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(160);
    grid.SetSelectedIndex(name->Index());
    QApplication::processEvents();
    ASSERT_TRUE(openEditor(grid));
    QApplication::processEvents();
    const int plainLeft = EditorTextLeft(grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    auto picture = std::make_unique<RedPicture>(name);
    ASSERT_TRUE(openEditor(grid));
    QApplication::processEvents();
    const QRect cell = grid.CellRect(grid.Col(), grid.Row()).translated(grid.viewport()->pos());
    ASSERT_GT(PixelsOf(grid.grab().toImage(), cell, kRed), 0) << "no picture in the editor";
    ASSERT_GT(EditorTextLeft(grid), plainLeft) << "the picture leaves the text where it was";
    if (destroyed) picture.reset();
    else name->SetImageList(nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(grid.InplaceEditor()->isVisible());
    EXPECT_EQ(PixelsOf(grid.grab().toImage(), cell, kRed), 0);
    EXPECT_EQ(EditorTextLeft(grid), plainLeft) << "the text keeps the picture's room";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

TEST(PictureUnderTheEditor, StandsWhereTheCellPaintedItBehindTheTreeIndent) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TagTreeGrid t({"a", "b", "c"}, {0, 1, 0});
    if (rtl) t.grid.setLayoutDirection(Qt::RightToLeft);
    TColumnX* first = t.grid.VisibleColumnsList().GetColumn(0);
    first->SetWidth(160);
    RedPicture picture(first);
    t.grid.SetSelectedIndex(first->Index());
    QApplication::processEvents();
    ExpectSameSpan(PictureWithAndWithoutEditor(t.grid));
  }
}

class PictureUnderTheEditorGrouped : public GroupedByCatGrid {};

TEST_F(PictureUnderTheEditorGrouped, StandsWhereTheCellPaintedItBehindTheGroupIndent) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    TColumnX* first = grid_.VisibleColumnsList().GetColumn(0);
    first->SetWidth(160);
    RedPicture picture(first);
    GoToFlat(1);
    grid_.SetSelectedIndex(first->Index());
    QApplication::processEvents();
    ExpectSameSpan(PictureWithAndWithoutEditor(grid_));
    first->SetImageList(nullptr);
  }
}

}  // namespace
}  // namespace velmora::grid
