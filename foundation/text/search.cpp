// The search primitives work on UTF-16 directly: folding is 1:1 on A-Z, so positions in the
// folded copy are positions in the original, and no character is lost on the way.
#include "foundation/text/search.h"

#include <QChar>

#include <algorithm>
#include <vector>

#include "foundation/text/avx2.h"
#include "foundation/text/regex.h"

namespace velmora {

namespace {
const QString kCrlf = QStringLiteral("\r\n");

// The first position at or after from holding a or b (b == a for one unit), -1 if none. Qt's
// scan takes eight units a step; a page scan takes 64 where the processor can, which matters
// because every page step starts with a few scans over the whole page.
#ifdef VELMORA_AVX2_PATHS
#define VELMORA_AVX2 __attribute__((target("avx2"), always_inline)) inline
VELMORA_AVX2 __m256i HitsAt(const char16_t* at, __m256i wantA, __m256i wantB) {
  const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_or_si256(_mm256_cmpeq_epi16(units, wantA), _mm256_cmpeq_epi16(units, wantB));
}
VELMORA_AVX2 bool AnyHit(__m256i hits) { return !_mm256_testz_si256(hits, hits); }
VELMORA_AVX2 qsizetype FirstHit(__m256i hits) {
  return qsizetype(__builtin_ctz(unsigned(_mm256_movemask_epi8(hits))) / 2);
}
// Which of the 16 units at at are wanted: a or, under kCases, b.
template <bool kCases>
VELMORA_AVX2 __m256i UnitHits(const char16_t* at, __m256i wantA, __m256i wantB) {
  if constexpr (kCases) return HitsAt(at, wantA, wantB);
  return _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), wantA);
}
#undef VELMORA_AVX2

__attribute__((target("avx2"))) qsizetype ScanUnitsAvx2(const char16_t* h, qsizetype n, qsizetype from,
                                                        char16_t a, char16_t b) {
  const __m256i wantA = _mm256_set1_epi16(short(a));
  const __m256i wantB = _mm256_set1_epi16(short(b));
  qsizetype i = from;
  for (; i + 64 <= n; i += 64) {
    const __m256i h0 = HitsAt(h + i, wantA, wantB), h1 = HitsAt(h + i + 16, wantA, wantB);
    const __m256i h2 = HitsAt(h + i + 32, wantA, wantB), h3 = HitsAt(h + i + 48, wantA, wantB);
    if (!AnyHit(_mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3)))) continue;
    if (AnyHit(h0)) return i + FirstHit(h0);
    if (AnyHit(h1)) return i + 16 + FirstHit(h1);
    if (AnyHit(h2)) return i + 32 + FirstHit(h2);
    return i + 48 + FirstHit(h3);
  }
  for (; i + 16 <= n; i += 16) {
    const __m256i found = HitsAt(h + i, wantA, wantB);
    if (AnyHit(found)) return i + FirstHit(found);
  }
  for (; i < n; ++i)
    if (h[i] == a || h[i] == b) return i;
  return -1;
}

// The first candidate start s in [from, last] whose unit at s + k1 is a1 or b1 and whose unit at
// s + k2 is a2 or b2 (b = a for one unit, the two cases of a letter under kCases), -1 if none;
// last + max(k1, k2) must lie inside h; the rarer unit goes first. Two units of a marker tested
// at once leave few false starts on markup, where any one unit of a marker recurs often; 64
// starts a step keep the loop's own cost low on a page that holds few of them.
template <bool kCases>
__attribute__((target("avx2"))) qsizetype ScanPairAvx2(const char16_t* h, qsizetype from, qsizetype last,
                                                       qsizetype k1, char16_t a1, char16_t b1,
                                                       qsizetype k2, char16_t a2, char16_t b2) {
  const __m256i want1a = _mm256_set1_epi16(short(a1)), want1b = _mm256_set1_epi16(short(b1));
  const __m256i want2a = _mm256_set1_epi16(short(a2)), want2b = _mm256_set1_epi16(short(b2));
  qsizetype s = from;
  for (; s + 63 <= last; s += 64) {
    // The first unit alone rules out most steps; the second is loaded only where it is found.
    const __m256i f0 = UnitHits<kCases>(h + s + k1, want1a, want1b);
    const __m256i f1 = UnitHits<kCases>(h + s + 16 + k1, want1a, want1b);
    const __m256i f2 = UnitHits<kCases>(h + s + 32 + k1, want1a, want1b);
    const __m256i f3 = UnitHits<kCases>(h + s + 48 + k1, want1a, want1b);
    if (!AnyHit(_mm256_or_si256(_mm256_or_si256(f0, f1), _mm256_or_si256(f2, f3)))) continue;
    const __m256i h0 = _mm256_and_si256(f0, UnitHits<kCases>(h + s + k2, want2a, want2b));
    const __m256i h1 = _mm256_and_si256(f1, UnitHits<kCases>(h + s + 16 + k2, want2a, want2b));
    const __m256i h2 = _mm256_and_si256(f2, UnitHits<kCases>(h + s + 32 + k2, want2a, want2b));
    const __m256i h3 = _mm256_and_si256(f3, UnitHits<kCases>(h + s + 48 + k2, want2a, want2b));
    if (!AnyHit(_mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3)))) continue;
    if (AnyHit(h0)) return s + FirstHit(h0);
    if (AnyHit(h1)) return s + 16 + FirstHit(h1);
    if (AnyHit(h2)) return s + 32 + FirstHit(h2);
    return s + 48 + FirstHit(h3);
  }
  for (; s + 15 <= last; s += 16) {
    const __m256i hits = _mm256_and_si256(UnitHits<kCases>(h + s + k1, want1a, want1b),
                                          UnitHits<kCases>(h + s + k2, want2a, want2b));
    if (AnyHit(hits)) return s + FirstHit(hits);
  }
  for (; s <= last; ++s)
    if ((h[s + k1] == a1 || h[s + k1] == b1) && (h[s + k2] == a2 || h[s + k2] == b2)) return s;
  return -1;
}

// The text length from which the pair scan pays for itself.
constexpr qsizetype kPairScanMinUnits = 256;
#endif

qsizetype ScanUnits(QStringView text, qsizetype from, char16_t a, char16_t b) {
  if (from < 0) from = 0;
  if (from >= text.size()) return -1;
#ifdef VELMORA_AVX2_PATHS
  if (HasAvx2()) return ScanUnitsAvx2(text.utf16(), text.size(), from, a, b);
#endif
  if (a == b) return text.indexOf(QChar(a), from);
  const qsizetype atA = text.indexOf(QChar(a), from);
  const qsizetype atB = text.sliced(from, (atA < 0 ? text.size() : atA) - from).indexOf(QChar(b));
  return atB >= 0 ? from + atB : atA;
}

// A lone low surrogate position is the second half of a character: never a match start.
bool InsidePair(QStringView s, qsizetype i) {
  return i > 0 && s[i].isLowSurrogate() && s[i - 1].isHighSurrogate();
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// How often a unit turns up in page markup, lower is rarer.
int MarkupFrequency(char16_t c) {
  if (c >= u'A' && c <= u'Z') return 0;
  if (c >= u'0' && c <= u'9') return 1;
  if (c >= u'a' && c <= u'z') return 3;
  switch (c) {
    case u'"': case u'\'': case u'=': case u'<': case u'>': case u'/': case u' ': return 4;
    default: return 2;
  }
}

// A lower-case letter's place from the rarest to the commonest in page markup.
int LetterRank(char16_t c) {
  static constexpr char16_t kRarestFirst[] = u"qjzxkvbywgfpmhulcdnsriaote";
  for (int i = 0; i < 26; ++i)
    if (kRarestFirst[i] == c) return i;
  return 26;
}

// First 0-based position at or after from where haystack, A-Z folded, equals the folded needle;
// -1 if none. The page is never copied: the needle's rarest unit (a letter as both its cases) is
// found by the vectorised search, on a long text together with a second unit, and the rest
// compared in place. A page anchor such as <div id="x_y" holds no unit that is rare in markup
// alone: '_' alone stops the scan thousands of times on a page.
qsizetype FindFolded(QStringView haystack, QStringView foldedNeedle, qsizetype from) {
  const qsizetype m = foldedNeedle.size();
  const qsizetype n = haystack.size();
  if (m == 0 || from < 0 || from > n - m) return -1;
  const char16_t* h = haystack.utf16();
  const char16_t* nd = foldedNeedle.utf16();
  const auto equalAt = [&](qsizetype p) {
    for (qsizetype i = 0; i < m; ++i)
      if (FoldAscii(h[p + i]) != nd[i]) return false;
    return true;
  };
  const auto isLetter = [](char16_t c) { return c >= u'a' && c <= u'z'; };
  // The unit the page holds besides a needle unit: a letter's upper case.
  const auto otherCase = [&](char16_t c) { return isLetter(c) ? char16_t(c - 32) : c; };
  qsizetype k = -1;
  for (qsizetype i = 0; i < m; ++i)
    if (!isLetter(nd[i]) && (k < 0 || MarkupFrequency(nd[i]) < MarkupFrequency(nd[k]))) k = i;
  if (k < 0) {
    k = 0;
    for (qsizetype i = 1; i < m; ++i)
      if (LetterRank(nd[i]) < LetterRank(nd[k])) k = i;
  }
#ifdef VELMORA_AVX2_PATHS
  if (n - from >= kPairScanMinUnits && HasAvx2()) {
    // A rare letter in either case is about as rare as a digit; markup's own units come last.
    const auto rarity = [&](char16_t c) { return isLetter(c) ? 10 + LetterRank(c) : 10 * MarkupFrequency(c); };
    qsizetype second = -1;
    for (qsizetype i = 0; i < m; ++i)
      if (nd[i] != nd[k] && (second < 0 || rarity(nd[i]) < rarity(nd[second]))) second = i;
    if (second >= 0) {
      const qsizetype first = rarity(nd[second]) < rarity(nd[k]) ? second : k;
      const qsizetype other = first == k ? second : k;
      for (qsizetype s = from; s <= n - m; ++s) {
        s = isLetter(nd[first]) || isLetter(nd[other])
                ? ScanPairAvx2<true>(h, s, n - m, first, nd[first], otherCase(nd[first]), other,
                                     nd[other], otherCase(nd[other]))
                : ScanPairAvx2<false>(h, s, n - m, first, nd[first], nd[first], other, nd[other],
                                      nd[other]);
        if (s < 0) return -1;
        if (equalAt(s)) return s;
      }
      return -1;
    }
  }
#endif
  for (qsizetype at = from + k; at <= n - m + k;) {
    const qsizetype p = ScanUnits(haystack, at, nd[k], otherCase(nd[k]));
    if (p < 0 || p - k > n - m) return -1;
    if (equalAt(p - k)) return p - k;
    at = p + 1;
  }
  return -1;
}

// A match that starts or ends inside a surrogate pair would cut a character in two. With
// foldCase the needle is already folded.
qsizetype FindFrom(QStringView haystack, QStringView needle, qsizetype from0, bool foldCase = false) {
  while (true) {
    const qsizetype at =
        foldCase ? FindFolded(haystack, needle, from0) : FindMarker(haystack, needle, from0);
    if (at < 0) return at;
    if (!InsidePair(haystack, at) && (at + needle.size() >= haystack.size() || !InsidePair(haystack, at + needle.size())))
      return at;
    from0 = at + 1;
  }
}

qsizetype PosNoCaseIn(QStringView subStr, QStringView s) {
  if (subStr.isEmpty()) return 0;
  return FindFolded(s, LowerAscii(subStr.toString()), 0) + 1;
}
}  // namespace

qsizetype FindUnit(QStringView text, char16_t unit, qsizetype from0) { return ScanUnits(text, from0, unit, unit); }

QString LowerAscii(const QString& s) {
  const QChar* p = s.constData();
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n && !(p[i].unicode() >= u'A' && p[i].unicode() <= u'Z')) ++i;
  // Nothing to fold (most needles): the text is shared, not copied.
  if (i == n) return s;
  QString out = s;
  QChar* d = out.data();
  for (; i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (c >= u'A' && c <= u'Z') d[i] = QChar(char16_t(c + 32));
  }
  return out;
}

qsizetype FastPosCase(QStringView buffer, QStringView find, qsizetype start) {
  if (find.isEmpty() || start < 1) return 0;
  const qsizetype at = FindFrom(buffer, find, start - 1);
  return at < 0 ? 0 : at + 1;
}

qsizetype FastPosNoCase(QStringView buffer, QStringView find, qsizetype start) {
  if (find.isEmpty() || start < 1) return 0;
  const qsizetype at = FindFrom(buffer, LowerAscii(find.toString()), start - 1, true);
  return at < 0 ? 0 : at + 1;
}

qsizetype FindMarker(QStringView text, QStringView marker, qsizetype from0) {
  const qsizetype n = marker.size();
  if (n == 0) return from0 <= text.size() ? std::max<qsizetype>(from0, 0) : -1;
  qsizetype anchor = 0;
  for (qsizetype i = 1; i < n; ++i)
    if (MarkupFrequency(marker[i].unicode()) < MarkupFrequency(marker[anchor].unicode())) anchor = i;
  const QChar key = marker[anchor];
#ifdef VELMORA_AVX2_PATHS
  // A second unit, the rarest other one, is tested in the same pass as the key. On a short text
  // choosing it and the pair loop's scalar tail cost more than they save.
  qsizetype second = -1;
  if (text.size() - std::max<qsizetype>(from0, 0) >= kPairScanMinUnits) {
    for (qsizetype i = 0; i < n; ++i)
      if (marker[i] != key && (second < 0 || MarkupFrequency(marker[i].unicode()) <
                                                 MarkupFrequency(marker[second].unicode())))
        second = i;
  }
  if (second >= 0 && HasAvx2()) {
    const qsizetype last = text.size() - n;
    const char16_t* h = text.utf16();
    for (qsizetype s = std::max<qsizetype>(from0, 0); s <= last; ++s) {
      s = ScanPairAvx2<false>(h, s, last, anchor, key.unicode(), key.unicode(), second,
                              marker[second].unicode(), marker[second].unicode());
      if (s < 0) return -1;
      if (text.sliced(s, n) == marker) return s;
    }
    return -1;
  }
#endif
  // The vectorised scan finds the key; each hit is checked in place.
  qsizetype at = std::max<qsizetype>(from0, 0) + anchor;
  const qsizetype last = text.size() - (n - anchor);
  while (at <= last) {
    at = ScanUnits(text, at, key.unicode(), key.unicode());
    if (at < 0 || at > last) return -1;
    const qsizetype start = at - anchor;
    if (text.mid(start, n) == marker) return start;
    ++at;
  }
  return -1;
}

QString FastReplace(const QString& source, const QString& find, const QString& replacement,
                    bool caseSensitive) {
  if (find.isEmpty() || source.size() < find.size()) return source;
  const QString foldedFind = caseSensitive ? QString() : LowerAscii(find);
  const QStringView hay(source);
  const QStringView needle = caseSensitive ? QStringView(find) : QStringView(foldedFind);
  const bool fold = !caseSensitive;

  qsizetype at = FindFrom(hay, needle, 0, fold);
  if (at < 0) return source;
  QString out;
  out.reserve(replacement.size() <= find.size() ? source.size()
                                                 : source.size() + source.size() / 4 + replacement.size());
  qsizetype copied = 0;
  while (at >= 0) {
    out += QStringView(source).mid(copied, at - copied);
    out += replacement;
    copied = at + find.size();
    at = FindFrom(hay, needle, copied, fold);
  }
  out += QStringView(source).mid(copied);
  return out;
}

qsizetype PosNoCase(const QString& subStr, const QString& s) { return PosNoCaseIn(subStr, s); }

qsizetype PosNoCaseAnsi(const QString& subStr, const QString& s) { return PosNoCase(subStr, s); }

qsizetype PosFrom(const QString& subStr, const QString& s, qsizetype offset, qsizetype limit) {
  const QStringView text = limit > 0 && limit < s.size() ? QStringView(s).left(limit) : QStringView(s);
  if (offset == 1) return PosNoCaseIn(subStr, text);
  if (subStr.isEmpty()) return 0;
  const qsizetype from = offset < 1 ? 0 : offset - 1;
  if (from > text.size()) return 0;
  return text.indexOf(subStr, from) + 1;
}

namespace {
// Which matches an extraction keeps and how it joins them.
enum class Pick { All, First, Second, Last };
struct ExtractMode {
  Pick pick = Pick::All;
  bool joinCrlf = false;   // matches joined by CRLF
  bool stripCrlf = false;  // CR and LF removed from every rendered match
  bool foldCase = false;   // A-Z matched without case, the groups rendered lower-case
};

QString Extract(const QString& source, const QString& pattern, const QString& templ,
                ExtractMode mode) {
  if (source.isEmpty()) return {};
  const Regex re(mode.foldCase ? LowerPatternAscii(pattern) : pattern, mode.foldCase);
  QString result;
  int index = 0;
  if (mode.pick == Pick::All && !mode.stripCrlf && !mode.foldCase) {
    // The common case appends each match where it belongs, with no string per match.
    re.ForEach(source, [&](const RegexMatch& m) {
      AppendRegexTemplate(result, templ, source, m);
      if (mode.joinCrlf) result += kCrlf;
      return true;
    });
    if (mode.joinCrlf && result.endsWith(kCrlf)) result.chop(2);
    return result;
  }
  re.ForEach(source, [&](const RegexMatch& m) {
    ++index;
    QString rendered =
        mode.foldCase
            ? RenderRegexTemplate(templ, [&](int group) { return LowerAscii(m.Text(source, group)); })
            : RenderRegexTemplate(templ, source, m);
    if (mode.stripCrlf) rendered = RemoveLineBreaks(rendered);
    if (mode.pick == Pick::First || (mode.pick == Pick::Second && index == 2)) {
      result = rendered;
      return false;
    }
    if (mode.pick == Pick::Last) {
      result = rendered;
      return true;
    }
    // All, or Second before its second match: appended, so a single match is the result.
    result += rendered;
    if (mode.joinCrlf) result += kCrlf;
    return true;
  });
  if (mode.joinCrlf && result.endsWith(kCrlf)) result.chop(2);
  return result;
}
}  // namespace

QString RegExtract(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {});
}

QString RegExtractStripped(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {.stripCrlf = true});
}

QString RegExtractJoinCrlf(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {.joinCrlf = true});
}

QString RegExtractLines(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {.joinCrlf = true, .stripCrlf = true});
}

QString RegExtractFirst(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {.pick = Pick::First});
}

QString RegExtractSecond(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {.pick = Pick::Second});
}

QString RegExtractLast(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {.pick = Pick::Last});
}

QString LowerPatternAscii(const QString& pattern) {
  QString out = pattern;
  QChar* d = out.data();
  for (qsizetype i = 0, n = out.size(); i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (c == u'\\') {
      ++i;  // the escaped character keeps its meaning
      continue;
    }
    if (c >= u'A' && c <= u'Z') d[i] = QChar(char16_t(c + 32));
  }
  return out;
}

QString RegExtractNoCase(const QString& source, const QString& pattern, const QString& templ) {
  return Extract(source, pattern, templ, {.foldCase = true});
}

qsizetype RegFirstPos(const QString& text, const QString& pattern) {
  const Regex re(pattern);
  RegexMatch m;
  return re.Find(text, 0, m) ? m.Start() + 1 : 0;
}

qsizetype RegFirstPosFrom(const QString& text, const QString& pattern, qsizetype start) {
  if (start < 2) return RegFirstPos(text, pattern);
  const qsizetype p = RegFirstPos(text.mid(start - 1), pattern);
  return p > 0 ? p + start - 1 : 0;
}

bool RegMatchesNoCase(const QString& text, const QString& pattern) {
  return Regex(LowerPatternAscii(pattern), true).Matches(text);
}

namespace {
// True when a proper prefix of the folded find equals its suffix of the same length, so two
// occurrences could overlap.
bool HasBorder(const QString& foldedFind) {
  for (qsizetype k = 1; k < foldedFind.size(); ++k)
    if (QStringView(foldedFind).right(k) == QStringView(foldedFind).left(k)) return true;
  return false;
}

// Repeated replace-all in one pass: whenever the text written so far ends with Find, that tail
// goes and the replacement is read next as if it stood in the text, so an occurrence that ends
// anywhere inside it is found too ("xyxyz", "xyz" by "zy"). For a Find that cannot overlap
// itself and a shorter replacement, every order of replacing reaches the same text, so this
// equals replacing until none is left, without a pass per nesting level on text like
// "&amp;amp;amp;…".
QString ReplaceUntilGoneOnePass(const QString& text, const QString& find, const QString& replacement) {
  const QString foldedFind = LowerAscii(find);
  QString out, folded;
  out.reserve(text.size());
  folded.reserve(text.size());
  std::vector<QChar> pending;  // replacement characters still to be read, the next one last
  qsizetype next = 0;
  while (!pending.empty() || next < text.size()) {
    QChar c;
    if (pending.empty()) {
      c = text[next++];
    } else {
      c = pending.back();
      pending.pop_back();
    }
    out += c;
    folded += (c.unicode() >= u'A' && c.unicode() <= u'Z') ? QChar(char16_t(c.unicode() + 32)) : c;
    if (folded.endsWith(foldedFind)) {
      out.chop(find.size());
      folded.chop(find.size());
      for (qsizetype k = replacement.size(); k-- > 0;) pending.push_back(replacement[k]);
    }
  }
  return out;
}
}  // namespace

QString ReplaceUntilGone(const QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty() || PosNoCase(find, text) == 0) return text;
  if (replacement.size() < find.size() && !find[0].isLowSurrogate() && !HasBorder(LowerAscii(find)))
    return ReplaceUntilGoneOnePass(text, find, replacement);
  // A replacement that holds Find would never let it disappear: one pass is all it can do.
  const bool once = PosNoCase(find, replacement) > 0;
  // A replacement that is not shorter can rebuild Find from its neighbours pass after pass
  // ("ab" by "bba"): nesting a page really holds ends long before this budget of work does.
  const bool shrinks = replacement.size() < find.size();
  qsizetype budget = 16 * (text.size() + 1024);
  QString out = text;
  while (true) {
    // An occurrence the replace-all may not touch (half of a surrogate pair) ends the loop too.
    QString next = FastReplace(out, find, replacement, false);
    if (next == out) break;
    out = std::move(next);
    if (once || PosNoCase(find, out) == 0) break;
    budget -= out.size();
    if (!shrinks && budget < 0) break;
  }
  return out;
}

int CountOccurrences(const QString& s, const QString& subStr) {
  if (subStr.isEmpty()) return 0;
  int count = 0;
  qsizetype p = PosFrom(subStr, s, 1, 0);
  while (p > 0) {
    ++count;
    p = PosFrom(subStr, s, p + subStr.size(), 0);
  }
  return count;
}

qsizetype LastOccurrenceIndex(const QString& s, const QString& subStr) {
  const qsizetype p = PosFrom(ReverseText(subStr), ReverseText(s), 1, 0);
  return s.size() - p;
}

void InsertAtIndex(const QString& insertion, QString& s, qsizetype index) {
  if (index < 0 || index > s.size()) return;
  s.insert(index, insertion);
}

void BalanceQuotes(QString& s, const QString& mark) {
  if (CountOccurrences(s, mark) % 2 == 1) InsertAtIndex(mark, s, LastOccurrenceIndex(s, mark));
}

QString ReverseText(const QString& s) {
  QString out(s.size(), Qt::Uninitialized);
  for (qsizetype i = 0, n = s.size(); i < n; ++i) out[n - 1 - i] = s[i];
  return out;
}

bool IntInArray(int value, const std::vector<int>& values) {
  for (const int v : values)
    if (v == value) return true;
  return false;
}

bool ListHasTextNoCase(const QString& text, const QStringList& list) {
  return IndexOfNoCase(text, list) >= 0;
}

int IndexOfNoCase(const QString& text, const QStringList& list) {
  const QString folded = LowerAscii(text);
  for (int i = 0; i < list.size(); ++i)
    if (LowerAscii(list[i]) == folded) return i;
  return -1;
}

bool TextContainsAnyOf(const QString& text, const QStringList& list) {
  for (const QString& line : list)
    if (PosNoCase(line, text) > 0) return true;
  return false;
}

bool KeywordMatches(const QString& text, const QString& entry) {
  static const QString marker = QStringLiteral("【正则】");
  if (PosNoCase(marker, entry) > 0) {
    const QString pattern = FastReplace(entry, marker, QString(), false);
    if (pattern.isEmpty()) return false;
    return RegMatchesNoCase(text, pattern);
  }
  return PosNoCase(entry, text) > 0;
}

namespace {
// WideUpperText of the characters above U+007F; ASCII stays as it is.
QString WideUpperOutsideAscii(const QString& s) {
  QString out = s;
  for (qsizetype i = 0; i < out.size();) {
    qsizetype end = i;
    while (end < out.size() && out[end].unicode() > 0x7F) ++end;
    if (end == i) {
      ++i;
      continue;
    }
    out.replace(i, end - i, WideUpperText(out.mid(i, end - i)));
    i = end;
  }
  return out;
}
}  // namespace

bool FindKeywordLine(const QString& text, const QStringList& list, QString& line, bool foldCase,
                     bool foldWidth, bool ignoreSpaces, bool useEntryRules) {
  line.clear();
  auto normalise = [&](QString s, bool keepCase) {
    if (foldCase && !keepCase) s = WideUpperText(s);
    if (foldWidth) s = NormalizeFullWidth(s);
    if (ignoreSpaces) s = RemoveSpaces(s);
    return s;
  };
  const QString subject = normalise(text, false);
  for (int i = 0; i < list.size(); ++i) {
    // A pattern entry keeps the case of its ASCII letters, which its match ignores anyway
    // (upper-casing would turn \d into \D); its other letters fold as the text's do.
    const bool pattern = useEntryRules && PosNoCase(QStringLiteral("【正则】"), list[i]) > 0;
    QString entry = normalise(list[i], pattern);
    if (pattern && foldCase) entry = WideUpperOutsideAscii(entry);
    const bool hit =
        useEntryRules ? KeywordMatches(subject, entry) : PosNoCase(entry, subject) > 0;
    if (hit) {
      line = list[i];
      return true;
    }
  }
  return false;
}

QString WideUpperText(const QString& s) {
  // One character for one: the length never changes (no special-casing expansions).
  QString out = s;
  for (qsizetype i = 0, n = out.size(); i < n; ++i) {
    const QChar c = out[i];
    if (c.isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate()) {
      const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(c, out[i + 1]));
      if (QChar::requiresSurrogates(up)) {
        out[i] = QChar(QChar::highSurrogate(up));
        out[i + 1] = QChar(QChar::lowSurrogate(up));
      }
      ++i;
      continue;
    }
    const char32_t up = QChar::toUpper(char32_t(c.unicode()));
    if (!QChar::requiresSurrogates(up)) out[i] = QChar(char16_t(up));
  }
  return out;
}

QString FullWidthToAscii(const QString& s) {
  QString out = s;
  QChar* d = out.data();
  for (qsizetype i = 0, n = out.size(); i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (c == 0x3000) d[i] = QChar(u' ');
    else if (c >= 0xFF01 && c <= 0xFF5E) d[i] = QChar(char16_t(c - 0xFEE0));
  }
  return out;
}

QString NormalizeFullWidth(const QString& s) {
  return FastReplace(FullWidthToAscii(s), QStringLiteral("。"), QStringLiteral("."), false);
}

QString RemoveSpaces(const QString& s) {
  QString out = s;
  out.remove(QChar(u' '));
  out.remove(QChar(0x3000));
  return out;
}

QString RemoveLineBreaks(const QString& s) {
  QString out = s;
  out.remove(QChar(u'\r'));
  out.remove(QChar(u'\n'));
  return out;
}

qsizetype BalancedBlockEnd(const QString& s, const QString& open, const QString& close,
                           qsizetype openPos) {
  if (openPos < 1 || open.isEmpty() || close.isEmpty()) return 0;
  // One pass: each marker's next position is searched again only once the walk has passed it,
  // so a page of a million unclosed "{" costs one scan, not one per "{".
  int depth = 1;
  qsizetype pos = openPos;
  qsizetype nextOpen = PosFrom(open, s, pos + 1, 0);
  qsizetype nextClose = PosFrom(close, s, pos + 1, 0);
  while (true) {
    if (nextClose == 0) return 0;  // no further close: the block can never end
    if (nextOpen > 0 && nextOpen < nextClose) {
      ++depth;
      pos = nextOpen;
    } else {
      if (--depth == 0) return nextClose + close.size() - 1;
      pos = nextClose;
    }
    if (nextOpen > 0 && nextOpen <= pos) nextOpen = PosFrom(open, s, pos + 1, 0);
    if (nextClose <= pos) nextClose = PosFrom(close, s, pos + 1, 0);
  }
}

QString ExtractBalancedBlock(const QString& s, const QString& open, const QString& close,
                             qsizetype start) {
  const qsizetype from = PosFrom(open, s, start, 0);
  const qsizetype end = BalancedBlockEnd(s, open, close, from);
  if (from == 0 || end == 0) return {};
  return s.mid(from - 1, end - from + 1);
}

namespace {
// The balanced block whose opening marker is the first one at or after the 1-based from.
QString BlockAtAnchorEnd(const QString& s, qsizetype from0, const QString& open, const QString& close,
                         qsizetype& endPos) {
  endPos = 0;
  const qsizetype from = PosFrom(open, s, from0, 0);
  const qsizetype end = BalancedBlockEnd(s, open, close, from);
  if (from == 0 || end == 0) return {};
  endPos = end;
  return s.mid(from - 1, end - from + 1);
}
}  // namespace

QString BlockAfterAnchorEnd(const QString& s, const QString& anchor, const QString& open,
                            const QString& close, qsizetype start, bool skipAnchor,
                            qsizetype& endPos) {
  endPos = 0;
  const qsizetype a = PosFrom(anchor, s, start, 0);
  if (a == 0) return {};
  return BlockAtAnchorEnd(s, skipAnchor ? a + anchor.size() : a, open, close, endPos);
}

QString BlockAtAnchor(const QString& s, qsizetype anchorPos, qsizetype anchorSize,
                      const QString& open, const QString& close, bool skipAnchor) {
  qsizetype end = 0;
  if (anchorPos < 1) return {};
  return BlockAtAnchorEnd(s, skipAnchor ? anchorPos + anchorSize : anchorPos, open, close, end);
}

QString BlockAfterAnchor(const QString& s, const QString& anchor, const QString& open,
                         const QString& close, qsizetype start, bool skipAnchor) {
  qsizetype end = 0;
  return BlockAfterAnchorEnd(s, anchor, open, close, start, skipAnchor, end);
}

qsizetype LastOpenBefore(const QString& s, const QString& anchor, const QString& open,
                         qsizetype start) {
  if (start < 1) return 0;
  const qsizetype a = PosFrom(anchor, s, start, 0);
  if (a == 0) return 0;
  qsizetype last = 0;
  qsizetype p = PosFrom(open, s, start, 0);
  while (p > 0 && p < a) {
    last = p;
    p = PosFrom(open, s, p + 1, 0);
  }
  return last;
}

QString TagAroundAnchor(const QString& s, const QString& anchor, const QString& open,
                        const QString& close, qsizetype start, bool includeMarkers) {
  const qsizetype from = LastOpenBefore(s, anchor, open, start);
  if (from == 0) return {};
  const qsizetype end = BalancedBlockEnd(s, open, close, from + open.size());
  if (end == 0) return {};
  if (includeMarkers) return s.mid(from - 1, end - from + 1);
  const qsizetype inner = from + open.size();  // 1-based first character after the marker
  return s.mid(inner - 1, end - inner);
}

QString TagAroundAnchorEnd(const QString& s, const QString& anchor, const QString& open,
                           const QString& close, qsizetype start, bool includeMarkers,
                           qsizetype& endPos) {
  endPos = 0;
  const qsizetype from = LastOpenBefore(s, anchor, open, start);
  if (from == 0) return {};
  const qsizetype end = BalancedBlockEnd(s, open, close, from);
  if (end == 0) return {};
  endPos = end;
  if (includeMarkers) return s.mid(from - 1, end - from + 1);
  const qsizetype inner = from + open.size();
  return s.mid(inner - 1, end - inner);
}

}  // namespace velmora
