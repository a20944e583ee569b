// Search primitives under every page parser, filter and text edit: replace-all, case-insensitive
// search, regular-expression extraction through a template, keyword lists, normalisers and the
// balanced-block cutters. Positions are 1-based UTF-16 units; 0 means not found. Case folding
// touches A-Z only. Regular-expression helpers raise RegexError for a bad pattern.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

// Replace-all; case-insensitive unless asked (A-Z folded). A match never starts on the second
// unit of a surrogate pair, and every character survives.
QString FastReplace(const QString& source, const QString& find, const QString& replacement,
                    bool caseSensitive);
// Scanners behind FastReplace: 1-based position of the next match at or after start, 0 if none.
qsizetype FastPosCase(QStringView buffer, QStringView find, qsizetype start);
qsizetype FastPosNoCase(QStringView buffer, QStringView find, qsizetype start);
// 0-based position of the next exact occurrence of a page marker at or after from0, -1 if none.
// Same answer as QStringView::indexOf; faster on markup, since it skips ahead to the marker's
// least common unit (capitals before digits before lower case before quotes and brackets).
qsizetype FindMarker(QStringView text, QStringView marker, qsizetype from0);

// 0-based position of the first unit at or after from0 (0 when below), -1 if none:
// QStringView::indexOf of one unit, faster on a whole page.
qsizetype FindUnit(QStringView text, char16_t unit, qsizetype from0);

// A-Z to a-z, every other character unchanged.
QString LowerAscii(const QString& s);

qsizetype PosNoCase(const QString& subStr, const QString& s);
// Kept for the callers that once worked on code-page text; same as PosNoCase.
qsizetype PosNoCaseAnsi(const QString& subStr, const QString& s);
// Offset 1 searches case-insensitively, any other exactly from Offset; Limit cuts S first.
qsizetype PosFrom(const QString& subStr, const QString& s, qsizetype offset, qsizetype limit);

// Regular-expression extraction: each match rendered through a template ("$1", "<img>$1</img>").
// An empty source gives "" without running the engine.
// Every match, concatenated.
QString RegExtract(const QString& source, const QString& pattern, const QString& templ);
// Every match with its CR and LF removed, concatenated.
QString RegExtractStripped(const QString& source, const QString& pattern, const QString& templ);
// Every match, joined by CRLF; line breaks inside a match are kept.
QString RegExtractJoinCrlf(const QString& source, const QString& pattern, const QString& templ);
// Every match on a line of its own: CR and LF inside a match removed, the matches joined by CRLF.
QString RegExtractLines(const QString& source, const QString& pattern, const QString& templ);
QString RegExtractFirst(const QString& source, const QString& pattern, const QString& templ);
// The second match; the only one when there is a single match.
QString RegExtractSecond(const QString& source, const QString& pattern, const QString& templ);
QString RegExtractLast(const QString& source, const QString& pattern, const QString& templ);
// RegExtract of the source and pattern lowered A-Z; the result is therefore lower-case.
QString RegExtractNoCase(const QString& source, const QString& pattern, const QString& templ);
qsizetype RegFirstPos(const QString& text, const QString& pattern);
qsizetype RegFirstPosFrom(const QString& text, const QString& pattern, qsizetype start);
bool RegMatchesNoCase(const QString& text, const QString& pattern);
// Lower-cases the letters of a pattern except the one after a backslash, so "\S" stays "\S".
QString LowerPatternAscii(const QString& pattern);

QString ReplaceUntilGone(const QString& text, const QString& find, const QString& replacement);
int CountOccurrences(const QString& s, const QString& subStr);
qsizetype LastOccurrenceIndex(const QString& s, const QString& subStr);
void InsertAtIndex(const QString& insertion, QString& s, qsizetype index);
void BalanceQuotes(QString& s, const QString& mark);
QString ReverseText(const QString& s);
bool IntInArray(int value, const std::vector<int>& values);

bool ListHasTextNoCase(const QString& text, const QStringList& list);
int IndexOfNoCase(const QString& text, const QStringList& list);
bool TextContainsAnyOf(const QString& text, const QStringList& list);
// One keyword-list entry: a plain keyword, or a pattern when it holds the marker "【正则】".
bool KeywordMatches(const QString& text, const QString& entry);
bool FindKeywordLine(const QString& text, const QStringList& list, QString& line, bool foldCase,
                     bool foldWidth, bool ignoreSpaces, bool useEntryRules);

QString WideUpperText(const QString& s);
QString FullWidthToAscii(const QString& s);
QString NormalizeFullWidth(const QString& s);
QString RemoveSpaces(const QString& s);
QString RemoveLineBreaks(const QString& s);

qsizetype LastOpenBefore(const QString& s, const QString& anchor, const QString& open,
                         qsizetype start);
qsizetype BalancedBlockEnd(const QString& s, const QString& open, const QString& close,
                           qsizetype openPos);
QString ExtractBalancedBlock(const QString& s, const QString& open, const QString& close,
                             qsizetype start);
QString BlockAfterAnchor(const QString& s, const QString& anchor, const QString& open,
                         const QString& close, qsizetype start, bool skipAnchor);
QString BlockAfterAnchorEnd(const QString& s, const QString& anchor, const QString& open,
                            const QString& close, qsizetype start, bool skipAnchor,
                            qsizetype& endPos);
// The block of BlockAfterAnchor for an anchor of anchorSize units already found at the 1-based
// anchorPos, so a caller that has just searched for it does not search the page again.
QString BlockAtAnchor(const QString& s, qsizetype anchorPos, qsizetype anchorSize,
                      const QString& open, const QString& close, bool skipAnchor);
QString TagAroundAnchor(const QString& s, const QString& anchor, const QString& open,
                        const QString& close, qsizetype start, bool includeMarkers);
QString TagAroundAnchorEnd(const QString& s, const QString& anchor, const QString& open,
                           const QString& close, qsizetype start, bool includeMarkers,
                           qsizetype& endPos);

}  // namespace velmora
