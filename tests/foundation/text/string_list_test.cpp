// String lists, lazily created lists and the ordered text map.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/text/hash_map.h"
#include "foundation/text/string_list.h"

namespace velmora {

namespace {

// The cases show that trailing empty pieces are dropped while inner ones stay, that with keep set
// every piece but the last keeps its separator, that "X" does not split on "x", and that CR, LF
// and CRLF split the text just as the separator does.
TEST(StringLists, SplitTable) {
  struct Case {
    QString text, sep;
    bool keep;
    QStringList expected;
  } cases[] = {
      {u"a,b,c"_qs, u","_qs, false, {u"a"_qs, u"b"_qs, u"c"_qs}},
      {u"a,b,c"_qs, u","_qs, true, {u"a,"_qs, u"b,"_qs, u"c"_qs}},
      {u"a,b,"_qs, u","_qs, false, {u"a"_qs, u"b"_qs}},
      {u"a,,b"_qs, u","_qs, false, {u"a"_qs, u""_qs, u"b"_qs}},
      {u"a,b,,"_qs, u","_qs, false, {u"a"_qs, u"b"_qs}},
      {u"aXbxc"_qs, u"x"_qs, false, {u"a"_qs, u"b"_qs, u"c"_qs}},
      {u"a\r\nb,c\rd\ne"_qs, u","_qs, false, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}},
      {u"😀|™"_qs, u"|"_qs, false, {u"😀"_qs, u"™"_qs}},
      {u""_qs, u","_qs, false, {}},
  };
  for (const auto& c : cases) {
    // Starting from a list that holds "old" shows that SplitToLines replaces the list's content
    // rather than appending to it, even for empty text.
    QStringList list{u"old"_qs};
    SplitToLines(c.text, c.sep, list, c.keep);
    EXPECT_EQ(list, c.expected) << c.text.toStdString();
  }
}

TEST(StringLists, WholeTextAndJoin) {
  QStringList list;
  // The empty line between the two breaks is kept and only the break at the end is dropped;
  // ListText then writes CRLF after every line, the last one included.
  SetListText(list, u"a\r\n\r\nb\n"_qs);
  EXPECT_EQ(list, (QStringList{u"a"_qs, u""_qs, u"b"_qs}));
  EXPECT_EQ(ListText(list), u"a\r\n\r\nb\r\n"_qs);
  QStringList ab{u"a"_qs, u"b"_qs};
  // A separator follows every item, so two items give "a;b;"; the next check shows that the list
  // passed in is left empty.
  EXPECT_EQ(JoinLines(ab, u";"_qs), u"a;b;"_qs);
  EXPECT_TRUE(ab.isEmpty());
  QStringList none;
  EXPECT_EQ(JoinLines(none, u";"_qs), u""_qs);
  QStringList wide{u"™"_qs, u"x"_qs};
  EXPECT_EQ(JoinLinesWide(wide, u""_qs), u"™x"_qs);
  const QStringList abc{u"a"_qs, u"b"_qs, u"c"_qs};
  // The two numbers act as first and last index, both included; the range from index 1 starts with
  // a space, a reversed range gives empty text, and so does a last index of 3, which is past the
  // end.
  EXPECT_EQ(JoinLineRange(abc, 1, 2), u" b c"_qs);
  EXPECT_EQ(JoinLineRange(abc, 0, 1), u"a b"_qs);
  EXPECT_EQ(JoinLineRange(abc, 2, 1), u""_qs);
  EXPECT_EQ(JoinLineRange(abc, 0, 3), u""_qs);
}

TEST(StringLists, EditingOperations) {
  struct Move {
    int target, index;
    QStringList expected;
  } moves[] = {
      {1, 3, {u"a"_qs, u"d"_qs, u"b"_qs, u"c"_qs}},
      {3, 0, {u"b"_qs, u"c"_qs, u"a"_qs, u"d"_qs}},
      {2, 2, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}},
      {4, 0, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}},
  };
  // Each move takes the item at index and puts it before the item that was at target, so d (3)
  // before b (1) gives a,d,b,c and a (0) before d (3) ends at index 2; equal indices, or a target
  // of 4, one past the last, leave the list as it was.
  for (const auto& m : moves) {
    QStringList list{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
    MoveLineBefore(list, m.target, m.index);
    EXPECT_EQ(list, m.expected) << m.target << "," << m.index;
  }
  QStringList dup{u"a"_qs, u"A"_qs, u"a"_qs, u"b"_qs, u"a"_qs};
  // The first of each text is kept in its place, and the comparison is case-sensitive, since "A"
  // survives next to "a".
  RemoveDuplicateLines(dup);
  EXPECT_EQ(dup, (QStringList{u"a"_qs, u"A"_qs, u"b"_qs}));
  QStringList byText{u"x"_qs, u"Ab"_qs, u"ab"_qs};
  // The match ignores case but removes only the first hit: "Ab" goes and the later "ab" stays.
  DeleteLineByText(byText, u"AB"_qs);
  EXPECT_EQ(byText, (QStringList{u"x"_qs, u"ab"_qs}));
  QStringList empties{u""_qs, u"a"_qs, u""_qs, u""_qs};
  DeleteEmptyLines(empties);
  EXPECT_EQ(empties, QStringList{u"a"_qs});
  QStringList lines{u"1"_qs, u"2"_qs, u"3"_qs};
  DeleteFirstLines(lines, 2);
  EXPECT_EQ(lines, QStringList{u"3"_qs});
  // A count larger than the list empties it rather than failing.
  DeleteFirstLines(lines, 9);
  EXPECT_TRUE(lines.isEmpty());
  QStringList keep{u"1"_qs, u"2"_qs, u"3"_qs};
  KeepFirstLines(keep, 1);
  EXPECT_EQ(keep, QStringList{u"1"_qs});
  KeepFirstLines(keep, 5);
  EXPECT_EQ(keep, QStringList{u"1"_qs});
  int a = 1, b = 2;
  SwapInts(a, b);
  // After the swap a is 2 and b is 1, giving 21; an unswapped pair would give 12.
  EXPECT_EQ(a * 10 + b, 21);
}

TEST(LazyLists, GetFreeClear) {
  std::unique_ptr<QStringList> var;
  // Clearing a holder that is still empty returns null and allocates nothing.
  EXPECT_EQ(LazyStringList(var, LazyClear), nullptr);
  EXPECT_FALSE(var) << "clear creates nothing";
  QStringList* first = LazyStringList(var, LazyGet);
  ASSERT_TRUE(first);
  first->append(u"x"_qs);
  // A second get returns the same list object, so the holder allocates only once.
  EXPECT_EQ(LazyStringList(var, LazyGet), first);
  LazyStringList(var, LazyClear);
  // Clearing empties the existing list in place, so the earlier pointer still sees it.
  EXPECT_TRUE(first->isEmpty());
  first->append(u"y"_qs);
  LazyStringList(var, LazyFree);
  EXPECT_FALSE(var);
  EXPECT_TRUE(LazyStringList(var, LazyGet)->isEmpty()) << "a fresh list after free";
  std::unique_ptr<std::vector<int*>> records;
  // LazyList follows the same pattern for any element type, and FreeObjectVar releases the object
  // and resets its holder.
  LazyList(records, LazyGet)->push_back(nullptr);
  EXPECT_EQ(records->size(), 1u);
  FreeObjectVar(records);
  EXPECT_FALSE(records);
}

TEST(THashMapTest, DuplicatesAndBounds) {
  // Without duplicates, an Add whose key equals an earlier one ignoring case is dropped: "A"
  // neither replaces "a"'s value nor takes a slot, so "b" lands at index 1.
  THashMap unique(false);
  unique.Add(u"a"_qs, u"1"_qs);
  unique.Add(u"A"_qs, u"2"_qs);
  unique.Add(u"b"_qs, u"3"_qs);
  ASSERT_EQ(unique.Count(), 2);
  EXPECT_EQ(unique.GetKey(0), u"a"_qs);
  EXPECT_EQ(unique.GetValue(0), u"1"_qs);
  EXPECT_EQ(unique.GetKey(1), u"b"_qs);
  EXPECT_EQ(unique.GetValue(1), u"3"_qs);
  // The try form is used to check the message text, which carries the bad index; EXPECT_THROW
  // below only checks the exception type, here for a negative index.
  try {
    unique.GetKey(2);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
  EXPECT_THROW(unique.GetValue(-1), std::out_of_range);

  // With duplicates allowed, every Add appends, so "A" keeps its own slot and value.
  THashMap dups(true);
  for (auto [k, v] : {std::pair{u"a"_qs, u"1"_qs}, {u"A"_qs, u"2"_qs}, {u"b"_qs, u"3"_qs}})
    dups.Add(k, v);
  ASSERT_EQ(dups.Count(), 3);
  EXPECT_EQ(dups.GetKey(1), u"A"_qs);
  EXPECT_EQ(dups.GetValue(1), u"2"_qs);

  // Clear removes every pair but keeps the duplicate setting, so a later Add still compares
  // against the (now empty) set.
  unique.Clear();
  EXPECT_EQ(unique.Count(), 0);
  unique.Add(u"A"_qs, u"9"_qs);
  EXPECT_EQ(unique.Count(), 1);
  EXPECT_FALSE(unique.AllowDuplicates());
}

}  // namespace

}  // namespace velmora
