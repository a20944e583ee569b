// Global lists: the lazy operations, the category cache with its trim rule, the option-list
// table, and many threads using all of them at once.
#include <gtest/gtest.h>

#include "foundation/global_lists.h"
#include "foundation/text/string_list.h"

#include <atomic>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// Collects the ids of the kind-0 cache in stored order, so checks see both content and order.
QStringList CachedIds() {
  QStringList ids;
  for (const TCatalogInfo& info : CatalogInfoList(LazyGet)->Records()) ids << info.categoryId;
  return ids;
}

// Empties the kind-0 cache, then adds ids "1" to n in order.
void FillCache(int n) {
  ClearCatalogCache(0);
  for (int i = 1; i <= n; ++i)
    AddCatalogInfo(QString::number(i), JsonValue::Parse(u"[1]"_qs), JsonValue::Parse(u"[2]"_qs));
}

// LazyGet makes the list once; LazyClear empties it in place, so holders see it empty; LazyFree
// drops it, so holders keep the old list and the next get makes a new one; an unknown operation
// returns nullptr.
TEST(LazyGlobalLists, GetFreeClear) {
  FailedItemList(LazyFree);
  FailedItemList(LazyClear);  // creates nothing
  const SharedStringListPtr held = FailedItemList(LazyGet);
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->IsEmpty());
  held->Add(u"http://x/1"_qs);
  EXPECT_EQ(FailedItemList(LazyGet), held) << "one list until it is freed";
  EXPECT_EQ(FailedItemList(LazyClear), nullptr);
  EXPECT_TRUE(held->IsEmpty());
  held->Add(u"http://x/2"_qs);
  EXPECT_EQ(FailedItemList(LazyFree), nullptr);
  EXPECT_EQ(held->Lines(), QStringList{u"http://x/2"_qs}) << "a holder keeps its list";
  const SharedStringListPtr fresh = FailedItemList(LazyGet);
  EXPECT_NE(fresh, held);
  EXPECT_TRUE(fresh->IsEmpty());
  EXPECT_EQ(FailedItemList(9), nullptr);
}

// AddIfAbsent, IndexOf and RemoveFirst ignore letter case; At out of range gives ""; Text ends
// every line with CR LF.
TEST(LazyGlobalLists, SharedStringListOperations) {
  SharedStringList list;
  EXPECT_TRUE(list.AddIfAbsent(u"Abc"_qs));
  EXPECT_FALSE(list.AddIfAbsent(u"aBC"_qs)) << "index-of ignores letter case";
  list.Add(u"x"_qs);
  EXPECT_EQ(list.IndexOf(u"X"_qs), 1);
  EXPECT_EQ(list.At(5), u""_qs);
  EXPECT_EQ(list.Text(), u"Abc\r\nx\r\n"_qs);
  EXPECT_TRUE(list.RemoveFirst(u"ABC"_qs));
  EXPECT_FALSE(list.RemoveFirst(u"ABC"_qs));
  EXPECT_EQ(list.Lines(), QStringList{u"x"_qs});
}

// The table lists 19 run lists; FreeGlobalLists frees them, so a held list is replaced by a new
// empty one.
TEST(LazyGlobalLists, TablesAndShutdown) {
  const auto& lists = RunSummaryLists();
  ASSERT_EQ(lists.size(), 19u);
  EXPECT_EQ(lists.front(), &FailedListPageList);
  EXPECT_EQ(lists.back(), &BeginAmountFilteredList);
  const SharedStringListPtr held = TmallFilteredList(LazyGet);
  held->Add(u"http://x"_qs);
  FreeGlobalLists();
  EXPECT_TRUE(TmallFilteredList(LazyGet)->IsEmpty());
  EXPECT_NE(TmallFilteredList(LazyGet), held);
}

// With a limit of 5, six entries are cut to four by removing the newest entries not in use; five
// are not touched, and entries in use always stay, even when there are more than the limit.
TEST(CatalogCache, TrimRule) {
  struct Case {
    const char* name;
    int entries;
    QStringList inUse;
    QStringList remaining;
  } cases[] = {
      {"six free", 6, {}, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}},
      {"two newest in use", 6, {u"5"_qs, u"6"_qs}, {u"1"_qs, u"2"_qs, u"5"_qs, u"6"_qs}},
      {"five", 5, {}, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}},
      {"all in use", 7, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs},
       {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs}},
  };
  for (const auto& c : cases) {
    FillCache(c.entries);
    TrimCatalogCache(c.inUse, 5, 0);
    EXPECT_EQ(CachedIds(), c.remaining) << c.name;
  }
}

TEST(CatalogCache, FindAddRemove) {
  FillCache(3);
  // Adding an existing id replaces the entry and moves it to the end, so "2" now follows "3".
  AddCatalogInfo(u"2"_qs, JsonValue::Parse(u"{\"v\":1}"_qs), JsonValue());
  AddCatalogInfo(u"2"_qs, JsonValue::Parse(u"{\"v\":2}"_qs), JsonValue());
  EXPECT_EQ(CachedIds(), (QStringList{u"1"_qs, u"3"_qs, u"2"_qs})) << "one entry for the id, at the end";
  JsonValue properties = JsonValue::NewObject(), values = JsonValue::NewObject();
  EXPECT_TRUE(FindCatalogInfo(u"2"_qs, properties, values));
  EXPECT_EQ(properties.I(u"v"_qs), 2);
  EXPECT_TRUE(values.IsNone());
  CatalogInfoList(LazyGet)->Append({u"abc"_qs, JsonValue::NewArray(), JsonValue::NewArray()});
  // A failed lookup resets both outputs to none.
  EXPECT_FALSE(FindCatalogInfo(u"ABC"_qs, properties, values)) << "ids compare with letter case";
  EXPECT_TRUE(properties.IsNone());
  RemoveCatalogInfo(u"1"_qs, 0);
  EXPECT_EQ(CachedIds(), (QStringList{u"3"_qs, u"2"_qs, u"abc"_qs}));
  ClearCatalogCache(0);
  EXPECT_EQ(CatalogInfoList(LazyGet)->Count(), 0);
  EXPECT_EQ(properties.Kind(), JsonKind::None);

  // The second kind keeps file texts under the same rules.
  Catalog2InfoList(LazyGet)->Clear();
  for (int i = 1; i <= 6; ++i) Catalog2InfoList(LazyGet)->Append({QString::number(i), u"text"_qs});
  // The second kind follows the same rule: six entries with "6" in use are cut to four.
  TrimCatalogCache({u"6"_qs}, 5, 1);
  EXPECT_EQ(Catalog2InfoList(LazyGet)->Count(), 4);
  RemoveCatalogInfo(u"6"_qs, 1);
  EXPECT_EQ(Catalog2InfoList(LazyGet)->Count(), 3);
  ClearCatalogCache(1);
  EXPECT_EQ(Catalog2InfoList(LazyGet)->Count(), 0);
}

// Values taken from the cache stay usable after the cache is cleared and the list is freed.
TEST(CatalogCache, HeldValuesOutliveTheirEntry) {
  FillCache(0);
  AddCatalogInfo(u"9"_qs, JsonValue::Parse(u"{\"p\":[1,2,3]}"_qs), JsonValue::Parse(u"[4]"_qs));
  JsonValue properties, values;
  ASSERT_TRUE(FindCatalogInfo(u"9"_qs, properties, values));
  ClearCatalogCache(0);
  CatalogInfoList(LazyFree);
  EXPECT_EQ(properties.O(u"p"_qs).Count(), 3);
  EXPECT_EQ(values.At(0).AsInteger(), 4);
}

TEST(MulLimits, AddAndClear) {
  ClearMulLimitList();
  // Records are appended in the order they are added.
  AddMulLimitInfo(u"女装"_qs, u"颜色"_qs, 3);
  AddMulLimitInfo(u"男装"_qs, u"尺码"_qs, 5);
  const auto records = MulLimitList(LazyGet)->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].CatName, u"男装"_qs);
  EXPECT_EQ(records[1].MulName, u"尺码"_qs);
  EXPECT_EQ(records[1].LimitNum, 5);
  ClearMulLimitList();
  EXPECT_EQ(MulLimitList(LazyGet)->Count(), 0);
  MulLimitList(LazyFree);
  // Clearing a freed list does not create it again.
  ClearMulLimitList();  // nothing to clear, nothing created
  std::vector<TSaleAllowInfo> allow{{u"1:2"_qs}, {u"3:4"_qs}};
  ClearSaleAllowList(allow);
  EXPECT_TRUE(allow.empty());
}

// Workers add to run lists and use the category cache while the GUI side clears and frees the
// lists; nothing may crash or race, and a list held by a worker stays valid.
TEST(GlobalListsStress, ManyThreadsAtOnce) {
  // Eight workers each run 2000 rounds while one more thread clears and frees lists until every
  // worker is done.
  ClearCatalogCache(0);
  constexpr int kWorkers = 8;
  constexpr int kRounds = 2000;
  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kRounds; ++i) {
        // Ids repeat over 0 to 11, so the cache can never hold more than 12 entries.
        const QString id = QString::number((w * 7 + i) % 12);
        const SharedStringListPtr failed = FailedItemList(LazyGet);
        failed->Add(id);
        PriceFilteredList(LazyGet)->AddIfAbsent(id);
        CatFileInUseList(LazyGet)->Add(id);
        AddCatalogInfo(id, JsonValue::Parse(u"{\"id\":"_qs + id + u"}"_qs), JsonValue::NewArray());
        JsonValue properties, values;
        // A found entry must carry its own id, so entries are never crossed between ids.
        if (FindCatalogInfo(id, properties, values) && properties.S(u"id"_qs) != id) ++mismatches;
        TrimCatalogCache(CatFileInUseList(LazyGet)->Lines(), 5, 0);
        CatFileInUseList(LazyGet)->RemoveFirst(id);
        // This list is only ever freed, never cleared: a held list keeps what its holder added.
        const SharedStringListPtr held = DelistedFilteredList(LazyGet);
        const QString line = QStringLiteral("w%1-%2").arg(w).arg(i);
        held->Add(line);
        // The check right after adding would fail if the list were cleared in between, so this
        // list is only freed.
        if (held->IndexOf(line) < 0) ++mismatches;
      }
    });
  }
  threads.emplace_back([&] {
    int i = 0;
    while (!stop.load()) {
      FailedItemList(i % 3 == 0 ? LazyFree : LazyClear);
      PriceFilteredList(LazyClear);
      if (i % 5 == 0) ClearCatalogCache(0);
      if (i % 7 == 0) CatalogInfoList(LazyFree);
      if (i % 11 == 0) FreeGlobalLists();
      ++i;
    }
  });
  for (int w = 0; w < kWorkers; ++w) threads[size_t(w)].join();
  // Stop is set only after the workers have joined, so clearing and freeing go on for the whole
  // run.
  stop = true;
  threads.back().join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_LE(CatalogInfoList(LazyGet)->Count(), 12) << "one entry per id";
}

}  // namespace

}  // namespace velmora
