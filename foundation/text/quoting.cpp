// Ids, quoting, letter codes and small value edits.
#include "foundation/text/quoting.h"

#include "foundation/text/search.h"

#include <QUuid>

namespace velmora {

// QUuid::Id128 text has no braces or hyphens, so toLower gives exactly 32 hex digits; an n of 32
// or more leaves the id whole, since truncate never lengthens.
QString NewUniqueId(int n) {
  QString id = QUuid::createUuid().toString(QUuid::Id128).toLower();
  if (n > 0) id.truncate(n);
  return id;
}

QString CsvQuote(const QString& s, bool doubleInner) {
  QString inner = s;
  if (doubleInner) inner.replace(u'"', QStringLiteral("\"\""));
  return u'"' + inner + u'"';
}

// Works like adding one with carry: the trailing run of last letters rolls over to first letters,
// and the rightmost other character goes up one code unit, e.g. "azz" gives i = 0 and "b" + "aa" =
// "baa"; when every character is the last letter, or code is empty, a code one longer of first
// letters comes back.
QString NextLetterCode(const QString& code, bool lower) {
  const QChar first = lower ? u'a' : u'A';
  const QChar last = lower ? u'z' : u'Z';
  qsizetype i = code.size() - 1;
  while (i >= 0 && code.at(i) == last) --i;
  if (i < 0) return QString(code.size() + 1, first);
  return code.left(i) + QChar(char16_t(code.at(i).unicode() + 1)) + QString(code.size() - i - 1, first);
}

QString LetterZText(bool lower) { return lower ? QStringLiteral("z") : QStringLiteral("Z"); }

QString LetterRunText(int n, bool lower) { return QString(std::max(n, 0), lower ? u'a' : u'A'); }

// Copies are rounded up, so the result can pass minLength: "7" with pad "00" and minLength 4 is
// missing 3, takes (3 + 1) / 2 = 2 copies and gives "00007".
QString PadLeftWith(const QString& s, const QString& pad, int minLength) {
  if (s.size() >= minLength || pad.isEmpty()) return s;
  const qsizetype missing = minLength - s.size();
  const qsizetype copies = (missing + pad.size() - 1) / pad.size();
  return pad.repeated(copies) + s;
}

void RepeatText(const QString& text, int n, QString& result) {
  if (n > 0) result += text.repeated(n);
}

// The uchar cast maps bytes above 0x7F to U+0080-U+00FF rather than through a negative char.
QString StringOfAnsiChar(char byte, int n) { return QString(std::max(n, 0), QChar(char16_t(uchar(byte)))); }

QString BoolDigitText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// The unsigned 1u keeps every shift up to bit 15 defined, and the quint16 cast drops the high bits
// that ~ sets.
bool SetFlagBit16(quint16& flags, int bit, bool on) {
  if (bit >= 0 && bit <= 15) flags = on ? quint16(flags | (1u << bit)) : quint16(flags & ~(1u << bit));
  return true;
}

bool SetFlagBit8(quint8& flags, int bit, bool on) {
  if (bit >= 0 && bit <= 7) flags = on ? quint8(flags | (1u << bit)) : quint8(flags & ~(1u << bit));
  return true;
}

QString TrimText(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && s.at(begin).unicode() <= u' ') ++begin;
  while (end > begin && s.at(end - 1).unicode() <= u' ') --end;
  return s.mid(begin, end - begin);
}

void RemoveTrailingChar(QString& s, const QString& ch) {
  if (ch.size() == 1 && s.endsWith(ch)) s.chop(1);
}

// Only the full "\r\n" pair goes; a lone "\n" or "\r" stays.
QString RemoveTrailingCRLF(const QString& s) {
  return s.endsWith(QLatin1String("\r\n")) ? s.left(s.size() - 2) : s;
}

QString RemoveTrailingDot(const QString& s) { return s.endsWith(u'.') ? s.left(s.size() - 1) : s; }

QString RemoveTabsNbsp(const QString& s) {
  QString result = FastReplace(s, QStringLiteral("\t"), QString(), true);
  return FastReplace(result, QStringLiteral("&nbsp;"), QStringLiteral(" "), false);
}

QString RemoveDoubleQuotes(const QString& s) { return FastReplace(s, QStringLiteral("\""), QString(), true); }

void RemoveNulChars(QString& s) { s.remove(QChar(u'\0')); }

}  // namespace velmora
