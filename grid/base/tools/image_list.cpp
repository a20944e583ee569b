// Same-size picture list of the grid library: Qt has no image list with a change notice.
#include "grid/base/tools/image_list.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace velmora::grid {

// Keeps same-size pictures in a vector indexed from 0, scaling any other size on Add or Replace,
// and emits Changed after Add, Replace and a Clear of a non-empty list so listeners repaint. Draw
// greys a picture through the icon's disabled mode and can overlay a half-opaque tint.
TImageListX::TImageListX(int width, int height, QObject* parent)
    : QObject(parent), size_(width, height) {}

int TImageListX::Add(const QPixmap& picture) {
  images_.push_back(picture.size() == size_ ? picture
                                            : picture.scaled(size_, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation));
  emit Changed();
  return Count() - 1;
}

void TImageListX::Replace(int index, const QPixmap& picture) {
  if (index < 0 || index >= Count()) return;
  images_[size_t(index)] = picture.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  emit Changed();
}

void TImageListX::Clear() {
  // An empty list sends no Changed, so clearing twice notifies listeners once.
  if (images_.empty()) return;
  images_.clear();
  emit Changed();
}

QPixmap TImageListX::Image(int index) const {
  return index >= 0 && index < Count() ? images_[size_t(index)] : QPixmap();
}

void TImageListX::Draw(QPainter& painter, int x, int y, int index, bool enabled,
                       const QColor& blend) const {
  if (index < 0 || index >= Count()) return;
  QPixmap picture = images_[size_t(index)];
  if (!enabled) picture = QIcon(picture).pixmap(size_, QIcon::Disabled);
  painter.drawPixmap(x, y, picture);
  if (blend.isValid()) {
    // Half the picture's own pixels take the blend colour, as a selected row's picture.
    QPixmap tint(picture.size());
    // Starting transparent lets SourceIn colour only the picture's own covered pixels, leaving its
    // background clear.
    tint.fill(Qt::transparent);
    QPainter p(&tint);
    p.drawPixmap(0, 0, picture);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tint.rect(), blend);
    p.end();
    painter.save();
    painter.setOpacity(0.5);
    painter.drawPixmap(x, y, tint);
    painter.restore();
  }
}

}  // namespace velmora::grid
