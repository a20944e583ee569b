// The sorted bookmark list's order and search: keys at the ends of the range and the empty
// bookmark, searches before the first and after the last entry, runs of equal entries, and the
// remembered answer after the list was sorted by a caller's rule; with and without a dataset.
#include "grid/base/tools/bookmark_list.h"
#include "grid/base/tools/value_helpers.h"

#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

class Bookmarks : public TBMListX {
 public:
  explicit Bookmarks(DataSet* ds = nullptr) : ds_(ds) {}
  std::vector<qint64> Keys() const {
    std::vector<qint64> keys;
    for (int i = 0; i < Count(); ++i) keys.push_back(Items(i).Key());
    return keys;
  }
  // Files a bookmark where the search puts it, as selecting a record does.
  void File(const Bookmark& b) {
    int index = -1;
    if (!Find(b, index)) Insert(index, b);
  }

 protected:
  DataSet* GetDataSet() const override { return ds_; }

 private:
  DataSet* ds_;
};

class BookmarkOrder : public ::testing::TestWithParam<bool> {
 protected:
  BookmarkOrder() : ds_(db_.Main()) {
    db_.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY)"));
    ds_.SetSql(QStringLiteral("SELECT ID FROM t"));
    ds_.Open();
  }
  DataSet* Set() { return GetParam() ? &ds_ : nullptr; }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
};

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Keys at the ends of the range file in order, each found where it stands; the empty bookmark is
// a bookmark of its own before all of them, never the one of key 0.
TEST_P(BookmarkOrder, HardKeysAndTheEmptyBookmarkFileInOrder) {
  Bookmarks list(Set());
  for (const qint64 k : {qint64(0), kMax, qint64(-1), kMin, qint64(1), kMax - 1, kMin + 1, qint64(0), kMax})
    list.File(Bookmark(k));
  EXPECT_EQ(list.Keys(), (std::vector<qint64>{kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax}));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.IndexOf(Bookmark(list.Items(i).Key())), i);

  int index = -1;
  EXPECT_FALSE(list.Find(Bookmark(), index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.IndexOf(Bookmark()), -1);
  list.File(Bookmark());
  ASSERT_EQ(list.Count(), 8);
  EXPECT_TRUE(list.Items(0).IsNull());
  EXPECT_EQ(list.IndexOf(Bookmark()), 0);
  EXPECT_EQ(list.IndexOf(Bookmark(0)), 4);
  EXPECT_EQ(list.IndexOf(Bookmark(kMin)), 1);
}

// Searches at the ends: an empty list, before the first entry, after the last, between two; the
// answer is where an insert keeps the order.
TEST_P(BookmarkOrder, SearchesAtTheEndsAnswerWhereAnInsertKeepsTheOrder) {
  Bookmarks list(Set());
  int index = -1;
  EXPECT_FALSE(list.Find(Bookmark(5), index));
  EXPECT_EQ(index, 0);
  for (const qint64 k : {10, 20, 30}) list.AppendBookmark(Bookmark(k));
  const struct {
    qint64 key;
    bool found;
    int index;
  } cases[] = {{5, false, 0}, {10, true, 0}, {15, false, 1}, {20, true, 1}, {25, false, 2}, {30, true, 2}, {35, false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    index = -1;
    EXPECT_EQ(list.Find(Bookmark(c.key), index), c.found);
    EXPECT_EQ(index, c.index);
    // Asked again: the same answer.
    index = -1;
    EXPECT_EQ(list.Find(Bookmark(c.key), index), c.found);
    EXPECT_EQ(index, c.index);
  }
  list.Insert(3, Bookmark(35));
  list.Insert(0, Bookmark(5));
  EXPECT_EQ(list.Keys(), (std::vector<qint64>{5, 10, 20, 30, 35}));
  list.Delete(4);
  list.Delete(0);
  EXPECT_EQ(list.IndexOf(Bookmark(35)), -1);
  EXPECT_EQ(list.IndexOf(Bookmark(30)), 2);
}

// A run of equal entries (appended by a caller): the search lands on one of them, and the list
// around it stays in order when the found entry goes.
TEST_P(BookmarkOrder, ARunOfEqualEntriesIsFoundAndKeepsItsOrder) {
  Bookmarks list(Set());
  for (const qint64 k : {1, 2, 2, 2, 2, 3}) list.AppendBookmark(Bookmark(k));
  int index = -1;
  ASSERT_TRUE(list.Find(Bookmark(2), index));
  EXPECT_EQ(list.Items(index).Key(), 2);
  list.Delete(index);
  EXPECT_EQ(list.Keys(), (std::vector<qint64>{1, 2, 2, 2, 3}));
  ASSERT_TRUE(list.Find(Bookmark(3), index));
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(list.Find(Bookmark(4), index));
  EXPECT_EQ(index, 5);
}

// The remembered answer stands only while the list is unchanged: sorted by a caller's rule, the
// list answers the same bookmark asked again from where it stands now.
TEST_P(BookmarkOrder, AfterASortTheSameBookmarkIsFoundWhereItStandsNow) {
  Bookmarks list(Set());
  for (const qint64 k : {30, 10, 20}) list.AppendBookmark(Bookmark(k));
  int index = -1;
  const Bookmark asked(30);
  list.Find(asked, index);
  const auto byKey = [](TBMListX& l, int a, int b) {
    const qint64 x = l.Items(a).Key();
    const qint64 y = l.Items(b).Key();
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  list.CustomSort(byKey);
  ASSERT_EQ(list.Keys(), (std::vector<qint64>{10, 20, 30}));
  EXPECT_TRUE(list.Find(asked, index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.IndexOf(Bookmark(10)), 0);
}

// Records of a real table, selected in the list.
class SelectedRecords : public ::testing::Test {
 protected:
  SelectedRecords() : ds_(db_.Main()) {
    db_.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name varchar(20))"));
    for (const char* name : {"甲", "乙", "丙", "丁", "戊"})
      db_.Exec(QStringLiteral("INSERT INTO t (Name) VALUES (?)"), {QString::fromUtf8(name)});
    ds_.SetSql(QStringLiteral("SELECT ID, Name FROM t"));
    ds_.Open();
  }
  // The IDs the list's bookmarks stand for, in list order; 0 for one the dataset no longer knows.
  std::vector<qint64> Ids(Bookmarks& list) {
    std::vector<qint64> ids;
    const Bookmark keep = ds_.GetBookmark();
    for (int i = 0; i < list.Count(); ++i) {
      if (!ds_.BookmarkValid(list.Items(i))) {
        ids.push_back(0);
        continue;
      }
      ds_.GotoBookmark(list.Items(i));
      ids.push_back(ds_.FieldByName(QStringLiteral("ID"))->AsLargeInt());
    }
    if (ds_.BookmarkValid(keep)) ds_.GotoBookmark(keep);
    return ids;
  }
  QString TableIds() { return db_.Text(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM t ORDER BY ID)")); }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
};

// A delete refused halfway through deleting the selected records: the records deleted so far
// leave the list, the rest stay selected, the controls work again and the refusal reaches the
// caller. A record deleted elsewhere leaves its bookmark until Refresh drops exactly that one.
TEST_F(SelectedRecords, ARefusedDeleteHalfwayAndARecordDeletedElsewhere) {
  Bookmarks list(&ds_);
  list.SetLinkActive(true);
  list.SelectAll();
  ASSERT_EQ(Ids(list), (std::vector<qint64>{1, 2, 3, 4, 5}));
  {
    const auto refusal = ds_.BeforeDelete.Subscribe([](DataSet& d) {
      if (d.FieldByName(QStringLiteral("ID"))->AsInteger() == 3) throw GridLibraryError(QStringLiteral("不能删除"));
    });
    list.Delete(1);  // ID 2 stays, unselected
    EXPECT_THROW(list.DeleteRecords(), GridLibraryError);
  }
  EXPECT_FALSE(ds_.ControlsDisabled());
  EXPECT_EQ(TableIds(), QStringLiteral("1,2,3"));
  EXPECT_EQ(Ids(list), (std::vector<qint64>{1, 3}));

  SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM t WHERE ID = 1"));
  ds_.Requery();
  EXPECT_EQ(Ids(list), (std::vector<qint64>{0, 3}));
  EXPECT_TRUE(list.Refresh());
  EXPECT_EQ(Ids(list), (std::vector<qint64>{3}));
  EXPECT_FALSE(list.Refresh());
  list.DeleteRecords();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(TableIds(), QStringLiteral("2"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDataSet, BookmarkOrder, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dataset" : "NoDataset"; });

}  // namespace
