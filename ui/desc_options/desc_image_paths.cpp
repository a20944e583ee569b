// Example paths and links of the description image dialogs.
#include "ui/desc_options/desc_image_paths.h"

#include "runtime/record/image_naming.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/hosts.h"

namespace velmora::ui {

namespace {
// The file name every example path and link ends with; the two folder names below stand in for
// whatever first and second level the dialog's choices would give.
const QString kSampleFile = QStringLiteral("示例图片.jpg");
const QString kFirstLevel = QStringLiteral("一级文件夹1");
const QString kSecondLevel = QStringLiteral("二级文件夹1");
}  // namespace

QString SaveImageExamplePath(const QString& baseFolder, int folderChoice, const QString& saveName,
                             const QString& customName, int subfolderChoice) {
  const QString item = ItemWord();
  QString placeholder;
  // The second level can only be shown as a placeholder in angle brackets. kSubNone, or any value
  // outside the four cases, leaves it empty, so the path then ends in a bare "/".
  switch (subfolderChoice) {
    case kSubTitle: placeholder = QLatin1Char('<') + item + QStringLiteral("标题>"); break;
    case kSubItemId: placeholder = QLatin1Char('<') + item + QStringLiteral("编号>"); break;
    case kSubRandom: placeholder = QStringLiteral("<随机码文件夹>"); break;
    case kSubDateTime: placeholder = QStringLiteral("<日期时间文件夹>"); break;
    default: break;
  }
  // The base folder and custom name are trimmed before the first level is worked out; the
  // separator and placeholder are always appended after it.
  return DescImageFolderExample(baseFolder.trimmed(), folderChoice, saveName, customName.trimmed()) +
         QLatin1Char('/') + placeholder;
}

LinkExamples LinkReplaceExamples(const QString& webFolder, int folderChoice, int subfolderChoice,
                                 const QString& runFolderWord) {
  // The first level is dropped only when the choice is custom or none and the run's folder word is
  // empty. For example, folderChoice 5, an empty word and kSubTitle give
  // "D:\Images\二级文件夹1\示例图片.jpg".
  const bool noFirst = (folderChoice == kFolderCustom || folderChoice == kFolderNone) && runFolderWord.isEmpty();
  const bool noSecond = subfolderChoice == kSubNone;
  LinkExamples e;
  e.local = QStringLiteral("D:\\Images\\") + (noFirst ? QString() : kFirstLevel + QLatin1Char('\\')) +
            (noSecond ? QString() : kSecondLevel + QLatin1Char('\\')) + kSampleFile;
  // No separator is inserted after webFolder, so the address joins correctly only when the folder
  // text already ends with "/".
  e.web = webFolder + (noFirst ? QString() : kFirstLevel + QLatin1Char('/')) +
          (noSecond ? QString() : kSecondLevel + QLatin1Char('/')) + kSampleFile;
  return e;
}

QString SampleImageLink() {
  // An image address of the served marketplace; only the file name is fixed.
  switch (SiteCode()) {
    case SiteTaobao:
    case SiteAlibaba:
      return QStringLiteral("https://") + HostOf(HostRole::TaobaoPicturePrefix) + QLatin1Char('/') + kSampleFile;
    case SitePaipai:
      return QStringLiteral("http://") + HostOf(HostRole::PaipaiAuction1) + QLatin1Char('/') + kSampleFile;
    case SiteJd:
      return QStringLiteral("https://") + HostOf(HostRole::JdItem) + QLatin1Char('/') + kSampleFile;
    default:
      return QStringLiteral("https://") + HostOf(HostRole::AmazonMarketplace) + QStringLiteral("/images/") + kSampleFile;
  }
}

}  // namespace velmora::ui
