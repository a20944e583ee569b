// The search panel over a column that shows a lookup: the filter and the find keys compare the
// looked-up text the column shows, not the stored key.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/data/tools/search_panel.h"

#include "grid/base/tools/error_reporter.h"

#include <QLineEdit>

namespace velmora::grid {
namespace {

// Puts the previous error reporter back however the test ends.
struct ReporterGuard {
  ErrorReporter previous;
  ~ReporterGuard() { SetErrorReporter(previous); }
};

TEST(SearchPanelLookupColumn, TheFilterAndFindCompareTheLookedUpText) {
  GridDb d(20);
  d.db.Exec(QStringLiteral("CREATE TABLE kinds (K INTEGER, Title VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1,'uno'),(2,'duo'),(3,'trio'),(13,'trio bis')"));
  SqliteQueryDataSet kinds(d.db.Main());
  kinds.SetSql(QStringLiteral("SELECT K, Title FROM kinds ORDER BY K"));
  kinds.Open();
  RecordingGrid grid;
  QStringList errors;
  const ReporterGuard guard{SetErrorReporter([&](const QString& message) { errors << message; })};
  ShowGrid(grid, d.source, 420, 260);
  d.items.Open();
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  ShowTitlesOf(qty, "Qty", kinds, "K");
  ASSERT_TRUE(qty->LookupParams().GetLookupActive());
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  QApplication::processEvents();
  TDBGridSearchPanelX& panel = grid.SearchPanel();
  panel.SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  TNavFindEditX* edit = panel.Control()->FindEdit();
  QWidget* body = edit->Body();
  const auto ids = [&] {
    std::vector<qint64> out;
    for (d.items.First(); !d.items.Eof(); d.items.Next()) out.push_back(d.F("ID")->AsLargeInt());
    return out;
  };
  const struct {
    const char* text;
    std::vector<qint64> ids;
  } cases[] = {
      {"TRIO", {3, 13}},
      {"duo", {2}},
      {"bis", {13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    edit->SetText(QString::fromLatin1(c.text));
    QTest::keyClick(body, Qt::Key_Return);
    ASSERT_TRUE(panel.SearchFilterInstalled());
    EXPECT_EQ(ids(), c.ids);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  }
  QTest::keyClick(body, Qt::Key_Escape);
  EXPECT_EQ(ids().size(), 20u);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  // Typed: found as typed on the first record that shows it, Down goes on to the next.
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(body, QStringLiteral("trio"));
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
  QTest::keyClick(body, Qt::Key_Down);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 13);
}

// After a search filter is cancelled with the current record at the top, a text found as typed
// above the window in a column out of sight to the right: the grid scrolls to it and the record
// becomes current without any error.
TEST(SearchPanelScrollsToTheFoundColumn, NoErrorFindingAboveTheWindowInAColumnOutOfSight) {
  // Expects: no "Grid index out of range" while the grid scrolls up and across to the found cell.
  for (const int width : {160, 200, 260, 420}) {
    SCOPED_TRACE(width);
    GridDb d(20);
    RecordingGrid grid;
    QStringList errors;
    const ReporterGuard guard{SetErrorReporter([&](const QString& message) { errors << message; })};
    ShowGrid(grid, d.source, width, 260);
    d.items.Open();
    grid.GetFieldColumns(QStringLiteral("Name"))->SetWidth(120);
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
    grid.SearchPanel().SetEnabled(true);
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    TNavFindEditX* edit = grid.SearchPanel().Control()->FindEdit();
    QWidget* body = edit->Body();
    // A filter applied and cancelled first.
    edit->SetText(QStringLiteral("item 17"));
    QTest::keyClick(body, Qt::Key_Return);
    ASSERT_TRUE(grid.SearchPanel().SearchFilterInstalled());
    QTest::keyClick(body, Qt::Key_Escape);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    // Found above the window, in a column that may lie out of sight.
    QTest::keyClicks(body, QStringLiteral("3.5"));
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid
