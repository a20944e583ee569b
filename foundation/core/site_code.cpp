// Edition code to site code, and everything that differs by site as one row per site: words,
// file names, defaults and the package-kind radio order. Every operation reads SiteCode() at
// the call.
#include "foundation/core/site_code.h"

#include "foundation/core/app_home.h"

#include <QDir>

#include <atomic>
#include <string>

namespace velmora {

namespace {
// The build's edition (CMake option VELMORA_EDITION), stored as text as it always was; a text
// that is not a number reads as 1.
#ifndef VELMORA_EDITION_TEXT
#error "VELMORA_EDITION_TEXT comes from the build: configure with CMake"
#endif
// Read only by EditionCode(), which parses it once.
constexpr const char* kEditionText = VELMORA_EDITION_TEXT;
// -1 means no override. SiteCode() returns any value of 0 or more as it stands, and Row() and
// CurrentSiteDefaults() read the Taobao row for a value outside 0 to 4.
std::atomic<int> g_siteOverride{-1};

const QString kCrlf = QStringLiteral("\r\n");

// One site's words, one row per site code. Each cell points at a null-terminated UTF-16 literal
// that lives for the whole run.
struct SiteRow {
  const char16_t* title;
  const char16_t* siteName;
  const char16_t* itemWord;
  const char16_t* salePropWord;
  const char16_t* outerIdWord;
  const char16_t* imageSpaceName;
  const char16_t* contactWord;       // flag clear
  const char16_t* contactWordFlag;   // flag set
  const char16_t* assistantName;
  const char16_t* mainPriceWord;
  const char16_t* promoPriceWord;
  const char16_t* fileTag;
  const char16_t* helpWord;
  int kindToRadio[4];                // package kind -> radio index
};

// Indexed by site code, so the rows keep the enum order: Taobao, Paipai, Alibaba, JD, Amazon. In
// the last column, the Paipai row {1, 2, 0, 3} shows package kind 2 as radio item 0.
const SiteRow kSites[kSiteCount] = {
    {u"Velmora淘宝宝贝搬家", u"淘宝", u"宝贝", u"销售属性", u"商家编码", u"淘宝图片空间", u"旺旺",
     u"旺旺", u"淘宝助理", u"一口价", u"促销价", u"tb", u"taobao",
     {0, 1, 2, 3}},
    {u"Velmora拍拍商品搬家", u"拍拍", u"商品", u"库存属性", u"库存编码", u"拍拍相册", u"QQ",
     u"QQ号", u"拍拍助理", u"售价", u"促销价", u"pp", u"paipai",
     {1, 2, 0, 3}},
    {u"Velmora阿里巴巴产品搬家", u"阿里巴巴", u"产品", u"销售信息", u"商家编码", u"阿里巴巴相册",
     u"旺旺", u"旺旺", u"阿里巴巴商机助理", u"建议零售价", u"批发价格", u"ali", u"alibaba",
     {1, 2, 3, 0}},
    {u"Velmora京东商品搬家", u"京东", u"商品", u"库存属性", u"库存编码", u"京东图片空间", u"咚咚",
     u"咚咚", u"京麦卖家工作台", u"京东价", u"促销价", u"jd", u"jd",
     {0, 1, 2, 3}},
    {u"Velmora亚马逊商品搬家", u"亚马逊", u"商品", u"库存属性", u"库存编码", u"亚马逊图片空间",
     u"电话", u"电话", u"亚马逊助理", u"市场价", u"促销价", u"ama", u"amazon",
     {0, 1, 2, 3}},
};

// "No value" cells of the defaults table take the Taobao value: no step reads them there.
const SiteDefaults kDefaults[kSiteCount] = {
    // DownLoadImage, IsTbInterface, ImageNominate, Logo, Sale, SaleImageMode, SaveDataType,
    // UDPrice, CatRetry1, CatRetry2/3, IsDownItemCat, Cat2Retry21/22, Cat2Retry23, IsDownCat2
    {true, false, 0, 320, 320, 0, 0, 1, 3, 1, true, 1, 3, true},
    {false, true, 3, 300, 300, 2, 2, 0, 1, 1, true, 1, 3, true},
    {false, false, 0, 300, 300, 2, 3, 0, 3, 1, true, 1, 3, true},
    {false, false, 0, 300, 300, 2, 0, 0, 1, 1, true, 1, 3, true},
    {false, false, 0, 300, 300, 2, 0, 0, 1, 1, true, 1, 3, true},
};

// The site code is read at each call, so an override set by a test takes effect at once. A code
// outside the table, such as an override of 7, reads the Taobao row while SiteCode() itself still
// returns 7.
const SiteRow& Row() {
  const int site = SiteCode();
  return kSites[(site >= 0 && site < kSiteCount) ? site : SiteTaobao];
}

// The rows' words are static: their texts refer to them, as literals do, not to copies.
QString Text(const char16_t* s) {
  // The length is counted up to the terminating null, so every cell must end with one, as each
  // u-prefixed literal does.
  return QString::fromRawData(reinterpret_cast<const QChar*>(s), qsizetype(std::char_traits<char16_t>::length(s)));
}
}  // namespace

// The language runs the static initialiser below once, on the first call, even when several
// threads call at the same time.
int EditionCode() {
  // The text is the build's, so it is read once: the site code is asked for per character of
  // some page steps.
  static const int code = [] {
    bool ok = false;
    // A text of "6" reads as 6, which SiteCodeOfEdition() turns into SiteAlibaba.
    const int read = QString::fromLatin1(kEditionText).toInt(&ok);
    return ok ? read : 1;
  }();
  return code;
}

// Edition 1 (the fallback of EditionCode()) and every code not listed give Taobao. For example, 8
// gives SiteJd, that is 3, which picks the fourth row of each table.
int SiteCodeOfEdition(int editionCode) {
  switch (editionCode) {
    case 3: return SitePaipai;
    case 6: return SiteAlibaba;
    case 8: return SiteJd;
    case 9: return SiteAmazon;
    default: return SiteTaobao;
  }
}

// The override is checked before the edition at every call, so storing -1 again returns every word
// to the build's site.
int SiteCode() {
  const int forced = g_siteOverride.load(std::memory_order_relaxed);
  if (forced >= 0) return forced;
  return SiteCodeOfEdition(EditionCode());
}

// The value is not checked; see Row() for codes outside the table.
void OverrideSiteCodeForTests(int siteCode) { g_siteOverride.store(siteCode); }
void ClearSiteCodeOverride() { g_siteOverride.store(-1); }

QString ProductTitle() { return Text(Row().title); }
// The same text for every site.
QString VersionText() { return QStringLiteral("1.02.1"); }

QString SiteName() { return Text(Row().siteName); }
QString ItemWord() { return Text(Row().itemWord); }
QString SalePropWord() { return Text(Row().salePropWord); }
QString OuterIdWord() { return Text(Row().outerIdWord); }
QString ImageSpaceName() { return Text(Row().imageSpaceName); }
// Only the Paipai row holds two different words ("QQ" with the flag clear, "QQ号" with it set); the
// other rows hold the same word twice.
QString ContactToolWord(bool flag) {
  return Text(flag ? Row().contactWordFlag : Row().contactWord);
}
QString ListingAssistantName() { return Text(Row().assistantName); }
QString MainPriceWord() { return Text(Row().mainPriceWord); }
QString PromoPriceWord() { return Text(Row().promoPriceWord); }
// Built from the site name, for example "京东服务器" under JD.
QString SiteServerName() { return SiteName() + QStringLiteral("服务器"); }
QString SiteFileTag() { return Text(Row().fileTag); }

// For example "settings_jd.ini" under JD; the backup name differs only by "_bak_".
QString SettingsIniName() { return QStringLiteral("settings_") + SiteFileTag() + QStringLiteral(".ini"); }
QString SettingsBakIniName() {
  return QStringLiteral("settings_bak_") + SiteFileTag() + QStringLiteral(".ini");
}

// With create set, mkpath also makes missing parents; the path is returned whether or not the
// folder could be made.
QString SettingsFolder(bool create) {
  const QString folder = AppHomeDir() + QStringLiteral("/settings");
  if (create) QDir().mkpath(folder);
  return folder;
}

// Under Paipai this gives AppHomeDir() + "/settings/settings_pp.ini".
QString SettingsIniPath(bool create) { return SettingsFolder(create) + u'/' + SettingsIniName(); }
QString SettingsBakIniPath(bool create) {
  return SettingsFolder(create) + u'/' + SettingsBakIniName();
}

QString NormalReplaceLabel(int n) {
  return QStringLiteral("★普通替换") + QString::number(n) + QStringLiteral("★");
}

QString BadAddressPrompt() {
  return QStringLiteral("请输入正确的") + SiteName() +
         QStringLiteral("地址，是否查看软件支持下载的地址格式？");
}

// The first four lines are always present, each ending in CRLF; the sub-code and sub-message lines
// are added only when their text is not empty.
QString TopApiErrorText(int code, const QString& message, const QString& subCode,
                        const QString& subMessage, const QString& appKey) {
  QString text = QStringLiteral("当前使用App Key：") + appKey + kCrlf +
                 QStringLiteral("请检查App参数是否填写正确或者已经超过调用次数上限？") + kCrlf +
                 QStringLiteral("错 误 号：") + QString::number(code) + kCrlf +
                 QStringLiteral("返回信息：") + message + kCrlf;
  if (!subCode.isEmpty()) text += QStringLiteral("子错误号：") + subCode + kCrlf;
  if (!subMessage.isEmpty()) text += QStringLiteral("返回信息：") + subMessage + kCrlf;
  return text;
}

QString ErrorCodeText(int code, const QString& message) {
  return QStringLiteral("错误代号：") + QString::number(code) + kCrlf +
         QStringLiteral("错误信息：") + message + kCrlf;
}

// Headline, detail, a blank line, the meanings of the two answers, another blank line, then the
// advice. StartupErrorText() returns exactly this text.
QString FatalErrorText(const QString& headline, const QString& detail) {
  return headline + kCrlf + detail + kCrlf + kCrlf +
         QStringLiteral("选择“是”：将退出程序，同时可查看该错误的相关解决方法；") + kCrlf +
         QStringLiteral("选择“否”：将退出程序。") + kCrlf + kCrlf +
         QStringLiteral("请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协助解决！");
}

QString StartupErrorText(const QString& headline, const QString& detail) {
  return FatalErrorText(headline, detail);
}

// Same layout as FatalErrorText(), but one closing line replaces the two answers.
QString ContactErrorText(const QString& headline, const QString& detail) {
  return headline + kCrlf + detail + kCrlf + kCrlf +
         QStringLiteral("请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");
}

QString HelpWord() { return Text(Row().helpWord); }
// Both names come from the help word, so Taobao gives "taobao/help/taobao_Help.asp" and JD gives
// "jd/help/jd_Help.asp".
QString HelpPageUrl() {
  return HelpWord() + QStringLiteral("/help/") + HelpWord() + QStringLiteral("_Help.asp");
}
QString AboutPageUrl() {
  return HelpWord() + QStringLiteral("/help/") + HelpWord() + QStringLiteral("_about.asp");
}
QString SimpleHelpUrl() { return HelpWord() + QStringLiteral("/help/simple.asp"); }
QString MdacHelpUrl() { return HelpWord() + QStringLiteral("/help/MDACError.asp"); }
QString OledbHelpUrl() { return HelpWord() + QStringLiteral("/help/UnRegisterOLEDB.asp"); }
QString TemplateIdHelpUrl() { return HelpWord() + QStringLiteral("/help/TemplateId.asp"); }
QString SupplySaleImageHelpUrl() { return HelpWord() + QStringLiteral("/help/SupplySaleImage.asp"); }
QString DescImageHelpUrl() { return HelpWord() + QStringLiteral("/help/DownDescImage.asp"); }
QString WapImageHelpUrl() { return HelpWord() + QStringLiteral("/help/DownWapImage.asp"); }
QString GetAppHelpUrl() { return HelpWord() + QStringLiteral("/help/GetApp.asp"); }
QString TbVersionHelpUrl() { return HelpWord() + QStringLiteral("/help/TbVersion.asp"); }
QString EditPriceHelpPath() { return HelpWord() + QStringLiteral("/help/editprice.asp"); }
QString ImageJumpHelpPath() { return HelpWord() + QStringLiteral("/help/ImageJump.asp"); }

// Rows are indexed by site code like kSites, with the same Taobao fallback for a code outside the
// table.
const SiteDefaults& CurrentSiteDefaults() {
  const int site = SiteCode();
  return kDefaults[(site >= 0 && site < kSiteCount) ? site : SiteTaobao];
}
// Width and height come from one size, so the defaults are square: 320 by 320 for Taobao and 300
// by 300 for the other sites.
int DefaultLogoImageWidth() { return CurrentSiteDefaults().LogoImageSize; }
int DefaultLogoImageHeight() { return CurrentSiteDefaults().LogoImageSize; }
int DefaultSaleImageWidth() { return CurrentSiteDefaults().SaleImageSize; }
int DefaultSaleImageHeight() { return CurrentSiteDefaults().SaleImageSize; }
// Package kind 3 gives 5; every other kind gives 0.
int DefaultValiDate(int packageKind) { return packageKind == 3 ? 5 : 0; }

// Kinds outside 0 to 3 give -1 before any row is read. Under Alibaba, {1, 2, 3, 0} sends kind 3 to
// radio item 0.
int PackageKindToRadio(int packageKind) {
  if (packageKind < 0 || packageKind > 3) return -1;
  return Row().kindToRadio[packageKind];
}

}  // namespace velmora
