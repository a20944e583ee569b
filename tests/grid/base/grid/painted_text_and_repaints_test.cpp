// What a grid whose cells write text shows: each cell's text in the colours of its state against
// the same text drawn by the font on its own, cells where the layout puts them whatever the widths,
// every pixel painted, the screen against a fresh paint after scrolls and hide/show, and cell
// handlers that change the grid, raise or let it go in the middle of a paint.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include "grid/base/tools/error_reporter.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace velmora::grid;
using velmora::grid::testing::Grab;
using velmora::grid::testing::ScreenPixelsOffAFullPaint;
using velmora::grid::testing::TestGrid;

namespace {

QString CellText(int col, int row) { return QStringLiteral("Wg%1").arg(col * 10 + row); }
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;
QRect TextRect(const QRect& cell) { return cell.adjusted(3, 2, -3, -2); }

// A grid whose cells write their text with the pen and font the grid set for them, keeping the
// rectangle each cell was given; `hook` runs before a cell draws.
class TextGrid : public TestGrid {
 public:
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    TestGrid::DrawCell(col, row, rect, state);
    rects[{col, row}] = rect;
    if (hook) hook(col, row);
    Canvas()->drawText(TextRect(rect), kTextFlags, CellText(col, row));
  }
  std::map<std::pair<int, int>, QRect> rects;
  std::function<void(int col, int row)> hook;
};

// A shown, active text grid in the classic look, 400 by 200.
struct ShownText {
  std::unique_ptr<QStyle> classic{QStyleFactory::create(QStringLiteral("windows"))};
  TextGrid grid;
  explicit ShownText(Qt::LayoutDirection direction = Qt::LeftToRight, TGridOptionsX options = kDefaultGridOptions,
                     QSize size = QSize(400, 200)) {
    grid.setStyle(classic.get());
    grid.setLayoutDirection(direction);
    grid.SetOptions(options);
    grid.resize(size);
  }
  bool Show() {
    const bool shown = velmora::ShowActive(&grid);
    QApplication::processEvents();
    return shown;
  }
};

// The cell as the font draws it on its own: the fill, then the text in the pen colour, reading
// forwards in either direction.
QImage AsTheFontDrawsIt(const TextGrid& grid, const QSize& size, const QString& text, const QColor& fill,
                        const QColor& pen) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill);
  QPainter p(&image);
  p.setFont(grid.font());
  p.setPen(pen);
  p.drawText(TextRect(QRect(QPoint(0, 0), size)), kTextFlags, text);
  return image;
}

// Pixels where two grabs differ.
int PixelsApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int off = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) off += a.pixel(x, y) != b.pixel(x, y);
  return off;
}

// Pixels inside the cell (off its border, where the focus frame goes) that differ from the same
// cell drawn by the font on its own.
int PixelsOffTheFont(const QImage& shown, const QRect& cell, const QImage& expected) {
  int off = 0;
  for (int y = 2; y < cell.height() - 2; ++y)
    for (int x = 2; x < cell.width() - 2; ++x)
      off += shown.pixel(cell.left() + x, cell.top() + y) != expected.pixel(x, y);
  return off;
}

// Each cell's text comes in the colour of its state over the fill of its state: fixed cells,
// plain cells, the focused current cell, a range selection and a selected row, both directions;
// on the screen as in a fresh paint.
TEST(GridPaintedText, EachCellWritesInTheColoursOfItsState) {
  struct Look {
    int col, row;
    TColor fill;
    bool highlightText;
  };
  struct Case {
    const char* what;
    TGridOptionsX options;
    bool range;  // a selection from the current cell (1, 1) to (3, 3)
    std::vector<Look> looks;
  };
  const Case cases[] = {
      {"plain", kDefaultGridOptions, false,
       {{0, 2, clBtnFace, false}, {2, 0, clBtnFace, false}, {1, 1, clWindow, false}, {3, 2, clWindow, false}}},
      {"range", kDefaultGridOptions, true,
       {{1, 1, clWindow, false}, {2, 2, clHighlight, true}, {3, 3, clHighlight, true}, {4, 3, clWindow, false},
        {0, 3, clBtnFace, false}}},
      {"focus drawn selected", kDefaultGridOptions | goDrawFocusSelected, false,
       {{1, 1, clHighlight, true}, {2, 1, clWindow, false}}},
      {"row select", kDefaultGridOptions | goRowSelect, false,
       {{1, 1, clHighlight, true}, {4, 1, clHighlight, true}, {0, 1, clBtnFace, false}, {2, 2, clWindow, false}}},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : "");
      ShownText s(direction, c.options);
      ASSERT_TRUE(s.Show()) << what;
      if (c.range) {
        QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          s.grid.CalcDrawInfo().RightToLeft ? QPoint(s.grid.viewport()->width() - 1 - 225, 87)
                                                            : QPoint(225, 87));
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.grid.Anchor() == GridCoordX(3, 3); })) << what;
      }
      QPoint first;
      EXPECT_EQ(ScreenPixelsOffAFullPaint(s.grid, first), 0) << what << ": first at " << first.x() << "," << first.y();
      const QImage image = Grab(s.grid);
      for (const Look& l : c.looks) {
        // In screen coordinates, mirrored right to left.
        const QRect cell = s.grid.CellRect(l.col, l.row);
        ASSERT_EQ((s.grid.rects[{l.col, l.row}]), cell) << what << ", cell " << l.col << "," << l.row;
        const QColor pen = s.grid.Resolve(l.highlightText ? clHighlightText : clWindowText);
        const QImage expected = AsTheFontDrawsIt(s.grid, cell.size(), CellText(l.col, l.row), s.grid.Resolve(l.fill), pen);
        EXPECT_EQ(PixelsOffTheFont(image, cell, expected), 0) << what << ", cell " << l.col << "," << l.row;
      }
    }
}

// Cells go where the layout puts them and the whole view is painted, whatever the widths and
// heights: zero and hidden (-1) columns and rows, one-pixel columns, a last column and row the
// view cuts, no line width, a grid of only its fixed cells and a one-cell one; both directions.
TEST(GridPaintedText, CellsLieWhereTheLayoutPutsThemAndNothingIsLeftUnpainted) {
  struct Case {
    const char* what;
    int cols, rows, fixedCols, fixedRows, lineWidth;
    std::vector<std::pair<int, int>> colWidths, rowHeights;
  };
  const Case cases[] = {
      {"cut last column and row", 9, 12, 1, 1, 1, {}, {}},
      {"zero and hidden columns", 9, 6, 1, 1, 1, {{1, 0}, {2, -1}, {4, 0}, {5, -1}}, {}},
      {"zero and hidden rows", 5, 12, 1, 1, 1, {}, {{1, 0}, {2, -1}, {4, 0}}},
      {"one- and two-pixel columns", 12, 5, 1, 1, 1, {{1, 1}, {2, 2}, {3, 1}, {5, 2}}, {{2, 1}}},
      {"hidden fixed column", 6, 6, 2, 1, 1, {{0, -1}}, {}},
      {"no line width", 9, 12, 1, 1, 0, {{2, 0}, {3, 1}}, {}},
      {"wide lines, cut", 9, 12, 1, 1, 4, {{3, 0}}, {}},
      {"only fixed cells and one column", 2, 2, 1, 1, 1, {}, {}},
      {"one cell", 1, 1, 0, 0, 1, {}, {}},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : "");
      ShownText s(direction);
      TextGrid& g = s.grid;
      g.SetColCount(c.cols);
      g.SetRowCount(c.rows);
      g.SetFixedCols(c.fixedCols);
      g.SetFixedRows(c.fixedRows);
      g.SetGridLineWidth(c.lineWidth);
      for (auto [col, w] : c.colWidths) g.SetColWidths(col, w);
      for (auto [row, h] : c.rowHeights) g.SetRowHeights(row, h);
      ASSERT_TRUE(s.Show()) << what;
      QImage image(g.viewport()->size(), QImage::Format_RGB32);
      image.fill(Qt::green);
      g.rects.clear();
      {
        QPainter p(&image);
        g.PaintTo(p, image.rect());
      }
      int green = 0;
      QPoint firstGreen;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixelColor(x, y) == QColor(Qt::green) && green++ == 0) firstGreen = QPoint(x, y);
      EXPECT_EQ(green, 0) << what << ": unpainted from " << firstGreen.x() << "," << firstGreen.y();
      const QRect view(QPoint(0, 0), g.viewport()->size());
      for (int row = 0; row < g.RowCount(); ++row)
        for (int col = 0; col < g.ColCount(); ++col) {
          const QRect want = g.CellRect(col, row);
          if (want.isEmpty()) {
            EXPECT_FALSE(g.rects.count({col, row})) << what << ": cell " << col << "," << row << " has no place";
            continue;
          }
          const auto it = g.rects.find({col, row});
          ASSERT_NE(it, g.rects.end()) << what << ": cell " << col << "," << row << " not drawn";
          EXPECT_EQ(it->second & view, want) << what << ": cell " << col << "," << row;
        }
    }
}

// After the user scrolls with the keys, the wheel and the bars, in both directions, with a cut last
// column and row, a selection and the focus frame, and after the grid is hidden and shown again,
// the screen holds what a fresh paint draws.
TEST(GridPaintedText, TheScreenHoldsAFreshPaintAfterScrollsAndHideShow) {
  struct Step {
    const char* what;
    std::function<void(TextGrid&)> act;
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [k, m](TextGrid& g) { QTest::keyClick(&g, k, m); };
  };
  const auto bar = [](bool horz, QAbstractSlider::SliderAction action, int times) {
    return [horz, action, times](TextGrid& g) {
      for (int i = 0; i < times; ++i) (horz ? g.horizontalScrollBar() : g.verticalScrollBar())->triggerAction(action);
    };
  };
  const std::vector<Step> steps = {
      {"page down", key(Qt::Key_PageDown)},
      {"shift right several times", [](TextGrid& g) { for (int i = 0; i < 7; ++i) QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier); }},
      {"to the last cell", key(Qt::Key_End, Qt::ControlModifier)},
      {"bar one line up", bar(false, QAbstractSlider::SliderSingleStepSub, 1)},
      {"horizontal bar page back", bar(true, QAbstractSlider::SliderPageStepSub, 1)},
      {"home", key(Qt::Key_Home, Qt::ControlModifier)},
      {"hidden and shown", [](TextGrid& g) {
         g.hide();
         QApplication::processEvents();
         g.SetRow(6);
         g.SetCol(5);
         g.show();
         (void)velmora::ShowActive(&g);
       }},
      {"wheel down", [](TextGrid& g) {
         QWheelEvent wheel(QPointF(150, 100), g.viewport()->mapToGlobal(QPointF(150, 100)), {}, QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(g.viewport(), &wheel);
       }},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (TGridOptionsX options : {TGridOptionsX(kDefaultGridOptions), TGridOptionsX(kDefaultGridOptions | goRowSelect),
                                  TGridOptionsX(kDefaultGridOptions | goDrawFocusSelected)}) {
      ShownText s(direction, options, QSize(410, 215));
      TextGrid& g = s.grid;
      g.SetColCount(14);
      g.SetRowCount(40);
      g.SetFixedCols(2);
      g.SetFrozenColCount(1);
      for (int col = 0; col < 14; ++col) g.SetColWidths(col, 47 + col % 3 * 11);
      ASSERT_TRUE(s.Show());
      for (const Step& step : steps) {
        const std::string what = std::string(step.what) + (direction == Qt::RightToLeft ? ", right to left" : "") +
                                 (options & goRowSelect ? ", row select" : "") +
                                 (options & goDrawFocusSelected ? ", focus drawn selected" : "");
        step.act(g);
        QApplication::processEvents();
        QPoint first;
        EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << what << ": first at " << first.x() << "," << first.y();
      }
    }
}

}  // namespace

namespace {

// A cell handler that, on its first call, changes the grid: the screen then settles on what a
// fresh paint of the changed grid draws, and that is what a grid made so from the start draws.
TEST(GridPaintedText, AHandlerThatChangesTheGridMidPaintLeavesAFreshPaint) {
  struct Case {
    const char* what;
    std::function<void(TCustomGridX&)> change;
  };
  const Case cases[] = {
      {"widens a column", [](TCustomGridX& g) { g.SetColWidths(2, 120); }},
      {"hides a column", [](TCustomGridX& g) { g.SetColWidths(2, -1); }},
      {"drops rows and columns", [](TCustomGridX& g) { g.SetRowCount(3); g.SetColCount(3); }},
      {"adds rows and columns", [](TCustomGridX& g) { g.SetRowCount(30); g.SetColCount(12); }},
      {"scrolls", [](TCustomGridX& g) { g.SetTopRow(4); g.SetLeftCol(3); }},
      {"moves the current cell", [](TCustomGridX& g) { g.FocusCell(3, 3, true); }},
      {"narrows the line", [](TCustomGridX& g) { g.SetGridLineWidth(0); }},
      {"turns right to left", [](TCustomGridX& g) { g.setLayoutDirection(Qt::RightToLeft); }},
      {"drops the contra cells", [](TCustomGridX& g) { g.SetContraColCount(0); g.SetContraRowCount(0); }},
  };
  for (bool contra : {false, true})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (contra ? ", beside contra cells" : "");
      // Neither grid takes the focus, so the two look alike whichever window is active.
      const auto lay = [contra](TextGrid& grid) {
        grid.setFocusPolicy(Qt::NoFocus);
        grid.SetColCount(10);
        grid.SetRowCount(15);
        grid.SetContraColCount(contra ? 1 : 0);
        grid.SetContraRowCount(contra ? 1 : 0);
      };
      ShownText s;
      TextGrid& g = s.grid;
      lay(g);
      bool changed = false;
      g.hook = [&](int, int) {
        if (changed) return;
        changed = true;
        c.change(g);
      };
      ASSERT_TRUE(s.Show()) << what;
      ASSERT_TRUE(changed) << what;
      QPoint first;
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << what << ": first at " << first.x() << "," << first.y();

      ShownText twin;
      lay(twin.grid);
      ASSERT_TRUE(twin.Show()) << what;
      c.change(twin.grid);
      QApplication::processEvents();
      EXPECT_EQ(PixelsApart(Grab(g), Grab(twin.grid)), 0) << what;
    }
}

// A cell handler that raises is reported once per paint, and the paint leaves the canvas it was
// given as it found it: no mirroring, clip or pen carried to whoever paints next, in both
// directions and beside contra cells; the grid then paints as before once the handler is sound.
TEST(GridPaintedText, AHandlerThatRaisesLeavesTheCanvasAsItWas) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (bool contra : {false, true}) {
      const std::string what = std::string(contra ? "contra" : "plain") + (direction == Qt::RightToLeft ? ", right to left" : "");
      ShownText s(direction);
      TextGrid& g = s.grid;
      g.setFocusPolicy(Qt::NoFocus);
      if (contra) {
        g.SetContraColCount(1);
        g.SetContraRowCount(1);
      }
      ASSERT_TRUE(s.Show()) << what;
      QStringList told;
      const ErrorReporter previous = SetErrorReporter([&told](const QString& message) { told << message; });
      bool raise = true;
      g.hook = [&](int col, int row) {
        if (raise && col == 2 && row == 2) throw std::runtime_error("cell handler failed");
      };
      g.viewport()->repaint();
      EXPECT_EQ(told, QStringList{QStringLiteral("cell handler failed")}) << what;

      QImage image(g.viewport()->size(), QImage::Format_RGB32);
      image.fill(Qt::green);
      QPainter p(&image);
      p.setPen(Qt::magenta);
      const QTransform before = p.transform();
      bool thrown = false;
      try {
        g.PaintTo(p, image.rect());
      } catch (const std::runtime_error&) {
        thrown = true;
      }
      EXPECT_TRUE(thrown) << what;
      EXPECT_EQ(p.transform(), before) << what;
      EXPECT_FALSE(p.hasClipping()) << what;
      EXPECT_EQ(p.pen().color(), QColor(Qt::magenta)) << what;
      p.fillRect(0, 0, 4, 4, Qt::blue);
      p.end();
      EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue)) << what << ": the next fill went elsewhere";
      EXPECT_EQ(image.pixelColor(image.width() - 1, 0).rgb() == QColor(Qt::blue).rgb(), false) << what;
      SetErrorReporter(previous);

      raise = false;
      ShownText twin(direction);
      twin.grid.setFocusPolicy(Qt::NoFocus);
      if (contra) {
        twin.grid.SetContraColCount(1);
        twin.grid.SetContraRowCount(1);
      }
      ASSERT_TRUE(twin.Show()) << what;
      EXPECT_EQ(PixelsApart(Grab(g), Grab(twin.grid)), 0) << what;
    }
}

// A cell handler that paints a piece of its grid elsewhere (a preview of one cell) in the middle of
// a pass: the pass it interrupted draws every cell where and as it would without it, text reading
// forwards in either direction.
TEST(GridPaintedText, AHandlerThatPaintsTheGridElsewhereMidPaint) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const std::string what = direction == Qt::RightToLeft ? "right to left" : "left to right";
    ShownText s(direction);
    TextGrid& g = s.grid;
    g.setFocusPolicy(Qt::NoFocus);
    ASSERT_TRUE(s.Show()) << what;
    const QImage plain = Grab(g);
    bool inPreview = false;
    g.hook = [&](int col, int row) {
      if (inPreview || col != 1 || row != 1) return;
      inPreview = true;
      QImage preview(g.viewport()->size(), QImage::Format_RGB32);
      QPainter p(&preview);
      g.PaintTo(p, g.CellRect(1, 1));
      inPreview = false;
    };
    const QImage withPreview = Grab(g);
    EXPECT_EQ(PixelsApart(withPreview, plain), 0) << what;
  }
}

// A preview painted mid-pass that itself fails, its error caught by the handler: the interrupted
// pass still draws every cell where and as it would, beside contra cells too, in either direction.
TEST(GridPaintedText, APreviewThatRaisesMidPaintLeavesThePassAsItWas) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (bool contra : {false, true}) {
      const std::string what = std::string(contra ? "contra" : "plain") + (direction == Qt::RightToLeft ? ", right to left" : "");
      ShownText s(direction);
      TextGrid& g = s.grid;
      g.setFocusPolicy(Qt::NoFocus);
      if (contra) {
        g.SetContraColCount(1);
        g.SetContraRowCount(1);
      }
      ASSERT_TRUE(s.Show()) << what;
      const QImage plain = Grab(g);
      bool inPreview = false, caught = false;
      g.hook = [&](int col, int row) {
        if (inPreview) {
          if (col == 2 && row == 2) throw std::runtime_error("preview failed");
          return;
        }
        if (col != 1 || row != 1) return;
        inPreview = true;
        QImage preview(g.viewport()->size(), QImage::Format_RGB32);
        QPainter p(&preview);
        try {
          g.PaintTo(p, preview.rect());
        } catch (const std::runtime_error&) {
          caught = true;
        }
        inPreview = false;
      };
      const QImage withPreview = Grab(g);
      EXPECT_TRUE(caught) << what;
      EXPECT_EQ(PixelsApart(withPreview, plain), 0) << what;
    }
}

// The line of a column being sized shows where the mouse holds it even while a cell handler
// raises on every paint, in either direction.
TEST(GridPaintedText, TheSizingLineShowsWhileACellHandlerRaises) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const std::string what = direction == Qt::RightToLeft ? "right to left" : "left to right";
    ShownText s(direction, kDefaultGridOptions | goColSizing);
    TextGrid& g = s.grid;
    g.setFocusPolicy(Qt::NoFocus);
    ASSERT_TRUE(s.Show()) << what;
    QStringList told;
    const ErrorReporter previous = SetErrorReporter([&told](const QString& message) { told << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    g.hook = [](int col, int row) {
      if (col == 3 && row == 3) throw std::runtime_error("cell handler failed");
    };
    const QImage before = Grab(g);
    ASSERT_FALSE(told.isEmpty()) << what;
    // The border after column 1, read from where the cells lie on the screen.
    const QRect cell = g.CellRect(1, 0);
    const int border = direction == Qt::RightToLeft ? cell.left() - 1 : cell.right() + 1;
    ASSERT_EQ(g.GetSizingStateAt(border, cell.center().y()), TGridStateX::ColSizing) << what << " at " << border;
    QWidget* view = g.viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(border, cell.center().y()));
    const auto release = qScopeGuard([&] { QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(border, cell.center().y())); });
    ASSERT_TRUE(g.SizingLineShown()) << what;
    const QImage shown = Grab(g);
    const int x = g.SizingPos();
    for (int y : {5, 60, 110}) {
      EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, ~before.pixel(x, y) & 0xFFFFFF) << what << " at " << y;
      EXPECT_EQ(shown.pixel(x + 2, y), before.pixel(x + 2, y)) << what << " at " << y;
    }
  }
}

// A cell handler that lets its grid go (closing its window, deleted later) mid-paint: the paint
// finishes on a live grid and the grid goes once the event loop comes round.
TEST(GridPaintedText, AHandlerThatLetsTheGridGoMidPaint) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    auto* grid = new TextGrid;
    grid->setLayoutDirection(direction);
    grid->SetContraColCount(1);
    grid->resize(300, 150);
    QPointer<TextGrid> alive(grid);
    bool let = false;
    grid->hook = [&](int col, int row) {
      if (!let && col == 2 && row == 2) {
        let = true;
        grid->SetRowCount(1);
        grid->SetColCount(1);
        grid->deleteLater();
      }
    };
    grid->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    EXPECT_TRUE(let);
  }
}

}  // namespace
