// Title levels: every position climbs from its leaf, the lowest accumulated height first, until
// no position can climb; equal nodes side by side or above each other become one spanned cell.
#include "grid/data/export/export_title_levels.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/head_tree.h"

#include <algorithm>

namespace velmora::grid {

namespace {

const THeadTreeNode* FindLeaf(const THeadTreeNode& node, int column) {
  if (node.LeafColumn == column) return &node;
  for (const auto& child : node.Children) {
    if (const THeadTreeNode* found = FindLeaf(*child, column)) return found;
  }
  return nullptr;
}

}  // namespace

// Example: leaves A and B sit under group G, and G sits under the root, with equal heights. Level
// 0 is [A,B]. Both climb, so level 1 is [G,G]. G's parent is the root, so nothing climbs and the
// loop ends. At k=1, G gets ColSpan 2.
TExportTitleLevelsX BuildExportTitleLevels(const THeadTreeNode& root, const TColumnsXList& columns) {
  TExportTitleLevelsX levels;
  const int n = columns.Count();
  std::vector<const THeadTreeNode*> current;
  std::vector<int> height;
  for (int p = 0; p < n; ++p) {
    const THeadTreeNode* leaf = FindLeaf(root, columns.GetColumn(p)->Index());
    // A column with no leaf anywhere in the tree gives back the empty result, not a partial one.
    if (!leaf) return levels;
    current.push_back(leaf);
    height.push_back(leaf->NodeHeight);
  }
  // Must come before the loop: min_element on an empty height vector would give end(), which
  // cannot be dereferenced.
  if (n == 0) return levels;
  levels.Nodes.push_back(current);
  for (;;) {
    // Only positions at the lowest height climb, so a taller leaf waits. Example: heights [2,1]
    // lift only position 1, giving level 1 = [leafA, parentB]. leafA then appears on two levels
    // and later merges into RowSpan 2.
    const int lowest = *std::min_element(height.begin(), height.end());
    bool moved = false;
    for (int p = 0; p < n; ++p) {
      const THeadTreeNode* parent = current[size_t(p)]->ParentNode;
      // The tree's root is no title band.
      if (height[size_t(p)] != lowest || !parent || !parent->ParentNode) continue;
      current[size_t(p)] = parent;
      height[size_t(p)] += parent->NodeHeight;
      moved = true;
    }
    // Each stored level differs from the level below in at least one position, so the loop ends
    // once the tree is used up.
    if (!moved) break;
    levels.Nodes.push_back(current);
  }
  const int count = levels.Count();
  const auto grid = [count, n](int value) {
    return std::vector<std::vector<int>>(size_t(count), std::vector<int>(size_t(n), value));
  };
  // An owner level of -1 marks a cell that no span has claimed yet.
  levels.OwnerLevel = grid(-1);
  levels.OwnerPos = grid(-1);
  levels.RowSpan = grid(1);
  levels.ColSpan = grid(1);
  // Works from the top level down and from left to right. A node therefore claims its span at its
  // highest level, and the copies of it below are absorbed instead of starting spans of their own.
  for (int k = count - 1; k >= 0; --k) {
    for (int p = 0; p < n; ++p) {
      if (levels.OwnerLevel[size_t(k)][size_t(p)] >= 0) continue;
      const THeadTreeNode* node = levels.Nodes[size_t(k)][size_t(p)];
      int rows = 1;
      while (k - rows >= 0 && levels.Nodes[size_t(k - rows)][size_t(p)] == node) ++rows;
      int cols = 1;
      // A span widens only over equal nodes that no span above has already claimed.
      while (p + cols < n && levels.Nodes[size_t(k)][size_t(p + cols)] == node &&
             levels.OwnerLevel[size_t(k)][size_t(p + cols)] < 0) {
        ++cols;
      }
      levels.RowSpan[size_t(k)][size_t(p)] = rows;
      levels.ColSpan[size_t(k)][size_t(p)] = cols;
      // Every cell the span covers records (k, p) as its owner, so Absorbed is false only at the
      // owner cell.
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          levels.OwnerLevel[size_t(k - r)][size_t(p + c)] = k;
          levels.OwnerPos[size_t(k - r)][size_t(p + c)] = p;
        }
      }
    }
  }
  return levels;
}

}  // namespace velmora::grid
