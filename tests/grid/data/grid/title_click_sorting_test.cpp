// Sorting by title clicks made with the real mouse over a SQLite query: a press that ends over
// another title sorts nothing, Ctrl-clicks gather one sort that runs when Ctrl is released or
// the focus goes to another control, and removing the first of three sort markers renumbers the
// others.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/dataset_features.h"
#include "tests/support/active_window.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

class TitleClickSorting : public ::testing::Test {
 protected:
  TitleClickSorting() {
    ResetDatasetFeaturesRegistry();
    d.items.Open();
    grid.ColumnDefValues().Title().TitleButton = true;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&grid);
    layout->addWidget(other);
    grid.SetDataSource(&d.source);
    window.resize(500, 260);
    window.show();
    QApplication::processEvents();
    grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    grid.SortLocal = true;
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(90);
    grid.OnSortMarkingChanged = [this](TCustomDBGridX* g) {
      ++sorts;
      g->DefaultApplySorting();
    };
    grid.setFocus();
    QApplication::processEvents();
  }
  ~TitleClickSorting() override {
    grid.setParent(nullptr);
    ResetDatasetFeaturesRegistry();
  }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  QPoint Title(const char* name) {
    return grid.CellRect(grid.IndicatorOffset() + Col(name)->Index(), 0).center();
  }
  void Click(const char* name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, Title(name));
    QApplication::processEvents();
  }

  GridDb d{5};
  QWidget window;
  RecordingGrid grid;
  QLineEdit* other = new QLineEdit(&window);
  int sorts = 0;
};

TEST_F(TitleClickSorting, APressEndingOverAnotherTitleSortsNothing) {
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Title("Name"));
  QTest::mouseMove(grid.viewport(), Title("Price"));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Title("Price"));
  QApplication::processEvents();
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(Col("Price")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(sorts, 0);
  Click("Name");
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smUpX);
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(d.items.Sort(), "[Name]");
}

// Two Ctrl-clicks, then Ctrl released: one sort over both columns.
TEST_F(TitleClickSorting, CtrlClicksSortOnceWhenCtrlIsReleased) {
  Click("Price");
  ASSERT_EQ(sorts, 1);
  QTest::keyPress(&grid, Qt::Key_Control, Qt::NoModifier);
  Click("Name", Qt::ControlModifier);
  Click("Qty", Qt::ControlModifier);
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(d.items.Sort(), "[Price] DESC");
  QTest::keyRelease(&grid, Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 2);
  EXPECT_EQ(d.items.Sort(), "[Price] DESC, [Name], [Qty] DESC");
  EXPECT_EQ(Col("Qty")->Title().SortIndex, 3);
}

// Ctrl-clicks and then a click into another control: the gathered sort runs once.
TEST_F(TitleClickSorting, CtrlClicksSortOnceWhenTheFocusGoesElsewhere) {
  // The focus must have reached the grid for it to leave: on the desktop the window's
  // activation comes later than the show.
  ASSERT_TRUE(ShowActive(&grid));
  Click("Name", Qt::ControlModifier);
  Click("Price", Qt::ControlModifier);
  EXPECT_EQ(sorts, 0);
  QTest::mouseClick(other, Qt::LeftButton);
  other->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(other->hasFocus()); })) << "other->hasFocus()";
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(d.items.Sort(), "[Name], [Price] DESC");
  EXPECT_FALSE(grid.MultiSortPending());
}

// Name, Price, Qty marked 1, 2, 3; Name Ctrl-clicked to the other direction, then off: the
// others become 1 and 2, and the sort follows.
TEST_F(TitleClickSorting, RemovingTheFirstOfThreeMarkersRenumbersTheOthers) {
  Click("Name");
  Click("Price", Qt::ControlModifier);
  Click("Qty", Qt::ControlModifier);
  Click("Name", Qt::ControlModifier);
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smDownX);
  EXPECT_EQ(Col("Name")->Title().SortIndex, 1);
  Click("Name", Qt::ControlModifier);
  QTest::keyRelease(&grid, Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(Col("Name")->Title().SortIndex, 0);
  EXPECT_EQ(Col("Price")->Title().SortIndex, 1);
  EXPECT_EQ(Col("Qty")->Title().SortIndex, 2);
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 2);
  EXPECT_EQ(grid.SortMarkedColumns().GetColumn(0), Col("Price"));
  EXPECT_EQ(d.items.Sort(), "[Price] DESC, [Qty] DESC");
  // A plain click keeps only the clicked column.
  Click("Qty");
  EXPECT_EQ(Col("Price")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(Col("Qty")->Title().SortMarker(), smUpX);
  EXPECT_EQ(Col("Qty")->Title().SortIndex, 1);
  EXPECT_EQ(d.items.Sort(), "[Qty]");
}

// Single-column marking with Ctrl held: a Ctrl-click still cycles through no marker and waits for
// the release, and marking one title clears the other.
TEST_F(TitleClickSorting, WithoutMultiMarkingCtrlClicksKeepOneMarkerAndWaitForTheRelease) {
  grid.SetOptionsX(grid.OptionsX() & ~dghMultiSortMarking);
  const struct {
    const char* column;
    TSortMarkerX name, price;
  } steps[] = {
      {"Name", smUpX, smNoneX},
      {"Price", smNoneX, smDownX},
      {"Price", smNoneX, smUpX},
      {"Price", smNoneX, smNoneX},
  };
  for (const auto& step : steps) {
    Click(step.column, Qt::ControlModifier);
    EXPECT_EQ(Col("Name")->Title().SortMarker(), step.name) << step.column;
    EXPECT_EQ(Col("Price")->Title().SortMarker(), step.price) << step.column;
  }
  EXPECT_EQ(sorts, 0);
  EXPECT_LE(grid.SortMarkedColumns().Count(), 1);
  QTest::keyRelease(&grid, Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(grid.SortMarkedColumns().Count(), 0);
  EXPECT_EQ(d.items.Sort(), "");
}

// Errors of a title click reach the user as a report: a blob column refused before any marker
// changes, a failing sort handler after the markers show the new state.
TEST(TitleClickErrors, AreReportedWithTheMarkersAsTheWordsSay) {
  ResetDatasetFeaturesRegistry();
  GridDb d(3);
  d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Pic BLOB"));
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Pic FROM items"));
  d.items.Open();
  RecordingGrid grid;
  grid.ColumnDefValues().Title().TitleButton = true;
  ShowGrid(grid, d.source, 500, 200);
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(90);
  QApplication::processEvents();
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  const auto click = [&](const char* name) {
    TColumnX* column = grid.GetFieldColumns(QString::fromLatin1(name));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.CellRect(grid.IndicatorOffset() + column->Index(), 0).center());
    QApplication::processEvents();
    return column;
  };
  TColumnX* name = click("Name");
  ASSERT_EQ(name->Title().SortMarker(), smUpX);
  TColumnX* pic = click("Pic");
  EXPECT_EQ(reports, QStringList{QStringLiteral("Sorting by this column is not possible")});
  EXPECT_EQ(pic->Title().SortMarker(), smNoneX);
  EXPECT_EQ(name->Title().SortMarker(), smUpX);
  reports.clear();
  grid.OnSortMarkingChanged = [](TCustomDBGridX*) { throw GridLibraryError(QStringLiteral("no sorting here")); };
  click("ID");
  EXPECT_EQ(reports, QStringList{QStringLiteral("no sorting here")});
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("ID"))->Title().SortMarker(), smDownX);
  EXPECT_EQ(name->Title().SortMarker(), smNoneX);
  SetErrorReporter(previous);
  ResetDatasetFeaturesRegistry();
}

}  // namespace
}  // namespace velmora::grid
