// Moving a column of the axis grid: a grid-made column takes its field along in the dataset, so
// the next layout keeps the new order; a designed column moves alone.
#include "axis_fixture.h"

#include "data/field.h"

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

class MoveColumns : public TestColumns {
 public:
  using TestColumns::TestColumns;
  int moves = 0;  // the column-list changes of kind 2 (a column moved)
  void ColumnListChanged(TAxisBarX*, int kind) override {
    if (kind == 2) ++moves;
  }
};

class MoveGrid : public TestGrid {
 public:
  std::unique_ptr<TGridAxisBarsX> CreateColumns() override { return std::make_unique<MoveColumns>(this); }
  MoveColumns& Moves() { return static_cast<MoveColumns&>(Columns()); }
};

QStringList FieldOrder(const DataSet& ds) {
  QStringList names;
  for (int i = 0; i < ds.FieldCount(); ++i) names << ds.Fields(i)->FieldName();
  return names;
}

TEST(ColumnMove, AGridMadeColumnMovesItsFieldToTheFieldShownAtItsNewPlace) {
  AxisDb d;
  MoveGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();  // ID, Name, Price, Qty
  // A hidden field makes the map's places differ from the fields' places.
  d.items.FieldByName(QStringLiteral("Name"))->SetVisible(false);
  grid.LayoutChanged();
  ASSERT_EQ(grid.FieldNames(), (QStringList{"ID", "Price", "Qty"}));
  TAxisBarX* const id = grid.Columns().At(0);
  TAxisBarX* const price = grid.Columns().At(1);
  TAxisBarX* const qty = grid.Columns().At(2);
  qty->SetColor(clRed);

  const struct {
    const char* what;
    TAxisBarX* column;
    int to;
    QStringList fields;
    QStringList columns;
    int moves;
  } steps[] = {
      {"to its own place", qty, 2, {"ID", "Name", "Price", "Qty"}, {"ID", "Price", "Qty"}, 0},
      {"past the end", qty, 7, {"ID", "Name", "Price", "Qty"}, {"ID", "Price", "Qty"}, 0},
      {"before the first", id, -1, {"ID", "Name", "Price", "Qty"}, {"ID", "Price", "Qty"}, 0},
      // Price is shown at 1 and stands at 2 in the dataset: Qty goes to 2, behind the hidden Name.
      {"onto a shown field", qty, 1, {"ID", "Name", "Qty", "Price"}, {"ID", "Qty", "Price"}, 1},
      {"to the front", price, 0, {"Price", "ID", "Name", "Qty"}, {"Price", "ID", "Qty"}, 2},
      {"to the end", price, 2, {"ID", "Name", "Qty", "Price"}, {"ID", "Qty", "Price"}, 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.column->SetIndex(s.to);
    EXPECT_EQ(FieldOrder(d.items), s.fields);
    EXPECT_EQ(grid.FieldNames(), s.columns);
    EXPECT_EQ(grid.Moves().moves, s.moves);
  }
  // The columns are the same objects with their settings, bound to their own fields.
  EXPECT_EQ(grid.Columns().At(1), qty);
  EXPECT_EQ(qty->Color(), clRed);
  EXPECT_EQ(qty->GetField(), d.items.FieldByName(QStringLiteral("Qty")));
  EXPECT_EQ(grid.Columns().At(2), price);

  // A later layout, as after a requery, keeps the order.
  d.items.Requery();
  grid.LayoutChanged();
  EXPECT_EQ(grid.FieldNames(), (QStringList{"ID", "Qty", "Price"}));
}

TEST(ColumnMove, DesignedAndUnboundColumnsMoveAlone) {
  AxisDb d;
  MoveGrid grid;
  for (const char* name : {"Name", "Price"}) grid.Columns().Add()->SetFieldName(QString::fromLatin1(name));
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.Columns().At(1)->SetIndex(0);
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Price", "Name"}));
  EXPECT_EQ(FieldOrder(d.items), (QStringList{"ID", "Name", "Price", "Qty"}));
  EXPECT_EQ(grid.Moves().moves, 1);

  // Closed: the grid-made empty column has no field to move.
  MoveGrid empty;
  empty.SetDataSource(&d.source);
  d.items.Close();
  ASSERT_EQ(empty.Columns().Count(), 1);
  empty.Columns().At(0)->SetIndex(0);
  EXPECT_EQ(empty.Moves().moves, 0);
}


// A grid-made column moved while its record is being edited: the field moves, the edit stays and
// posts what was typed into the field it was typed into.
TEST(ColumnMove, ARecordBeingEditedKeepsItsValuesWhenAFieldMoves) {
  AxisDb d;
  MoveGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  d.items.Edit();
  d.items.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Mug"));
  grid.Columns().At(3)->SetIndex(0);
  ASSERT_EQ(FieldOrder(d.items), (QStringList{"Qty", "ID", "Name", "Price"}));
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Qty", "ID", "Name", "Price"}));
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Mug"));
  EXPECT_EQ(grid.Columns().At(2)->GetDisplayText(), QStringLiteral("Mug"));
  d.items.Post();
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("Mug"));
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Qty FROM items WHERE ID = 1")), QStringLiteral("3"));
}

}  // namespace
}  // namespace velmora::grid
