// Unique ids, CSV quoting, letter codes for image-name suffixes, padding, flag bits and the
// small edits that package writers and item steps make on values.
#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// 32 lower-case hexadecimal digits of a new UUID, cut to the first n when n is above 0.
QString NewUniqueId(int n);
// s in double quotes; with doubleInner every inner double quote doubled first.
QString CsvQuote(const QString& s, bool doubleInner);
// The next code in base-26 letters: "az" -> "ba", "zz" -> "aaa", "" -> "a" (upper case unless
// lower).
QString NextLetterCode(const QString& code, bool lower);
QString LetterZText(bool lower);
QString LetterRunText(int n, bool lower);
// s preceded by whole copies of pad until it is at least minLength long.
QString PadLeftWith(const QString& s, const QString& pad, int minLength);
// Appends n copies of text to result.
void RepeatText(const QString& text, int n, QString& result);
// n copies of one single-byte character.
QString StringOfAnsiChar(char byte, int n);
QString BoolDigitText(bool b);
// Sets or clears one bit (0-15, resp. 0-7); any other bit changes nothing. Always true.
bool SetFlagBit16(quint16& flags, int bit, bool on);
bool SetFlagBit8(quint8& flags, int bit, bool on);

// Blanks and control characters (U+0000-U+0020) off both ends; wider Unicode white space such as
// U+3000 stays, as titles and names need it.
QString TrimText(const QString& s);
// Removes the last character of s when it equals the one-character text ch.
void RemoveTrailingChar(QString& s, const QString& ch);
QString RemoveTrailingCRLF(const QString& s);
QString RemoveTrailingDot(const QString& s);
// Tabs removed, "&nbsp;" (any letter case) as a space.
QString RemoveTabsNbsp(const QString& s);
QString RemoveDoubleQuotes(const QString& s);
void RemoveNulChars(QString& s);

}  // namespace velmora
