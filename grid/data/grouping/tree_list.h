// A small ordered in-memory tree: the tree makes and owns every node, a node keeps its children
// in order. Attaching in six modes, extracting, moving with a loop check, re-numbering, levels
// with a depth limit, sorting children by a caller's comparison, pre-order navigation and the
// walks over the nodes a grid shows. It knows nothing of datasets or grids.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velmora::grid {

class TTreeListX;

// Where node N goes relative to target T.
enum TTreeNodeAttachModeX : int {
  namAddLast = 0,        // last child of T's parent
  namAddFirst = 1,       // first child of T's parent
  namAddChildLast = 2,   // last child of T
  namAddChildFirst = 3,  // first child of T
  namInsertBefore = 4,   // before T among its siblings
  namInsertAfter = 5,    // right after T among its siblings
};

class TBaseTreeNodeX {
 public:
  // Answers negative when a goes before b, positive when after, 0 when equal.
  using Comparison = std::function<int(TBaseTreeNodeX* a, TBaseTreeNodeX* b, qintptr parameter)>;

  TBaseTreeNodeX(TTreeListX* owner, const QString& text, qintptr data);
  virtual ~TBaseTreeNodeX();
  TBaseTreeNodeX(const TBaseTreeNodeX&) = delete;
  TBaseTreeNodeX& operator=(const TBaseTreeNodeX&) = delete;

  qintptr Data() const { return data_; }
  bool Expanded() const { return expanded_; }
  int Index() const { return index_; }
  int Level() const { return level_; }
  TTreeListX* Owner() const { return owner_; }
  // Kept when the node is extracted, as Index and Level are.
  TBaseTreeNodeX* Parent() const { return parent_; }
  const QString& Text() const { return text_; }
  void SetText(const QString& text) { text_ = text; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  int Count() const { return int(items_.size()); }
  TBaseTreeNodeX* GetItem(int index) const { return items_.at(size_t(index)).get(); }
  TBaseTreeNodeX* Items(int index) const { return GetItem(index); }

  // Raise "TBaseTreeNodeX.Add: Tree nodes can not has different Owners" for a node of another
  // tree, the list unchanged and the node left with its caller.
  int Add(std::unique_ptr<TBaseTreeNodeX>&& child);
  void Insert(int index, std::unique_ptr<TBaseTreeNodeX>&& child);
  // Takes the child at the index out of the list, without destroying it.
  std::unique_ptr<TBaseTreeNodeX> Delete(int index);
  void Exchange(int i, int j);
  // Raises "TBaseTreeNodeX.SetLevel: Max level exceed - " + MaxLevel when the node or its
  // deepest descendant would go past the limit; then no level has changed.
  void SetLevel(int level);
  void SetExpanded(bool value);
  // True when the given node is this node or one of its ancestors below the root.
  bool IsOnParentChain(const TBaseTreeNodeX* node) const;
  // How many levels the subtree reaches below this node (0 for a leaf).
  int SubtreeHeight() const;

  virtual bool ExpandedChanging();
  // Empties the child list; the children go to the tree's detached nodes.
  virtual void Clear();
  virtual void ExpandedChanged();
  virtual void SortData(qintptr parameter, bool recurse, const Comparison& comparison);

 protected:
  // Quicksort of positions lo..hi, as the tree always did it (not stable).
  void SortRange(int lo, int hi, qintptr parameter, const Comparison& comparison);
  // Every child's Index := its position.
  void RenumberChildren();

 private:
  friend class TTreeListX;

  void StoreLevels(int level);
  // The parent whose list holds this node: none once extracted.
  TBaseTreeNodeX* ListParent() const { return extracted_ ? nullptr : parent_; }

  TTreeListX* owner_;
  TBaseTreeNodeX* parent_ = nullptr;
  std::vector<std::unique_ptr<TBaseTreeNodeX>> items_;
  QString text_;
  qintptr data_;
  int index_ = -1;
  int level_ = 0;
  bool expanded_ = false;
  bool visible_ = true;
  bool extracted_ = false;
};

class TTreeListX {
 public:
  using NodeFactory = std::function<std::unique_ptr<TBaseTreeNodeX>(TTreeListX* owner, const QString& text, qintptr data)>;
  using NodeCallback = std::function<bool(TBaseTreeNodeX* node)>;
  using NodeNotice = std::function<void(TBaseTreeNodeX* node)>;

  // Every node, the root included, is made by the factory (a plain TBaseTreeNodeX without one).
  explicit TTreeListX(NodeFactory factory = {});
  virtual ~TTreeListX();
  TTreeListX(const TTreeListX&) = delete;
  TTreeListX& operator=(const TTreeListX&) = delete;

  TBaseTreeNodeX* Root() const { return root_.get(); }
  int MaxLevel() const { return maxLevel_; }
  void SetMaxLevel(int level) { maxLevel_ = level; }
  void SetExpandingCallback(NodeCallback callback) { expanding_ = std::move(callback); }
  void SetExpandedCallback(NodeNotice callback) { expandedNotice_ = std::move(callback); }

  // A detached node: no parent, index -1, level 0. The tree holds it until it is attached.
  TBaseTreeNodeX* NewNode(const QString& text, qintptr data);
  TBaseTreeNodeX* AddChild(const QString& text, TBaseTreeNodeX* parent, qintptr data);
  // Attaches a detached node of this tree. Owner, depth and a place inside the node's own
  // subtree ("Reference-loop found") are checked before anything changes: a refused attach
  // leaves node and tree as they were.
  void AddNode(TBaseTreeNodeX* node, TBaseTreeNodeX* target, TTreeNodeAttachModeX mode, bool reNumber);
  // Detaches a node: it leaves its parent's list (found by identity, whatever its Index says)
  // and keeps its Parent, Index and Level. A node without parent is left alone.
  void ExtractNode(TBaseTreeNodeX* node, bool reNumber);
  void DeleteChildren(TBaseTreeNodeX* node);
  void DeleteNode(TBaseTreeNodeX* node, bool reNumber);
  // Every node but the root.
  virtual void Clear() { DeleteChildren(Root()); }
  // Raises "Reference-loop found" onto the node itself or into its own subtree; a move past
  // the depth limit raises before anything changes too.
  virtual void MoveTo(TBaseTreeNodeX* node, TBaseTreeNodeX* target, TTreeNodeAttachModeX mode, bool reNumber);
  void ReIndex(TBaseTreeNodeX* node, bool recurse, int from, int to);
  virtual void SortData(qintptr parameter, bool recurse, const TBaseTreeNodeX::Comparison& comparison);

  TBaseTreeNodeX* GetFirstChild(const TBaseTreeNodeX* node) const;
  TBaseTreeNodeX* GetLastChild(const TBaseTreeNodeX* node) const;
  TBaseTreeNodeX* GetPrevSibling(const TBaseTreeNodeX* node) const;
  TBaseTreeNodeX* GetNextSibling(const TBaseTreeNodeX* node) const;
  TBaseTreeNodeX* GetFirst() const { return GetFirstChild(Root()); }
  TBaseTreeNodeX* GetLast(const TBaseTreeNodeX* node = nullptr) const;
  TBaseTreeNodeX* GetNext(TBaseTreeNodeX* node) const;
  TBaseTreeNodeX* GetPrevious(TBaseTreeNodeX* node) const;
  bool HasChildren(const TBaseTreeNodeX* node = nullptr) const;
  TBaseTreeNodeX* GetFirstVisible() const;
  bool IsNodeShown(const TBaseTreeNodeX* node, bool expandedOnly) const;
  TBaseTreeNodeX* GetShownAncestor(TBaseTreeNodeX* node, bool expandedOnly) const;
  TBaseTreeNodeX* GetNextVisible(TBaseTreeNodeX* node, bool expandedOnly) const;

  // How many nodes the tree holds that are not attached (for checks).
  int DetachedCount() const { return int(detached_.size()); }
  // Grows whenever a node leaves the tree, so that a holder of a node can tell whether it may
  // still be there.
  quint64 RemovalCount() const { return removals_; }

  virtual bool ExpandedChanging(TBaseTreeNodeX* node);
  virtual void ExpandedChanged(TBaseTreeNodeX* node);

 protected:
  // Operation 0 after an attach (old index -1, no old parent), 1 after an extraction.
  virtual void TreeChanged(TBaseTreeNodeX* node, int operation, int oldIndex, TBaseTreeNodeX* oldParent);

 private:
  friend class TBaseTreeNodeX;

  std::unique_ptr<TBaseTreeNodeX> MakeNode(const QString& text, qintptr data);
  std::unique_ptr<TBaseTreeNodeX> TakeDetached(TBaseTreeNodeX* node);
  void KeepDetached(std::unique_ptr<TBaseTreeNodeX> node);
  // Raises the level error unless a subtree as deep as node's fits at level.
  void CheckDepth(const TBaseTreeNodeX* node, int level) const;
  // Takes a node out of its parent's list by identity.
  std::unique_ptr<TBaseTreeNodeX> Unlink(TBaseTreeNodeX* node, bool reNumber, int& oldIndex);
  void Attach(std::unique_ptr<TBaseTreeNodeX> node, TBaseTreeNodeX* target, TTreeNodeAttachModeX mode, bool reNumber);

  NodeFactory factory_;
  std::unique_ptr<TBaseTreeNodeX> root_;
  std::unordered_map<const TBaseTreeNodeX*, std::unique_ptr<TBaseTreeNodeX>> detached_;
  int maxLevel_ = 1000;
  quint64 removals_ = 0;
  NodeCallback expanding_;
  NodeNotice expandedNotice_;
};

}  // namespace velmora::grid
