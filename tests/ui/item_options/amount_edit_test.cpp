// The price and stock edit dialogs and the address list dialog, typed and clicked: the enabling
// rules of both dialogs, the codes behind the choices, exact amounts, the quantity limit, two
// variants open side by side, and the address box refilled by a save.
#include "tests/ui/item_options/item_dialog_fixture.h"

#include "foundation/site.h"
#include "ui/controls/form_helpers.h"
#include "ui/item_options/addr_mgr_form.h"
#include "ui/item_options/edit_num_form.h"
#include "ui/item_options/edit_price_form.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace velmora::ui {
namespace {

class AmountEditTest : public ItemDialogTest {
 protected:
  // The tip label and the filter memo with its three buttons, which are enabled and disabled
  // together with the listed-items range.
  static std::vector<QWidget*> ListControls(TAmountEditForm& d) {
    return {d.RangeTipsLbl, d.FilterFrame->Memo, d.FilterFrame->ClearBtn, d.FilterFrame->ImportBtn,
            d.FilterFrame->ExportBtn};
  }
  // Opened as the window's openers do: with the caption and the variant.
  template <class Form>
  static std::unique_ptr<Form> Open(const QString& caption, int tag) {
    // The factory lambda builds a new Form on every call, so two Open calls of one type give two
    // separate windows. The unique_ptr deletes each window when the test ends.
    std::unique_ptr<Form> form(
        static_cast<Form*>(ShowFormCaptioned(nullptr, [] { return new Form; }, caption, tag)));
    // Input is only sent once the window is exposed, so key and mouse events reach a shown window.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }
  void Save(QDialog& dialog) {
    // The success notice is registered before the click because the click itself raises it; a
    // successful save must also close the dialog.
    ExpectSaved(dialog);
    Click(dialog.findChild<QPushButton*>(QStringLiteral("SaveBtn")));
    EXPECT_FALSE(dialog.isVisible());
  }
};

TEST_F(AmountEditTest, EnablingRulesFollowTheOperationAndTheRounding) {
  auto price = Open<TEditPriceFrm>(QStringLiteral("修改价格（拍拍助理基本信息页面))"), 0);
  auto stock = Open<TEditNumFrm>(QStringLiteral("修改数量（拍拍助理基本信息页面))"), 0);
  const struct {
    TAmountEditForm* dialog;
    int operation, rounding;
    // amount is the amount edit, roundingChoice is Operate1Cmb, and range is RangeCmb with its
    // label; each flag is the expected enabled state.
    bool amount, roundingChoice, range;
  } cases[] = {
      {price.get(), 0, 0, false, true, false},
      // "保持不变" with "四舍五入取整": a rounding alone still names the items.
      {price.get(), 0, 1, false, true, true},
      {price.get(), 5, 0, true, true, true},
      {price.get(), 2, 3, true, true, true},
      {stock.get(), 0, 0, false, false, false},
      {stock.get(), 3, 0, true, false, true},
      {stock.get(), 4, 0, true, true, true},
      {stock.get(), 5, 0, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog->objectName().toStdString() + " " + std::to_string(c.operation) + "/" +
                 std::to_string(c.rounding));
    // Each case starts from operation 0, so the previous case's operation does not carry over. The
    // rounding is set only where its combo is enabled; the stock dialog at operation 0 leaves it
    // disabled.
    Choose(c.dialog->OperateCmb, 0);
    if (c.dialog->Operate1Cmb->isEnabled()) Choose(c.dialog->Operate1Cmb, c.rounding);
    Choose(c.dialog->OperateCmb, c.operation);
    EXPECT_EQ(c.dialog->AmountEdit()->isEnabled(), c.amount);
    EXPECT_EQ(c.dialog->Operate1Cmb->isEnabled(), c.roundingChoice);
    EXPECT_EQ(c.dialog->RangeCmb->isEnabled(), c.range);
    EXPECT_EQ(c.dialog->RangeLbl->isEnabled(), c.range);
    // The list follows an enabled range set to the listed items.
    for (int range : {0, 1}) {
      if (c.range) Choose(c.dialog->RangeCmb, range);
      const bool listed = c.range && range == 1;
      for (QWidget* w : ListControls(*c.dialog)) EXPECT_EQ(w->isEnabled(), listed) << range;
    }
  }
  // The openers' captions stay.
  EXPECT_EQ(price->windowTitle(), QStringLiteral("修改价格（拍拍助理基本信息页面))"));
  EXPECT_EQ(price->RangeCmb->itemText(0), QStringLiteral("全部") + ItemWord());
  EXPECT_EQ(stock->RangeTipsLbl->text(), QStringLiteral("请在下面输入需要修改数量的") + ItemWord() +
                                             QStringLiteral("地址或关键字（一行一个") + ItemWord() +
                                             QStringLiteral("地址或关键字）"));
}

TEST_F(AmountEditTest, PricesAreSavedAsCodesWithExactAmounts) {
  // The stored amount has four decimals while the edit shows three, so 1.2346 is displayed as
  // 1.235.
  WriteSettings(QStringLiteral("[PRICE]\r\nPriceOperate=1\r\nNormalPrice=1.2346\r\nPriceRange=1\r\n"));
  WriteList(QStringLiteral("PriceFilterList.txt"), {QStringLiteral("https://example.com/item/1")});
  auto price = Open<TEditPriceFrm>(QStringLiteral("修改价格（拍拍助理基本信息页面))"), 0);
  EXPECT_EQ(price->OperateCmb->currentIndex(), 1);
  EXPECT_EQ(price->CurrencyEdt->Text(), QStringLiteral("1.235"));
  EXPECT_EQ(price->FilterFrame->Memo->toPlainText(), QStringLiteral("https://example.com/item/1"));
  // Left alone, the amount keeps its fourth decimal.
  Save(*price);
  EXPECT_EQ(Stored("PRICE", "NormalPrice"), QStringLiteral("1.2346"));

  price->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(price.get()));
  Choose(price->OperateCmb, 5);
  Choose(price->Operate1Cmb, 3);
  // The text is typed without leaving the edit, so the save has to take the pending text; 1234.56
  // is shown with a group separator.
  TypeInto(price->CurrencyEdt, QStringLiteral("1234.56"), false);
  EXPECT_EQ(price->CurrencyEdt->Text(), QStringLiteral("1,234.56"));
  // "全部商品": the list is disabled and saved as it stands.
  Choose(price->RangeCmb, 0);
  EXPECT_FALSE(price->FilterFrame->Memo->isEnabled());
  Save(*price);
  // The snapshot holds codes that differ from the combo indexes: operation index 5 becomes 8 and
  // rounding index 3 becomes 7. The file keeps the indexes 5 and 3, and the amount is exact at
  // 123456 cents.
  EXPECT_EQ(Settings().Snapshot()->PRICE.NormalPrice, Currency::FromCents(123456));
  EXPECT_EQ(Settings().Snapshot()->PRICE.PriceOperate, 8);
  EXPECT_EQ(Settings().Snapshot()->PRICE.PriceOperate1, 7);
  EXPECT_EQ(Stored("PRICE", "NormalPrice"), QStringLiteral("1234.56"));
  EXPECT_EQ(Stored("PRICE", "PriceOperate"), QStringLiteral("5"));
  EXPECT_EQ(Stored("PRICE", "PriceOperate1"), QStringLiteral("3"));
  EXPECT_EQ(Stored("PRICE", "PriceRange"), QStringLiteral("0"));
  // The list is disabled by range 0 but still saved as it stands, with a CRLF after its one line.
  EXPECT_EQ(ListText(QStringLiteral("PriceFilterList.txt")), QStringLiteral("https://example.com/item/1\r\n"));

  // An emptied amount takes its fallback, 0.
  price->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(price.get()));
  // The reopened dialog shows the operation from the last save, 5, not the first stored 1.
  EXPECT_EQ(price->OperateCmb->currentIndex(), 5);
  TypeInto(price->CurrencyEdt, QString());
  Save(*price);
  EXPECT_EQ(Stored("PRICE", "NormalPrice"), QStringLiteral("0"));

  Click(price->HelpBtn);
  ASSERT_FALSE(prompts_.OpenedAddresses().isEmpty());
  // The help address is the help base address followed by the price page's path.
  EXPECT_EQ(prompts_.OpenedAddresses().last(), QUrl(HelpBaseAddress() + EditPriceHelpPath()));
}

TEST_F(AmountEditTest, QuantitiesStopAtTheLargestTheKeysHold) {
  // Tag 1 is the stock-property variant, which edits the SALENUMBER section and its list. The
  // NUMBER key and NumberFilterList.txt stay unwritten, as the last two checks show.
  auto stock = Open<TEditNumFrm>(QStringLiteral("修改库存属性数量（拍拍助理库存属性页面))"), 1);
  Choose(stock->OperateCmb, 5);
  TypeInto(stock->NumberEdt, QStringLiteral("3000000000"));
  // 3000000000 is above the largest int32, so the edit clamps it to 2147483647 and shows it with
  // separators.
  EXPECT_EQ(stock->NumberEdt->Text(), QStringLiteral("2,147,483,647"));
  Choose(stock->RangeCmb, 1);
  TypeLines(stock->FilterFrame, {QStringLiteral("连衣裙"), QStringLiteral("毛呢")});
  Save(*stock);
  EXPECT_EQ(Settings().Snapshot()->SALENUMBER.SaleNumber, 2147483647);
  // As for prices, operation index 5 is kept as code 8 in the snapshot.
  EXPECT_EQ(Settings().Snapshot()->SALENUMBER.SaleNumberOperate, 8);
  EXPECT_EQ(Stored("SALENUMBER", "SaleNumber"), QStringLiteral("2147483647"));
  EXPECT_EQ(Stored("SALENUMBER", "SaleNumberRange"), QStringLiteral("1"));
  EXPECT_EQ(ListText(QStringLiteral("SaleNumberFilterList.txt")), QStringLiteral("连衣裙\r\n毛呢\r\n"));
  EXPECT_EQ(Stored("NUMBER", "NormalNumber"), QString());
  EXPECT_EQ(ListText(QStringLiteral("NumberFilterList.txt")), QString());
}

TEST_F(AmountEditTest, TheTwoPriceWindowsEditTheirOwnSectionsSideBySide) {
  // Both sections sit in one settings file; two windows of the same class, with tags 0 and 1, must
  // each load only their own section.
  WriteSettings(QStringLiteral("[PRICE]\r\nPriceOperate=1\r\nNormalPrice=5\r\n[SALEPRICE]\r\nSalePriceOperate=3\r\n"
                               "SalePrice=1.1\r\n"));
  WriteList(QStringLiteral("PriceFilterList.txt"), {QStringLiteral("基本")});
  WriteList(QStringLiteral("SalePriceFilterList.txt"), {QStringLiteral("属性")});
  auto basic = Open<TEditPriceFrm>(QStringLiteral("修改价格（拍拍助理基本信息页面))"), 0);
  auto sale = Open<TEditPriceFrm>(QStringLiteral("修改库存属性价格（拍拍助理库存属性页面))"), 1);
  EXPECT_TRUE(basic->isVisible());
  EXPECT_EQ(basic->OperateCmb->currentIndex(), 1);
  EXPECT_EQ(sale->OperateCmb->currentIndex(), 3);
  EXPECT_EQ(basic->CurrencyEdt->Text(), QStringLiteral("5.000"));
  EXPECT_EQ(sale->CurrencyEdt->Text(), QStringLiteral("1.100"));
  EXPECT_EQ(sale->FilterFrame->Memo->toPlainText(), QStringLiteral("属性"));
  // Both windows are edited before either is saved. Saving the sale window leaves PRICE at 5
  // although the basic window already shows 7, so one window's unsaved edits never reach the
  // other's save.
  TypeInto(sale->CurrencyEdt, QStringLiteral("2"));
  TypeInto(basic->CurrencyEdt, QStringLiteral("7"));
  Choose(sale->OperateCmb, 4);
  Save(*sale);
  EXPECT_EQ(Stored("SALEPRICE", "SalePrice"), QStringLiteral("2"));
  EXPECT_EQ(Stored("SALEPRICE", "SalePriceOperate"), QStringLiteral("4"));
  EXPECT_EQ(Stored("PRICE", "NormalPrice"), QStringLiteral("5"));
  Save(*basic);
  EXPECT_EQ(Stored("PRICE", "NormalPrice"), QStringLiteral("7"));
  EXPECT_EQ(Stored("SALEPRICE", "SalePrice"), QStringLiteral("2"));
  EXPECT_EQ(ListText(QStringLiteral("PriceFilterList.txt")), QStringLiteral("基本\r\n"));
  EXPECT_EQ(ListText(QStringLiteral("SalePriceFilterList.txt")), QStringLiteral("属性\r\n"));
}

TEST_F(AmountEditTest, ASavedAddressIsInTheWindowsBoxAtOnce) {
  WriteList(QStringLiteral("AddressList.txt"), {QStringLiteral("https://www.amazon.cn/s?k=a")});
  QComboBox box;
  box.setEditable(true);
  box.setEditText(QStringLiteral("typed"));
  // The editable box stands in for the window's address box; its typed text must survive the
  // refill.
  TAddrMgrFrm dialog(&box);
  Show(dialog);
  EXPECT_EQ(dialog.windowTitle(), SiteName() + QStringLiteral("地址列表管理"));
  // This dialog hides its help button.
  EXPECT_FALSE(dialog.HelpBtn->isVisible());
  EXPECT_EQ(dialog.FilterFrame->Memo->toPlainText(), QStringLiteral("https://www.amazon.cn/s?k=a"));
  TypeLines(dialog.FilterFrame, {QStringLiteral("https://www.amazon.cn/s?k=a"), QStringLiteral("https://www.amazon.cn/s?k=b")});
  ExpectSaved(dialog);
  Click(dialog.SaveBtn);
  // After the save the box holds the two saved lines, the second being the added address. The text
  // typed into the box stays current rather than being replaced by an entry.
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(1), QStringLiteral("https://www.amazon.cn/s?k=b"));
  EXPECT_EQ(box.currentText(), QStringLiteral("typed"));
  EXPECT_EQ(ListText(QStringLiteral("AddressList.txt")),
            QStringLiteral("https://www.amazon.cn/s?k=a\r\nhttps://www.amazon.cn/s?k=b\r\n"));
}

}  // namespace
}  // namespace velmora::ui
