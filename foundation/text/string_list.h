// Ordered lists of text lines and the operations the program shares on them: whole-text
// get/set, split and join at a separator, de-duplication, moves, and lazily created lists.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace velmora {

// Every line followed by CRLF.
QString ListText(const QStringList& list);
// Replaces every line: splits at CRLF, lone CR and lone LF; a final break adds no empty line.
void SetListText(QStringList& list, const QString& text);
// The list's own index-of: whole lines compared without letter case (all scripts); -1 if none.
int ListIndexOf(const QStringList& list, const QString& text);

void SplitToLines(const QString& text, const QString& separator, QStringList& list,
                  bool keepSeparator);
// Every line followed by Separator; the list is emptied.
QString JoinLines(QStringList& list, const QString& separator);
QString JoinLinesWide(QStringList& list, const QString& separator);
QString JoinLineRange(const QStringList& list, int from, int to);
void MoveLineBefore(QStringList& list, int target, int index);
void DeleteLineByText(QStringList& list, const QString& text);
void DropEmptyLastLine(QStringList& list);
void DeleteEmptyLines(QStringList& list);
void RemoveDuplicateLines(QStringList& list);
void DeleteFirstLines(QStringList& list, int n);
void KeepFirstLines(QStringList& list, int n);
inline void SwapInts(int& a, int& b) { std::swap(a, b); }

// Operation codes of the lazily created lists.
enum LazyOp : int { LazyGet = 0, LazyFree = 1, LazyClear = 2 };

// Get creates the list on first use and returns it; Free empties the variable, then frees the
// list; Clear empties an existing list and creates none. Only Get returns the list. Clearing a
// list of records does not free the records: their owners dispose of them first.
template <class List>
List* LazyList(std::unique_ptr<List>& var, int op) {
  switch (op) {
    case LazyGet:
      if (!var) var = std::make_unique<List>();
      return var.get();
    case LazyFree: {
      std::unique_ptr<List> old = std::move(var);
      return nullptr;
    }
    case LazyClear:
      if (var) var->clear();
      return nullptr;
    default:
      return nullptr;
  }
}

inline QStringList* LazyStringList(std::unique_ptr<QStringList>& var, int op) {
  return LazyList(var, op);
}

// Empties the variable before the object goes, so nobody sees a freed object through it.
template <class T>
void FreeObjectVar(std::unique_ptr<T>& var) {
  std::unique_ptr<T> old = std::move(var);
}

}  // namespace velmora
