// The entity decoders against the row-by-row and code-by-code replacing they grew out of, on
// generated text full of nested, split and case-mixed references.
#include <gtest/gtest.h>

#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"

#include <QSet>

#include <random>

namespace velmora {
namespace {

// One row of the reference table: the entity text with its ampersand and semicolon, and the code
// point it becomes.
struct NamedEntity {
  const char* name;
  char32_t character;
};

// The decoders' table, row for row.
constexpr NamedEntity kReferenceEntities[] = {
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

// Code 0 gives an empty string, so an entity mapped to 0, such as &nbsp;, is removed rather than
// replaced.
QString CharacterOf(char32_t code) { return code == 0 ? QString() : QString::fromUcs4(&code, 1); }

// Goes through the table in row order. Each name that PosNoCase places above zero is replaced with
// ReplaceUntilGone, so a later row also sees text that an earlier replacement produced.
QString ReferenceDecodeHtmlEntities(const QString& s) {
  QString result = s;
  for (const NamedEntity& entity : kReferenceEntities) {
    const QString name = QString::fromLatin1(entity.name);
    if (PosNoCase(name, result) > 0) result = ReplaceUntilGone(result, name, CharacterOf(entity.character));
  }
  return result;
}

// Accepts only ASCII digits. An empty code fails, and so does a code too long for toLongLong,
// which reports that through ok.
bool DecimalCode(const QString& code, qint64& value) {
  if (code.isEmpty()) return false;
  for (QChar c : code)
    if (c < u'0' || c > u'9') return false;
  bool ok = false;
  value = code.toLongLong(&ok);
  return ok;
}

// Always succeeds. A non-decimal code gives U+3000, and a value past 0x10FFFF or in the surrogate
// range gives U+FFFD, for example 55296 (0xD800). Code 0 gives an empty string.
bool WideCharacter(const QString& code, QString& character) {
  qint64 v = 0;
  if (!DecimalCode(code, v)) character = QString(QChar(0x3000));
  else if (v < 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) character = QString(QChar(0xFFFD));
  else character = CharacterOf(char32_t(v));
  return true;
}

bool LatinCharacter(const QString& code, QString& character) {
  qint64 v = 0;
  // A non-decimal code counts as 32, a space.
  if (!DecimalCode(code, v)) v = 32;
  // Values of 255 and above are refused, and that code is left as it stands: 254 gives þ, 1234
  // stays. Code 00000 gives QChar(0), not an empty string.
  if (v >= 255) return false;
  character = QString(QChar(char16_t(v)));
  return true;
}

// One replace-all over the whole text per distinct code, in the order the pattern finds them.
QString ReferenceDecodeNumeric(const QString& s, const QString& pattern, const QString& templ,
                               const QString& prefix, bool latin) {
  QString result = s;
  QSet<QString> done;
  Regex(pattern).ForEach(s, [&](const RegexMatch& m) {
    const QString code = RenderRegexTemplate(templ, s, m);
    // Each distinct code text is handled once. 38 and 038 are different texts and are handled
    // separately.
    if (done.contains(code)) return true;
    done.insert(code);
    QString character;
    if (latin ? LatinCharacter(code, character) : WideCharacter(code, character))
      result = FastReplace(result, prefix + code + u';', character, false);
    return true;
  });
  return result;
}

// Joins up to 23 random pieces. The pieces split references (&nb then sp;), mix letter case and
// include long, zero and surrogate codes.
QString GeneratedText(std::mt19937& rng) {
  static const QStringList pieces = {
      u"&"_qs,      u"amp;"_qs,  u"&amp;"_qs,   u"&AMP;"_qs,     u"&nbsp;"_qs,   u"&nb"_qs,
      u"sp;"_qs,    u"&NbSp;"_qs, u"&lt;"_qs,   u"&Alpha;"_qs,   u"&alpha;"_qs,  u"&prime;"_qs,
      u"&Prime;"_qs, u"&ne;"_qs, u"&n"_qs,      u"e;"_qs,        u"x"_qs,        u"中"_qs,
      u";"_qs,      u"#"_qs,     u"&#"_qs,      u"20013;"_qs,    u"00038;"_qs,   u"38;"_qs,
      u"65;"_qs,    u"00000;"_qs, u"0"_qs,      u"12345"_qs,     u"99999;"_qs,   u"&#x41;"_qs,
      u"&#X4a;"_qs, u"A"_qs,     u"a"_qs,       u"😀"_qs,        u"&upsilon;"_qs, u"&OMICRON;"_qs,
      u"x120;"_qs,  u"X88;"_qs,  u"59;"_qs,     u"&#0;"_qs,      u"&x"_qs,       u"&#&#"_qs,
      u"55296;"_qs, u"128512;"_qs, u"1234;"_qs, u"00035;"_qs,    u"&#9;"_qs,     u"&#254;"_qs,
  };
  QString text;
  for (int n = int(rng() % 24); n > 0; --n) text += pieces[int(rng() % pieces.size())];
  return text;
}

TEST(EntityDecoders, OnePassGivesTheTextOfReplacingOneByOne) {
  struct Numeric {
    const char* name;
    QString pattern, templ, prefix;
    bool latin;
  } numerics[] = {
      {"five digits", u"&#(\\d{5});"_qs, u"$1"_qs, u"&#"_qs, false},
      {"latin", u"&#(\\d{1,3});"_qs, u"$1"_qs, u"&#"_qs, true},
      // other digit counts take the same scan: surrogates, pairs, too many digits
      {"one to six digits", u"&#(\\d{1,6});"_qs, u"$1"_qs, u"&#"_qs, false},
      {"two to four, latin", u"&#(\\d{2,4});"_qs, u"$1"_qs, u"&#"_qs, true},
      {"four digits", u"&#(\\d{4});"_qs, u"$1"_qs, u"&#"_qs, false},
      // codes that give "&", ";" or nothing can make new references: the one-by-one order holds
      {"any digits", u"&#(\\d+);"_qs, u"$1"_qs, u"&#"_qs, false},
      {"letters in codes", u"&#(\\w+);"_qs, u"$1"_qs, u"&#"_qs, false},
      {"prefix of a letter", u"x(\\d+);"_qs, u"$1"_qs, u"x"_qs, true},
  };
  // A fixed seed makes any failing text repeat from run to run.
  std::mt19937 rng(20261212);
  for (int round = 0; round < 20000; ++round) {
    const QString text = GeneratedText(rng);
    ASSERT_EQ(DecodeHtmlEntities(text), ReferenceDecodeHtmlEntities(text)) << text.toStdString();
    for (const Numeric& n : numerics) {
      // The Latin forms go to DecodeNumericEntitiesLatin and the others to DecodeNumericEntities,
      // each checked against the one-by-one reference.
      const QString got = n.latin ? DecodeNumericEntitiesLatin(text, n.pattern, n.templ, n.prefix)
                                  : DecodeNumericEntities(text, n.pattern, n.templ, n.prefix);
      ASSERT_EQ(got, ReferenceDecodeNumeric(text, n.pattern, n.templ, n.prefix, n.latin))
          << n.name << ": " << text.toStdString();
    }
  }
}

}  // namespace
}  // namespace velmora
