// The picture step of an item: the main and sale-property pictures the site finds, put in the
// user's order, fetched size after size with retries, named into the main-picture folder, copied
// into the item's description-image folder when asked, and written into the package columns.
#include "engine/steps/pictures.h"

#include "runtime/http/http_request.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/edits.h"
#include "runtime/record/image_naming.h"
#include "engine/steps/item_text.h"
#include "runtime/record/url_edits.h"
#include "engine/package/package_writer.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/core/files.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "sites/item_dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <stdexcept>

namespace velmora {

namespace {

// Longest folder + '/' + base name + extension that PicturePath keeps; a longer path makes the
// base name NewUniqueId(0) before the clash check.
constexpr int kMaxPicturePath = 258;
// Paipai rows hold five picture values.
constexpr int kPaipaiPictures = 5;
// The description placeholder that DownloadItemPictures replaces with the first main picture's
// value, for every package kind except PackagePaipai.
const QString kFirstImage = QStringLiteral("【第一张图片】");
// The separator between Paipai picture values; kEmptyQuoted below fills an empty slot when a
// Paipai column is padded.
const QString kTab = QStringLiteral("\t");
const QString kEmptyQuoted = QStringLiteral("\"\"");

// A picture kind's size options, read from LOGOIMAGEFAI (main) or SALEIMAGEFAI (sale).
struct SizeOptions {
  // Indexed by download method (0 to 6), the same index kMethodOrder walks and DownloadOneImage
  // receives.
  std::array<bool, 7> selected{};  // by option: size 1 .. size 7
  // Extra fetches per method: DownloadOneImage loops while ImageRetry <= this, so 2 allows three
  // fetches in all and 0 allows one.
  std::array<int, 7> retries{};
  // Passed with customSecond to MainImageSize for every method; they are not used anywhere else in
  // this file.
  int customFirst = 0;
  int customSecond = 0;
  // 0 makes an undeliverable picture fail the whole pass; any other value reports it and moves on
  // to the next picture without placing it.
  int failSel = 0;
};

// Copies one of two settings sections into one shape, so that RunPass treats main and sale
// pictures alike by method index.
SizeOptions SizeOptionsOf(const SettingsState& s, bool isSale) {
  SizeOptions o;
  if (isSale) {
    const auto& v = s.SALEIMAGEFAI;
    o.selected = {v.SImage1Sel, v.SImage2Sel, v.SImage3Sel, v.SImage4Sel,
                  v.SImage5Sel, v.SImage6Sel, v.SImage7Sel};
    o.retries = {v.SImage1RT, v.SImage2RT, v.SImage3RT, v.SImage4RT,
                 v.SImage5RT, v.SImage6RT, v.SImage7RT};
    o.customFirst = v.SMyImageSize1;
    o.customSecond = v.SMyImageSize2;
    o.failSel = v.SImageFailSel;
  } else {
    const auto& v = s.LOGOIMAGEFAI;
    o.selected = {v.LImage1Sel, v.LImage2Sel, v.LImage3Sel, v.LImage4Sel,
                  v.LImage5Sel, v.LImage6Sel, v.LImage7Sel};
    o.retries = {v.LImage1RT, v.LImage2RT, v.LImage3RT, v.LImage4RT,
                 v.LImage5RT, v.LImage6RT, v.LImage7RT};
    o.customFirst = v.LMyImageSize1;
    o.customSecond = v.LMyImageSize2;
    o.failSel = v.LImageFailSel;
  }
  return o;
}

// With no method selected no picture can be fetched, so DownloadItemPictures skips that pass
// entirely.
bool AnySizeSelected(const SizeOptions& o) {
  for (bool on : o.selected)
    if (on) return true;
  return false;
}

// As found first, then the custom size, then the fixed sizes from the largest.
constexpr std::array<int, 7> kMethodOrder = {0, 6, 1, 2, 3, 4, 5};

// The pass's failure, carrying the reason that follows "原因: ".
struct PassFailure : std::runtime_error {
  // Thrown inside RunPass to stop the pass at once; DownloadMainImages catches it and puts text
  // after its standard ErrorText prefix.
  explicit PassFailure(const QString& reason)
      : std::runtime_error("picture pass failed"), text(reason) {}
  QString text;
};


// One main picture's entry, index being its placed position. For name "a" and index 2,
// PackageTaobaoV4 gives "a:0:2:|;", PackagePaipai the quoted name with its package extension and
// no index, and every other kind "a:1:2:|;".
QString ColumnEntry(int packageKind, const QString& name, int index) {
  switch (packageKind) {
    case PackageTaobaoV4:
      return name + QStringLiteral(":0:") + QString::number(index) + QStringLiteral(":|;");
    case PackagePaipai:
      return u'"' + name + PackageImageExt(PackagePaipai) + u'"';
    default:
      return name + QStringLiteral(":1:") + QString::number(index) + QStringLiteral(":|;");
  }
}

// A Paipai picture column of placed values padded to five.
QString PadPaipaiColumn(const QString& column, int placed) {
  // Each added value is tab-led unless it is the very first: placed 0 yields five quoted empties
  // joined by four tabs, placed 3 appends two tab-led empties, and placed 5 or more returns the
  // column unchanged.
  QString out = column;
  for (int n = placed; n < kPaipaiPictures; ++n) {
    if (n > 0) out += kTab;
    out += kEmptyQuoted;
  }
  return out;
}

// What a delivered sale-property picture's address becomes in the entries text; "" when the
// package kind has no place for it.
QString SaleEntryName(int packageKind, const QString& baseName) {
  // Needs a matching site and package kind; for example SiteAlibaba with Package1688 gives
  // baseName + ".jpg", while SiteAlibaba with any other kind gives "".
  switch (SiteCode()) {
    case SiteTaobao:
      return packageKind == PackageTaobaoV5 || packageKind == PackageTaobaoV4 ? baseName : QString();
    case SitePaipai:
      return packageKind == PackagePaipai ? baseName + PackageImageExt(PackagePaipai) : QString();
    case SiteAlibaba:
      return packageKind == Package1688 ? baseName + QStringLiteral(".jpg") : QString();
    default: return {};
  }
}

bool WantsCopy(const SettingsState& s, bool isSale, int placed) {
  if (!s.UPDATAINFO.DownLoadImage) return false;
  const bool on = isSale ? s.DESCIMAGEOPTION.CopySaleImage : s.DESCIMAGEOPTION.CopyTitleImage;
  const int range =
      isSale ? s.DESCIMAGEOPTION.CopySaleImageRange : s.DESCIMAGEOPTION.CopyTitleImageRange;
  // Range 0 copies every delivered picture, range 1 only the first placed one, and any other range
  // none; DownLoadImage off disables copies of both kinds.
  return on && (range == 0 || (range == 1 && placed == 0));
}

// order holds 1-based positions, each taking list[p - 1]; items from index out.size() onward are
// then appended as they stand. For list a,b,c,d and order 2,1 the result is b,a,c,d.
QStringList ApplyPermutation(const QStringList& list, const QVector<int>& order) {
  QStringList out;
  out.reserve(list.size());
  for (int p : order) out.append(list.at(p - 1));
  for (qsizetype i = out.size(); i < list.size(); ++i) out.append(list.at(i));
  return out;
}

// Fills list from the page, orders it, then for each entry tries the methods in kMethodOrder until
// one delivers, names and claims its file, extends the column and makes description copies.
// Anything that must stop the pass is thrown.
void RunPass(TMyThread& worker, const SettingsState& s, QStringList& list, const QString& page,
             PicturePass& pass) {
  const SizeOptions o = SizeOptionsOf(s, pass.isSale);
  const int quality = MainImageQuality(s, pass.isSale);
  if (pass.isSale) {
    // On SiteAlibaba the sale pictures come from skuPics rather than the page; column receives the
    // entries text that the loop later rewrites.
    GetSaleImages(list, SiteCode() == SiteAlibaba ? pass.skuPics : page, pass.column);
    // On sites other than SiteTaobao, SaleImageMode 2 keeps the gathered entries text and returns
    // before any download.
    if (SiteCode() != SiteTaobao && s.SaleOption.SaleImageMode == 2) return;
  } else {
    GetMainImages(worker, s, list, page);
  }
  // Empty entries are dropped before ImageTotal is set, so the progress total counts only entries
  // the loop will try.
  list.removeAll(QString());
  worker.ImageTotal = int(list.size());
  // Only main pictures are reordered, and only when there are at least two.
  if (!pass.isSale && list.size() > 1) ReorderMainImages(list, s);

  // The folder of the run's pictures is set when the run starts; without one there is no place
  // for the files, and the root of the file system is never taken for one.
  if (!list.isEmpty() && pass.mainFolder.isEmpty())
    throw PassFailure(QStringLiteral("no folder for the file"));
  const bool paipaiMain = !pass.isSale && pass.packageKind == PackagePaipai;
  // PicturePath's set number, which picks the naming options: 1 main, 2 sale-property.
  const int pictureSet = pass.isSale ? 2 : 1;
  // Counts delivered pictures only; it, not k, indexes column entries and decides the
  // first-picture and copy-range cases, so a skipped failure leaves no gap.
  int placed = 0;
  for (qsizetype k = 0; k < list.size(); ++k) {
    const QString entry = list.at(k);
    if (entry.isEmpty()) continue;
    // The Paipai row has no sixth picture value.
    if (paipaiMain && placed >= kPaipaiPictures) break;
    // Every method starts from the same bare address; SizedImageUrl then adds that method's size.
    const QString address = NormalizeItemUrl(StripImageSizeSuffix(entry));
    // The 1-based position in list, so pictures that failed still advance it.
    worker.ImageIndex = int(k) + 1;
    QString baseName, path;
    PicturePath(s, pass.mainFolder, address, worker.RowItemName, worker.ItemId, pictureSet,
                pass.packageKind, baseName, path, pass.files);

    // Cleared by the first selected method, so later methods report switching rather than
    // downloading.
    bool firstTry = true;
    bool delivered = false;
    // An unselected method returns 2 and a failed one 1; both go on to the next. With all methods
    // selected, a picture is tried as found, then at the custom size, then at sizes 1 to 5.
    for (int method : kMethodOrder) {
      if (DownloadOneImage(worker, o.selected[method], o.retries[method], method, address, path,
                           firstTry, pass.tried, quality, o.customFirst, o.customSecond) == 0) {
        delivered = true;
        break;
      }
    }
    if (!delivered) {
      // Releases the claimed path, so a later picture may take the name.
      if (pass.files) pass.files->Drop(path);
      worker.CurrentImageUrl = address;
      if (o.failSel == 0)
        throw PassFailure(worker.ImageWord2 + QStringLiteral("图片无法下载，失败链接：") + address);
      ReportState(worker, StateCode::ImageUnreachable);
      continue;
    }

    if (!pass.isSale) {
      // Paipai values are tab-separated, so a tab comes before every value after the first placed
      // one.
      if (paipaiMain && placed > 0) pass.column += kTab;
      pass.column += ColumnEntry(pass.packageKind, baseName, placed);
    }
    if (WantsCopy(s, pass.isSale, placed)) {
      // Without a run folder there is no place for the copy; the root is never taken for one.
      const QString runFolder = worker.Run().DescImageRunFolder;
      if (!runFolder.isEmpty()) {
        // Made once and kept in pass; DownloadItemPictures passes it from the main pass to the
        // sale pass, so both copy into one folder.
        if (pass.itemFolder.isEmpty()) {
          QString prefix;
          pass.itemFolder =
              ItemImageFolder(s, runFolder, worker.RowItemName, worker.ItemId, prefix);
        }
        // A copy always gets ".jpg", whatever extension the package kind gives the downloaded
        // file.
        const QString target = pass.itemFolder + u'/' + baseName + QStringLiteral(".jpg");
        // Checked before the copy because CopyFileEnsureDir returns true for an existing target
        // without copying; only a file this attempt made is added to files.
        const bool existed = QFileInfo::exists(target);
        if (!CopyFileEnsureDir(path, target))
          throw PassFailure(QStringLiteral("无法将") + worker.ImageWord2 + QStringLiteral("图片：") +
                            address + QStringLiteral("\r\n下载一份到：") + target);
        if (!existed && pass.files) pass.files->Add(target);
        if (!pass.isSale && placed == 0) pass.firstCopyPath = target;
      }
    }
    // The placeholder takes the copy's path when a copy of the first main picture was made,
    // otherwise its web address.
    if (!pass.isSale && placed == 0 && pass.wantsFirstImage)
      pass.firstImage = pass.firstCopyPath.isEmpty() ? address : pass.firstCopyPath;
    // Sale entries are rewritten in place, the original entry becoming the stored name; where the
    // site and kind pair has no name, the whole entries text is cleared.
    if (pass.isSale) {
      const QString name = SaleEntryName(pass.packageKind, baseName);
      if (name.isEmpty())
        pass.column.clear();
      else
        pass.column = FastReplace(pass.column, entry, name, false);
    }
    ++placed;
  }
  // Padding runs after the loop, so a Paipai row always ends with at least five values, empty or
  // not.
  if (paipaiMain) pass.column = PadPaipaiColumn(pass.column, placed);
}

}  // namespace

// One pattern per site. On SiteTaobao "x.jpg_400x400q90.jpg" becomes "x.jpg"; on SiteJd any "/nN/"
// segment becomes "/n0/"; other site codes keep the address.
QString StripImageSizeSuffix(const QString& address) {
  switch (SiteCode()) {
    case SiteTaobao:
      return Regex(QStringLiteral("_\\d+x\\d+(q\\d+)?(.jpg)?")).Replace(address, QString(), false);
    case SitePaipai:
    case SiteAlibaba:
      return Regex(QStringLiteral(".\\d+x\\d+(q\\d+)?(.jpg)?"))
          .Replace(address, QStringLiteral(".jpg"), false);
    case SiteJd:
      return Regex(QStringLiteral(".com/n\\d+/")).Replace(address, QStringLiteral(".com/n0/"), false);
    case SiteAmazon:
      return Regex(QStringLiteral("\\._.*?_.jpg")).Replace(address, QStringLiteral(".jpg"), false);
    default: return address;
  }
}

// Adds a size to a bare address. With number "400", SiteTaobao turns "x.jpg" into "x.jpg_400.jpg"
// and SitePaipai into "x.400.jpg", since remove drops every ".jpg" first.
QString SizedImageUrl(const QString& address, const QString& number) {
  if (number.isEmpty()) return address;
  QString bare = address;
  switch (SiteCode()) {
    case SiteTaobao: return address + u'_' + number + QStringLiteral(".jpg");
    case SitePaipai:
    case SiteAlibaba:
      return bare.remove(QStringLiteral(".jpg")) + u'.' + number + QStringLiteral(".jpg");
    case SiteJd:
      return Regex(QStringLiteral(".com/n\\d+/"))
          .Replace(address, QStringLiteral(".com/n") + number + u'/', false);
    case SiteAmazon:
      return bare.remove(QStringLiteral(".jpg")) + QStringLiteral("._SX") + number +
             QStringLiteral("_.jpg");
    default: return address;
  }
}

int MainImageQuality(const SettingsState& s, bool isSale) {
  return isSale ? s.SALEIMAGEFAI.SImageQuality : s.LOGOIMAGEFAI.LImageQuality;
}

bool CopyFileEnsureDir(const QString& source, const QString& target) {
  if (QFileInfo::exists(target)) return true;
  // mkpath makes every missing parent folder; a failure returns false before any copy is tried.
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
  return QFile::copy(source, target);
}

void PicturePath(const SettingsState& s, const QString& folder, const QString& address,
                 const QString& title, const QString& itemId, int pictureSet, int packageKind,
                 QString& baseName, QString& fullPath, AttemptFiles* files) {
  const QString ext = PackageImageExt(packageKind);
  const NamingOptions naming =
      NamingOptionsOf(s, pictureSet == 2 ? PictureSet::Sale : PictureSet::Main);
  // The naming options decide the name; probed below records when the base name was already
  // checked against the folder.
  baseName = ImageBaseName(folder, address, title, itemId, naming, ext);
  // Title and item-id names were just looked for in the folder and found free.
  const QString probed = naming.mode == 1 || naming.mode == 2 ? baseName : QString();
  if ((folder + u'/' + baseName + ext).size() > kMaxPicturePath) baseName = NewUniqueId(0);
  // Two pictures of the run never share a name (two of one millisecond, two source files of one
  // name): the later one gets a counter.
  const QString base = baseName;
  // TryClaim fails while the path is held, so the name becomes name_1, name_2 and so on, each
  // built from the original base. Without files nothing is claimed.
  for (int n = 1; files && !files->TryClaim(folder + u'/' + baseName + ext); ++n)
    baseName = base + u'_' + QString::number(n);
  fullPath = folder + u'/' + baseName + ext;
  // Only a file left from before the run can be here now; a name found free needs no second look.
  if (baseName != probed) DeleteFileIfExists(fullPath);
}

void ReorderMainImages(QStringList& list, const SettingsState& s, QRandomGenerator* rng) {
  const int count = int(list.size());
  if (count < 2) return;
  const auto& o = s.LOGOORDEROPTION;
  // A fixed order must name each of 1 to 6; if any is missing, the whole order falls back to
  // 6,2,4,1,5,3.
  if (o.LogoOrderSelect == 1) {
    QVector<int> order = {o.LogoOrderFixOne,  o.LogoOrderFixTwo,  o.LogoOrderFixThree,
                          o.LogoOrderFixFour, o.LogoOrderFixFive, o.LogoOrderFixSix};
    for (int p = 1; p <= 6; ++p) {
      if (!order.contains(p)) {
        order = {6, 2, 4, 1, 5, 3};
        break;
      }
    }
    // Positions past the list are dropped: with 4 pictures, 6,2,4,1,5,3 becomes 2,4,1,3. Pictures
    // past the sixth keep their order at the end.
    QVector<int> used;
    for (int p : order)
      if (p <= count) used.append(p);
    list = ApplyPermutation(list, used);
  } else if (o.LogoOrderSelect == 2) {
    list = ApplyPermutation(list, RandomPermutation(count, true, {}, 0, rng));
  }
}

std::uint8_t DownloadOneImage(TMyThread& worker, bool selected, int retries, int method,
                              const QString& address, const QString& path, bool& firstTry,
                              bool& tried, int quality, int customFirst, int customSecond) {
  // An unselected method returns before touching the worker's fields or tried.
  if (!selected) return 2;
  QString label, number;
  // MainImageSize gives the label shown in progress and the size number; an empty number keeps the
  // bare address.
  MainImageSize(method, customFirst, customSecond, label, number);
  worker.ImageWord1 = label;
  worker.CurrentImageUrl = SizedImageUrl(address, number);
  ReportState(worker, firstTry ? StateCode::DownloadingPicture : StateCode::SwitchingPicture);
  tried = true;

  // ImageRetry starts at 1 for the first fetch and counts up once per further fetch, so a value
  // above 1 means a retry was made.
  worker.ImageRetry = 1;
  QString error;
  bool ok = DownloadFile(worker.CurrentImageUrl, path, worker.Http(), error, quality);
  while (!ok && worker.ImageRetry <= retries) {
    worker.ErrorText = error;
    ReportState(worker, StateCode::ImageRetry);
    ok = DownloadFile(worker.CurrentImageUrl, path, worker.Http(), error, quality);
    ++worker.ImageRetry;
  }
  const bool retried = worker.ImageRetry > 1;
  if (!ok) worker.ErrorText = error;
  // Four outcomes, by whether the picture came and whether a retry was needed.
  const StateCode outcome = ok ? (retried ? StateCode::RetrySucceeded : StateCode::ImageSucceeded)
                               : (retried ? StateCode::ImageStillFailed : StateCode::ImageFailed);
  ReportState(worker, outcome);
  // Cleared on success, so an error from an earlier retry does not stay on the worker.
  if (ok) worker.ErrorText.clear();
  // Cleared even on failure, so the next method reports switching.
  firstTry = false;
  return ok ? 0 : 1;
}

// Runs one pass and turns any of three exception kinds into pass.failed and an ErrorText with one
// prefix; list and pass keep whatever the pass did before the throw.
void DownloadMainImages(TMyThread& worker, const SettingsState& s, QStringList& list,
                        const QString& page, PicturePass& pass) {
  worker.ErrorText.clear();
  // The word that the messages and ErrorText use for the kind of picture.
  worker.ImageWord2 = pass.isSale ? SalePropWord() : ItemWord();
  try {
    RunPass(worker, s, list, page, pass);
  } catch (const PassFailure& e) {
    pass.failed = true;
    worker.ErrorText = QStringLiteral("下载") + worker.ImageWord2 +
                       QStringLiteral("图片失败，原因: ") + e.text;
  } catch (const RegexError& e) {
    pass.failed = true;
    worker.ErrorText = QStringLiteral("下载") + worker.ImageWord2 +
                       QStringLiteral("图片失败，原因: ") + e.Message();
  } catch (const std::runtime_error& e) {
    pass.failed = true;
    worker.ErrorText = QStringLiteral("下载") + worker.ImageWord2 +
                       QStringLiteral("图片失败，原因: ") + QString::fromUtf8(e.what());
  }
}

// Main pass, then sale pass, then folder tidy-up and placeholder filling. A failed pass returns
// false at once with its column cleared, so the sale pass and later steps don't run.
bool DownloadItemPictures(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  const SettingsState& s = record.Options();
  const int kind = record.PackageKind();
  record.WorkText.clear();

  // DownLoadImageMode 7 skips the main pictures.
  if (s.UPDATAINFO.DownLoadImageMode != 7 && AnySizeSelected(SizeOptionsOf(s, false))) {
    PicturePass pass;
    pass.packageKind = kind;
    pass.wantsFirstImage = record.HasFirstImagePlaceholder;
    pass.files = &record.Files;
    pass.mainFolder = worker.ImageFolder;
    pass.skuPics = record.skuPics;
    pass.itemFolder = record.DescImageFolder;
    DownloadMainImages(worker, s, record.WorkList, record.PageText, pass);
    // The pass's results go back into the record, including the folder the sale pass reuses.
    record.picture = pass.column;
    record.skuPics = pass.skuPics;
    record.DescImageFolder = pass.itemFolder;
    record.old_picture = pass.firstCopyPath;
    record.FirstDescImage = pass.firstImage;
    record.MainImageNotice = pass.tried;
    record.MainImagesFailed = pass.failed;
    if (pass.failed) {
      record.picture.clear();
      return false;
    }
    if (pass.tried) ReportState(worker, StateCode::PicturesDone);
  }

  // Sale pictures need IsSalePros on; SaleImageMode 1 skips them.
  if (s.UPDATAINFO.IsSalePros && s.SaleOption.SaleImageMode != 1 &&
      AnySizeSelected(SizeOptionsOf(s, true))) {
    PicturePass pass;
    pass.isSale = true;
    pass.packageKind = kind;
    pass.files = &record.Files;
    pass.mainFolder = worker.ImageFolder;
    pass.skuPics = record.skuPics;
    pass.itemFolder = record.DescImageFolder;
    DownloadMainImages(worker, s, record.WorkList, record.PageText, pass);
    record.sale_pictures = pass.column;
    record.DescImageFolder = pass.itemFolder;
    if (pass.failed) {
      record.sale_pictures.clear();
      return false;
    }
    // After the sale pass, skuPics holds the rewritten sale entries.
    record.skuPics = record.sale_pictures;
    // For PackageTaobaoV5 and PackageTaobaoV4 the sale entries follow the main entries in the
    // picture column.
    if (kind == PackageTaobaoV5 || kind == PackageTaobaoV4) record.picture += record.sale_pictures;
    if (pass.tried) ReportState(worker, StateCode::SalePicturesDone);
  }

  // A folder that no stored description image lives in goes again (only when empty). The
  // image table is searched only for an empty folder: it grows with the run, and a folder
  // with files in it stays anyway.
  if (!record.DescImageFolder.isEmpty() && QDir(record.DescImageFolder).isEmpty() &&
      !SyncLocalNameInUse(worker, record.DescImageFolder + u'/', false))
    QDir().rmdir(record.DescImageFolder);

  // Paipai gets no placeholder filling here; instead a Paipai item with no picture column at all
  // gets five empty values.
  if (kind != PackagePaipai) {
    if (record.HasFirstImagePlaceholder && !record.FirstDescImage.isEmpty()) {
      record.description = FastReplace(record.description, kFirstImage, record.FirstDescImage, false);
      record.FirstDescImage.clear();
    }
  } else if (record.picture.isEmpty()) {
    record.picture = PadPaipaiColumn(QString(), 0);
  }
  return true;
}

}  // namespace velmora
