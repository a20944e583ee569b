// The 1688 category feature file: one JSON array per category beside the program ("ItemCatalog"),
// with the category's product features, its trade terms and, per feature value with children,
// the child features under it. It is fetched from the category-property service's two mirrors
// or from the marketplace, whichever enabled source answers first, and written only whole.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class JsonValue;
class TMyThread;

inline constexpr int kFeatureMirror1 = 1;
inline constexpr int kFeatureMirror2 = 2;
inline constexpr int kFeatureMarketplace = 3;

// The kinds of feature request, for the retry's log line.
inline constexpr int kFeatureProductRequest = 0;
inline constexpr int kFeatureTradeRequest = 1;
inline constexpr int kFeatureChildRequest = 2;

// The file of the worker's CategoryId at path, read or fetched again by its age, then parsed;
// false with ErrorText when no source gave it or it is broken (then deleted).
bool LoadFeatureFile_Ali(TMyThread& worker, JsonValue& parsed, const QString& path);
// Every request of one source assembled into the file's text.
bool DownloadFeatureFile_Ali(TMyThread& worker, QString& text, int source);
// One read; loginNeeded when the marketplace asked for a login (the seller's login cookie is
// sent to the marketplace only, never to the mirrors).
bool FetchFeatureText_Ali(TMyThread& worker, const QString& url, QString& answer, bool& loginNeeded,
                          int source);
// Up to 1 + the source's retry count reads; the login message once per armed period.
bool FetchFeatureTextRetry_Ali(TMyThread& worker, const QString& url, QString& answer, int kind,
                               int source);
// The child sections of every feature value with children, depth first; a deeper read that
// fails fails the whole, and a path never repeats a pair already on it.
bool DownloadChildFeatures_Ali(TMyThread& worker, QString& text, const JsonValue& features,
                               int source, const QString& parent);
// "fid;vid" of every value of every feature that has child features.
QStringList FeatureValuePaths_Ali(const JsonValue& features);
// The nine trade terms found in the offer form, added to the trade text when absent.
void ProductFeatureList_Ali(QString& tradeText, const QString& answer);
void AddProductFeature_Ali(QString& text, const QString& answer, const QString& name,
                           const QString& key);
// A broken file (empty, not JSON, not an array) is deleted: the next attempt fetches it again.
bool ParsePropFile_Ali(const QString& fileText, JsonValue& parsed, QString& error,
                       const QString& path, const QString& categoryId);

}  // namespace velmora
