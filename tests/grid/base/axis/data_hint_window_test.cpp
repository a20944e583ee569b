// The data hint window as the user meets it: it goes when the user types, clicks, turns the wheel,
// leaves the grid or switches to another window; it stays on the screen at the screen's edges;
// right to left it stands over the cell whose text it completes; and it holds its text whole.
#include "paint_fixture.h"

#include <QHelpEvent>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace velmora::grid {
namespace {

const QString kLong = QStringLiteral("一段很长很长的商品说明文字，这个单元格放不下它，还要再长一些");

struct HintWindowBench {
  explicit HintWindowBench(Qt::LayoutDirection direction = Qt::LeftToRight) {
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
    grid.setLayoutDirection(direction);
    grid.SetDataSource(&d.source);
    d.items.Open();
    grid.ShowRecords(3);
    for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 90);
    Name()->hook = [this](bool, TAxisColCellParamsX& p) {
      if (p.Row == 1 || p.Row == 0) p.Text = text;
    };
    Name()->SetWordWrap(false);
    grid.resize(420, 120);
  }
  TestColumn* Name() { return static_cast<TestColumn*>(grid.GetFieldAxisBars(QStringLiteral("Name"))); }
  int NameCol() { return Name()->Index() + 1; }
  void Show(const QPoint& at) {
    grid.move(at);
    ASSERT_TRUE(ShowActive(&grid));
  }
  TGridToolTipsWindowX* Window() { return grid.DataHintWindow(); }
  bool HintShown() { return Window() && Window()->isVisible(); }
  // A tool-tip request with the mouse over the long name cell; true when the hint shows.
  bool AskHint() {
    const QPoint pos = grid.CellRect(NameCol(), 1).center();
    QTest::mouseMove(grid.viewport(), pos);
    QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(grid.viewport(), &help);
    return HintShown();
  }
  QRect GlobalCell(int col, int row) {
    const QRect cell = grid.CellRect(col, row);
    return QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }
  AxisDb d;
  PaintGrid grid;
  QString text = kLong;
};

// Every way a user turns to something else takes the hint away, as a tool tip goes.
TEST(DataHintWindow, GoesWhenTheUserTypesClicksScrollsOrTurnsAway) {
  struct Way {
    const char* name;
    std::function<void(HintWindowBench&)> act;
  };
  const std::vector<Way> ways = {
      {"key press", [](HintWindowBench& b) { QTest::keyClick(&b.grid, Qt::Key_Down); }},
      {"F2 opens the editor", [](HintWindowBench& b) { QTest::keyClick(&b.grid, Qt::Key_F2); }},
      {"mouse click",
       [](HintWindowBench& b) {
         QTest::mouseClick(b.grid.viewport(), Qt::LeftButton, Qt::NoModifier, b.grid.CellRect(2, 2).center());
       }},
      {"wheel",
       [](HintWindowBench& b) {
         const QPoint pos = b.grid.CellRect(b.NameCol(), 1).center();
         QWheelEvent wheel(pos, b.grid.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(b.grid.viewport(), &wheel);
       }},
      {"mouse leaves the grid",
       [](HintWindowBench& b) {
         QCursor::setPos(b.grid.mapToGlobal(QPoint(b.grid.width() + 40, b.grid.height() + 40)));
         QEvent leave(QEvent::Leave);
         QCoreApplication::sendEvent(b.grid.viewport(), &leave);
       }},
      {"another window activated",
       [](HintWindowBench& b) {
         auto* other = new QWidget;
         other->setAttribute(Qt::WA_DeleteOnClose);
         other->resize(100, 100);
         other->move(b.grid.geometry().bottomRight() + QPoint(20, 20));
         EXPECT_TRUE(ShowActive(other));
         other->close();
       }},
      {"grid hidden", [](HintWindowBench& b) { b.grid.hide(); }},
  };
  for (const Way& way : ways) {
    HintWindowBench b;
    b.Show(QPoint(40, 40));
    ASSERT_TRUE(b.AskHint()) << way.name;
    way.act(b);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b.HintShown(); }, 2000)) << way.name;
  }
}

// A hint that would run past the screen's right edge is moved left to end on the screen, and
// one under a cell low on the screen rises to end above the bottom; on the cell's row, as far
// as the screen allows.
TEST(DataHintWindow, StaysOnTheScreenAtItsEdges) {
  HintWindowBench b;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  b.grid.SetColWidths(b.NameCol(), 60);
  // The name cell some 30 pixels from the screen's right edge.
  const QRect cell = b.grid.CellRect(b.NameCol(), 1);
  const QPoint offset = b.grid.viewport()->mapTo(&b.grid, QPoint(0, 0));
  b.Show(QPoint(screen.right() - 30 - offset.x() - cell.left(), screen.top() + 60));
  ASSERT_TRUE(b.AskHint());
  const QRect hint = b.Window()->geometry();
  const QRect global = b.GlobalCell(b.NameCol(), 1);
  ASSERT_GT(hint.width(), 200);
  EXPECT_LE(hint.right(), screen.right());
  EXPECT_GE(hint.left(), screen.left());
  EXPECT_EQ(hint.top(), global.top() - 1);

  // A wrapped hint low on the screen ends above its bottom.
  HintWindowBench low;
  low.Name()->SetWordWrap(true);
  low.grid.SetDefaultRowHeight(40);
  low.text = kLong + kLong + kLong;
  const QRect lowCell = low.grid.CellRect(low.NameCol(), 1);
  const QPoint lowOffset = low.grid.viewport()->mapTo(&low.grid, QPoint(0, 0));
  low.Show(QPoint(screen.left() + 40, screen.bottom() - lowOffset.y() - lowCell.bottom() - 2));
  ASSERT_TRUE(low.AskHint());
  const QRect lowHint = low.Window()->geometry();
  ASSERT_GT(lowHint.height(), lowCell.height());
  EXPECT_LE(lowHint.bottom(), screen.bottom());
  EXPECT_GE(lowHint.top(), screen.top());
}

// A text wider than the whole screen is not cut at the screen's edges: the tip wraps it to the
// screen's width, keeps the whole text, and grows in height for its lines.
TEST(DataHintWindow, ATextWiderThanTheScreenWrapsOnIt) {
  HintWindowBench b;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QFontMetrics cellMetrics(b.Name()->Font().Font);
  QString text = kLong;
  while (cellMetrics.horizontalAdvance(text) < screen.width() * 3 / 2) text += kLong;
  b.text = text;
  b.Show(QPoint(screen.left() + 40, screen.top() + 40));
  ASSERT_TRUE(b.AskHint());
  TGridToolTipsWindowX* window = b.Window();
  const QRect hint = window->geometry();
  EXPECT_EQ(window->text(), text);
  EXPECT_GE(hint.left(), screen.left());
  EXPECT_LE(hint.right(), screen.right()) << hint.width() << " wide on a screen " << screen.width() << " wide";
  // Drawn wrapped in its own rectangle, every line of it fits.
  const QFontMetrics metrics(window->font());
  const QRect needed = metrics.boundingRect(QRect(0, 0, hint.width() - 2, 0), Qt::TextWordWrap, text);
  EXPECT_GE(hint.height(), needed.height() + 2);
  EXPECT_GE(needed.height(), 2 * metrics.lineSpacing());
}

// Texts wider than the screen, each wrapped at the screen's width: ideographs with no space or
// punctuation, lines broken by the writer around a long one, and words that fill a wrapped line to
// within two pixels of the screen's width (found in the font at hand). The tip paints its text
// two pixels in from its left edge: every line drawn there fits in the window, and the window on
// the screen.
TEST(DataHintWindow, EveryLineOfAScreenWideTextFitsInItsTip) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  HintWindowBench probe;
  const QFont font = probe.Name()->Font().Font;
  const QFontMetrics metrics(font);
  const auto linesAt = [&](int width, const QString& text) {
    return metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text).height();
  };
  const auto wide = [&](const QString& piece) {
    QString text;
    while (metrics.horizontalAdvance(text) < screen.width() * 3 / 2) text += piece;
    return text;
  };
  // Words that wrap to one line more two pixels narrower than the screen: grown word by word
  // until the narrower wrap needs a line the screen-wide one does not.
  QString tight;
  std::mt19937 random(185);
  for (int attempt = 0; attempt < 500 && tight.isEmpty(); ++attempt) {
    QString text;
    while (tight.isEmpty() && metrics.horizontalAdvance(text) < screen.width() * 4) {
      if (!text.isEmpty()) text += u' ';
      const int length = 1 + int(random() % 9);
      for (int i = 0; i < length; ++i) text += QChar(u'a' + char16_t(random() % 26));
      if (metrics.horizontalAdvance(text) > screen.width() && linesAt(screen.width(), text) != linesAt(screen.width() - 2, text))
        tight = text;
    }
  }
  ASSERT_FALSE(tight.isEmpty());
  const std::vector<std::pair<const char*, QString>> cases = {
      {"ideographs", wide(QStringLiteral("很长"))},
      {"line breaks", QStringLiteral("第一行\n") + wide(QStringLiteral("商品说明文字")) + QStringLiteral("\n末行")},
      {"a line that fills the screen", tight},
  };
  for (const auto& [name, text] : cases) {
    HintWindowBench b;
    b.text = text;
    b.Show(QPoint(screen.left() + 40, screen.top() + 40));
    ASSERT_TRUE(b.AskHint()) << name;
    TGridToolTipsWindowX* window = b.Window();
    const QRect hint = window->geometry();
    EXPECT_EQ(window->text(), text) << name;
    EXPECT_GE(hint.left(), screen.left()) << name;
    EXPECT_LE(hint.right(), screen.right()) << name;
    const QRect needed = QFontMetrics(window->font()).boundingRect(QRect(0, 0, hint.width() - 2, 0), Qt::TextWordWrap, text);
    EXPECT_LE(needed.width(), hint.width() - 2) << name;
    EXPECT_GE(hint.height(), needed.height() + 2)
        << name << ": " << needed.height() << " high drawn " << hint.width() - 2 << " wide in a tip " << hint.height()
        << " high";
  }
}

// Right to left the name column stands at the grid's right; its text starts at the cell's right
// edge and the hint that completes it stands over that cell, ending where the cell ends.
TEST(DataHintWindow, RightToLeftStandsOverTheCellItCompletes) {
  HintWindowBench b(Qt::RightToLeft);
  b.Show(QPoint(300, 200));
  ASSERT_TRUE(b.AskHint());
  const QRect hint = b.Window()->geometry();
  const QRect cell = b.GlobalCell(b.NameCol(), 1);
  EXPECT_TRUE(hint.intersects(cell)) << "hint " << hint.left() << ".." << hint.right() << " cell " << cell.left()
                                     << ".." << cell.right();
  EXPECT_LE(std::abs(hint.right() - cell.right()), 2) << hint.right() << " vs " << cell.right();
}

// The hint shows its text as given and is large enough for all of it, whatever it holds: code
// page 936 characters whose second byte is a backslash or a brace, a trade mark sign, an emoji,
// line breaks; none of it is cut at the window's edges.
TEST(DataHintWindow, HoldsHardTextsWhole) {
  const std::vector<QString> texts = {
      QStringLiteral("乗俓僜倇倉亄亇儃儅 乗俓僜倇倉亄亇儃儅 乗俓僜倇倉亄亇"),
      QStringLiteral("Velmora™ 商品 ™ 品牌名称很长很长很长很长很长"),
      QStringLiteral("笑脸 😀 表情 🎉 很长很长很长很长很长很长很长很长"),
      QStringLiteral("第一行很长很长很长很长很长很长\n第二行\r\n第三行很长很长很长很长很长很长很长很长"),
  };
  for (const QString& text : texts) {
    HintWindowBench b;
    b.text = text;
    b.Show(QPoint(40, 40));
    ASSERT_TRUE(b.AskHint()) << text.toStdString();
    TGridToolTipsWindowX* window = b.Window();
    EXPECT_EQ(window->text(), text);
    // The window is as large as the text's lines drawn in its font.
    const QFontMetrics metrics(window->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, 10000, 0), Qt::TextWordWrap, text);
    EXPECT_GE(window->width(), needed.width() + 2) << text.toStdString();
    EXPECT_GE(window->height(), needed.height() + 2) << text.toStdString();
    // Its ink stays off the border rows and columns.
    const QImage image = window->grab().toImage();
    const QRgb ground = image.pixel(0, 0);
    int edgeInk = 0;
    for (int x = 0; x < image.width(); ++x) {
      edgeInk += image.pixel(x, 0) != ground;
      edgeInk += image.pixel(x, image.height() - 1) != ground;
    }
    for (int y = 0; y < image.height(); ++y) {
      edgeInk += image.pixel(0, y) != ground;
      edgeInk += image.pixel(image.width() - 1, y) != ground;
    }
    EXPECT_EQ(edgeInk, 0) << text.toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid
