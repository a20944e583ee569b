// The addresses of the item-run benchmark's site, shared by the site's server program and the
// benchmark: item i has a page, three pictures and one description picture.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

inline QString BenchItemId(int i) { return QStringLiteral("B00RUN%1").arg(i, 4, 10, QChar(u'0')); }
inline QString BenchItemPage(const QString& id) { return QStringLiteral("/dp/") + id; }
inline QString BenchItemPictureFolder(const QString& id) { return QStringLiteral("/p/%1/").arg(id); }
inline QString BenchItemDescPicture(const QString& id) { return QStringLiteral("/d/%1.jpg").arg(id); }
inline const char* const kBenchPictureNames[] = {"1.jpg", "2.jpg", "3.jpg"};

// Every path an item run asks for of item i, its page first.
inline QStringList BenchItemPaths(int i) {
  const QString id = BenchItemId(i);
  QStringList paths{BenchItemPage(id)};
  for (const char* name : kBenchPictureNames) paths << BenchItemPictureFolder(id) + QString::fromLatin1(name);
  paths << BenchItemDescPicture(id);
  return paths;
}

}  // namespace velmora
