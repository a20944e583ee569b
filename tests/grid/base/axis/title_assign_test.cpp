// Copying a column title: the four assignable values only where the source set them, the rest
// as the source shows them; and a designed column's caption following its field's label.
#include "axis_fixture.h"

#include "grid/base/axis/column_title.h"

#include "data/field.h"

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

TEST(TitleAssign, OnlyTheSetValuesOfTheFourAndTheShownRest) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* source = grid.Columns().Add();
  source->SetFieldName(QStringLiteral("Name"));
  TAxisBarX* target = grid.Columns().Add();
  target->SetFieldName(QStringLiteral("Price"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.ColumnDefValues().Title().TitleButton = true;
  grid.ColumnDefValues().Title().SetOrientation(tohVertical);
  source->Title().SetCaption(QStringLiteral("品名"));
  source->Title().Hint = QStringLiteral("hint");
  source->Title().SetImageIndex(3);
  target->Title().Assign(source->Title());
  EXPECT_EQ(target->Title().Caption(), QStringLiteral("品名"));
  EXPECT_TRUE(target->IsAssigned(avTitleCaption));
  for (const TAxisBarAssignedValueX flag : {avTitleAlignment, avTitleColor, avTitleFont}) {
    EXPECT_FALSE(target->IsAssigned(flag)) << int(flag);
  }
  EXPECT_EQ(target->Title().Hint, QStringLiteral("hint"));
  EXPECT_EQ(target->Title().ImageIndex(), 3);
  // The defaults the source showed are the target's own now.
  EXPECT_TRUE(target->Title().TitleButton());
  EXPECT_EQ(target->Title().Orientation(), tohVertical);
  grid.ColumnDefValues().Title().TitleButton = false;
  grid.ColumnDefValues().Title().SetOrientation(tohHorizontal);
  EXPECT_TRUE(target->Title().TitleButton());
  EXPECT_EQ(target->Title().Orientation(), tohVertical);
  // The source still follows the defaults.
  EXPECT_FALSE(source->Title().TitleButton());
  EXPECT_EQ(source->Title().Orientation(), tohHorizontal);
}

TEST(TitleAssign, ADesignedColumnsCaptionFollowsItsFieldsLabelUntilSet) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* price = grid.Columns().Add();
  price->SetFieldName(QStringLiteral("Price"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  EXPECT_EQ(price->Title().Caption(), QStringLiteral("Price"));
  d.items.FieldByName(QStringLiteral("Price"))->SetDisplayLabel(QStringLiteral("价格"));
  EXPECT_EQ(price->Title().Caption(), QStringLiteral("价格"));
  EXPECT_FALSE(price->Title().IsCaptionStored());
  // Set to its own text, a designed column's caption stays; the field's label is not touched.
  price->Title().SetCaption(QStringLiteral("单价"));
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("Price"))->DisplayLabel(), QStringLiteral("价格"));
  d.items.FieldByName(QStringLiteral("Price"))->SetDisplayLabel(QStringLiteral("售价"));
  EXPECT_EQ(price->Title().Caption(), QStringLiteral("单价"));
  EXPECT_TRUE(price->Title().IsCaptionStored());
  price->Title().RestoreDefaults();
  EXPECT_EQ(price->Title().Caption(), QStringLiteral("售价"));
  // With no field behind it the caption is the field name.
  price->SetFieldName(QStringLiteral("Missing"));
  EXPECT_EQ(price->Title().Caption(), QStringLiteral("Missing"));
}

}  // namespace
}  // namespace velmora::grid
