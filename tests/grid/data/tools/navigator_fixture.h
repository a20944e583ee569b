// A grid over the SQLite test table, shown, with a navigator panel for it shown beside:
// `NavigatorGrid`. The confirmations the navigator asks are kept in questions and answered by
// answer.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/navigator_panel.h"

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

}  // namespace velmora::grid
