// A grid over 60 records, over a dataset that numbers its records or one that does not, with its
// vertical bar of one kind shown: the grid's own, an outside one, or the scroll bar panel's; and
// the same kinds of its horizontal bar.
#pragma once

#include "tests/grid/data/tools/tools_fixture.h"

#include "grid/data/tools/scroll_bar_panel.h"

#include <QScrollBar>

#include <string>

namespace velmora::grid {

struct VertBarOfKind {
  static constexpr const char* kKinds[] = {"own bar", "outside bar", "panel bar"};

  VertBarOfKind(bool numbered, const std::string& kind)
      : outside(kind == "outside bar"), ds(numbered ? static_cast<DataSet&>(d.items) : unnumbered) {
    unnumbered.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
    ShowGrid(grid, numbered ? d.source : unnumberedSource);
    ds.Open();
    outsideBar.resize(16, 200);
    if (outside) {
      outsideBar.show();
      grid.VertScrollBar().SetExtScrollBar(&outsideBar);
    }
    const bool panel = kind == "panel bar";
    if (panel) grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    QApplication::processEvents();
    bar = outside ? &outsideBar : panel ? VertPanelControl(grid)->ScrollBar() : grid.verticalScrollBar();
  }
  ~VertBarOfKind() {
    if (outside) grid.VertScrollBar().SetExtScrollBar(nullptr);
  }
  VertBarOfKind(const VertBarOfKind&) = delete;
  VertBarOfKind& operator=(const VertBarOfKind&) = delete;

  qint64 Id() const { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }

  const bool outside;
  GridDb d{60};
  UnsequencedQuery unnumbered{d.db.Main()};
  DataSource unnumberedSource{&unnumbered};
  DataSet& ds;
  RecordingGrid grid;
  QScrollBar outsideBar{Qt::Vertical};
  QScrollBar* bar = nullptr;
};

// Shows the grid's horizontal bar of one kind of VertBarOfKind::kKinds, the panel's alone as wide
// as the grid's own; outsideBar serves as the outside one.
inline QScrollBar* ShowHorzBarOfKind(RecordingGrid& grid, QScrollBar& outsideBar, const std::string& kind) {
  if (kind == "outside bar") {
    outsideBar.show();
    grid.HorzScrollBar().SetExtScrollBar(&outsideBar);
  }
  if (kind == "panel bar") {
    grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  }
  grid.UpdateScrollRange();
  QApplication::processEvents();
  return kind == "outside bar" ? &outsideBar
         : kind == "panel bar" ? HorzPanelControl(grid)->ScrollBar()
                               : grid.horizontalScrollBar();
}

}  // namespace velmora::grid
