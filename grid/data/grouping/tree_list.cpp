// The ordered tree behind data grouping. Detached nodes are held by the tree itself, so a node
// is always owned by exactly one list: its parent's or the tree's.
#include "grid/data/grouping/tree_list.h"

#include "grid/base/tools/value_helpers.h"

#include <algorithm>
#include <utility>

namespace velmora::grid {

namespace {

// Messages for the GridLibraryError throws below: a node from another tree (Add, Insert, AddNode,
// MoveTo), a level past the limit (CheckDepth appends the limit), and a node that would land
// inside its own subtree (AddNode, MoveTo).
const QString kDifferentOwners = QStringLiteral("TBaseTreeNodeX.Add: Tree nodes can not has different Owners");
const QString kMaxLevel = QStringLiteral("TBaseTreeNodeX.SetLevel: Max level exceed - ");
const QString kReferenceLoop = QStringLiteral("Reference-loop found");

// The child's true position: its Index when that is not stale, else found by identity.
int PositionOf(const TBaseTreeNodeX* parent, const TBaseTreeNodeX* child) {
  // Index is trusted only when it is in range and the item there is this very child. Otherwise a
  // linear scan finds it. Example: after an erase, a child still holding index 3 but now at 2
  // fails the check, and the scan answers 2. The answer is -1 when the child is not in the
  // parent's list.
  const int index = child->Index();
  if (index >= 0 && index < parent->Count() && parent->GetItem(index) == child) return index;
  for (int i = 0; i < parent->Count(); ++i)
    if (parent->GetItem(i) == child) return i;
  return -1;
}

}  // namespace

// --- TBaseTreeNodeX

TBaseTreeNodeX::TBaseTreeNodeX(TTreeListX* owner, const QString& text, qintptr data)
    : owner_(owner), text_(text), data_(data) {}

// The children are unique_ptrs in items_, so destroying a node frees its whole subtree.
TBaseTreeNodeX::~TBaseTreeNodeX() = default;

// Only appends. The caller (Attach) sets the child's parent_, index_ and level. The answer is the
// child's new position.
int TBaseTreeNodeX::Add(std::unique_ptr<TBaseTreeNodeX>&& child) {
  if (child->owner_ != owner_) throw GridLibraryError(kDifferentOwners);
  items_.push_back(std::move(child));
  return Count() - 1;
}

// An out-of-range index is clamped into [0, Count()], so the child lands at one end. The index_ of
// the siblings after it is left for the caller to renumber.
void TBaseTreeNodeX::Insert(int index, std::unique_ptr<TBaseTreeNodeX>&& child) {
  if (child->owner_ != owner_) throw GridLibraryError(kDifferentOwners);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, std::move(child));
}

// at() throws std::out_of_range for a bad index before anything moves. The child's parent_ and
// index_ are not reset here.
std::unique_ptr<TBaseTreeNodeX> TBaseTreeNodeX::Delete(int index) {
  std::unique_ptr<TBaseTreeNodeX> child = std::move(items_.at(size_t(index)));
  items_.erase(items_.begin() + index);
  return child;
}

// Both swapped children get their new index_, so a sort keeps Index in step with the list.
void TBaseTreeNodeX::Exchange(int i, int j) {
  if (i == j) return;
  std::swap(items_.at(size_t(i)), items_.at(size_t(j)));
  items_[size_t(i)]->index_ = i;
  items_[size_t(j)]->index_ = j;
}

// A leaf has height 0. A node whose child has a child has height 2.
int TBaseTreeNodeX::SubtreeHeight() const {
  int height = 0;
  for (const auto& child : items_) height = std::max(height, child->SubtreeHeight() + 1);
  return height;
}

// The depth check runs first, so when CheckDepth throws, no level of the subtree has changed.
void TBaseTreeNodeX::SetLevel(int level) {
  if (level == level_) return;
  owner_->CheckDepth(this, level);
  StoreLevels(level);
}

// The walk stops at any node already on the wanted level, so it relies on that node's descendants
// being consistent already.
void TBaseTreeNodeX::StoreLevels(int level) {
  if (level == level_) return;
  level_ = level;
  for (const auto& child : items_) child->StoreLevels(level + 1);
}

// The tree's expanding hook may veto the change. The changed notice fires only when the flag
// really flips.
void TBaseTreeNodeX::SetExpanded(bool value) {
  if (value == expanded_ || !ExpandedChanging()) return;
  expanded_ = value;
  ExpandedChanged();
}

bool TBaseTreeNodeX::IsOnParentChain(const TBaseTreeNodeX* node) const {
  // Up to and including the top node below the root: the root is no one's own ancestor, and a
  // detached subtree's top has no parent either.
  for (const TBaseTreeNodeX* n = this; n && n != owner_->Root(); n = n->ListParent())
    if (n == node) return true;
  return false;
}

bool TBaseTreeNodeX::ExpandedChanging() { return owner_->ExpandedChanging(this); }

void TBaseTreeNodeX::ExpandedChanged() { owner_->ExpandedChanged(this); }

// The children move out first, and items_ is then cleared explicitly because a moved-from vector
// is only valid, not necessarily empty. Each child goes to the tree's detached store with no
// parent and index -1, keeping its own subtree under it.
void TBaseTreeNodeX::Clear() {
  std::vector<std::unique_ptr<TBaseTreeNodeX>> children = std::move(items_);
  items_.clear();
  for (auto& child : children) {
    child->parent_ = nullptr;
    child->index_ = -1;
    owner_->KeepDetached(std::move(child));
  }
}

// An empty list is left untouched, and so are its descendants.
void TBaseTreeNodeX::SortData(qintptr parameter, bool recurse, const Comparison& comparison) {
  if (items_.empty()) return;
  SortRange(0, Count() - 1, parameter, comparison);
  // Exchange keeps the moved children's positions; this mends any left stale before.
  RenumberChildren();
  if (recurse)
    for (const auto& child : items_) child->SortData(parameter, recurse, comparison);
}

void TBaseTreeNodeX::RenumberChildren() {
  for (int k = 0; k < Count(); ++k) items_[size_t(k)]->index_ = k;
}

// A quicksort over positions lo..hi with the middle item as pivot. It recurses into the left part
// and loops on the right part. Example: lo 0, hi 4 takes the item at 2 as pivot.
void TBaseTreeNodeX::SortRange(int lo, int hi, qintptr parameter, const Comparison& comparison) {
  while (lo < hi) {
    int i = lo;
    int j = hi;
    // The pivot is held as a node, not a position, so Exchange moving it does not change what is
    // compared against.
    TBaseTreeNodeX* pivot = GetItem((lo + hi) / 2);
    do {
      while (comparison(GetItem(i), pivot, parameter) < 0) ++i;
      while (comparison(GetItem(j), pivot, parameter) > 0) --j;
      if (i <= j) {
        Exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    // Only the left part recurses; the right part becomes the next round of the while loop.
    if (lo < j) SortRange(lo, j, parameter, comparison);
    lo = i;
  }
}

// --- TTreeListX

TTreeListX::TTreeListX(NodeFactory factory) : factory_(std::move(factory)) {
  // The root is made through the factory too, so it has the same node type as every other node,
  // with empty text and data 0.
  root_ = MakeNode(QString(), 0);
}

TTreeListX::~TTreeListX() = default;

// With a factory the tree makes derived node types. Without one it makes plain base nodes.
std::unique_ptr<TBaseTreeNodeX> TTreeListX::MakeNode(const QString& text, qintptr data) {
  if (factory_) return factory_(this, text, data);
  return std::make_unique<TBaseTreeNodeX>(this, text, data);
}

// The store is keyed by the node's address, so TakeDetached and erase find a node by the raw
// pointer callers hold.
void TTreeListX::KeepDetached(std::unique_ptr<TBaseTreeNodeX> node) {
  const TBaseTreeNodeX* key = node.get();
  detached_.emplace(key, std::move(node));
}

// Answers nullptr for a node not in the store, i.e. one that is attached or unknown.
std::unique_ptr<TBaseTreeNodeX> TTreeListX::TakeDetached(TBaseTreeNodeX* node) {
  const auto it = detached_.find(node);
  if (it == detached_.end()) return nullptr;
  std::unique_ptr<TBaseTreeNodeX> owned = std::move(it->second);
  detached_.erase(it);
  return owned;
}

// The tree owns the new node in the detached store until AddNode attaches it. The caller gets a
// non-owning pointer.
TBaseTreeNodeX* TTreeListX::NewNode(const QString& text, qintptr data) {
  std::unique_ptr<TBaseTreeNodeX> node = MakeNode(text, data);
  TBaseTreeNodeX* raw = node.get();
  KeepDetached(std::move(node));
  return raw;
}

// A null parent means the root. If attaching throws, the new node is erased from the store (and so
// destroyed) before rethrowing, so no unattached node is left behind.
TBaseTreeNodeX* TTreeListX::AddChild(const QString& text, TBaseTreeNodeX* parent, qintptr data) {
  TBaseTreeNodeX* node = NewNode(text, data);
  try {
    AddNode(node, parent ? parent : Root(), namAddChildLast, true);
  } catch (...) {
    detached_.erase(node);
    throw;
  }
  return node;
}

// Both the target level and the deepest descendant must fit. Example: maxLevel_ 3, level 2,
// subtree height 2 gives 4 > 3, which throws.
void TTreeListX::CheckDepth(const TBaseTreeNodeX* node, int level) const {
  if (level > maxLevel_ || level + node->SubtreeHeight() > maxLevel_)
    throw GridLibraryError(kMaxLevel + QString::number(maxLevel_));
}

// Works only on detached nodes. It returns silently for null or the root, for a node already
// attached, for a sibling mode against the root, and for insert modes against a detached target.
// Every check runs before anything changes, so a throw leaves the node in the store.
void TTreeListX::AddNode(TBaseTreeNodeX* node, TBaseTreeNodeX* target, TTreeNodeAttachModeX mode, bool reNumber) {
  if (!node || node == Root()) return;
  if (node->owner_ != this) throw GridLibraryError(kDifferentOwners);
  if (!detached_.count(node)) return;  // attached already: MoveTo is the way
  if (!target) target = Root();
  if (target == Root() && mode != namAddChildLast && mode != namAddChildFirst) return;
  if (target != Root() && target->owner_ != this) throw GridLibraryError(kDifferentOwners);

  // Where the node lands, so that owner and depth are known to fit before anything changes.
  TBaseTreeNodeX* parent = nullptr;
  switch (mode) {
    case namAddLast:
    case namAddFirst:
      // For append and prepend, a target without a list parent falls back to the root, unlike the
      // insert modes.
      parent = target->ListParent() ? target->ListParent() : Root();
      break;
    case namAddChildLast:
    case namAddChildFirst:
      parent = target;
      break;
    case namInsertBefore:
    case namInsertAfter:
      parent = target->ListParent();
      break;
  }
  if (!parent) return;  // a detached target has no siblings
  // Into its own subtree the node would own itself, and its levels would never end.
  if (parent->IsOnParentChain(node)) throw GridLibraryError(kReferenceLoop);
  CheckDepth(node, parent->level_ + 1);
  Attach(TakeDetached(node), target, mode, reNumber);
}

// Moves ownership from the unique_ptr into a parent's list and sets parent_, index_ and the
// subtree's levels. The node counts as no longer extracted.
void TTreeListX::Attach(std::unique_ptr<TBaseTreeNodeX> owned, TBaseTreeNodeX* target, TTreeNodeAttachModeX mode,
                        bool reNumber) {
  TBaseTreeNodeX* node = owned.get();
  node->extracted_ = false;
  switch (mode) {
    case namAddLast:
      // Appending shifts no sibling, so no renumbering is asked for.
      Attach(std::move(owned), target->ListParent() ? target->ListParent() : Root(), namAddChildLast, false);
      break;
    case namAddFirst:
      Attach(std::move(owned), target->ListParent() ? target->ListParent() : Root(), namAddChildFirst, reNumber);
      break;
    case namAddChildLast:
      node->parent_ = target;
      node->index_ = target->Add(std::move(owned));
      node->StoreLevels(target->level_ + 1);
      break;
    case namAddChildFirst:
      node->parent_ = target;
      target->Insert(0, std::move(owned));
      node->index_ = 0;
      node->StoreLevels(target->level_ + 1);
      // A first child pushes every sibling one place on, so the whole list is renumbered.
      if (reNumber) ReIndex(target, false, -1, -1);
      break;
    case namInsertBefore: {
      TBaseTreeNodeX* parent = target->ListParent();
      const int position = PositionOf(parent, target);
      node->parent_ = parent;
      parent->Insert(position, std::move(owned));
      node->index_ = position;
      node->StoreLevels(parent->level_ + 1);
      // Only the siblings from the insert position on have moved.
      if (reNumber) ReIndex(parent, false, position, -1);
      break;
    }
    case namInsertAfter: {
      TBaseTreeNodeX* parent = target->ListParent();
      const int position = PositionOf(parent, target);
      // After the last sibling it becomes an append. Otherwise it is an insert before the next
      // sibling. Example: target at 2 of 5 gives an insert before item 3, and the node lands at 3.
      if (position == parent->Count() - 1)
        Attach(std::move(owned), target, namAddLast, reNumber);
      else
        Attach(std::move(owned), parent->GetItem(position + 1), namInsertBefore, reNumber);
      break;
    }
  }
  // Runs after each Attach, including the inner call of a delegating mode.
  TreeChanged(node, 0, -1, nullptr);
}

// removals_ grows on each unlink, so holders of raw node pointers can tell that a node may since
// have gone. Renumbering is done only when siblings followed the removed one.
std::unique_ptr<TBaseTreeNodeX> TTreeListX::Unlink(TBaseTreeNodeX* node, bool reNumber, int& oldIndex) {
  TBaseTreeNodeX* parent = node->ListParent();
  oldIndex = PositionOf(parent, node);
  std::unique_ptr<TBaseTreeNodeX> owned = parent->Delete(oldIndex);
  ++removals_;
  if (reNumber && oldIndex < parent->Count()) ReIndex(parent, false, -1, -1);
  // Parent, Index and Level stay readable; the node is out of its parent's list only.
  node->extracted_ = true;
  return owned;
}

// A node without a list parent (the root, or one already out of a list) is ignored.
void TTreeListX::ExtractNode(TBaseTreeNodeX* node, bool reNumber) {
  if (!node || !node->ListParent()) return;
  TBaseTreeNodeX* parent = node->ListParent();
  int oldIndex = -1;
  KeepDetached(Unlink(node, reNumber, oldIndex));
  TreeChanged(node, 1, oldIndex, parent);
}

// Clearing destroys the children and their subtrees. However many children there were, it counts
// one removal.
void TTreeListX::DeleteChildren(TBaseTreeNodeX* node) {
  if (!node) return;
  // Each child takes its own subtree with it.
  if (!node->items_.empty()) ++removals_;
  node->items_.clear();
}

// The children are destroyed, the node goes out of its list into the store, and erasing it there
// destroys it. A node that was already detached is destroyed straight from the store.
void TTreeListX::DeleteNode(TBaseTreeNodeX* node, bool reNumber) {
  if (!node || node == Root()) return;
  DeleteChildren(node);
  ExtractNode(node, reNumber);
  if (detached_.erase(node)) ++removals_;
}

// Every check, including the depth check, runs while the node is still in place, so a throw leaves
// it where it was. The node then passes through the detached store into AddNode.
void TTreeListX::MoveTo(TBaseTreeNodeX* node, TBaseTreeNodeX* target, TTreeNodeAttachModeX mode, bool reNumber) {
  if (!node || node == Root()) return;
  if (!target) return;
  if (node->owner_ != this || target->owner_ != this) throw GridLibraryError(kDifferentOwners);
  if (target == Root() && mode != namAddChildLast && mode != namAddChildFirst) return;
  if (target->IsOnParentChain(node)) throw GridLibraryError(kReferenceLoop);
  // Child modes hang the node under the target. The other modes make it the target's sibling, and
  // prepend or append against a parentless target uses the root.
  TBaseTreeNodeX* newParent = (mode == namAddChildLast || mode == namAddChildFirst) ? target : target->ListParent();
  if (!newParent && (mode == namAddLast || mode == namAddFirst)) newParent = Root();
  if (!newParent) return;
  CheckDepth(node, newParent->level_ + 1);
  if (node->ListParent()) {
    int oldIndex = -1;
    KeepDetached(Unlink(node, reNumber, oldIndex));
  }
  AddNode(node, target, mode, reNumber);
}

// A null node means the root, and a negative from means 0. A negative or too large to means the
// last child. So ReIndex(x, false, -1, -1) renumbers the whole list.
void TTreeListX::ReIndex(TBaseTreeNodeX* node, bool recurse, int from, int to) {
  if (!node) node = Root();
  if (from < 0) from = 0;
  if (to < 0 || to >= node->Count()) to = node->Count() - 1;
  for (int i = from; i <= to; ++i) {
    TBaseTreeNodeX* child = node->GetItem(i);
    child->index_ = i;
    if (recurse) ReIndex(child, true, -1, -1);
  }
}

void TTreeListX::SortData(qintptr parameter, bool recurse, const TBaseTreeNodeX::Comparison& comparison) {
  Root()->SortData(parameter, recurse, comparison);
}

// A null node or a node without children answers nullptr.
TBaseTreeNodeX* TTreeListX::GetFirstChild(const TBaseTreeNodeX* node) const {
  return node && node->Count() > 0 ? node->GetItem(0) : nullptr;
}

TBaseTreeNodeX* TTreeListX::GetLastChild(const TBaseTreeNodeX* node) const {
  return node && node->Count() > 0 ? node->GetItem(node->Count() - 1) : nullptr;
}

// Both sibling lookups go through PositionOf, so a stale Index still finds the right neighbour.
TBaseTreeNodeX* TTreeListX::GetPrevSibling(const TBaseTreeNodeX* node) const {
  if (!node || !node->ListParent()) return nullptr;
  const int position = PositionOf(node->ListParent(), node);
  return position > 0 ? node->ListParent()->GetItem(position - 1) : nullptr;
}

TBaseTreeNodeX* TTreeListX::GetNextSibling(const TBaseTreeNodeX* node) const {
  if (!node || !node->ListParent()) return nullptr;
  const int position = PositionOf(node->ListParent(), node);
  // The position >= 0 guard makes a node that is not in its parent's list answer nullptr.
  return position >= 0 && position + 1 < node->ListParent()->Count() ? node->ListParent()->GetItem(position + 1) : nullptr;
}

// The deepest last descendant. It is nullptr when the node has no children.
TBaseTreeNodeX* TTreeListX::GetLast(const TBaseTreeNodeX* node) const {
  if (!node) node = Root();
  TBaseTreeNodeX* last = GetLastChild(node);
  while (last && last->Count() > 0) last = GetLastChild(last);
  return last;
}

// Pre-order: first the first child, then the next sibling of the nearest ancestor that has one.
// The root is answered as is.
TBaseTreeNodeX* TTreeListX::GetNext(TBaseTreeNodeX* node) const {
  if (!node || node == Root()) return node;
  if (node->Count() > 0) return node->GetItem(0);
  for (TBaseTreeNodeX* n = node; n && n != Root(); n = n->ListParent())
    if (TBaseTreeNodeX* sibling = GetNextSibling(n)) return sibling;
  return nullptr;
}

// The previous sibling's deepest last descendant, else the parent. A first child of the root
// answers nullptr.
TBaseTreeNodeX* TTreeListX::GetPrevious(TBaseTreeNodeX* node) const {
  if (!node || node == Root()) return node;
  if (TBaseTreeNodeX* sibling = GetPrevSibling(node)) {
    TBaseTreeNodeX* last = GetLast(sibling);
    return last ? last : sibling;
  }
  return node->ListParent() == Root() ? nullptr : node->ListParent();
}

// A null node means the root.
bool TTreeListX::HasChildren(const TBaseTreeNodeX* node) const { return (node ? node : Root())->Count() > 0; }

// Looks only at the root's direct children.
TBaseTreeNodeX* TTreeListX::GetFirstVisible() const {
  for (int i = 0; i < Root()->Count(); ++i)
    if (Root()->GetItem(i)->visible_) return Root()->GetItem(i);
  return nullptr;
}

// Only the ancestors are checked, not the node's own visible_ flag.
bool TTreeListX::IsNodeShown(const TBaseTreeNodeX* node, bool expandedOnly) const {
  if (!node || node == Root()) return false;
  for (const TBaseTreeNodeX* a = node->ListParent(); a && a != Root(); a = a->ListParent())
    if (!a->visible_ || (expandedOnly && !a->expanded_)) return false;
  return true;
}

// Answers the root when no ancestor is shown.
TBaseTreeNodeX* TTreeListX::GetShownAncestor(TBaseTreeNodeX* node, bool expandedOnly) const {
  if (!node) return nullptr;  // nothing to climb from
  TBaseTreeNodeX* a = node;
  for (;;) {
    // At least one step up, and on through collapsed ancestors.
    do {
      a = a->ListParent();
    } while (a && a != Root() && expandedOnly && !a->expanded_);
    if (!a || a == Root()) return Root();
    if (a->visible_ && IsNodeShown(a, expandedOnly)) return a;
    while (a->ListParent() && a->ListParent() != Root() && (!expandedOnly || a->ListParent()->expanded_)) a = a->ListParent();
  }
}

// A node that is not shown starts from its shown ancestor. A hidden first child is skipped
// together with its subtree, and the search goes on from its siblings and then up the ancestors.
TBaseTreeNodeX* TTreeListX::GetNextVisible(TBaseTreeNodeX* node, bool expandedOnly) const {
  if (!node || node == Root()) return nullptr;
  if (!(node->visible_ && IsNodeShown(node, expandedOnly))) node = GetShownAncestor(node, expandedOnly);
  if (node->Count() > 0 && (node->expanded_ || !expandedOnly)) {
    TBaseTreeNodeX* child = node->GetItem(0);
    if (child->visible_) return child;
    node = child;  // skipped with its subtree: its siblings come next
  }
  for (TBaseTreeNodeX* n = node; n && n != Root(); n = n->ListParent()) {
    TBaseTreeNodeX* parent = n->ListParent();
    if (!parent) return nullptr;
    for (int i = PositionOf(parent, n) + 1; i < parent->Count(); ++i)
      if (parent->GetItem(i)->visible_) return parent->GetItem(i);
  }
  return nullptr;
}

// With no handler set, every expand or collapse is allowed.
bool TTreeListX::ExpandedChanging(TBaseTreeNodeX* node) { return expanding_ ? expanding_(node) : true; }

void TTreeListX::ExpandedChanged(TBaseTreeNodeX* node) {
  if (expandedNotice_) expandedNotice_(node);
}

// Here the notice does nothing.
void TTreeListX::TreeChanged(TBaseTreeNodeX*, int, int, TBaseTreeNodeX*) {}

}  // namespace velmora::grid
