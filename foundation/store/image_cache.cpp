// Image cache rows: claimed (IsReady 0, IsSuccess -1), done (-1, -1, names set), failed (-1, 0,
// names empty). Look-up and claim run in one write transaction, so two workers asking for the
// same address at once never both fetch it, whichever thread they ask from.
#include "foundation/store/image_cache.h"

#include "foundation/store/sql_connection.h"

#include <utility>

namespace velmora {

QString ImageTableName(bool mobile) { return mobile ? QStringLiteral("wapimages") : QStringLiteral("images"); }

bool ClearImageTable(SqlConnection& db, bool mobile, QString& errorText) {
  // Cleared first so an empty errorText means success; the same holds for every function here.
  errorText.clear();
  try {
    db.Exec(QStringLiteral("DELETE FROM ") + ImageTableName(mobile));
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

quint8 LookupImageUrl(SqlConnection& db, const QString& url, bool& ready, QString& errorText, bool mobile,
                      bool reuseResults, QString& replaceUrl, QString& localName, bool& deleteWH, bool* claimed) {
  errorText.clear();
  if (claimed) *claimed = false;
  // Stays 1 when a SqlError aborts the transaction; callers such as AwaitImageUrl tell that case
  // apart by the non-empty errorText.
  quint8 result = 1;
  const QString table = ImageTableName(mobile);
  try {
    SqlTransaction transaction(db);
    bool claim = false;
    // ORDER BY ID LIMIT 1: when several rows hold the address, the oldest one answers.
    SqlStatement row = db.Prepare(QStringLiteral("SELECT IsReady, DeleteWH, localurl, replaceurl, IsSuccess FROM ") +
                                  table + QStringLiteral(" WHERE weburl = ?1 ORDER BY ID LIMIT 1"));
    row.Bind(1, url);
    const bool found = row.Next();
    // A missing row counts as ready so the caller can claim it; a row with IsReady 0 is another
    // worker's claim, and then nothing is written and result stays 1.
    ready = !found || row.Int64(0) != 0;
    if (ready) {
      if (!found) {
        result = 1;
        db.Exec(QStringLiteral("INSERT INTO ") + table +
                    QStringLiteral("(weburl, IsSuccess, IsReady, DeleteWH) VALUES(?1, -1, 0, 0)"),
                {url});
        claim = true;
      } else {
        const bool success = row.Int64(4) != 0;
        const QString storedLocal = row.Text(2);
        // Failed rows (IsSuccess 0) give 0; a successful row gives 0 only when it has a local
        // name, so a success with an empty name is fetched again.
        result = (success && storedLocal.isEmpty()) ? 1 : 0;
        if (reuseResults) {
          replaceUrl = row.Text(3);
          localName = storedLocal;
          deleteWH = row.Int64(1) != 0;
        } else {
          // Every row with this address goes back to IsReady 0, which claims it; its old names
          // stay until MarkImageDone or MarkImageFailed overwrites them.
          db.Exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET IsReady=0 WHERE weburl = ?1"), {url});
          claim = true;
        }
      }
    }
    // The statement is reset before the commit so it no longer holds its read when the transaction
    // ends.
    row.Reset();
    transaction.Commit();
    // Set only after a successful commit, so a throwing commit leaves claimed false and no
    // ImageClaim is made.
    if (claimed) *claimed = claim;
  } catch (const SqlError& e) {
    errorText = e.Message();
  }
  return result;
}

bool MarkImageDone(SqlConnection& db, const QString& url, const QString& localName, QString& errorText, bool mobile,
                   bool deleteWH, const QString& replaceUrl) {
  errorText.clear();
  try {
    db.Exec(QStringLiteral("UPDATE ") + ImageTableName(mobile) +
                QStringLiteral(" SET IsReady=-1, IsSuccess=-1, DeleteWH=?2, localurl=?3, replaceurl=?4 WHERE weburl = ?1"),
            {url, qint64(deleteWH ? -1 : 0), localName, replaceUrl});
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

bool MarkImageFailed(SqlConnection& db, const QString& url, bool mobile, QString& errorText) {
  errorText.clear();
  try {
    db.Exec(QStringLiteral("UPDATE ") + ImageTableName(mobile) +
                QStringLiteral(" SET IsReady=-1, DeleteWH=0, localurl='', replaceurl='', IsSuccess=0 WHERE weburl = ?1"),
            {url});
    return true;
  } catch (const SqlError& e) {
    errorText = e.Message();
    return false;
  }
}

bool LocalImageNameUsed(SqlConnection& db, const QString& name, bool mobile, QString& errorText) {
  errorText.clear();
  try {
    // lower() folds A-Z only, as every case rule of the program. The first row found answers,
    // looked for from the newest: the asking item's own images were stored last.
    return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + ImageTableName(mobile) +
                             QStringLiteral(" WHERE instr(lower(localurl), lower(?1)) <> 0 ORDER BY ID DESC LIMIT 1)"),
                         {name})
               .toLongLong() > 0;
  } catch (const SqlError& e) {
    errorText = e.Message();
    // A failed query answers true, so the caller treats the name as taken rather than reusing it.
    return true;
  }
}

// ---------------------------------------------------------------------------------------------

ImageClaim::ImageClaim(SqlConnection& db, const QString& url, bool mobile) : db_(&db), url_(url), mobile_(mobile) {}

// A claim still held at destruction is marked failed, so waiting workers see a result.
ImageClaim::~ImageClaim() { Release(); }

ImageClaim::ImageClaim(ImageClaim&& other) noexcept
    : db_(other.db_), url_(std::move(other.url_)), mobile_(other.mobile_) {
  // The moved-from object gets a null connection so only one of the two ever releases the address.
  other.db_ = nullptr;
}

ImageClaim& ImageClaim::operator=(ImageClaim&& other) noexcept {
  if (this != &other) {
    // A claim already held by the target is marked failed before it takes over the other one.
    Release();
    db_ = other.db_;
    url_ = std::move(other.url_);
    mobile_ = other.mobile_;
    other.db_ = nullptr;
  }
  return *this;
}

bool ImageClaim::Done(const QString& localName, bool deleteWH, const QString& replaceUrl, QString& errorText) {
  if (!db_) return true;
  // db_ is cleared before the write, so the claim is given up even when MarkImageDone returns
  // false, and the destructor will not mark it failed afterwards.
  SqlConnection* db = std::exchange(db_, nullptr);
  return MarkImageDone(*db, url_, localName, errorText, mobile_, deleteWH, replaceUrl);
}

bool ImageClaim::Failed(QString& errorText) {
  if (!db_) return true;
  SqlConnection* db = std::exchange(db_, nullptr);
  return MarkImageFailed(*db, url_, mobile_, errorText);
}

void ImageClaim::Release() noexcept {
  if (!db_) return;
  try {
    QString ignored;
    Failed(ignored);
  } catch (...) {
    // a claim that cannot be released is cleared with the table at the next run's start
  }
  // Failed has already cleared db_ unless it threw before that; the catch keeps Release noexcept
  // for the destructor and move assignment.
  db_ = nullptr;
}

ImageWait AwaitImageUrl(SqlConnection& db, const QString& url, bool mobile, bool reuseResults,
                        const std::function<bool(std::chrono::milliseconds)>& waitOrStop, ImageLookupResult& out,
                        ImageClaim& claim, QString& errorText) {
  using namespace std::chrono_literals;
  for (;;) {
    bool ready = true;
    bool claimed = false;
    // Each pass is a fresh look-up in its own transaction, so a claim released by another worker
    // is seen on the next pass.
    const quint8 result = LookupImageUrl(db, url, ready, errorText, mobile, reuseResults, out.replaceUrl,
                                         out.localName, out.deleteWH, &claimed);
    if (!errorText.isEmpty()) return ImageWait::Failed;
    if (ready) {
      out.result = result;
      // The move assignment releases whatever claim the caller's object held before taking this
      // one.
      if (claimed) claim = ImageClaim(db, url, mobile);
      return ImageWait::Ready;
    }
    // Waits 500 ms between passes; a false from waitOrStop ends the wait without claiming.
    if (!waitOrStop(500ms)) return ImageWait::Stopped;
  }
}

}  // namespace velmora
