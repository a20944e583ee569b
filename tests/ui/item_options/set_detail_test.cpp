// The item field override dialog worked by a user: the fee rule, the exact fees, the regions and
// places, the listing time, the quantities, the stock choices that live for the process only,
// the site's price kinds and the dialogs it opens.
#include "tests/ui/item_options/item_dialog_fixture.h"

#include "foundation/site.h"
#include "ui/controls/vl_label.h"
#include "ui/item_options/rename_title_form.h"
#include "ui/item_options/set_detail_form.h"
#include "ui/item_options/title_order_option_form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace velmora::ui {
namespace {

class SetDetailTest : public ItemDialogTest {
 protected:
  // Collects every item text so that a whole combo can be compared with one QStringList.
  static QStringList ItemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  // After a save the dialog must be hidden.
  void Save(TSetDetailFrm& dialog) {
    ExpectSaved(dialog);
    Click(dialog.SaveBtn);
    EXPECT_FALSE(dialog.isVisible());
  }
};

TEST_F(SetDetailTest, FeesFollowTheFreightChoiceAndKeepTheirExactAmounts) {
  // ShipCost=1 is the starting choice, and the three fees are stored as plain decimals.
  WriteSettings(QStringLiteral("[USERDEFINE]\r\nShipCost=1\r\nPostalCost=12.5\r\nExpressCost=8\r\nEMSCost=25.1234\r\n"));
  TSetDetailFrm dialog(nullptr);
  Show(dialog);
  // Fees are shown with the currency sign and two decimals: 12.5 appears as "￥12.50" and 8 as
  // "￥8.00".
  EXPECT_EQ(dialog.PostalEdt->Text(), QStringLiteral("￥12.50"));
  EXPECT_EQ(dialog.ExpressEdt->Text(), QStringLiteral("￥8.00"));
  const std::vector<QWidget*> fees = {dialog.PostalLbl, dialog.ExpressLbl, dialog.EMSLbl,
                                      dialog.PostalEdt, dialog.ExpressEdt, dialog.EMSEdt};
  const struct {
    int choice;
    bool enabled;
  } rules[] = {{2, true}, {3, false}, {0, false}, {2, true}};
  for (const auto& r : rules) {
    Choose(dialog.ShipCostCmb, r.choice);
    for (QWidget* w : fees) EXPECT_EQ(w->isEnabled(), r.enabled) << r.choice << " " << w->objectName().toStdString();
  }
  // Grouping and the currency sign are read exactly; the EMS fee shown rounded stays as stored.
  TypeInto(dialog.PostalEdt, QStringLiteral("1234.56"), false);
  // The grouped text "1,234.56" is read back exactly: it is stored as "1234.56", which is 123456
  // cents in the snapshot.
  EXPECT_EQ(dialog.PostalEdt->Text(), QStringLiteral("1,234.56"));
  // A cleared express fee is saved as "10".
  TypeInto(dialog.ExpressEdt, QString());
  Choose(dialog.ShipCostCmb, 1);
  Save(dialog);
  EXPECT_EQ(Stored("USERDEFINE", "ShipCost"), QStringLiteral("1"));
  EXPECT_EQ(Stored("USERDEFINE", "PostalCost"), QStringLiteral("1234.56"));
  EXPECT_EQ(Stored("USERDEFINE", "ExpressCost"), QStringLiteral("10"));
  // The EMS fee was never edited, so the stored "25.1234" is kept as it was, not the rounded value
  // shown.
  EXPECT_EQ(Stored("USERDEFINE", "EMSCost"), QStringLiteral("25.1234"));
  EXPECT_EQ(Settings().Snapshot()->USERDEFINE.PostalCost, Currency::FromCents(123456));
}

TEST_F(SetDetailTest, RegionsOfferTheirPlacesAndUnknownRegionsFallBackToSourceData) {
  TSetDetailFrm dialog(nullptr);
  Show(dialog);
  // There are 36 regions, and "源数据" is the first of them.
  ASSERT_EQ(dialog.cbbProvince->count(), 36);
  EXPECT_EQ(dialog.cbbProvince->itemText(0), QStringLiteral("源数据"));
  // Each region's expected place count, with its first and last place; "源数据" offers a single
  // place, itself.
  const struct {
    const char16_t* region;
    int places;
    const char16_t* first;
    const char16_t* last;
  } regions[] = {
      {u"海外", 19, u"美国", u"其它国家"},
      {u"台湾", 25, u"台北", u"其它"},
      {u"上海", 3, u"上海", u"朱家角"},
      {u"源数据", 1, u"源数据", u"源数据"},
  };
  for (const auto& r : regions) {
    const QString region = QString::fromUtf16(r.region);
    SCOPED_TRACE(region.toStdString());
    Choose(dialog.cbbProvince, dialog.cbbProvince->findText(region));
    ASSERT_EQ(dialog.cbbCity->count(), r.places);
    EXPECT_EQ(dialog.cbbCity->itemText(0), QString::fromUtf16(r.first));
    EXPECT_EQ(dialog.cbbCity->itemText(r.places - 1), QString::fromUtf16(r.last));
    // Every region change resets the place to its first entry.
    EXPECT_EQ(dialog.cbbCity->currentIndex(), 0);
  }
  Choose(dialog.cbbProvince, dialog.cbbProvince->findText(QStringLiteral("浙江")));
  Choose(dialog.cbbCity, dialog.cbbCity->findText(QStringLiteral("宁波")));
  Save(dialog);
  EXPECT_EQ(Stored("USERDEFINE", "UDProvince"), QStringLiteral("浙江"));
  EXPECT_EQ(Stored("USERDEFINE", "UDCity"), QStringLiteral("宁波"));
  Show(dialog);
  EXPECT_EQ(dialog.cbbProvince->currentText(), QStringLiteral("浙江"));
  EXPECT_EQ(dialog.cbbCity->currentText(), QStringLiteral("宁波"));
  dialog.hide();

  // A region an older version stored: "源数据" and no places; a save stores both empty.
  WriteSettings(QStringLiteral("[USERDEFINE]\r\nUDProvince=满洲\r\nUDCity=奉天\r\n"));
  // A stored region that is not in the list shows "源数据" with no places at all, not even the single
  // "源数据" entry that choosing that region gives; a save then stores both keys empty.
  Show(dialog);
  EXPECT_EQ(dialog.cbbProvince->currentText(), QStringLiteral("源数据"));
  EXPECT_EQ(dialog.cbbCity->count(), 0);
  Save(dialog);
  EXPECT_EQ(Stored("USERDEFINE", "UDProvince"), QString());
  EXPECT_EQ(Stored("USERDEFINE", "UDCity"), QString());
}

TEST_F(SetDetailTest, ListingTimeAndQuantitiesShowOnlyForTheirChoices) {
  // Date and time are read from text: "2026/12/24" and "8:30:00".
  WriteSettings(QStringLiteral("[USERDEFINE]\r\napprovestatus_Date=2026/12/24\r\napprovestatus_Time=8:30:00\r\n"
                               "UDBabyNumberSel=1\r\nUDBabyNumber=500\r\nUDSaleNumber=7\r\nUDAuctionPoint=15\r\n"
                               "UDOuterid=1\r\n"));
  TSetDetailFrm dialog(nullptr);
  Show(dialog);
  // With no UDapprovestatus stored, the date is hidden; choice 2 shows both editors and choice 3
  // hides the time.
  EXPECT_FALSE(dialog.dtpapprovestatus_Date->isVisible());
  Choose(dialog.cbbapprovestatus, 2);
  EXPECT_TRUE(dialog.dtpapprovestatus_Date->isVisible());
  EXPECT_TRUE(dialog.dtpapprovestatus_Time->isVisible());
  EXPECT_EQ(dialog.dtpapprovestatus_Date->date(), QDate(2026, 12, 24));
  EXPECT_EQ(dialog.dtpapprovestatus_Time->time(), QTime(8, 30));
  // The day section stepped up with the keyboard.
  dialog.dtpapprovestatus_Date->setFocus();
  // Up on the day section steps 24 to 25, and the stored date becomes "2026/12/25" even though
  // choice 3 is saved.
  dialog.dtpapprovestatus_Date->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(dialog.dtpapprovestatus_Date, Qt::Key_Up);
  Choose(dialog.cbbapprovestatus, 3);
  EXPECT_FALSE(dialog.dtpapprovestatus_Time->isVisible());

  // UDBabyNumberSel=1 shows the item number with 500, while the sale number stays hidden until its
  // choice becomes 1.
  EXPECT_TRUE(dialog.edtNumber->isVisible());
  EXPECT_EQ(dialog.edtNumber->Text(), QStringLiteral("500"));
  EXPECT_FALSE(dialog.edtSaleNumber->isVisible());
  Choose(dialog.cbbSaleNumber, 1);
  EXPECT_TRUE(dialog.edtSaleNumber->isVisible());
  // Typing 1000000 is capped at 999999.
  TypeInto(dialog.edtSaleNumber, QStringLiteral("1000000"));
  EXPECT_EQ(dialog.edtSaleNumber->Text(), QStringLiteral("999999"));
  // The rebate steps by five.
  dialog.edtAuctionPoint->setFocus();
  // One Up on the body steps the rebate from 15 to 20.
  QTest::keyClick(dialog.edtAuctionPoint->Body(), Qt::Key_Up);
  // UDOuterid=1 selects the "空白不下载" item.
  EXPECT_EQ(dialog.cbbOuterid->currentText(), QStringLiteral("空白不下载"));
  Save(dialog);
  EXPECT_EQ(Stored("USERDEFINE", "UDapprovestatus"), QStringLiteral("3"));
  EXPECT_EQ(Stored("USERDEFINE", "approvestatus_Date"), QStringLiteral("2026/12/25"));
  EXPECT_EQ(Stored("USERDEFINE", "approvestatus_Time"), QStringLiteral("8:30:00"));
  EXPECT_EQ(Stored("USERDEFINE", "UDSaleNumberSel"), QStringLiteral("1"));
  EXPECT_EQ(Stored("USERDEFINE", "UDSaleNumber"), QStringLiteral("999999"));
  EXPECT_EQ(Stored("USERDEFINE", "UDBabyNumber"), QStringLiteral("500"));
  EXPECT_EQ(Stored("USERDEFINE", "UDAuctionPoint"), QStringLiteral("20"));
  EXPECT_EQ(Stored("USERDEFINE", "UDOuterid"), QStringLiteral("1"));
}

TEST_F(SetDetailTest, StockChoicesLastForTheProcessAndNeverReachTheFile) {
  TSetDetailFrm dialog(nullptr);
  Show(dialog);
  // There are 22 stock countries, and the last of them is "其它".
  ASSERT_EQ(dialog.cbbStockCountry->count(), 22);
  EXPECT_EQ(dialog.cbbStockCountry->itemText(21), QStringLiteral("其它"));
  Choose(dialog.cbbStockType, 2);
  Choose(dialog.cbbStockCountry, 3);
  Save(dialog);
  // The snapshot holds the choices, but no key containing "Stock", in any letter case, is written
  // to the file.
  EXPECT_EQ(Settings().Snapshot()->StockChoices.StockType, 2);
  EXPECT_EQ(Settings().Snapshot()->StockChoices.StockCountry, 3);
  EXPECT_FALSE(SettingsText().contains(QStringLiteral("Stock"), Qt::CaseInsensitive));
  // The next show reads the section again and still shows them.
  Show(dialog);
  // The next show reads the same snapshot, so both choices return.
  EXPECT_EQ(dialog.cbbStockType->currentIndex(), 2);
  EXPECT_EQ(dialog.cbbStockCountry->currentIndex(), 3);
  dialog.hide();

  // A new start reads every section from the file: "源数据" again.
  Settings().Publish(SettingsState{});
  // An empty state is published and the file is read again, like a fresh start, which leaves both
  // stock choices at 0.
  ASSERT_TRUE(Settings().ReadParam(0));
  Show(dialog);
  EXPECT_EQ(dialog.cbbStockType->currentIndex(), 0);
  EXPECT_EQ(dialog.cbbStockCountry->currentIndex(), 0);
}

TEST_F(SetDetailTest, PriceKindsAndValidityFollowTheSiteAndThePackageKind) {
  const struct {
    int site;
    int count;
    const char16_t* first;
  } sites[] = {{SiteTaobao, 8, u"一口价"}, {SitePaipai, 13, u"售价"}, {SiteAlibaba, 3, u"建议零售价"},
               {SiteJd, 3, u"京东价"}, {SiteAmazon, 3, u"价格"}};
  for (const auto& s : sites) {
    SCOPED_TRACE(s.site);
    OverrideSiteCodeForTests(s.site);
    TSetDetailFrm dialog(nullptr);
    Show(dialog);
    EXPECT_EQ(dialog.cbbPrice->count(), s.count);
    EXPECT_EQ(dialog.cbbPrice->itemText(0), QString::fromUtf16(s.first));
    EXPECT_EQ(dialog.cbbPrice->itemText(s.count - 1), QStringLiteral("无"));
    // ItemWord() prefixes the label, the third detail item and the window title on every site.
    EXPECT_EQ(dialog.PriceLbl->text(), ItemWord() + QStringLiteral("价格"));
    EXPECT_EQ(dialog.UserDetailCmb->itemText(2), ItemWord() + QStringLiteral("链接"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改") + ItemWord() + QStringLiteral("信息"));
  }
  ClearSiteCodeOverride();
  // Without an override, the price list is the three entries below.
  TSetDetailFrm dialog(nullptr);
  Show(dialog);
  EXPECT_EQ(ItemsOf(dialog.cbbPrice), (QStringList{QStringLiteral("价格"), QStringLiteral("特价"), QStringLiteral("无")}));
  // The price label opens its help page.
  QTest::mouseClick(dialog.PriceLbl, Qt::LeftButton);
  // A click on the label goes through prompts_ to HelpPageUrl() with #CustomPrice.
  ASSERT_FALSE(prompts_.OpenedAddresses().isEmpty());
  EXPECT_EQ(prompts_.OpenedAddresses().last(), QUrl(HelpBaseAddress() + HelpPageUrl() + QStringLiteral("#CustomPrice")));
  dialog.hide();

  const struct {
    int kind;
    QStringList items;
  } kinds[] = {{0, {QStringLiteral("源数据"), QStringLiteral("7天"), QStringLiteral("14天")}},
               {3, {QStringLiteral("源数据"), QStringLiteral("10天"), QStringLiteral("20天"), QStringLiteral("30天(1个月)"),
                    QStringLiteral("90天(3个月)"), QStringLiteral("180天(9个月)")}}};
  for (const auto& k : kinds) {
    WriteSettings(QStringLiteral("[OtherINFO]\r\nSaveDataType=%1\r\n[USERDEFINE]\r\nUDValiDate=1\r\n").arg(k.kind));
    // ReadParam runs after each write so that Show rebuilds the list for the new kind.
    ASSERT_TRUE(Settings().ReadParam(0));
    Show(dialog);
    EXPECT_EQ(ItemsOf(dialog.ValiDateCmb), k.items);
    EXPECT_EQ(dialog.ValiDateCmb->currentIndex(), 1);
    dialog.hide();
  }
}

TEST_F(SetDetailTest, TheTitleDialogsOpenFromHere) {
  TSetDetailFrm dialog(nullptr);
  Show(dialog);
  Click(dialog.TitleReplaceBtn);
  auto* replace = qobject_cast<TRenameTitleFrm*>(dialog.TitleReplaceDialog());
  ASSERT_TRUE(replace);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(replace));
  // The dialog opened from here has tag 1, the RENAMEBABYTITLE set.
  EXPECT_EQ(replace->Tag(), 1);
  EXPECT_TRUE(replace->Memo1->text().startsWith(QStringLiteral("这里可以替换(删除)") + ItemWord() +
                                                 QStringLiteral("标题的一些字符，比如")));
  // No switch is stored, so one click turns it on; the save writes BabyTITLEcharReplace=1 and
  // leaves TitlecharReplace unwritten.
  Click(replace->chkTitleCharReplace);
  ExpectSaved(*replace);
  Click(replace->SaveBtn);
  EXPECT_EQ(Stored("RENAMEBABYTITLE", "BabyTITLEcharReplace"), QStringLiteral("1"));
  EXPECT_EQ(Stored("RENAMETITLE", "TitlecharReplace"), QString());
  // The same instance again.
  Click(dialog.TitleReplaceBtn);
  // A second click reuses the same instance instead of building a new one.
  EXPECT_EQ(dialog.TitleReplaceDialog(), replace);

  Click(dialog.TitleOrderBtn);
  auto* order = qobject_cast<TTitleOrderOptionFrm*>(dialog.TitleOrderDialog());
  ASSERT_TRUE(order);
  EXPECT_TRUE(order->isVisible());
  // The order dialog opened from here has its own title, also prefixed with ItemWord().
  EXPECT_EQ(order->windowTitle(), ItemWord() + QStringLiteral("标题 乱序和缩短功能"));
}

}  // namespace
}  // namespace velmora::ui
