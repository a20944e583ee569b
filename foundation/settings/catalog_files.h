// The category-property files beside the program: one file per category id in "ItemCatalog",
// read whole as bytes, refetched by their age.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// "ItemCatalog/<id>.htm" beside the program; the folder is created on every call. An id that is
// not all ASCII digits gives empty text, so no name from a page can leave the folder.
QString CatalogFilePath(const QString& categoryId);
// The whole file into data; false with the error text when it cannot be opened or read.
bool ReadCatalogFile(const QString& path, QString& error, QByteArray& data);
// True when now is at least 24 hours after the file's last write; a missing file counts as old.
bool FileOlderThanDay(const QString& path);
// Deletes the file when it exists; error cleared; always true.
bool DeleteCatFile(const QString& ignored, const QString& fileName, QString& errorText);

}  // namespace velmora
