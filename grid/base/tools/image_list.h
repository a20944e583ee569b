// A list of same-size pictures addressed by index, with a change signal the edits and lists
// listen to (they repaint and re-lay out when a picture changes).
#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>

#include <vector>

class QPainter;

namespace velmora::grid {

class TImageListX : public QObject {
  Q_OBJECT

 public:
  TImageListX(int width, int height, QObject* parent = nullptr);

  int Width() const { return size_.width(); }
  int Height() const { return size_.height(); }
  int Count() const { return int(images_.size()); }
  // Pictures of another size are scaled to the list's size. Answers the new index.
  int Add(const QPixmap& picture);
  void Replace(int index, const QPixmap& picture);
  void Clear();
  // A null pixmap for an index out of range.
  QPixmap Image(int index) const;
  // Draws one picture with its top-left at (x, y); disabled pictures are drawn greyed and a
  // selected one blended half with the highlight colour. Nothing for an index out of range.
  void Draw(QPainter& painter, int x, int y, int index, bool enabled = true,
            const QColor& blend = QColor()) const;

 signals:
  void Changed();

 private:
  QSize size_;
  std::vector<QPixmap> images_;
};

}  // namespace velmora::grid
