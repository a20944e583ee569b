// Entity tables and tag helpers. Replacements work on UTF-16 through FastReplace, so no
// character is lost on the way.
#include "foundation/text/html.h"

#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace velmora {

namespace {

struct NamedEntity {
  const char* name;
  char32_t character;  // 0: the entity is removed
};

// Order matters: the first row whose name equals an entity without letter case decodes it, and
// "&amp;" early makes doubly encoded text decode fully.
constexpr NamedEntity kNamedEntities[] = {
    {"&Alpha;", 0x0391},   {"&amp;", u'&'},       {"&and;", 0x2227},     {"&ang;", 0x2220},
    {"&asymp;", 0x2248},   {"&Beta;", 0x0392},    {"&cap;", 0x2229},     {"&chi;", 0x03C7},
    {"&cup;", 0x222A},     {"&curren;", 0x00A4},  {"&darr;", 0x2193},    {"&deg;", 0x00B0},
    {"&Delta;", 0x0394},   {"&divide;", 0x00F7},  {"&Epsilon;", 0x0395}, {"&equiv;", 0x2261},
    {"&Eta;", 0x0397},     {"&Gamma;", 0x0393},   {"&ge;", 0x2265},      {"&gt;", u'>'},
    {"&hellip;", 0x2026},  {"&infin;", 0x221E},   {"&int;", 0x222B},     {"&Iota;", 0x0399},
    {"&isin;", 0x2208},    {"&Kappa;", 0x039A},   {"&Lambda;", 0x039B},  {"&larr;", 0x2190},
    {"&ldquo;", 0x201C},   {"&le;", 0x2264},      {"&lsquo;", 0x2018},   {"&lt;", u'<'},
    {"&mdash;", 0x2014},   {"&middot;", 0x00B7},  {"&Mu;", 0x039C},      {"&nbsp;", 0},
    {"&ndash;", 0x2013},   {"&ne;", 0x2260},      {"&Nu;", 0x039D},      {"&omega;", 0x03C9},
    {"&Omicron;", 0x039F}, {"&oplus;", 0xFF1F},   {"&or;", 0x2228},      {"&permil;", 0x2030},
    {"&perp;", 0x22A5},    {"&Phi;", 0x03A6},     {"&Pi;", 0x03A0},      {"&plusmn;", 0x00B1},
    {"&prime;", 0x2032},   {"&Prime;", 0x2033},   {"&prod;", 0x220F},    {"&prop;", 0x221D},
    {"&Psi;", 0x03A8},     {"&quot;", u'"'},      {"&radic;", 0x221A},   {"&rarr;", 0x2192},
    {"&rdquo;", 0x201D},   {"&Rho;", 0x03A1},     {"&rsquo;", 0x2019},   {"&sect;", 0x00A7},
    {"&sigma;", 0x03C3},   {"&sum;", 0x2211},     {"&Tau;", 0x03A4},     {"&there4;", 0x2234},
    {"&Theta;", 0x0398},   {"&times;", 0x00D7},   {"&uarr;", 0x2191},    {"&uml;", 0x00A8},
    {"&upsilon;", 0x03C5}, {"&Xi;", 0x039E},      {"&Zeta;", 0x0396},
};
static_assert(std::size(kNamedEntities) == 71);

constexpr char16_t kVoicedKatakana[] = {
    u'ガ', u'ギ', u'グ', u'ゲ', u'ゴ', u'ザ', u'ジ', u'ズ', u'ゼ', u'ゾ', u'ダ', u'ヂ', u'ヅ',
    u'デ', u'ド', u'バ', u'ビ', u'ブ', u'ベ', u'ボ', u'パ', u'ピ', u'プ', u'ペ', u'ポ', u'ヴ',
};
static_assert(std::size(kVoicedKatakana) == 26);

// The marker of each voiced katakana ("j" and its code), made once: a page's texts are restored
// many times an item.
const std::array<QString, std::size(kVoicedKatakana)>& KatakanaMarkers() {
  static const auto markers = [] {
    std::array<QString, std::size(kVoicedKatakana)> made;
    for (size_t i = 0; i < made.size(); ++i)
      made[i] = u'j' + QString::number(int(kVoicedKatakana[i]), 16).toUpper().rightJustified(4, u'0');
    return made;
  }();
  return markers;
}

QString CharacterOf(char32_t code) {
  if (code == 0) return {};
  return QString::fromUcs4(&code, 1);
}

// The character of a decimal code; codes that are not characters give U+FFFD.
QString CharacterOfCode(qint64 code) {
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return QString(QChar(0xFFFD));
  return CharacterOf(char32_t(code));
}

bool DecimalCode(const QString& code, qint64& value) {
  if (code.isEmpty()) return false;
  for (QChar c : code)
    if (c < u'0' || c > u'9') return false;
  bool ok = false;
  value = code.toLongLong(&ok);
  return ok;
}

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

QString Folded(QStringView s) {
  QString out(s.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < s.size(); ++i) out[i] = QChar(Fold(s[i].unicode()));
  return out;
}

// Reference texts (stored folded) and their characters, found from unfolded text without a
// string per lookup: a small open-addressing table, as a page holds thousands of references.
class ReferenceTable {
 public:
  bool Contains(QStringView text) const { return Find(text) != nullptr; }
  // The character of text, letters in any case; null when absent.
  const QString* Find(QStringView text) const {
    if (slots_.empty()) return nullptr;
    const quint64 hash = Hash(text);
    for (size_t i = size_t(hash) & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.key.isNull()) return nullptr;
      if (slot.hash == hash && EqualsFolded(text, slot.key)) return &slot.character;
    }
  }
  // Keeps the first character of a text.
  void Insert(const QString& foldedText, const QString& character) {
    if (Contains(foldedText)) return;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(Slot{foldedText, character, Hash(foldedText)});
    ++count_;
  }
  bool IsEmpty() const { return count_ == 0; }
  template <class Visit>
  void ForEach(const Visit& visit) const {
    for (const Slot& slot : slots_)
      if (!slot.key.isNull()) visit(slot.key, slot.character);
  }

 private:
  struct Slot {
    QString key;
    QString character;
    quint64 hash = 0;
  };
  static quint64 Hash(QStringView text) {
    quint64 h = 1469598103934665603ULL;
    for (const QChar c : text) h = (h ^ Fold(c.unicode())) * 1099511628211ULL;
    return h ^ (h >> 29);
  }
  static bool EqualsFolded(QStringView text, const QString& folded) {
    if (text.size() != folded.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (Fold(text[i].unicode()) != folded[i].unicode()) return false;
    return true;
  }
  void Place(Slot slot) {
    size_t i = size_t(slot.hash) & mask_;
    while (!slots_[i].key.isNull()) i = (i + 1) & mask_;
    slots_[i] = std::move(slot);
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (Slot& slot : old)
      if (!slot.key.isNull()) Place(std::move(slot));
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// The next place at or after from where the folded prefix stands, letters in any case.
qsizetype NextPrefix(QStringView s, QStringView foldedPrefix, qsizetype from) {
  const char16_t first = foldedPrefix[0].unicode();
  if (first >= u'a' && first <= u'z') return FastPosNoCase(s, foldedPrefix, from + 1) - 1;
  for (qsizetype at = s.indexOf(QChar(first), from); at >= 0; at = s.indexOf(QChar(first), at + 1)) {
    if (s.size() - at < foldedPrefix.size()) return -1;
    qsizetype i = 1;
    while (i < foldedPrefix.size() && Fold(s[at + i].unicode()) == foldedPrefix[i].unicode()) ++i;
    if (i == foldedPrefix.size()) return at;
  }
  return -1;
}

// Every reference in s whose folded text is a key of characters replaced in one scan. Only
// sound when no two references can overlap and no replacement can help make a new one: then
// replacing one reference text after another in any order gives this same text.
QString ReplaceReferences(const QString& s, QStringView foldedPrefix,
                          const ReferenceTable& characters, qsizetype longest) {
  // A reference text is at least as long as its character (prefix, ";" and a character of at
  // most two units), so the result fits in the text's length.
  const qsizetype n = s.size();
  const qsizetype p = foldedPrefix.size();
  const char16_t* in = reinterpret_cast<const char16_t*>(s.utf16());
  QString out;
  char16_t* o = nullptr;
  qsizetype copied = 0;
  for (qsizetype at = NextPrefix(s, foldedPrefix, 0); at >= 0;) {
    qsizetype end = at + p;  // the ";" closing the candidate, within longest units
    const qsizetype stop = std::min(n, at + longest);
    while (end < stop && in[end] != u';') ++end;
    const QString* hit = end < stop ? characters.Find(QStringView(in + at, end - at + 1)) : nullptr;
    if (!hit) {
      at = NextPrefix(s, foldedPrefix, at + 1);
      continue;
    }
    if (!o) {
      out.resize(n);
      o = reinterpret_cast<char16_t*>(out.data());
    }
    std::copy(in + copied, in + at, o);
    o += at - copied;
    const auto* character = reinterpret_cast<const char16_t*>(hit->utf16());
    o = std::copy(character, character + hit->size(), o);
    copied = end + 1;
    at = NextPrefix(s, foldedPrefix, copied);
  }
  if (!o) return s;
  o = std::copy(in + copied, in + n, o);
  out.truncate(o - reinterpret_cast<char16_t*>(out.data()));
  return out;
}

// Code by code in the order the pattern finds them, every reference text of the code replaced
// in the whole text: the rule itself, for the texts a single scan cannot decode.
template <class CharacterFor>
QString DecodeNumericOneByOne(const QString& s, const Regex& re, const QString& templ,
                              const QString& prefix, CharacterFor characterFor) {
  QString result = s;
  QSet<QString> done;  // a code replaced once leaves nothing for a second pass
  re.ForEach(s, [&](const RegexMatch& m) {
    const QString code = RenderRegexTemplate(templ, s, m);
    const qsizetype before = done.size();
    done.insert(code);
    if (done.size() == before) return true;
    QString character;
    if (characterFor(code, character)) result = FastReplace(result, prefix + code + u';', character, false);
    return true;
  });
  return result;
}

template <class CharacterFor>
QString DecodeNumeric(const QString& s, const QString& pattern, const QString& templ,
                      const QString& prefix, CharacterFor characterFor) {
  const Regex re(pattern);
  // Each reference text, prefix + code + ";" in any letter case, stands for the character of
  // the first code found that gives one. A template of one group ("$1"), the usual one, is the
  // group's text, so a repeated code costs no string of its own.
  static const Regex singleGroup(QStringLiteral("^\\$(\\d{1,5})$"));
  RegexMatch groupMatch;
  const int group = singleGroup.Find(templ, 0, groupMatch) ? groupMatch.Text(templ, 1).toInt() : -1;
  const QString foldedPrefix = Folded(prefix);
  ReferenceTable characters;
  QSet<QString> refused;  // codes that give no character
  QString key;
  re.ForEach(s, [&](const RegexMatch& m) {
    QString rendered;
    if (group < 0) rendered = RenderRegexTemplate(templ, s, m);
    const QStringView code = group >= 0 ? QStringView(s).mid(std::max<qsizetype>(m.Start(group), 0), m.Length(group))
                                        : QStringView(rendered);
    key.resize(foldedPrefix.size() + code.size() + 1);
    QChar* k = key.data();
    for (const QChar c : foldedPrefix) *k++ = c;
    for (const QChar c : code) *k++ = QChar(Fold(c.unicode()));
    *k = QChar(u';');
    if (characters.Contains(key)) return true;
    const QString codeText = code.toString();
    if (refused.contains(codeText)) return true;
    QString character;
    if (characterFor(codeText, character)) characters.Insert(key, character);
    else refused.insert(codeText);
    return true;
  });
  if (characters.IsEmpty()) return s;

  // One scan does what one replace-all per code did, when reference texts cannot overlap (the
  // first unit of the prefix stands nowhere else in them, ";" only at their end) and no
  // character is empty or holds a unit of a reference text.
  std::vector<bool> referenceUnits(0x10000, false);
  qsizetype longest = 0;
  bool oneScan = !prefix.isEmpty() && !prefix[0].isSurrogate();
  const char16_t first = prefix.isEmpty() ? 0 : Fold(prefix[0].unicode());
  characters.ForEach([&](const QString& text, const QString&) {
    longest = std::max(longest, text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      referenceUnits[text[i].unicode()] = true;
      if ((i > 0 && text[i] == first) || (i + 1 < text.size() && text[i] == u';')) oneScan = false;
    }
  });
  characters.ForEach([&](const QString&, const QString& character) {
    if (character.isEmpty()) oneScan = false;
    for (const QChar c : character)
      if (referenceUnits[Fold(c.unicode())]) oneScan = false;
  });
  if (oneScan) return ReplaceReferences(s, foldedPrefix, characters, longest);
  return DecodeNumericOneByOne(s, re, templ, prefix, characterFor);
}

// The callers' patterns: "&#" + a run of digits of a length range + ";", the code being the
// run ("$1") and the prefix "&#". Such references never overlap and a plain scan finds every one
// the pattern finds, so they decode without the pattern engine or a table of codes.
struct DigitReference {
  int fewest = 0;
  int most = 0;
};

bool AsDigitReference(const QString& pattern, const QString& templ, const QString& prefix,
                      DigitReference& shape) {
  if (templ != u"$1" || prefix != u"&#") return false;
  static const Regex digits(QStringLiteral(R"~(^&#\(\\d\{(\d)(?:,(\d))?\}\);$)~"));
  RegexMatch m;
  if (!digits.Find(pattern, 0, m)) return false;
  shape.fewest = m.Text(pattern, 1).toInt();
  shape.most = m.Has(2) ? m.Text(pattern, 2).toInt() : shape.fewest;
  return shape.fewest >= 1 && shape.most >= shape.fewest;
}

// What a code of the scan does: gives a character, stays as it is, or leaves the text to the
// general path (a character that is empty or one of "&", "#", ";" and the digits could make or
// break another reference, so the order of replacing matters).
enum class CodeUse : quint8 { Replace, Keep, General };

template <class CharacterFor>
QString DecodeDigitReferences(const QString& s, const DigitReference& shape, bool& general,
                              CharacterFor characterFor) {
  general = false;
  const qsizetype n = s.size();
  const char16_t* in = reinterpret_cast<const char16_t*>(s.utf16());
  const QStringView text(s);
  QString out;
  char16_t* o = nullptr;
  qsizetype copied = 0;
  for (qsizetype amp = text.indexOf(u'&'); amp >= 0; amp = text.indexOf(u'&', amp + 1)) {
    if (amp + 2 >= n || in[amp + 1] != u'#') continue;
    qsizetype end = amp + 2;
    const qsizetype stop = std::min(n, end + shape.most + 1);
    qint64 value = 0;
    while (end < stop && in[end] >= u'0' && in[end] <= u'9') value = value * 10 + (in[end++] - u'0');
    const qsizetype digits = end - amp - 2;
    if (digits < shape.fewest || digits > shape.most || end >= n || in[end] != u';') continue;
    char16_t character[2];
    int units = 0;
    const bool unsafe = value == 0 || value == u'&' || value == u'#' || value == u';' ||
                        (value >= u'0' && value <= u'9');
    const CodeUse use = unsafe ? CodeUse::General : characterFor(value, character, units);
    if (use == CodeUse::General) {
      general = true;
      return {};
    }
    if (use == CodeUse::Keep) continue;
    if (!o) {
      out.resize(n);  // a reference is longer than its character
      o = reinterpret_cast<char16_t*>(out.data());
    }
    o = std::copy(in + copied, in + amp, o);
    o = std::copy(character, character + units, o);
    copied = end + 1;
    amp = end;
  }
  if (!o) return s;
  o = std::copy(in + copied, in + n, o);
  out.truncate(o - reinterpret_cast<char16_t*>(out.data()));
  return out;
}

// A tag runs from "<" to the next ">"; the text between tags is kept, and so is a ">" that closes
// no tag ("a > b") and a "<" that no ">" follows. The result is never longer than the text.
void StripTags(QString& s) {
  QString result;
  result.reserve(s.size());
  const QStringView text(s);
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype lt = text.indexOf(u'<', i);
    if (lt < 0) break;
    const qsizetype gt = text.indexOf(u'>', lt + 1);
    if (gt < 0) break;
    result += text.mid(i, lt - i);
    i = gt + 1;
  }
  result += text.mid(i);
  s = result;
}

}  // namespace

namespace {
constexpr int kAmpRow = 1;  // the row before it is the only one replaced ahead of it
constexpr int kNbspRow = 35;
static_assert(kNamedEntities[kAmpRow].character == u'&' && kNamedEntities[kNbspRow].character == 0);

// The rows [first, last) of the table by folded name, the first row of a name winning.
ReferenceTable EntityRows(int first, int last) {
  ReferenceTable rows;
  for (int i = first; i < last; ++i)
    rows.Insert(LowerAscii(QString::fromLatin1(kNamedEntities[i].name)), CharacterOf(kNamedEntities[i].character));
  return rows;
}

// One scan of the table's order, acting each time a ";" is written: first a name replaced only
// where the text itself holds it, then a name replaced until gone on the written tail
// ("&amp;amp;" collapses to "&"), then the names of a run of rows, each replaced once. None of
// those rows writes "&" or ";" or removes text, so none can make a new name.
struct EntityStage {
  QString ownName;  // folded; empty for none
  QString ownCharacter;
  QString collapseName;  // folded
  QString collapseTo;
  ReferenceTable rows;
  // The letters the rows' names begin with after "&" (bit 0 for a): numeric references and
  // other text ending in ";" skip the table.
  quint32 leads = 0;
};

EntityStage MakeStage(QString ownName, QString ownCharacter, QString collapseName, QString collapseTo,
                      ReferenceTable rows) {
  EntityStage stage{std::move(ownName), std::move(ownCharacter), std::move(collapseName), std::move(collapseTo),
                    std::move(rows)};
  stage.rows.ForEach([&stage](const QString& name, const QString&) {
    Q_ASSERT(name.size() > 1 && name[1] >= u'a' && name[1] <= u'z');
    stage.leads |= 1u << (name[1].unicode() - u'a');
  });
  return stage;
}

constexpr qsizetype kLongestName = 9;  // "&omicron;"

// Whether the written units end with the folded name, letters in any case.
bool TailIs(const char16_t* written, qsizetype length, QStringView foldedName) {
  if (length < foldedName.size()) return false;
  const char16_t* tail = written + length - foldedName.size();
  for (qsizetype i = 0; i < foldedName.size(); ++i)
    if (Fold(tail[i]) != foldedName[i].unicode()) return false;
  return true;
}

QString RunEntityStage(const QString& s, const EntityStage& stage) {
  const QStringView text(s);
  const qsizetype firstAmp = text.indexOf(u'&');
  if (firstAmp < 0) return s;
  // No replacement is longer than its name, so the result fits in the text's length. A ";"
  // before the first "&" ends no name.
  const qsizetype n = s.size();
  const char16_t* in = reinterpret_cast<const char16_t*>(s.utf16());
  QString out(n, Qt::Uninitialized);
  char16_t* const o = reinterpret_cast<char16_t*>(out.data());
  const auto append = [o](qsizetype& length, const QString& units) {
    std::copy(units.utf16(), units.utf16() + units.size(), o + length);
    length += units.size();
  };
  const qsizetype own = stage.ownName.size();
  qsizetype length = 0;
  qsizetype copied = 0;
  for (qsizetype semicolon = text.indexOf(u';', firstAmp); semicolon >= 0;
       semicolon = text.indexOf(u';', copied)) {
    const qsizetype segment = length;  // from here on the units stand as the text has them
    std::copy(in + copied, in + semicolon + 1, o + length);
    length += semicolon + 1 - copied;
    copied = semicolon + 1;
    // Every name is one "&" and at most kLongestName units up to its ";".
    const qsizetype stop = std::max<qsizetype>(0, length - kLongestName);
    qsizetype amp = length - 2;
    while (amp >= stop && o[amp] != u'&') --amp;
    if (amp < stop) continue;
    if (own > 0 && length - own >= segment && TailIs(o, length, stage.ownName)) {
      length -= own;
      append(length, stage.ownCharacter);
      continue;
    }
    bool collapsed = false;
    while (TailIs(o, length, stage.collapseName)) {
      length -= stage.collapseName.size();
      append(length, stage.collapseTo);
      collapsed = true;
    }
    if (collapsed) continue;
    const char16_t lead = Fold(o[amp + 1]);
    if (lead < u'a' || lead > u'z' || !(stage.leads & (1u << (lead - u'a')))) continue;
    const QString* hit = stage.rows.Find(QStringView(o + amp, length - amp));
    if (!hit) continue;
    length = amp;
    append(length, *hit);
  }
  std::copy(in + copied, in + n, o + length);
  length += n - copied;
  out.truncate(length);
  return out;
}
}  // namespace

// Row by row the table's names were each replaced until gone. Only "&amp;" (which writes "&")
// and "&nbsp;" (which removes its text) can make new names, so two scans give the same text:
// "&Alpha;", "&amp;" and the rows up to "&nbsp;", then "&nbsp;" and the rows after it.
QString DecodeHtmlEntities(const QString& s) {
  static const EntityStage first =
      MakeStage(LowerAscii(QString::fromLatin1(kNamedEntities[0].name)), CharacterOf(kNamedEntities[0].character),
                QStringLiteral("&amp;"), QStringLiteral("&"), EntityRows(kAmpRow + 1, kNbspRow));
  static const EntityStage second = MakeStage({}, {}, QStringLiteral("&nbsp;"), {},
                                              EntityRows(kNbspRow + 1, int(std::size(kNamedEntities))));
  return RunEntityStage(RunEntityStage(s, first), second);
}

QString EscapeHtmlQuotes(const QString& s) {
  return ReplaceUntilGone(s, QStringLiteral("\""), QStringLiteral("&quot;"));
}

QString DecodeNumericEntities(const QString& s, const QString& pattern, const QString& templ,
                              const QString& prefix) {
  DigitReference shape;
  if (AsDigitReference(pattern, templ, prefix, shape)) {
    bool general = false;
    QString out = DecodeDigitReferences(s, shape, general, [](qint64 value, char16_t* units, int& count) {
      if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
      count = QChar::requiresSurrogates(char32_t(value)) ? 2 : 1;
      if (count == 2) {
        units[0] = QChar::highSurrogate(char32_t(value));
        units[1] = QChar::lowSurrogate(char32_t(value));
      } else {
        units[0] = char16_t(value);
      }
      return CodeUse::Replace;
    });
    if (!general) return out;
  }
  return DecodeNumeric(s, pattern, templ, prefix, [](const QString& code, QString& character) {
    qint64 value = 0;
    character = DecimalCode(code, value) ? CharacterOfCode(value) : QString(QChar(0x3000));
    return true;
  });
}

QString DecodeNumericEntitiesLatin(const QString& s, const QString& pattern, const QString& templ,
                                   const QString& prefix) {
  DigitReference shape;
  if (AsDigitReference(pattern, templ, prefix, shape)) {
    bool general = false;
    QString out = DecodeDigitReferences(s, shape, general, [](qint64 value, char16_t* units, int& count) {
      if (value >= 255) return CodeUse::Keep;
      units[0] = char16_t(value);
      count = 1;
      return CodeUse::Replace;
    });
    if (!general) return out;
  }
  return DecodeNumeric(s, pattern, templ, prefix, [](const QString& code, QString& character) {
    qint64 value = 0;
    if (!DecimalCode(code, value)) value = 32;
    if (value >= 255) return false;
    character = QString(QChar(char16_t(value)));
    return true;
  });
}

void StripHtmlTags(QString& s) { StripTags(s); }
void StripHtmlTagsWide(QString& s) { StripTags(s); }

QString ImageUrlOfTag(const QString& tag) {
  QString address;
  if (LowerAscii(tag).contains(QLatin1String("<img"))) {
    address = TrimText(RegExtract(tag, QStringLiteral(" src=\"(.*?)\""), QStringLiteral("$1")));
  } else {
    address = TrimText(RegExtract(tag, QStringLiteral("background=\"(.*?)\""), QStringLiteral("$1")));
    if (address.isEmpty())
      address = TrimText(RegExtract(tag, QStringLiteral("background(-image)?:\\s*url\\(['\"]?(.*?)['\"]?\\)"),
                                      QStringLiteral("$2")));
  }
  if (!address.isEmpty() && !RegMatchesNoCase(address, QStringLiteral("^http(s)?:")))
    address.prepend(address.startsWith(QLatin1String("//")) ? QStringLiteral("http:") : QStringLiteral("http://"));
  return address;
}

void RewriteImgTags(QString& html, const QString& attr) {
  const QString tags = RegExtractLines(html, QStringLiteral("(<(img|IMG).*?>)"), QStringLiteral("$1"));
  if (tags.isEmpty()) return;
  const QStringList list = tags.split(QStringLiteral("\r\n"));
  const Regex src(QStringLiteral(" src=\".*?\""));
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    const QString& tag = list.at(i);
    if (PosNoCase(QStringLiteral(" src"), tag) == 0 || PosNoCase(u' ' + attr, tag) == 0) continue;
    html = FastReplace(html, tag, src.Replace(tag, QStringLiteral(" "), false), false);
  }
}

void PromoteLazySrc(QString& html, const QString& attr) {
  if (PosNoCase(attr, html) == 0) return;
  RewriteImgTags(html, attr);
  html = FastReplace(html, u' ' + attr + QStringLiteral("=\"http"), QStringLiteral(" src=\"http"), false);
  html = FastReplace(html, u' ' + attr + QStringLiteral("=\"//"), QStringLiteral(" src=\"//"), false);
}

QString EscapeKatakana(const QString& s) {
  QString result = s;
  for (size_t i = 0; i < std::size(kVoicedKatakana); ++i) {
    const char16_t c = kVoicedKatakana[i];
    if (result.contains(QChar(c))) result = FastReplace(result, QString(QChar(c)), KatakanaMarkers()[i], true);
  }
  return result;
}

QString RestoreKatakana(const QString& s) {
  QString result = s;
  for (size_t i = 0; i < std::size(kVoicedKatakana); ++i) {
    const QString& marker = KatakanaMarkers()[i];
    if (PosNoCase(marker, result) > 0) result = FastReplace(result, marker, QString(QChar(kVoicedKatakana[i])), false);
  }
  return result;
}

}  // namespace velmora
