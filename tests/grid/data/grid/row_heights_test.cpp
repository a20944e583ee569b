// Row heights as the user gets them: footer rows by their lines, fixed part or font; records'
// own heights following the fonts, the widths and the flat look; the grid line under each row;
// the first record of an empty table; and the open cell editor that stays on its cell while the
// rows around it change height.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/grid/grid_footer_params.h"
#include "grid/data/grid/grid_title_params.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QFontMetrics>

#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

QFont Enlarged(const QFont& font, int factor) {
  QFont big = font;
  if (big.pointSizeF() > 0)
    big.setPointSizeF(big.pointSizeF() * factor);
  else
    big.setPixelSize(big.pixelSize() * factor);
  return big;
}

// A font of the same size as `font` in another face the font set has.
QFont OtherFace(const QFont& font) {
  QFont other = font;
  other.setFamily(QFontInfo(font).family().contains(QLatin1String("Mono"), Qt::CaseInsensitive)
                      ? QStringLiteral("Sans Serif")
                      : QStringLiteral("Monospace"));
  other.setStyleHint(QFont::TypeWriter);
  return other;
}

class RowHeightsTest : public ::testing::Test {
 protected:
  // ID 1..n; Name "item i".
  void Open(int records, int width = 400, int height = 300) {
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 200}});
    for (int i = 1; i <= records; ++i) AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, width, height);
    grid.setFocus();
    QApplication::processEvents();
  }
  TColumnX* Name() { return grid.GetFieldColumns(QStringLiteral("Name")); }
  int NameCol() { return grid.IndicatorOffset() + Name()->Index(); }
  int FirstFooterRow() { return grid.RowCount(); }
  // Rows fitted to the Name text wrapped in a narrow column.
  void WrapNames(int width) {
    Name()->SetWordWrap(true);
    Name()->SetWidth(width);
    grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
    QApplication::processEvents();
  }
  void SetName(int recNo, const QString& text) {
    ds.SetRecNo(recNo);
    ds.Edit();
    ds.FieldByName(QStringLiteral("Name"))->SetValue(text);
    ds.Post();
    QApplication::processEvents();
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

// Every footer row has the height its settings give it, in the record window and over an
// in-memory table, whether the settings come before or after the grid is shown; the record
// window holds only the records that show whole above the footer rows.
TEST_F(RowHeightsTest, FooterRowsTakeTheirLinesTheirFixedPartOrTheirFontsLine) {
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> set;
    std::function<int(RecordingGrid&)> expected;
  };
  const Case cases[] = {
      {"two lines and 4 pixels in a larger footer font",
       [](RecordingGrid& g) {
         TFontX f = g.FooterParams().Font();
         f.Font = Enlarged(g.font(), 2);
         g.FooterParams().SetFont(f);
         g.FooterParams().SetRowLines(2);
         g.FooterParams().SetRowHeight(4);
       },
       [](RecordingGrid& g) {
         const QFontMetrics m(g.FooterParams().Font().Font);
         return 4 + 2 * (m.height() + std::max(0, m.leading()));
       }},
      {"a footer font of the grid's size in another face, tall data rows",
       [](RecordingGrid& g) {
         g.SetRowHeight(40);
         TFontX f = g.FooterParams().Font();
         f.Font = OtherFace(g.font());
         g.FooterParams().SetFont(f);
       },
       [](RecordingGrid& g) { return g.DataRowHeight(); }},
      {"a larger footer font",
       [](RecordingGrid& g) {
         TFontX f = g.FooterParams().Font();
         f.Font = Enlarged(g.font(), 2);
         g.FooterParams().SetFont(f);
       },
       [](RecordingGrid& g) {
         return QFontMetrics(g.FooterParams().Font().Font).height() + g.CellTextMargin();
       }},
  };
  for (const Case& c : cases) {
    for (const bool memTable : {false, true}) {
      for (const bool before : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << (memTable ? ", in-memory" : ", record window")
                                        << (before ? ", set before showing" : ", set when shown"));
        GridDb db(20);
        TMemTableDataX mem;
        MemTableDataSet memSet{&mem};
        DataSource memSource;
        RecordingGrid g;
        g.SetFooterRowCount(2);
        g.SetOptions(g.Options() | dgRowLines);
        if (before) c.set(g);
        if (memTable) {
          AddFields(mem, {{"ID", mfcNumeric, ftInteger}});
          for (int i = 1; i <= 20; ++i) AddRow(mem, {i});
          memSource.SetDataSet(&memSet);
          memSet.Open();
          ShowGrid(g, memSource, 400, 400);
        } else {
          ShowGrid(g, db.source, 400, 400);
          db.items.Open();
        }
        if (!before) c.set(g);
        QApplication::processEvents();
        const int expected = c.expected(g);
        for (int i = 0; i < 2; ++i) {
          EXPECT_EQ(g.GetCellRowHeights(g.RowCount() + i), expected) << "footer row " << i;
          EXPECT_EQ(g.GetRowHeights(g.RowCount() + i), expected + g.GridLineWidth()) << "footer row " << i;
        }
        // The footer rows stand whole inside the client, below the records.
        const TGridDrawInfoX info = g.CalcDrawInfo();
        EXPECT_LE(info.Vert.ContraEnd, g.viewport()->height());
        // Every record the window holds shows whole above them: none hides under a tall footer.
        if (!memTable) {
          EXPECT_EQ(info.Vert.LastFullCell, g.RowCount() - 1);
        }
        g.SetDataSource(nullptr);
      }
    }
  }
}

// The record window of a query holds exactly the records that show whole between the titles (and
// the filter row) and the footer rows, whatever height the footer rows take, at every client height
// around a whole row's step; walking down to the last record by keys keeps the current record in
// sight and on the dataset's record.
TEST(RecordWindowRows, HoldEveryWholeRowAboveTheFootersAndNoMore) {
  const auto footerFont = [](RecordingGrid& g, double factor) {
    TFontX f = g.FooterParams().Font();
    f.Font = g.font();
    if (f.Font.pointSizeF() > 0)
      f.Font.setPointSizeF(f.Font.pointSizeF() * factor);
    else
      f.Font.setPixelSize(std::max(1, int(f.Font.pixelSize() * factor)));
    g.FooterParams().SetFont(f);
  };
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> set;
  };
  const Case cases[] = {
      {"no footer rows", [](RecordingGrid& g) { g.SetFooterRowCount(0); }},
      {"two footer rows", [](RecordingGrid&) {}},
      {"footer rows of two lines and 4 pixels",
       [](RecordingGrid& g) {
         g.FooterParams().SetRowLines(2);
         g.FooterParams().SetRowHeight(4);
       }},
      {"a larger footer font", [&](RecordingGrid& g) { footerFont(g, 2.5); }},
      {"a smaller footer font", [&](RecordingGrid& g) { footerFont(g, 0.5); }},
      {"tall data rows over a smaller footer font",
       [&](RecordingGrid& g) {
         g.SetRowLines(3);
         footerFont(g, 0.6);
       }},
      {"a filter row and footer lines",
       [](RecordingGrid& g) {
         g.STFilter().SetVisible(true);
         g.FooterParams().SetRowLines(3);
       }},
      {"without row lines, footer lines",
       [](RecordingGrid& g) {
         g.SetOptions(g.Options() & ~dgRowLines);
         g.FooterParams().SetRowLines(2);
       }},
      {"row panels, footer lines",
       [](RecordingGrid& g) {
         g.RowPanel().SetActive(true);
         g.FooterParams().SetRowLines(2);
       }},
  };
  constexpr int kRecords = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb db(kRecords);
    RecordingGrid g;
    g.SetFooterRowCount(2);
    g.SetOptions(g.Options() | dgRowLines);
    c.set(g);
    ShowGrid(g, db.source, 400, 300);
    db.items.Open();
    QApplication::processEvents();
    const int step = g.GetRowHeights(g.TitleOffset());
    ASSERT_GT(step, 0);
    for (int extra = 0; extra <= step + 1; ++extra) {
      SCOPED_TRACE(testing::Message() << "grid height " << 300 + extra);
      g.resize(400, 300 + extra);
      QApplication::processEvents();
      const TGridDrawInfoX info = g.CalcDrawInfo();
      ASSERT_GT(g.RowCount(), g.TitleOffset());
      // Every record held shows whole ...
      EXPECT_EQ(info.Vert.LastFullCell, g.RowCount() - 1);
      EXPECT_LE(info.Vert.LastFullCellEnd, info.Vert.ContraStart);
      // ... and no further whole row would fit above the footers.
      EXPECT_LT(info.Vert.ContraStart - info.Vert.LastFullCellEnd, step);
      // The bar's page is the records shown.
      EXPECT_EQ(g.verticalScrollBar()->pageStep(), g.RowCount() - g.TitleOffset());
    }
    // A click into the bar's trough below the thumb moves one page: the records shown.
    ASSERT_EQ(db.items.RecNo(), 1);
    const int shown = g.RowCount() - g.TitleOffset();
    QScrollBar* bar = g.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect trough = ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage);
    ASSERT_FALSE(trough.isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, trough.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return db.items.RecNo() != 1; }));
    EXPECT_EQ(db.items.RecNo(), 1 + shown);
    db.items.First();
    QApplication::processEvents();
    g.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.hasFocus(); }));
    for (int i = 1; i < kRecords; ++i) {
      QTest::keyClick(&g, Qt::Key_Down);
      const TGridDrawInfoX info = g.CalcDrawInfo();
      ASSERT_EQ(db.items.RecNo(), i + 1);
      ASSERT_EQ(g.Row(), g.DataLinkX().ActiveRecord() + g.TitleOffset()) << "record " << i + 1;
      ASSERT_GE(g.Row(), g.TopRow()) << "record " << i + 1;
      ASSERT_LE(g.Row(), info.Vert.LastFullCell) << "record " << i + 1;
    }
    g.SetDataSource(nullptr);
  }
}

// A cell height the record asks for is the row's height plus the grid line under it, with and
// without the line.
TEST_F(RowHeightsTest, TheGridLineComesOnTopOfTheRecordsHeight) {
  grid.OnGetRowHeight = [](TCustomDBGridX*, int& height) { height = 20; };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(5);
  for (const bool lines : {true, false}) {
    SCOPED_TRACE(lines ? "row lines" : "no row lines");
    grid.SetOptions(lines ? grid.Options() | dgRowLines : grid.Options() & ~dgRowLines);
    QApplication::processEvents();
    const int line = lines ? grid.GridLineWidth() : 0;
    for (int r = grid.TitleOffset(); r < grid.RowCount(); ++r) {
      EXPECT_EQ(grid.GetCellRowHeights(r), 20) << "row " << r;
      EXPECT_EQ(grid.GetRowHeights(r), 20 + line) << "row " << r;
    }
  }
}

// Fitted rows measure again whatever changes what their text needs: the grid's font, the
// column's font, the column's width, the flat look.
TEST_F(RowHeightsTest, FittedRowsFollowEveryFontWidthAndLook) {
  Open(6, 500, 400);
  const QString words = QStringLiteral("several words that wrap over lines");
  SetName(3, words);
  WrapNames(80);
  const int row = grid.TitleOffset() + 2;
  // The fitted height of the third row against the lines its text takes in the column's font.
  const auto fitted = [&] {
    const QFontMetrics m(Name()->Font().Font);
    if (!Name()->WordWrap()) return m.height();
    const QRect lines = m.boundingRect(QRect(0, 0, Name()->GetWidth() - 4, 10000), Qt::TextWordWrap, words);
    return lines.height();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"the grid's font doubled", [&] { grid.setFont(Enlarged(grid.font(), 2)); }},
      {"the column's font doubled",
       [&] {
         TFontX f = Name()->Font();
         f.Font = Enlarged(f.Font, 2);
         Name()->SetFont(f);
       }},
      {"the column narrowed", [&] { Name()->SetWidth(60); }},
      {"the column widened", [&] { Name()->SetWidth(400); }},
      {"the column's border double-clicked after narrowing it",
       [&] {
         Name()->SetWidth(60);
         QApplication::processEvents();
         grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
         const QRect title = grid.CellRect(NameCol(), 0);
         QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(title.right() + 1, title.center().y()));
         ASSERT_GT(Name()->GetWidth(), 60);
       }},
      {"word wrap switched off", [&] { Name()->SetWidth(60); Name()->SetWordWrap(false); }},
      {"word wrap switched on", [&] { Name()->SetWordWrap(true); }},
      {"the flat look", [&] { grid.SetFlat(!grid.Flat()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    QApplication::processEvents();
    const int height = grid.GetCellRowHeights(row);
    EXPECT_GE(height, fitted());
    EXPECT_LT(height, fitted() + QFontMetrics(Name()->Font().Font).height());
    // The other rows keep one line of the column's font.
    const int one = grid.GetCellRowHeights(grid.TitleOffset());
    EXPECT_GE(one, QFontMetrics(Name()->Font().Font).height());
    EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset() + 3), one);
  }
}

// Fitted rows measure again what changed while the table was closed, the grid held in an update
// or a layout, or hidden: the column's width, the grid's font, the flat look.
TEST_F(RowHeightsTest, FittedRowsFollowWhatChangedWhileClosedHeldOrHidden) {
  // Columns of its own: they stay while the table is closed.
  for (const char* field : {"ID", "Name"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
  TColumnX* name = grid.GetColumn(1);
  Open(6, 500, 400);
  const QString words = QStringLiteral("several words that wrap over lines");
  SetName(3, words);
  WrapNames(200);
  ASSERT_EQ(Name(), name);
  const int row = grid.TitleOffset() + 2;
  const auto fitted = [&] {
    const QFontMetrics m(name->Font().Font);
    return m.boundingRect(QRect(0, 0, name->GetWidth() - 4, 10000), Qt::TextWordWrap, words).height();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"narrowed while closed", [&] { ds.Close(); name->SetWidth(60); ds.Open(); ds.SetRecNo(1); }},
      {"widened while closed", [&] { ds.Close(); name->SetWidth(300); ds.Open(); ds.SetRecNo(1); }},
      {"narrowed in an update", [&] { grid.BeginUpdate(); name->SetWidth(60); grid.EndUpdate(); }},
      {"widened in a layout", [&] { grid.BeginLayout(); name->SetWidth(300); grid.EndLayout(); }},
      {"narrowed while hidden", [&] { grid.hide(); name->SetWidth(60); grid.show(); }},
      {"the font doubled while closed", [&] { ds.Close(); grid.setFont(Enlarged(grid.font(), 2)); ds.Open(); }},
      {"flat while closed", [&] { ds.Close(); grid.SetFlat(!grid.Flat()); ds.Open(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    QApplication::processEvents();
    const int height = grid.GetCellRowHeights(row);
    EXPECT_GE(height, fitted());
    EXPECT_LT(height, fitted() + QFontMetrics(name->Font().Font).height());
    const int one = grid.GetCellRowHeights(grid.TitleOffset());
    EXPECT_GE(one, QFontMetrics(name->Font().Font).height());
    EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset() + 3), one);
  }
}

// A column border dragged by the mouse, wider and then narrower, sizes the column (all the way
// with the button held when sizing is traced), and the fitted rows measure the width it was let
// go at.
TEST_F(RowHeightsTest, FittedRowsFollowAColumnBorderDraggedByTheMouse) {
  Open(6, 600, 400);
  const QString words = QStringLiteral("several words that wrap over lines");
  SetName(3, words);
  WrapNames(80);
  const int row = grid.TitleOffset() + 2;
  const QFontMetrics m(Name()->Font().Font);
  const auto needed = [&] {
    return m.boundingRect(QRect(0, 0, Name()->GetWidth() - 4, 10000), Qt::TextWordWrap, words).height();
  };
  ASSERT_GT(needed(), m.height());
  for (const bool traced : {false, true}) {
    grid.SetOptionsX(traced ? grid.OptionsX() | dghTraceColSizing : grid.OptionsX() & ~dghTraceColSizing);
    for (const int to : {320, 60}) {
      SCOPED_TRACE(testing::Message() << (traced ? "traced, " : "a line, ") << "dragged to a width of " << to);
      const QRect title = grid.CellRect(NameCol(), 0);
      const QPoint border(title.right() + 1, title.center().y());
      const int from = Name()->GetWidth();
      QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
      const int steps = 4;
      for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(grid.viewport(), border + QPoint((to - from) * i / steps, 0));
        QApplication::processEvents();
        if (traced) {
          EXPECT_EQ(Name()->GetWidth(), from + (to - from) * i / steps) << "step " << i;
          EXPECT_GE(grid.GetCellRowHeights(row), needed()) << "step " << i;
        }
      }
      QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(to - from, 0));
      QApplication::processEvents();
      EXPECT_EQ(Name()->GetWidth(), to);
      EXPECT_GE(grid.GetCellRowHeights(row), needed());
      EXPECT_LT(grid.GetCellRowHeights(row), needed() + m.height());
    }
  }
}

// A fitted row holds every line its wrapped text is drawn in, whatever ends the lines: a
// carriage return alone, a return and line feed pair or a line feed and return take the lines
// the same text with line feeds takes.
TEST_F(RowHeightsTest, FittedRowsHoldLinesEndedByCarriageReturns) {
  Open(7, 500, 400);
  const QString texts[] = {
      QStringLiteral("one\ntwo"),       QStringLiteral("one\rtwo"),     QStringLiteral("one\r\ntwo"),
      QStringLiteral("one\n\ntwo"),    QStringLiteral("one\n\rtwo"),  QStringLiteral("one\r\rtwo"),
  };
  for (int i = 0; i < 6; ++i) SetName(i + 1, texts[i]);
  WrapNames(200);
  const auto height = [&](int record) { return grid.GetCellRowHeights(grid.TitleOffset() + record - 1); };
  const int oneLine = height(7);
  EXPECT_GT(height(1), oneLine);
  EXPECT_GT(height(4), height(1));
  EXPECT_EQ(height(2), height(1)) << "a return alone";
  EXPECT_EQ(height(3), height(1)) << "a return and line feed pair";
  EXPECT_EQ(height(5), height(4)) << "a line feed and a return";
  EXPECT_EQ(height(6), height(4)) << "two returns";
}

// The record's detail panel open on a fitted row: a column's width or font set measures the row
// again and the panel keeps its height on top of it, on that row only.
TEST_F(RowHeightsTest, AnOpenDetailPanelStaysOnTopOfItsRowsNewFit) {
  Open(6, 500, 400);
  const QString words = QStringLiteral("several words that wrap over lines");
  SetName(3, words);
  WrapNames(80);
  grid.RowDetailPanel().SetActive(true);
  ds.SetRecNo(3);
  QApplication::processEvents();
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const auto fitted = [&] {
    return QFontMetrics(Name()->Font().Font)
        .boundingRect(QRect(0, 0, Name()->GetWidth() - 4, 10000), Qt::TextWordWrap, words)
        .height();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"the column widened", [&] { Name()->SetWidth(300); }},
      {"the column narrowed", [&] { Name()->SetWidth(60); }},
      {"the column's font doubled",
       [&] {
         TFontX f = Name()->Font();
         f.Font = Enlarged(f.Font, 2);
         Name()->SetFont(f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    QApplication::processEvents();
    ASSERT_TRUE(grid.RowDetailPanel().Visible());
    ASSERT_EQ(grid.Row(), grid.TitleOffset() + 2);
    const int panel = grid.RowDetailPanel().Height();
    const int height = grid.GetCellRowHeights(grid.Row()) - panel;
    EXPECT_GE(height, fitted());
    EXPECT_LT(height, fitted() + QFontMetrics(Name()->Font().Font).height());
    // The other rows hold texts alike and take no panel.
    EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset() + 3), grid.GetCellRowHeights(grid.TitleOffset()));
  }
}

// The title row grows with the title font and shrinks back; the rows below move with it.
TEST_F(RowHeightsTest, TheTitleRowFollowsItsFont) {
  Open(6);
  const int before = grid.GetRowHeights(0);
  TFontX f = grid.TitleParams().Font();
  const TFontX original = f;
  f.Font = Enlarged(f.Font, 3);
  grid.TitleParams().SetFont(f);
  QApplication::processEvents();
  EXPECT_GE(grid.GetCellRowHeights(0), QFontMetrics(f.Font).height());
  EXPECT_EQ(grid.CellRect(NameCol(), 1).top(), grid.GetRowHeights(0));
  grid.TitleParams().SetFont(original);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetRowHeights(0), before);
}

// The first record of an empty table has its own height, as every later one has.
TEST_F(RowHeightsTest, TheFirstRecordOfAnEmptyTableGetsItsHeight) {
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) {
    height = 20 + int(ds.FieldByName(QStringLiteral("ID"))->AsInteger());
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(0);
  for (const int id : {7, 9}) {
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetValue(id);
    ds.Post();
    QApplication::processEvents();
  }
  ASSERT_EQ(grid.RowCount() - grid.TitleOffset(), 2);
  EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset()), 27);
  EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset() + 1), 29);
}

// The open cell editor stays on its cell when the rows above it change height, and keeps the
// cell's height when its own row changes.
TEST_F(RowHeightsTest, TheOpenEditorStaysOnItsCellWhileRowsChangeHeight) {
  Open(8, 500, 500);
  WrapNames(90);
  ds.SetRecNo(5);
  QApplication::processEvents();
  grid.SetSelectedIndex(Name()->Index());
  QTest::keyClick(&grid, Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsEditorVisible());
  const auto editorOnCell = [&] {
    const QRect cell = grid.CellRect(NameCol(), grid.Row());
    const QRect editor = grid.InplaceEditor()->geometry();
    return cell.contains(editor.center()) && editor.top() >= cell.top() - 1 && editor.bottom() <= cell.bottom() + 1;
  };
  ASSERT_TRUE(editorOnCell());
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"the grid's font doubled", [&] { grid.setFont(Enlarged(grid.font(), 2)); }},
      {"the column narrowed", [&] { Name()->SetWidth(50); }},
      {"the row lines", [&] { grid.SetOptions(grid.Options() ^ dgRowLines); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    QApplication::processEvents();
    ASSERT_EQ(grid.IdAtRow(grid.Row()), 5);
    if (grid.IsEditorVisible()) {
      EXPECT_TRUE(editorOnCell()) << "editor " << grid.InplaceEditor()->geometry().y() << "+"
                                  << grid.InplaceEditor()->geometry().height() << ", cell "
                                  << grid.CellRect(NameCol(), grid.Row()).y() << "+"
                                  << grid.CellRect(NameCol(), grid.Row()).height();
    }
  }
}

// Scrolled to the last record, rows that shrink leave no empty space under the last one; the
// editor open on the last record stays on its cell or goes with it, whichever way the rows go.
TEST_F(RowHeightsTest, RowsChangingHeightAtTheBottomKeepTheLastRowAtTheEndAndTheEditorOnItsCell) {
  grid.SetRowHeight(40);
  Open(60, 400, 300);
  ds.Last();
  QApplication::processEvents();
  grid.SetSelectedIndex(Name()->Index());
  QTest::keyClick(&grid, Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsEditorVisible());
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"shorter rows", [&] { grid.SetRowHeight(0); }},
      {"taller rows", [&] { grid.SetRowHeight(60); }},
      {"a larger font", [&] { grid.setFont(Enlarged(grid.font(), 2)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    QApplication::processEvents();
    ASSERT_EQ(grid.IdAtRow(grid.Row()), 60);
    const TGridDrawInfoX info = grid.CalcDrawInfo();
    ASSERT_GT(grid.TopRow(), grid.TitleOffset());
    // The row above the top one would not fit in the space left under the last row.
    EXPECT_LT(info.Vert.ScrollAreaEnd - info.Vert.ShownEnd, grid.GetRowHeights(grid.TopRow() - 1))
        << "empty space under the last row";
    if (grid.IsEditorVisible()) {
      const QRect cell = grid.CellRect(NameCol(), grid.Row());
      const QRect editor = grid.InplaceEditor()->geometry();
      EXPECT_FALSE(cell.isEmpty()) << "the editor shows with its row out of view";
      EXPECT_TRUE(cell.contains(editor.center()));
      EXPECT_LE(editor.bottom(), cell.bottom() + 1);
    }
  }
}

// A row-height handler that raises leaves the dataset's fields on the current record and the
// record's row read undone; the next measure reads rows as before.
TEST_F(RowHeightsTest, ARaisingHeightHandlerLeavesTheCurrentRecordAndNoReadOpen) {
  bool raise = false;
  grid.OnGetRowHeight = [&](TCustomDBGridX*, int& height) {
    if (raise && ds.FieldByName(QStringLiteral("ID"))->AsInteger() == 4) throw std::runtime_error("no height");
    height = 20 + ds.FieldByName(QStringLiteral("ID"))->AsInteger();
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(6);
  ds.SetRecNo(2);
  QApplication::processEvents();
  raise = true;
  EXPECT_THROW(grid.UpdateRowHeight(3), std::runtime_error);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(grid.GetReadRowNode(), nullptr);
  raise = false;
  grid.UpdateRowHeight(3);
  EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset() + 3), 24);
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset() + 5), 6);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
}

// The grand-total rows of the group footers: the tallest "Wg" of their items' fonts, by the footer
// lines and fixed part when set, else with the cell's margin of 3 (1 when flat), and the grid line.
class GroupFooterHeightsTest : public CatSubTableGrid {};

TEST_F(GroupFooterHeightsTest, GrandTotalRowsTakeTheTallestItemFontByTheFooterSettings) {
  ShowGrid(grid_, source_, 600, 360);
  Group(1, true);
  TGridDataGroupFooterX* footer = Grouping().Footer(0);
  const auto wg = [&] {
    int tallest = 0;
    for (int i = 0; i < footer->ColumnItemsCount(); ++i) {
      const auto* item = dynamic_cast<const TDBGridXDataGroupFooterColumnItemX*>(footer->ColumnItem(i));
      tallest = std::max(tallest, QFontMetrics(item->Font().Font).height());
    }
    return tallest;
  };
  const auto line = [&] { return (grid_.Options() & dgRowLines) ? grid_.GridLineWidth() : 0; };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<int()> expected;
  } cases[] = {
      {"as shown", [] {}, [&] { return wg() + (grid_.Flat() ? 1 : 3) + line(); }},
      {"flat", [&] { grid_.SetFlat(!grid_.Flat()); }, [&] { return wg() + (grid_.Flat() ? 1 : 3) + line(); }},
      {"the grid's font doubled", [&] { grid_.setFont(Enlarged(grid_.font(), 2)); },
       [&] { return wg() + (grid_.Flat() ? 1 : 3) + line(); }},
      {"one item's font tripled",
       [&] {
         auto* item = dynamic_cast<TDBGridXDataGroupFooterColumnItemX*>(footer->ColumnItem(0));
         TFontX f = item->Font();
         f.Font = Enlarged(f.Font, 3);
         item->SetFont(f);
       },
       [&] { return wg() + (grid_.Flat() ? 1 : 3) + line(); }},
      {"two lines and 4 pixels",
       [&] {
         grid_.FooterParams().SetRowLines(2);
         grid_.FooterParams().SetRowHeight(4);
       },
       [&] { return 2 * wg() + 4 + line(); }},
      {"without row lines", [&] { grid_.SetOptions(grid_.Options() & ~dgRowLines); },
       [&] { return 2 * wg() + 4 + line(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    QApplication::processEvents();
    ASSERT_EQ(grid_.ContraRowCount(), 1);
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.RowCount()), c.expected());
  }
}

}  // namespace
}  // namespace velmora::grid
