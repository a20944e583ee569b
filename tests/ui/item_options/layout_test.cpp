// The item option dialogs as laid out at their start size: every caption fits its widget and no
// two sibling widgets overlap. With VELMORA_SCREENSHOTS set the pictures are written there.
#include "tests/support/ui/layout_check.h"
#include "tests/ui/item_options/item_dialog_fixture.h"

#include "ui/item_options/rename_title_form.h"
#include "ui/item_options/set_detail_form.h"
#include "ui/item_options/title_order_option_form.h"

#include <QLabel>

namespace velmora::ui {
namespace {

class ItemDialogLayoutTest : public ItemDialogTest {
 protected:
  void Check(QDialog& dialog, const char* picture) {
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(LayoutFaults(&dialog).join(u'\n').toStdString(), "") << picture;
    // Wrapped hints get the height their whole text needs.
    for (QLabel* hint : dialog.findChildren<QLabel*>()) {
      if (!hint->wordWrap() || !hint->isVisible()) continue;
      EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << picture << ": " << hint->text().toStdString();
    }
    Picture(&dialog, picture);
  }
};

TEST_F(ItemDialogLayoutTest, TheDialogsFitTheirTexts) {
  OverrideSiteCodeForTests(SiteAmazon);
  WriteSettings(QStringLiteral("[RENAMEBABYTITLE]\r\nBabyTITLEcharReplace=1\r\n[TITLEORDEROPTION]\r\nTitleOutOrder=1\r\n"
                               "TitleOutOrderLevel=3\r\nTitleCutDown=1\r\n[USERDEFINE]\r\nShipCost=2\r\nUDProvince=浙江\r\n"
                               "UDCity=宁波\r\nUDapprovestatus=2\r\nUDBabyNumberSel=1\r\nUDSaleNumberSel=1\r\n"));
  WriteList(QStringLiteral("BabyTITLEchar1List.txt"), {QStringLiteral("秒杀"), QStringLiteral("代销"), QStringLiteral("聚划算")});
  WriteList(QStringLiteral("BabyTITLEchar2List.txt"), {QStringLiteral("限时")});
  {
    TRenameTitleFrm titles;
    titles.setProperty("tag", 1);
    Check(titles, "title_replace_dialog");
    TTitleOrderOptionFrm order;
    Check(order, "title_shuffle_dialog");
    TSetDetailFrm fields(nullptr);
    Check(fields, "field_override_dialog");
  }
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora::ui
