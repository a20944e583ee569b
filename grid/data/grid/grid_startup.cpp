// The process-wide values of the data grids.
#include "grid/data/grid/grid_startup.h"

#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/graphics.h"

#include <QKeySequence>

namespace velmora::grid {

namespace {

constexpr quint16 kVkReturn = 0x0D;
constexpr quint16 kVkQuote = 222;

}  // namespace

DBGridGlobalsX& DBGridGlobals() {
  // The members come in declaration order: six shortcuts, with Ctrl+F serving both the incremental
  // search and the find dialog. Then come the incremental search time-out and the search panel's
  // type-ahead delay in milliseconds, then the highlight brush and text colours.
  static DBGridGlobalsX globals{
      quint16(scCtrlX | 'F'),
      quint16(scCtrlX | kVkReturn),
      quint16(scCtrlX | scShiftX | kVkReturn),
      quint16(scCtrlX | kVkQuote),
      quint16(scCtrlX | 'F'),
      quint16(scCtrlX | 'T'),
      1500,
      500,
      TColor::Rgb(255, 255, 0),
      TColor::Rgb(0, 0, 0),
  };
  return globals;
}

QKeyCombination ShortCutToKeyCombinationX(quint16 shortCut) {
  const QKeySequence sequence = ShortCutToKeySequenceX(shortCut);
  // Only the first key of the sequence counts. An empty sequence gives a combination with
  // Qt::Key_unknown, which MatchesShortCutX rejects.
  return sequence.isEmpty() ? QKeyCombination() : sequence[0];
}

bool MatchesShortCutX(int key, int shift, quint16 shortCut) {
  const QKeyCombination wanted = ShortCutToKeyCombinationX(shortCut);
  if (wanted.key() == Qt::Key_unknown || shortCut == 0) return false;
  const Qt::KeyboardModifiers modifiers = ModifiersOfShiftStateX(shift);
  const int k = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
  const int w = wanted.key() == Qt::Key_Enter ? int(Qt::Key_Return) : int(wanted.key());
  // Modifiers must match exactly, so Ctrl+Shift+F does not match Ctrl+F.
  return k == w && modifiers == wanted.keyboardModifiers();
}

}  // namespace velmora::grid
