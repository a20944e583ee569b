// A grid over the SQLite test table, shown, with a navigator panel for it shown beside:
// `NavigatorGrid`. The confirmations the navigator asks are kept in questions and answered by
// answer. `NavigatorWindow`: a grid and its strip in a window of their own, for tests that free it.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/navigator_panel.h"

#include <QVBoxLayout>

#include <memory>

namespace velmora::grid {

class NavigatorGrid : public ::testing::Test {
 protected:
  explicit NavigatorGrid(int records) : d(records) {}
  void SetUp() override {
    ShowGrid(grid, d.source);
    d.items.Open();
    nav = std::make_unique<TDBGridXNavigatorPanel>(&grid);
    nav->resize(10, 20);
    nav->UpdateWidth();
    nav->show();
    QApplication::processEvents();
    TDBGridXRes::Instance().Confirm = [this](QWidget*, const QString& q) {
      questions << q;
      return answer;
    };
  }
  void TearDown() override { TDBGridXRes::Instance().Confirm = nullptr; }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }

  GridDb d;
  RecordingGrid grid;
  std::unique_ptr<TDBGridXNavigatorPanel> nav;
  QStringList questions;
  bool answer = true;
};

// A window of its own, not yet shown, holding a grid over `source` with its navigator strip
// below; freed by the test or by a handler the test runs.
struct NavigatorWindow {
  explicit NavigatorWindow(DataSource& source) : window(new QWidget), grid(new RecordingGrid) {
    auto* layout = new QVBoxLayout(window);
    grid->SetDataSource(&source);
    nav = new TDBGridXNavigatorPanel(grid);
    layout->addWidget(grid);
    layout->addWidget(nav);
    window->resize(420, 300);
  }
  QWidget* window;
  RecordingGrid* grid;
  TDBGridXNavigatorPanel* nav = nullptr;
};

}  // namespace velmora::grid
