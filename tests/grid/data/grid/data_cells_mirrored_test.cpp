// Data cells right to left as a user reads them: the text, the picture before the text and the
// typed prefix of an incremental search all stand where the reading starts, at the cell's right.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/image_list.h"
#include "grid/data/grid/grid_startup.h"

#include <QImage>
#include <QScopeGuard>
#include <QPixmap>

#include <functional>
#include <vector>

namespace velmora::grid {
namespace {

// The leftmost and rightmost columns of the rectangle holding a pixel unlike the ground (and
// unlike `other`, a picture's colour, when given).
std::pair<int, int> InkSpan(const QImage& image, const QRect& rect, QRgb ground, QRgb other = 0) {
  int first = -1, last = -1;
  for (int x = rect.left(); x <= rect.right(); ++x)
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      if (const QRgb c = image.pixel(x, y) & 0xFFFFFF;
          c != (ground & 0xFFFFFF) && (other == 0 || c != (other & 0xFFFFFF))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

class MirroredDataCells : public ::testing::Test {
 protected:
  void Show(bool rtl) {
    d.items.Open();
    grid.SetOptions(grid.Options() & ~dgEditing);
    if (rtl) grid.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(grid, d.source, 500, 220);
    name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(200);
    QApplication::processEvents();
  }
  QRect Cell(int dataRow) { return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow); }
  QImage Shot() {
    QApplication::processEvents();
    return grid.viewport()->grab().toImage();
  }

  GridDb d{5};
  RecordingGrid grid;
  TColumnX* name = nullptr;
};

// The picture before the text leads the reading: at the left edge left to right, at the right
// edge right to left, where the cell's editor leaves room for it too.
TEST_F(MirroredDataCells, ThePictureBeforeTheTextStandsAtTheLeadingEdge) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    GridDb local{5};
    RecordingGrid own;
    local.items.Open();
    own.SetOptions(own.Options() & ~dgEditing);
    if (rtl) own.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(own, local.source, 500, 220);
    TColumnX* column = own.GetFieldColumns(QStringLiteral("Name"));
    column->SetWidth(200);
    TImageListX images(12, 12);
    QPixmap red(12, 12);
    red.fill(QColor(255, 0, 0));
    images.Add(red);
    column->SetImageList(&images);
    column->SetShowImageAndText(true);
    column->SetNotInKeyListIndex(0);
    QApplication::processEvents();
    const QImage image = own.viewport()->grab().toImage();
    // A row that is not the current one keeps its plain colours.
    const QRect cell = own.CellRect(own.IndicatorOffset() + column->Index(), own.TitleOffset() + 2);
    const QRect leading = rtl ? QRect(cell.right() - 20, cell.top(), 20, cell.height())
                              : QRect(cell.left(), cell.top(), 20, cell.height());
    const QRect trailing = rtl ? QRect(cell.left(), cell.top(), 20, cell.height())
                               : QRect(cell.right() - 20, cell.top(), 20, cell.height());
    EXPECT_GT(PixelsOf(image, leading, QColor(255, 0, 0)), 50);
    EXPECT_EQ(PixelsOf(image, trailing, QColor(255, 0, 0)), 0);
    // The text follows the picture and does not run under it.
    const QRgb ground = own.Resolve(own.Color()).rgb();
    const auto [first, last] = InkSpan(image, cell.adjusted(0, 2, -1, -3), ground, qRgb(255, 0, 0));
    ASSERT_GE(first, 0);
    if (rtl) EXPECT_LT(last, cell.right() - 12);
    else EXPECT_GT(first, cell.left() + 12);
    column->SetImageList(nullptr);
  }
}

// The leftmost and rightmost columns where two pictures of one cell differ.
std::pair<int, int> DifferenceSpan(const QImage& a, const QImage& b) {
  int first = -1, last = -1;
  for (int x = 0; x < a.width(); ++x)
    for (int y = 0; y < a.height(); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Right to left, a title, a record's text and a footer stand where their alignment puts them
// whether or not their end ellipsis is on, as long as the text fits: the ellipsis changes how a
// text that does not fit ends, not where a text that fits stands. (The two ways of drawing round
// a text's width each their own way, and a right-aligned line ends 3 pixels before the edge one
// way, the cell's margin before it the other.)
TEST_F(MirroredDataCells, AFittingTextStandsAtOnePlaceWithOrWithoutItsEndEllipsis) {
  Show(true);
  grid.SetFooterRowCount(1);
  name->Footer().SetValueType(fvtStaticText);
  struct Part {
    const char* what;
    std::function<void(bool)> setEllipsis;
    std::function<void(bool)> showText;  // off: the cell as it looks without its text
    std::function<QRect()> cell;
  } parts[] = {
      {"title", [&](bool on) { name->Title().SetEndEllipsis(on); },
       [&](bool on) { name->Title().SetCaption(on ? QStringLiteral("Name") : QStringLiteral(" ")); },
       [&] { return grid.CellRect(grid.IndicatorOffset() + name->Index(), 0); }},
      {"record", [&](bool on) { name->SetEndEllipsis(on); },
       [](bool) {},  // judged against its plain ground instead
       [&] { return Cell(2); }},
      {"footer", [&](bool on) { name->Footer().SetEndEllipsis(on); },
       [&](bool on) { name->Footer().SetValue(on ? QStringLiteral("total") : QString()); },
       [&] { return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.RowCount()); }},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.what);
    const bool record = std::string(part.what) == "record";
    part.showText(false);
    const QImage blank = Shot().copy(part.cell());
    part.showText(true);
    const int lead = part.cell().width();
    int left = -1, right = -1;
    for (const FieldAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
      SCOPED_TRACE(testing::Message() << "aligned " << int(alignment));
      name->SetAlignment(alignment);
      name->Title().SetAlignment(alignment);
      name->Footer().SetAlignment(alignment);
      std::pair<int, int> spans[2];
      for (const bool on : {false, true}) {
        part.setEllipsis(on);
        const QImage look = Shot().copy(part.cell());
        spans[on] = record ? InkSpan(look, look.rect().adjusted(1, 2, -2, -3), look.pixel(1, look.height() / 2))
                           : DifferenceSpan(look, blank);
        ASSERT_GE(spans[on].first, 0) << "ellipsis " << on;
      }
      part.setEllipsis(false);
      const int tolerance = alignment == taLeftJustify ? 0 : alignment == taCenter ? 1 : 3;
      EXPECT_LE(std::abs(spans[0].first - spans[1].first), tolerance)
          << "without the ellipsis from " << spans[0].first << ", with it from " << spans[1].first;
      EXPECT_LE(std::abs(spans[0].second - spans[1].second), tolerance);
      if (alignment == taLeftJustify) left = spans[0].first;
      if (alignment == taRightJustify) right = spans[0].second;
    }
    // The alignment moves the text: left-aligned starts in the cell's left half, right-aligned
    // ends in its right half.
    EXPECT_LT(left, lead / 2);
    EXPECT_GT(right, lead / 2);
  }
}

// The typed prefix covers the first letters of the text wherever the text stands.
TEST_F(MirroredDataCells, TheTypedPrefixCoversTheStartOfTheTextRightToLeft) {
  const int savedTimeout = DBGridGlobals().IncSearchTimeoutMs;
  DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
  struct Case {
    FieldAlignment alignment;
    const char* what;
  } cases[] = {{taLeftJustify, "left"}, {taRightJustify, "right"}, {taCenter, "centre"}};
  Show(true);
  grid.SetOptions(grid.Options() | dgAlwaysShowSelection);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  grid.SetSelectedIndex(name->Index());
  grid.setFocus();
  const QFontMetrics fm(name->Font().Font);
  const int prefix = fm.horizontalAdvance(QStringLiteral("it"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    name->SetAlignment(c.alignment);
    QTest::keyClick(&grid, Qt::Key_Escape);
    // The text's place before the search paints anything over it.
    const QRect cell = Cell(0);
    const QImage plain = Shot();
    const QRgb ground = plain.pixel(cell.left() + 1, cell.center().y());
    const auto [first, last] = InkSpan(plain, cell.adjusted(1, 2, -2, -3), ground);
    ASSERT_GE(first, 0);
    QTest::keyClick(&grid, Qt::Key_I);
    QTest::keyClick(&grid, Qt::Key_T);
    ASSERT_EQ(grid.IncrementalSearchText(), QStringLiteral("it"));
    const QImage shot = Shot();
    const auto [yellowFirst, yellowLast] = [&] {
      int f = -1, l = -1;
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (PixelsOf(shot, QRect(x, cell.top(), 1, cell.height()), QColor(Qt::yellow)) > 0) {
          if (f < 0) f = x;
          l = x;
        }
      return std::pair(f, l);
    }();
    ASSERT_GE(yellowFirst, 0);
    // "item 1" reads left to right inside the cell: its first two letters are its left end.
    EXPECT_LE(std::abs(yellowFirst - first), 2) << yellowFirst << " vs text from " << first;
    EXPECT_LE(yellowLast, first + prefix + 2);
    EXPECT_LE(last, cell.right());
  }
  QTest::keyClick(&grid, Qt::Key_Escape);
  DBGridGlobals().IncSearchTimeoutMs = savedTimeout;
}

// A text that reads right to left starts at its right end: the typed prefix covers that end,
// in a left-to-right grid as in a mirrored one.
TEST(IncSearchRightToLeftText, ThePrefixCoversTheFirstLettersAtTheTextsRightEnd) {
  const int savedTimeout = DBGridGlobals().IncSearchTimeoutMs;
  DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
  // Back for the tests after, also when this one stops early.
  const auto restore = qScopeGuard([savedTimeout] { DBGridGlobals().IncSearchTimeoutMs = savedTimeout; });
  const QString arabic = QString::fromUtf8("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");  // a greeting, four letters
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "mirrored grid" : "left-to-right grid");
    GridDb d{3};
    d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 2"), {Variant(arabic)});
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    if (rtl) grid.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(grid, d.source, 500, 220);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(200);
    grid.SetSelectedIndex(name->Index());
    grid.setFocus();
    QApplication::processEvents();
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + 1);
    const QImage plain = grid.viewport()->grab().toImage();
    const QRgb ground = plain.pixel(cell.left() + 1, cell.center().y());
    const auto [first, last] = InkSpan(plain, cell.adjusted(1, 2, -2, -3), ground);
    // A font set without Arabic draws nothing to judge the prefix by.
    if (first < 0) GTEST_SKIP() << "no font of this set draws Arabic";
    // Typed on an Arabic keyboard: each key brings its letter.
    for (const QChar letter : arabic.left(2))
      QTest::sendKeyEvent(QTest::Click, &grid, Qt::Key(letter.unicode()), QString(letter), Qt::NoModifier);
    ASSERT_EQ(grid.IncrementalSearchText(), arabic.left(2));
    ASSERT_EQ(grid.Row(), grid.TitleOffset() + 1);
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    int yellowFirst = -1, yellowLast = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (PixelsOf(shot, QRect(x, cell.top(), 1, cell.height()), QColor(Qt::yellow)) > 0) {
        if (yellowFirst < 0) yellowFirst = x;
        yellowLast = x;
      }
    ASSERT_GE(yellowFirst, 0);
    EXPECT_LE(std::abs(yellowLast - last), 2) << "yellow ends at " << yellowLast << ", the text at " << last;
    EXPECT_GT(yellowFirst, first + 2) << "the prefix covers only the first letters";
    QTest::keyClick(&grid, Qt::Key_Escape);
  }
}

}  // namespace
}  // namespace velmora::grid
