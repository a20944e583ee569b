// The shared-number drop-downs; the random order comes from the engine's permutation, so a
// seeded generator gives tests a fixed order.
#include "ui/image_options/exclusive_combos.h"

#include "engine/steps/item_text.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace velmora::ui {
namespace {

void Fill(QComboBox& combo, const QVector<int>& offered, int selected) {
  // The blocker stops the clear and refill from emitting index-change signals while the list is
  // rebuilt.
  const QSignalBlocker quiet(&combo);
  combo.clear();
  // The empty item always comes first with data 0, so a combo with nothing chosen reads as 0.
  combo.addItem(QString(), 0);
  for (int n : offered) combo.addItem(QString::number(n), n);
  // findData returns -1 when selected is not among the offered numbers. std::max then falls back
  // to the empty item at index 0.
  combo.setCurrentIndex(std::max(combo.findData(selected), 0));
}

}  // namespace

TExclusiveCombos::TExclusiveCombos(int count, QWidget* parent) : QObject(parent) {
  for (int i = 0; i < count; ++i) {
    auto* combo = new QComboBox(parent);
    combo->addItem(QString(), 0);
    // Room for any number of the row, whatever the combo holds now.
    combo->setMinimumContentsLength(QString::number(count).size() + 1);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires only on a user's choice, so Show, Clear and Shuffle never trigger Rebuild.
    connect(combo, &QComboBox::activated, this, [this, i] { Rebuild(i); });
    combos_.push_back(combo);
  }
}

int TExclusiveCombos::Number(int index) const { return combos_.at(size_t(index))->currentData().toInt(); }

QVector<int> TExclusiveCombos::Numbers() const {
  QVector<int> numbers;
  for (int i = 0; i < Count(); ++i) numbers << Number(i);
  return numbers;
}

bool TExclusiveCombos::Complete() const { return !Numbers().contains(0); }

void TExclusiveCombos::Show(const QVector<int>& numbers) {
  // Extra numbers are ignored, and combos beyond numbers.size() keep their current items.
  for (int i = 0; i < Count() && i < numbers.size(); ++i) Fill(*combos_[size_t(i)], {numbers[i]}, numbers[i]);
}

void TExclusiveCombos::Clear() {
  QVector<int> all;
  for (int n = 1; n <= Count(); ++n) all << n;
  for (QComboBox* combo : combos_) Fill(*combo, all, 0);
}

// After Shuffle each combo offers only its drawn number, until a user's choice rebuilds the
// others.
void TExclusiveCombos::Shuffle(QRandomGenerator* rng) { Show(RandomPermutation(Count(), false, {}, 0, rng)); }

// The changed combo keeps its own list. For example, with three combos holding {2,0,0` and combo 0
// changed, combos 1 and 2 are each refilled with 1 and 3, because 2 is held elsewhere.
void TExclusiveCombos::Rebuild(int changed) {
  const QVector<int> chosen = Numbers();
  for (int i = 0; i < Count(); ++i) {
    if (i == changed) continue;
    const int own = chosen[i];
    QVector<int> offered;
    for (int n = 1; n <= Count(); ++n) {
      bool taken = false;
      for (int j = 0; j < Count(); ++j)
        if (j != i && chosen[j] == n) taken = true;
      // A combo's own number stays offered even though it counts as taken, so its selection
      // survives the refill.
      if (!taken || n == own) offered << n;
    }
    Fill(*combos_[size_t(i)], offered, own);
  }
}

}  // namespace velmora::ui
