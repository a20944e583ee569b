// The paint check of the found faults' tests: what the screen shows of a grid once its repaints
// are done, against a fresh paint of the same grid; and the grids several of them use.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/db_grid.h"

#include <QPainter>

#include <functional>

namespace velmora::grid {

// Pixels where the screen and a fresh paint of the grid differ; the shown editor (its caret
// blinks) is left out.
inline int OffFreshPaint(TDBGridX& grid) {
  QImage screen = OnScreen(&grid).convertToFormat(QImage::Format_RGB32);
  QImage fresh = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (screen.size() != fresh.size()) return screen.width() * screen.height();
  if (auto* editor = grid.InplaceEditor(); editor && editor->isVisible()) {
    const QRect area = QRect(editor->mapTo(&grid, QPoint(0, 0)), editor->size()).adjusted(-2, -2, 2, 2);
    for (QImage* image : {&screen, &fresh}) QPainter(image).fillRect(area, Qt::black);
  }
  int off = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) off += screen.pixel(x, y) != fresh.pixel(x, y);
  return off;
}

// Twelve items in a multi-select grid with columns 80 wide, shown and focused on the first cell.
class MultiSelectGridOfTwelve : public ::testing::Test {
 protected:
  MultiSelectGridOfTwelve() : d(12) {
    grid_.SetOptions(grid_.Options() | dgMultiSelect | dgAlwaysShowSelection);
    grid_.SetOptionsX(grid_.OptionsX() | dghHotTrack);
    ShowGrid(grid_, d.source, 500, 260);
    d.items.Open();
    for (int i = 0; i < grid_.Columns().Count(); ++i) grid_.GetColumn(i)->SetWidth(80);
    grid_.setFocus();
    QApplication::processEvents();
  }
  void ClickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect cell = grid_.CellRect(col + grid_.IndicatorOffset(), row + grid_.TitleOffset());
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, cell.center());
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&grid_, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }

  GridDb d;
  RecordingGrid grid_;
};

// items (ID, Name, Price, Qty) over SQLite, four records, a shown grid with a column for each
// field and the focus in it, on the first record; `prepare` sets the grid up before it shows.
class ItemsGridOfFour : public ::testing::Test {
 protected:
  explicit ItemsGridOfFour(const std::function<void(RecordingGrid&)>& prepare = {}) {
    d.items.Open();
    for (const char* name : {"Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    if (prepare) prepare(grid);
    ShowGrid(grid, d.source, 420, 240);
    grid.setFocus();
    QApplication::processEvents();
  }
  QString Stored(const char* field, int id) {
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT %1 FROM items WHERE ID = %2").arg(QString::fromLatin1(field)).arg(id));
  }

  GridDb d{4};
  RecordingGrid grid;
};

}  // namespace velmora::grid
