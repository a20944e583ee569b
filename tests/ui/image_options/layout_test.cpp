// The image and sale-property dialogs as laid out when shown: every caption fits its widget and
// no two sibling widgets overlap, on the Amazon layout and on Paipai's short one. With
// VELMORA_SCREENSHOTS set the pictures are written there.
#include "tests/support/ui/layout_check.h"
#include "tests/ui/image_options/image_dialog_fixture.h"

#include "ui/image_options/logo_image_fail_form.h"
#include "ui/image_options/logo_order_option_form.h"
#include "ui/image_options/rename_form.h"
#include "ui/image_options/sale_list_form.h"
#include "ui/image_options/sale_option_form.h"
#include "ui/image_options/supply_sale_image_form.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace velmora::ui {
namespace {

// One parameterised case: picture names both the screenshot and the test instance, site is
// installed through SiteScope for the test's scope, make builds a fresh dialog, tag becomes the
// dialog's "tag" property, and a non-null caption replaces the window title before showing.
struct Shot {
  const char* picture;
  int site;
  std::function<std::unique_ptr<QDialog>()> make;
  int tag;
  const char* caption;  // the opener's, when it passes one
};

// Adapts any default-constructible form to the make slot; TSaleListFrm rows use lambdas instead
// because its constructor takes a SaleList value.
template <class Form>
std::unique_ptr<QDialog> Make() {
  return std::make_unique<Form>();
}

// One form can appear several times with a different tag or site; TLogoImageFailFrm is shot as tag
// 0 and tag 1 on Amazon and as tag 0 on Paipai. Picture strings must stay distinct because they
// become the instance names.
const Shot kShots[] = {
    {"image_order_dialog", SiteAmazon, Make<TLogoOrderOptionFrm>, 0, nullptr},
    {"desc_image_naming_dialog", SiteAmazon, Make<TRenameImageFrm>, 0, nullptr},
    {"main_image_naming_dialog", SiteAmazon, Make<TRenameTbiFrm>, 0, nullptr},
    {"sale_image_naming_dialog", SiteAmazon, Make<TRenameTbiFrm>, 1, nullptr},
    {"main_image_sizes_dialog", SiteAmazon, Make<TLogoImageFailFrm>, 0, nullptr},
    {"sale_image_sizes_dialog", SiteAmazon, Make<TLogoImageFailFrm>, 1, "销售属性图片 下载选项"},
    {"main_image_sizes_dialog_paipai", SitePaipai, Make<TLogoImageFailFrm>, 0, nullptr},
    {"sale_options_dialog", SiteAmazon, Make<TSaleOptionFrm>, 0, nullptr},
    {"sale_options_dialog_paipai", SitePaipai, Make<TSaleOptionFrm>, 0, nullptr},
    {"sale_options_dialog_taobao", SiteTaobao, Make<TSaleOptionFrm>, 0, nullptr},
    {"alias_list_dialog", SiteAmazon, [] { return std::make_unique<TSaleListFrm>(SaleList::DeleteAlias); }, 1, nullptr},
    {"special_char_list_dialog", SiteAmazon,
     [] { return std::make_unique<TSaleListFrm>(SaleList::DeleteSpecialChar); }, 1, nullptr},
    {"sale_type_list_dialog", SiteAmazon, [] { return std::make_unique<TSaleListFrm>(SaleList::DeleteSaleType); }, 1,
     nullptr},
    {"colour_image_fill_dialog", SiteAmazon, Make<TSupplySaleImageFrm>, 0, nullptr},
};

class ImageDialogLayoutTest : public ImageDialogTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(ImageDialogLayoutTest, TheDialogFitsItsTexts) {
  const Shot& s = GetParam();
  SiteScope site(s.site);
  // Switches on the options the other tests show enabling widgets (size row 7, fixed order,
  // character replacement), so those rows are measured in their enabled state.
  WriteSettings(QStringLiteral("[RENAMEIMAGE]\r\nImageNominate=1\r\nImagecharReplace=1\r\n[RENAMETBI]\r\nTbiNominate1=1\r\n"
                               "TbiNominate2=2\r\n[LOGOIMAGEFAI]\r\nLImage7Sel=1\r\n[LOGOORDEROPTION]\r\nLogoOrderSelect=1\r\n"
                               "[SupplySaleImage]\r\nSupplyMainImage=1\r\nSupplyDescImage=1\r\nSupplyUserImage=1\r\n"));
  // A one-line GBK path list with CRLF in the settings folder, so the shot is taken with a stored
  // path rather than an empty list.
  WriteBytes(SettingsFolder(true) + QStringLiteral("/SupplyUI_Path.txt"), TextToGbk(QStringLiteral("/home/店主/图片/红色.jpg\r\n")));
  std::unique_ptr<QDialog> dialog = s.make();
  // Set before the dialog is shown, as in every test here, so the variant is settled when the
  // dialog loads.
  dialog->setProperty("tag", s.tag);
  if (s.caption) dialog->setWindowTitle(QString::fromUtf8(s.caption));
  ShowDialog(*dialog);
  QApplication::processEvents();
  // Joining the faults into one string makes a failure print every fault at once; an empty string
  // means none were found.
  EXPECT_EQ(LayoutFaults(dialog.get()).join(u'\n').toStdString(), "");
  // Only visible word-wrapped labels are checked: a height below heightForWidth at the label's
  // current width would cut off its last lines.
  for (QLabel* hint : dialog->findChildren<QLabel*>()) {
    if (!hint->wordWrap() || !hint->isVisible()) continue;
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << hint->text().toStdString();
  }
  // Nothing squeezed: the dialog is as high as its rows need at its width.
  EXPECT_GE(dialog->height(), dialog->layout()->totalHeightForWidth(dialog->width()));
  // Written only after the checks, so the picture shows the same layout that was measured.
  Picture(dialog.get(), s.picture);
}

// The test names come from the picture strings, which is why they must be unique and usable as
// names.
INSTANTIATE_TEST_SUITE_P(Dialogs, ImageDialogLayoutTest, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.picture); });

}  // namespace
}  // namespace velmora::ui
