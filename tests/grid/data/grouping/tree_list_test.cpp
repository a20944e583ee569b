// The ordered tree: attach modes, extraction, moving, re-numbering, levels with their limit,
// sorting, navigation and the visible walks, and the refusals that must leave the tree as it was.
#include "grid/data/grouping/tree_list.h"

#include "grid/base/tools/value_helpers.h"
#include "tests/grid/data/grouping/grouping_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;

namespace {

using grouping_test::ErrorOf;
using grouping_test::Shape;

// a(a1 a2 a3) b c
struct Fixture {
  // Members initialise in declaration order, so each parent pointer (a before a1, a2, a3) is set
  // before the child that uses it; a nullptr parent puts the node at the top level under the root.
  // Each test builds its own Fixture, so no case sees another's changes.
  TTreeListX tree;
  TBaseTreeNodeX* a = tree.AddChild(QStringLiteral("a"), nullptr, 0);
  TBaseTreeNodeX* a1 = tree.AddChild(QStringLiteral("a1"), a, 0);
  TBaseTreeNodeX* a2 = tree.AddChild(QStringLiteral("a2"), a, 0);
  TBaseTreeNodeX* a3 = tree.AddChild(QStringLiteral("a3"), a, 0);
  TBaseTreeNodeX* b = tree.AddChild(QStringLiteral("b"), nullptr, 0);
  TBaseTreeNodeX* c = tree.AddChild(QStringLiteral("c"), nullptr, 0);
  // Qualified with :: because this member hides the free Shape from the fixture header. In the
  // cases below, a '!' follows a child whose stored index no longer matches its place.
  QString Shape() const { return ::Shape(tree.Root()); }
};

TEST(TreeListTest, AttachModesPlaceTheNodeAndRenumberAsAsked) {
  struct Case {
    const char* name;
    // A function rather than a pointer, because the nodes only exist once the loop has built a
    // fresh Fixture.
    std::function<TBaseTreeNodeX*(Fixture&)> target;
    TTreeNodeAttachModeX mode;
    // False skips re-numbering. The siblings that shift keep their old indexes and show up with
    // '!'.
    bool reNumber;
    const char* shape;
  };
  // Worked case: "add first, no re-numbering" puts n at place 0 of a's list. a1, a2 and a3 move to
  // places 1 to 3 but keep indexes 0 to 2, so each is marked stale. The four root cases show that
  // sibling modes onto the root leave the tree unchanged.
  const Case cases[] = {
      {"add last after a2", [](Fixture& f) { return f.a2; }, namAddLast, true, "a(a1 a2 a3 n) b c"},
      {"add first before a2", [](Fixture& f) { return f.a2; }, namAddFirst, true, "a(n a1 a2 a3) b c"},
      {"add first, no re-numbering", [](Fixture& f) { return f.a2; }, namAddFirst, false, "a(n a1! a2! a3!) b c"},
      {"child last of b", [](Fixture& f) { return f.b; }, namAddChildLast, false, "a(a1 a2 a3) b(n) c"},
      {"child first of a", [](Fixture& f) { return f.a; }, namAddChildFirst, true, "a(n a1 a2 a3) b c"},
      {"insert before a2", [](Fixture& f) { return f.a2; }, namInsertBefore, true, "a(a1 n a2 a3) b c"},
      {"insert before a2, no re-numbering", [](Fixture& f) { return f.a2; }, namInsertBefore, false,
       "a(a1 n a2! a3!) b c"},
      {"insert after the last child appends", [](Fixture& f) { return f.a3; }, namInsertAfter, true,
       "a(a1 a2 a3 n) b c"},
      {"insert after a1 goes before a2", [](Fixture& f) { return f.a1; }, namInsertAfter, true, "a(a1 n a2 a3) b c"},
      {"child last of the root", [](Fixture& f) { return f.tree.Root(); }, namAddChildLast, true, "a(a1 a2 a3) b c n"},
      {"no target means the root", [](Fixture&) { return nullptr; }, namAddChildFirst, true, "n a(a1 a2 a3) b c"},
      // Only the child modes act on the root.
      {"root, add last", [](Fixture& f) { return f.tree.Root(); }, namAddLast, true, "a(a1 a2 a3) b c"},
      {"root, add first", [](Fixture& f) { return f.tree.Root(); }, namAddFirst, true, "a(a1 a2 a3) b c"},
      {"root, insert before", [](Fixture& f) { return f.tree.Root(); }, namInsertBefore, true, "a(a1 a2 a3) b c"},
      {"root, insert after", [](Fixture& f) { return f.tree.Root(); }, namInsertAfter, true, "a(a1 a2 a3) b c"},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Data 7 is checked after the attach to show that placing a node leaves its data alone.
    TBaseTreeNodeX* n = f.tree.NewNode(QStringLiteral("n"), 7);
    f.tree.AddNode(n, c.target(f), c.mode, c.reNumber);
    EXPECT_EQ(f.Shape(), QString::fromUtf8(c.shape)) << c.name;
    EXPECT_EQ(n->Data(), 7) << c.name;
  }
}

TEST(TreeListTest, RefusedAttachAndOverDeepMoveLeaveTheTreeAsItWas) {
  Fixture f;
  TTreeListX other;
  // A node made by another tree has a different owner. Only the exact message is compared, so its
  // wording must stay as it is.
  TBaseTreeNodeX* stranger = other.NewNode(QStringLiteral("s"), 0);
  EXPECT_EQ(ErrorOf([&] { f.tree.AddNode(stranger, f.a, namAddChildLast, true); }),
            QStringLiteral("TBaseTreeNodeX.Add: Tree nodes can not has different Owners"));
  // Parent nullptr with Index -1 is the detached state: the refused node was not half-attached.
  EXPECT_EQ(stranger->Parent(), nullptr);
  EXPECT_EQ(stranger->Index(), -1);
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1 a2 a3) b c"));

  // A chain four deep under a limit of 3: attaching the leaf at depth 4 fails, and so does
  // moving a two-level subtree to a place where its leaf would reach 4.
  f.tree.SetMaxLevel(3);
  // Levels count from the root's children: a is 1, a1 is 2, x is 3, which is exactly the limit.
  TBaseTreeNodeX* x = f.tree.AddChild(QStringLiteral("x"), f.a1, 0);  // level 3
  TBaseTreeNodeX* deep = f.tree.NewNode(QStringLiteral("d"), 0);
  // d under x would sit at level 4, one past the limit of 3.
  EXPECT_EQ(ErrorOf([&] { f.tree.AddNode(deep, x, namAddChildLast, true); }),
            QStringLiteral("TBaseTreeNodeX.SetLevel: Max level exceed - 3"));
  EXPECT_EQ(deep->Parent(), nullptr);
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1(x) a2 a3) b c"));

  TBaseTreeNodeX* b1 = f.tree.AddChild(QStringLiteral("b1"), f.b, 0);
  // Under a2 (level 2), b would become 3 and b1 would become 4. The whole move is refused because
  // of the leaf, not the moved node.
  EXPECT_EQ(ErrorOf([&] { f.tree.MoveTo(f.b, f.a2, namAddChildLast, true); }),
            QStringLiteral("TBaseTreeNodeX.SetLevel: Max level exceed - 3"));
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1(x) a2 a3) b(b1) c"));
  // b1 still at level 2 shows that the refused move re-levelled nothing in the subtree.
  EXPECT_EQ(b1->Level(), 2);

  // Onto itself or into its own subtree: a loop.
  EXPECT_EQ(ErrorOf([&] { f.tree.MoveTo(f.a, f.a1, namAddChildLast, true); }), QStringLiteral("Reference-loop found"));
  // For a node in the tree, even a sibling mode that targets the node itself counts as a loop.
  EXPECT_EQ(ErrorOf([&] { f.tree.MoveTo(f.a, f.a, namInsertBefore, true); }), QStringLiteral("Reference-loop found"));
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1(x) a2 a3) b(b1) c"));
}

// A subtree out of the tree (extracted, or built on a new node) has no parent at its top: the
// loop check must still see it, onto itself or under its own descendant.
TEST(TreeListTest, ALoopInADetachedSubtreeIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<std::pair<TBaseTreeNodeX*, TBaseTreeNodeX*>(Fixture&)> nodeAndTarget;
    TTreeNodeAttachModeX mode;
  };
  const Case cases[] = {
      {"extracted, under its child", [](Fixture& f) { return std::pair(f.a, f.a2); }, namAddChildLast},
      {"extracted, onto itself", [](Fixture& f) { return std::pair(f.a, f.a); }, namAddChildFirst},
      {"extracted, beside its child", [](Fixture& f) { return std::pair(f.a, f.a1); }, namInsertAfter},
      {"new node, under its grandchild",
       [](Fixture& f) {
         // AddChild works under a detached node, so n(n1(n2)) is built entirely outside the tree.
         TBaseTreeNodeX* n = f.tree.NewNode(QStringLiteral("n"), 0);
         TBaseTreeNodeX* n1 = f.tree.AddChild(QStringLiteral("n1"), n, 0);
         return std::pair(n, f.tree.AddChild(QStringLiteral("n2"), n1, 0));
       },
       namAddChildLast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // a leaves with re-numbering, so the tree's top list reads "b c". a still names the root as
    // its parent, which is why the parent is recorded and compared rather than expected to be
    // null.
    f.tree.ExtractNode(f.a, true);
    const auto [node, target] = c.nodeAndTarget(f);
    const QString subtree = Shape(node);
    // Recorded before the attempt so the check can show the refusal did not re-level the target.
    const int level = target->Level();
    const TBaseTreeNodeX* parent = node->Parent();
    EXPECT_EQ(ErrorOf([&] { f.tree.MoveTo(node, target, c.mode, true); }), QStringLiteral("Reference-loop found"));
    EXPECT_EQ(node->Parent(), parent);
    EXPECT_EQ(Shape(node), subtree);
    EXPECT_EQ(target->Level(), level);
    EXPECT_EQ(f.Shape(), QStringLiteral("b c"));
  }
}

// The root is level 0, so the i-th node of the chain is at level i. After 1000 adds the last node
// is at level 1000.
TEST(TreeListTest, TheDefaultLimitIsAThousandLevels) {
  TTreeListX tree;
  TBaseTreeNodeX* parent = tree.Root();
  for (int i = 0; i < 1000; ++i) parent = tree.AddChild(QString(), parent, 0);
  EXPECT_EQ(parent->Level(), 1000);
  // The 1001st node would be at level 1001, past the default limit.
  EXPECT_EQ(ErrorOf([&] { tree.AddChild(QString(), parent, 0); }),
            QStringLiteral("TBaseTreeNodeX.SetLevel: Max level exceed - 1000"));
  EXPECT_EQ(parent->Count(), 0);
  // The refused child is neither attached nor counted as detached.
  EXPECT_EQ(tree.DetachedCount(), 0);
}

// An extracted node keeps its Parent, Index and Level; only its parent's list lets it go.
TEST(TreeListTest, ExtractingTwiceTouchesNoSibling) {
  Fixture f;
  // Extracted without re-numbering: a3 keeps index 2 while it now sits at place 1, hence "a3!".
  f.tree.ExtractNode(f.a2, false);
  EXPECT_EQ(f.a2->Parent(), f.a);
  EXPECT_EQ(f.a2->Index(), 1);
  EXPECT_EQ(f.a2->Level(), 2);
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1 a3!) b c"));
  // The extracted node is out of a's list, so it has no next sibling, even though it still names a
  // as parent.
  EXPECT_EQ(f.tree.GetNextSibling(f.a2), nullptr);
  // A second extraction, and a delete, of a node no longer in its parent's list leave every
  // sibling alone.
  f.tree.ExtractNode(f.a2, false);
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1 a3!) b c"));
  f.tree.DeleteNode(f.a2, false);
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1 a3!) b c"));
  // A stale Index does not mislead the next extraction: a3 is found by identity.
  f.tree.ExtractNode(f.a3, true);
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1) b c"));
  // The re-numbered extraction above found a3 by identity despite its stale index, so a3 is now
  // free to attach under b.
  f.tree.AddNode(f.a3, f.b, namAddChildLast, true);
  EXPECT_EQ(f.Shape(), QStringLiteral("a(a1) b(a3) c"));
  // Moved while extracted: taken from where it is, not from the parent it remembers.
  f.tree.ExtractNode(f.c, true);
  EXPECT_EQ(f.c->Parent(), f.tree.Root());
  // c is taken from its detached state. The root it still names does not stop it landing before a.
  f.tree.MoveTo(f.c, f.a, namInsertBefore, true);
  EXPECT_EQ(f.Shape(), QStringLiteral("c a(a1) b(a3)"));
  // Every extracted node has since been attached again or deleted, so none is counted as detached.
  EXPECT_EQ(f.tree.DetachedCount(), 0);
}

TEST(TreeListTest, MovingCarriesTheSubtreeAndItsLevels) {
  Fixture f;
  f.tree.MoveTo(f.a, f.c, namAddChildFirst, true);
  EXPECT_EQ(f.Shape(), QStringLiteral("b c(a(a1 a2 a3))"));
  // c is 1, a is 2, so a3 lands at 3. Levels follow the whole moved subtree.
  EXPECT_EQ(f.a3->Level(), 3);
  f.tree.MoveTo(f.a2, f.b, namInsertBefore, true);
  EXPECT_EQ(f.Shape(), QStringLiteral("a2 b c(a(a1 a3))"));
  EXPECT_EQ(f.a2->Level(), 1);
}

TEST(TreeListTest, SortingKeepsEveryChildWithItsPosition) {
  // The third argument is the first value passed to SortData. The comparator decides what
  // "descending" means.
  const auto byText = [](TBaseTreeNodeX* x, TBaseTreeNodeX* y, qintptr descending) {
    const int c = x->Text().compare(y->Text());
    return descending ? -c : c;
  };
  const auto allEqual = [](TBaseTreeNodeX*, TBaseTreeNodeX*, qintptr) { return 0; };
  TTreeListX tree;
  for (const char* t : {"d", "b", "e", "a", "c"}) {
    TBaseTreeNodeX* n = tree.AddChild(QString::fromUtf8(t), nullptr, 0);
    for (const char* u : {"z", "y"}) tree.AddChild(QString::fromUtf8(u), n, 0);
  }
  // Recursion off: only the top list is sorted, and each "z y" pair stays unsorted (ascending
  // would give "y z").
  tree.SortData(0, false, byText);
  EXPECT_EQ(Shape(tree.Root()), QStringLiteral("a(z y) b(z y) c(z y) d(z y) e(z y)"));
  // Descending with recursion: the children sort to "z y" too, which matches their insertion order
  // only by chance.
  tree.SortData(1, true, byText);
  EXPECT_EQ(Shape(tree.Root()), QStringLiteral("e(z y) d(z y) c(z y) b(z y) a(z y)"));
  // With every key equal the quicksort order is not pinned down. The test only checks that nothing
  // is lost and every index is renumbered.
  tree.SortData(0, true, allEqual);
  EXPECT_EQ(Shape(tree.Root()).size(), QStringLiteral("e(z y) d(z y) c(z y) b(z y) a(z y)").size());
  EXPECT_FALSE(Shape(tree.Root()).contains(QLatin1Char('!')));

  TTreeListX single;
  TBaseTreeNodeX* only = single.AddChild(QStringLiteral("only"), nullptr, 0);
  single.SortData(0, true, byText);
  EXPECT_EQ(only->Index(), 0);
}

TEST(TreeListTest, NavigationIsPreOrder) {
  TTreeListX empty;
  EXPECT_EQ(empty.GetFirst(), nullptr);
  EXPECT_EQ(empty.GetFirstVisible(), nullptr);
  EXPECT_EQ(empty.GetLast(), nullptr);
  // In an empty tree, GetNext and GetPrevious on the root return the root itself, not nullptr.
  EXPECT_EQ(empty.GetNext(empty.Root()), empty.Root());
  EXPECT_EQ(empty.GetPrevious(empty.Root()), empty.Root());

  Fixture f;
  TBaseTreeNodeX* a21 = f.tree.AddChild(QStringLiteral("a21"), f.a2, 0);
  QStringList forward;
  for (TBaseTreeNodeX* n = f.tree.GetFirst(); n; n = f.tree.GetNext(n)) forward << n->Text();
  EXPECT_EQ(forward.join(QLatin1Char(' ')), QStringLiteral("a a1 a2 a21 a3 b c"));
  QStringList backward;
  for (TBaseTreeNodeX* n = f.tree.GetLast(); n; n = f.tree.GetPrevious(n)) backward << n->Text();
  EXPECT_EQ(backward.join(QLatin1Char(' ')), QStringLiteral("c b a3 a21 a2 a1 a"));
  // GetLast(node) returns the node's last descendant in pre-order: a3 for a, since a3 has no
  // children, and a21 for a2.
  EXPECT_EQ(f.tree.GetLast(f.a), f.a3);
  EXPECT_EQ(f.tree.GetLast(f.a2), a21);
  EXPECT_EQ(f.tree.GetPrevSibling(f.a1), nullptr);
  EXPECT_EQ(f.tree.GetNextSibling(f.c), nullptr);
}

TEST(TreeListTest, VisibleWalksSkipHiddenSubtreesAndCollapsedChildren) {
  Fixture f;
  f.tree.AddChild(QStringLiteral("a21"), f.a2, 0);
  f.tree.AddChild(QStringLiteral("b1"), f.b, 0);
  const auto walk = [&](bool expandedOnly) {
    QStringList shown;
    for (TBaseTreeNodeX* n = f.tree.GetFirstVisible(); n; n = f.tree.GetNextVisible(n, expandedOnly)) shown << n->Text();
    return shown.join(QLatin1Char(' '));
  };
  // Nodes start collapsed and visible, so with expanded-only set only the top level is listed.
  EXPECT_EQ(walk(true), QStringLiteral("a b c"));
  EXPECT_EQ(walk(false), QStringLiteral("a a1 a2 a21 a3 b b1 c"));
  f.a->SetExpanded(true);
  EXPECT_EQ(walk(true), QStringLiteral("a a1 a2 a3 b c"));
  f.a2->SetExpanded(true);
  f.a2->SetVisible(false);  // hidden together with its visible child
  EXPECT_EQ(walk(true), QStringLiteral("a a1 a3 b c"));
  // a21 is itself visible but is not shown, because its ancestor a2 is hidden.
  EXPECT_FALSE(f.tree.IsNodeShown(f.a2->GetItem(0), true));
  f.a->SetVisible(false);
  EXPECT_EQ(walk(false), QStringLiteral("b b1 c"));
  // With a hidden, GetFirstVisible skips a's whole subtree.
  EXPECT_EQ(f.tree.GetFirstVisible(), f.b);
}

TEST(TreeListTest, ExpandingAsksAndTellsTheCallbacks) {
  Fixture f;
  QStringList told;
  bool allow = false;
  f.tree.SetExpandingCallback([&](TBaseTreeNodeX*) { return allow; });
  f.tree.SetExpandedCallback([&](TBaseTreeNodeX* n) { told << n->Text(); });
  // The expanding callback vetoes the change: a stays collapsed, and the expanded callback is not
  // told.
  f.a->SetExpanded(true);
  EXPECT_FALSE(f.a->Expanded());
  allow = true;
  f.a->SetExpanded(true);
  // Expanding an already expanded node tells nothing, so "a" is recorded only once.
  f.a->SetExpanded(true);
  EXPECT_TRUE(f.a->Expanded());
  EXPECT_EQ(told, QStringList{QStringLiteral("a")});
}

TEST(TreeListTest, DeletingChildrenDestroysTheWholeSubtree) {
  Fixture f;
  TBaseTreeNodeX* parent = f.a1;
  // A 50-deep chain under a1 checks that deleting a's children removes every descendant, not just
  // the direct ones.
  for (int i = 0; i < 50; ++i) parent = f.tree.AddChild(QString(), parent, 0);
  f.tree.DeleteChildren(f.a);
  EXPECT_EQ(f.a->Count(), 0);
  EXPECT_EQ(f.tree.DetachedCount(), 0);
  f.tree.Clear();
  // After Clear the root has no children, so Shape gives the empty string.
  EXPECT_EQ(f.Shape(), QString());
}

}  // namespace
