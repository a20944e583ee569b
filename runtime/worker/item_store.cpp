// The item database as the workers reach it: the statements below on one connection they share,
// and a connection of each worker's own for the callers that run their own statements.
#include "runtime/worker/item_store.h"

#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/my_thread.h"
#include "foundation/store/image_cache.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"

#include <QtGlobal>

namespace velmora {

namespace {
// The error text when OpenDatabase fails without giving one.
const QString kNoConnection = QStringLiteral("no database connection");
}  // namespace

ItemStoreGateway::ItemStoreGateway(QString databasePath) : path_(std::move(databasePath)) {}

// Close errors are ignored here, because nobody is left to report them to.
ItemStoreGateway::~ItemStoreGateway() {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& [worker, db] : connections_) {
    QString ignored;
    CloseDatabase(db, ignored);
  }
  QString ignored;
  if (shared_) CloseDatabase(shared_, ignored);
}

// Opened on a worker's first request and cached by its address until Release. A failed open caches
// nothing and returns null with OpenDatabase's error, so the next call tries again.
SqlConnection* ItemStoreGateway::Connection(const TMyThread& worker, QString& error) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = connections_.find(&worker);
  if (it != connections_.end()) return it->second.get();
  std::unique_ptr<SqlConnection> db = OpenDatabase(path_, error);
  if (!db) return nullptr;
  return (connections_[&worker] = std::move(db)).get();
}

// Both connections are taken out under lock_ and closed after it is released, so a slow close does
// not hold up other workers reaching the maps.
void ItemStoreGateway::Release(const TMyThread& worker) {
  std::unique_ptr<SqlConnection> db;
  std::unique_ptr<SqlConnection> shared;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = connections_.find(&worker);
    if (it != connections_.end()) {
      db = std::move(it->second);
      connections_.erase(it);
    }
    // The last worker of the run that used the statements' connection closes it.
    if (sharers_.erase(&worker) != 0 && sharers_.empty()) shared = std::move(shared_);
  }
  QString ignored;
  if (db) CloseDatabase(db, ignored);
  if (shared) CloseDatabase(shared, ignored);
}

// The shared connection opens on any worker's first statement; each user joins sharers_, and
// Release of the last one closes it. A call from the GUI thread is counted and asserted in debug
// builds only; in release builds it still goes ahead.
SqlConnection* ItemStoreGateway::For(const TMyThread& worker, QString& error) {
  if (worker.Run().Bridge().OnGuiThread()) {
    ++guiThreadCalls_;
    Q_ASSERT_X(false, "ItemStoreGateway", "a worker's statement in the GUI thread");
  }
  std::lock_guard<std::mutex> guard(lock_);
  if (!shared_) {
    shared_ = OpenDatabase(path_, error);
    if (!shared_) {
      if (error.isEmpty()) error = kNoConnection;
      return nullptr;
    }
  }
  sharers_.insert(&worker);
  return shared_.get();
}

std::int64_t ItemStoreGateway::AddListRow(TMyThread& worker, const QString& name,
                                          const QString& priceText, const QString& link,
                                          const QString& saveFilePath, QString& errorText) {
  SqlConnection* db = For(worker, errorText);
  if (!db) return 0;
  // writeLock_ lets one statement at a time use the shared connection. lock_ guards only the maps,
  // so opening or releasing connections never waits for a running statement.
  const std::lock_guard<std::mutex> write(writeLock_);
  return velmora::AddListRow(*db, name, priceText, link, saveFilePath, errorText);
}

int ItemStoreGateway::ClaimNextItem(TMyThread& worker, const QString& keywordText) {
  QString error;
  SqlConnection* db = For(worker, error);
  if (!db) {
    worker.ErrorText = error;
    // 2 is the result when no connection could be opened, with ErrorText set.
    return 2;
  }
  const std::lock_guard<std::mutex> write(writeLock_);
  qint64 rowId = 0;
  QString link, name;
  const int result =
      velmora::ClaimNextItem(*db, worker.TaskFile, keywordText, rowId, link, name, error);
  // ErrorText is overwritten on every call, cleared when the claim gave no error; the row fields
  // change only on result 0.
  worker.ErrorText = error;
  if (result == 0) {
    worker.RowId = std::int32_t(rowId);
    worker.CurrentUrl = link;
    worker.RowItemName = name;
  }
  return result;
}

bool ItemStoreGateway::DeleteItemRow(TMyThread& worker) {
  QString error;
  SqlConnection* db = For(worker, error);
  // With db null the && skips the statement and the result is false; the lock is still taken
  // first.
  const std::lock_guard<std::mutex> write(writeLock_);
  return db && velmora::DeleteItemRow(*db, worker.RowId);
}

std::uint8_t ItemStoreGateway::LookupImageUrl(TMyThread& worker, const QString& url, bool& ready,
                                              QString& errorText, bool mobile, bool reuse,
                                              QString& replaceUrl, QString& localName,
                                              bool& deleteWH) {
  SqlConnection* db = For(worker, errorText);
  // 1 is the result when no connection could be opened.
  if (!db) return 1;
  const std::lock_guard<std::mutex> write(writeLock_);
  return velmora::LookupImageUrl(*db, url, ready, errorText, mobile, reuse, replaceUrl, localName,
                                 deleteWH);
}

bool ItemStoreGateway::MarkImageFailed(TMyThread& worker, const QString& url, bool mobile,
                                       QString& errorText) {
  SqlConnection* db = For(worker, errorText);
  const std::lock_guard<std::mutex> write(writeLock_);
  return db && velmora::MarkImageFailed(*db, url, mobile, errorText);
}

bool ItemStoreGateway::MarkImageDone(TMyThread& worker, const QString& url,
                                     const QString& localName, QString& errorText, bool mobile,
                                     bool deleteWH, const QString& replaceUrl) {
  SqlConnection* db = For(worker, errorText);
  const std::lock_guard<std::mutex> write(writeLock_);
  return db && velmora::MarkImageDone(*db, url, localName, errorText, mobile, deleteWH, replaceUrl);
}

bool ItemStoreGateway::LocalImageNameUsed(TMyThread& worker, const QString& name, bool mobile,
                                          QString& errorText) {
  SqlConnection* db = For(worker, errorText);
  const std::lock_guard<std::mutex> write(writeLock_);
  // A missing connection counts as the name being used.
  return !db || velmora::LocalImageNameUsed(*db, name, mobile, errorText);
}

}  // namespace velmora
