// Columns written into the form data and read back, and a column's field binding across what
// happens to the grid's data: another dataset behind the source, the last designed column
// deleted, a collection copy that fails halfway.
#include "axis_fixture.h"

#include "grid/base/tools/form_data.h"

#include "data/field.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

// Every value a designed column keeps once set comes back from the form data as set, with the
// value, whether the grid reading it has its dataset open or not yet.
TEST(ColumnFormData, EverySetValueComesBackSet) {
  using C = TAxisBarX;
  struct Case {
    const char* name;
    std::function<void(C&)> set;  // a value unlike the default
    std::function<bool(C&)> back;  // the read column has it, as set
  };
  const std::vector<Case> cases = {
      {"ImeMode", [](C& c) { c.SetImeMode(imClose); },
       [](C& c) { return c.IsAssigned(avImeMode) && c.ImeMode() == imClose; }},
      {"ImeName", [](C& c) { c.SetImeName(QStringLiteral("pinyin")); },
       [](C& c) { return c.IsAssigned(avImeName) && c.ImeName() == QStringLiteral("pinyin"); }},
      {"WordWrap off on a text field", [](C& c) { c.SetWordWrap(false); },
       [](C& c) { return c.IsAssigned(avWordWrap) && !c.WordWrap(); }},
      {"EndEllipsis", [](C& c) { c.SetEndEllipsis(true); },
       [](C& c) { return c.IsAssigned(avEndEllipsis) && c.EndEllipsis(); }},
      {"AutoDropDown", [](C& c) { c.SetAutoDropDown(true); },
       [](C& c) { return c.IsAssigned(avAutoDropDown) && c.AutoDropDown(); }},
      {"DblClickNextVal", [](C& c) { c.SetDblClickNextVal(true); },
       [](C& c) { return c.IsAssigned(avDblClickNextVal) && c.DblClickNextVal(); }},
      {"DropDownSizing", [](C& c) { c.SetDropDownSizing(true); },
       [](C& c) { return c.IsAssigned(avDropDownSizing) && c.DropDownSizing(); }},
      {"DropDownShowTitles", [](C& c) { c.SetDropDownShowTitles(true); },
       [](C& c) { return c.IsAssigned(avDropDownShowTitles) && c.DropDownShowTitles(); }},
      {"ToolTips", [](C& c) { c.SetToolTips(true); }, [](C& c) { return c.IsAssigned(avToolTips) && c.ToolTips(); }},
      {"AlwaysShowEditButton", [](C& c) { c.SetAlwaysShowEditButton(true); },
       [](C& c) { return c.IsAssigned(avAlwaysShowEditButton) && c.AlwaysShowEditButton(); }},
      {"Layout", [](C& c) { c.SetLayout(tlBottom); },
       [](C& c) { return c.IsAssigned(avLayout) && c.Layout() == tlBottom; }},
      {"HighlightRequired", [](C& c) { c.SetHighlightRequired(true); },
       [](C& c) { return c.IsAssigned(avHighlightRequired) && c.HighlightRequired(); }},
      {"TextEditing", [](C& c) { c.SetTextEditing(false); },
       [](C& c) { return c.IsAssigned(avTextEditing) && !c.TextEditing(); }},
      {"LookupDisplayFields", [](C& c) { c.SetLookupDisplayFields(QStringLiteral("Title;Code")); },
       [](C& c) { return c.IsAssigned(avLookupDisplayFields) && c.LookupDisplayFields() == QStringLiteral("Title;Code"); }},
      // Stored as soon as set, even when equal to what the column shows.
      {"Checkboxes", [](C& c) { c.SetCheckboxes(false); },
       [](C& c) { return c.IsAssigned(avCheckboxes) && !c.Checkboxes(); }},
      {"BiDiMode", [](C& c) { c.SetBiDiMode(bdLeftToRight); },
       [](C& c) { return c.IsAssigned(avBiDiMode) && c.BiDiMode() == bdLeftToRight; }},
      {"Increment", [](C& c) { c.Increment = 0.25; }, [](C& c) { return c.Increment == 0.25; }},
      {"LimitTextToListValues", [](C& c) { c.SetLimitTextToListValues(false); },
       [](C& c) { return c.LimitTextToListValuesStored() && !c.LimitTextToListValues(); }},
      {"LimitTextToListValues on", [](C& c) { c.SetLimitTextToListValues(true); },
       [](C& c) { return c.LimitTextToListValuesStored() && c.LimitTextToListValues(); }},
      {"ShowImageAndText", [](C& c) { c.SetShowImageAndText(true); }, [](C& c) { return c.ShowImageAndText(); }},
      {"NotInKeyListIndex", [](C& c) { c.SetNotInKeyListIndex(1); }, [](C& c) { return c.NotInKeyListIndex() == 1; }},
      {"CaseInsensitiveTextSearch", [](C& c) { c.CaseInsensitiveTextSearch = false; },
       [](C& c) { return !c.CaseInsensitiveTextSearch; }},
  };
  for (const Case& k : cases) {
    for (const bool openWhenRead : {true, false}) {
      SCOPED_TRACE(QStringLiteral("%1, dataset %2 when read")
                       .arg(QLatin1String(k.name), openWhenRead ? QStringLiteral("open") : QStringLiteral("closed"))
                       .toStdString());
      AxisDb d;
      TestGrid designed;
      designed.SetDataSource(&d.source);
      d.items.Open();
      TAxisBarX* name = designed.Columns().Add();
      name->SetFieldName(QStringLiteral("Name"));
      k.set(*name);
      ASSERT_TRUE(k.back(*name));
      FormData saved;
      designed.DefineColumnProperties(saved);
      // Another column, untouched, writes nothing of it.
      designed.Columns().Add()->SetFieldName(QStringLiteral("Price"));

      if (!openWhenRead) d.items.Close();
      TestGrid restored;
      restored.SetDataSource(&d.source);
      restored.ReadColumnProperties(FormData::FromText(saved.ToText()));
      if (!openWhenRead) d.items.Open();
      ASSERT_EQ(restored.Columns().Count(), 1);
      EXPECT_TRUE(k.back(*restored.Columns().At(0)));

      // Written again, the same data.
      FormData again;
      restored.DefineColumnProperties(again);
      EXPECT_EQ(again.ToJson(), saved.ToJson());
    }
  }
}

// Reading word wrap and text editing as while the grid loads leaves the grid's loading state as it
// found it, also when a change report refuses halfway through the reading; a grid that was not
// loading lays its columns out again afterwards.
TEST(ColumnFormData, ReadingLeavesTheLoadingStateAsItWas) {
  // A column whose change report refuses while its grid loads.
  class RefusingColumn : public TestColumn {
   public:
    RefusingColumn(TGridAxisBarsX* c, const bool& refuse) : TestColumn(c), refuse_(refuse) {}
    void Changed(bool allItems) override {
      if (refuse_ && GetGrid() && GetGrid()->Loading()) throw std::runtime_error("refused");
      TestColumn::Changed(allItems);
    }

   private:
    const bool& refuse_;
  };

  AxisDb d;
  d.items.Open();
  TestGrid designed;
  designed.SetDataSource(&d.source);
  TAxisBarX* name = designed.Columns().Add();
  name->SetFieldName(QStringLiteral("Name"));
  name->SetWordWrap(false);
  name->SetTextEditing(false);
  FormData saved;
  designed.DefineColumnProperties(saved);

  for (const bool loading : {false, true})
    for (const bool refuse : {false, true}) {
      SCOPED_TRACE(QStringLiteral("loading %1, refused %2").arg(loading).arg(refuse).toStdString());
      TestGrid grid;
      bool refusing = false;
      grid.Columns().SetItemFactory([&refusing](TGridAxisBarsX* c) -> std::unique_ptr<TAxisBarX> {
        return std::make_unique<RefusingColumn>(c, refusing);
      });
      grid.SetDataSource(&d.source);
      grid.SetLoading(loading);
      refusing = refuse;
      if (refuse) {
        EXPECT_THROW(grid.ReadColumnProperties(FormData::FromText(saved.ToText())), std::runtime_error);
      } else {
        grid.ReadColumnProperties(FormData::FromText(saved.ToText()));
      }
      EXPECT_EQ(grid.Loading(), loading);
      if (loading) continue;
      refusing = false;
      ASSERT_EQ(grid.Columns().Count(), 1);
      TAxisBarX& back = *grid.Columns().At(0);
      if (!refuse) {
        EXPECT_TRUE(back.IsAssigned(avWordWrap) && !back.WordWrap());
        EXPECT_TRUE(back.IsAssigned(avTextEditing) && !back.TextEditing());
      }
      // Not loading: a change of the column is laid out at once.
      const int runs = grid.Cols().updates;
      back.SetAlignment(taRightJustify);
      EXPECT_GT(grid.Cols().updates, runs);
    }
}

// A column on another dataset placed behind the same source binds the field of that dataset, not
// the one it held before.
TEST(ColumnFieldBinding, FollowsTheDatasetBehindTheSource) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* name = grid.Columns().Add();
  name->SetFieldName(QStringLiteral("Name"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  ASSERT_EQ(name->GetField(), d.items.FieldByName(QStringLiteral("Name")));

  SqliteQueryDataSet other{d.db.Main()};
  other.SetSql(QStringLiteral("SELECT Name, ID FROM items ORDER BY ID DESC"));
  other.Open();
  d.source.SetDataSet(&other);
  ASSERT_TRUE(name->GetField());
  EXPECT_EQ(name->GetField(), other.FieldByName(QStringLiteral("Name")));
  EXPECT_EQ(name->GetDisplayText(), QStringLiteral("Cup"));

  // And through another source.
  DataSource second;
  second.SetDataSet(&d.items);
  grid.SetDataSource(&second);
  EXPECT_EQ(name->GetField(), d.items.FieldByName(QStringLiteral("Name")));
  grid.SetDataSource(nullptr);
}

// With its last designed column deleted the grid's next layout shows the dataset's fields again;
// with no fields one empty column.
TEST(ColumnCollection, DeletingTheLastDesignedColumnBringsBackTheFields) {
  AxisDb d;
  TestGrid grid;
  for (const char* field : {"Name", "Price"}) grid.Columns().Add()->SetFieldName(QString::fromLatin1(field));
  grid.SetDataSource(&d.source);
  d.items.Open();
  ASSERT_EQ(grid.FieldNames(), (QStringList{"Name", "Price"}));
  grid.Columns().Delete(1);
  grid.LayoutChanged();
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name"}));
  grid.Columns().Delete(0);
  grid.LayoutChanged();
  EXPECT_EQ(grid.Columns().GetState(), csDefaultX);
  EXPECT_EQ(grid.FieldNames(), (QStringList{"ID", "Name", "Price", "Qty"}));
  for (int i = 0; i < grid.Columns().Count(); ++i) EXPECT_FALSE(grid.Columns().At(i)->Stored());

  d.items.Close();
  EXPECT_EQ(grid.Columns().Count(), 1);
  EXPECT_TRUE(grid.Columns().At(0)->FieldName().isEmpty());
}

// A copy of columns that fails at its second column leaves the brackets closed: the grid lays
// its columns out again at once.
TEST(ColumnCollection, ACopyFailingHalfwayLeavesNoBracketOpen) {
  AxisDb d;
  TestGrid source;
  for (const char* field : {"Name", "Price", "Qty"}) source.Columns().Add()->SetFieldName(QString::fromLatin1(field));
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  int made = 0;
  grid.Columns().SetItemFactory([&made](TGridAxisBarsX* c) -> std::unique_ptr<TAxisBarX> {
    if (++made == 2) throw std::runtime_error("no more columns");
    return std::make_unique<TestColumn>(c);
  });
  EXPECT_THROW(grid.Columns().Assign(source.Columns()), std::runtime_error);
  EXPECT_EQ(GetCollectionUpdateCountX(grid.Columns()), 0);
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name"}));
  const int runs = grid.Cols().allUpdates;
  grid.Columns().Add()->SetFieldName(QStringLiteral("Qty"));
  EXPECT_GT(grid.Cols().allUpdates, runs);
  EXPECT_EQ(grid.FieldNames(), (QStringList{"Name", "Qty"}));
}

}  // namespace
}  // namespace velmora::grid
