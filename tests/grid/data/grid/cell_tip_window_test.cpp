// The tip window of a data cell whose text the cell cuts: it goes when the user turns to
// something else (the pointer leaving the grid, a key, a click, the wheel, the grid hidden),
// it stays on the screen however near its edge the cell is, and it reads in the grid's
// direction.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/support/pointer.h"

#include "grid/base/axis/grid_line_params.h"

#include <QScreen>
#include <QShortcut>
#include <QWheelEvent>

#include <functional>

namespace velmora::grid {
namespace {

class CellTipWindowTest : public ::testing::Test {
 protected:
  static inline const QString kLong = QStringLiteral("abc (12) 一个很长很长很长很长的商品名称");
  CellTipWindowTest() {
    d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 2"), {Variant(kLong)});
    d.items.Open();
    ShowGrid(grid, d.source, 420, 200);
    name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(70);
    name->SetToolTips(true);
    QApplication::processEvents();
  }
  QPoint NameCell(int record) const {
    return grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset() + record - 1).center();
  }
  // The tip window shown with the pointer brought on the name of the record from another cell.
  TGridToolTipsWindowX* TipOn(int record) {
    MovePointer(grid.viewport(), NameCell(record));
    TGridToolTipsWindowX* window = grid.findChild<TGridToolTipsWindowX*>();
    return window && window->isVisible() ? window : nullptr;
  }

  GridDb d{6};
  RecordingGrid grid;
  TColumnX* name = nullptr;
};

TEST_F(CellTipWindowTest, TheTipGoesWhenTheUserTurnsToSomethingElse) {
  QWidget other;
  other.resize(120, 80);
  other.move(grid.frameGeometry().right() + 40, grid.frameGeometry().top());
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"the pointer leaving for another window", [&] { MovePointer(&other, QPoint(60, 40)); }},
      {"a key", [&] { QTest::keyClick(&grid, Qt::Key_Down); }},
      {"a click on the grid",
       [&] {
         QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, NameCell(2));
         QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, NameCell(2));
       }},
      {"the wheel",
       [&] {
         const QPoint at = NameCell(2);
         QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(grid.viewport(), &wheel);
       }},
      {"the grid hidden", [&] { grid.hide(); }},
  };
  for (const Case& k : cases) {
    if (!grid.isVisible()) {
      ASSERT_TRUE(ShowActive(&grid)) << k.what;
    }
    grid.activateWindow();
    MovePointer(grid.viewport(), NameCell(4));
    TGridToolTipsWindowX* window = TipOn(2);
    ASSERT_NE(window, nullptr) << k.what;
    ASSERT_EQ(window->text(), kLong) << k.what;
    k.act();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 1000)) << k.what;
  }
}

// A cell at the screen's right or bottom edge, or a text longer than the screen is wide:
// the tip moves back in, whole.
TEST_F(CellTipWindowTest, TheTipStaysOnTheScreenNearItsEdges) {
  const QRect screen = grid.screen()->geometry();
  const QString wide = QString(QStringLiteral("商品名称™😀乗{}")).repeated(8);
  const QString tall = QStringList(24, QStringLiteral("第一行\r\n")).join(QString()) + QStringLiteral("末行");
  struct Case {
    const char* what;
    QString text;
    QPoint gridTopRight;  // where the grid window's top right corner stands
  };
  const std::vector<Case> cases = {
      {"right edge", wide, QPoint(screen.right(), screen.top() + 40)},
      {"bottom edge", tall, QPoint(screen.left() + 40 + grid.frameGeometry().width(), screen.bottom() - 150)},
      {"wider than the screen", wide.repeated(6), QPoint(screen.left() + 40 + grid.frameGeometry().width(), 40)},
  };
  for (const Case& k : cases) {
    grid.OnDataHintShow = [&](TCustomDBGridX*, QPoint, TGridCoord, QPoint, TColumnX*,
                              TDBGridXDataHintParams& params, bool& processed) {
      params.HintStr = k.text;
      params.HintPos = params.CursorRect.topLeft();
      processed = true;
    };
    grid.move(k.gridTopRight - QPoint(grid.frameGeometry().width() - 1, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.frameGeometry().topRight() == k.gridTopRight; })) << k.what;
    MovePointer(grid.viewport(), NameCell(4));
    TGridToolTipsWindowX* window = TipOn(2);
    ASSERT_NE(window, nullptr) << k.what;
    const QRect tip = window->frameGeometry();
    EXPECT_TRUE(screen.contains(tip)) << k.what << ": " << tip.x() << "," << tip.y() << " " << tip.width() << "x"
                                      << tip.height();
  }
  grid.OnDataHintShow = nullptr;
}

// Right to left: the tip's text reads right to left as the grid's does.
TEST_F(CellTipWindowTest, TheTipReadsInTheGridsDirection) {
  grid.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  MovePointer(grid.viewport(), NameCell(4));
  TGridToolTipsWindowX* window = TipOn(2);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
  grid.setLayoutDirection(Qt::LeftToRight);
  MovePointer(grid.viewport(), NameCell(4));
  window = TipOn(2);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
}


// The grid inside a window beside a line edit: the tip goes when the pointer moves on to the
// neighbour, when a key the window takes as a shortcut is pressed, when the page holding the
// grid is hidden, and when the window is minimised.
TEST(CellTipInAWindow, TheTipGoesWithTheNeighbourAShortcutOrTheWindowHidden) {
  const QString text = QStringLiteral("abc (12) 一个很长很长很长很长的商品名称");
  struct Case {
    const char* what;
    std::function<void(GridAboveALineEdit&)> act;
  };
  int shortcuts = 0;
  const std::vector<Case> cases = {
      {"the pointer on the neighbour", [](GridAboveALineEdit& w) { MovePointer(w.other, QPoint(10, 5)); }},
      {"the window hidden", [](GridAboveALineEdit& w) { w.window.hide(); }},
      {"the window minimised", [](GridAboveALineEdit& w) { w.window.showMinimized(); }},
      // Last: Ctrl counts as held until the next input, and cell tips give way to it.
      {"a shortcut key", [](GridAboveALineEdit& w) { QTest::keyClick(w.grid, Qt::Key_K, Qt::ControlModifier); }},
  };
  for (const Case& k : cases) {
    GridAboveALineEdit w(4, 260);
    w.d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 2"), {Variant(text)});
    w.d.items.Close();
    w.d.items.Open();
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &w.window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    ASSERT_TRUE(ShowActive(&w.window)) << k.what;
    TColumnX* name = w.grid->GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(70);
    name->SetToolTips(true);
    QApplication::processEvents();
    const auto cell = [&](int record) {
      return w.grid->CellRect(w.grid->IndicatorOffset() + 1, w.grid->TitleOffset() + record - 1).center();
    };
    MovePointer(w.grid->viewport(), cell(4));
    MovePointer(w.grid->viewport(), cell(2));
    TGridToolTipsWindowX* tip = w.grid->findChild<TGridToolTipsWindowX*>();
    ASSERT_TRUE(tip && tip->isVisible()) << k.what;
    k.act(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }, 1000)) << k.what;
  }
  EXPECT_EQ(shortcuts, 1);
}

}  // namespace
}  // namespace velmora::grid
