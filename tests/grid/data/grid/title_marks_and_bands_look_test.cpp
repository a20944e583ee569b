// Titles read on grabbed pixels: the sort marker, the sort index and the filter mark stand at the
// title's trailing edge in either reading order, the mirror of where they stand left to right, as
// the title's filter button and picture already do; the bands of multi-level titles wear the
// colour the column defaults give the titles and stand over their columns in either direction.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"
#include "tests/support/pointer.h"

#include "grid/base/tools/graphics.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/head_tree.h"
#include "grid/data/grid/st_column_filter.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/base/tools/image_list.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <vector>

namespace velmora::grid {
namespace {

// The box of the title's dark pixels inside its frame, in the cell's own coordinates.
QRect DarkInk(const QImage& image, const QRect& cell) {
  QRect box;
  const QRect r = cell.adjusted(2, 2, -2, -2);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y).lightness() < 150) box |= QRect(x - cell.left(), y - cell.top(), 1, 1);
  return box;
}

// A blank caption leaves the marks alone in the Name title: right to left each stands as far
// from the cell's left edge as it stands from the right edge left to right (the index, when
// shown, farthest out and the sort marker beside it towards the middle).
TEST(TitleMarksMirrored, StandAtTheTrailingEdge) {
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> mark;
    // A digit's ink is not mirrored with its place: then only the marker's inner edge mirrors.
    bool digits = false;
  };
  const Case cases[] = {
      {"sort marker", [](RecordingGrid& g) { g.GetFieldColumns(QStringLiteral("Name"))->Title().SetSortMarker(smDownX); }},
      {"sort marker and index",
       [](RecordingGrid& g) {
         g.SetOptionsX(g.OptionsX() | dghMultiSortMarking);
         g.GetFieldColumns(QStringLiteral("Price"))->Title().SetSortMarker(smUpX);
         g.GetFieldColumns(QStringLiteral("Name"))->Title().SetSortMarker(smDownX);
       },
       true},
      {"filter mark",
       [](RecordingGrid& g) {
         g.STFilter().SetVisible(true);
         g.STFilter().SetLocation(stflInTitleFilterX);
         g.STFilter().SetFilterButtonDrawTime(fbdtWhenCellHotX);
         g.GetFieldColumns(QStringLiteral("Name"))->STFilter().SetExpressionText(QStringLiteral("item 1"));
       }},
  };
  ClassicLook classic;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRect ink[2];
    int width = 0;
    for (const bool rtl : {false, true}) {
      GridDb d(5);
      RecordingGrid grid;
      if (rtl) grid.setLayoutDirection(Qt::RightToLeft);
      ShowGrid(grid, d.source, 500, 200);
      d.items.Open();
      TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
      name->SetWidth(150);
      name->Title().SetCaption(QStringLiteral(" "));
      c.mark(grid);
      // The pointer over a record, away from the titles: no title is hot and shows its button.
      MovePointer(grid.viewport(), grid.CellRect(grid.IndicatorOffset() + 2, grid.TitleOffset() + 2).center());
      QApplication::processEvents();
      const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
      width = cell.width();
      ink[rtl] = DarkInk(grid.viewport()->grab().toImage(), cell);
    }
    ASSERT_FALSE(ink[0].isEmpty());
    ASSERT_GT(ink[0].left(), width / 2) << "left to right the marks stand in the right half";
    EXPECT_EQ(ink[1].right(), width - 1 - ink[0].left());
    EXPECT_EQ(ink[1].top(), ink[0].top());
    EXPECT_EQ(ink[1].height(), ink[0].height());
    if (c.digits) EXPECT_LT(ink[1].left(), width / 4);
    else EXPECT_EQ(ink[1].left(), width - 1 - ink[0].right());
  }
}

// The bands above the leaves take the column defaults' title colour, as the leaves below them
// do, whether that colour is set on the defaults or comes from the grid's title colour.
TEST(TitleBandsLook, WearTheColumnDefaultsTitleColour) {
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> colour;
  };
  const TColor yellow = TColor::Rgb(250, 240, 120);
  const Case cases[] = {
      {"set on the column defaults", [&](RecordingGrid& g) { g.ColumnDefValues().Title().SetColor(yellow); }},
      {"set on the grid's titles", [&](RecordingGrid& g) { g.TitleParams().SetColor(yellow); }},
  };
  ClassicLook classic;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(5);
    d.items.Open();
    RecordingGrid grid;
    ShowGrid(grid, d.source, 500, 200);
    grid.TitleParams().SetMultiTitle(true);
    grid.GetColumn(1)->Title().SetCaption(QStringLiteral("Item|Name"));
    grid.GetColumn(2)->Title().SetCaption(QStringLiteral("Item|Price"));
    c.colour(grid);
    QApplication::processEvents();
    const THeadTreeNode& band = *grid.HeadTree().Children[1];
    ASSERT_EQ(band.NodeText, QStringLiteral("Item"));
    const QImage image = grid.viewport()->grab().toImage();
    const QRect name = grid.CellRect(grid.IndicatorOffset() + 1, 0);
    const QColor expected = grid.Resolve(yellow);
    // The band's ground over the Name column, and the leaf's below it.
    EXPECT_EQ(GroundOf(image, QRect(name.left() + 2, name.top() + 2, name.width() - 4, band.NodeHeight - 4)), expected);
    EXPECT_EQ(GroundOf(image, QRect(name.left() + 2, name.top() + band.NodeHeight + 2, name.width() - 4,
                                    name.height() - band.NodeHeight - 4)),
              expected);
  }
}

// Right to left a band stands over its columns as it does left to right: its caption centred
// over all of them and no line of its own between them. Read in the band's rows, from the left
// edge of the columns it covers, the dark pixels of each pixel column are the same either way.
TEST(TitleBandsLook, RightToLeftStandOverTheirColumnsAsLeftToRight) {
  ClassicLook classic;
  std::vector<int> profile[2];
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    GridDb d(5);
    d.items.Open();
    RecordingGrid grid;
    if (rtl) grid.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(grid, d.source, 500, 200);
    grid.TitleParams().SetMultiTitle(true);
    grid.TitleParams().SetVertLines(true);
    grid.GetColumn(1)->Title().SetCaption(QStringLiteral("Item|Name"));
    grid.GetColumn(2)->Title().SetCaption(QStringLiteral("Item|Price"));
    grid.GetColumn(1)->SetWidth(150);
    grid.GetColumn(2)->SetWidth(60);
    QApplication::processEvents();
    const THeadTreeNode& band = *grid.HeadTree().Children[1];
    ASSERT_EQ(band.NodeText, QStringLiteral("Item"));
    const QImage image = grid.viewport()->grab().toImage();
    const QRect covered = grid.CellRect(grid.IndicatorOffset() + 1, 0) | grid.CellRect(grid.IndicatorOffset() + 2, 0);
    // Inside the band's outer lines: its caption, and a line between its columns if one is drawn.
    for (int x = covered.left() + 2; x < RightOf(covered) - 2; ++x) {
      int dark = 0;
      for (int y = covered.top() + 2; y < covered.top() + band.NodeHeight - 2; ++y)
        dark += image.pixelColor(x, y).lightness() < 128;
      profile[rtl].push_back(dark);
    }
  }
  ASSERT_GT(std::count_if(profile[0].begin(), profile[0].end(), [](int n) { return n > 0; }), 3);
  EXPECT_EQ(profile[1], profile[0]);
}

// A title too narrow for its picture beside its filter button: the picture stands under the
// button and the filter mark, which are drawn over the title's content, in either reading order.
TEST(TitleMarksCrowded, TheFilterButtonAndMarkStandOverThePicture) {
  ClassicLook classic;
  const QColor magenta(255, 0, 255);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    GridDb d(5);
    RecordingGrid grid;
    if (rtl) grid.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(grid, d.source, 500, 200);
    d.items.Open();
    TImageListX images{12, 12};
    QPixmap picture(12, 12);
    picture.fill(magenta);
    images.Add(picture);
    grid.SetTitleImages(&images);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->Title().SetCaption(QStringLiteral("商品™"));
    name->Title().SetImageIndex(0);
    name->Title().SetShowImageAndText(true);
    grid.STFilter().SetVisible(true);
    grid.STFilter().SetLocation(stflInTitleFilterX);
    grid.STFilter().SetFilterButtonDrawTime(fbdtAlwaysX);
    name->STFilter().SetExpressionText(QStringLiteral("item 1"));
    name->SetWidth(25);
    MovePointer(grid.viewport(), grid.CellRect(grid.IndicatorOffset() + 2, grid.TitleOffset() + 2).center());
    QApplication::processEvents();
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
    const QImage image = grid.viewport()->grab().toImage();
    ASSERT_GT(PixelsOf(image, cell, magenta), 0) << "the picture is drawn";
    const QRect button = grid.TitleFilterButtonRect(cell);
    ASSERT_FALSE(button.isEmpty());
    EXPECT_EQ(PixelsOf(image, button, magenta), 0);
    // The mark's six pixels wide top row, at the content's trailing corner beside the button.
    const QColor mark = grid.Resolve(MixColorsPercentX(grid.GridLineParams().GetActualDarkColor(), clBlack, 30));
    const QRect markRow(rtl ? RightOf(button) : button.left() - 6, cell.top(), 6, 6);
    EXPECT_GE(PixelsOf(image, markRow, mark), 6);
  }
}

// Three levels over a frozen column and a hidden one: right to left each band's caption stands
// in its columns' span where it stands left to right, and a grid turned right to left while shown
// paints its titles as one made so.
TEST(TitleBandsLook, ThreeLevelsOverFrozenAndHiddenColumnsMirror) {
  ClassicLook classic;
  struct Shot {
    QImage titles;
    QRect goods, item;  // the bands' rows over their shown columns
  };
  Shot shots[3];
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    GridDb d(5);
    d.items.Open();
    RecordingGrid grid;
    if (mode == 1) grid.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(grid, d.source, 600, 200);
    grid.TitleParams().SetMultiTitle(true);
    grid.TitleParams().SetVertLines(true);
    grid.TitleParams().SetHorzLines(true);
    const char* captions[] = {"商品|Item|Id", "商品|Item|Name™", "商品|Price", "商品|Qty"};
    const int widths[] = {70, 90, 80, 110};
    for (int c = 0; c < 4; ++c) {
      grid.GetColumn(c)->Title().SetCaption(QString::fromUtf8(captions[c]));
      grid.GetColumn(c)->SetWidth(widths[c]);
    }
    grid.GetColumn(2)->SetVisible(false);
    grid.SetFrozenCols(1);
    QApplication::processEvents();
    if (mode == 2) {
      grid.setLayoutDirection(Qt::RightToLeft);
      QApplication::processEvents();
    }
    const THeadTreeNode& goods = *grid.HeadTree().Children[0];
    ASSERT_EQ(goods.NodeText, QStringLiteral("商品"));
    ASSERT_EQ(goods.Children[0]->NodeText, QStringLiteral("Item"));
    const auto cell = [&](int c) { return grid.CellRect(grid.IndicatorOffset() + c, 0); };
    const QRect all = cell(0) | cell(1) | cell(3), pair = cell(0) | cell(1);
    Shot& s = shots[mode];
    s.titles = grid.viewport()->grab().toImage().copy(0, 0, grid.viewport()->width(), BottomOf(all));
    s.goods = QRect(all.left(), all.top(), all.width(), goods.NodeHeight);
    s.item = QRect(pair.left(), s.goods.bottom() + 1, pair.width(), goods.Children[0]->NodeHeight);
  }
  for (const auto band : {&Shot::goods, &Shot::item}) {
    const QRect ltr = shots[0].*band, rtl = shots[1].*band;
    const QRect inkLtr = DarkInk(shots[0].titles, ltr), inkRtl = DarkInk(shots[1].titles, rtl);
    ASSERT_FALSE(inkLtr.isEmpty());
    EXPECT_EQ(inkRtl, inkLtr) << "the caption's place in its band: left to right at " << inkLtr.x() << ","
                              << inkLtr.y() << " " << inkLtr.width() << "x" << inkLtr.height() << ", right to left at "
                              << inkRtl.x() << "," << inkRtl.y() << " " << inkRtl.width() << "x" << inkRtl.height();
  }
  int differing = 0;
  for (int y = 0; y < shots[1].titles.height(); ++y)
    for (int x = 0; x < shots[1].titles.width(); ++x) differing += shots[1].titles.pixel(x, y) != shots[2].titles.pixel(x, y);
  EXPECT_EQ(differing, 0) << "turned right to left while shown";
}

}  // namespace
}  // namespace velmora::grid
