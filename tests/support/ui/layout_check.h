// The layout check of the window tests: captions narrower than their text, overlapping
// sibling widgets and wrapped hints cut short, and pictures of a window written to
// $VELMORA_SCREENSHOTS for a person to look at.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora::ui {

inline QString Describe(const QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() +
         QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Captions narrower than their text, and overlapping visible siblings, below root.
inline QStringList LayoutFaults(QWidget* root) {
  QStringList faults;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    const bool textWidget = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w);
    if (textWidget && w->width() < w->minimumSizeHint().width())
      faults << QStringLiteral("narrow: ") + Describe(w) + QStringLiteral(" %1 < %2").arg(w->width()).arg(w->minimumSizeHint().width());
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
      const int titleWidth = group->fontMetrics().horizontalAdvance(group->title());
      if (group->width() < titleWidth) faults << QStringLiteral("narrow: ") + Describe(w);
    }
    // Siblings placed by a layout; a compound control places its own parts.
    if (!w->layout()) continue;
    const QList<QWidget*> siblings = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < siblings.size(); ++i) {
      for (qsizetype j = i + 1; j < siblings.size(); ++j) {
        QWidget* a = siblings[i];
        QWidget* b = siblings[j];
        if (!a->isVisible() || !b->isVisible() || a->isWindow() || b->isWindow()) continue;
        if (a->geometry().intersects(b->geometry()))
          faults << QStringLiteral("overlap: ") + Describe(a) + QStringLiteral(" / ") + Describe(b);
      }
    }
  }
  return faults;
}

inline void Picture(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (folder.isEmpty()) return;
  w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The dialog shown: none of the faults above, wrapped hints as high as their whole text needs;
// then its picture.
inline void ExpectDialogFits(QWidget& dialog, const char* picture) {
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(LayoutFaults(&dialog).join(u'\n').toStdString(), "") << picture;
  for (QLabel* hint : dialog.findChildren<QLabel*>()) {
    if (!hint->wordWrap() || !hint->isVisible()) continue;
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << picture << ": " << hint->text().toStdString();
  }
  Picture(&dialog, picture);
}

}  // namespace velmora::ui
