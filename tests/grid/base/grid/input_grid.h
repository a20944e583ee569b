// A grid with cell texts for the mouse, keyboard and editor tests, shown in an active window
// beside a second control that can take the focus. Cell (c, r) of the default layout starts at
// (65 c, 25 r) and is 64 x 24.
#pragma once

#include "grid/base/grid/inplace_edit.h"
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmora::grid::testing {

class TextGrid : public TestGrid {
 public:
  using TestGrid::TestGrid;
  QString GetEditText(int col, int row) override {
    if (failsToLoad > 0 && GridCoordX(col, row) == failsToLoadCell) {
      --failsToLoad;
      throw std::runtime_error("the cell cannot be read");
    }
    return texts[{col, row}];
  }
  void SetEditText(int col, int row, const QString& value) override {
    if (refusesText) throw std::runtime_error("the cell refuses the text");
    texts[{col, row}] = value;
    handedOver.push_back({GridCoordX(col, row), value});
  }
  int GetEditLimit() override { return editLimit; }
  bool CanEditModify() override {
    if (modifyFails) throw std::runtime_error("the cell is locked");
    return TestGrid::CanEditModify();
  }
  bool CanEditAcceptKey(QChar key) override { return !refusedKeys.contains(key); }
  QString Text(int col, int row) { return texts[{col, row}]; }
  bool CellAcceptsDoubleClick(const TGridCoord& cell, TMouseButtonX, int, const QPoint&,
                              const QPoint&) override {
    return !(cell == refusesDoubleClick);
  }
  void ColumnMoved(int from, int to) override { columnMoves.push_back({from, to}); }
  void RowMoved(int from, int to) override { rowMoves.push_back({from, to}); }

  std::map<std::pair<int, int>, QString> texts;
  std::vector<std::pair<TGridCoord, QString>> handedOver;
  std::vector<std::pair<int, int>> columnMoves;
  std::vector<std::pair<int, int>> rowMoves;
  int editLimit = 0;
  QString refusedKeys;  // characters the cells do not take
  TGridCoord refusesDoubleClick{-1, -1};
  TGridCoord failsToLoadCell{-1, -1};  // reading its text fails failsToLoad times
  int failsToLoad = 0;
  bool refusesText = false;  // handing the editor's text to a cell fails
  bool modifyFails = false;  // asking whether the editor may change the cell fails
};

// Centre of cell (c, r) in the default layout.
inline QPoint CellCentre(int col, int row) { return QPoint(col * 65 + 32, row * 25 + 12); }

struct ShownGrid {
  QWidget window;
  TextGrid* grid;
  QLineEdit* other;
  explicit ShownGrid(TGridOptionsX options = kDefaultGridOptions, QSize size = QSize(330, 130),
                     Qt::LayoutDirection direction = Qt::LeftToRight) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    grid = new TextGrid;
    other = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(other);
    window.setLayoutDirection(direction);
    grid->SetOptions(options);
    grid->setFixedSize(size);
    EXPECT_TRUE(ShowActive(grid));
    QApplication::processEvents();
  }
  QWidget* Viewport() const { return grid->viewport(); }
  void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(Viewport(), Qt::LeftButton, m, p);
  }
  void Move(QPoint p) {
    // With a button held QTest sends the move event itself.
    QTest::mouseMove(Viewport(), p);
  }
  void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseRelease(Viewport(), Qt::LeftButton, m, p);
  }
  void Click(QPoint p) { QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, p); }
  // Keys go where the focus is, as the user's do.
  void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    QTest::keyClick(target, Qt::Key(key), m);
  }
  TInplaceEdit* Editor() const { return grid->InplaceEditor(); }
  bool EditorShown() const { return Editor() && Editor()->isVisible(); }
};

}  // namespace velmora::grid::testing
