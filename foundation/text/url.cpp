// URL and escape helpers on UTF-16 text; code page 936 only where the marketplaces expect its
// bytes (PercentEncode).
#include "foundation/text/url.h"

#include "foundation/text/codec.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace velmora {

namespace {

// Value 0-15 of one hexadecimal digit in either case, -1 for anything else.
int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

bool IsHexText(QStringView s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (HexDigit(c) < 0) return false;
  return true;
}

// Upper-case hex padded to two digits: 10 gives "0A", while 0x123 keeps all its digits as "123".
QString HexByte(uint value) { return QString::number(value, 16).toUpper().rightJustified(2, u'0'); }

// Every prefix + four hexadecimal digits replaced by its character, for the codes the pattern
// finds in s (letters of prefix and code in any case, as the replace-all matched them). One
// left-to-right pass over the text, however many different codes it holds.
QString UnescapeWith(const QString& s, const QString& pattern, const QString& prefix) {
  const Regex re(pattern);
  QSet<QString> codes;
  re.ForEach(s, [&](const RegexMatch& m) {
    const QString code = m.Text(s, 1);
    if (code.size() == 4 && IsHexText(code)) codes.insert(LowerAscii(code));
    return true;
  });
  if (codes.isEmpty()) return s;
  // LowerAscii changes no length, so positions found in folded index s directly, and the prefix
  // matches in any case.
  const QString folded = LowerAscii(s);
  const QString foldedPrefix = LowerAscii(prefix);
  const qsizetype width = prefix.size() + 4;
  QString result;
  result.reserve(s.size());
  qsizetype copied = 0;
  qsizetype at = folded.indexOf(foldedPrefix);
  while (at >= 0 && at + width <= s.size()) {
    const QString code = folded.mid(at + prefix.size(), 4);
    // A prefix followed by four units that are not a collected code stays as it is; the search
    // resumes one unit later.
    if (!codes.contains(code)) {
      at = folded.indexOf(foldedPrefix, at + 1);
      continue;
    }
    result += QStringView(s).mid(copied, at - copied);
    result += HexGroupsToText(code);
    copied = at + width;
    at = folded.indexOf(foldedPrefix, copied);
  }
  result += QStringView(s).mid(copied);
  return result;
}

// The code-page-936 bytes of s, except that a character the code page cannot hold is given in
// UTF-8 instead of "?", so a decoded address never loses it.
QByteArray AnsiBytesKeepingAll(const QString& s) {
  QByteArray bytes;
  bytes.reserve(s.size());
  for (qsizetype i = 0, n = s.size(); i < n; ++i) {
    const QChar c = s.at(i);
    if (c.unicode() < 0x80) {
      bytes += char(c.unicode());
      continue;
    }
    // A surrogate pair is converted as one character; a lone surrogate goes alone.
    const qsizetype units = c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate() ? 2 : 1;
    const QString character = s.mid(i, units);
    bytes += FitsGbk(character) ? TextToGbk(character) : character.toUtf8();
    i += units - 1;
  }
  return bytes;
}

}  // namespace

// Keeps A-Z, a-z, 0-9, "-", "." and "_"; any other unit becomes "%" plus HexByte, so "a b/" with
// spaceAsPlus gives "a+b%2F".
QString UrlEncode(const QString& s, bool spaceAsPlus) {
  QString out;
  out.reserve(s.size() * 3);
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
        u == u'-' || u == u'.' || u == u'_') {
      out += c;
    } else if (u == u' ') {
      out += spaceAsPlus ? QStringLiteral("+") : QStringLiteral("%20");
    } else {
      out += u'%' + HexByte(u);
    }
  }
  return out;
}

// Each "%" with two hex digits becomes one unit of that value, so "%41" gives "A" and a multi-byte
// sequence stays one unit per byte.
QString UrlDecode(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0, n = s.size(); i < n; ++i) {
    const QChar c = s.at(i);
    if (c == u'%' && i + 2 < n) {
      const int high = HexDigit(s.at(i + 1));
      const int low = HexDigit(s.at(i + 2));
      if (high >= 0 && low >= 0) {
        out += QChar(char16_t(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out += c == u'+' ? QChar(u' ') : c;
  }
  return out;
}

// Stops at the first zero byte; a space becomes "+", a byte from 0x80 up "%XX", and every other
// byte, "%" and "&" included, is copied.
QString PercentEncodeBytes(const QByteArray& bytes) {
  QString out;
  for (char ch : bytes) {
    const uchar b = uchar(ch);
    if (b == 0) break;
    if (b == ' ') out += u'+';
    else if (b >= 0x80) out += u'%' + HexByte(b);
    else out += QChar(char16_t(b));
  }
  return out;
}

QString PercentEncode(const QString& s) { return PercentEncodeBytes(TextToGbk(s)); }
QString PercentEncodeUtf8(const QString& s) { return PercentEncodeBytes(s.toUtf8()); }

bool HasDoubleByteChar(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return true;
  return false;
}

// Only text holding a unit from 0x80 up is encoded, and then as UTF-8; pure ASCII returns
// unchanged, spaces and all.
QString PercentEncodeIfMbcs(const QString& s) { return HasDoubleByteChar(s) ? PercentEncodeUtf8(s) : s; }

// Literal non-ASCII characters are kept as bytes, "%XX" and "+" decoded, and the bytes read as
// UTF-8; invalid UTF-8 gives empty text.
bool UrlDecodeUtf8Buf(const QString& s, QString* buffer, qsizetype& size) {
  const QByteArray ansi = AnsiBytesKeepingAll(s);
  QByteArray bytes;
  bytes.reserve(ansi.size());
  for (qsizetype i = 0, n = ansi.size(); i < n; ++i) {
    const char c = ansi.at(i);
    if (c == '%') {
      const QString code = QString::fromLatin1(ansi.mid(i + 1, 2));
      if (code.size() == 2 && IsHexText(code)) bytes += char(HexDigit(code.at(0)) * 16 + HexDigit(code.at(1)));
      i += 2;
    } else {
      bytes += c == '+' ? ' ' : c;
    }
  }
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) text.clear();
  // Size is the buffer's capacity: with size 10 and text "abc" the buffer gets "abc", size 3,
  // true; with size 3 the call sets size to 4 and returns false.
  if (buffer && text.size() < size) {
    *buffer = text;
    size = text.size();
    return true;
  }
  if (!text.isEmpty()) size = text.size() + 1;
  return false;
}

QString UrlDecodeUtf8(const QString& s) {
  QString buffer;
  qsizetype size = s.size() + 1;
  UrlDecodeUtf8Buf(s, &buffer, size);
  return buffer;
}

bool UrlDecodesAsUtf8(const QString& s) { return s.isEmpty() || !UrlDecodeUtf8(s).isEmpty(); }

QString DecodeAsciiPercent(const QString& s) {
  // Only escapes of 0x00-0x7F (first digit 0-7) are collected, one per line, so multi-byte escapes
  // stay encoded.
  const QString codes = RegExtractLines(s, QStringLiteral("%([0-7][a-f0-9A-F])"), QStringLiteral("$1"));
  if (codes.isEmpty()) return s;
  QStringList list = codes.split(QStringLiteral("\r\n"));
  list.removeDuplicates();
  QString result = s;
  for (qsizetype i = list.size() - 1; i >= 0; --i)
    result = FastReplace(result, u'%' + list.at(i), QString(QChar(char16_t(HexTextToInt(list.at(i))))), false);
  return result;
}

// Any non-hex unit makes the result 0, as does empty text; "4e" gives 78.
int HexTextToInt(const QString& s) {
  quint32 value = 0;
  for (QChar c : s) {
    const int digit = HexDigit(c);
    if (digit < 0) return 0;
    value = value * 16 + quint32(digit);
  }
  return int(value);
}

// Each all-hex group of four becomes one unit, other groups are copied: "0041zz12" gives "Azz12";
// a tail shorter than four is not copied.
QString HexGroupsToText(const QString& s) {
  QString out;
  for (qsizetype start = 0; start + 4 <= s.size(); start += 4) {
    const QStringView group = QStringView(s).mid(start, 4);
    if (IsHexText(group)) out += QChar(char16_t(HexTextToInt(group.toString())));
    else out += group;
  }
  return out;
}

QString UnescapeUnicode(const QString& s) {
  if (PosNoCase(QStringLiteral("%5Cu"), s) > 0) return UnescapeWith(s, QStringLiteral("%5Cu(.{4})"), QStringLiteral("%5Cu"));
  return UnescapeWith(s, QStringLiteral("\\\\u(.{4})"), QStringLiteral("\\u"));
}

void UnescapeBackslashU(QString& s) { s = UnescapeWith(s, QStringLiteral("\\\\u(.{4})"), QStringLiteral("\\u")); }

bool IsHttpUrl(const QString& s) { return s.startsWith(QLatin1String("http://")); }
bool IsHttpsUrl(const QString& s) { return s.startsWith(QLatin1String("https://")); }

QString CompleteUrlScheme(const QString& s) {
  // A scheme in capitals is still a scheme: "HTTP://x" must not become "http://HTTP://x".
  if (s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return s;
  if (s.startsWith(QLatin1String("//"))) return QStringLiteral("http:") + s;
  return QStringLiteral("http://") + s;
}

bool IsWebAddress(const QString& s) {
  qsizetype from = 0;
  for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")})
    if (s.startsWith(scheme, Qt::CaseInsensitive)) from = scheme.size();
  if (from == 0) return false;
  qsizetype end = from;
  while (end < s.size() && s.at(end) != u'/' && s.at(end) != u'?' && s.at(end) != u'#') ++end;
  QStringView authority = QStringView(s).mid(from, end - from);
  // A user name, with or without its password, stands before the last "@": the host follows it.
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at >= 0) authority = authority.mid(at + 1);
  if (authority.isEmpty()) return false;
  // The colons of a bracketed IPv6 host are its own.
  if (authority.startsWith(u'[')) {
    const qsizetype close = authority.indexOf(u']');
    if (close < 0) return false;
    authority = authority.mid(close + 1);
  }
  const qsizetype colon = authority.indexOf(u':');
  if (colon < 0) return true;
  const QStringView port = authority.mid(colon + 1);
  return !port.isEmpty() && std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void SlashBeforeQuery(QString& s) {
  const qsizetype q = s.indexOf(u'?');
  // No "?", one at the very start, or one already after "/" leaves s alone; "a?b" becomes "a/?b".
  if (q < 0 || (q > 0 && s.at(q - 1) == u'/')) return;
  s.replace(u'?', QStringLiteral("/?"));
}

void PlusSpacesInKeyword(QString& s) {
  // The lazy match needs a closing "&", so a keyword last in s is not found; a space in its value
  // turns every space in s into "+".
  const QString keyword = RegExtract(s, QStringLiteral("&keyword=(.*?)&"), QStringLiteral("$1"));
  if (keyword.contains(u' ')) s.replace(u' ', u'+');
}

// Joined with "&" as given, with no encoding; an empty list gives "".
QString ParamsToQuery(const QStringList& params) { return params.join(u'&'); }

}  // namespace velmora
