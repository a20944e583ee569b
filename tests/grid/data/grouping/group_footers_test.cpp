// Footer values and their texts over real records, what a variant error leaves of them, and the
// order in which the column's and the grid's footer events take part.
#include "tests/grid/data/grouping/grouping_fixture.h"

#include "grid/base/tools/value_helpers.h"

#include <algorithm>
#include <functional>

using namespace grouping_test;

namespace {

const Variant kNull = Variant::Null();

// Group "a": Price 1, 2, Null and Qty 1, 2, Null; group "n": only Nulls.
GroupedTable::Row kRows[] = {{"a", "x", Money(1), 1}, {"a", "x", Money(2), 2}, {"a", "x", kNull, kNull},
                             {"n", "x", kNull, kNull}, {"n", "x", kNull, kNull}};

struct Totals : GroupedTable {
  Totals() : GroupedTable(std::vector<Row>(std::begin(kRows), std::end(kRows))) {
    footer = settings.AddFooter();
    footer->SetVisible(true);
    GroupBy({"Cat"});
  }
  // The text of one column's item in a group's footer, after setting its aggregate.
  QString Text(int group, int column, TGroupFooterValueTypeX type) {
    footer->ColumnItem(column)->SetValueType(type);
    TGridDataGroupFooterColumnItemX* item = footer->ColumnItem(column);
    const Variant value = Group(group)->GetFooterValues(0)[size_t(column)];
    QString text;
    item->GetDisplayText(value, text);
    return text;
  }
  TGridDataGroupFooterX* footer = nullptr;
};

TEST(GroupFootersTest, AggregatesSkipNullsAndShowTheirTexts) {
  enum { price = 3, qty = 4 };
  struct Case {
    int group;
    int column;
    TGroupFooterValueTypeX type;
    bool functionName;
    const char* text;
  };
  const Case cases[] = {
      {1, qty, gfvCountX, false, "0"},
      {1, qty, gfvAvgX, false, ""},
      {1, qty, gfvMaxX, false, ""},
      {1, price, gfvMinX, false, ""},
      {1, price, gfvSumX, false, ""},
      {0, qty, gfvCountX, false, "2"},
      {0, qty, gfvAvgX, false, "1.5"},
      {0, qty, gfvAvgX, true, "Avg = 1.5"},
      {0, price, gfvAvgX, false, "1.5"},
      {0, qty, gfvMaxX, false, "2"},
      {0, qty, gfvMinX, true, "Min = 1"},
      {0, qty, gfvSumX, true, "Sum = 3"},
      {0, price, gfvSumX, false, "3"},
      {0, qty, gfvCountX, true, "Cnt = 2"},
      {0, qty, gfvStaticTextX, true, "StaticText"},
      {1, price, gfvCustomX, false, "Custom"},
      {0, qty, gfvNonX, true, ""},
  };
  for (const Case& c : cases) {
    Totals t;
    t.settings.FootersDefValues().SetShowFunctionName(c.functionName);
    EXPECT_EQ(t.Text(c.group, c.column, c.type), QString::fromUtf8(c.text))
        << "group " << c.group << " column " << c.column << " type " << c.type;
  }
}

// The item's format, else the column's (an average without a format of its own takes
// "0.####"), shapes sums, averages, maxima and minima; counts and texts show as they are.
TEST(GroupFootersTest, FormatsShapeTheNumericAggregatesOnly) {
  enum { price = 3, qty = 4 };
  struct Case {
    int column;
    TGroupFooterValueTypeX type;
    const char* itemFormat;
    const char* columnFormat;
    const char* text;
  };
  const Case cases[] = {
      {qty, gfvSumX, "0.00", "", "3.00"},
      {qty, gfvSumX, "", "#,##0.0", "3.0"},
      {qty, gfvMaxX, "", "0.000", "2.000"},
      {price, gfvMinX, "0.0", "0.000", "1.0"},
      {qty, gfvAvgX, "", "0.000", "1.5"},
      {qty, gfvAvgX, "0.00", "", "1.50"},
      {price, gfvAvgX, "", "#,##0.00", "1.5"},
      {qty, gfvCountX, "0.00", "0.00", "2"},
      {qty, gfvStaticTextX, "0.00", "", "StaticText"},
      {price, gfvCustomX, "0.00", "0.00", "Custom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.itemFormat) + " / " + c.columnFormat + " / " + std::to_string(c.type));
    Totals t;
    t.dataSet.Fields(c.column)->SetDisplayFormat(QString::fromUtf8(c.columnFormat));
    t.footer->ColumnItem(c.column)->SetDisplayFormat(QString::fromUtf8(c.itemFormat));
    EXPECT_EQ(t.Text(0, c.column, c.type), QString::fromUtf8(c.text));
  }
}

TEST(GroupFootersTest, GrandTotalsCoverEveryRecordAndFollowEdits) {
  Totals t;
  t.footer->ColumnItem(4)->SetValueType(gfvSumX);
  t.footer->ColumnItem(3)->SetValueType(gfvMaxX);
  const auto total = [&](int column) { return t.Tree().GroupRoot()->GetFooterValues(0)[size_t(column)]; };
  EXPECT_EQ(total(4), Variant(3));
  EXPECT_EQ(total(3), Money(2));
  t.Edit(3, "Qty", 10);  // into group n: its footer and the total follow, a's stays
  EXPECT_EQ(total(4), Variant(13));
  EXPECT_EQ(t.Group(1)->GetFooterValues(0)[4], Variant(10));
  EXPECT_EQ(t.Group(0)->GetFooterValues(0)[4], Variant(3));
  t.Edit(0, "Cat", "n");  // moves with its values
  EXPECT_EQ(t.Group(0)->GetFooterValues(0)[4], Variant(2));
  EXPECT_EQ(t.Group(1)->GetFooterValues(0)[4], Variant(11));
  EXPECT_EQ(t.Group(1)->GetFooterValues(0)[3], Money(1));
}

TEST(GroupFootersTest, TheColumnsHandlerHidesTheGridsWhenItProcesses) {
  Totals t;
  QStringList calls;
  IGroupColumnX* qty = t.Column("Qty");
  t.settings.FooterEvents.OnDataGroupFooterToDisplayText = [&](TGridDataGroupFooterColumnItemX&, Variant&, QString& text,
                                                               bool& processed) {
    calls << QStringLiteral("grid");
    text = QStringLiteral("grid");
    processed = true;
  };
  bool columnProcesses = true;
  qty->FooterEvents.OnDataGroupFooterToDisplayText = [&](TGridDataGroupFooterColumnItemX& item, Variant&, QString& text,
                                                         bool& processed) {
    calls << QStringLiteral("column");
    text = QStringLiteral("column ") + item.FieldName();
    processed = columnProcesses;
  };
  EXPECT_EQ(t.Text(0, 4, gfvSumX), QStringLiteral("column Qty"));
  EXPECT_EQ(calls, QStringList{QStringLiteral("column")});
  columnProcesses = false;
  EXPECT_EQ(t.Text(0, 4, gfvSumX), QStringLiteral("grid"));
  // An item without aggregate fires nothing.
  calls.clear();
  EXPECT_EQ(t.Text(0, 4, gfvNonX), QString());
  EXPECT_TRUE(calls.isEmpty());
  qty->FooterEvents = {};
}

TEST(GroupFootersTest, HandlersTakeTheRecordPassWithTheChildOnThePath) {
  Totals t;
  t.settings.AddGroupLevel(t.Column("Sub"));
  t.Tree().Rebuild();
  // Counts records as the handler sees them: at the deepest group the child is the record,
  // above it the sub-group.
  IGroupColumnX* id = t.Column("ID");
  id->FooterEvents.OnDataGroupFooterAggregateValue = [](TGridDataGroupFooterColumnItemX&, Variant& value,
                                                        TGroupDataTreeNodeX* child, bool& processed) {
    const int step = child->NodeType == gntRecord ? 1 : 100;
    value = Variant((value.IsUnassigned() ? 0 : *value.TryToInt64()) + step);
    processed = true;
  };
  t.footer->ColumnItem(0)->SetValueType(gfvCustomX);
  EXPECT_EQ(t.Group(0)->GetDataItem(0)->GetFooterValues(0)[0], Variant(3));
  EXPECT_EQ(t.Group(0)->GetFooterValues(0)[0], Variant(300));
  EXPECT_EQ(t.Tree().GroupRoot()->GetFooterValues(0)[0], Variant(500));
  id->FooterEvents = {};
}

// Every footer value of the tree, the totals too.
std::vector<Variant> AllFooterValues(const TGridGroupDataTreeX& tree) {
  std::vector<Variant> values;
  const auto add = [&](const TGroupDataTreeNodeX* group) {
    for (int i = 0; i < group->FooterCount(); ++i)
      for (const Variant& v : group->GetFooterValues(i)) values.push_back(v);
  };
  add(tree.GroupRoot());
  for (auto* n = static_cast<TGroupDataTreeNodeX*>(tree.GetFirst()); n; n = tree.NextNode(n))
    if (n->NodeType == gntGroup) add(n);
  return values;
}

// An average over a text column fails in group "a" only ("xy" is no number; "12" and "3" are):
// the error reaches the caller, no value of the aggregate before survives in any group, and
// the next single-record change fails the same way instead of merging mixed values.
TEST(GroupFootersTest, AVariantErrorLeavesNoValueOfTheAggregateBefore) {
  GroupedTable t({{"a", "x", kNull, 1}, {"a", "y", kNull, 2}, {"b", "1", kNull, 3}, {"b", "2", kNull, 4}, {"c", "3", kNull, 5}});
  TGridDataGroupFooterX* footer = t.settings.AddFooter();
  footer->SetVisible(true);
  t.GroupBy({"Cat"});
  footer->ColumnItem(4)->SetValueType(gfvSumX);
  footer->ColumnItem(2)->SetValueType(gfvSumX);
  ASSERT_EQ(t.Tree().GroupRoot()->GetFooterValues(0)[4], Variant(15));

  EXPECT_THROW(footer->ColumnItem(2)->SetValueType(gfvAvgX), GridLibraryError);
  for (const Variant& v : AllFooterValues(t.Tree())) EXPECT_TRUE(v.IsUnassigned()) << v.ToString().toStdString();
  EXPECT_THROW(t.Edit(2, "Qty", 9), GridLibraryError);
  t.dataSet.Cancel();
  for (const Variant& v : AllFooterValues(t.Tree())) EXPECT_TRUE(v.IsUnassigned()) << v.ToString().toStdString();

  // Back to a sum, every group counts again, the edit posted before the error too.
  footer->ColumnItem(2)->SetValueType(gfvSumX);
  EXPECT_EQ(t.Tree().GroupRoot()->GetFooterValues(0)[4], Variant(21));
  EXPECT_EQ(t.Group(1)->GetFooterValues(0)[4], Variant(13));
  t.Edit(4, "Qty", 6);
  EXPECT_EQ(t.Tree().GroupRoot()->GetFooterValues(0)[4], Variant(22));
  EXPECT_EQ(t.Group(2)->GetFooterValues(0)[2], Variant("3"));
}

// An average over a text column that holds numbers works until one record gets a text that is
// none: that single-record change fails, and whatever the next change is (the text mended, a
// record deleted, a rebuild), the footers it leaves equal those of a fresh build.
TEST(GroupFootersTest, AfterASingleRecordFailureTheNextChangeEqualsAFreshBuild) {
  const struct {
    const char* name;
    std::function<void(GroupedTable&)> change;
  } cases[] = {
      {"the text mended", [](GroupedTable& t) { t.Edit(2, "Sub", Variant("6")); }},
      {"another group's record edited", [](GroupedTable& t) { t.Edit(0, "Qty", 9); }},
      {"the bad record deleted",
       [](GroupedTable& t) {
         t.dataSet.SetRecNo(3);
         t.dataSet.Delete();
       }},
      {"the tree rebuilt", [](GroupedTable& t) { t.Tree().Rebuild(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GroupedTable t({{"a", "1", kNull, 1}, {"a", "2", kNull, 2}, {"b", "3", kNull, 3}, {"c", "4", kNull, 4}, {"c", "5", kNull, 5}});
    TGridDataGroupFooterX* footer = t.settings.AddFooter();
    footer->SetVisible(true);
    t.GroupBy({"Cat"});
    footer->ColumnItem(2)->SetValueType(gfvAvgX);
    footer->ColumnItem(4)->SetValueType(gfvSumX);
    ASSERT_EQ(t.Tree().GroupRoot()->GetFooterValues(0)[4], Variant(15));
    EXPECT_THROW(t.Edit(2, "Sub", Variant("x")), GridLibraryError);
    if (t.dataSet.State() != dsBrowse) t.dataSet.Cancel();
    // Nothing of the pass before the failure and the one that failed side by side.
    const std::vector<Variant> afterFailure = AllFooterValues(t.Tree());
    const bool allEmpty = std::all_of(afterFailure.begin(), afterFailure.end(), [](const Variant& v) { return v.IsUnassigned(); });
    EXPECT_TRUE(allEmpty);
    bool failed = false;
    try {
      c.change(t);
    } catch (const GridLibraryError&) {
      failed = true;
      if (t.dataSet.State() != dsBrowse) t.dataSet.Cancel();
    }
    const std::vector<Variant> shown = AllFooterValues(t.Tree());
    std::vector<Variant> fresh;
    try {
      t.Tree().Rebuild();
      fresh = AllFooterValues(t.Tree());
      EXPECT_FALSE(failed) << "a change that fails where a fresh build does not";
    } catch (const GridLibraryError&) {
      EXPECT_TRUE(failed) << "a change that passed where a fresh build fails";
      fresh = AllFooterValues(t.Tree());
    }
    EXPECT_EQ(shown, fresh);
  }
}

// A handler that changes the value without processing it leaves the built-in rule a value of
// another shape: the rule fails as a variant operation does, reaching the caller with no value
// kept, and never reads past the value.
TEST(GroupFootersTest, AHandlersValueOfAnotherShapeFailsAsAVariantError) {
  struct Case {
    const char* what;
    TGroupFooterValueTypeX type;
    bool atFinalize;
    Variant given;
  };
  const Case cases[] = {
      {"an average started as a number", gfvAvgX, false, Variant(0)},
      {"an average started as a one-element array", gfvAvgX, false, Variant(std::vector<Variant>{Variant(1)})},
      {"an average finalised with a text count", gfvAvgX, true,
       Variant(std::vector<Variant>{Variant(3), Variant(QStringLiteral("two"))})},
      {"an average finalised as a number", gfvAvgX, true, Variant(5)},
      {"a maximum started as a text that is no number", gfvMaxX, false, Variant(QStringLiteral("\u6d4b\\{"))},
      {"a minimum started as a text that is no number", gfvMinX, false, Variant(QStringLiteral("\u2122"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Totals t;
    t.settings.FooterEvents.OnDataGroupFooterAggregateValue = [&](TGridDataGroupFooterColumnItemX&, Variant& value,
                                                                  TGroupDataTreeNodeX*, bool&) {
      if (!c.atFinalize && value.IsUnassigned()) value = c.given;
    };
    t.settings.FooterEvents.OnDataGroupFooterFinalizeValue = [&](TGridDataGroupFooterColumnItemX&, Variant& value,
                                                                 bool&) {
      if (c.atFinalize && !value.IsUnassigned()) value = c.given;
    };
    EXPECT_THROW(t.footer->ColumnItem(4)->SetValueType(c.type), GridLibraryError);
    for (const Variant& v : AllFooterValues(t.Tree())) EXPECT_TRUE(v.IsUnassigned()) << v.ToString().toStdString();
  }
}

// Values a handler made are no built-in accumulation: once it is gone, the next single-record
// change gives what a fresh build gives, whatever shape the handler left in the other groups.
TEST(GroupFootersTest, AfterTheHandlerGoesTheNextChangeEqualsAFreshBuild) {
  const TGroupFooterValueTypeX types[] = {gfvSumX, gfvAvgX, gfvCountX, gfvMaxX, gfvMinX};
  for (const TGroupFooterValueTypeX type : types) {
    SCOPED_TRACE(int(type));
    GroupedTable t({{"a", "x", kNull, 1}, {"a", "x", kNull, 2}, {"b", "x", kNull, 3}, {"b", "x", kNull, 4}});
    TGridDataGroupFooterX* footer = t.settings.AddFooter();
    footer->SetVisible(true);
    t.GroupBy({"Cat"});
    TGroupFooterEventsX& events = t.Column("Qty")->FooterEvents;
    events.OnDataGroupFooterAggregateValue = [](TGridDataGroupFooterColumnItemX&, Variant& value, TGroupDataTreeNodeX*,
                                                bool& processed) {
      value = Variant(QStringLiteral("\u4e2d\u6587 \U0001F600"));
      processed = true;
    };
    events.OnDataGroupFooterFinalizeValue = [](TGridDataGroupFooterColumnItemX&, Variant&, bool& processed) {
      processed = true;
    };
    footer->ColumnItem(4)->SetValueType(type);
    t.Column("Qty")->FooterEvents = {};
    t.Edit(0, "Qty", 5);
    const std::vector<Variant> shown = AllFooterValues(t.Tree());
    t.Tree().Rebuild();
    EXPECT_EQ(shown, AllFooterValues(t.Tree()));
    EXPECT_EQ(t.Tree().GroupRoot()->GetFooterValues(0)[4].ToString(),
              QString::fromUtf8(type == gfvSumX ? "14" : type == gfvAvgX ? "3.5" : type == gfvCountX ? "4"
                                : type == gfvMaxX ? "5" : "2"));
  }
}

// Marking the function name or the run-time choice stored, or no longer stored, takes the value
// they followed until then: nothing the user sees changes until a value is set.
TEST(GroupFootersTest, StoringAFollowedValueAnewKeepsWhatItFollowed) {
  for (const bool defaults : {true, false}) {
    SCOPED_TRACE(defaults);
    Totals t;
    TGridDataGroupFooterColumnItemX* item = t.footer->ColumnItem(4);
    item->SetValueType(gfvSumX);
    t.settings.FootersDefValues().SetShowFunctionName(defaults);
    t.settings.FootersDefValues().SetRunTimeCustomizable(defaults);
    const QString shown = defaults ? QStringLiteral("Sum = 3") : QStringLiteral("3");
    const auto text = [&] {
      QString s;
      item->GetDisplayText(t.Group(0)->GetFooterValues(0)[4], s);
      return s;
    };

    t.footer->SetShowFunctionNameStored(true);
    t.footer->SetRunTimeCustomizableStored(true);
    EXPECT_EQ(t.footer->ShowFunctionName(), defaults);
    EXPECT_EQ(t.footer->RunTimeCustomizable(), defaults);
    item->SetShowFunctionNameStored(true);
    item->SetRunTimeCustomizableStored(true);
    EXPECT_EQ(text(), shown);
    EXPECT_EQ(item->RunTimeCustomizable(), defaults);

    // Set, then no longer stored: the item follows its footer again, which follows the defaults.
    item->SetShowFunctionName(!defaults);
    item->SetRunTimeCustomizable(!defaults);
    t.footer->SetShowFunctionName(!defaults);
    t.footer->SetRunTimeCustomizable(!defaults);
    item->SetShowFunctionNameStored(false);
    item->SetRunTimeCustomizableStored(false);
    t.footer->SetShowFunctionNameStored(false);
    t.footer->SetRunTimeCustomizableStored(false);
    EXPECT_FALSE(item->ShowFunctionNameStored() || item->RunTimeCustomizableStored());
    EXPECT_EQ(text(), shown);
    EXPECT_EQ(item->RunTimeCustomizable(), defaults);
    t.settings.FootersDefValues().SetRunTimeCustomizable(!defaults);
    EXPECT_EQ(item->RunTimeCustomizable(), !defaults);
  }
}

TEST(GroupFootersTest, ItemsFollowTheGridsColumns) {
  Totals t;
  t.footer->ColumnItem(4)->SetValueType(gfvSumX);
  t.settings.InitFooters();
  // Qty moves to the front and ID goes: Qty's item keeps its aggregate.
  t.host.columns = {t.Column("Qty"), t.Column("Cat"), t.Column("Sub"), t.Column("Price")};
  t.settings.SyncFooterColumns();
  ASSERT_EQ(t.footer->ColumnItemsCount(), 4);
  EXPECT_EQ(t.footer->ColumnItem(0)->FieldName(), QStringLiteral("Qty"));
  EXPECT_EQ(t.footer->ColumnItem(0)->ValueType(), gfvSumX);
  EXPECT_EQ(t.footer->ColumnItem(3)->FieldName(), QStringLiteral("Price"));
  EXPECT_EQ(t.Group(0)->GetFooterValues(0)[0], Variant(3));
  EXPECT_FALSE(t.footer->SyncColumnItems(t.host.columns));
}

// Two levels and two footers whose items take every aggregate over every column kind (Sub sums
// as text), through a run of edits, moves into other and new groups, appends, inserts and
// deletes; with no handler, with a handler that leaves every step to the built-in rule, and
// with that handler coming and going. After each step every footer equals that of a tree built
// afresh over the same records.
TEST(GroupFootersTest, EveryChangeOfRecordsGivesTheFootersOfAFreshBuild) {
  const std::vector<GroupedTable::Row> start = {{"a", "x", Money(1), 1},    {"a", "y", Money(2.5), kNull},
                                                {"b", "x", kNull, 3},       {"a", "x", Money(4), 4},
                                                {"c", "z", Money(0.25), 5}, {"b", "y", Money(6), kNull}};
  const auto configure = [](GroupedTable& t) {
    TGridDataGroupFooterX* first = t.settings.AddFooter();
    TGridDataGroupFooterX* second = t.settings.AddFooter();
    first->SetVisible(true);
    t.GroupBy({"Cat", "Sub"});
    const TGroupFooterValueTypeX firstTypes[] = {gfvCountX, gfvMinX, gfvSumX, gfvSumX, gfvAvgX};
    const TGroupFooterValueTypeX secondTypes[] = {gfvNonX, gfvMaxX, gfvMaxX, gfvAvgX, gfvMinX};
    for (int i = 0; i < 5; ++i) {
      first->ColumnItem(i)->SetValueType(firstTypes[i]);
      second->ColumnItem(i)->SetValueType(secondTypes[i]);
    }
  };
  // The records of t, in view order, built into a tree of their own.
  const auto fresh = [&](GroupedTable& t) {
    std::vector<GroupedTable::Row> rows;
    for (int r = 1; r <= t.dataSet.RecordCount(); ++r) {
      t.dataSet.SetRecNo(r);
      const auto value = [&](const char* name) { return t.dataSet.FieldByName(QString::fromUtf8(name))->Value(); };
      rows.push_back({value("Cat"), value("Sub"), value("Price"), value("Qty")});
    }
    GroupedTable f(rows);
    configure(f);
    return Dump(f.Tree(), true);
  };

  enum Mode { noHandler, passingHandler, handlerComesAndGoes };
  for (const Mode mode : {noHandler, passingHandler, handlerComesAndGoes}) {
    SCOPED_TRACE(int(mode));
    GroupedTable t(start);
    configure(t);
    int calls = 0;
    const auto handler = [&calls](TGridDataGroupFooterColumnItemX&, Variant&, TGroupDataTreeNodeX*, bool&) { ++calls; };
    if (mode == passingHandler) t.settings.FooterEvents.OnDataGroupFooterAggregateValue = handler;
    ASSERT_EQ(Dump(t.Tree(), true), fresh(t));

    unsigned seed = 7;
    const auto next = [&seed](unsigned n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    const char* cats[] = {"a", "b", "c", "d"};
    const char* subs[] = {"x", "y", "z"};
    int nextId = 100;
    for (int step = 0; step < 60; ++step) {
      if (mode == handlerComesAndGoes) {
        if (step % 7 == 3) t.Column("Qty")->FooterEvents.OnDataGroupFooterAggregateValue = handler;
        if (step % 7 == 5) t.Column("Qty")->FooterEvents = {};
      }
      const int count = t.dataSet.RecordCount();
      const int at = int(next(unsigned(count)));
      const unsigned op = next(7);
      const Variant qty = next(4) == 0 ? kNull : Variant(int(next(20)));
      const Variant price = next(4) == 0 ? kNull : Money(double(next(800)) / 4);
      QString what;
      switch (op) {
        case 0: t.Edit(at, "Qty", qty); what = QStringLiteral("Qty"); break;
        case 1: t.Edit(at, "Price", price); what = QStringLiteral("Price"); break;
        case 2: t.Edit(at, "Cat", QString::fromLatin1(cats[next(4)])); what = QStringLiteral("Cat"); break;
        case 3: t.Edit(at, "Sub", QString::fromLatin1(subs[next(3)])); what = QStringLiteral("Sub"); break;
        case 4:
        case 5: {
          t.dataSet.SetRecNo(at + 1);
          if (op == 4) {
            t.dataSet.Append();
          } else {
            t.dataSet.Insert();
          }
          t.dataSet.FieldByName(QStringLiteral("ID"))->SetValue(nextId++);
          t.dataSet.FieldByName(QStringLiteral("Cat"))->SetValue(QString::fromLatin1(cats[next(4)]));
          t.dataSet.FieldByName(QStringLiteral("Sub"))->SetValue(QString::fromLatin1(subs[next(3)]));
          t.dataSet.FieldByName(QStringLiteral("Price"))->SetValue(price);
          t.dataSet.FieldByName(QStringLiteral("Qty"))->SetValue(qty);
          t.dataSet.Post();
          what = op == 4 ? QStringLiteral("append") : QStringLiteral("insert");
          break;
        }
        default:
          if (count < 3) continue;
          t.dataSet.SetRecNo(at + 1);
          t.dataSet.Delete();
          what = QStringLiteral("delete");
          break;
      }
      SCOPED_TRACE(QStringLiteral("step %1: %2 at %3").arg(step).arg(what).arg(at).toStdString());
      ASSERT_EQ(Dump(t.Tree(), true), fresh(t));
    }
    if (mode != noHandler) {
      EXPECT_GT(calls, 0);
    }
  }
}

}  // namespace
