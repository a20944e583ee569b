// The grid's own text search: a walk over the dataset's records and the chosen columns that
// compares each cell's text, wrapping once, with the view restored when nothing is found.
#pragma once

#include <QString>

namespace velmora::grid {

class TCustomDBGridX;

enum TLocateTextOptionX : unsigned {
  lfIgnoreCase = 1u << 0,
  lfAllColumns = 1u << 1,
  lfDisplayText = 1u << 2,
  lfEscapeStops = 1u << 4,
  lfInSelection = 1u << 5,
};
enum TLocateTextDirectionX : quint8 { ldUp, ldDown, ldAll };
enum TLocateTextMatchingX : quint8 { lmAnyPart, lmWholeField, lmFromBeginning };
// Which nodes a search over a tree dataset visits; the grid's own walk has no tree and ignores it.
enum TLocateTextTreeFindRangeX : quint8 { ltrAllNodes, ltrExpandedNodes, ltrCurrentLevel, ltrCurrentNode };

// Field name empty: every visible searchable column with lfAllColumns, else the current one.
// A time-out above 0 gives up after that many milliseconds. On a match the record and the
// column become current.
bool LocateGridText(TCustomDBGridX* grid, const QString& fieldName, const QString& text, unsigned options,
                    TLocateTextDirectionX direction, TLocateTextMatchingX matching, int timeOutMs);

}  // namespace velmora::grid
