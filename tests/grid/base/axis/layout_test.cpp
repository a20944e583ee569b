// The axis grid's layout over real SQLite datasets: default columns follow the visible fields,
// keep their settings across relayouts, designed columns keep missing fields unbound, and
// brackets and the posted deferred layout rebuild once.
#include "axis_fixture.h"

#include "data/field.h"

#include <QCoreApplication>

#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

TEST(AxisLayout, DefaultColumnsFollowTheVisibleFields) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  // Closed: one empty, unbound grid-made column.
  ASSERT_EQ(grid.Columns().Count(), 1);
  EXPECT_FALSE(grid.Columns().At(0)->Stored());
  EXPECT_TRUE(grid.Columns().At(0)->FieldName().isEmpty());

  d.items.SetSql(QStringLiteral("SELECT Name, Price, Qty FROM items ORDER BY ID"));
  d.items.Open();
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name", "Price", "Qty"}));
  EXPECT_TRUE(grid.Columns().IsDefaultState());
  EXPECT_TRUE(grid.DataLinkX().GetDefaultFields());

  // Settings of a column whose field stays mapped survive a relayout; a hidden field's goes.
  grid.Columns().At(2)->SetColor(clRed);
  TAxisBarX* qty = grid.Columns().At(2);
  d.items.FieldByName(QStringLiteral("Price"))->SetVisible(false);
  grid.LayoutChanged();
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name", "Qty"}));
  EXPECT_EQ(grid.Columns().At(1), qty);
  EXPECT_EQ(grid.Columns().At(1)->Color(), clRed);

  // Closing drops every grid-made column and leaves one empty one.
  d.items.Close();
  ASSERT_EQ(grid.Columns().Count(), 1);
  EXPECT_TRUE(grid.Columns().At(0)->FieldName().isEmpty());
  EXPECT_EQ(grid.Columns().At(0)->GetField(), nullptr);
}

TEST(AxisLayout, DatasetWithoutFieldsShowsOneEmptyColumn) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  for (int i = 0; i < d.items.FieldCount(); ++i) d.items.Fields(i)->SetVisible(false);
  grid.LayoutChanged();
  ASSERT_EQ(grid.Columns().Count(), 1);
  EXPECT_EQ(grid.Columns().At(0)->GetField(), nullptr);
  EXPECT_EQ(grid.DataLinkX().MappedCount(), 0);
}

TEST(AxisLayout, DesignedColumnsKeepTheirNamesAndMapMissingFieldsToMinusOne) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* name = grid.Columns().Add();
  name->SetFieldName(QStringLiteral("Name"));
  TAxisBarX* missing = grid.Columns().Add();
  missing->SetFieldName(QStringLiteral("Gone"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  EXPECT_EQ(grid.Columns().GetState(), csCustomizedX);
  ASSERT_EQ(grid.DataLinkX().MappedCount(), 2);
  EXPECT_EQ(grid.DataLinkX().MapEntry(0), d.items.FieldByName(QStringLiteral("Name"))->Index());
  EXPECT_EQ(grid.DataLinkX().MapEntry(1), -1);
  EXPECT_FALSE(grid.DataLinkX().GetDefaultFields());
  EXPECT_EQ(name->GetField(), d.items.FieldByName(QStringLiteral("Name")));
  EXPECT_EQ(missing->GetField(), nullptr);
  EXPECT_EQ(missing->FieldName(), QStringLiteral("Gone"));

  // Closed: designed columns stay, unbound, and find their field again on the next open.
  d.items.Close();
  EXPECT_EQ(grid.Columns().Count(), 2);
  EXPECT_EQ(name->GetField(), nullptr);
  d.items.Open();
  EXPECT_EQ(name->GetField(), d.items.FieldByName(QStringLiteral("Name")));
}

TEST(AxisLayout, MixedCollectionsDropTheGridMadeColumns) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  ASSERT_TRUE(grid.Columns().IsDefaultState());
  // A designed column after grid-made ones: the layout it triggers frees the grid-made ones.
  TAxisBarX* designed = grid.Columns().Add();
  designed->SetFieldName(QStringLiteral("Qty"));
  ASSERT_EQ(grid.Columns().Count(), 1);
  EXPECT_EQ(grid.Columns().At(0), designed);
  EXPECT_TRUE(designed->Stored());
  EXPECT_EQ(grid.Columns().GetState(), csCustomizedX);
}

TEST(AxisLayout, ClosingOrDisablingUnbindsEveryColumn) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  TAxisBarX* column = grid.Columns().At(1);
  ASSERT_NE(column->GetField(), nullptr);
  {
    ScopedDisableControls off(d.items);
    d.items.Close();
    // The fields are gone; the column must not hand out the old one.
    EXPECT_EQ(column->GetField(), nullptr);
  }
  EXPECT_EQ(grid.Columns().Count(), 1);
}

TEST(AxisLayout, ASourceGoingAwayLeavesNoFieldBehind) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* name = grid.Columns().Add();
  name->SetFieldName(QStringLiteral("Name"));
  auto source = std::make_unique<DataSource>(&d.items);
  grid.SetDataSource(source.get());
  d.items.Open();
  ASSERT_NE(name->GetField(), nullptr);
  source.reset();
  EXPECT_EQ(grid.GetDataSource(), nullptr);
  d.items.Close();
  EXPECT_EQ(name->GetField(), nullptr);
  EXPECT_EQ(name->GetDisplayText(), QString());
}

// A requery with another column set frees every field and makes new ones, often at the
// addresses just freed: each column must end up on the field of its own name, both when the
// grid made the columns and when they were designed.
TEST(AxisLayout, ARequeryWithOtherColumnsBindsEveryColumnByItsName) {
  for (const bool designed : {false, true}) {
    SCOPED_TRACE(designed ? "designed columns" : "grid-made columns");
    AxisDb d;
    TestGrid grid;
    if (designed) {
      for (const char* name : {"Name", "Flag", "Qty", "Price"}) grid.Columns().Add()->SetFieldName(QString::fromLatin1(name));
      grid.Columns().At(0)->SetColor(clRed);
    }
    grid.SetDataSource(&d.source);
    d.items.SetSql(QStringLiteral("SELECT * FROM items ORDER BY ID"));
    d.items.Open();
    for (int i = 0; i < grid.Columns().Count(); ++i) ASSERT_NE(grid.Columns().At(i)->GetField(), nullptr);

    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Extra VARCHAR(10)"));
    d.db.Exec(QStringLiteral("UPDATE items SET Extra = 'x' || ID"));
    d.items.Requery();

    const QStringList expected = designed ? QStringList{"Name", "Flag", "Qty", "Price"}
                                          : QStringList{"ID", "Name", "Price", "Qty", "Flag", "Note", "CatID",
                                                        "Sub", "State", "Extra"};
    EXPECT_EQ(grid.FieldNames(), expected);
    for (int i = 0; i < grid.Columns().Count(); ++i) {
      TAxisBarX* column = grid.Columns().At(i);
      SCOPED_TRACE(column->FieldName().toStdString());
      Field* field = column->GetField();
      ASSERT_EQ(field, d.items.FindField(column->FieldName()));
      EXPECT_EQ(column->GetDisplayText(), field->DisplayText());
    }
    if (designed) {
      EXPECT_EQ(grid.Columns().At(0)->Color(), clRed);
    }
  }
}

TEST(AxisLayout, BracketsRunOneLayoutAtTheOutermostEnd) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  const int before = grid.LayoutRuns();
  grid.BeginUpdate();
  grid.BeginUpdate();
  grid.LayoutChanged();
  grid.LayoutChanged();
  grid.EndUpdate();
  EXPECT_EQ(grid.LayoutRuns(), before);
  grid.EndUpdate();
  EXPECT_EQ(grid.LayoutRuns(), before + 1);

  // A layout bracket lays out once at its end, also when the layout throws.
  grid.BeginLayout();
  grid.BeginLayout();
  grid.LayoutChanged();
  grid.EndLayout();
  EXPECT_EQ(grid.LayoutRuns(), before + 1);
  grid.EndLayout();
  EXPECT_EQ(grid.LayoutRuns(), before + 2);
  EXPECT_EQ(grid.LayoutCount(), 0);
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.Columns().UpdateCount(), 0);
}

// A layout that fails still closes the column collection's update, both counts and the update
// bracket: the next change of the fields lays the grid out again.
TEST(AxisLayout, ALayoutThatFailsLeavesNoBracketOpen) {
  class FailingGrid : public TestGrid {
   public:
    bool fail = false;
    void InternalLayout() override {
      if (std::exchange(fail, false)) throw std::runtime_error("layout failed");
      TestGrid::InternalLayout();
    }
  };
  AxisDb d;
  FailingGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.fail = true;
  EXPECT_THROW(grid.LayoutChanged(), std::runtime_error);
  EXPECT_EQ(grid.LayoutCount(), 0);
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.Columns().UpdateCount(), 0);
  d.items.FieldByName(QStringLiteral("Price"))->SetVisible(false);
  EXPECT_EQ(grid.FieldNames(), (QStringList{"ID", "Name", "Qty"}));
}

// While the saved form is read nothing is laid out; its end lays out at once and posts one
// deferred layout, which leaves no bracket open.
TEST(AxisLayout, LoadingLaysOutOnlyAtItsEnd) {
  AxisDb d;
  TestGrid grid;
  grid.SetLoading(true);
  grid.SetDataSource(&d.source);
  d.items.Open();
  EXPECT_EQ(grid.LayoutRuns(), 0);
  grid.Loaded();
  EXPECT_EQ(grid.FieldNames(), (QStringList{"ID", "Name", "Price", "Qty"}));
  EXPECT_TRUE(grid.DeferredLayoutWaiting());
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.LayoutCount(), 0);
  const int runs = grid.LayoutRuns();
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid.DeferredLayoutWaiting());
  EXPECT_EQ(grid.LayoutRuns(), runs + 1);
}

TEST(AxisLayout, ManyDeferredRequestsGiveOneLayout) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  const int before = grid.LayoutRuns();
  for (int i = 0; i < 5; ++i) {
    grid.BeginLayout();
    grid.DeferLayout();
  }
  EXPECT_TRUE(grid.DeferredLayoutWaiting());
  EXPECT_EQ(grid.LayoutCount(), 0);
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.LayoutRuns(), before);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.LayoutRuns(), before + 1);
  EXPECT_FALSE(grid.DeferredLayoutWaiting());

  // A layout that runs first takes the waiting message with it.
  grid.BeginLayout();
  grid.DeferLayout();
  grid.LayoutChanged();
  EXPECT_FALSE(grid.DeferredLayoutWaiting());
  const int after = grid.LayoutRuns();
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.LayoutRuns(), after);

  // Delivered while another bracket is open: the layout waits for that bracket's end.
  grid.BeginLayout();
  grid.DeferLayout();
  grid.BeginUpdate();
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.LayoutRuns(), after);
  EXPECT_EQ(grid.UpdateCount(), 1);
  grid.EndUpdate();
  EXPECT_EQ(grid.LayoutRuns(), after + 1);
}

// Hiding or showing a field lays the columns out at once; a change of the allowed operations
// goes the data link's way: the rows are read again and the cell's pending edit mark goes.
TEST(AxisLayout, FieldVisibilityAndAllowedOperationsReachTheGridThroughTheLink) {
  class CountingGrid : public TestGrid {
   public:
    int dataChanges = 0;
    void DataChanged() override { ++dataChanges; }
  };
  AxisDb d;
  CountingGrid grid;
  grid.SetDataSource(&d.source);
  d.items.SetSql(QStringLiteral("SELECT Name, Price, Qty FROM items ORDER BY ID"));
  d.items.Open();
  Field* price = d.items.FieldByName(QStringLiteral("Price"));
  price->SetVisible(false);
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name", "Qty"}));
  price->SetVisible(true);
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name", "Price", "Qty"}));
  const int runs = grid.LayoutRuns();
  price->SetVisible(true);
  EXPECT_EQ(grid.LayoutRuns(), runs);
  // Inside an update bracket the change waits for its end.
  grid.BeginUpdate();
  price->SetVisible(false);
  EXPECT_EQ(grid.Columns().Count(), 3);
  grid.EndUpdate();
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name", "Qty"}));

  grid.DataLinkX().Modified();
  const int changes = grid.dataChanges;
  grid.SetAllowedOperations(alopUpdateX);
  EXPECT_EQ(grid.AllowedOperations(), alopUpdateX);
  EXPECT_EQ(grid.dataChanges, changes + 1);
  EXPECT_FALSE(grid.DataLinkX().IsModified());
}

TEST(AxisLayout, FieldAxisBarsMatchesWithoutCase) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  EXPECT_EQ(grid.GetFieldAxisBars(QStringLiteral("pRICE")), grid.Columns().At(2));
  try {
    grid.GetFieldAxisBars(QStringLiteral("Weight"));
    FAIL() << "no error";
  } catch (const EInvalidGridOperationX& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Field name 'Weight' not found"));
  }
}

TEST(AxisLayout, MappingLimitAndDenseErrors) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  // A dense map names every field by name: a missing one is the dataset's error.
  grid.DataLinkX().SetSparse(false);
  EXPECT_THROW(grid.DataLinkX().AddMapping(QStringLiteral("Gone")), DataSetError);
  grid.DataLinkX().SetSparse(true);
  grid.DataLinkX().AddMapping(QStringLiteral("Gone"));
  EXPECT_EQ(grid.DataLinkX().GetFields(grid.DataLinkX().MappedCount() - 1), nullptr);
  EXPECT_EQ(grid.DataLinkX().GetFields(99), nullptr);
}

}  // namespace
}  // namespace velmora::grid
