/*
 * Builds the band tree of multi-level column titles and sizes it. BuildHeadTreeX first hangs one
 * leaf per column under root. It then finds a run of adjacent leaves under one parent whose
 * captions share a first "|" part, cuts that part off and moves the run under a new band that
 * takes its place. The scan repeats until no caption splits. CalcHeadTreeHeightsX afterwards walks
 * the finished tree bottom-up through a measuring callback and sets every node's height.
 */
#include "grid/data/grid/head_tree.h"

#include <algorithm>

namespace velmora::grid {

namespace {

constexpr int kBandHeight = 20;

// The first non-empty part and where the second non-empty part starts (-1 when there is none).
struct SplitX {
  QString first;
  int secondStart = -1;
};

// Leading bars are skipped: "A||B" gives first "A" and secondStart 3, "|A" gives "A" and -1. Text
// made only of bars stays whole, with -1.
SplitX SplitCaption(const QString& text) {
  SplitX s;
  int i = 0;
  const int n = int(text.size());
  while (i < n && text[i] == QLatin1Char('|')) ++i;
  const int start = i;
  while (i < n && text[i] != QLatin1Char('|')) ++i;
  s.first = text.mid(start, i - start);
  while (i < n && text[i] == QLatin1Char('|')) ++i;
  if (!s.first.isEmpty() && i < n) s.secondStart = i;
  if (s.first.isEmpty()) s.first = text;
  return s;
}

}  // namespace

int THeadTreeNode::Level() const {
  int level = 0;
  for (const THeadTreeNode* p = ParentNode; p; p = p->ParentNode) ++level;
  return level;
}

std::vector<THeadTreeNode*> BuildHeadTreeX(THeadTreeNode& root, const std::vector<HeadColumnX>& columns,
                                           const HeadTreeOptionsX& options) {
  root.Clear();
  std::vector<THeadTreeNode*> leaves;
  for (size_t i = 0; i < columns.size(); ++i) {
    const HeadColumnX& c = columns[i];
    auto node = std::make_unique<THeadTreeNode>();
    node->NodeText = c.caption;
    node->NodeHeight = options.titleRowHeight;
    // Hidden columns get -1 or 0, and the line options then shift every width by one. For example,
    // width 64 with colLines and no title lines becomes 65, with line width 0.
    node->NodeWidth = c.visible ? c.width : (options.colLines ? -1 : 0);
    node->LeafColumn = int(i);
    node->Vertical = c.vertical;
    node->MarkerRoom = (c.sortMarked ? 16 : 0) + c.filterButtonRoom;
    if (options.titleVertLines) {
      node->LineWidth = 1;
      if (!options.colLines) node->NodeWidth -= 1;
    } else {
      node->LineWidth = 0;
      if (options.colLines) node->NodeWidth += 1;
    }
    node->ParentNode = &root;
    leaves.push_back(node.get());
    root.Children.push_back(std::move(node));
  }
  // Each merge changes leaves' captions and parents, so the scan restarts from the first leaf.
  // "A|B|x" needs two passes: one for band A, one for band B.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < leaves.size() && !changed; ++i) {
      const SplitX split = SplitCaption(leaves[i]->NodeText);
      if (split.secondStart < 0) continue;
      // The run: this leaf and the following ones under the same parent with the same first part.
      THeadTreeNode* parent = leaves[i]->ParentNode;
      size_t end = i + 1;
      while (end < leaves.size() && leaves[end]->ParentNode == parent &&
             SplitCaption(leaves[end]->NodeText).first == split.first)
        ++end;
      for (size_t k = i; k < end; ++k) leaves[k]->NodeText.remove(0, split.secondStart);
      // The new band takes the run's place among its siblings.
      auto& siblings = parent->Children;
      const auto first = std::find_if(siblings.begin(), siblings.end(),
                                      [&](const auto& n) { return n.get() == leaves[i]; });
      const auto last = first + std::ptrdiff_t(end - i);
      auto band = std::make_unique<THeadTreeNode>();
      band->NodeText = split.first;
      band->NodeHeight = kBandHeight;
      band->ParentNode = parent;
      int width = 0;
      // The band's 20 pixels come off each moved node. For the width, each child adds its width
      // plus line, and one trailing line is dropped: 65+1 and 40+1 give 107, then 106.
      for (auto it = first; it != last; ++it) {
        (*it)->NodeHeight -= kBandHeight;
        (*it)->ParentNode = band.get();
        width += (*it)->NodeWidth + (*it)->LineWidth;
        band->LineWidth = (*it)->LineWidth;
        band->Children.push_back(std::move(*it));
      }
      band->NodeWidth = band->LineWidth >= 1 ? width - band->LineWidth : width;
      const auto at = siblings.erase(first, last);
      siblings.insert(at, std::move(band));
      changed = true;
    }
  }
  return leaves;
}

// Answers 0 for a leaf. A child's own height is its text measured in its width less 4 and its
// marker room, plus 6 when written upwards or vTitleMargin otherwise. A width of 0 or less adds
// nothing.
int CalcHeadTreeHeightsX(THeadTreeNode& node, const HeadTextHeightX& measure, int vTitleMargin) {
  if (node.Children.empty()) return 0;
  std::vector<int> subtree(node.Children.size());
  int total = 0;
  for (size_t i = 0; i < node.Children.size(); ++i) {
    THeadTreeNode& child = *node.Children[i];
    subtree[i] = CalcHeadTreeHeightsX(child, measure, vTitleMargin);
    int own = 0;
    if (child.NodeWidth > 0) {
      const QString text = child.NodeText.isEmpty() ? QStringLiteral(" ") : child.NodeText;
      own = measure(text, child.NodeWidth - 4 - child.MarkerRoom, child.LeafColumn) +
            (child.Vertical ? 6 : vTitleMargin);
    }
    total = std::max(total, subtree[i] + own);
  }
  for (size_t i = 0; i < node.Children.size(); ++i) {
    THeadTreeNode& child = *node.Children[i];
    // Leaves take the whole total, and a band keeps what its subtree leaves over: a total of 60
    // and a subtree of 34 give 26.
    child.NodeHeight = child.Children.empty() ? total : total - subtree[i];
  }
  return total;
}

}  // namespace velmora::grid
