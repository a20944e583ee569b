// A row of drop-downs that share the numbers 1..N between them: each offers the empty item and
// the numbers no other one holds, so no number is ever chosen twice. Used for the main-image
// order (six positions) and the colour-image fill priorities (three sources).
#pragma once

#include <QObject>
#include <QVector>

#include <vector>

class QComboBox;
class QRandomGenerator;
class QWidget;

namespace velmora::ui {

class TExclusiveCombos final : public QObject {
  Q_OBJECT

 public:
  // count combos made with parent as their parent widget, each holding the empty item.
  TExclusiveCombos(int count, QWidget* parent);

  const std::vector<QComboBox*>& Combos() const { return combos_; }
  int Count() const { return int(combos_.size()); }

  // The number combo index shows, 0 when empty.
  int Number(int index) const;
  QVector<int> Numbers() const;
  // True when every combo shows a number.
  bool Complete() const;

  // Each combo gets exactly the empty item and its number, the number selected.
  void Show(const QVector<int>& numbers);
  // Every combo offers every number, the empty item selected.
  void Clear();
  // A random permutation of 1..N drawn from rng (the process's generator when null).
  void Shuffle(QRandomGenerator* rng);

 private:
  // After a user's choice in combo changed: the others offer what is still free.
  void Rebuild(int changed);

  std::vector<QComboBox*> combos_;
};

}  // namespace velmora::ui
