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

// A list that changes under an open editor (a picture added) leaves what the user typed there,
// its selection and its caret alone, and the picture in place.
TEST(PictureUnderTheEditor, AChangingListLeavesTheTypedTextAlone) {
  GridDb d{5};
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 500, 220);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetWidth(160);
  RedPicture picture(name);
  grid.SetSelectedIndex(name->Index());
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.InplaceEditor() && grid.InplaceEditor()->isVisible(); }));
  QWidget* body = QApplication::focusWidget();
  ASSERT_NE(body, nullptr);
  QTest::keyClick(body, Qt::Key_End);
  QTest::keyClicks(body, QStringLiteral("xyz"));
  QTest::keyClick(body, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(body, Qt::Key_Left, Qt::ShiftModifier);
  QApplication::processEvents();
  TInplaceEdit* editor = grid.InplaceEditor();
  const QString text = editor->Text();
  const int selStart = editor->SelStart(), selLength = editor->SelLength();
  ASSERT_TRUE(text.endsWith(QStringLiteral("xyz")));
  ASSERT_EQ(selLength, 2);
  const QRect cell = grid.CellRect(grid.Col(), grid.Row()).translated(grid.viewport()->pos());
  const auto redBefore = RedSpan(grid.grab().toImage(), cell);
  QPixmap blue(12, 12);
  blue.fill(Qt::blue);
  picture.images.Add(blue);
  QApplication::processEvents();
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Text(), text);
  EXPECT_TRUE(editor->Modified());
  EXPECT_EQ(editor->SelStart(), selStart);
  EXPECT_EQ(editor->SelLength(), selLength);
  EXPECT_EQ(QApplication::focusWidget(), body);
  EXPECT_EQ(RedSpan(grid.grab().toImage(), cell), redBefore);
  QTest::keyClick(body, Qt::Key_Escape);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, Qt::Key_Escape);
}

// The list going with the window that holds the grid while the cell's editor is open, before or
// after the grid, or while the grid is hidden: nothing is read from what is already gone, and a
// grid shown again edits without the picture's room.
TEST(PictureUnderTheEditor, AListGoingWithTheWindowOrTheHiddenGrid) {
  enum Owner { kGrid, kWindowBefore, kWindowAfter, kHiddenGrid };
  for (const Owner owner : {kGrid, kWindowBefore, kWindowAfter, kHiddenGrid}) {
    SCOPED_TRACE(int(owner));
    GridDb d{5};
    d.items.Open();
    auto window = std::make_unique<QWidget>();
    window->resize(520, 240);
    TImageListX* images = nullptr;
    if (owner == kWindowBefore) images = new TImageListX(12, 12, window.get());
    auto* grid = new RecordingGrid;
    grid->setParent(window.get());
    grid->setGeometry(0, 0, 500, 220);
    if (owner == kGrid) images = new TImageListX(12, 12, grid);
    if (owner == kWindowAfter || owner == kHiddenGrid) images = new TImageListX(12, 12, window.get());
    QPixmap red(12, 12);
    red.fill(kRed);
    for (int i = 0; i < 8; ++i) images->Add(red);
    grid->SetDataSource(&d.source);
    TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(160);
    name->SetImageList(images);
    name->SetShowImageAndText(true);
    name->SetNotInKeyListIndex(0);
    ASSERT_TRUE(ShowActive(window.get()));
    grid->SetSelectedIndex(name->Index());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->InplaceEditor() && grid->InplaceEditor()->isVisible(); }));
    if (owner == kHiddenGrid) {
      grid->hide();
      delete images;
      QApplication::processEvents();
      grid->show();
      grid->setFocus();
      QApplication::processEvents();
      if (!grid->InplaceEditor()->isVisible()) QTest::keyClick(grid, Qt::Key_F2);
      ASSERT_TRUE(QTest::qWaitFor([&] { return grid->InplaceEditor() && grid->InplaceEditor()->isVisible(); }));
      const QRect cell = grid->CellRect(grid->Col(), grid->Row()).translated(grid->viewport()->pos());
      EXPECT_EQ(PixelsOf(grid->grab().toImage(), cell, kRed), 0);
    }
    window.reset();
    QApplication::processEvents();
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
