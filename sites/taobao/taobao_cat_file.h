// The Taobao category-property file: the properties and values of one category, kept beside the
// program as the bytes of a property answer. It is fetched from the marketplace's property query
// or the category-property service's two mirrors, whichever enabled source answers first, and
// loaded for an item through the category cache the item workers share.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

class HttpClient;
class JsonValue;
class TMyThread;

inline constexpr int kPropMirror1 = 1;
inline constexpr int kPropMirror2 = 2;

// The category's properties and values through the shared cache; false with ErrorText set. The
// caller holds a CategoryInUse for the id while it reads the result.
bool LoadCategory_Tb(TMyThread& worker, const QString& categoryId, JsonValue& properties,
                     JsonValue& values);
// The file at path, kept or fetched again by its age, then parsed; false with ErrorText set
// (a source that failed for good deletes the file).
bool DownloadCatFile_Tb(TMyThread& worker, JsonValue& properties, JsonValue& values,
                        const QString& path);
// One read of the marketplace's property query: an answer without both assignments is empty;
// one with them is refused when the marketplace turned the query away, an error with the
// marketplace's own code and message for an error answer.
bool DownloadPropsAjax_Tb(QByteArray& bytes, const QString& categoryId, HttpClient& client,
                          QString& error, bool& refused);
// One read of a mirror (kPropMirror1 or kPropMirror2); refresh asks it to renew its copy first.
bool DownloadPropsMirror_Tb(QByteArray& bytes, const QString& categoryId, HttpClient& client,
                            QString& error, int mirror, bool refresh);
// Parses the file's text; a broken file is deleted, so the next attempt fetches it again.
bool ExtractPropFile_Tb(const QString& text, JsonValue& properties, JsonValue& values,
                        const QString& categoryId, const QString& path, QString& error);

}  // namespace velmora
