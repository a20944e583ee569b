// The band tree of multi-level titles: captions split at "|" become bands spanning the
// adjacent columns that share the leading part. Built from plain column descriptions and
// measured through a callback, so it needs no window.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmora::grid {

class THeadTreeNode {
 public:
  QString NodeText;
  int NodeHeight = 0;
  int NodeWidth = 0;
  int MarkerRoom = 0;
  int LineWidth = 0;
  int LeafColumn = -1;  // the column index of a leaf, -1 for inner nodes
  bool Vertical = false;  // a leaf whose caption is written upwards
  bool Painted = false;
  THeadTreeNode* ParentNode = nullptr;
  std::vector<std::unique_ptr<THeadTreeNode>> Children;

  int Level() const;
  void Clear() { Children.clear(); }
};

struct HeadColumnX {
  QString caption;
  int width = 0;
  bool visible = true;
  bool sortMarked = false;
  int filterButtonRoom = 0;  // the in-title filter button's width when it is always drawn
  bool vertical = false;     // the caption is written upwards
};

struct HeadTreeOptionsX {
  int titleRowHeight = 18;
  bool colLines = true;      // dgColLines
  bool titleVertLines = true;
  int vTitleMargin = 10;
};

// Rebuilds the tree under root; answers the leaf of every column in column order.
std::vector<THeadTreeNode*> BuildHeadTreeX(THeadTreeNode& root, const std::vector<HeadColumnX>& columns,
                                           const HeadTreeOptionsX& options);
// The text height of a band's caption, word-wrapped into width; leafColumn -1 for inner bands. For
// a leaf written upwards, the caption's length instead.
using HeadTextHeightX = std::function<int(const QString& text, int width, int leafColumn)>;
// Sets every band's height and answers the total height of the tree below node.
int CalcHeadTreeHeightsX(THeadTreeNode& node, const HeadTextHeightX& measure, int vTitleMargin);

}  // namespace velmora::grid
