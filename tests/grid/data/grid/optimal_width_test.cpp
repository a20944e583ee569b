// The optimal width a column measures for itself: the widest of its title, its records and its
// footer text, within its limits.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"

#include <QTest>

#include <QFontMetrics>

namespace velmora::grid {
namespace {

// Each case starts the Name column at width 20, sets its caption, footer and limits, and calls
// OptimizeWidth. The width must then reach the records' text (capped by a maximum), reach the long
// text where the case asks for it, hit an exact value where one is given, and match the width the
// grid itself reports for that column.
TEST(OptimalWidth, TheWidestOfTitleRecordsAndFooterWithinTheLimits) {
  const QString longText = QStringLiteral("a text much longer than any of the names");
  struct Case {
    const char* what;
    const char* caption;  // null: the field name
    const char* footer;   // null: no footer text
    int maxWidth, minWidth;
    // Only -1 adds a check. A value of 0 leaves the case to the records bound at the later check.
    int expectedAtLeast;  // text measured: -1 for the long text's width + 5
    int expectedExactly;  // 0: not checked
  } cases[] = {
      {"records", nullptr, nullptr, 0, 0, 0, 0},
      {"long title", "a text much longer than any of the names", nullptr, 0, 0, -1, 0},
      {"long footer", nullptr, "a text much longer than any of the names", 0, 0, -1, 0},
      {"footer capped by the maximum", nullptr, "a text much longer than any of the names", 60, 0, 0, 60},
      {"a minimum above the contents", nullptr, nullptr, 0, 250, 0, 250},
  };
  for (const Case& c : cases) {
    // A fresh dataset and grid for each case, so that no caption, footer or limit carries over
    // into the next case.
    GridDb d{4};
    d.items.Open();
    RecordingGrid grid;
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source, 600, 200);
    TColumnX* name = grid.GetColumn(1);
    // 20 is narrower than any expected result, so each check shows that OptimizeWidth widened the
    // column.
    name->SetWidth(20);
    if (c.caption) name->Title().SetCaption(QString::fromUtf8(c.caption));
    if (c.footer) {
      name->Footer().SetValueType(fvtStaticText);
      name->Footer().SetValue(QString::fromUtf8(c.footer));
    }
    // A limit of 0 counts as no limit in the expectations below. In the "footer capped" case, the
    // maximum of 60 wins over the wider footer text, so the width is exactly 60 and the lower
    // bound is min(records, 60).
    name->SetMaxWidth(c.maxWidth);
    name->SetMinWidth(c.minWidth);
    name->OptimizeWidth();
    QApplication::processEvents();
    const int records = QFontMetrics(name->Font().Font).horizontalAdvance(QStringLiteral("item 4")) + 5;
    EXPECT_GE(name->GetWidth(), c.maxWidth > 0 ? std::min(records, c.maxWidth) : records) << c.what;
    if (c.expectedAtLeast == -1) {
      // Only the long-title case sets a caption, so it is measured in the title font. The
      // long-footer case falls to the footer font.
      const QFont font = c.caption ? name->Title().Font().Font : name->Footer().Font().Font;
      EXPECT_GE(name->GetWidth(), QFontMetrics(font).horizontalAdvance(longText) + 5) << c.what;
    }
    if (c.expectedExactly) {
      EXPECT_EQ(name->GetWidth(), c.expectedExactly) << c.what;
    }
    // Grid columns count the indicator, so Name, column 1 of the columns, is grid column 1 +
    // IndicatorOffset().
    EXPECT_EQ(grid.GetColWidths(1 + grid.IndicatorOffset()), name->GetWidth()) << c.what;
  }
}

// The same words with each kind of line end, and with a blank where the line end is.
const struct {
  const char* what;
  QString text;
} kMeasuredLineEnds[] = {
    {"return", QStringLiteral("Wide\rname")},
    {"feed", QStringLiteral("Wide\nname")},
    {"pair", QStringLiteral("Wide\r\nname")},
};

// Each return and each line feed becomes one blank, so "Wide\r\nname" turns into "Wide" and "name"
// with two blanks between them.
QString LineEndsToBlanks(QString text) {
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n') c = u' ';
  return text;
}

// The width a double click on the Name column's title border gives it.
int WidthFromBorderDoubleClick(RecordingGrid& grid, TColumnX* name) {
  // Starting at 20 makes the double click widen the column. This only works where the caller has
  // set dghDblClickOptimizeColWidth.
  name->SetWidth(20);
  QApplication::processEvents();
  const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
  // Title row 0, one pixel past the title cell's right edge, lands on the border between Name and
  // the next column.
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 1, title.center().y()));
  QApplication::processEvents();
  return name->GetWidth();
}

TEST(OptimalWidth, OneLineTitleFooterAndRecordsFitTheirLineEndsAsBlanks) {
  for (const auto& e : kMeasuredLineEnds) {
    SCOPED_TRACE(e.what);
    for (const char* part : {"title", "footer", "record"}) {
      SCOPED_TRACE(part);
      GridDb d{2};
      d.items.Open();
      RecordingGrid grid;
      grid.SetFooterRowCount(1);
      grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
      ShowGrid(grid, d.source, 600, 200);
      TColumnX* name = grid.GetColumn(1);
      // Each part gets a tail longer than the records, so that the changed part, not the item
      // texts, decides the width. The record part edits and posts the first record.
      const auto set = [&](const QString& text) {
        if (QByteArray(part) == "title") name->Title().SetCaption(text + QStringLiteral(" a title longer than items"));
        if (QByteArray(part) == "footer") {
          name->Footer().SetValueType(fvtStaticText);
          name->Footer().SetValue(text + QStringLiteral(" a footer longer than items"));
        }
        if (QByteArray(part) == "record") {
          d.items.First();
          d.items.Edit();
          d.F("Name")->SetAsString(text + QStringLiteral(" a record longer than items"));
          d.items.Post();
        }
        QApplication::processEvents();
      };
      set(LineEndsToBlanks(e.text));
      const int blanks = WidthFromBorderDoubleClick(grid, name);
      set(e.text);
      // Equal widths show that the line ends are measured as blanks would be.
      EXPECT_EQ(WidthFromBorderDoubleClick(grid, name), blanks);
    }
  }
}

// A wrapped title breaks at a lone return as at a line feed; the widest line sets the width.
TEST(OptimalWidth, MultiLevelTitleBreaksAtALoneReturnAsAtALineFeed) {
  // Column 2 shares the "Goods" band with column 1, so only the part after the bar is column 1's
  // own title.
  const auto measure = [](const QString& caption) {
    GridDb d{2};
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
    ShowGrid(grid, d.source, 600, 200);
    grid.TitleParams().SetMultiTitle(true);
    grid.GetColumn(1)->Title().SetCaption(caption);
    grid.GetColumn(2)->Title().SetCaption(QStringLiteral("Goods|Price"));
    QApplication::processEvents();
    // Row 1 counts only when the titles take more than one row.
    const int height = grid.GetCellRowHeights(0) + (grid.TitleOffset() > 1 ? grid.GetCellRowHeights(1) : 0);
    return std::pair{height, WidthFromBorderDoubleClick(grid, grid.GetColumn(1))};
  };
  const auto feeds = measure(QStringLiteral("Goods|Name\nof the goods on sale"));
  const auto single = measure(QStringLiteral("Goods|Name of the goods on sale"));
  // This proves that a line feed adds height, so the equal heights below show that the lone return
  // broke the line too.
  EXPECT_GT(feeds.first, single.first) << "a line feed adds a line";
  const auto returns = measure(QStringLiteral("Goods|Name\rof the goods on sale"));
  EXPECT_EQ(returns.first, feeds.first) << "title height";
  EXPECT_EQ(returns.second, feeds.second) << "fitted width";
}

}  // namespace
}  // namespace velmora::grid
