// Linked into the benchmark's own build of the program (app/main.cpp and the same libraries) and
// nowhere else: it answers the start-up questions as a user who keeps the list would (at once,
// or after "answer=N" milliseconds, saying "answered" as it does), announces the item list's first
// paint with rows, and then, when the program was started with "walk" or "probe", works the list
// inside the main window as the twin's program works its table. The shipped program has none of
// this.
#include "bench/programs/list_walk.h"

#include "data/dataset.h"
#include "ui/main/item_list.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace {

using velmora::ui::ItemListView;

int Position(const ItemListView& list) {
  velmora::DataSet* set = list.DataLinkX().GetDataSet();
  return set ? set->RecNo() : 0;
}

class Watch final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      // "Yes" to every question of the start: the rows of the last session are kept.
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        ++prompts_;
        QPointer<QMessageBox> at(box);
        QTimer::singleShot(listwalk::AnswerDelayMs(QCoreApplication::arguments()), box, [at] {
          if (!at) return;
          listwalk::Say("answered");
          if (QAbstractButton* yes = at->button(QMessageBox::Yes)) yes->click();
          else at->accept();
        });
      }
    } else if (event->type() == QEvent::Paint && !list_) {
      auto* list = qobject_cast<ItemListView*>(watched->parent());
      if (list && list->viewport() == watched && list->RowCount() > 0) Start(*list);
    }
    return false;
  }

 private:
  void Start(ItemListView& list) {
    list_ = &list;
    qApp->removeEventFilter(this);
    // The list paints now; FirstPaint sees this same paint and announces it when it is done.
    new listwalk::FirstPaint(*list.viewport(), [] { return true; }, [this] { Measure(); });
  }

  void Measure() {
    ItemListView& list = *list_;
    listwalk::Report("prompts", prompts_);
    listwalk::Report("rowHeight", list.GetRowHeights(list.Row()) + list.GetHorzLineWidth());
    listwalk::Report("listWidth", list.width());
    const QStringList args = QCoreApplication::arguments();
    list.setFocus();
    QCoreApplication::processEvents();
    listwalk::Session session{&list, list.viewport(), [&] { return Position(list) >= list.RowCount(); },
                              [&] { return Position(list); }, [] {},
                              [&] {
                                const QRect title = list.CellRect(list.IndicatorOffset() + 1, 0);
                                listwalk::Click(*list.viewport(), QPoint(title.center().x(), title.top() + 4));
                              }};
    session.maxPresses = listwalk::MaxPresses(args);
    if (args.contains(QStringLiteral("walk"))) session.Run();
    if (args.contains(QStringLiteral("probe"))) session.Probe();
    QCoreApplication::exit(0);
  }

  QPointer<ItemListView> list_;
  int prompts_ = 0;
};

void InstallWatch() { qApp->installEventFilter(new Watch); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatch)
