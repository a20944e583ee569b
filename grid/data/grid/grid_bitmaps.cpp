// The classic bitmaps read once from the program's resources.
#include "grid/data/grid/grid_bitmaps.h"

#include "grid/base/tools/image_list.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <memory>

// Outside every namespace, as the resource compiler names its initialiser.
static void InitGridBitmapResources() { Q_INIT_RESOURCE(grid_bitmaps); }

namespace velmora::grid {

namespace {

QPixmap LoadBitmap(const char* name) {
  return QPixmap(QStringLiteral(":/velmora/grid/bitmaps/%1.png").arg(QLatin1String(name)));
}

// The white arrow on the incremental search's yellow, so the current row shows that typing
// is searching.
QPixmap ArrowOnYellow(const QPixmap& arrow) {
  QPixmap out(arrow.size());
  out.fill(QColor(255, 255, 0));
  QPainter painter(&out);
  painter.drawPixmap(0, 0, arrow);
  return out;
}

GridBitmapsX LoadGridBitmaps() {
  InitGridBitmapResources();
  const QPixmap arrow = LoadBitmap("DBGARROWX");
  static const auto indicators = std::make_unique<TImageListX>(arrow.width(), arrow.height());
  for (const char* name : {"DBGARROWX", "DBEDITX", "DBINSERTX", "DBMULTIDOTX", "DBMULTIARROWX", "DBGARROWXW"})
    indicators->Add(LoadBitmap(name));
  indicators->Add(ArrowOnYellow(indicators->Image(ibArrowWhiteX)));
  const QPixmap down = LoadBitmap("DBSMDOWNX");
  static const auto sorts = std::make_unique<TImageListX>(down.width(), down.height());
  for (const char* name : {"DBSMDOWNX", "DBSMUPX", "DROPDOWNX", "DBSMDOWNX_1", "DBSMUPX_1"}) sorts->Add(LoadBitmap(name));
  QFont font(QStringLiteral("Arial"));
  // A font height of 1 - h asks for a character height of h - 1 pixels.
  font.setPixelSize(std::max(1, down.height() - 1));
  return {indicators.get(), sorts.get(), down.height(), font};
}

}  // namespace

const GridBitmapsX& GridBitmaps() {
  static const GridBitmapsX bitmaps = LoadGridBitmaps();
  return bitmaps;
}

}  // namespace velmora::grid
