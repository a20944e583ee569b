// PCRE2 behind the program's own match loop and template renderer. The compiled code is
// shared read-only; match data is made per call so any thread may use one Regex.
#include "foundation/text/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace velmora {

namespace {
// Enough for any page pattern over a few megabytes; a catastrophic pattern ends here instead
// of hanging the worker.
constexpr uint32_t kMatchLimit = 50'000'000;
constexpr uint32_t kDepthLimit = 5'000'000;
constexpr uint32_t kHeapLimitKiB = 256 * 1024;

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

bool RegexMatch::Has(int group) const {
  const size_t i = size_t(group) * 2;
  return group >= 0 && i + 1 < spans_.size() && spans_[i] >= 0;
}

qsizetype RegexMatch::Start(int group) const {
  return Has(group) ? spans_[size_t(group) * 2] : -1;
}

qsizetype RegexMatch::Length(int group) const {
  return Has(group) ? spans_[size_t(group) * 2 + 1] - spans_[size_t(group) * 2] : 0;
}

QString RegexMatch::Text(const QString& subject, int group) const {
  if (!Has(group)) return {};
  return subject.mid(Start(group), Length(group));
}

struct Regex::Impl {
  pcre2_code_16* code = nullptr;
  pcre2_match_context_16* context = nullptr;
  ~Impl() {
    pcre2_match_context_free_16(context);
    pcre2_code_free_16(code);
  }
};

Regex::Regex(const QString& pattern) : impl_(std::make_unique<Impl>()) {
  pcre2_compile_context_16* cc = pcre2_compile_context_create_16(nullptr);
  // Escapes the engine does not know (such as "\_" or "\i") stand for the letter itself.
  pcre2_set_compile_extra_options_16(cc, PCRE2_EXTRA_BAD_ESCAPE_IS_LITERAL);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  impl_->code = pcre2_compile_16(Units(pattern), PCRE2_SIZE(pattern.size()),
                                 PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY, &error, &errorOffset, cc);
  pcre2_compile_context_free_16(cc);
  if (!impl_->code) {
    throw RegexError(ErrorText(error) + QStringLiteral(" at offset %1").arg(qulonglong(errorOffset)));
  }
  impl_->context = pcre2_match_context_create_16(nullptr);
  pcre2_set_match_limit_16(impl_->context, kMatchLimit);
  pcre2_set_depth_limit_16(impl_->context, kDepthLimit);
  pcre2_set_heap_limit_16(impl_->context, kHeapLimitKiB);
}

Regex::~Regex() = default;

int Regex::GroupCount() const {
  uint32_t n = 0;
  pcre2_pattern_info_16(impl_->code, PCRE2_INFO_CAPTURECOUNT, &n);
  return int(n);
}

namespace {
struct MatchData {
  explicit MatchData(const pcre2_code_16* code)
      : data(pcre2_match_data_create_from_pattern_16(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free_16(data); }
  pcre2_match_data_16* data;
};

bool RunMatch(const pcre2_code_16* code, pcre2_match_context_16* context, MatchData& md,
              const QString& subject, qsizetype offset, std::vector<qsizetype>& spans) {
  if (offset < 0) offset = 0;
  if (offset > subject.size()) return false;
  const int rc = pcre2_match_16(code, Units(subject), PCRE2_SIZE(subject.size()),
                                PCRE2_SIZE(offset), 0, md.data, context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throw RegexError(ErrorText(rc));
  const uint32_t pairs = pcre2_get_ovector_count_16(md.data);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(md.data);
  spans.assign(size_t(pairs) * 2, -1);
  for (uint32_t i = 0; i < pairs; ++i) {
    if (ov[2 * i] == PCRE2_UNSET || int(i) >= rc) continue;
    spans[2 * i] = qsizetype(ov[2 * i]);
    spans[2 * i + 1] = qsizetype(ov[2 * i + 1]);
  }
  return true;
}
}  // namespace

bool Regex::Find(const QString& subject, qsizetype offset, RegexMatch& match) const {
  MatchData md(impl_->code);
  return RunMatch(impl_->code, impl_->context, md, subject, offset, match.spans_);
}

bool Regex::Matches(const QString& subject) const {
  RegexMatch m;
  return Find(subject, 0, m);
}

void Regex::ForEach(const QString& subject,
                    const std::function<bool(const RegexMatch&)>& visit) const {
  MatchData md(impl_->code);
  RegexMatch m;
  qsizetype offset = 0;
  while (offset <= subject.size() &&
         RunMatch(impl_->code, impl_->context, md, subject, offset, m.spans_)) {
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
    out += expand ? RenderRegexTemplate(replacement, subject, m) : replacement;
    copied = m.End();
    matched = true;
    return true;
  });
  if (!matched) return subject;
  out += QStringView(subject).mid(copied);
  return out;
}

QString RenderRegexTemplate(const QString& templ, const QString& subject, const RegexMatch& match) {
  QString out;
  out.reserve(templ.size() + 16);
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
      out += match.Text(subject, 0);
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
      out += match.Text(subject, group);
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
        out += match.Text(subject, group);
        i = j;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace velmora
