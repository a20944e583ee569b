// Footers and the sum list: single-record adjustments without a full pass, cancel, Null posts
// and averages, counts, the filter check on scroll, external recalculation, an inactive list,
// a delete the store refuses, the in-memory table's aggregates, and virtual record numbers.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"
#include "grid/data/memtable/mt_data_struct.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace velmora::grid {
namespace {

// Each test starts from four sales rows: Amount 10, 20.25, Null and 5.5, and Qty 2, 3, Null and
// Null. Every expected footer text below is worked out from these rows.
class SumListTest : public ::testing::Test {
 protected:
  SumListTest() {
    d.db.Exec(QStringLiteral("CREATE TABLE sales (ID INTEGER PRIMARY KEY, Amount REAL, Qty INTEGER, Note TEXT)"));
    const auto add = [this](int id, const Variant& amount, const Variant& qty) {
      d.db.Exec(QStringLiteral("INSERT INTO sales VALUES (?,?,?,'')"), {Variant(id), amount, qty});
    };
    add(1, Variant(10.0), Variant(2));
    add(2, Variant(20.25), Variant(3));
    // Record 3 is Null in both numeric columns, so it adds nothing to a sum and is left out of the
    // average's divisor.
    add(3, Variant::Null(), Variant::Null());
    add(4, Variant(5.5), Variant::Null());
    d.items.SetSql(QStringLiteral("SELECT ID, Amount, Qty, Note FROM sales ORDER BY ID"));
    // Every footer read in these tests uses row 0 unless a test sets a larger footer row count.
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source);
    d.items.Open();
    amount = grid.GetFieldColumns(QStringLiteral("Amount"));
    qty = grid.GetFieldColumns(QStringLiteral("Qty"));
    note = grid.GetFieldColumns(QStringLiteral("Note"));
    id = grid.GetFieldColumns(QStringLiteral("ID"));
  }
  // Reads the text the grid would paint in the footer cell, so the checks cover formatting as well
  // as the totals.
  QString Footer(TColumnX* column, int row = 0) {
    QString text;
    grid.GetFooterValue(row, column, text);
    return text;
  }
  // The value types are set before the list is switched on, so activation totals all three
  // footers. Tests that count full passes take their baseline after this call.
  void Activate() {
    amount->Footer().SetValueType(fvtSum);
    qty->Footer().SetValueType(fvtAvg);
    id->Footer().SetValueType(fvtCount);
    grid.SumList().SetActive(true);
  }
  GridDb d;
  RecordingGrid grid;
  TColumnX* amount = nullptr;
  TColumnX* qty = nullptr;
  TColumnX* note = nullptr;
  TColumnX* id = nullptr;
};

TEST_F(SumListTest, FullPassGivesSumsAveragesAndCounts) {
  Activate();
  // 10 + 20.25 + 5.5 = 35.75, and the Null record adds nothing.
  EXPECT_EQ(Footer(amount), QStringLiteral("35.75"));
  EXPECT_EQ(Footer(qty), QStringLiteral("2"));  // (2 + 3) / 2 on an integer field: 2
  qty->Footer().SetDisplayFormat(QStringLiteral("0.0"));
  EXPECT_EQ(Footer(qty), QStringLiteral("2.5"));
  // One per record, four in all.
  EXPECT_EQ(Footer(id), QStringLiteral("4"));
  // A count with a field name counts the values that are there.
  TDBSum* counted = grid.SumList().SumCollection().Add();
  counted->SetGroupOperation(goCount);
  counted->SetFieldName(QStringLiteral("Amount"));
  // Amount has three non-Null values, so this count is 3 while the ID footer shows 4.
  EXPECT_EQ(counted->SumValue, Currency::FromWhole(3));
  EXPECT_EQ(d.F("ID")->AsInteger(), 1);  // the pass put the dataset back
  note->Footer().SetValueType(fvtStaticText);
  note->Footer().SetValue(QStringLiteral("商品总数："));
  EXPECT_EQ(Footer(note), QStringLiteral("商品总数："));
  note->Footer().SetValueType(fvtSum);  // a text field sums to "0"
  EXPECT_EQ(Footer(note), QStringLiteral("0"));
}

TEST_F(SumListTest, OneEditMovesTheSumWithoutAFullPass) {
  Activate();
  // The baseline is taken after activation, so only passes caused by the edits below would raise
  // it.
  const int passes = grid.SumList().FullPassCount();
  d.items.First();
  d.items.Edit();
  d.F("Amount")->SetAsFloat(12.5);
  d.items.Post();
  // Record 1 goes from 10 to 12.5, so the total moves by the difference: 35.75 + 2.5 = 38.25.
  EXPECT_EQ(Footer(amount), QStringLiteral("38.25"));
  EXPECT_EQ(grid.SumList().FullPassCount(), passes);

  d.items.Edit();
  d.F("Amount")->SetAsFloat(99);
  // Cancel restores the field without posting, so the 99 never reaches the total.
  d.items.Cancel();
  EXPECT_EQ(Footer(amount), QStringLiteral("38.25"));

  d.items.Append();
  d.F("Amount")->SetAsFloat(1.25);
  d.items.Post();
  // The appended record adds 1.25 and one record: 38.25 + 1.25 = 39.5, with a count of 5.
  EXPECT_EQ(Footer(amount), QStringLiteral("39.5"));
  EXPECT_EQ(Footer(id), QStringLiteral("5"));
  EXPECT_EQ(grid.SumList().FullPassCount(), passes);
}

TEST_F(SumListTest, ASumPastTheMoneyRangeStopsAtItsEndInsteadOfWrapping) {
  Activate();
  // The two bounds a total is pinned to: the largest raw value and its negation.
  const Currency top = Currency::FromRaw(Currency::kMaxRaw);
  const Currency bottom = Currency::FromRaw(-Currency::kMaxRaw);
  const double infinity = std::numeric_limits<double>::infinity();
  // The first four cases push the total past one end or the other and expect it pinned there. NaN
  // adds nothing, which leaves the other records' 30.25. The last case expects one exact raw value
  // near the upper end.
  const struct {
    double amount;  // the last record's, the others adding 30.25 before it
    Currency sum;
  } cases[] = {
      {9.3e14, top},
      {-9.3e14, bottom},
      {infinity, top},
      {-infinity, bottom},
      {std::numeric_limits<double>::quiet_NaN(), Currency::FromCents(3025)},
      {922337203685447.25, Currency::FromRaw(9223372036854775000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    // Each case first puts record 4 back to 5.5 and recalculates, so a total pinned by one case
    // cannot carry into the next. The assert confirms the 35.75 starting point.
    d.items.Last();
    d.items.Edit();
    d.F("Amount")->SetAsFloat(5.5);
    d.items.Post();
    grid.SumList().RecalcAll();
    ASSERT_EQ(amount->Footer().Sum()->SumValue, Currency::FromCents(3575));
    // Posted: the running total moves by the difference.
    d.items.Edit();
    d.F("Amount")->SetAsFloat(c.amount);
    d.items.Post();
    EXPECT_EQ(amount->Footer().Sum()->SumValue, c.sum);
    // A full pass gives the same.
    grid.SumList().RecalcAll();
    EXPECT_EQ(amount->Footer().Sum()->SumValue, c.sum);
    // The shown text must start with a minus exactly when the stored total is negative, so
    // formatting a pinned bound keeps its sign.
    EXPECT_EQ(Footer(amount).startsWith(u'-'), c.sum.Raw() < 0) << Footer(amount).toStdString();
  }
}

TEST_F(SumListTest, NullPostsMoveTheAveragesCount) {
  Activate();
  qty->Footer().SetDisplayFormat(QStringLiteral("0.00"));
  TDBSum* avg = qty->Footer().Sum();
  ASSERT_NE(avg, nullptr);
  // Only records 1 and 2 have a Qty.
  EXPECT_EQ(avg->NotNullRecordCount, 2);
  d.items.First();  // Qty 2 becomes Null
  d.items.Edit();
  d.F("Qty")->Clear();
  // Clearing record 1's Qty drops the divisor to 1, leaving 3 / 1 = 3.00.
  d.items.Post();
  EXPECT_EQ(avg->NotNullRecordCount, 1);
  EXPECT_EQ(Footer(qty), QStringLiteral("3.00"));
  d.items.SetRecNo(4);  // Null becomes 6
  d.items.Edit();
  d.F("Qty")->SetAsInteger(6);
  d.items.Post();
  EXPECT_EQ(avg->NotNullRecordCount, 2);
  // Record 4 now counts, so the average is (3 + 6) / 2 = 4.50.
  EXPECT_EQ(Footer(qty), QStringLiteral("4.50"));
}

TEST_F(SumListTest, AFilterChangeRecalculatesOnTheNextScroll) {
  Activate();
  const int passes = grid.SumList().FullPassCount();
  d.items.Next();
  EXPECT_EQ(grid.SumList().FullPassCount(), passes);  // a plain scroll: nothing
  // Setting the filter runs no pass by itself; the pass comes with the scroll that follows.
  d.items.SetFilter(QStringLiteral("Amount > 8"));
  d.items.SetFiltered(true);
  // Only records 1 (10) and 2 (20.25) pass "Amount > 8", giving 30.25 over two records.
  d.items.Next();
  EXPECT_GT(grid.SumList().FullPassCount(), passes);
  EXPECT_EQ(Footer(amount), QStringLiteral("30.25"));
  EXPECT_EQ(Footer(id), QStringLiteral("2"));
}

// Each change of the filter is counted once, by the scroll after it: a new text while filtered, the
// filter switched off, and on again; a text changed while not filtered leaves the scroll alone.
TEST_F(SumListTest, EveryFilterChangeIsCountedOnceByTheScrollAfterIt) {
  Activate();
  // The steps run in order and each builds on the state left by the one before. "Amount > 15"
  // keeps only 20.25. Setting the same text again is not a change. After the filter is switched
  // off, "Amount > 6" waits unused until the filter is switched on again, and then keeps 10 and
  // 20.25.
  const struct {
    const char* step;
    std::function<void()> change;
    bool counted;
    const char* sum;
    const char* count;
  } steps[] = {
      {"filtered", [&] { d.items.SetFilter(QStringLiteral("Amount > 8")); d.items.SetFiltered(true); }, true, "30.25", "2"},
      {"another text while filtered", [&] { d.items.SetFilter(QStringLiteral("Amount > 15")); }, true, "20.25", "1"},
      {"the same text again", [&] { d.items.SetFilter(QStringLiteral("Amount > 15")); }, false, "20.25", "1"},
      {"the filter off", [&] { d.items.SetFiltered(false); }, true, "35.75", "4"},
      {"a text changed while not filtered", [&] { d.items.SetFilter(QStringLiteral("Amount > 6")); }, false, "35.75", "4"},
      {"on again with that text", [&] { d.items.SetFiltered(true); }, true, "30.25", "2"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    // One pass a change: at the scroll the change made itself, or else at the user's next one.
    const int passes = grid.SumList().FullPassCount();
    s.change();
    // Last then First guarantees at least one scroll after every change. The pass count allows
    // exactly one extra pass for a counted change and none otherwise.
    d.items.Last();
    d.items.First();
    EXPECT_EQ(grid.SumList().FullPassCount(), passes + (s.counted ? 1 : 0));
    EXPECT_EQ(Footer(amount), QString::fromLatin1(s.sum));
    EXPECT_EQ(Footer(id), QString::fromLatin1(s.count));
  }
}

TEST_F(SumListTest, ExternalRecalcLeavesTheValuesToTheApplication) {
  Activate();
  int recalcs = 0;
  int afters = 0;
  // The handler stands in for the list's own pass. It writes 7 into the Amount sum and leaves the
  // other footers as the list cleared them.
  grid.OnSumListRecalcAll = [&](TDBGridXSumList* list) {
    ++recalcs;
    EXPECT_EQ(list, &grid.SumList());
    amount->Footer().Sum()->SumValue = Currency::FromWhole(7);
  };
  grid.OnSumListAfterRecalcAll = [&](TDBGridXSumList*) { ++afters; };
  const int passes = grid.SumList().FullPassCount();
  // Switching external recalculation on calls the recalc handler once, at once. The after-recalc
  // handler and the list's own pass do not run.
  grid.SumList().SetExternalRecalc(true);
  EXPECT_EQ(recalcs, 1);
  EXPECT_EQ(afters, 0);
  EXPECT_EQ(grid.SumList().FullPassCount(), passes);
  EXPECT_EQ(Footer(amount), QStringLiteral("7"));
  EXPECT_EQ(Footer(id), QStringLiteral("0"));  // cleared, not counted
}

TEST_F(SumListTest, AnInactiveListShowsZeros) {
  amount->Footer().SetValueType(fvtSum);
  amount->Footer().SetDisplayFormat(QStringLiteral("0.00"));
  id->Footer().SetValueType(fvtCount);
  // The footers have value types, but the list starts off.
  EXPECT_FALSE(grid.SumList().Active());
  // An inactive list shows a zero through the footer's own display format, hence "0.00".
  EXPECT_EQ(Footer(amount), QStringLiteral("0.00"));
  EXPECT_EQ(Footer(id), QStringLiteral("0"));
  grid.SumList().SetActive(true);
  EXPECT_EQ(Footer(amount), QStringLiteral("35.75"));
  grid.SumList().SetActive(false);
  EXPECT_EQ(Footer(amount), QStringLiteral("0.00"));
  // Switching the list off also releases its hooks on the dataset's events.
  EXPECT_FALSE(grid.SumList().EventsHooked());
}

TEST_F(SumListTest, ADeleteTheStoreRefusesKeepsTheTotals) {
  Activate();
  // The trigger aborts any delete of record 2 (Amount 20.25), so the Delete below throws.
  d.db.Exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON sales WHEN old.ID = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  d.items.SetRecNo(2);
  EXPECT_ANY_THROW(d.items.Delete());
  // The refused delete leaves the sum, the count and the average's non-Null count exactly as they
  // were.
  EXPECT_EQ(Footer(amount), QStringLiteral("35.75"));
  EXPECT_EQ(Footer(id), QStringLiteral("4"));
  EXPECT_EQ(qty->Footer().Sum()->NotNullRecordCount, 2);
  // A delete that goes through subtracts its record once.
  d.items.SetRecNo(1);
  d.items.Delete();
  // Record 1 had Amount 10 and Qty 2. That gives 35.75 - 10 = 25.75, three records, and one
  // non-Null Qty left.
  EXPECT_EQ(Footer(amount), QStringLiteral("25.75"));
  EXPECT_EQ(Footer(id), QStringLiteral("3"));
  EXPECT_EQ(qty->Footer().Sum()->NotNullRecordCount, 1);
}

TEST_F(SumListTest, OtherSubscribersKeepTheirHandlers) {
  int theirs = 0;
  // A handler of the test's own on the same AfterPost event, subscribed before the list hooks in.
  // The subscription is held for the whole test.
  Subscription mine = d.items.AfterPost.Subscribe([&](DataSet&) { ++theirs; });
  Activate();
  d.items.Edit();
  d.F("Amount")->SetAsFloat(11);
  d.items.Post();
  grid.SumList().SetActive(false);
  d.items.Edit();
  d.F("Amount")->SetAsFloat(12);
  d.items.Post();
  // It ran for both posts, so neither the list's hooking on activation nor its unhooking on
  // deactivation removed it.
  EXPECT_EQ(theirs, 2);
}

// A sum added or changed while a record is edited is layout: the record stays in edit, and
// the pass that counts the new sum runs when the edit ends, however it ends.
TEST_F(SumListTest, ASumChangedDuringAnEditIsCountedWhenTheEditEnds) {
  // The cases share the table and run in order. After "post", record 1 holds 12 in the store.
  // "delete" then removes that record, taking 12 and one record off 37.75 to give 25.75 and 3.
  const struct {
    const char* end;
    std::function<void(DataSet&)> finish;
    const char* amount;
    const char* count;
  } cases[] = {
      {"cancel", [](DataSet& ds) { ds.Cancel(); }, "35.75", "4"},
      {"post", [](DataSet& ds) { ds.Post(); }, "37.75", "4"},
      {"delete", [](DataSet& ds) { ds.Delete(); }, "25.75", "3"},  // the posted 12 goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    // Each case resets both footers to none with the list off, then switches the list on. The sums
    // are therefore added only after the edit below has begun.
    grid.SumList().SetActive(false);
    amount->Footer().SetValueType(fvtNon);
    id->Footer().SetValueType(fvtNon);
    grid.SumList().SetActive(true);
    d.items.First();
    d.items.Edit();
    d.F("Amount")->SetAsFloat(12);
    // The value types change mid-edit. The two checks that follow show that this neither posts nor
    // cancels the record, and the pending 12 stays.
    amount->Footer().SetValueType(fvtSum);
    id->Footer().SetValueType(fvtCount);
    EXPECT_EQ(d.items.State(), dsEdit);
    EXPECT_EQ(d.F("Amount")->AsFloat(), 12);
    // Cancel leaves 35.75. Post gives 35.75 - 10 + 12 = 37.75.
    c.finish(d.items);
    EXPECT_EQ(Footer(amount), QString::fromLatin1(c.amount));
    EXPECT_EQ(Footer(id), QString::fromLatin1(c.count));
  }
}

// A sum over a field the dataset lacks is refused with the dataset's error, to the caller
// that asked for it; the list goes on with the other footers.
TEST_F(SumListTest, ASumOverAMissingFieldIsRefusedToTheCaller) {
  Activate();
  note->Footer().SetFieldName(QStringLiteral("Nope"));
  // The refusal reaches this caller as the dataset's own error, and the list is not left in its
  // changing state.
  EXPECT_THROW(note->Footer().SetValueType(fvtSum), DataSetError);
  EXPECT_FALSE(grid.SumList().Changing());
  note->Footer().SetValueType(fvtNon);
  d.items.Edit();
  d.F("Amount")->SetAsFloat(11);
  d.items.Post();
  // The remaining footers still follow edits: record 1 goes from 10 to 11, so 35.75 + 1 = 36.75.
  EXPECT_EQ(Footer(amount), QStringLiteral("36.75"));
}

TEST_F(SumListTest, TheFooterRowsShowTheFooterOrTheirOwn) {
  grid.SetFooterRowCount(2);
  amount->Footer().SetValueType(fvtStaticText);
  amount->Footer().SetValue(QStringLiteral("合计："));
  // With two footer rows and only the single footer set, both rows show its text.
  EXPECT_EQ(Footer(amount, 0), QStringLiteral("合计："));
  EXPECT_EQ(Footer(amount, 1), QStringLiteral("合计："));
  // Once the column's Footers collection has entries, each footer row shows its own entry in place
  // of the single footer. Add returns the new entry, so this first one becomes entry 0.
  TColumnFooterX* second = amount->Footers().Add();
  amount->Footers().Add()->SetValueType(fvtFieldValue);
  amount->Footers().GetFooter(1)->SetFieldName(QStringLiteral("Amount"));
  amount->Footers().GetFooter(1)->SetDisplayFormat(QStringLiteral("0.000"));
  EXPECT_EQ(second, amount->Footers().GetFooter(0));
  // Entry 0 was left at its defaults and shows empty text.
  EXPECT_EQ(Footer(amount, 0), QString());
  // Entry 1 shows the current record's Amount, record 1's 10, through its "0.000" format.
  EXPECT_EQ(Footer(amount, 1), QStringLiteral("10.000"));
}

TEST(SumListLifetime, AGridGoneBeforeItsDatasetLeavesNoHandlerBehind) {
  GridDb d(5);
  {
    RecordingGrid grid;
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source);
    d.items.Open();
    grid.GetFieldColumns(QStringLiteral("Price"))->Footer().SetValueType(fvtSum);
    grid.SumList().SetActive(true);
    // The list has hooked the dataset's events. The grid is destroyed at the closing brace below
    // while the dataset stays open.
    EXPECT_TRUE(grid.SumList().EventsHooked());
  }
  // These calls raise the events the destroyed grid's list had hooked. They must run without it,
  // and the delete still removes one of the five records.
  d.items.Edit();
  d.F("Price")->SetAsFloat(3);
  d.items.Post();
  d.items.Delete();
  d.items.Close();
  d.items.Open();
  EXPECT_EQ(d.items.RecordCount(), 4);
}

TEST(SumListVirtualRecords, NumberTheRecordsOfAnUnsequencedDataset) {
  GridDb d(6);
  UnsequencedQuery query(d.db.Main());
  query.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
  d.source.SetDataSet(&query);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  query.Open();
  TDBGridXSumList& list = grid.SumList();
  // Virtual records are switched on before activation. The list then reports the unsequenced query
  // as sequenced and answers record counts and numbers through its own calls.
  list.SetVirtualRecords(true);
  list.SetActive(true);
  EXPECT_TRUE(list.IsSequenced());
  EXPECT_EQ(list.GetRecordCount(), 6);
  query.Last();
  EXPECT_EQ(list.GetRecNo(), 6);
  // Setting a number moves the query. Its rows are in ID order, so number 3 lands on ID 3.
  list.SetRecNo(3);
  EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
  query.Delete();
  // The delete and the append below both move the count, and the appended record is numbered last.
  EXPECT_EQ(list.GetRecordCount(), 5);
  query.Append();
  query.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("new"));
  query.Post();
  EXPECT_EQ(list.GetRecordCount(), 6);
  EXPECT_EQ(list.GetRecNo(), 6);
}

// The same amounts behind a query and behind an in-memory table, one grid each with a sum
// footer: past the money range the totals are kept whole and only the footer stops at the
// range's end, so every record order gives one footer, and a record inserted and deleted again
// leaves it as it was.
class SumPastTheRange : public ::testing::Test {
 protected:
  // Builds the same rows twice: once in an SQLite table behind a query and once in an in-memory
  // table. Each is shown in its own grid with a sum footer on Amount, so the two totals can be
  // compared record for record.
  struct Pair {
    Pair(const std::vector<double>& amounts) {
      d.db.Exec(QStringLiteral("CREATE TABLE sales (ID INTEGER PRIMARY KEY, Amount REAL)"));
      // The in-memory fields follow the SQL columns' order, and each loop step gives both stores
      // the same ID and amount.
      memtable_test::AddFields(table, {{"ID", mfcNumeric, ftInteger}, {"Amount", mfcNumeric, ftFloat}});
      int id = 0;
      for (const double a : amounts) {
        ++id;
        d.db.Exec(QStringLiteral("INSERT INTO sales VALUES (?,?)"), {Variant(id), Variant(a)});
        memtable_test::AddRow(table, {Variant(id), Variant(a)});
      }
      d.items.SetSql(QStringLiteral("SELECT ID, Amount FROM sales ORDER BY ID"));
      memSource.SetDataSet(&mem);
      // Both grids get a footer row and are shown before their datasets open. After opening, each
      // gets its sum type and is switched on.
      for (auto [grid, source] : {std::pair{&sqlGrid, &d.source}, std::pair{&memGrid, &memSource}}) {
        grid->SetFooterRowCount(1);
        ShowGrid(*grid, *source);
      }
      d.items.Open();
      mem.Open();
      for (RecordingGrid* grid : {&sqlGrid, &memGrid}) {
        grid->GetFieldColumns(QStringLiteral("Amount"))->Footer().SetValueType(fvtSum);
        grid->SumList().SetActive(true);
      }
    }
    // Reads the stored total; Text reads what the footer shows.
    Currency Sum(RecordingGrid& grid) { return grid.GetFieldColumns(QStringLiteral("Amount"))->Footer().Sum()->SumValue; }
    QString Text(RecordingGrid& grid) {
      QString text;
      grid.GetFooterValue(0, grid.GetFieldColumns(QStringLiteral("Amount")), text);
      return text;
    }
    GridDb d;
    TMemTableDataX table;
    MemTableDataSet mem{&table};
    DataSource memSource;
    RecordingGrid sqlGrid, memGrid;
  };
};

TEST_F(SumPastTheRange, EveryOrderGivesOneFooterOverBothDatasets) {
  const Currency top = Currency::FromRaw(Currency::kMaxRaw);
  // In the second case some orders reach 1.8e15 on the way. The third case shows that sum lies
  // past the range, yet every order must still end on 1. The fourth case passes -1.8e15 before
  // ending at -9e14 + 0.5.
  const struct {
    std::vector<double> amounts;
    Currency sum;
  } cases[] = {
      {{5e14, 5e14, -5e14}, Currency::FromWhole(500000000000000)},
      {{9e14, 9e14, -9e14, -9e14, 1}, Currency::FromWhole(1)},
      {{9e14, 9e14, 0.25}, top},
      {{-9e14, -9e14, 9e14, 0.5}, Currency::FromRaw(-9000000000000000000 + 5000)},
  };
  for (const auto& c : cases) {
    std::vector<double> order = c.amounts;
    // Starting from the sorted order, next_permutation visits each distinct order exactly once, so
    // the loop covers every record order.
    std::sort(order.begin(), order.end());
    do {
      SCOPED_TRACE(::testing::PrintToString(order));
      // A fresh pair for each order, so each total is built by activation from scratch in that
      // order.
      Pair pair(order);
      EXPECT_EQ(pair.Sum(pair.sqlGrid), c.sum);
      EXPECT_EQ(pair.Sum(pair.memGrid), c.sum);
      EXPECT_EQ(pair.Text(pair.sqlGrid), pair.Text(pair.memGrid));
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST_F(SumPastTheRange, ARecordInsertedAndDeletedLeavesTheFooter) {
  // The total starts at 5e14 + 1.5, inside the range.
  Pair pair({5e14, 1.5});
  for (auto [grid, ds] : {std::pair<RecordingGrid*, DataSet*>{&pair.sqlGrid, &pair.d.items},
                          std::pair<RecordingGrid*, DataSet*>{&pair.memGrid, &pair.mem}}) {
    SCOPED_TRACE(grid == &pair.sqlGrid ? "query" : "in-memory table");
    const QString before = pair.Text(*grid);
    ds->Append();
    ds->FieldByName(QStringLiteral("Amount"))->SetAsFloat(9e14);
    ds->Post();
    // 5e14 + 1.5 + 9e14 lies past the end and is pinned at the largest raw value.
    EXPECT_EQ(pair.Sum(*grid), Currency::FromRaw(Currency::kMaxRaw));
    // Past the end both ways: an edit that stays past it, then back.
    ds->Edit();
    ds->FieldByName(QStringLiteral("Amount"))->SetAsFloat(8e14);
    // 8e14 still leaves the total past the end, so the pin holds.
    ds->Post();
    EXPECT_EQ(pair.Sum(*grid), Currency::FromRaw(Currency::kMaxRaw));
    // Delete removes the current record, the appended one. That leaves exactly 500000000000001.50
    // and the footer text from before the append.
    ds->Delete();
    EXPECT_EQ(pair.Sum(*grid), Currency::FromCents(50000000000000150));
    EXPECT_EQ(pair.Text(*grid), before);
  }
}

TEST(SumListMemTable, TheTableAggregates) {
  TMemTableDataX data;
  {
    TMTDataStructX& s = data.DataStruct();
    // The structure update is held only while the two fields are created, and its scope ends
    // before any record is added.
    ScopedStructUpdate update(s);
    TMTDataFieldX* idField = s.CreateField(mfcNumeric);
    idField->AssignDataType(ftInteger);
    idField->SetFieldName(QStringLiteral("ID"));
    TMTDataFieldX* price = s.CreateField(mfcNumeric);
    price->AssignDataType(ftCurrency);
    price->SetFieldName(QStringLiteral("Price"));
  }
  for (int i = 1; i <= 4; ++i) {
    TMemoryRecordX* r = data.RecordsList().NewRecord();
    r->SetDataValue(0, dvvValueX, Variant(i));
    // i * 125 cents gives 1.25, 3.75 and 5.00, with record 2 left Null.
    r->SetDataValue(1, dvvValueX, i == 2 ? Variant::Null() : Variant(Currency::FromCents(i * 125)));
    data.RecordsList().AddRecord(r);
  }
  MemTableDataSet ds(&data);
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, source);
  ds.Open();
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  TColumnX* id = grid.GetFieldColumns(QStringLiteral("ID"));
  price->Footer().SetValueType(fvtSum);
  id->Footer().SetValueType(fvtCount);
  grid.SumList().SetActive(true);
  // No full pass runs over the dataset here, yet the footers below are filled, because the totals
  // come from the table.
  EXPECT_EQ(grid.SumList().FullPassCount(), 0);
  QString text;
  grid.GetFooterValue(0, price, text);
  EXPECT_EQ(text, QStringLiteral("10"));  // 1.25 + 3.75 + 5
  grid.GetFooterValue(0, id, text);
  // The count includes record 2, whose price is Null.
  EXPECT_EQ(text, QStringLiteral("4"));
  // The record window works on the table as on any dataset.
  EXPECT_EQ(grid.RowCount(), 5);
  // The dataset is closed while the grid still shows it.
  ds.Close();
}

}  // namespace
}  // namespace velmora::grid
