// HTML helpers for titles, property names and descriptions taken from marketplace pages: entity
// decoding, attribute quoting, tag stripping, the image address of a tag, lazily loaded images
// made visible, and markers that carry the voiced katakana through code-page-936 text.
#pragma once

#include <QString>

namespace velmora {

// The named entities of the program's table replaced, letters in any case, until none is left
// ("&amp;lt;" gives "<"); "&nbsp;" is removed and "&oplus;" becomes "？".
QString DecodeHtmlEntities(const QString& s);
// Every double quote as "&quot;".
QString EscapeHtmlQuotes(const QString& s);
// Numeric references: every match of pattern rendered through templ gives a code; every
// prefix + code + ";" in s becomes the character of that decimal code (U+3000 when the code is
// not a number). Callers pass "&#(\d{5});", "$1" and "&#".
QString DecodeNumericEntities(const QString& s, const QString& pattern, const QString& templ,
                              const QString& prefix);
// The same for codes below 255 (a code that is no number reads as a blank); other references
// stay. Callers pass "&#(\d{1,3});", "$1" and "&#".
QString DecodeNumericEntitiesLatin(const QString& s, const QString& pattern, const QString& templ,
                                   const QString& prefix);
// The text between tags kept, the tags ("<" to the next ">") removed; a ">" that closes no tag
// and a "<" that opens none stay as text.
void StripHtmlTags(QString& s);
void StripHtmlTagsWide(QString& s);
// The image address of one tag (img src, background, background-image url) with a scheme.
QString ImageUrlOfTag(const QString& tag);
// The src attribute removed from every img tag that also carries the attribute attr.
void RewriteImgTags(QString& html, const QString& attr);
// The lazy-load attribute attr ("data-ks-lazyload", "init_src") made the src of its img tags.
void PromoteLazySrc(QString& html, const QString& attr);
// The 26 voiced katakana as "j" + four upper-case hexadecimal digits, and back.
QString EscapeKatakana(const QString& s);
QString RestoreKatakana(const QString& s);

}  // namespace velmora
