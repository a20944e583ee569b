// A long search over a SQLite query stopped by Escape while it walks: keys typed during the walk
// wait and then reach the grid in their order, an Escape aimed elsewhere stops nothing, and the
// wait cursor shows for every search (once for nested ones) and goes on every path.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/find_dialog.h"
#include "grid/data/grid/grid_startup.h"
#include "grid/data/tools/search_panel.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

constexpr int kRecords = 4000;

class SearchEscapeTest : public ::testing::Test {
 protected:
  SearchEscapeTest() {
    DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
    d.items.Open();
    grid.SetOptions(grid.Options() & ~dgEditing);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    ShowGrid(grid, d.source, 500, 220);
    grid.SetSelectedIndex(1);  // Name
    grid.setFocus();
    QApplication::processEvents();
    // Every reading of the clock is one millisecond: the walk reads it once per record.
    grid.ClockMs = [this] { return ++ticks; };
  }
  ~SearchEscapeTest() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  QString Name() { return d.F("Name")->AsString(); }

  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
  GridDb d{kRecords};
  RecordingGrid grid;
  qint64 ticks = 0;
};

// "z" starts nothing in "item N": the typed search walks every record and wraps once, unless
// a key sent during the walk (at its first look for Escape) stops it.
TEST_F(SearchEscapeTest, EscapeAtTheGridStopsTheWalkAndOtherKeysWait) {
  QLineEdit elsewhere;
  elsewhere.show();
  struct Case {
    const char* name;
    std::vector<std::pair<QWidget*, Qt::Key>> duringWalk;
    bool stops;
    const char* nameAfterEvents;  // the current record once the held keys arrived
    bool searchingAfterEvents;
  } cases[] = {
      {"no key", {}, false, "item 1", true},
      {"escape", {{&grid, Qt::Key_Escape}}, true, "item 1", false},
      {"down, then escape", {{&grid, Qt::Key_Down}, {&grid, Qt::Key_Escape}}, true, "item 2", false},
      {"escape at another window", {{&elsewhere, Qt::Key_Escape}}, false, "item 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.StopIncrementalSearch();
    d.items.First();
    QApplication::processEvents();
    ticks = 0;
    for (const auto& [target, key] : c.duringWalk) {
      QWidget* to = target;
      const Qt::Key k = key;
      QTimer::singleShot(0, to, [to, k] { QTest::keyClick(to, k); });
    }
    QTest::keyClick(&grid, Qt::Key_Z);
    // Back from the search: nothing typed meanwhile has acted yet.
    EXPECT_EQ(Name(), "item 1");
    EXPECT_TRUE(grid.IncrementalSearchActive());
    if (c.stops) EXPECT_LT(ticks, kRecords / 10);
    else EXPECT_GE(ticks, 2 * kRecords);
    QApplication::processEvents();
    EXPECT_EQ(Name(), QString::fromLatin1(c.nameAfterEvents));
    EXPECT_EQ(grid.IncrementalSearchActive(), c.searchingAfterEvents);
  }
}

// Only a search that Escape may stop lets events run while it walks.
TEST_F(SearchEscapeTest, WithoutTheOptionNothingRunsDuringTheWalk) {
  bool ran = false;
  QTimer::singleShot(0, &grid, [&] { ran = true; });
  EXPECT_FALSE(grid.LocateText(QString(), QStringLiteral("zz"), lfAllColumns, ldAll, lmAnyPart, ltrAllNodes, 0));
  EXPECT_FALSE(ran);
  QApplication::processEvents();
  EXPECT_TRUE(ran);
}

TEST_F(SearchEscapeTest, EverySearchShowsTheWaitCursorUntilItEnds) {
  TDBGridXCenter center;
  grid.SetCenter(&center);
  std::vector<Qt::CursorShape> seen;
  center.OnLocateText = [&](TDBGridXCenter* self, TCustomDBGridX* g, const QString& field, const QString& text,
                            unsigned options, TLocateTextDirectionX direction, TLocateTextMatchingX matching,
                            TLocateTextTreeFindRangeX range, int timeOut) {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    seen.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    return self->DefaultLocateText(g, field, text, options, direction, matching, range, timeOut);
  };
  TDBGridXFindDlg dialog;
  const std::vector<std::pair<const char*, std::function<void()>>> searches = {
      {"typed", [&] { QTest::keyClick(&grid, Qt::Key_I); }},
      {"find dialog", [&] {
         dialog.Execute(&grid, QStringLiteral("item 7"));
         QApplication::processEvents();
         QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return);
         dialog.close();
       }},
      {"search panel", [&] {
         grid.SearchPanel().SetSearchingText(QStringLiteral("item 9"));
         grid.SearchPanel().FindNext();
       }},
  };
  for (const auto& [name, search] : searches) {
    SCOPED_TRACE(name);
    seen.clear();
    search();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  grid.StopIncrementalSearch();

  // A search started inside another shares its cursor: one restore takes it away.
  RecordingGrid other;
  other.SetCenter(&center);
  ShowGrid(other, d.source, 300, 150);
  seen.clear();
  center.OnLocateText = [&](TDBGridXCenter*, TCustomDBGridX* g, const QString&, const QString&, unsigned,
                            TLocateTextDirectionX, TLocateTextMatchingX, TLocateTextTreeFindRangeX, int) {
    seen.push_back(QGuiApplication::overrideCursor()->shape());
    if (g == &grid) other.LocateText(QString(), QStringLiteral("x"), 0, ldAll, lmAnyPart, ltrAllNodes, 0);
    return false;
  };
  grid.LocateText(QString(), QStringLiteral("x"), 0, ldAll, lmAnyPart, ltrAllNodes, 0);
  EXPECT_EQ(seen, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // A failing search takes the cursor away too.
  center.OnLocateText = [](TDBGridXCenter*, TCustomDBGridX*, const QString&, const QString&, unsigned,
                           TLocateTextDirectionX, TLocateTextMatchingX, TLocateTextTreeFindRangeX, int) -> bool {
    throw std::runtime_error("search failed");
  };
  EXPECT_THROW(grid.LocateText(QString(), QStringLiteral("x"), 0, ldAll, lmAnyPart, ltrAllNodes, 0), std::runtime_error);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  grid.SetCenter(nullptr);
  other.SetCenter(nullptr);
}

}  // namespace
}  // namespace velmora::grid
