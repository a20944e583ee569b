// Pictures of the panels for a person to look at, written to $VELMORA_SCREENSHOTS when set
// (the window layer's picture helper lies above the grid's tests).
#pragma once

#include <QString>
#include <QWidget>

namespace velmora::grid {

inline void PanelPicture(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (folder.isEmpty()) return;
  w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

}  // namespace velmora::grid
