// The levels of multi-level titles as the HTML and RTF exports write them: one node per
// exported column position and level, from the leaves up, with the row and column spans of
// every node and the positions those spans cover.
#pragma once

#include "grid/data/grid/columns_list.h"

#include <vector>

namespace velmora::grid {

class THeadTreeNode;

struct TExportTitleLevelsX {
  // Nodes[k][p]: the node at level k (0: the leaves) over position p.
  std::vector<std::vector<const THeadTreeNode*>> Nodes;
  // The cell that writes (k, p): the level and position where its span starts.
  std::vector<std::vector<int>> OwnerLevel;
  std::vector<std::vector<int>> OwnerPos;
  std::vector<std::vector<int>> RowSpan;  // at the owner cells
  std::vector<std::vector<int>> ColSpan;
  int Count() const { return int(Nodes.size()); }
  bool Absorbed(int k, int p) const { return OwnerLevel[size_t(k)][size_t(p)] != k || OwnerPos[size_t(k)][size_t(p)] != p; }
};

// Levels over the exported columns from the grid's title tree (root); empty without leaves.
TExportTitleLevelsX BuildExportTitleLevels(const THeadTreeNode& root, const TColumnsXList& columns);

}  // namespace velmora::grid
