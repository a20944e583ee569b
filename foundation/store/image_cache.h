// The image cache of one item run (tables images and wapimages): item workers share each
// description image address through it, so an image is fetched once and its result reused.
// A worker that is to fetch holds the address's claim in an ImageClaim, which marks the address
// failed on every path that does not record a result, so no other worker waits for it forever.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace velmora {

class SqlConnection;

// "wapimages" for mobile descriptions, else "images".
QString ImageTableName(bool mobile);

// "Delete From" the table; false with the message.
bool ClearImageTable(SqlConnection& db, bool mobile, QString& errorText);

// Looks the address up and, in the same transaction, claims it when the caller is to fetch it.
// Result 1: fetch the image; 0: a result is known. ready is false while another worker still
// fetches the address (nothing else happens then; ask again later). With reuseResults (the
// NoRepeatImage option) a finished row's names are copied out; without it a finished row is
// claimed again. claimed tells whether this call claimed the address.
quint8 LookupImageUrl(SqlConnection& db, const QString& url, bool& ready, QString& errorText, bool mobile,
                      bool reuseResults, QString& replaceUrl, QString& localName, bool& deleteWH,
                      bool* claimed = nullptr);
bool MarkImageDone(SqlConnection& db, const QString& url, const QString& localName, QString& errorText, bool mobile,
                   bool deleteWH, const QString& replaceUrl);
bool MarkImageFailed(SqlConnection& db, const QString& url, bool mobile, QString& errorText);
// True when some row's local name contains name (A-Z without case); true also on a failure.
bool LocalImageNameUsed(SqlConnection& db, const QString& name, bool mobile, QString& errorText);

// The claim of one address, held by the worker that fetches it. Done() or Failed() records the
// outcome; a claim that ends without either is marked failed.
class ImageClaim {
 public:
  ImageClaim() = default;
  ImageClaim(SqlConnection& db, const QString& url, bool mobile);
  ~ImageClaim();
  ImageClaim(ImageClaim&& other) noexcept;
  ImageClaim& operator=(ImageClaim&& other) noexcept;
  ImageClaim(const ImageClaim&) = delete;
  ImageClaim& operator=(const ImageClaim&) = delete;

  bool Held() const { return db_ != nullptr; }
  // MarkImageDone; the claim is given up whatever the outcome.
  bool Done(const QString& localName, bool deleteWH, const QString& replaceUrl, QString& errorText);
  // MarkImageFailed; the claim is given up whatever the outcome.
  bool Failed(QString& errorText);

 private:
  void Release() noexcept;

  SqlConnection* db_ = nullptr;
  QString url_;
  bool mobile_ = false;
};

// The worker's side of the look-up: asks again every 500 ms while another worker fetches the
// address. waitOrStop sleeps up to the given time on the run's control and returns false when
// the run stops (pause and stop wake it).
enum class ImageWait { Ready, Stopped, Failed };
struct ImageLookupResult {
  quint8 result = 1;  // as LookupImageUrl
  QString localName;
  QString replaceUrl;
  bool deleteWH = false;
};
ImageWait AwaitImageUrl(SqlConnection& db, const QString& url, bool mobile, bool reuseResults,
                        const std::function<bool(std::chrono::milliseconds)>& waitOrStop, ImageLookupResult& out,
                        ImageClaim& claim, QString& errorText);

}  // namespace velmora
