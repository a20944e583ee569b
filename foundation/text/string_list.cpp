// String-list operations; splitting and joining work on UTF-16 directly.
#include "foundation/text/string_list.h"

#include "foundation/text/search.h"

namespace velmora {

namespace {
// Terminator ListText writes after each line; JoinLines swaps it for the separator.
const QString kCrlf = QStringLiteral("\r\n");
}

QString ListText(const QStringList& list) {
  QString out;
  for (const QString& line : list) {
    out += line;
    out += kCrlf;
  }
  return out;
}

// For "a\r\n\r\nb" the CR at 1 closes "a" and swallows its LF, the CR at 3 closes an empty line,
// and the tail gives "b", so the list is ["a", "", "b"].
void SetListText(QStringList& list, const QString& text) {
  list.clear();
  const qsizetype n = text.size();
  qsizetype start = 0;
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      list.append(text.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < n) list.append(text.mid(start));
}

int ListIndexOf(const QStringList& list, const QString& text) {
  for (int i = 0; i < list.size(); ++i)
    if (QString::compare(list[i], text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Separators, matched with A-Z folded, become line breaks, so "a,b," at "," gives ["a", "b"];
// DropEmptyLastLine removes the empty line that a doubled trailing break leaves.
void SplitToLines(const QString& text, const QString& separator, QStringList& list,
                  bool keepSeparator) {
  if (text.isEmpty()) {
    list.clear();
    return;
  }
  const QString replacement = keepSeparator ? separator + kCrlf : kCrlf;
  SetListText(list, separator.isEmpty() ? text : FastReplace(text, separator, replacement, false));
  DropEmptyLastLine(list);
}

// ["a", "b"] with ";" gives "a;b;"; a CRLF inside a line also becomes the separator.
QString JoinLines(QStringList& list, const QString& separator) {
  if (list.isEmpty()) return {};
  const QString text = ListText(list);
  list.clear();
  return FastReplace(text, kCrlf, separator, true);
}

QString JoinLinesWide(QStringList& list, const QString& separator) {
  return JoinLines(list, separator);
}

QString JoinLineRange(const QStringList& list, int from, int to) {
  if (from > to || to >= list.size() || from < 0) return {};
  QString out;
  for (int i = from; i <= to; ++i) {
    if (i > 0) out += u' ';
    out += list[i];
  }
  return out;
}

// The line lands just before the one that was at target: ["a","b","c"] with target 2 and index 0
// gives ["b","a","c"].
void MoveLineBefore(QStringList& list, int target, int index) {
  const int count = int(list.size());
  if (target == index || target < 0 || index < 0 || target >= count || index >= count) return;
  if (target < index) {
    const QString line = list.takeAt(index);
    list.insert(target, line);
  } else {
    // Inserting before removing matters here: index lies below target, so removing first would
    // shift target down by one.
    list.insert(target, list[index]);
    list.removeAt(index);
  }
}

void DeleteLineByText(QStringList& list, const QString& text) {
  const int i = ListIndexOf(list, text);
  if (i >= 0) list.removeAt(i);
}

void DropEmptyLastLine(QStringList& list) {
  if (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
}

void DeleteEmptyLines(QStringList& list) {
  for (qsizetype i = list.size() - 1; i >= 0; --i)
    if (list[i].isEmpty()) list.removeAt(i);
}

// Keeps each first occurrence, compared exactly; scanning j from the end keeps removals from
// shifting entries not yet visited.
void RemoveDuplicateLines(QStringList& list) {
  for (qsizetype i = 0; i < list.size(); ++i)
    for (qsizetype j = list.size() - 1; j > i; --j)
      if (list[j] == list[i]) list.removeAt(j);
}

void DeleteFirstLines(QStringList& list, int n) {
  for (qsizetype i = std::min<qsizetype>(n, list.size()) - 1; i >= 0; --i) list.removeAt(i);
}

// A negative n counts as 0 and empties the list.
void KeepFirstLines(QStringList& list, int n) {
  for (qsizetype i = list.size() - 1; i >= std::max(n, 0); --i) list.removeAt(i);
}

}  // namespace velmora
