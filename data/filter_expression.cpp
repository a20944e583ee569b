// Filter text: a recursive-descent parser into a small tree and a three-valued evaluation
// (true, false, unknown) over one record's values.
#include "data/filter_expression.h"

#include "data/data_types.h"

#include <algorithm>

namespace velmora {

namespace {

// Unknown comes from Null operands and from values Variant::Compare cannot order. Matches accepts
// only True, so Unknown excludes a record just as False does.
enum class Tri { False, True, Unknown };

// Negating Unknown stays Unknown, so NOT over a Null comparison still excludes the record.
Tri Not(Tri t) { return t == Tri::Unknown ? t : (t == Tri::True ? Tri::False : Tri::True); }

// Only ASCII a-z is upper-cased, by subtracting 32. Accented and other non-ASCII letters compare
// by their exact code unit, so case is ignored for ASCII only.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

// Compares folded UTF-16 code units in order, not by locale. A text that is a prefix of the other
// sorts first ("abc" before "ABCD"). Folding to upper case puts "_" (95) after the letters, so
// "a_" is greater than "aZ".
int CompareTextNoCase(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = Fold(a[i].unicode()), y = Fold(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Finds the first character that folding would change. When there is none, the text is returned as
// given; otherwise a copy is rewritten from that character on.
QString FoldTextNoCase(const QString& text) {
  const qsizetype first = std::find_if(text.begin(), text.end(), [](QChar c) { return Fold(c.unicode()) != c.unicode(); }) - text.begin();
  if (first == text.size()) return text;
  QString folded = text;
  for (qsizetype i = first; i < folded.size(); ++i) folded[i] = QChar(Fold(folded[i].unicode()));
  return folded;
}

// Both % and * match any run of characters, including an empty one. There is no single-character
// wildcard, and letters match through Fold. On a mismatch the scan goes back to the latest
// wildcard and lets it take one more text character: "abcd" against "a%d" retries at b and c
// before d matches.
bool LikeMatch(QStringView text, QStringView pattern) {
  auto wild = [](QChar c) { return c == u'%' || c == u'*'; };
  qsizetype i = 0, j = 0, star = -1, mark = 0;
  while (i < text.size()) {
    if (j < pattern.size() && wild(pattern[j])) {
      star = j++;
      mark = i;
    } else if (j < pattern.size() && Fold(pattern[j].unicode()) == Fold(text[i].unicode())) {
      ++i;
      ++j;
    } else if (star >= 0) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < pattern.size() && wild(pattern[j])) ++j;
  // Trailing wildcards were skipped just above, so "ab%" matches "ab"; any other pattern left over
  // means no match.
  return j == pattern.size();
}

// One struct serves every kind: Or and And hold any number of children, Not and IsNull one,
// Compare and Like two (left side, then right side or pattern). index stays -1 until Bind resolves
// name.
struct FilterExpression::Node {
  enum class Kind { Or, And, Not, Compare, IsNull, Like, Field, Literal } kind;
  std::vector<std::unique_ptr<Node>> children;
  Op op = Op::Eq;
  bool negated = false;
  QString name;  // Field
  int index = -1;
  Variant value;  // Literal

  Variant Value(const std::vector<Variant>& values) const {
    if (kind == Kind::Literal) return value;
    // An unbound or out-of-range field reads as Null, so an unknown name makes its conditions
    // Unknown instead of raising an error.
    if (index < 0 || size_t(index) >= values.size()) return Variant::Null();
    return values[size_t(index)];
  }

  Tri Eval(const std::vector<Variant>& values) const {
    switch (kind) {
      // Or returns True at the first True child; otherwise any Unknown child makes the result
      // Unknown. So Unknown OR True is True, and Unknown OR False is Unknown. And mirrors this
      // with False.
      case Kind::Or: {
        Tri result = Tri::False;
        for (const auto& c : children) {
          const Tri t = c->Eval(values);
          if (t == Tri::True) return t;
          if (t == Tri::Unknown) result = t;
        }
        return result;
      }
      case Kind::And: {
        Tri result = Tri::True;
        for (const auto& c : children) {
          const Tri t = c->Eval(values);
          if (t == Tri::False) return t;
          if (t == Tri::Unknown) result = t;
        }
        return result;
      }
      case Kind::Not: return velmora::Not(children[0]->Eval(values));
      case Kind::IsNull: {
        // IS NULL never yields Unknown; negated serves both IS NOT NULL and <> NULL.
        const bool isNull = children[0]->Value(values).IsEmpty();
        return (isNull != negated) ? Tri::True : Tri::False;
      }
      case Kind::Like: {
        const Variant a = children[0]->Value(values), p = children[1]->Value(values);
        // A Null on either side makes LIKE and NOT LIKE both Unknown, so a record with a Null
        // passes neither.
        if (a.IsEmpty() || p.IsEmpty()) return Tri::Unknown;
        const bool match = LikeMatch(a.ToString(), p.ToString());
        return (match != negated) ? Tri::True : Tri::False;
      }
      case Kind::Compare: {
        const Variant a = children[0]->Value(values), b = children[1]->Value(values);
        if (a.IsEmpty() || b.IsEmpty()) return Tri::Unknown;
        int c;
        // Two strings compare without case. Any other pair goes to Variant::Compare, and a pair it
        // cannot order (vrNotEqual) is Unknown, even for <>.
        if (a.type() == Variant::Type::String && b.type() == Variant::Type::String) {
          c = CompareTextNoCase(a.AsStringRef(), b.AsStringRef());
        } else {
          const VariantRelation r = Variant::Compare(a, b);
          if (r == vrNotEqual) return Tri::Unknown;
          c = r == vrLessThan ? -1 : (r == vrGreaterThan ? 1 : 0);
        }
        bool result = false;
        switch (op) {
          case Op::Eq: result = c == 0; break;
          case Op::Ne: result = c != 0; break;
          case Op::Lt: result = c < 0; break;
          case Op::Gt: result = c > 0; break;
          case Op::Le: result = c <= 0; break;
          case Op::Ge: result = c >= 0; break;
        }
        return result ? Tri::True : Tri::False;
      }
      // The parser places Field and Literal nodes only as operands of a condition, never as a
      // condition of their own.
      case Kind::Field:
      case Kind::Literal: break;
    }
    return Tri::Unknown;
  }

  // Must run before Matches, since unbound fields read as Null. The callback's answer is stored as
  // given, so a negative index also reads as Null.
  void Bind(const std::function<int(const QString&)>& fieldIndex) {
    if (kind == Kind::Field) index = fieldIndex(name);
    for (auto& c : children) c->Bind(fieldIndex);
  }
};

namespace {

using Node = FilterExpression::Node;

std::unique_ptr<Node> MakeNode(Node::Kind kind) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  return node;
}

// Grammar, lowest precedence first: Expr is Terms joined by OR, Term is Factors joined by AND, and
// Factor is NOT Factor, a parenthesised Expr or a Condition. So "a=1 OR b=2 AND c=3" parses as a=1
// OR (b=2 AND c=3). text_ is a reference, so the parser must not outlive the text.
class Parser {
 public:
  explicit Parser(const QString& text) : text_(text) {}

  std::unique_ptr<Node> ParseAll() {
    auto root = Expr();
    SkipBlanks();
    // Positions in messages are 1-based.
    if (pos_ < text_.size()) Fail(QStringLiteral("unexpected text at position %1").arg(pos_ + 1));
    return root;
  }

 private:
  [[noreturn]] void Fail(const QString& reason) const {
    throw DataSetError(QStringLiteral("Error in filter expression: %1 (%2)").arg(text_, reason));
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
  }

  // The word at the position (letters, digits, "_"), without consuming it.
  QStringView PeekWord() {
    SkipBlanks();
    qsizetype end = pos_;
    while (end < text_.size() && IsNameChar(text_[end])) ++end;
    return QStringView(text_).mid(pos_, end - pos_);
  }

  // PeekWord reads the whole run of name characters, so the keyword must match the entire word:
  // "ORDER" is not OR, but "or" is.
  bool TakeKeyword(QStringView keyword) {
    const QStringView word = PeekWord();
    if (word.compare(keyword, Qt::CaseInsensitive) != 0) return false;
    pos_ += word.size();
    return true;
  }

  bool TakeChar(QChar c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::unique_ptr<Node> Expr() {
    auto first = Term();
    // The OR is only peeked at here; the loop below consumes it and each following one, building
    // one flat Or node rather than a nested chain.
    if (PeekWord().compare(u"OR", Qt::CaseInsensitive) != 0) return first;
    auto node = MakeNode(Node::Kind::Or);
    node->children.push_back(std::move(first));
    while (TakeKeyword(u"OR")) node->children.push_back(Term());
    return node;
  }

  std::unique_ptr<Node> Term() {
    auto first = Factor();
    if (PeekWord().compare(u"AND", Qt::CaseInsensitive) != 0) return first;
    auto node = MakeNode(Node::Kind::And);
    node->children.push_back(std::move(first));
    while (TakeKeyword(u"AND")) node->children.push_back(Factor());
    return node;
  }

  std::unique_ptr<Node> Factor() {
    // Nesting is bounded so that odd text cannot exhaust the stack (parse, evaluation and
    // freeing of the tree all recurse over it).
    if (++depth_ > kMaxDepth) Fail(QStringLiteral("nested more than %1 levels").arg(kMaxDepth));
    // Every NOT and every opening parenthesis passes through Factor, so kMaxDepth limits both
    // kinds of nesting together.
    auto node = FactorBody();
    --depth_;
    return node;
  }

  std::unique_ptr<Node> FactorBody() {
    if (TakeKeyword(u"NOT")) {
      auto node = MakeNode(Node::Kind::Not);
      node->children.push_back(Factor());
      return node;
    }
    if (TakeChar(u'(')) {
      auto inner = Expr();
      if (!TakeChar(u')')) Fail(QStringLiteral("\")\" expected at position %1").arg(pos_ + 1));
      return inner;
    }
    return Condition();
  }

  // After the left operand comes IS [NOT] NULL, or else an optional NOT that must lead to LIKE, or
  // else a comparison operator.
  std::unique_ptr<Node> Condition() {
    auto left = Operand();
    if (TakeKeyword(u"IS")) {
      auto node = MakeNode(Node::Kind::IsNull);
      node->negated = TakeKeyword(u"NOT");
      if (!TakeKeyword(u"NULL")) Fail(QStringLiteral("NULL expected after IS"));
      node->children.push_back(std::move(left));
      return node;
    }
    const bool negated = TakeKeyword(u"NOT");
    if (TakeKeyword(u"LIKE")) {
      auto node = MakeNode(Node::Kind::Like);
      node->negated = negated;
      node->children.push_back(std::move(left));
      node->children.push_back(Operand());
      return node;
    }
    if (negated) Fail(QStringLiteral("LIKE expected after NOT"));
    const Op op = Operator();
    auto right = Operand();
    // "= NULL" and "<> NULL" are the Null tests of the grid's filters.
    const auto isNullLiteral = [](const Node& n) {
      return n.kind == Node::Kind::Literal && n.value.IsNull();
    };
    // The Null literal may stand on either side, so "NULL = [x]" works too. Other operators
    // against NULL stay a Compare, which evaluates to Unknown.
    if ((op == Op::Eq || op == Op::Ne) && (isNullLiteral(*right) || isNullLiteral(*left))) {
      auto node = MakeNode(Node::Kind::IsNull);
      node->negated = op == Op::Ne;
      node->children.push_back(isNullLiteral(*right) ? std::move(left) : std::move(right));
      return node;
    }
    auto node = MakeNode(Node::Kind::Compare);
    node->op = op;
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return node;
  }

  // Two-character operators are tried before one-character ones, so "<=" is not read as "<"
  // followed by a stray "="; "!=" is taken as <>.
  Op Operator() {
    SkipBlanks();
    static const struct {
      const char16_t* text;
      Op op;
    } kOps[] = {{u"<=", Op::Le}, {u">=", Op::Ge}, {u"<>", Op::Ne}, {u"!=", Op::Ne},
                {u"<", Op::Lt},  {u">", Op::Gt},  {u"=", Op::Eq}};
    for (const auto& entry : kOps) {
      const QStringView t(entry.text);
      if (QStringView(text_).mid(pos_).startsWith(t)) {
        pos_ += t.size();
        return entry.op;
      }
    }
    Fail(QStringLiteral("operator expected at position %1").arg(pos_ + 1));
  }

  std::unique_ptr<Node> Operand() {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail(QStringLiteral("operand expected at the end"));
    const QChar c = text_[pos_];
    if (c == u'[') {
      // A name may hold brackets of its own: it ends at the first "]" that no further "]" or
      // name character follows.
      qsizetype close = text_.indexOf(u']', pos_ + 1);
      if (close < 0) Fail(QStringLiteral("\"]\" expected"));
      // For example, in "[a]]b] = 1" the first "]" is followed by "]", the second by "b", and the
      // third by a blank, so the name is "a]]b". When every "]" is followed by a name character,
      // the first one closes the name.
      for (qsizetype at = close; at >= 0; at = text_.indexOf(u']', at + 1)) {
        const QChar next = at + 1 < text_.size() ? text_[at + 1] : QChar();
        if (next != u']' && !next.isLetterOrNumber() && next != u'_') {
          close = at;
          break;
        }
      }
      auto node = MakeNode(Node::Kind::Field);
      node->name = text_.mid(pos_ + 1, close - pos_ - 1).trimmed();
      pos_ = close + 1;
      return node;
    }
    // Inside quotes a doubled quote stands for one, so 'O''Brien' gives O'Brien. The value is
    // always a string literal, even '5'.
    if (c == u'\'') {
      QString value;
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) Fail(QStringLiteral("quote is absent"));
        if (text_[pos_] == u'\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\'') {
            value += u'\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        value += text_[pos_++];
      }
      auto node = MakeNode(Node::Kind::Literal);
      node->value = Variant(value);
      return node;
    }
    // A sign or a point also starts a number, so a lone "-" reaches Number and fails there.
    if (c.isDigit() || c == u'.' || c == u'-' || c == u'+') return Number();
    const QStringView word = PeekWord();
    if (word.isEmpty()) Fail(QStringLiteral("operand expected at position %1").arg(pos_ + 1));
    pos_ += word.size();
    auto node = MakeNode(Node::Kind::Literal);
    // Bare words other than NULL, TRUE and FALSE are field names, which without brackets can hold
    // only letters, digits and "_".
    if (word.compare(u"NULL", Qt::CaseInsensitive) == 0) {
      node->value = Variant::Null();
    } else if (word.compare(u"TRUE", Qt::CaseInsensitive) == 0) {
      node->value = Variant(true);
    } else if (word.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
      node->value = Variant(false);
    } else {
      node->kind = Node::Kind::Field;
      node->name = word.toString();
    }
    return node;
  }

  // A literal stays qint64 when it has no point or exponent and fits; otherwise it is read as
  // double. So "42" is an integer, "4.2" and "1e3" are doubles, a twenty-digit number becomes a
  // double, and "1.2.3" fails.
  std::unique_ptr<Node> Number() {
    const qsizetype start = pos_;
    if (text_[pos_] == u'-' || text_[pos_] == u'+') ++pos_;
    bool fraction = false;
    while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == u'.')) {
      fraction |= text_[pos_] == u'.';
      ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == u'e' || text_[pos_] == u'E')) {
      fraction = true;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == u'-' || text_[pos_] == u'+')) ++pos_;
      while (pos_ < text_.size() && text_[pos_].isDigit()) ++pos_;
    }
    const QString literal = text_.mid(start, pos_ - start);
    bool ok = false;
    auto node = MakeNode(Node::Kind::Literal);
    if (!fraction) {
      const qint64 i = literal.toLongLong(&ok);
      if (ok) node->value = Variant(i);
    }
    if (!ok) {
      const double d = literal.toDouble(&ok);
      if (!ok) Fail(QStringLiteral("\"%1\" is not a number").arg(literal));
      node->value = Variant(d);
    }
    return node;
  }

  static constexpr int kMaxDepth = 200;
  const QString& text_;
  qsizetype pos_ = 0;
  int depth_ = 0;
};

}  // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::Parse(const QString& text) {
  std::unique_ptr<FilterExpression> expression(new FilterExpression);
  // Blank text leaves root_ empty. A parse error throws DataSetError, and the unique_ptr frees the
  // half-built expression.
  if (!text.trimmed().isEmpty()) expression->root_ = Parser(text).ParseAll();
  return expression;
}

void FilterExpression::Bind(const std::function<int(const QString&)>& fieldIndex) {
  if (root_) root_->Bind(fieldIndex);
}

bool FilterExpression::Matches(const std::vector<Variant>& values) const {
  // With no root every record matches; otherwise only True passes.
  return !root_ || root_->Eval(values) == Tri::True;
}

}  // namespace velmora
