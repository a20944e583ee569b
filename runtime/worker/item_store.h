// The item database as a run's workers reach it: row inserts, claims, deletes and the image
// cache. These statements take turns anyway, so they run on one connection the workers share,
// opened on first use and closed when the last worker that used it ends: a connection of each
// worker's own read back every page another worker's commit had touched, a read per page per
// statement. Nothing here runs in the GUI thread, so a statement waiting behind another writer
// holds up only its own worker.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace velmora {

class SqlConnection;
class TMyThread;

class ItemStoreGateway {
 public:
  explicit ItemStoreGateway(QString databasePath);
  virtual ~ItemStoreGateway();
  ItemStoreGateway(const ItemStoreGateway&) = delete;
  ItemStoreGateway& operator=(const ItemStoreGateway&) = delete;

  // The worker's own connection, opened on first use; nullptr with error when it cannot open.
  SqlConnection* Connection(const TMyThread& worker, QString& error);
  // Opens the connection the statements below share, if it is not open yet; false with error
  // when it cannot open.
  bool Open(const TMyThread& worker, QString& error) { return For(worker, error) != nullptr; }
  // Closes the worker's connection (its end steps).
  void Release(const TMyThread& worker);

  // AddListRow: the new row's ID, or 0 with errorText set.
  virtual std::int64_t AddListRow(TMyThread& worker, const QString& name, const QString& priceText,
                          const QString& link, const QString& saveFilePath, QString& errorText);
  // ClaimNextItem of the worker's save file: 0 claimed (RowId, CurrentUrl, RowItemName set),
  // 1 none left, 2 a database error (ErrorText set).
  int ClaimNextItem(TMyThread& worker, const QString& keywordText);
  // DeleteItemRow of the worker's RowId; false on any failure.
  bool DeleteItemRow(TMyThread& worker);

  // The image cache. reuse is the worker's NoRepeatImage option of the table: with it a
  // finished row's names are handed out, without it a finished row is claimed again, so a
  // third worker asking waits while the second fetches.
  std::uint8_t LookupImageUrl(TMyThread& worker, const QString& url, bool& ready,
                              QString& errorText, bool mobile, bool reuse, QString& replaceUrl,
                              QString& localName, bool& deleteWH);
  bool MarkImageFailed(TMyThread& worker, const QString& url, bool mobile, QString& errorText);
  bool MarkImageDone(TMyThread& worker, const QString& url, const QString& localName,
                     QString& errorText, bool mobile, bool deleteWH, const QString& replaceUrl);
  bool LocalImageNameUsed(TMyThread& worker, const QString& name, bool mobile,
                          QString& errorText);

  // Calls that came in the run's GUI thread (a debug build stops at the first one); always 0
  // while every caller is a worker.
  int GuiThreadCalls() const { return guiThreadCalls_.load(); }

 private:
  // The shared connection for one call, to be used under writeLock_; counts (and in a debug
  // build, stops) a call made in the GUI thread.
  SqlConnection* For(const TMyThread& worker, QString& error);

  const QString path_;
  std::mutex lock_;
  std::map<const TMyThread*, std::unique_ptr<SqlConnection>> connections_;
  // The statements' connection and the workers that have used it; both under lock_.
  std::unique_ptr<SqlConnection> shared_;
  std::set<const TMyThread*> sharers_;
  // The workers' writes go one at a time: SQLite's own wait for its write lock sleeps in steps
  // of milliseconds, a wait here ends when the other write does.
  std::mutex writeLock_;
  std::atomic<int> guiThreadCalls_{0};
};

}  // namespace velmora
