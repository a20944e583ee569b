// The category-file protocol the item workers share. A worker marks the category it resolves as
// in use for the whole resolution, so trimming the category cache never drops an entry under
// it; the cache lookup, the file's load and the cache insert run under CatFileBusy, one worker
// at a time. Both waits poll every 500 ms under WorkerLock: pause holds a poller, stop ends it.
#pragma once

#include <QString>

#include <functional>

namespace velmora {

class JsonValue;
class TMyThread;

// Operations of PropFileCidList.
inline constexpr int kCatIdAdd = 0;
inline constexpr int kCatIdRemove = 1;
inline constexpr int kCatIdTrim = 2;

// The file kinds: 0 the category-property files (CatFileInUseList, CatalogInfoList), 1 the
// second kind (CatFile2InUseList, Catalog2InfoList).
inline constexpr int kCatFileKindProps = 0;
inline constexpr int kCatFileKindSecond = 1;

// Categories a trim keeps cached (fewer than this remain, unless more are in use).
inline constexpr int kCatalogCacheLimit = 5;

// Changes the kind's in-use list under the kind's own busy flag: kCatIdAdd adds the id,
// kCatIdRemove removes its first occurrence, kCatIdTrim trims the kind's cache sparing the ids
// in use. Adding and trimming honour pause and stop (RunStopped, nothing changed); removing
// waits whatever the run's mode, so a release is never lost. Always true.
bool PropFileCidList(TMyThread& worker, const QString& categoryId, int op,
                     int kind = kCatFileKindProps);

// The in-use mark of one category for a scope: added on construction (may throw RunStopped),
// removed on every way out of the scope.
class CategoryInUse {
 public:
  CategoryInUse(TMyThread& worker, QString categoryId, int kind = kCatFileKindProps);
  ~CategoryInUse();
  CategoryInUse(const CategoryInUse&) = delete;
  CategoryInUse& operator=(const CategoryInUse&) = delete;

 private:
  TMyThread& worker_;
  QString categoryId_;
  int kind_;
};

// Reads the category's file into properties and values; false with the worker's ErrorText set.
using CategoryFileLoad = std::function<bool(JsonValue& properties, JsonValue& values)>;

// The category of kind 0 through the shared cache, under CatFileBusy: a cached entry (state
// 14), else load, then the entry cached and the cache trimmed. False when load failed (nothing
// cached, its ErrorText stands). The caller holds a CategoryInUse for the id around this call
// and everything that reads the result.
bool LoadCachedCategory(TMyThread& worker, const QString& categoryId, const CategoryFileLoad& load,
                        JsonValue& properties, JsonValue& values);

}  // namespace velmora
