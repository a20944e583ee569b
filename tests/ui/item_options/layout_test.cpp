// The item option dialogs as laid out at their start size: every caption fits its widget and no
// two sibling widgets overlap. With VELMORA_SCREENSHOTS set the pictures are written there.
#include "tests/support/ui/layout_check.h"
#include "tests/ui/item_options/item_dialog_fixture.h"

#include "ui/controls/form_helpers.h"
#include "ui/item_options/addr_mgr_form.h"
#include "ui/item_options/edit_num_form.h"
#include "ui/item_options/edit_price_form.h"
#include "ui/item_options/rename_title_form.h"
#include "ui/item_options/set_detail_form.h"
#include "ui/item_options/template_id_form.h"
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "ui/item_options/title_order_option_form.h"

#include <QLabel>

#include <functional>
#include <tuple>
#include <memory>

namespace velmora::ui {
namespace {

// Check only forwards to ExpectDialogFits, so every dialog below gets the same check, and the
// picture name tells the dialogs apart in that check's results.
class ItemDialogLayoutTest : public ItemDialogTest {
 protected:
  void Check(QDialog& dialog, const char* picture) { ExpectDialogFits(dialog, picture); }
};

TEST_F(ItemDialogLayoutTest, TheDialogsFitTheirTexts) {
  // The site code is fixed before any dialog is built, so every site-dependent caption measured
  // here comes from the SiteAmazon code; ClearSiteCodeOverride at the end lifts it again.
  OverrideSiteCodeForTests(SiteAmazon);
  // The field override tests show what these values bring on screen: UDapprovestatus=2 makes the
  // listing date and time editors visible, UDBabyNumberSel=1 and UDSaleNumberSel=1 show their
  // quantity fields, and ShipCost=2 enables the six fee widgets. The dialogs are therefore
  // measured with those optional controls showing.
  WriteSettings(QStringLiteral("[RENAMEBABYTITLE]\r\nBabyTITLEcharReplace=1\r\n[TITLEORDEROPTION]\r\nTitleOutOrder=1\r\n"
                               "TitleOutOrderLevel=3\r\nTitleCutDown=1\r\n[USERDEFINE]\r\nShipCost=2\r\nUDProvince=浙江\r\n"
                               "UDCity=宁波\r\nUDapprovestatus=2\r\nUDBabyNumberSel=1\r\nUDSaleNumberSel=1\r\n"
                               "[PRICE]\r\nPriceOperate=3\r\nNormalPrice=1.15\r\nPriceRange=1\r\n"
                               "[SALENUMBER]\r\nSaleNumberOperate=4\r\nSaleNumber=2\r\nSaleNumberOperate1=1\r\n"));
  // The list files are filled so the memos and list controls are measured holding text rather than
  // empty.
  WriteList(QStringLiteral("PriceFilterList.txt"), {QStringLiteral("https://www.amazon.cn/dp/B0000001"), QStringLiteral("连衣裙")});
  WriteList(QStringLiteral("AddressList.txt"), {QStringLiteral("https://www.amazon.cn/s?k=连衣裙")});
  WriteList(QStringLiteral("BabyTITLEchar1List.txt"), {QStringLiteral("秒杀"), QStringLiteral("代销"), QStringLiteral("聚划算")});
  WriteList(QStringLiteral("BabyTITLEchar2List.txt"), {QStringLiteral("限时")});
  {
    TRenameTitleFrm titles;
    // Tag 1 selects the RENAMEBABYTITLE rule set, which matches the switch and the BabyTITLEchar
    // list files written above; the tag has to be set before the dialog is shown.
    titles.setProperty("tag", 1);
    Check(titles, "title_replace_dialog");
    TTitleOrderOptionFrm order;
    Check(order, "title_shuffle_dialog");
    TSetDetailFrm fields(nullptr);
    Check(fields, "field_override_dialog");
  }
  // The price and stock dialogs as their four openers show them.
  const struct {
    const char* picture;
    // A std::function is used so that lambdas building different form types can all return
    // QDialog*.
    std::function<QDialog*()> make;
    const char16_t* caption;
    // Tag 0 rows carry the basic-information captions and tag 1 rows the stock-attribute ones, so
    // one form class is measured in both variants.
    int tag;
  } openers[] = {
      {"price_dialog_basic", [] { return new TEditPriceFrm; }, u"修改价格（拍拍助理基本信息页面))", 0},
      {"price_dialog_sale", [] { return new TEditPriceFrm; }, u"修改库存属性价格（拍拍助理库存属性页面))", 1},
      {"stock_dialog_basic", [] { return new TEditNumFrm; }, u"修改数量（拍拍助理基本信息页面))", 0},
      {"stock_dialog_sale", [] { return new TEditNumFrm; }, u"修改库存属性数量（拍拍助理库存属性页面))", 1},
      {"address_list_dialog", [] { return new TAddrMgrFrm(nullptr); }, nullptr, 0},
  };
  for (const auto& o : openers) {
    // With nullptr as the existing form, ShowFormCaptioned builds the dialog through make; the
    // unique_ptr then owns it and deletes it before the next row.
    std::unique_ptr<QDialog> dialog(
        ShowFormCaptioned(nullptr, o.make, o.caption ? QString::fromUtf16(o.caption) : QString(), o.tag));
    Check(*dialog, o.picture);
  }
  // The freight template editor without shops (no row is painted), then with two.
  QString error;
  // DB9.db lives in the fixture's dir_; StartItemDatabase fills error when it fails, and the
  // ASSERT stops the test before db is used.
  std::unique_ptr<SqlConnection> db = StartItemDatabase(dir_.filePath(QStringLiteral("DB9.db")), error);
  ASSERT_TRUE(db) << error.toStdString();
  {
    // This editor is built while SetTemId is still empty, and its block destroys it before any row
    // is inserted.
    TTemplateIDFrm templates(db.get());
    Check(templates, "freight_template_editor_empty");
  }
  // Each tuple is shop name, ByID and BbyID, bound in that order to the three placeholders.
  for (const auto& [shop, free, paid] : {std::tuple{u"亚马逊旗舰店", u"1001", u"2002"}, std::tuple{u"海外专营店", u"3003", u"4004"}})
    db->Exec(QStringLiteral("INSERT INTO SetTemId (ShopName, ByID, BbyID) VALUES (?, ?, ?)"),
             {QString::fromUtf16(shop), QString::fromUtf16(free), QString::fromUtf16(paid)});
  {
    // A new editor opens its query after the inserts, so both rows show; an editor built earlier
    // would not see them until refreshed.
    TTemplateIDFrm templates(db.get());
    Check(templates, "freight_template_editor");
  }
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora::ui
