// What the two programs of the item-list twin benchmark share, so that both sides are driven and
// measured alike: keys and clicks delivered the same way, the first paint of the list announced
// the same way, one page-down walk with one paint per press, and the "name=value" lines they
// report to the benchmark that started them. Qt only: the twin links nothing of Velmora.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace listwalk {

constexpr int kMaxPresses = 20000;

inline void Say(const QByteArray& line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

inline void Report(const char* name, double value) { Say(QByteArray(name) + '=' + QByteArray::number(value)); }

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

inline double CpuMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A press and a release sent to the widget, as both sides receive them.
inline void PressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(&widget, &release);
}

inline void Click(QWidget& widget, QPoint at) {
  const QPointF local(at), global(widget.mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(&widget, &release);
}

// Counts the paints a widget receives.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) : QObject(&widget) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Announces "painted" (and the process's CPU time so far) once the widget has finished its
// first paint for which ready() holds, then runs next.
class FirstPaint final : public QObject {
 public:
  FirstPaint(QWidget& widget, std::function<bool()> ready, std::function<void()> next)
      : QObject(&widget), ready_(std::move(ready)), next_(std::move(next)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || done_ || !ready_()) return false;
    done_ = true;
    watched->removeEventFilter(this);
    // Queued: the paint this event starts finishes first.
    QMetaObject::invokeMethod(this, [this] {
      Say("painted");
      Report("startCpuMs", CpuMs(CLOCK_PROCESS_CPUTIME_ID));
      next_();
    }, Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<bool()> ready_;
  std::function<void()> next_;
  bool done_ = false;
};

// What the event loop does after an input event, until the paint it causes is done: a view may
// post its paint from a zero timer that the first pass only starts.
inline void Settle(const PaintCounter& counter, int paintsBefore) {
  for (int pass = 0; pass < 10 && counter.count == paintsBefore; ++pass) QCoreApplication::processEvents();
}

// Page-down presses from the top until atEnd() holds; each press is what the event loop does
// with it: the key, then the events it posted up to the paint. row() is the current
// row, for the rows a press moves.
struct Walk {
  std::vector<double> wallMs, cpuMs, rows;
  int paints = 0;

  void Down(QWidget& keys, PaintCounter& counter, const std::function<bool()>& atEnd,
            const std::function<int()>& row, int maxPresses = kMaxPresses) {
    QElapsedTimer t;
    const int paintsBefore = counter.count;
    for (int i = 0; i < maxPresses && !atEnd(); ++i) {
      const int from = row(), paintsAtPress = counter.count;
      const double cpu = CpuMs(CLOCK_THREAD_CPUTIME_ID);
      t.start();
      PressKey(keys, Qt::Key_PageDown);
      Settle(counter, paintsAtPress);
      wallMs.push_back(double(t.nsecsElapsed()) / 1e6);
      cpuMs.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu);
      rows.push_back(row() - from);
    }
    paints += counter.count - paintsBefore;
  }

  void Report() const {
    listwalk::Report("pageDownMedianMs", Median(wallMs));
    listwalk::Report("pageDownCpuMedianMs", Median(cpuMs));
    listwalk::Report("pageDownMaxMs", wallMs.empty() ? 0 : *std::max_element(wallMs.begin(), wallMs.end()));
    listwalk::Report("presses", double(wallMs.size()));
    listwalk::Report("rowsPerPress", Median(rows));
    listwalk::Report("paintsPerPress", wallMs.empty() ? 0 : double(paints) / double(wallMs.size()));
  }
};

// The whole measurement after the first paint, the same on both sides: a walk to the end, the
// memory it added, a second walk from the top that must add nothing, and three title clicks
// that sort, each with the paint it causes.
struct Session {
  QWidget* keys;
  QWidget* viewport;
  std::function<bool()> atEnd;
  std::function<int()> row;
  std::function<void()> prepareSort;
  std::function<void()> sortClick;
  // Fewer presses than a whole walk, for a profile: "presses=N" among the program's arguments.
  int maxPresses = kMaxPresses;

  void Run() {
    PaintCounter counter(*viewport);
    Walk walk;
    const double afterPaint = ResidentMiB();
    walk.Down(*keys, counter, atEnd, row, maxPresses);
    const double afterFirstWalk = ResidentMiB();
    PressKey(*keys, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
    Walk second;
    second.Down(*keys, counter, atEnd, row, maxPresses);
    const double afterSecondWalk = ResidentMiB();
    std::vector<double> sorts;
    prepareSort();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    for (int i = 0; i < 3; ++i) {
      const int paintsBefore = counter.count;
      t.start();
      sortClick();
      Settle(counter, paintsBefore);
      sorts.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    walk.Report();
    listwalk::Report("walkGrowthMiB", afterFirstWalk - afterPaint);
    listwalk::Report("secondWalkGrowthMiB", afterSecondWalk - afterFirstWalk);
    listwalk::Report("endMiB", afterSecondWalk);
    listwalk::Report("sortMs", Median(sorts));
  }

  // One press only: how many rows a page is, so the other side can be sized to the same page.
  void Probe() {
    PaintCounter counter(*viewport);
    Walk walk;
    int presses = 0;
    walk.Down(*keys, counter, [&] { return presses++ > 0; }, row);
    listwalk::Report("rowsPerPress", walk.rows.empty() ? 0 : walk.rows.front());
    listwalk::Report("paintsPerPress", walk.paints);
  }
};

// How long the start's questions stay open before they are answered: "answer=N" milliseconds
// among the program's arguments, at once without.
inline int AnswerDelayMs(const QStringList& args) {
  for (const QString& arg : args)
    if (arg.startsWith(QLatin1String("answer="))) return arg.mid(7).toInt();
  return 0;
}

inline int MaxPresses(const QStringList& args) {
  for (const QString& arg : args)
    if (arg.startsWith(QLatin1String("presses="))) return arg.mid(8).toInt();
  return kMaxPresses;
}

}  // namespace listwalk
