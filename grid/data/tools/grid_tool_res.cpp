// The shared tool resources: glyphs drawn once at first use, the hints and the copy menu.
#include "grid/data/tools/grid_tool_res.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

namespace velmora::grid {

namespace {

constexpr int kGlyph = 10;

// One glyph on a transparent 10 x 10 picture in the given colour.
QPixmap DrawGlyph(int index, const QColor& color) {
  QPixmap picture(kGlyph, kGlyph);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const auto triangle = [&](bool left, int x) {
    QPolygon t;
    if (left)
      t << QPoint(x + 4, 1) << QPoint(x + 4, 9) << QPoint(x, 5);
    else
      t << QPoint(x, 1) << QPoint(x, 9) << QPoint(x + 4, 5);
    p.drawPolygon(t);
  };
  switch (index) {
    case 0: p.drawRect(1, 1, 1, 8); triangle(true, 4); break;   // first
    case 1: triangle(true, 3); break;                            // prior
    case 2: triangle(false, 3); break;                           // next
    case 3: triangle(false, 2); p.drawRect(7, 1, 1, 8); break;   // last
    case 4: p.drawRect(4, 1, 2, 8); p.drawRect(1, 4, 8, 2); break;  // insert
    case 5: p.drawRect(1, 4, 8, 2); break;                       // delete
    case 6: {                                                    // edit
      QPolygon pen;
      pen << QPoint(1, 9) << QPoint(1, 7) << QPoint(7, 1) << QPoint(9, 3) << QPoint(3, 9);
      p.drawPolygon(pen);
      break;
    }
    case 7: {                                                    // post
      p.setPen(QPen(color, 2));
      p.drawPolyline(QPolygon({QPoint(1, 5), QPoint(4, 8), QPoint(9, 2)}));
      break;
    }
    case 8:                                                      // cancel
    case 10: {                                                   // filter active: cancel it
      p.setPen(QPen(color, 2));
      p.drawLine(2, 2, 8, 8);
      p.drawLine(8, 2, 2, 8);
      break;
    }
    case 9: {                                                    // refresh
      p.setPen(QPen(color, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRect(1, 1, 8, 8), 60 * 16, 270 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPolygon(QPolygon({QPoint(6, 0), QPoint(9, 3), QPoint(5, 4)}));
      break;
    }
    case 11: p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(9, 3), QPoint(5, 8)})); break;  // find next
    case 12: p.drawPolygon(QPolygon({QPoint(1, 7), QPoint(9, 7), QPoint(5, 2)})); break;  // find prior
    case 13: p.drawRect(1, 2, 8, 1); p.drawRect(1, 5, 8, 1); p.drawRect(1, 8, 8, 1); break;  // options
    case 14: p.drawPolygon(QPolygon({QPoint(0, 1), QPoint(9, 1), QPoint(6, 5), QPoint(6, 9), QPoint(4, 9), QPoint(4, 5)}));
      break;  // filter not applied
    default: break;
  }
  return picture;
}

}  // namespace

TDBGridXRes& TDBGridXRes::Instance() {
  static TDBGridXRes res;
  return res;
}

TDBGridXRes::TDBGridXRes()
    : images_(std::make_unique<TImageListX>(kGlyph, kGlyph)),
      disabledImages_(std::make_unique<TImageListX>(kGlyph, kGlyph)) {
  hints_ = {QStringLiteral("First record"), QStringLiteral("Prior record"), QStringLiteral("Next record"),
            QStringLiteral("Last record"),  QStringLiteral("Insert record"), QStringLiteral("Delete record"),
            QStringLiteral("Edit record"),  QStringLiteral("Post edit"),    QStringLiteral("Cancel edit"),
            QStringLiteral("Refresh data")};
  DrawGlyphs();
  menu_ = std::make_unique<QMenu>();
  copy_ = menu_->addAction(QStringLiteral("Copy"));
  copy_->setObjectName(QStringLiteral("Copy1"));
  QObject::connect(copy_, &QAction::triggered, [this] { Copy1Click(); });
}

void TDBGridXRes::DrawGlyphs() {
  for (int i = 0; i <= sgFilterNotAppliedX; ++i) {
    images_->Add(DrawGlyph(i, QColor(0x30, 0x30, 0x30)));
    disabledImages_->Add(DrawGlyph(i, QColor(0xA0, 0xA0, 0xA0)));
  }
}

void TDBGridXRes::Copy1Click() { QGuiApplication::clipboard()->setText(copy_->toolTip()); }

}  // namespace velmora::grid
