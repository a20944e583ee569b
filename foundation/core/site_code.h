// The edition fixed at build time and the marketplace it serves: every per-site switch asks
// SiteCode() and takes its member. The per-site words, file names, message texts and defaults
// live here as tables over the site code; what also needs the hosts or the settings values is
// in foundation/site.h.
#pragma once

#include <QString>

namespace velmora {

// Site codes: 0 Taobao/Tmall, 1 Paipai, 2 1688, 3 JD, 4 Amazon.
enum : int { SiteTaobao = 0, SitePaipai = 1, SiteAlibaba = 2, SiteJd = 3, SiteAmazon = 4 };
inline constexpr int kSiteCount = 5;

int EditionCode();
// Edition code to site code: 3 Paipai, 6 1688, 8 JD, 9 Amazon, anything else Taobao.
int SiteCodeOfEdition(int editionCode);
int SiteCode();
// Tests run one table over all five sites; the program never calls this.
void OverrideSiteCodeForTests(int siteCode);
void ClearSiteCodeOverride();

QString ProductTitle();
// The version text shown after the title in the main window caption.
QString VersionText();

// Words the marketplace uses.
QString SiteName();
QString ItemWord();
QString SalePropWord();
QString OuterIdWord();
QString ImageSpaceName();
QString ContactToolWord(bool flag);
QString ListingAssistantName();
QString MainPriceWord();
QString PromoPriceWord();
QString SiteServerName();
// The folder part of settings files and of hosts.ini sections: tb, pp, ali, jd, ama.
QString SiteFileTag();

// Settings file names and paths ("beside the program" is AppHomeDir()).
QString SettingsIniName();
QString SettingsBakIniName();
QString SettingsFolder(bool create);
QString SettingsIniPath(bool create);
QString SettingsBakIniPath(bool create);

// Message texts.
QString NormalReplaceLabel(int n);
QString BadAddressPrompt();
QString TopApiErrorText(int code, const QString& message, const QString& subCode,
                        const QString& subMessage, const QString& appKey);
QString ErrorCodeText(int code, const QString& message);
QString FatalErrorText(const QString& headline, const QString& detail);
QString StartupErrorText(const QString& headline, const QString& detail);
QString ContactErrorText(const QString& headline, const QString& detail);

// Help pages: paths that callers put behind HelpBaseAddress() (hosts.ini).
QString HelpWord();
QString HelpPageUrl();
QString AboutPageUrl();
QString SimpleHelpUrl();
QString MdacHelpUrl();
QString OledbHelpUrl();
QString TemplateIdHelpUrl();
QString SupplySaleImageHelpUrl();
QString DescImageHelpUrl();
QString WapImageHelpUrl();
QString GetAppHelpUrl();
QString TbVersionHelpUrl();
QString EditPriceHelpPath();
QString ImageJumpHelpPath();

// Defaults of the keys whose default depends on the site.
struct SiteDefaults {
  bool DownLoadImage;       // UPDATAINFO.DownLoadImage and DownLoadImage_Wap
  bool IsTbInterface;       // UPDATAINFO.IsTbInterface
  int ImageNominate;        // RENAMEIMAGE.ImageNominate
  int LogoImageSize;        // LOGOIMAGEFAI.LMyImageSize1 and 2
  int SaleImageSize;        // SALEIMAGEFAI.SMyImageSize1 and 2
  int SaleImageMode;        // SaleOption.SaleImageMode
  int SaveDataType;         // OtherINFO.SaveDataType
  int UDPrice;              // USERDEFINE.UDPrice
  int CatFileRetryCount1;   // PropFileOption.CatFileRetryCount1
  int CatFileRetryCount23;  // CatFileRetryCount2 and 3
  bool IsDownItemCat;       // PropFileOption.IsDownItemCat1 to 3
  int CatFileRetryCount21;  // PropFile2Option.CatFileRetryCount21 and 22
  int CatFileRetryCount2_3; // PropFile2Option.CatFileRetryCount23
  bool IsDownItemCat2;      // PropFile2Option.IsDownItemCat21 to 23
};
const SiteDefaults& CurrentSiteDefaults();
int DefaultLogoImageWidth();
int DefaultLogoImageHeight();
int DefaultSaleImageWidth();
int DefaultSaleImageHeight();
// USERDEFINE.UDValiDate follows the package kind, not the site.
int DefaultValiDate(int packageKind);

// The package-kind radio group: kind to item index (site.h has the way back).
int PackageKindToRadio(int packageKind);

}  // namespace velmora
