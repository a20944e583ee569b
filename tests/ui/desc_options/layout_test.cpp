// The eight description option windows at their start size with the Amazon texts: every
// caption fits, no two siblings overlap, wrapped hints get their whole height, and each help
// button opens its page and anchor. With VELMORA_SCREENSHOTS set the pictures are written there.
#include "tests/support/ui/layout_check.h"
#include "tests/ui/desc_options/desc_fixture.h"

#include "foundation/core/site_code.h"
#include "foundation/site.h"
#include "ui/desc_options/desc_image_fail_form.h"
#include "ui/desc_options/desc_image_option_form.h"
#include "ui/desc_options/desc_option_form.h"
#include "ui/desc_options/image_jump_option_form.h"
#include "ui/desc_options/image_range_form.h"
#include "ui/desc_options/replace_option_form.h"
#include "ui/desc_options/save_image_form.h"

#include <QLabel>
#include <QUrl>

#include <functional>
#include <memory>

namespace velmora::ui {
namespace {

// One parameter per dialog: the picture name, which also names the test instance; a factory; and
// the help address expected.
struct Window {
  const char* picture;
  std::function<std::unique_ptr<TOptionDialog>()> make;
  // Built only when called, so it is computed after the test has set the site code.
  std::function<QString()> help;  // the address the help button opens
};

// Appends "#" and the anchor only when one is given; a null anchor yields base plus page alone.
QString Help(const QString& page, const char* anchor) {
  return HelpBaseAddress() + page + (anchor ? QLatin1Char('#') + QLatin1String(anchor) : QString());
}

// The save-path entry gets a save file name before it is shown, so its example path has a
// save-file part.
const Window kWindows[] = {
    {"desc_image_download_range", [] { return std::make_unique<TDownImageFrm>(); },
     [] { return Help(DescImageHelpUrl(), "downrange"); }},
    {"desc_image_delete_range", [] { return std::make_unique<TDeleteImageFrm>(); },
     [] { return Help(HelpPageUrl(), "Removebabydescriptionofimage"); }},
    {"desc_image_save_path",
     [] {
       // The save file name is set on the dialog here, before the test shows it.
       auto d = std::make_unique<TSaveImageFrm>();
       d->SetSaveFileName(QStringLiteral("csv12131830"));
       return d;
     },
     [] { return Help(DescImageHelpUrl(), "Savepath"); }},
    {"desc_image_link_replace", [] { return std::make_unique<TReplaceOptionFrm>(); },
     [] { return Help(DescImageHelpUrl(), "Replacetheimagelinkoption"); }},
    {"desc_options", [] { return std::make_unique<TDescOptionFrm>(); },
     [] { return Help(HelpPageUrl(), "Babydescribetheotheroption"); }},
    {"image_jump_address", [] { return std::make_unique<TImageJumpOptionFrm>(); },
     [] { return Help(ImageJumpHelpPath(), nullptr); }},
    {"desc_image_options", [] { return std::make_unique<TDescImageOptionFrm>(); },
     [] { return Help(DescImageHelpUrl(), "OtherOption"); }},
    {"desc_image_failure", [] { return std::make_unique<TDescImageFailFrm>(); },
     [] { return Help(DescImageHelpUrl(), "Downloadfailedoption"); }},
};

class DescLayoutTest : public DescDialogTest, public ::testing::WithParamInterface<Window> {};

TEST_P(DescLayoutTest, FitsItsTextsAndOpensItsHelp) {
  // Set first, so the dialog is built and its help address is computed with the Amazon site code;
  // it is cleared at the end.
  OverrideSiteCodeForTests(SiteAmazon);
  // One file covers every dialog's section and turns on their optional rows and values, so the
  // widgets those keys enable are also measured.
  WriteSettings(QStringLiteral("[DownLoadImageRange]\r\nDLImageKeyWord=1\r\n[DeleteImageRange]\r\nDeleteImageOpen=1\r\n"
                               "DeleteImageNumOpen=1\r\n[DESCIMAGEFAIL]\r\nFailDownLoad=3\r\n[DescOption]\r\nImageLinkJump=1\r\n"
                               "ImageChangeWidth=1\r\n[DESCIMAGEOPTION]\r\nUDImageSize=1\r\nIsImageQuality=1\r\n"
                               "IsImageScale=1\r\nIsLimitSize=1\r\nImageScale=2.5\r\n[ReplaceOption]\r\nReplaceType=1\r\n"
                               "ReplaceAddr=http://img.example.cn/店铺图片/\r\n"));
  // Two GBK lines in the filter list, so the keyword memo has text to lay out.
  WriteBytes(SettingsFolder(true) + QStringLiteral("/ImageFilterList.txt"), TextToGbk(QStringLiteral("水印\r\n二维码\r\n")));
  auto dialog = GetParam().make();
  Show(*dialog);
  // The faults are joined into one string, so a failure prints every fault found, not only the
  // first.
  EXPECT_EQ(LayoutFaults(dialog.get()).join(u'\n').toStdString(), "");
  // Only visible labels that wrap are checked; each must be at least as tall as its text needs at
  // its current width.
  for (QLabel* hint : dialog->findChildren<QLabel*>()) {
    if (!hint->wordWrap() || !hint->isVisible()) continue;
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << hint->text().toStdString();
  }
  // Writes this window's picture under the entry's name.
  Picture(dialog.get(), GetParam().picture);
  QTest::mouseClick(dialog->HelpBtn, Qt::LeftButton);
  // Exactly one address must be opened by the click, and it must be the entry's help address.
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  EXPECT_EQ(prompts_.OpenedAddresses().front(), QUrl(GetParam().help()));
  ClearSiteCodeOverride();
}

INSTANTIATE_TEST_SUITE_P(Windows, DescLayoutTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.picture); });

}  // namespace
}  // namespace velmora::ui
