// The in-memory table interface of MemTableDataSet, driven as the grid drives it: view
// notifications and their order, instant reads, aggregates with Nulls, distinct values under a
// filter, filter handles chained with the dataset's filter, record moving and the tree.
#include "grid/data/memtable/mem_table_dataset.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

using namespace velmora;
using namespace velmora::grid;
using memtable_test::AddFields;
using memtable_test::AddRow;

namespace {

struct ViewLog : IMemTableX::RecordViewListener {
  std::vector<std::pair<int, int>> changes;
  void RecordViewChanged(int index, RecordViewChange kind) override { changes.emplace_back(index, int(kind)); }
};

class MemTableInterfaceTest : public ::testing::Test {
 protected:
  // ID, Name, Price, Parent: ten records, prices 1..10 with two Nulls, names in three groups.
  MemTableInterfaceTest() {
    AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                      {"Name", mfcString, ftWideString, 40},
                      {"Price", mfcNumeric, ftCurrency},
                      {"Parent", mfcNumeric, ftInteger}});
    for (int i = 1; i <= 10; ++i) {
      const Variant price = i == 3 || i == 7 ? Variant::Null() : Variant(Currency::FromRaw(i * 10000 + 5000));
      AddRow(data_, {i, QStringLiteral("group %1").arg(i % 3), price, i <= 3 ? Variant::Null() : Variant((i - 1) % 3 + 1)});
    }
    ds_.Open();
    table_ = ds_.MemTable();
    table_->RegisterListener(&log_);
  }
  std::vector<qint64> Ids() {
    std::vector<qint64> ids;
    for (int i = 0; i < table_->VisibleRecordCount(); ++i) {
      table_->BeginInstantRead(i);
      ids.push_back(ds_.FieldByName(QStringLiteral("ID"))->AsLargeInt());
      table_->EndInstantRead();
    }
    return ids;
  }
  ViewLog log_;  // outlives the dataset, which tells it of its close
  TMemTableDataX data_;
  MemTableDataSet ds_{&data_};
  IMemTableX* table_ = nullptr;
};

TEST_F(MemTableInterfaceTest, EveryViewChangeIsToldWithIndexAndKind) {
  using C = std::vector<std::pair<int, int>>;
  ds_.SetRecNo(3);
  ds_.Insert();
  EXPECT_EQ(log_.changes, (C{{2, rvcInserted}}));
  ds_.FieldByName(QStringLiteral("ID"))->SetAsInteger(11);
  ds_.Post();
  ds_.Edit();
  ds_.Cancel();
  ds_.Append();
  ds_.Cancel();
  ds_.SetRecNo(5);
  ds_.Delete();
  ds_.SetSort(QStringLiteral("Price DESC"));
  ds_.SetFilter(QStringLiteral("Price > 3"));
  ds_.SetFiltered(true);
  ds_.Requery();
  EXPECT_EQ(log_.changes, (C{{2, rvcInserted}, {2, rvcChanged}, {11, rvcInserted}, {11, rvcDeleted},
                              {4, rvcDeleted}, {-1, rvcReset}, {-1, rvcReset}, {-1, rvcReset}}));

  // Inside an update bracket the changes become one reset at the end.
  log_.changes.clear();
  table_->BeginUpdate();
  ds_.SetFiltered(false);
  ds_.First();
  ds_.Delete();
  table_->EndUpdate(false);
  EXPECT_EQ(log_.changes, (C{{-1, rvcReset}}));
  table_->BeginUpdate();
  table_->EndUpdate(true);
  EXPECT_EQ(log_.changes.size(), 2u);
  table_->UnregisterListener(&log_);
  ds_.Close();
  EXPECT_EQ(log_.changes.size(), 2u);
}

// A listener that lets another go while hearing a change (a grid closing a sibling grid over
// the same table) has it hear nothing more, this change included; one that comes meanwhile hears
// from the next change on.
TEST_F(MemTableInterfaceTest, AListenerLetGoWhileAChangeIsToldHearsNoMore) {
  struct Dropping : IMemTableX::RecordViewListener {
    IMemTableX* table = nullptr;
    IMemTableX::RecordViewListener* drop = nullptr;
    IMemTableX::RecordViewListener* add = nullptr;
    void RecordViewChanged(int, RecordViewChange) override {
      if (drop) table->UnregisterListener(std::exchange(drop, nullptr));
      if (add) table->RegisterListener(std::exchange(add, nullptr));
    }
  };
  ViewLog dropped, added;
  Dropping dropping;
  dropping.table = table_;
  table_->UnregisterListener(&log_);
  table_->RegisterListener(&dropping);
  table_->RegisterListener(&dropped);
  dropping.drop = &dropped;
  dropping.add = &added;
  ds_.Requery();
  EXPECT_TRUE(dropped.changes.empty());
  EXPECT_TRUE(added.changes.empty());
  ds_.SetRecNo(2);
  ds_.Delete();
  EXPECT_TRUE(dropped.changes.empty());
  EXPECT_EQ(added.changes, (std::vector<std::pair<int, int>>{{1, rvcDeleted}}));
  table_->UnregisterListener(&dropping);
  table_->UnregisterListener(&added);
}

TEST_F(MemTableInterfaceTest, InstantReadsLeaveCursorAndFieldsAsTheyWere) {
  ds_.SetRecNo(4);
  Field* id = ds_.FieldByName(QStringLiteral("ID"));
  EXPECT_EQ(table_->CurrentIndex(), 3);
  table_->BeginInstantRead(8);
  EXPECT_EQ(id->AsInteger(), 9);
  table_->BeginInstantRead(0);  // reads nest
  EXPECT_EQ(id->AsInteger(), 1);
  table_->EndInstantRead();
  EXPECT_EQ(id->AsInteger(), 9);
  EXPECT_EQ(table_->CurrentIndex(), 3);
  table_->EndInstantRead();
  EXPECT_EQ(id->AsInteger(), 4);
  EXPECT_EQ(ds_.RecNo(), 4);

  const Bookmark seven = table_->RecordBookmark(6);
  EXPECT_EQ(table_->IndexOfBookmark(seven), 6);
  table_->GotoRecord(seven);
  EXPECT_EQ(table_->CurrentIndex(), 6);
  table_->SetCurrentIndex(1);
  EXPECT_EQ(id->AsInteger(), 2);
  EXPECT_EQ(table_->FetchRecords(-1), 0);
  EXPECT_EQ(table_->VisibleRecordCount(), 10);
}

// A record that leaves while it is edited (deleted, or a new one dropped) is told about while the
// dataset is still editing it: the fields then read the record the view's current index names,
// as stored, never the edit that went; a value written meanwhile goes with the record that left.
TEST_F(MemTableInterfaceTest, FieldsReadTheCurrentRecordWhileAnEditedOneLeaves) {
  struct Reader : IMemTableX::RecordViewListener {
    MemTableDataSet* ds = nullptr;
    std::vector<std::string> read;  // "ID Name" of the current record, at each record that left
    void RecordViewChanged(int, RecordViewChange kind) override {
      if (kind != rvcDeleted) return;
      read.push_back((ds->FieldByName(QStringLiteral("ID"))->AsString() + u' ' +
                      ds->FieldByName(QStringLiteral("Name"))->AsString()).toStdString());
      ds->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("written as it left"));
    }
  } reader;
  reader.ds = &ds_;
  table_->UnregisterListener(&log_);
  table_->RegisterListener(&reader);
  const struct {
    const char* how;
    std::function<void()> leave;
    const char* read;
  } cases[] = {
      {"a new record before record 4, deleted", [&] { ds_.Delete(); }, "4 group 1"},
      {"a new record before record 4, cancelled", [&] { ds_.Cancel(); }, "4 group 1"},
      {"record 4 edited, deleted", [&] { ds_.Delete(); }, "5 group 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    reader.read.clear();
    ds_.Locate(QStringLiteral("ID"), Variant(4), 0);
    if (QString::fromLatin1(c.how).startsWith(u"a new")) ds_.Insert();
    else ds_.Edit();
    ds_.FieldByName(QStringLiteral("ID"))->SetAsInteger(40);
    ds_.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("typed"));
    c.leave();
    EXPECT_EQ(reader.read, std::vector<std::string>{c.read});
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), QString::fromLatin1(c.read).section(u' ', 1));
    EXPECT_FALSE(ds_.Locate(QStringLiteral("Name"), Variant(QStringLiteral("written as it left")), 0));
  }
  table_->UnregisterListener(&reader);
}

TEST_F(MemTableInterfaceTest, AggregatesSkipNullsAndFollowTheView) {
  // Prices 1.5 .. 10.5 without 3.5 and 7.5: eight values summing to 49.
  const AggregateValues all = table_->Aggregates(QStringLiteral("Price"), kAllAggregates);
  EXPECT_EQ(all[agSum], Variant(Currency::FromRaw(490000)));
  EXPECT_EQ(all[agCount], Variant(8));
  EXPECT_EQ(all[agAverage], Variant(Currency::FromRaw(61250)));
  EXPECT_EQ(all[agMin], Variant(Currency::FromRaw(15000)));
  EXPECT_EQ(all[agMax], Variant(Currency::FromRaw(105000)));
  const AggregateValues countOnly = table_->Aggregates(QStringLiteral("Price"), 1 << agCount);
  EXPECT_TRUE(countOnly[agSum].IsNull());
  EXPECT_EQ(countOnly[agCount], Variant(8));

  // Over a set of records: Null where nothing applies; text has a count, a min and a max only.
  const AggregateValues nulls = table_->Aggregates(QStringLiteral("Price"), {table_->RecordBookmark(2), table_->RecordBookmark(6)});
  EXPECT_TRUE(nulls[agSum].IsNull() && nulls[agAverage].IsNull() && nulls[agMin].IsNull());
  EXPECT_EQ(nulls[agCount], Variant(0));
  const AggregateValues names = table_->Aggregates(QStringLiteral("Name"), {table_->RecordBookmark(0), table_->RecordBookmark(1)});
  EXPECT_TRUE(names[agSum].IsNull());
  EXPECT_EQ(names[agCount], Variant(2));
  EXPECT_EQ(names[agMin], Variant("group 1"));

  ds_.SetFilter(QStringLiteral("ID <= 2"));
  ds_.SetFiltered(true);
  EXPECT_EQ(table_->Aggregates(QStringLiteral("Price"), kAllAggregates)[agSum], Variant(Currency::FromRaw(40000)));
}

TEST_F(MemTableInterfaceTest, DistinctValuesAndFilterHandles) {
  EXPECT_EQ(table_->DistinctValues(QStringLiteral("Name"), QString()),
            (std::vector<Variant>{"group 0", "group 1", "group 2"}));
  EXPECT_EQ(table_->DistinctValues(QStringLiteral("Parent"), QStringLiteral("ID > 6")), (std::vector<Variant>{1, 2, 3}));
  EXPECT_EQ(table_->DistinctValues(QStringLiteral("Name"), QStringLiteral("[Price] IS NULL")),
            (std::vector<Variant>{"group 0", "group 1"}));
  EXPECT_THROW(table_->DistinctValues(QStringLiteral("Name"), QStringLiteral("[Nope] = 1")), DataSetError);

  // A handle's hook chains with the filter text while the dataset is filtered.
  ds_.SetFilter(QStringLiteral("ID > 4"));
  ds_.SetFiltered(true);
  const int handle = table_->InstallRecordFilter([](DataSet& d) { return d.FieldByName(QStringLiteral("ID"))->AsInteger() % 2 == 0; });
  EXPECT_NE(handle, 0);
  EXPECT_EQ(Ids(), (std::vector<qint64>{6, 8, 10}));
  table_->UpdateRecordFilter(handle, [](DataSet& d) { return d.FieldByName(QStringLiteral("ID"))->AsInteger() > 8; });
  EXPECT_EQ(Ids(), (std::vector<qint64>{9, 10}));
  table_->UninstallRecordFilter(handle);
  EXPECT_EQ(Ids(), (std::vector<qint64>{5, 6, 7, 8, 9, 10}));
}

// A filter handle installed, updated or removed while a record is edited or a new one is typed
// (the search panel applying a new text while a cell still holds its edit): the edit is stored in
// its own record before the view is built again, and no other record takes its values.
TEST_F(MemTableInterfaceTest, AFilterHandleChangedWhileEditingStoresTheEditInItsOwnRecord) {
  const auto table = [this] {
    std::vector<std::string> rows;  // "ID Name" of the table's records, in list order
    for (int i = 0; i < data_.RecordsList().Count(); ++i) {
      const TMemoryRecordX& r = *data_.RecordsList().GetRec(i);
      rows.push_back((r.Data[0].ToString() + u' ' + r.Data[1].ToString()).toStdString());
    }
    return rows;
  };
  const auto notFour = [](DataSet& d) { return d.FieldByName(QStringLiteral("ID"))->AsInteger() != 4; };
  const auto notFive = [](DataSet& d) { return d.FieldByName(QStringLiteral("ID"))->AsInteger() != 5; };
  ds_.SetFiltered(true);
  int handle = 0;
  const struct {
    const char* how;
    bool insert;
    std::function<void()> change;
    int hidden;  // the ID the filter then hides, 0 for none
  } cases[] = {
      {"record 4 edited, a handle hiding it installed", false, [&] { handle = table_->InstallRecordFilter(notFour); }, 4},
      {"record 5 edited, the handle updated to hide it", false, [&] { table_->UpdateRecordFilter(handle, notFive); }, 5},
      {"a new record typed, the handle updated", true, [&] { table_->UpdateRecordFilter(handle, notFour); }, 4},
      {"a new record typed, the handle removed", true, [&] { table_->UninstallRecordFilter(handle); }, 0},
  };
  int id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> expected = table();
    ds_.Locate(QStringLiteral("ID"), Variant(c.insert ? 6 : (handle == 0 ? 4 : 5)), 0);
    const int edited = ds_.FieldByName(QStringLiteral("ID"))->AsInteger();
    if (c.insert) {
      ds_.Insert();
      ds_.FieldByName(QStringLiteral("ID"))->SetAsInteger(++id);
      expected.push_back(std::to_string(id) + " typed");
    } else {
      ds_.Edit();
      expected[size_t(edited - 1)] = std::to_string(edited) + " typed";
    }
    ds_.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("typed"));
    c.change();
    ds_.CheckBrowseMode();
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(table(), expected);
    // The view shows each record once, with its stored values.
    std::vector<std::string> shown;
    for (int i = 0; i < table_->VisibleRecordCount(); ++i) {
      table_->BeginInstantRead(i);
      shown.push_back((ds_.FieldByName(QStringLiteral("ID"))->AsString() + u' ' +
                       ds_.FieldByName(QStringLiteral("Name"))->AsString()).toStdString());
      table_->EndInstantRead();
    }
    std::vector<std::string> wanted;
    for (const std::string& row : expected)
      if (row.substr(0, row.find(' ')) != std::to_string(c.hidden)) wanted.push_back(row);
    std::sort(shown.begin(), shown.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(shown, wanted);
  }
}

TEST_F(MemTableInterfaceTest, MovingRecordsLikeTheGridDrags) {
  const struct {
    std::vector<int> records;  // view indexes
    int toRecNo;
    std::vector<qint64> order;
  } cases[] = {
      {{1}, 4, {1, 3, 4, 2, 5, 6, 7, 8, 9, 10}},
      {{3}, 2, {1, 4, 2, 3, 5, 6, 7, 8, 9, 10}},
      {{0, 2}, 10, {2, 4, 5, 6, 7, 8, 9, 10, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toRecNo);
    std::vector<Bookmark> marks;
    for (int i : c.records) marks.push_back(table_->RecordBookmark(i));
    EXPECT_TRUE(table_->MoveRecords(marks, c.toRecNo, -1, true));
    EXPECT_EQ(Ids(), (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));  // only checked
    ASSERT_TRUE(table_->MoveRecords(marks, c.toRecNo, -1, false));
    EXPECT_EQ(Ids(), c.order);
    // The table's own order changed, so another consumer reads it so too.
    MemTableDataSet other(&data_);
    other.Open();
    EXPECT_EQ(other.Lookup(QStringLiteral("ID"), Variant(int(c.order[0])), QStringLiteral("ID")), Variant(int(c.order[0])));
    other.First();
    EXPECT_EQ(other.FieldByName(QStringLiteral("ID"))->AsLargeInt(), c.order[0]);
    // Back to 1..10 for the next case.
    ds_.SetSort(QStringLiteral("ID"));
    ds_.SetSort(QString());
    for (int id = 10; id >= 1; --id) {
      ds_.Locate(QStringLiteral("ID"), id, 0);
      table_->MoveRecords({ds_.GetBookmark()}, 1, -1, false);
    }
  }
  ds_.SetSort(QStringLiteral("Name"));
  EXPECT_FALSE(table_->MoveRecords({table_->RecordBookmark(0)}, 3, -1, true));
}

TEST_F(MemTableInterfaceTest, TreeModeWalksExpandsAndRelevels) {
  // Roots 1, 2, 3; children of 1: 4, 7, 10; of 2: 5, 8; of 3: 6, 9.
  ds_.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
  ASSERT_TRUE(table_->TreeViewMode());
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 2, 3}));
  EXPECT_TRUE(table_->HasChildren(0));
  EXPECT_FALSE(table_->Expanded(0));
  EXPECT_EQ(table_->SetExpanded(0, true), 0);
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 4, 7, 10, 2, 3}));
  EXPECT_TRUE(table_->Expanded(0));
  const struct {
    int index;
    int level;
    bool nextSiblingAtOwnLevel;
    bool rootHasNextSibling;
  } nodes[] = {{0, 1, true, true}, {1, 2, true, true}, {3, 2, false, true}, {5, 1, false, false}};
  for (const auto& n : nodes) {
    SCOPED_TRACE(n.index);
    EXPECT_EQ(table_->TreeLevel(n.index), n.level);
    EXPECT_EQ(table_->ParentHasNextSibling(n.index, n.level), n.nextSiblingAtOwnLevel);
    EXPECT_EQ(table_->ParentHasNextSibling(n.index, 1), n.rootHasNextSibling);
  }
  int upper = 0, drop = 0;
  table_->LevelBounds(3, upper, drop);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(drop, 1);

  // Collapsing over the current record leaves the collapsed one current.
  ds_.SetRecNo(3);
  table_->SetExpanded(0, false);
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 2, 3}));
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);

  // Record 3 dragged below record 2 at level 2 becomes its child.
  table_->SetExpanded(1, true);
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 2, 5, 8, 3}));
  ASSERT_TRUE(table_->MoveRecords({table_->RecordBookmark(4)}, 5, 2, false));
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 2, 5, 8, 3}));
  EXPECT_EQ(table_->TreeLevel(4), 2);
  EXPECT_EQ(ds_.Lookup(QStringLiteral("ID"), 3, QStringLiteral("Parent")), Variant(2));
  // Level 3 needs a record of level 2 above: none above record 1.
  EXPECT_FALSE(table_->MoveRecords({table_->RecordBookmark(4)}, 1, 3, true));

  ds_.SetTreeMode(QString(), QString());
  EXPECT_EQ(table_->VisibleRecordCount(), 10);
  EXPECT_EQ(table_->TreeLevel(0), 0);
}

// Posts and deletes reshape the tree at once: levels, children and siblings follow, and the
// posted record stays in view.
TEST_F(MemTableInterfaceTest, TreeFollowsPostsAndDeletes) {
  using C = std::vector<std::pair<int, int>>;
  ds_.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
  table_->SetExpanded(0, true);
  table_->SetExpanded(4, true);
  ASSERT_EQ(Ids(), (std::vector<qint64>{1, 4, 7, 10, 2, 5, 8, 3}));
  auto levels = [this] {
    std::vector<int> out;
    for (int i = 0; i < table_->VisibleRecordCount(); ++i) out.push_back(table_->TreeLevel(i));
    return out;
  };
  auto current = [this] { return ds_.FieldByName(QStringLiteral("ID"))->AsInteger(); };
  Field* parent = ds_.FieldByName(QStringLiteral("Parent"));

  // A new record below 4, which had no children and so was not expanded.
  ds_.Append();
  ds_.FieldByName(QStringLiteral("ID"))->SetAsInteger(11);
  parent->SetAsInteger(4);
  log_.changes.clear();
  ds_.Post();
  EXPECT_EQ(log_.changes, (C{{-1, rvcReset}}));
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 4, 11, 7, 10, 2, 5, 8, 3}));
  EXPECT_EQ(levels(), (std::vector<int>{1, 2, 3, 2, 2, 1, 2, 2, 1}));
  EXPECT_TRUE(table_->HasChildren(1));
  EXPECT_TRUE(table_->Expanded(1));
  EXPECT_EQ(current(), 11);

  // 4 moves with its child under the collapsed 3, which opens to show it.
  ds_.SetRecNo(2);
  ds_.Edit();
  parent->SetAsInteger(3);
  ds_.Post();
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 7, 10, 2, 5, 8, 3, 4, 11, 6, 9}));
  EXPECT_EQ(levels(), (std::vector<int>{1, 2, 2, 1, 2, 2, 1, 2, 3, 2, 2}));
  EXPECT_EQ(current(), 4);
  EXPECT_EQ(ds_.RecNo(), 8);
  EXPECT_TRUE(table_->ParentHasNextSibling(8, 2));  // 4 is followed by 6
  EXPECT_FALSE(table_->ParentHasNextSibling(8, 1));  // 3 is the last root
  EXPECT_TRUE(table_->ParentHasNextSibling(2, 1));   // 1 is followed by 2

  // Deleting 3 leaves its children roots where their records stand.
  ds_.SetRecNo(7);
  ds_.Delete();
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 7, 10, 2, 5, 8, 4, 11, 6, 9}));
  EXPECT_EQ(levels(), (std::vector<int>{1, 2, 2, 1, 2, 2, 1, 2, 1, 1}));
  EXPECT_EQ(current(), 4);
  EXPECT_FALSE(table_->HasChildren(8));

  // A post that leaves key and parent alone is one changed row.
  log_.changes.clear();
  ds_.SetRecNo(2);
  ds_.Edit();
  ds_.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("renamed"));
  ds_.Post();
  EXPECT_EQ(log_.changes, (C{{1, rvcChanged}}));

  // A key made to point round in a cycle still shows every record once.
  ds_.SetRecNo(7);  // 4, parent of 11
  ds_.Edit();
  parent->SetAsInteger(11);
  ds_.Post();
  std::vector<qint64> ids = Ids();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
}

}  // namespace
