// URL encoding and decoding in the forms the marketplaces expect, unicode escapes, and small
// edits on addresses. Helpers never raise on outside input: a malformed escape is left as it
// stands.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

// Every UTF-16 unit except A-Z a-z 0-9 - . _ as "%" + upper-case hexadecimal of at least two
// digits ("%2F", "%4E2D"); a space as "+" (spaceAsPlus) or "%20".
QString UrlEncode(const QString& s, bool spaceAsPlus);
// "%" + two hexadecimal digits as the character of that code (U+0000-U+00FF), "+" as a space;
// a "%" without two hexadecimal digits stays as it is.
QString UrlDecode(const QString& s);

// Every byte: a space as "+", 0x80-0xFF as "%" + two upper-case hexadecimal digits, others as
// they are; stops at the first NUL byte.
QString PercentEncodeBytes(const QByteArray& bytes);
// PercentEncodeBytes of the code-page-936 bytes of s.
QString PercentEncode(const QString& s);
// PercentEncodeBytes of the UTF-8 bytes of s.
QString PercentEncodeUtf8(const QString& s);
// True when s holds a character that is not ASCII (a double-byte character in code page 936).
bool HasDoubleByteChar(const QString& s);
QString PercentEncodeIfMbcs(const QString& s);

// Percent-decoding into bytes ("%" with two characters that are not hexadecimal appends
// nothing), "+" as a space, then the bytes read as UTF-8; not valid UTF-8 gives "". Other
// characters count as their code-page-936 bytes, or as UTF-8 when the code page lacks them.
QString UrlDecodeUtf8(const QString& s);
// The same into a caller buffer of size characters: true and size = the length when the text
// is shorter than size; else false and size = the length + 1 (untouched for empty text).
bool UrlDecodeUtf8Buf(const QString& s, QString* buffer, qsizetype& size);
// True when s is empty or decodes as UTF-8 to something.
bool UrlDecodesAsUtf8(const QString& s);
// Every "%XX" whose first digit is 0-7 as the ASCII character of that code.
QString DecodeAsciiPercent(const QString& s);

// The value of a hexadecimal text; 0 when empty or when any character is not a digit.
int HexTextToInt(const QString& s);
// Each whole group of four hexadecimal digits as one UTF-16 unit; a group that is not
// hexadecimal stays as it is.
QString HexGroupsToText(const QString& s);
// "%5Cu" + four hexadecimal digits (or, when there is none, "\u" + four digits) replaced by the
// character; other sequences stay.
QString UnescapeUnicode(const QString& s);
void UnescapeBackslashU(QString& s);

bool IsHttpUrl(const QString& s);
bool IsHttpsUrl(const QString& s);
// "http:" before "//x", "http://" before anything without an http:// or https:// scheme.
QString CompleteUrlScheme(const QString& s);
// Whether s, as the address clean-up leaves it, reaches a web host: it begins with "http://" or
// "https://" (any letter case) and what follows up to the first "/", "?" or "#" is a host with at
// most a port. Another scheme that the completion put "http://" before ("http://file:///",
// "http://ftp://"), a second scheme ("https://https://") or a word with a colon
// ("http://javascript:...") is no host: such an address must never be fetched.
bool IsWebAddress(const QString& s);
// "a/b?c" -> "a/b/?c": every "?" becomes "/?" when the first one has no "/" before it.
void SlashBeforeQuery(QString& s);
// Every space of s as "+" when the "&keyword=...&" value holds a space.
void PlusSpacesInKeyword(QString& s);
// The "key=value" lines joined with "&", without encoding.
QString ParamsToQuery(const QStringList& params);

}  // namespace velmora
