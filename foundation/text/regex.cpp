// PCRE2 behind the program's own match loop and template renderer. Compiled patterns live in a
// small per-thread cache and are matched by the JIT where it is available; the compiled code is
// shared read-only, so any thread may use one Regex.
#include "foundation/text/regex.h"

#include "foundation/text/search.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>

#include <atomic>
#include <unordered_map>

namespace velmora {

namespace {
// Enough for any page pattern over a few megabytes; a catastrophic pattern ends here instead
// of hanging the worker. The JIT honours the match limit; its stack cap stands in for the depth
// and heap limits, which only the interpreter knows.
constexpr uint32_t kMatchLimit = 50'000'000;
constexpr uint32_t kDepthLimit = 5'000'000;
constexpr uint32_t kHeapLimitKiB = 256 * 1024;
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = PCRE2_SIZE(kHeapLimitKiB) * 1024;
// The text left to search from which looking for a pattern's literal start first pays.
constexpr qsizetype kPrefixSearchMinUnits = 1024;
// Pages use a few dozen patterns; keyword lists and rules add some more per run.
constexpr size_t kCacheSize = 256;

std::atomic<bool> jitEnabled{true};

QString ErrorText(int code) {
  PCRE2_UCHAR16 buffer[256];
  const int n = pcre2_get_error_message(code, buffer, 256);
  if (n < 0) return QStringLiteral("regular expression error %1").arg(code);
  return QString(reinterpret_cast<const QChar*>(buffer), n);
}

PCRE2_SPTR16 Units(const QString& s) {
  return reinterpret_cast<PCRE2_SPTR16>(s.utf16());
}
}  // namespace

RegexError::RegexError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString RegexMatch::Text(const QString& subject, int group) const {
  if (!Has(group)) return {};
  return subject.mid(Start(group), Length(group));
}

void SetRegexJitEnabled(bool enabled) { jitEnabled.store(enabled, std::memory_order_relaxed); }

bool RegexJitAvailable() {
  uint32_t jit = 0;
  pcre2_config_16(PCRE2_CONFIG_JIT, &jit);
  return jit != 0;
}

namespace {
// One compiled pattern; never changed after it is built, so threads share it freely.
struct Compiled {
  pcre2_code_16* code = nullptr;
  bool jit = false;
  uint32_t captures = 0;
  // The literal text every match starts with, when the pattern has one of a few units.
  QString prefix;
  Compiled() = default;
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() { pcre2_code_free_16(code); }
};

// The literal units a case-sensitive pattern's every match starts with: the leading plain units,
// less one a quantifier follows. None when an alternative at the top level may start otherwise,
// or the pattern holds what could make a later start offset change a match (\G, \Q quoting,
// control verbs), or what this reading cannot follow: comments (which may hide a bracket or stand
// before a quantifier), extended mode, \E, control escapes, POSIX classes and callouts.
QString LiteralPrefix(const QString& pattern) {
  const auto plain = [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80 ||
           QStringView(u" \"'=<>/:;,_-!@%&~").contains(QChar(c));
  };
  qsizetype n = 0;
  while (n < pattern.size() && plain(pattern[n].unicode())) ++n;
  if (n < pattern.size() && QStringView(u"?*+{").contains(pattern[n])) --n;
  if (n < 3) return {};
  int depth = 0;
  // Escapes whose reach this reading cannot follow: \G, quoting, and \c, which takes the next
  // character, be it a bracket or "|".
  const auto opaqueEscape = [&](qsizetype i) {
    return i + 1 < pattern.size() && QStringView(u"GQEc").contains(pattern[i + 1]);
  };
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i].unicode();
    if (c == u'\\') {
      if (opaqueEscape(i)) return {};
      ++i;
    } else if (c == u'[') {
      // A class ends at the first ] that is not its first member.
      qsizetype j = i + 1;
      if (j < pattern.size() && pattern[j] == u'^') ++j;
      if (j < pattern.size() && pattern[j] == u']') ++j;
      for (; j < pattern.size() && pattern[j] != u']'; ++j) {
        if (pattern[j] == u'\\') {
          if (opaqueEscape(j)) return {};
          ++j;
        } else if (pattern[j] == u'[' && j + 1 < pattern.size() && QStringView(u":.=").contains(pattern[j + 1])) {
          return {};  // a POSIX class, whose own ] is not the end
        }
      }
      i = j;
    } else if (c == u'(') {
      if (i + 1 < pattern.size() && pattern[i + 1] == u'*') return {};
      if (i + 2 < pattern.size() && pattern[i + 1] == u'?') {
        if (QStringView(u"#C").contains(pattern[i + 2])) return {};
        // An option setting that turns on extended mode, where "#" opens a comment.
        qsizetype j = i + 2;
        bool extended = false;
        for (; j < pattern.size() && (pattern[j].isLetter() || pattern[j] == u'^' || pattern[j] == u'-'); ++j)
          extended = extended || pattern[j] == u'x';
        if (extended && j < pattern.size() && (pattern[j] == u')' || pattern[j] == u':')) return {};
      }
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (c == u'|' && depth <= 0) {
      return {};
    }
  }
  return pattern.left(n);
}

std::shared_ptr<const Compiled> Compile(const QString& pattern, bool ignoreAsciiCase) {
  pcre2_compile_context_16* cc = pcre2_compile_context_create_16(nullptr);
  // Escapes the engine does not know (such as "\_" or "\i") stand for the letter itself.
  pcre2_set_compile_extra_options_16(cc, PCRE2_EXTRA_BAD_ESCAPE_IS_LITERAL);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  // Without UTF or UCP the engine folds only through its "C" locale table below 256 (A-Z) and
  // treats every higher unit as caseless-free: the same folding as LowerAscii.
  const uint32_t options =
      PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | (ignoreAsciiCase ? PCRE2_CASELESS : 0u);
  auto compiled = std::make_shared<Compiled>();
  compiled->code = pcre2_compile_16(Units(pattern), PCRE2_SIZE(pattern.size()), options, &error,
                                    &errorOffset, cc);
  pcre2_compile_context_free_16(cc);
  if (!compiled->code) {
    throw RegexError(ErrorText(error) + QStringLiteral(" at offset %1").arg(qulonglong(errorOffset)));
  }
  pcre2_pattern_info_16(compiled->code, PCRE2_INFO_CAPTURECOUNT, &compiled->captures);
  compiled->jit = pcre2_jit_compile_16(compiled->code, PCRE2_JIT_COMPLETE) == 0;
  if (!ignoreAsciiCase) compiled->prefix = LiteralPrefix(pattern);
  return compiled;
}

// The patterns this thread used last, the least recently used dropped first. Per thread, so no
// lock is taken on the parsing path.
class PatternCache {
 public:
  std::shared_ptr<const Compiled> Get(const QString& pattern, bool ignoreAsciiCase) {
    const Key key{pattern, ignoreAsciiCase};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
      it->second.used = ++clock_;
      return it->second.compiled;
    }
    auto compiled = Compile(pattern, ignoreAsciiCase);
    if (entries_.size() >= kCacheSize) {
      auto oldest = entries_.begin();
      for (auto e = entries_.begin(); e != entries_.end(); ++e)
        if (e->second.used < oldest->second.used) oldest = e;
      entries_.erase(oldest);
    }
    entries_.emplace(key, Entry{compiled, ++clock_});
    return compiled;
  }

 private:
  struct Key {
    QString pattern;
    bool ignoreAsciiCase;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return qHash(k.pattern, k.ignoreAsciiCase ? 1 : 0); }
  };
  struct Entry {
    std::shared_ptr<const Compiled> compiled;
    quint64 used;
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
  quint64 clock_ = 0;
};

PatternCache& ThreadCache() {
  thread_local PatternCache cache;
  return cache;
}

// The match context (limits and JIT stack) and match data of this thread. A match copies its
// offsets out before returning, so a visitor that runs another pattern cannot disturb it.
class MatchState {
 public:
  MatchState() {
    context_ = pcre2_match_context_create_16(nullptr);
    pcre2_set_match_limit_16(context_, kMatchLimit);
    pcre2_set_depth_limit_16(context_, kDepthLimit);
    pcre2_set_heap_limit_16(context_, kHeapLimitKiB);
  }
  ~MatchState() {
    pcre2_match_data_free_16(data_);
    pcre2_match_context_free_16(context_);
    pcre2_jit_stack_free_16(stack_);
  }
  MatchState(const MatchState&) = delete;
  MatchState& operator=(const MatchState&) = delete;

  pcre2_match_context_16* Context(bool jit) {
    if (jit && !stackTried_) {
      stackTried_ = true;  // a stack the system refuses is not asked for again on every match
      stack_ = pcre2_jit_stack_create_16(kJitStackStart, kJitStackMax, nullptr);
      if (stack_) pcre2_jit_stack_assign_16(context_, nullptr, stack_);
    }
    return context_;
  }
  pcre2_match_data_16* Data(uint32_t pairs) {
    if (!data_ || pairs_ < pairs) {
      pcre2_match_data_free_16(data_);
      pairs_ = std::max<uint32_t>(pairs, 16);
      data_ = pcre2_match_data_create_16(pairs_, nullptr);
    }
    return data_;
  }
  bool HasStack() const { return stack_ != nullptr; }

 private:
  pcre2_match_context_16* context_ = nullptr;
  pcre2_jit_stack_16* stack_ = nullptr;
  bool stackTried_ = false;
  pcre2_match_data_16* data_ = nullptr;
  uint32_t pairs_ = 0;
};

MatchState& ThreadMatchState() {
  thread_local MatchState state;
  return state;
}

bool RunMatch(const Compiled& compiled, const QString& subject, qsizetype offset,
              std::vector<qsizetype>& spans) {
  if (offset < 0) offset = 0;
  if (offset > subject.size()) return false;
  // No match starts before its literal prefix: the vectorised search finds the first place one
  // can, where the engine would test every occurrence of the prefix's first unit on the way. On
  // a short text the engine's own start search is quicker than the marker search's set-up.
  if (!compiled.prefix.isEmpty() && subject.size() - offset >= kPrefixSearchMinUnits) {
    offset = FindMarker(subject, compiled.prefix, offset);
    if (offset < 0) return false;
  }
  MatchState& state = ThreadMatchState();
  const uint32_t pairs = compiled.captures + 1;
  pcre2_match_data_16* data = state.Data(pairs);
  bool jit = compiled.jit && jitEnabled.load(std::memory_order_relaxed);
  pcre2_match_context_16* context = state.Context(jit);
  jit = jit && state.HasStack();  // no stack to be had: the interpreter does the work
  const int rc = jit ? pcre2_jit_match_16(compiled.code, Units(subject), PCRE2_SIZE(subject.size()),
                                          PCRE2_SIZE(offset), 0, data, context)
                     : pcre2_match_16(compiled.code, Units(subject), PCRE2_SIZE(subject.size()),
                                      PCRE2_SIZE(offset), PCRE2_NO_JIT, data, context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throw RegexError(ErrorText(rc));
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(data);
  spans.resize(size_t(pairs) * 2);
  for (uint32_t i = 0; i < pairs; ++i) {
    const bool set = int(i) < rc && ov[2 * i] != PCRE2_UNSET;
    spans[2 * i] = set ? qsizetype(ov[2 * i]) : -1;
    spans[2 * i + 1] = set ? qsizetype(ov[2 * i + 1]) : -1;
  }
  return true;
}
}  // namespace

struct Regex::Impl {
  std::shared_ptr<const Compiled> compiled;
};

Regex::Regex(const QString& pattern, bool ignoreAsciiCase)
    : impl_(std::make_unique<Impl>(Impl{ThreadCache().Get(pattern, ignoreAsciiCase)})) {}

Regex::~Regex() = default;

int Regex::GroupCount() const { return int(impl_->compiled->captures); }

bool Regex::Find(const QString& subject, qsizetype offset, RegexMatch& match) const {
  return RunMatch(*impl_->compiled, subject, offset, match.spans_);
}

bool Regex::Matches(const QString& subject) const {
  RegexMatch m;
  return Find(subject, 0, m);
}

void Regex::ForEach(const QString& subject,
                    const std::function<bool(const RegexMatch&)>& visit) const {
  RegexMatch m;
  qsizetype offset = 0;
  while (offset <= subject.size() && RunMatch(*impl_->compiled, subject, offset, m.spans_)) {
    if (!visit(m)) return;
    offset = m.Length() == 0 ? m.End() + 1 : m.End();
  }
}

std::vector<RegexMatch> Regex::FindAll(const QString& subject) const {
  std::vector<RegexMatch> all;
  ForEach(subject, [&](const RegexMatch& m) {
    all.push_back(m);
    return true;
  });
  return all;
}

QString Regex::Replace(const QString& subject, const QString& replacement, bool expand) const {
  QString out;
  qsizetype copied = 0;
  bool matched = false;  // an empty match at the start leaves copied at 0 and still counts
  ForEach(subject, [&](const RegexMatch& m) {
    out += QStringView(subject).mid(copied, m.Start() - copied);
    if (expand) AppendRegexTemplate(out, replacement, subject, m);
    else out += replacement;
    copied = m.End();
    matched = true;
    return true;
  });
  if (!matched) return subject;
  out += QStringView(subject).mid(copied);
  return out;
}

namespace {
// Appends the rendered template to out; appendGroup(out, n) appends group n's text.
template <class AppendGroup>
void RenderInto(QString& out, const QString& templ, const AppendGroup& appendGroup) {
  const qsizetype n = templ.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = templ[i];
    if (c == u'\\') {
      if (i + 1 < n) ++i;
      out += templ[i];
      continue;
    }
    if (c != u'$' || i + 1 >= n) {
      out += c;
      continue;
    }
    const QChar next = templ[i + 1];
    if (next == u'&') {
      appendGroup(out, 0);
      ++i;
      continue;
    }
    if (next.isDigit() && next.unicode() < 128) {
      qsizetype j = i + 1;
      int group = 0;
      while (j < n && templ[j].unicode() >= u'0' && templ[j].unicode() <= u'9') {
        group = group > 100000 ? group : group * 10 + (templ[j].unicode() - u'0');
        ++j;
      }
      appendGroup(out, group);
      i = j - 1;
      continue;
    }
    if (next == u'{') {
      qsizetype j = i + 2;
      int group = 0;
      while (j < n && templ[j].unicode() >= u'0' && templ[j].unicode() <= u'9') {
        group = group > 100000 ? group : group * 10 + (templ[j].unicode() - u'0');
        ++j;
      }
      if (j > i + 2 && j < n && templ[j] == u'}') {
        appendGroup(out, group);
        i = j;
        continue;
      }
    }
    out += c;
  }
}
}  // namespace

void AppendRegexTemplate(QString& out, const QString& templ, const QString& subject,
                         const RegexMatch& match) {
  const auto appendGroup = [&](QString& o, int group) {
    if (match.Has(group)) o += QStringView(subject).mid(match.Start(group), match.Length(group));
  };
  // "$1" and the like, most page templates, without the walk through the template.
  if (templ.size() == 2 && templ[0] == u'$' && templ[1] >= u'0' && templ[1] <= u'9') {
    appendGroup(out, templ[1].unicode() - u'0');
    return;
  }
  RenderInto(out, templ, appendGroup);
}

QString RenderRegexTemplate(const QString& templ, const QString& subject, const RegexMatch& match) {
  QString out;
  AppendRegexTemplate(out, templ, subject, match);
  return out;
}

QString RenderRegexTemplate(const QString& templ, const std::function<QString(int)>& groupText) {
  QString out;
  RenderInto(out, templ, [&](QString& o, int group) { o += groupText(group); });
  return out;
}

}  // namespace velmora
