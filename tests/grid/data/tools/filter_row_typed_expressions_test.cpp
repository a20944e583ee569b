// Expressions of the filter language typed or composed into the filter row and applied with
// Enter: hard text, value lists and null tests select the records they name, a record in edit
// is stored first, and an apply handler that raises or closes the dataset leaves a grid that
// still works.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/error_reporter.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace velmora::grid {
namespace {

class FilterRowExpressions : public FilterRowGrid {
 protected:
  // The column's filter editor holding text committed by an input method, applied by Enter.
  void Enter(const char* column, const QString& text) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(column).center());
    ASSERT_TRUE(grid.STFilter().FilterEdit() && grid.STFilter().FilterEdit()->isVisible());
    grid.STFilter().FilterEdit()->LineBody()->selectAll();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(EditBody(), &event);
    ASSERT_EQ(grid.STFilter().FilterEdit()->Text(), text);
    QTest::keyClick(EditBody(), Qt::Key_Return);
  }
  void Clear() {
    grid.STFilter().ClearFilter();
    grid.STFilter().ApplyFilterNow();
    errors.clear();
  }
};

TEST_F(FilterRowExpressions, TypedExpressionsSelectTheRecordsTheyName) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 1"), {Variant(QStringLiteral("乗\\{倉} 😀™"))});
  d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 2"), {Variant(QStringLiteral("他说'你好'"))});
  d.items.Close();
  d.items.Open();
  const struct {
    const char* column;
    const char* keyField;  // a filter with a key field takes a bare value as "="
    const char* text;
    int records;
  } cases[] = {
      {"Name", "", "='乗\\{倉} 😀™'", 1},
      {"Name", "", "~'%😀™'", 1},
      {"Name", "", "乗\\{倉} 😀™", 1},
      {"Name", "", "='他说''你好''' OR =item 3", 2},
      {"Name", "", "In ('item 4', 'item 5', '乗\\{倉} 😀™')", 3},
      {"Name", "", "!In ('item 4', 'item 5')", 18},
      {"Name", "Name", "item 4,item 6", 2},
      {"Name", "Name", "item 4", 1},
      {"Qty", "", "=Null", 4},
      {"Qty", "", "=Null OR =3", 5},
      {"Qty", "", "<>Null AND <3", 2},
      {"Qty", "", "7, 8", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Col(c.column)->STFilter().KeyField = QString::fromLatin1(c.keyField);
    Enter(c.column, QString::fromUtf8(c.text));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(d.items.RecordCount(), c.records) << d.items.Filter().toStdString();
    Clear();
    Col(c.column)->STFilter().KeyField.clear();
  }
}

// A bare list typed into the filter row takes the sense of the centre's default operator: one
// that excludes leaves the listed records out, one that includes keeps only them.
TEST_F(FilterRowExpressions, ABareListFollowsTheSenseOfTheCentresDefault) {
  TDBGridXCenter center;
  grid.SetCenter(&center);
  const struct {
    const char* column;
    int defaultOperator;
    const char* text;
    int records;
  } cases[] = {
      {"Name", fopNotEqualX, "item 4,item 5", 18},
      {"Name", fopNotLikeX, "item 4,item 5", 18},
      {"Name", fopNotInX, "'item 4', 'item 5'", 18},
      {"Name", fdoNotBeginsWithX, "item 4,item 5", 18},
      {"Name", fdoNotContainsX, "item 4,item 5", 18},
      {"Name", fdoContainsX, "item 4,item 5", 2},
      {"Name", fopEqualX, "item 4,item 5", 2},
      {"Name", fdoNotContainsX, "item 1", 9},
      {"Price", fopNotEqualX, "4.5,5.5", 18},
      {"Price", fopGreaterThanX, "4.5,5.5", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " default " << c.defaultOperator);
    center.STFilterDefaultOperators.String = std::string(c.column) == "Name" ? c.defaultOperator : 0;
    center.STFilterDefaultOperators.Number = std::string(c.column) == "Price" ? c.defaultOperator : 0;
    Enter(c.column, QString::fromUtf8(c.text));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(d.items.RecordCount(), c.records) << d.items.Filter().toStdString();
    Clear();
  }
  grid.SetCenter(nullptr);
}

// A full-width space committed by the input method, or a no-break space, at either end of a value
// is part of it: the record whose name ends with one is found, the name without it is not.
TEST_F(FilterRowExpressions, AWideOrNoBreakSpaceAtAnEndIsPartOfTheValue) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 3"), {Variant(QStringLiteral("item 3\u3000"))});
  d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 4"), {Variant(QStringLiteral("\u00a0item 4"))});
  d.items.Close();
  d.items.Open();
  const struct {
    const char* text;
    int records;
    int id;
  } cases[] = {
      {"=item 3\u3000", 1, 3},
      {"item 3\u3000", 1, 3},
      {"=item 3", 0, 0},
      {"\u00a0item 4", 1, 4},
      {"=\u00a0item 4 ", 1, 4},
      {"In ('item 2', item 3\u3000)", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Enter("Name", QString::fromUtf8(c.text));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(d.items.RecordCount(), c.records) << d.items.Filter().toStdString();
    if (c.records > 0) {
      d.items.First();
      EXPECT_EQ(d.F("ID")->AsInteger(), c.id);
    }
    Clear();
  }
}

// A list after an operator other than IN is refused with the language's error; it never filters
// by a list no condition can compare with.
TEST_F(FilterRowExpressions, AListAfterAnOperatorOtherThanInIsRefused) {
  for (const char* text : {"=7,8", "<>7, 8", ">1,2", "=Null OR =7,8"}) {
    SCOPED_TRACE(text);
    Enter("Qty", QString::fromLatin1(text));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Unexpected expression after operator: ") + QLatin1String(text)});
    EXPECT_EQ(d.items.RecordCount(), 20) << d.items.Filter().toStdString();
    QTest::keyClick(EditBody(), Qt::Key_Escape);
    Clear();
  }
}

// The filter changed while the current record is in edit: the edit is stored, then filtered.
TEST_F(FilterRowExpressions, ARecordInEditIsStoredBeforeTheFilterApplies) {
  d.items.Locate(QStringLiteral("ID"), Variant(7), {});
  d.items.Edit();
  d.F("Name")->SetAsString(QStringLiteral("改名 乗😀"));
  Enter("Name", QStringLiteral("~'改名%'"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(d.items.RecordCount(), 1);
  EXPECT_EQ(d.F("ID")->AsInteger(), 7);
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT Name FROM items WHERE ID = 7")),
            QStringLiteral("改名 乗😀"));
}

// An apply handler that raises is reported and changes nothing; one that closes the dataset
// leaves an empty grid that paints, and reopened the grid shows every record again.
TEST_F(FilterRowExpressions, AnApplyHandlerThatRaisesOrClosesLeavesAWorkingGrid) {
  grid.STFilter().OnApplyFilter = [](TCustomDBGridX*) { throw GridLibraryError(QStringLiteral("refused")); };
  Enter("Qty", QStringLiteral(">=10"));
  EXPECT_EQ(errors, QStringList{QStringLiteral("refused")});
  EXPECT_EQ(d.items.RecordCount(), 20);
  EXPECT_TRUE(d.items.Active());
  errors.clear();

  grid.STFilter().OnApplyFilter = [this](TCustomDBGridX*) { d.items.Close(); };
  Enter("Qty", QStringLiteral(">=12"));
  QApplication::processEvents();
  (void)grid.grab();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_FALSE(d.items.Active());
  grid.STFilter().OnApplyFilter = nullptr;
  d.items.Open();
  QApplication::processEvents();
  (void)grid.grab();
  EXPECT_EQ(d.items.RecordCount(), 20);
}

// A record filter of the dataset that raises while the grid's filter applies: the error is
// reported and the dataset can be browsed afterwards.
TEST_F(FilterRowExpressions, ARecordFilterThatRaisesIsReported) {
  bool raise = true;
  d.items.AddRecordFilter([&raise](DataSet&) -> bool {
    if (raise) throw DataSetError(QStringLiteral("filter failed"));
    return true;
  });
  Enter("Qty", QStringLiteral(">=10"));
  EXPECT_FALSE(errors.isEmpty());
  raise = false;
  errors.clear();
  Enter("Qty", QStringLiteral(">=10"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(d.items.RecordCount(), 8);
  d.items.First();
  EXPECT_EQ(d.F("Qty")->AsInteger(), 11);
}

}  // namespace
}  // namespace velmora::grid
