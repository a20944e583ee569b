// The rule engine behind the description batch-edit templates: a rule typed as plain text
// becomes a pattern (escaped, and with the chosen letter-case, width, space and line-break
// tolerance), runs over a normalised copy of the text, and its match positions are applied to
// the text as given, so normalising never changes the text that is kept.
#pragma once

#include "foundation/settings/desc_edit_info.h"

#include <QString>

#include <functional>
#include <vector>

namespace velmora {

// Rule flag bits.
enum : int {
  RuleKeepMarker = 1,        // keep the matched marker (ReplaceBetween, CutAtRule)
  RuleIgnoreCase = 2,        // rule and text upper-cased
  RuleIgnoreWidth = 4,       // rule and text with full-width forms folded to ASCII
  RuleIgnoreSpaces = 8,      // blanks removed from the rule, any run of blanks allowed
  RuleIgnoreLineBreaks = 16, // CR and LF removed from the rule
};

// A match: 1-based position and length in UTF-16 units.
struct RuleMatch {
  qsizetype pos = 0;
  qsizetype len = 0;
};

QString EscapeRegex(const QString& s);
QString UnescapeRegex(const QString& s);
// Text normalised by bits 2 and 4 (one character for one), Rule turned into a pattern.
bool PrepareRulePattern(QString& text, QString& rule, int flags);
// Every match of the rule replaced by the literal replacement. Raises RegexError when the
// prepared rule is no valid pattern (possible through "{", "}" and the like).
QString ReplaceByRule(const QString& source, const QString& rule, const QString& replacement,
                      int flags);
// Each start-to-end stretch replaced; a rule that does not compile leaves the source.
QString ReplaceBetween(const QString& source, const QString& startRule, const QString& endRule,
                       const QString& replacement, int startFlags, int endFlags);
// What follows (keepAfter) or precedes the first match; raises RegexError like ReplaceByRule.
QString CutAtRule(const QString& source, const QString& rule, bool keepAfter, int flags);
// Appends every match of the pattern; false when the pattern fails.
bool CollectMatches(const QString& pattern, const QString& text, std::vector<RuleMatch>& matches);

// The flag bits of a template's groups.
int PlainReplaceFlags(const TEditDescInfo& t);
int StartMarkerFlags(const TEditDescInfo& t);
int EndMarkerFlags(const TEditDescInfo& t);
int HeadCutFlags(const TEditDescInfo& t);
int TailCutFlags(const TEditDescInfo& t);

// Fills the per-item placeholders of a list text; identity when the caller has none.
using DescTokenExpander = std::function<QString(const QString&)>;
// A list as the one text a rule uses: lines joined with CRLF, placeholders filled, one trailing
// CRLF removed.
QString TemplateListText(const QStringList& list, const DescTokenExpander& expand);
// Applies one template by its DescEditMode. Raises RegexError for a bad user pattern of kind 5
// and the cases named above.
void ApplyDescEditRule(QString& description, const TEditDescInfo& t, const DescTokenExpander& expand);
// Applies every template once, in ascending OrderID (equal ones in list order).
void ApplyDescEditRules(QString& description, const DescEditTemplateList& list,
                        const DescTokenExpander& expand);

}  // namespace velmora
