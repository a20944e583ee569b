// The ordered tree: moving an attached node into its own subtree by every
// attach mode is refused and changes nothing, legal moves beside and under relatives keep
// parents, levels and positions right, and the visible walk lists pre-order.
#include "grid/data/grouping/tree_list.h"

#include "grid/base/tools/value_helpers.h"
#include "tests/grid/data/grouping/grouping_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;

namespace tree_list_moves {
namespace {

using grouping_test::ErrorOf;
using grouping_test::Shape;

// a(a1(a11) a2) b
struct Tree {
  TTreeListX tree;
  TBaseTreeNodeX* a = tree.AddChild(QStringLiteral("a"), nullptr, 0);
  TBaseTreeNodeX* a1 = tree.AddChild(QStringLiteral("a1"), a, 0);
  TBaseTreeNodeX* a11 = tree.AddChild(QStringLiteral("a11"), a1, 0);
  TBaseTreeNodeX* a2 = tree.AddChild(QStringLiteral("a2"), a, 0);
  TBaseTreeNodeX* b = tree.AddChild(QStringLiteral("b"), nullptr, 0);
};

TEST(TreeListMoves, AMoveIntoItsOwnSubtreeIsRefusedByEveryMode) {
  const TTreeNodeAttachModeX modes[] = {namAddLast,      namAddFirst,      namAddChildLast,
                                        namAddChildFirst, namInsertBefore, namInsertAfter};
  for (const TTreeNodeAttachModeX mode : modes) {
    for (const char* targetName : {"a", "a1", "a11"}) {
      SCOPED_TRACE(QStringLiteral("mode %1 onto %2").arg(int(mode)).arg(QLatin1String(targetName)).toStdString());
      Tree t;
      TBaseTreeNodeX* target = QLatin1String(targetName) == QLatin1String("a")    ? t.a
                               : QLatin1String(targetName) == QLatin1String("a1") ? t.a1
                                                                                   : t.a11;
      const QString before = Shape(t.tree.Root());
      EXPECT_EQ(ErrorOf([&] { t.tree.MoveTo(t.a, target, mode, true); }), QStringLiteral("Reference-loop found"));
      EXPECT_EQ(Shape(t.tree.Root()), before);
    }
  }
}

TEST(TreeListMoves, LegalMovesAmongRelatives) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> move;
    const char* shape;
  } cases[] = {
      {"a11 after its grandparent", [](Tree& t) { t.tree.MoveTo(t.a11, t.a, namInsertAfter, true); },
       "a(a1 a2) a11 b"},
      {"a11 first under the root", [](Tree& t) { t.tree.MoveTo(t.a11, t.b, namAddFirst, true); },
       "a11 a(a1 a2) b"},
      {"a1 under b, its subtree along", [](Tree& t) { t.tree.MoveTo(t.a1, t.b, namAddChildLast, true); },
       "a(a2) b(a1(a11))"},
      {"a2 before its elder sibling", [](Tree& t) { t.tree.MoveTo(t.a2, t.a1, namInsertBefore, true); },
       "a(a2 a1(a11)) b"},
      {"a1 after its younger sibling", [](Tree& t) { t.tree.MoveTo(t.a1, t.a2, namInsertAfter, true); },
       "a(a2 a1(a11)) b"},
      {"b into the deepest node", [](Tree& t) { t.tree.MoveTo(t.b, t.a11, namAddChildFirst, true); },
       "a(a1(a11(b)) a2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    ASSERT_EQ(ErrorOf([&] { c.move(t); }), QStringLiteral("<no error>"));
    EXPECT_EQ(Shape(t.tree.Root()), QString::fromLatin1(c.shape));
  }
}

// GetFirstVisible then GetNextVisible: with the expanded-only flag the nodes under expanded
// ancestors; without it every node whose ancestors are visible; a hidden node hides its subtree.
TEST(TreeListMoves, VisibleWalks) {
  Tree t;
  t.a->SetExpanded(true);
  t.a2->SetVisible(false);
  const auto walk = [&](bool expandedOnly) {
    QStringList names;
    for (TBaseTreeNodeX* n = t.tree.GetFirstVisible(); n; n = t.tree.GetNextVisible(n, expandedOnly)) names << n->Text();
    return names.join(QLatin1Char(' '));
  };
  EXPECT_EQ(walk(true), QStringLiteral("a a1 b"));  // a1 collapsed: a11 not listed
  EXPECT_EQ(walk(false), QStringLiteral("a a1 a11 b"));
  t.a->SetVisible(false);
  EXPECT_EQ(walk(false), QStringLiteral("b"));
}

}  // namespace
}  // namespace tree_list_moves
