// The tokenizer and parser of the column filter language.
#include "grid/data/grid/st_filter_expression.h"

#include "grid/base/tools/value_helpers.h"

#include "foundation/text/format.h"
#include "foundation/text/quoting.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace velmora::grid {
namespace {

struct OperatorTexts {
  const char* sql;
  const char* display;
};

constexpr OperatorTexts kOperatorTexts[] = {
    {"", ""},          {"=", "="},          {"<>", "<>"},            {">", ">"},         {"<", "<"},
    {">=", ">="},      {"<=", "<="},        {"LIKE", "~"},           {"NOT LIKE", "!~"}, {"IN", "In"},
    {"NOT IN", "!In"}, {"IS NULL", "Null"}, {"IS NOT NULL", "Null"}, {"AND", "AND"},     {"OR", "OR"},
    {"", ""},          {"= NULL", "Null"},  {"<> NULL", "Null"},
};

// The keywords; NOT only ever combines with the token after it. The localisable words of the
// language ("Not", "AND", "OR", "In", "Null"; like has none) fold to these same words.
enum class Word : quint8 { None, Not, And, Or, Like, In, Null };

struct Keyword {
  const char* text;
  Word word;
};

constexpr Keyword kKeywords[] = {{"NOT", Word::Not}, {"AND", Word::And},   {"OR", Word::Or},
                                 {"LIKE", Word::Like}, {"IN", Word::In}, {"NULL", Word::Null}};

constexpr char16_t kWordBreaks[] = u" !\"&'()+,-.<=>|~";

bool BreaksWord(QChar c) {
  if (c.unicode() < 32) return true;
  for (char16_t b : kWordBreaks)
    if (b && c.unicode() == b) return true;
  return false;
}

// The keyword at position and its length; Word::None when the word there is none.
Word KeywordAt(const QString& text, int position, int& length) {
  int end = position;
  while (end < text.size() && !BreaksWord(text[end])) ++end;
  length = end - position;
  if (length == 0) return Word::None;
  const QString upper = text.mid(position, length).toUpper();
  for (const Keyword& k : kKeywords)
    if (upper == QLatin1String(k.text)) return k.word;
  return Word::None;
}

void SkipBlanks(const QString& text, int& position) {
  while (position < text.size() && text[position] == QLatin1Char(' ')) ++position;
}

[[noreturn]] void Raise(const char* resource, const QString& text) {
  throw GridLibraryError(QString::fromLatin1(resource) + text);
}

// Whether an operator token (kinds 1 to 14) begins at position; reads nothing.
bool OperatorBegins(const QString& text, int position) {
  if (position >= text.size()) return false;
  int length = 0;
  switch (text[position].unicode()) {
    case u'&': case u'<': case u'=': case u'>': case u'|': case u'~':
      return true;
    case u'!':
      if (position + 1 < text.size() && text[position + 1] == QLatin1Char('=')) return true;
      length = 1;
      break;
    default:
      if (const Word word = KeywordAt(text, position, length); word != Word::Not) return word != Word::None;
      break;
  }
  // NOT ("!" or the word) counts only with LIKE, IN or NULL after it.
  int next = position + length;
  SkipBlanks(text, next);
  if (next < text.size() && text[next] == QLatin1Char('~')) return true;
  const Word after = KeywordAt(text, next, length);
  return after == Word::Like || after == Word::In || after == Word::Null;
}

// One value: quoted text, or the unquoted run up to a bracket, a list comma or a blank before
// an operator. Null for an empty unquoted run.
Variant ReadValue(const QString& text, int& position, bool listsAllowed, bool& quoted) {
  quoted = false;
  if (position < text.size() && text[position] == QLatin1Char('\'')) {
    quoted = true;
    QString value;
    int i = position + 1;
    for (;;) {
      if (i >= text.size()) Raise("Quote is absent: ", text);
      if (text[i] == QLatin1Char('\'')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
          value += QLatin1Char('\'');
          i += 2;
          continue;
        }
        break;
      }
      value += text[i++];
    }
    position = i + 1;
    return Variant(value);
  }
  int end = position;
  while (end < text.size()) {
    const QChar c = text[end];
    if (c == QLatin1Char('(') || c == QLatin1Char(')')) break;
    if (listsAllowed && c == QLatin1Char(',')) break;
    if (c == QLatin1Char(' ')) {
      int next = end;
      SkipBlanks(text, next);
      if (OperatorBegins(text, next)) break;
    }
    ++end;
  }
  const QString value = text.mid(position, end - position);
  position = end;
  return value.isEmpty() ? Variant::Null() : Variant(value);
}

// A value or a list of values; kind fopNoneX for Null, fopInX for a list, else fopValueX.
void ReadValues(const QString& text, int& position, TSTFilterOperatorX& kind, Variant& value, bool listsAllowed) {
  std::vector<Variant> values;
  for (;;) {
    bool quoted = false;
    Variant one = ReadValue(text, position, listsAllowed, quoted);
    if (one.IsNull()) {
      if (values.empty()) {
        kind = fopNoneX;
        value = one;
        return;
      }
      break;
    }
    values.push_back(std::move(one));
    if (!listsAllowed || position >= text.size() || text[position] != QLatin1Char(',')) break;
    // "In ('x', 'y')": the blanks after a comma separate, else the quotes would be text.
    ++position;
    SkipBlanks(text, position);
  }
  if (values.size() > 1) {
    kind = fopInX;
    value = Variant(std::move(values));
  } else {
    kind = fopValueX;
    value = std::move(values.front());
  }
}

}  // namespace

QString FilterOperatorSqlText(TSTFilterOperatorX op) {
  return QString::fromLatin1(kOperatorTexts[op < std::size(kOperatorTexts) ? op : 0].sql);
}

QString FilterOperatorDisplayText(TSTFilterOperatorX op) {
  return QString::fromLatin1(kOperatorTexts[op < std::size(kOperatorTexts) ? op : 0].display);
}

void ReadFilterToken(const QString& text, int& position, TSTFilterOperatorX& kind, Variant& value,
                     bool listsAllowed) {
  value = Variant(QString());
  kind = fopNoneX;
  if (position >= text.size()) return;
  const QChar c = text[position];
  const QChar next = position + 1 < text.size() ? text[position + 1] : QChar();
  Word word = Word::None;
  int consumed = 0;
  switch (c.unicode()) {
    case u'\'':
      ReadValues(text, position, kind, value, listsAllowed);
      if (kind == fopNoneX) kind = fopValueX;  // '' is an empty text, not Null
      return;
    case u'!':
      if (next == QLatin1Char('=')) {
        kind = fopNotEqualX;
        consumed = 2;
      } else {
        word = Word::Not;
        consumed = 1;
      }
      break;
    case u'&': word = Word::And; consumed = 1; break;
    case u'(': ++position; return;
    case u'<':
      kind = next == QLatin1Char('=') ? fopLessOrEqualX : next == QLatin1Char('>') ? fopNotEqualX : fopLessThanX;
      consumed = kind == fopLessThanX ? 1 : 2;
      break;
    case u'=': kind = fopEqualX; consumed = 1; break;
    case u'>':
      kind = next == QLatin1Char('=') ? fopGreaterOrEqualX : fopGreaterThanX;
      consumed = kind == fopGreaterThanX ? 1 : 2;
      break;
    case u'|': word = Word::Or; consumed = 1; break;
    case u'~': word = Word::Like; consumed = 1; break;
    default:
      word = KeywordAt(text, position, consumed);
      if (word == Word::None) {
        ReadValues(text, position, kind, value, listsAllowed);
        return;
      }
      break;
  }
  position += consumed;
  SkipBlanks(text, position);
  switch (word) {
    case Word::None: return;
    case Word::And: kind = fopAndX; return;
    case Word::Or: kind = fopOrX; return;
    case Word::Like: kind = fopLikeX; return;
    case Word::Null: kind = fopNullX; return;
    case Word::In:
      if (position >= text.size() || text[position] != QLatin1Char('(')) Raise("'(' expected: ", text);
      ++position;
      kind = fopInX;
      return;
    case Word::Not: {
      TSTFilterOperatorX after = fopNoneX;
      Variant ignored;
      ReadFilterToken(text, position, after, ignored, listsAllowed);
      // A bare value list also reads as kind IN: only the keyword negates.
      if (after == fopLikeX)
        kind = fopNotLikeX;
      else if (after == fopInX && !ignored.IsArray())
        kind = fopNotInX;
      else if (after == fopNullX)
        kind = fopNotNullX;
      return;
    }
  }
}

namespace {

// The operand of an operator: its value by the data kind. NOW stays text for dates.
Variant ConvertOne(const Variant& value, TSTFilterDataKindX kind) {
  const QString text = value.ToString();
  if (kind == fdkNumberX) {
    double number = 0;
    if (!TextToFloat(text.trimmed(), number))
      throw GridLibraryError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return Variant(number);
  }
  if (kind == fdkDateTimeX) {
    if (text.compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0) return value;
    QDateTime moment;
    if (!ParseDateTimeText(text.trimmed(), moment))
      throw GridLibraryError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return Variant::FromDateTime(day_number::FromDateTime(moment));
  }
  return value;
}

Variant ConvertOperand(TSTFilterOperatorX op, const Variant& operand, TSTFilterDataKindX kind) {
  if (op < fopEqualX || op > fopNotInX) return Variant::Null();
  if (!operand.IsArray()) return ConvertOne(operand, kind);
  std::vector<Variant> values;
  for (const Variant& v : operand.Elements()) values.push_back(ConvertOne(v, kind));
  return Variant(std::move(values));
}

TSTFilterOperatorX MapDefaultOperator(int defaultOperator) {
  if (defaultOperator >= fopEqualX && defaultOperator <= fopNotInX) return TSTFilterOperatorX(defaultOperator);
  switch (defaultOperator) {
    case fdoBeginsWithX: case fdoEndsWithX: case fdoContainsX: return fopLikeX;
    case fdoNotBeginsWithX: case fdoNotEndsWithX: case fdoNotContainsX: return fopNotLikeX;
    default: return fopNoneX;
  }
}

bool ExcludesList(int defaultOperator) {
  switch (defaultOperator) {
    case fopNotEqualX: case fopNotLikeX: case fopNotInX:
    case fdoNotBeginsWithX: case fdoNotEndsWithX: case fdoNotContainsX: return true;
    default: return false;
  }
}

// The parse on a working copy; the caller's expression takes it only at the end.
class Parser {
 public:
  Parser(const QString& text, TSTFilterExpressionX& e) : text_(text), e_(e) {}

  // False for the fallback condition's end and for a single condition.
  bool Run(int defaultOperator) {
    TSTFilterOperatorX t1;
    Variant v;
    SkipBlanks(text_, pos_);
    ReadFilterToken(text_, pos_, t1, v, lists_);
    if (t1 == fopValueX || (t1 == fopInX && v.IsArray())) {
      // A bare list is IN whatever a bare value would mean: "=" or a pattern cannot take a list.
      // A default that excludes ("<>", NOT IN, the "does not" patterns) excludes the list.
      if (v.IsArray()) {
        e_.FirstOperator = ExcludesList(defaultOperator) ? fopNotInX : fopInX;
      } else if (defaultOperator != 0) {
        e_.FirstOperator = MapDefaultOperator(defaultOperator);
        if (!v.ToString().startsWith(QLatin1Char('%'))) {
          QString s = v.ToString();
          const bool trailing = defaultOperator == fdoBeginsWithX || defaultOperator == fdoNotBeginsWithX ||
                                defaultOperator == fdoContainsX || defaultOperator == fdoNotContainsX;
          const bool leading = defaultOperator >= fdoEndsWithX && defaultOperator <= fdoNotContainsX;
          if (trailing) s += QLatin1Char('%');
          if (leading) s.prepend(QLatin1Char('%'));
          v = Variant(s);
        }
      } else {
        e_.FirstOperator = e_.DataKind == fdkStringX ? fopLikeX : fopEqualX;
      }
      e_.FirstOperand = v;
    } else if (t1 == fopNoneX) {
      Raise("Error in expression: ", text_);
    } else if (!ReadCondition(t1, e_.FirstOperator, e_.FirstOperand, false)) {
      return Fallback();
    }
    SkipBlanks(text_, pos_);
    TSTFilterOperatorX t3;
    ReadFilterToken(text_, pos_, t3, v, lists_);
    if (t3 == fopNoneX) {
      if (pos_ < text_.size()) return Fallback();
      return Finish(false);
    }
    if (t3 != fopAndX && t3 != fopOrX) Raise("Unexpected AND or OR: ", text_);
    e_.Conjunction = t3;
    SkipBlanks(text_, pos_);
    TSTFilterOperatorX t4;
    ReadFilterToken(text_, pos_, t4, v, lists_);
    if (t4 == fopNoneX) {
      if (pos_ < text_.size()) Raise("Incorrect expression: ", text_);
      return Finish(false);
    }
    if (t4 == fopValueX) {
      e_.SecondOperator = e_.DataKind == fdkStringX ? fopLikeX : fopEqualX;
      e_.SecondOperand = v;
    } else {
      ReadCondition(t4, e_.SecondOperator, e_.SecondOperand, true);
    }
    return Finish(true);
  }

  // The fallback condition: the whole text as a LIKE operand, nothing converted.
  bool Fallback() {
    e_ = TSTFilterExpressionX{e_.DataKind};
    e_.FirstOperator = fopLikeX;
    e_.FirstOperand = Variant(text_);
    return false;
  }

 private:
  // An operator and its operand. False when the text falls back to a LIKE condition.
  bool ReadCondition(TSTFilterOperatorX op, TSTFilterOperatorX& outOp, Variant& outOperand, bool second) {
    const bool in = op == fopInX || op == fopNotInX;
    if (in) lists_ = true;
    SkipBlanks(text_, pos_);
    outOp = op;
    TSTFilterOperatorX t2;
    Variant v;
    ReadFilterToken(text_, pos_, t2, v, lists_);
    if (t2 == fopNullX) {
      if (op == fopEqualX) {
        outOp = fopNullX;
      } else if (op == fopNotEqualX) {
        outOp = fopNotNullX;
      } else {
        if (second) Raise("Unexpected expression before Null: ", text_);
        return false;
      }
      return true;
    }
    if (t2 != fopValueX && !(t2 == fopInX && v.IsArray())) Raise("Unexpected expression after operator: ", text_);
    // Only IN takes a list: "=7,8" would compare with a list no condition can write.
    if (v.IsArray() && !in) Raise("Unexpected expression after operator: ", text_);
    outOperand = v;
    if (in && !second) {
      SkipBlanks(text_, pos_);
      if (pos_ >= text_.size() || text_[pos_] != QLatin1Char(')')) return false;
      ++pos_;
    }
    lists_ = true;
    return true;
  }

  bool Finish(bool second) {
    if (e_.Conjunction != fopNoneX && e_.SecondOperator == fopNoneX) Raise("Error in expression: ", text_);
    e_.FirstOperand = ConvertOperand(e_.FirstOperator, e_.FirstOperand, e_.DataKind);
    e_.SecondOperand = ConvertOperand(e_.SecondOperator, e_.SecondOperand, e_.DataKind);
    return second;
  }

  const QString& text_;
  TSTFilterExpressionX& e_;
  int pos_ = 0;
  bool lists_ = true;  // the fixed profile's decimals are ".", so a list is always allowed
};

}  // namespace

bool ParseFilterExpression(const QString& text, TSTFilterExpressionX& expression, int defaultOperator) {
  TSTFilterExpressionX work{expression.DataKind};
  // Blanks and control characters only: a full-width or no-break space is part of a value.
  const QString trimmed = TrimText(text);
  bool second = false;
  if (!trimmed.isEmpty()) {
    Parser parser(trimmed, work);
    second = parser.Run(defaultOperator);
  }
  expression = work;
  return second;
}

}  // namespace velmora::grid
