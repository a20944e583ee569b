// The ordered tree seen from outside: what a subclass is told about attaches and extractions,
// re-numbering of part of a list, the parent chain, the order the sort leaves equal children in,
// and the walk from a node that is no longer shown.
#include "grid/data/grouping/tree_list.h"

#include "grid/base/tools/value_helpers.h"
#include "tests/grid/data/grouping/grouping_fixture.h"

#include <gtest/gtest.h>

#include <QHash>
#include <functional>

using namespace velmora::grid;

namespace tree_list_probe {
namespace {

using grouping_test::ErrorOf;
using grouping_test::Shape;

// Writes down every change notice as "op node oldIndex oldParent".
class NoticedTree : public TTreeListX {
 public:
  QStringList notices;

 protected:
  void TreeChanged(TBaseTreeNodeX* node, int operation, int oldIndex, TBaseTreeNodeX* oldParent) override {
    notices << QStringLiteral("%1 %2 %3 %4")
                   .arg(operation)
                   .arg(node->Text())
                   .arg(oldIndex)
                   .arg(oldParent ? (oldParent == Root() ? QStringLiteral("root") : oldParent->Text()) : QStringLiteral("-"));
  }
};

// a(a1 a2 a3) b
struct Fixture {
  NoticedTree tree;
  TBaseTreeNodeX* a = tree.AddChild(QStringLiteral("a"), nullptr, 0);
  TBaseTreeNodeX* a1 = tree.AddChild(QStringLiteral("a1"), a, 0);
  TBaseTreeNodeX* a2 = tree.AddChild(QStringLiteral("a2"), a, 0);
  TBaseTreeNodeX* a3 = tree.AddChild(QStringLiteral("a3"), a, 0);
  TBaseTreeNodeX* b = tree.AddChild(QStringLiteral("b"), nullptr, 0);
  Fixture() { tree.notices.clear(); }
};

// Every attach that reached the mode switch is told once per step of its recursion, an
// extraction with the old place, a move only as the attach it ends with, a refusal not at all.
TEST(TreeListProbe, ChangeNoticesFollowEveryAttachAndExtraction) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> act;
    QStringList notices;
  };
  const auto n = [](Fixture& f) { return f.tree.NewNode(QStringLiteral("n"), 0); };
  const Case cases[] = {
      {"child last", [&](Fixture& f) { f.tree.AddNode(n(f), f.b, namAddChildLast, true); }, {"0 n -1 -"}},
      {"add last goes through child last", [&](Fixture& f) { f.tree.AddNode(n(f), f.a2, namAddLast, true); },
       {"0 n -1 -", "0 n -1 -"}},
      {"insert after a middle child goes through insert before",
       [&](Fixture& f) { f.tree.AddNode(n(f), f.a1, namInsertAfter, true); }, {"0 n -1 -", "0 n -1 -"}},
      {"insert after the last child goes through add last and child last",
       [&](Fixture& f) { f.tree.AddNode(n(f), f.a3, namInsertAfter, true); }, {"0 n -1 -", "0 n -1 -", "0 n -1 -"}},
      {"a non-child mode onto the root does nothing", [&](Fixture& f) { f.tree.AddNode(n(f), f.tree.Root(), namAddLast, true); },
       {}},
      {"extraction tells the old place", [](Fixture& f) { f.tree.ExtractNode(f.a2, true); }, {"1 a2 1 a"}},
      {"extraction of a top node", [](Fixture& f) { f.tree.ExtractNode(f.b, false); }, {"1 b 1 root"}},
      {"a node without parent is not extracted",
       [&](Fixture& f) { f.tree.ExtractNode(n(f), true); }, {}},
      {"a move is told as its attach", [](Fixture& f) { f.tree.MoveTo(f.a3, f.b, namAddChildFirst, true); },
       {"0 a3 -1 -"}},
      {"a refused move is not told",
       [](Fixture& f) { EXPECT_EQ(ErrorOf([&] { f.tree.MoveTo(f.a, f.a2, namAddChildLast, true); }),
                                  QStringLiteral("Reference-loop found")); },
       {}},
      {"deleting a node tells its extraction", [](Fixture& f) { f.tree.DeleteNode(f.a1, true); }, {"1 a1 0 a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.act(f);
    EXPECT_EQ(f.tree.notices, c.notices);
  }
}

TEST(TreeListProbe, ReIndexCorrectsOnlyTheAskedPositions) {
  // Three first children added without re-numbering leave every later child stale.
  struct Case {
    int from;
    int to;
    const char* shape;
  };
  const Case cases[] = {
      {-1, -1, "z y x a1 a2 a3"},
      {4, 4, "z y! x! a1! a2 a3!"},
      {3, -1, "z y! x! a1 a2 a3"},
      {0, 3, "z y x a1 a2! a3!"},
      {0, 99, "z y x a1 a2 a3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.from).arg(c.to).toStdString());
    Fixture f;
    for (const char* t : {"x", "y", "z"}) f.tree.AddNode(f.tree.NewNode(QString::fromLatin1(t), 0), f.a, namAddChildFirst, false);
    ASSERT_EQ(Shape(f.a), QStringLiteral("z y! x! a1! a2! a3!"));
    f.tree.ReIndex(f.a, false, c.from, c.to);
    EXPECT_EQ(Shape(f.a), QString::fromLatin1(c.shape));
  }
  // With recursion each re-numbered child's own list is corrected whole.
  Fixture f;
  f.tree.AddNode(f.tree.NewNode(QStringLiteral("x"), 0), f.a, namAddChildFirst, false);
  f.tree.AddNode(f.tree.NewNode(QStringLiteral("c"), 0), f.tree.Root(), namAddChildFirst, false);
  ASSERT_EQ(Shape(f.tree.Root()), QStringLiteral("c a!(x a1! a2! a3!) b!"));
  f.tree.ReIndex(nullptr, true, -1, -1);
  EXPECT_EQ(Shape(f.tree.Root()), QStringLiteral("c a(x a1 a2 a3) b"));
}

// The chain is the node and its ancestors below the root: the root itself is never on it.
TEST(TreeListProbe, TheParentChainStopsBelowTheRoot) {
  Fixture f;
  EXPECT_TRUE(f.a2->IsOnParentChain(f.a2));
  EXPECT_TRUE(f.a2->IsOnParentChain(f.a));
  EXPECT_FALSE(f.a2->IsOnParentChain(f.b));
  EXPECT_FALSE(f.a2->IsOnParentChain(f.a1));
  EXPECT_FALSE(f.a2->IsOnParentChain(f.tree.Root()));
  EXPECT_FALSE(f.b->IsOnParentChain(f.tree.Root()));
  EXPECT_FALSE(f.a2->IsOnParentChain(nullptr));
}

// The sort is the tree's own quicksort, so children that compare equal come out in its order,
// not in the order they had: keys 2 1 2 1 (a b c d) end as d b a c.
TEST(TreeListProbe, SortingLeavesEqualChildrenInTheQuicksortsOrder) {
  const auto byData = [](TBaseTreeNodeX* x, TBaseTreeNodeX* y, qintptr descending) {
    const int c = int(x->Data() - y->Data());
    return descending ? -c : c;
  };
  struct Case {
    std::vector<std::pair<const char*, int>> children;
    qintptr descending;
    const char* shape;
  };
  const Case cases[] = {
      {{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}}, 0, "d b a c"},
      {{{"a", 1}, {"b", 1}, {"c", 1}}, 0, "c b a"},
      {{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}, 1, "e d c b a"},
      {{{"a", 3}, {"b", 1}, {"c", 2}}, 0, "b c a"},
  };
  for (const Case& c : cases) {
    TTreeListX tree;
    for (const auto& [text, key] : c.children) tree.AddChild(QString::fromLatin1(text), nullptr, key);
    tree.SortData(c.descending, false, byData);
    EXPECT_EQ(Shape(tree.Root()), QString::fromLatin1(c.shape));
  }
}

// Levels set by hand: past the limit nothing changes and the message names the limit.
TEST(TreeListProbe, SettingALevelPastTheLimitChangesNothing) {
  Fixture f;
  f.tree.SetMaxLevel(5);
  EXPECT_EQ(ErrorOf([&] { f.a->SetLevel(6); }), QStringLiteral("TBaseTreeNodeX.SetLevel: Max level exceed - 5"));
  EXPECT_EQ(f.a->Level(), 1);
  EXPECT_EQ(f.a1->Level(), 2);
  EXPECT_EQ(ErrorOf([&] { f.a->SetLevel(3); }), QStringLiteral("<no error>"));
  EXPECT_EQ(f.a3->Level(), 4);
}

// A node emptied by Clear hands its children back detached: they can be attached again, or
// deleted, and the tree frees whatever is left when it goes.
TEST(TreeListProbe, ChildrenClearedFromANodeCanBeAttachedAgain) {
  Fixture f;
  f.tree.AddChild(QStringLiteral("a21"), f.a2, 0);
  TBaseTreeNodeX* a2 = f.a2;
  f.a->Clear();
  EXPECT_EQ(f.a->Count(), 0);
  EXPECT_EQ(a2->Parent(), nullptr);
  EXPECT_EQ(a2->Index(), -1);
  EXPECT_EQ(f.tree.DetachedCount(), 3);
  f.tree.AddNode(a2, f.b, namAddChildLast, true);
  EXPECT_EQ(Shape(f.tree.Root()), QStringLiteral("a b(a2(a21))"));
  EXPECT_EQ(a2->GetItem(0)->Level(), 3);
  f.tree.DeleteNode(f.a1, true);
  EXPECT_EQ(f.tree.DetachedCount(), 1);  // a3 stays with the tree until it goes
}

}  // namespace
}  // namespace tree_list_probe

namespace tree_list_probe {
namespace {

// Attaching a detached subtree onto itself or anywhere inside it would make the node its own
// ancestor: refused as a loop before anything changes. Beside itself it has no parent to go
// into: the sibling modes put it under the root or do nothing.
TEST(TreeListProbe, AttachingASubtreeInsideItselfIsRefused) {
  const QString loop = QStringLiteral("Reference-loop found");
  const QString none = QStringLiteral("<no error>");
  const QString unchanged = QStringLiteral("a(a1 a2 a3) b");
  struct Case {
    TTreeNodeAttachModeX mode;
    const char* target;
    QString error;
    QString tree;
  };
  const Case cases[] = {
      {namAddLast, "n", none, QStringLiteral("a(a1 a2 a3) b n(n1(n11))")},
      {namAddFirst, "n", none, QStringLiteral("n(n1(n11)) a(a1 a2 a3) b")},
      {namAddChildLast, "n", loop, unchanged},
      {namAddChildFirst, "n", loop, unchanged},
      {namInsertBefore, "n", none, unchanged},
      {namInsertAfter, "n", none, unchanged},
      {namAddLast, "n1", loop, unchanged},
      {namAddFirst, "n1", loop, unchanged},
      {namAddChildLast, "n1", loop, unchanged},
      {namAddChildFirst, "n1", loop, unchanged},
      {namInsertBefore, "n1", loop, unchanged},
      {namInsertAfter, "n1", loop, unchanged},
      {namAddLast, "n11", loop, unchanged},
      {namAddChildFirst, "n11", loop, unchanged},
      {namInsertBefore, "n11", loop, unchanged},
      {namInsertAfter, "n11", loop, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("mode %1 onto %2").arg(int(c.mode)).arg(QLatin1String(c.target)).toStdString());
    TTreeListX tree;
    tree.AddChild(QStringLiteral("a"), nullptr, 0);
    for (const char* t : {"a1", "a2", "a3"}) tree.AddChild(QString::fromLatin1(t), tree.GetFirst(), 0);
    TBaseTreeNodeX* b = tree.AddChild(QStringLiteral("b"), nullptr, 0);
    // n(n1(n11)) built detached.
    TBaseTreeNodeX* n = tree.NewNode(QStringLiteral("n"), 0);
    TBaseTreeNodeX* n1 = tree.AddChild(QStringLiteral("n1"), n, 0);
    TBaseTreeNodeX* n11 = tree.AddChild(QStringLiteral("n11"), n1, 0);
    TBaseTreeNodeX* target = QLatin1String(c.target) == QLatin1String("n")    ? n
                             : QLatin1String(c.target) == QLatin1String("n1") ? n1
                                                                               : n11;
    EXPECT_EQ(ErrorOf([&] { tree.AddNode(n, target, c.mode, true); }), c.error);
    EXPECT_EQ(Shape(tree.Root()), c.tree);
    EXPECT_EQ(Shape(n), QStringLiteral("n1(n11)"));
    if (c.tree != unchanged) continue;
    EXPECT_EQ(n->Parent(), nullptr);
    EXPECT_EQ(n11->Level(), 2);
    // The subtree can still go where it may, and nothing is left behind.
    tree.AddNode(n, b, namAddChildLast, true);
    EXPECT_EQ(Shape(tree.Root()), QStringLiteral("a(a1 a2 a3) b(n(n1(n11)))"));
    EXPECT_EQ(tree.DetachedCount(), 0);
  }
}

}  // namespace
}  // namespace tree_list_probe

namespace tree_list_probe {
namespace {

// Attach refusals on a subtree that was extracted from inside a detached subtree: the old
// parent it still names is no ancestor any more, a real loop is still refused, and no refusal
// is told as a change or moves a level.
TEST(TreeListProbe, AttachAfterAnExtractionInsideADetachedSubtree) {
  const QString loop = QStringLiteral("Reference-loop found");
  const QString none = QStringLiteral("<no error>");
  struct Case {
    const char* what;
    const char* node;
    const char* target;
    TTreeNodeAttachModeX mode;
    QString error;
    const char* n;   // what the new node n holds afterwards
    const char* n1;  // what the extracted n1 holds afterwards
    QStringList notices;
  };
  const Case cases[] = {
      {"n1 back under its old parent", "n1", "n", namAddChildLast, none, "n1(n11)", "n11", {"0 n1 -1 -"}},
      {"n1 under its own child", "n1", "n11", namAddChildFirst, loop, "", "n11", {}},
      {"n1 beside its own child", "n1", "n11", namInsertBefore, loop, "", "n11", {}},
      {"n under n1's child: no longer its subtree", "n", "n11", namAddChildLast, none, "", "n11(n)", {"0 n -1 -"}},
      {"n onto itself", "n", "n", namAddChildFirst, loop, "", "n11", {}},
      {"n onto the root", "n", "root", namAddChildFirst, none, "", "n11", {"0 n -1 -"}},
      {"n beside the root does nothing", "n", "root", namInsertAfter, none, "", "n11", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    TBaseTreeNodeX* n = f.tree.NewNode(QStringLiteral("n"), 0);
    TBaseTreeNodeX* n1 = f.tree.AddChild(QStringLiteral("n1"), n, 0);
    TBaseTreeNodeX* n11 = f.tree.AddChild(QStringLiteral("n11"), n1, 0);
    f.tree.ExtractNode(n1, true);
    f.tree.notices.clear();
    const auto pick = [&](const char* name) {
      const QLatin1String s(name);
      return s == QLatin1String("n") ? n : s == QLatin1String("n1") ? n1 : s == QLatin1String("n11") ? n11 : f.tree.Root();
    };
    TBaseTreeNodeX* node = pick(c.node);
    const int level = node->Level();
    EXPECT_EQ(ErrorOf([&] { f.tree.AddNode(node, pick(c.target), c.mode, true); }), c.error);
    EXPECT_EQ(Shape(n), QString::fromLatin1(c.n));
    EXPECT_EQ(Shape(n1), QString::fromLatin1(c.n1));
    EXPECT_EQ(f.tree.notices, c.notices);
    if (c.error == loop) {
      EXPECT_EQ(node->Level(), level);
    }
  }
}

// The walks from a node that is not shown, worked out by hand from the climbing rule: the first
// climb passes collapsed ancestors and stops at an expanded one; when that one is not shown the
// climb goes on through expanded parents and repeats; the root, collapsed, ends the walk.
//
//   a+ ( a1- ( a11- ( a111 ) )  a2+hidden ( a21 )  a3 )
//   x+ ( y+hidden ( z+ ( v ) ) )
//   p+ ( q- ( s+ ( t+ ( u ) ) ) )
//   b- ( b1+ ( b11 ) )
TEST(TreeListProbe, WalksFromNodesThatAreNotShown) {
  TTreeListX tree;
  QHash<QString, TBaseTreeNodeX*> at;
  const auto add = [&](const char* name, const char* parent, bool expanded, bool visible = true) {
    TBaseTreeNodeX* node = tree.AddChild(QString::fromLatin1(name), parent ? at.value(QString::fromLatin1(parent)) : nullptr, 0);
    node->SetExpanded(expanded);
    node->SetVisible(visible);
    at.insert(node->Text(), node);
  };
  add("a", nullptr, true);
  add("a1", "a", false);
  add("a11", "a1", false);
  add("a111", "a11", false);
  add("a2", "a", true, false);
  add("a21", "a2", false);
  add("a3", "a", false);
  add("x", nullptr, true);
  add("y", "x", true, false);
  add("z", "y", true);
  add("v", "z", false);
  add("p", nullptr, true);
  add("q", "p", false);
  add("s", "q", true);
  add("t", "s", true);
  add("u", "t", false);
  add("b", nullptr, false);
  add("b1", "b", true);
  add("b11", "b1", false);
  const auto name = [&](const TBaseTreeNodeX* node) {
    return !node ? QStringLiteral("none") : node == tree.Root() ? QStringLiteral("root") : node->Text();
  };
  struct Case {
    const char* node;
    bool expandedOnly;
    const char* ancestor;
    const char* next;
  };
  const Case cases[] = {
      // Expanded only.
      {"a111", true, "a", "a1"},  // past two collapsed ancestors to the expanded a
      {"a2", true, "a", "a1"},    // hidden itself, under a shown parent
      {"a21", true, "root", "none"},
      {"v", true, "root", "none"},  // z, y and x all expanded: the climb passes the shown x
      {"u", true, "p", "q"},        // t not shown, on through s, then past the collapsed q
      {"b11", true, "root", "none"},
      {"a1", true, "a", "a3"},  // shown: its hidden sibling is skipped
      {"x", true, "root", "p"},
      {"b", true, "root", "none"},
      // Every node, expanded or not.
      {"a111", false, "a11", "a3"},
      {"a21", false, "root", "a"},
      {"v", false, "root", "a"},
      {"u", false, "t", "b"},
      {"b11", false, "b1", "none"},
      {"a1", false, "a", "a11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.node)).arg(int(c.expandedOnly)).toStdString());
    TBaseTreeNodeX* node = at.value(QString::fromLatin1(c.node));
    EXPECT_EQ(name(tree.GetShownAncestor(node, c.expandedOnly)), QString::fromLatin1(c.ancestor));
    EXPECT_EQ(name(tree.GetNextVisible(node, c.expandedOnly)), QString::fromLatin1(c.next));
  }
  // No node: nothing to climb from.
  EXPECT_EQ(tree.GetShownAncestor(nullptr, true), nullptr);
  EXPECT_EQ(tree.GetNextVisible(nullptr, false), nullptr);
}

}  // namespace
}  // namespace tree_list_probe
