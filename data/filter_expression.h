// The dataset's filter text, parsed once and evaluated on each record in memory: the
// conditions the grid's filter builders write ("[F] = 'x'", "[F] <> NULL", " Not ( [F] Like
// 'a%')", "( [A] = 1 AND [B] = 2 )", "[F] like '*ab*' OR [G] like '*ab*'") and the like.
#pragma once

#include "data/variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

// Grammar (keywords without case):
//   expr      := term { OR term }
//   term      := factor { AND factor }
//   factor    := NOT factor | "(" expr ")" | condition
//   condition := operand ( op operand | IS [NOT] NULL | [NOT] LIKE operand )
//   op        := = | <> | != | < | > | <= | >=
//   operand   := [field name] | bare field name | 'text' ('' for ') | number | NULL
// "= NULL" and "<> NULL" test for Null. Text compares with A-Z folded; LIKE takes % and * for
// any run of characters. A comparison with Null (other than the Null tests) is unknown, and a
// record passes only a condition that is true, so NOT over an unknown is still unknown.
class FilterExpression {
 public:
  ~FilterExpression();

  // Raises DataSetError "Error in filter expression: <text>" with the reason.
  static std::unique_ptr<FilterExpression> Parse(const QString& text);

  // Binds field names to value indexes; raises DataSetError "Field 'x' not found".
  void Bind(const std::function<int(const QString&)>& fieldIndex);
  // The expression on one record's values (Bind first).
  bool Matches(const std::vector<Variant>& values) const;

  struct Node;

 private:
  FilterExpression();
  std::unique_ptr<Node> root_;
};

// Text comparison of the data layer: letters A-Z folded, everything else by UTF-16 unit.
int CompareTextNoCase(QStringView a, QStringView b);
// The text as CompareTextNoCase sees it (a-z as A-Z): two folded texts compared by UTF-16 unit
// are in its order. Shares the text when there is nothing to fold.
QString FoldTextNoCase(const QString& text);
// LIKE: % and * match any run (also empty), every other character itself, A-Z folded.
bool LikeMatch(QStringView text, QStringView pattern);

}  // namespace velmora
