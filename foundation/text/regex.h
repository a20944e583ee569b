// The one regular-expression engine of the program: PCRE2's 16-bit library in non-UTF mode (one
// UTF-16 unit is one character), "." across line breaks, "^"/"$" only at the ends of the whole
// text, ASCII \w \d \s, case-sensitive and greedy. Every page pattern is written for this.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace velmora {

// A pattern that does not compile, or a match that hits the match or memory limit. The message
// is the engine's own text (with the offset for compile errors).
class RegexError : public std::runtime_error {
 public:
  explicit RegexError(const QString& message);
  QString Message() const { return message_; }

 private:
  QString message_;
};

// One match: 0-based offsets and lengths in UTF-16 units; group 0 is the whole match.
class RegexMatch {
 public:
  int GroupCount() const { return int(spans_.size() / 2) - 1; }
  // False for a group that did not take part in the match or does not exist.
  bool Has(int group) const {
    const size_t i = size_t(group) * 2;
    return group >= 0 && i + 1 < spans_.size() && spans_[i] >= 0;
  }
  qsizetype Start(int group = 0) const { return Has(group) ? spans_[size_t(group) * 2] : -1; }
  qsizetype Length(int group = 0) const {
    return Has(group) ? spans_[size_t(group) * 2 + 1] - spans_[size_t(group) * 2] : 0;
  }
  qsizetype End() const { return Start() + Length(); }
  // The group's text, empty when it did not take part.
  QString Text(const QString& subject, int group = 0) const;

 private:
  friend class Regex;
  std::vector<qsizetype> spans_;  // start, end pairs; -1 when unset
};

class Regex {
 public:
  // Throws RegexError when the pattern does not compile. With ignoreAsciiCase, A-Z and a-z match
  // each other and every other character only itself.
  explicit Regex(const QString& pattern, bool ignoreAsciiCase = false);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  int GroupCount() const;

  // The first match that starts at or after offset. Throws RegexError when a limit is hit.
  bool Find(const QString& subject, qsizetype offset, RegexMatch& match) const;
  bool Matches(const QString& subject) const;

  // Every match left to right: the next search starts where the previous match ended, an empty
  // match steps one unit. The visitor returns false to stop the walk.
  void ForEach(const QString& subject, const std::function<bool(const RegexMatch&)>& visit) const;
  std::vector<RegexMatch> FindAll(const QString& subject) const;

  // Every match replaced by replacement: rendered as a template when expand is set, else taken
  // as it stands.
  QString Replace(const QString& subject, const QString& replacement, bool expand = true) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Renders a template against one match: "$0" and "$&" are the whole match, "$n" (a decimal
// number of any length) and "${n}" a group, a backslash takes the next character literally. A
// group that is unset or absent gives empty text; any other "$" stands for itself.
QString RenderRegexTemplate(const QString& templ, const QString& subject, const RegexMatch& match);
// The same appended to out, without a string of its own per match.
void AppendRegexTemplate(QString& out, const QString& templ, const QString& subject,
                         const RegexMatch& match);
// The same with each group's text taken from groupText(group), empty for an unset group.
QString RenderRegexTemplate(const QString& templ, const std::function<QString(int)>& groupText);

// Matching uses the JIT where the engine has it; switched off, every match runs in the
// interpreter (the conformance tests run both ways).
void SetRegexJitEnabled(bool enabled);
bool RegexJitAvailable();

}  // namespace velmora
