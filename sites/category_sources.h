// The sources of a category file read in order: each source up to 1 + its retry count times, and
// when it still failed the next enabled one. Taobao's property file and 1688's feature file (and
// each of its requests) are read this way, with the same log lines.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace velmora {

class TMyThread;

enum class SourceRead {
  Done,
  Failed,   // may be tried again
  Refused,  // no further try of this source
};

// read until it is done or refused, at most 1 + retries times; before each further read the
// attempt that failed is logged (PropFileRetry, state 13).
SourceRead ReadWithRetries(TMyThread& worker, int retries, const std::function<SourceRead()>& read);

struct CategorySource {
  QString name;  // PropFileName while the source is read
  std::function<SourceRead()> read;
};

// The sources in order until one is done; before each next source its name is logged as the
// switch (NextPropFileName, state 99). The index of the source that was done, or -1 with the
// outcome of the last one in last (Failed when there was none).
int ReadFirstSource(TMyThread& worker, const std::vector<CategorySource>& sources, SourceRead& last);

// "通过“<source>”下载属性文件失败，原因: " + reason: the message when the last source failed.
QString SourceFailureText(const QString& sourceName, const QString& reason);

}  // namespace velmora
