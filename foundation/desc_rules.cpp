// Rule preparation, the three rule operations, and applying templates by kind and order.
#include "foundation/desc_rules.h"

#include "foundation/settings/desc_templates.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

#include <algorithm>

namespace velmora {

namespace {
// The characters escaped, in the order the replacements run.
const char* const kEscaped[] = {"\\", "(", ")", "[", "]", "/", "+", "?", ".", "*"};

// Source[from, to) in 0-based units; empty when the stretch is empty or reversed.
QString Slice(const QString& s, qsizetype from, qsizetype to) {
  // Positions are 0-based UTF-16 units. A stretch whose end is not past its start, such as (4, 4),
  // gives an empty text rather than a negative length for mid.
  return to > from ? s.mid(from, to - from) : QString();
}

// Sets the bit of each pair whose bool is true: {{true, 2}, {false, 4}, {true, 8}} gives 10.
int Bits(std::initializer_list<std::pair<bool, int>> parts) {
  int flags = 0;
  for (const auto& [on, bit] : parts)
    if (on) flags |= bit;
  return flags;
}

const QString kCrlf = QStringLiteral("\r\n");
}  // namespace

// kEscaped lists the backslash first, so the backslashes inserted for later characters are not
// escaped a second time.
QString EscapeRegex(const QString& s) {
  QString out = s;
  for (const char* c : kEscaped) {
    const QString plain = QString::fromLatin1(c);
    out = FastReplace(out, plain, u'\\' + plain, true);
  }
  return out;
}

QString UnescapeRegex(const QString& s) {
  // Every escape begins with a backslash; most addresses hold none.
  if (!s.contains(u'\\')) return s;
  QString out = s;
  for (const char* c : kEscaped) {
    const QString plain = QString::fromLatin1(c);
    out = FastReplace(out, u'\\' + plain, plain, true);
  }
  return out;
}

bool PrepareRulePattern(QString& text, QString& rule, int flags) {
  try {
    // Escaping runs first, so the fillers added below, which are pattern syntax, stay unescaped.
    // Upper-casing and width folding change text and rule alike, so a match in one is a match in
    // the other.
    rule = EscapeRegex(rule);
    if (flags & RuleIgnoreCase) {
      text = WideUpperText(text);
      rule = WideUpperText(rule);
    }
    if (flags & RuleIgnoreWidth) {
      text = NormalizeFullWidth(text);
      rule = NormalizeFullWidth(rule);
    }
    // Blanks and line breaks are removed from the rule only, never from the text. The text's
    // positions must stay those of the source, because the callers cut the source at them.
    if (flags & RuleIgnoreSpaces) rule = RemoveSpaces(rule);
    if (flags & RuleIgnoreLineBreaks) rule = RemoveLineBreaks(rule);
    if (flags & (RuleIgnoreSpaces | RuleIgnoreLineBreaks)) {
      // The filler is \s* with both flags set and [ ]* for spaces alone. With line breaks alone it
      // stays empty, so the loop below only copies the rule.
      QString filler;
      if ((flags & RuleIgnoreSpaces) && (flags & RuleIgnoreLineBreaks))
        filler = QStringLiteral("\\s*");
      else if (flags & RuleIgnoreSpaces)
        filler = QStringLiteral("[ ]*");
      QString built;
      built.reserve(rule.size() * (filler.size() + 1));
      for (qsizetype i = 0; i < rule.size(); ++i) {
        // No filler goes after a backslash, so an escape pair stays whole: the rule "a b(" with
        // spaces ignored becomes "ab\(" and then "a[ ]*b[ ]*\(".
        if (i > 0 && rule[i - 1] != u'\\') built += filler;
        built += rule[i];
      }
      rule = built;
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Matches are found in the normalised copy, but slices are cut from source. With RuleIgnoreCase,
// rule "AB" and replacement "x", the source "Ab ab" is searched as "AB AB"; the matches [0, 2) and
// [3, 5) give "x x".
QString ReplaceByRule(const QString& source, const QString& rule, const QString& replacement,
                      int flags) {
  if (rule.isEmpty()) return source;
  QString text = source;
  QString pattern = rule;
  if (!PrepareRulePattern(text, pattern, flags) || pattern.isEmpty()) return source;
  // Built outside the try of PrepareRulePattern(), so a pattern that does not compile raises from
  // here to the caller.
  const Regex re(pattern);
  const std::vector<RegexMatch> matches = re.FindAll(text);
  if (matches.empty()) return source;
  QString result;
  qsizetype from = 0;
  for (const RegexMatch& m : matches) {
    result += Slice(source, from, m.Start());
    result += replacement;
    from = m.End();
  }
  result += Slice(source, from, source.size());
  return result;
}

// Positions are stored 1-based; matches is appended to, never cleared, and any exception from the
// pattern gives false.
bool CollectMatches(const QString& pattern, const QString& text, std::vector<RuleMatch>& matches) {
  try {
    const Regex re(pattern);
    for (const RegexMatch& m : re.FindAll(text)) matches.push_back({m.Start() + 1, m.Length()});
    return true;
  } catch (...) {
    return false;
  }
}

// Each start match pairs with the first end match at or after it, and an end closes one pair at
// most. With no keep flags, source "a[x]b[y]c", rules "[" and "]" and replacement "-": starts are
// at 2 and 6, ends at 4 and 8, and the result is "a-b-c".
QString ReplaceBetween(const QString& source, const QString& startRule, const QString& endRule,
                       const QString& replacement, int startFlags, int endFlags) {
  if (startRule.isEmpty() || endRule.isEmpty()) return source;
  QString startText = source, startPattern = startRule;
  QString endText = source, endPattern = endRule;
  if (!PrepareRulePattern(startText, startPattern, startFlags) ||
      !PrepareRulePattern(endText, endPattern, endFlags) || startPattern.isEmpty() ||
      endPattern.isEmpty())
    return source;
  std::vector<RuleMatch> starts, ends;
  if (!CollectMatches(startPattern, startText, starts) || !CollectMatches(endPattern, endText, ends))
    return source;

  const bool keepStart = startFlags & RuleKeepMarker;
  const bool keepEnd = endFlags & RuleKeepMarker;
  QString result;
  qsizetype resume = 0;       // 0-based: where the text after the last pair begins
  qsizetype lastEndUsed = -1;
  for (const RuleMatch& s : starts) {
    const qsizetype sp = s.pos - 1, se = sp + s.len;
    const auto it = std::find_if(ends.begin(), ends.end(),
                                 [&](const RuleMatch& e) { return e.pos >= s.pos; });
    // The loop stops at the first start that has no end at or after it.
    if (it == ends.end()) break;
    const qsizetype index = it - ends.begin();
    if (index <= lastEndUsed) continue;
    const qsizetype ep = it->pos - 1, ee = ep + it->len;
    bool paired = true;
    // With both markers kept, the end must begin after the start marker ends. With only the start
    // kept, the end marker must reach past it. With only the end kept, it must begin after the
    // start begins.
    if (keepStart && keepEnd) paired = ep > se;
    else if (keepStart) paired = ee > se;
    else if (keepEnd) paired = ep > sp;
    if (!paired) continue;

    // A kept start marker stays before the replacement; a kept end marker is copied back after it.
    result += Slice(source, resume, keepStart ? se : sp);
    result += replacement;
    if (keepEnd) result += Slice(source, ep, std::max(se, ee));
    // The larger end covers an end marker lying inside the start marker.
    resume = std::max(se, ee);
    lastEndUsed = index;
  }
  // With no pair at all, the source comes back as it was; an empty result does the same below.
  if (lastEndUsed < 0) return source;
  result += Slice(source, resume, source.size());
  return result.isEmpty() ? source : result;
}

// Only the first match counts. With rule "##" on "head##body", keepAfter gives "body", or "##body"
// with RuleKeepMarker; without keepAfter it gives "head", or "head##" with RuleKeepMarker.
QString CutAtRule(const QString& source, const QString& rule, bool keepAfter, int flags) {
  QString text = source;
  QString pattern = rule;
  if (!PrepareRulePattern(text, pattern, flags) || pattern.isEmpty()) return source;
  const Regex re(pattern);
  RegexMatch m;
  if (!re.Find(text, 0, m)) return source;
  const bool keep = flags & RuleKeepMarker;
  if (keepAfter) return source.mid(keep ? m.Start() : m.End());
  return source.left(keep ? m.End() : m.Start());
}

// Plain replace has no keep-marker bit; the four other groups each take RuleKeepMarker from their
// own flag.
int PlainReplaceFlags(const TEditDescInfo& t) {
  return Bits({{t.PTDXX, RuleIgnoreCase}, {t.PTQBJ, RuleIgnoreWidth}, {t.PTKG, RuleIgnoreSpaces},
               {t.PTHH, RuleIgnoreLineBreaks}});
}
int StartMarkerFlags(const TEditDescInfo& t) {
  return Bits({{t.QSTZDXX, RuleIgnoreCase}, {t.QSTZQBJ, RuleIgnoreWidth},
               {t.QSTZKG, RuleIgnoreSpaces}, {t.QSTZHH, RuleIgnoreLineBreaks},
               {t.QSTZYM, RuleKeepMarker}});
}
int EndMarkerFlags(const TEditDescInfo& t) {
  return Bits({{t.JSTZDXX, RuleIgnoreCase}, {t.JSTZQBJ, RuleIgnoreWidth},
               {t.JSTZKG, RuleIgnoreSpaces}, {t.JSTZHH, RuleIgnoreLineBreaks},
               {t.JSTZYM, RuleKeepMarker}});
}
int HeadCutFlags(const TEditDescInfo& t) {
  return Bits({{t.DelDXX1, RuleIgnoreCase}, {t.DelQBJ1, RuleIgnoreWidth},
               {t.DelKG1, RuleIgnoreSpaces}, {t.DelHH1, RuleIgnoreLineBreaks},
               {t.DelYM1, RuleKeepMarker}});
}
int TailCutFlags(const TEditDescInfo& t) {
  return Bits({{t.DelDXX2, RuleIgnoreCase}, {t.DelQBJ2, RuleIgnoreWidth},
               {t.DelKG2, RuleIgnoreSpaces}, {t.DelHH2, RuleIgnoreLineBreaks},
               {t.DelYM2, RuleKeepMarker}});
}

// An unset expander is skipped. Only one trailing CRLF is cut, after expansion, so a text ending
// in two keeps one.
QString TemplateListText(const QStringList& list, const DescTokenExpander& expand) {
  QString text = ListText(list);
  if (expand) text = expand(text);
  if (text.endsWith(kCrlf)) text.chop(2);
  return text;
}

void ApplyDescEditRule(QString& description, const TEditDescInfo& t,
                       const DescTokenExpander& expand) {
  // Each list is expanded again every time it is used. A mode not listed below leaves the
  // description as it is.
  auto list = [&](const QStringList& l) { return TemplateListText(l, expand); };
  switch (t.DescEditMode) {
    case DescEditPlainReplace:
      description = ReplaceByRule(description, list(t.PT1ReplaceList), list(t.PT2ReplaceList),
                                  PlainReplaceFlags(t));
      break;
    case DescEditMarkerReplace:
      description = ReplaceBetween(description, list(t.TZ1ReplaceList), list(t.TZ2ReplaceList),
                                   list(t.TZ3ReplaceList), StartMarkerFlags(t), EndMarkerFlags(t));
      break;
    case DescEditCutHeadTail:
      // The head is cut first; the tail rule then runs over what is left.
      description = CutAtRule(description, list(t.DelContent1List), true, HeadCutFlags(t));
      description = CutAtRule(description, list(t.DelContent2List), false, TailCutFlags(t));
      break;
    case DescEditAddHeadTail:
      description = list(t.AddContent1List) + description + list(t.AddContent2List);
      break;
    case DescEditNewContent:
      description = list(t.NewContentList);
      break;
    case DescEditRegexReplace: {
      // This mode uses the pattern as typed, with no escaping, flags or fillers; an empty pattern
      // changes nothing.
      const QString pattern = list(t.ZZ1ReplaceList);
      if (!pattern.isEmpty())
        description = Regex(pattern).Replace(description, list(t.ZZ2ReplaceList), true);
      break;
    }
    default:
      break;
  }
}

void ApplyDescEditRules(QString& description, const DescEditTemplateList& list,
                        const DescTokenExpander& expand) {
  // Each template works on the result of the one before, so the order changes the outcome.
  for (size_t i : TemplateApplyOrder(list)) ApplyDescEditRule(description, list[i], expand);
}

}  // namespace velmora
