// A long search over the records lets the user stop it with Escape: while a watch lives, the
// search polls it now and then; each poll lets pending events run, but user input is held back
// (an Escape pressed at the watched widget is noted) and delivered in its order once the watch
// ends, so nothing typed or clicked meanwhile acts on a half-walked dataset or gets lost.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace velmora::grid {

class EscapeWatchX : public QObject {
 public:
  explicit EscapeWatchX(QWidget* target);
  ~EscapeWatchX() override;
  EscapeWatchX(const EscapeWatchX&) = delete;
  EscapeWatchX& operator=(const EscapeWatchX&) = delete;

  // Runs the pending events once; true when an Escape press aimed at the target has come.
  bool Poll();
  bool EscapePressed() const { return escape_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> target_;
  bool escape_ = false;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

}  // namespace velmora::grid
