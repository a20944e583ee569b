// "修改商品信息": field by field, whether a column of the package takes the value found on the
// item page ("源数据") or one chosen here. From it open the freight template editor, the title
// shuffle and cut dialog and the title replace dialog for item titles.
#pragma once

#include "ui/item_options/money_edit.h"
#include "ui/options/option_dialog.h"

#include <QPointer>

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace velmora {
class SqlConnection;
}

namespace velmora::ui {

class TVlURLLabel;

class TSetDetailFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  // templates: the item database the freight template editor works on (the caller's).
  explicit TSetDetailFrm(SqlConnection* templates, QWidget* parent = nullptr);

  QLabel* Memo1;
  QComboBox* UserDetailCmb;
  QComboBox* UserWirelessCmb;
  QComboBox* UserCategoryCmb;
  QComboBox* SubTitlecmb;
  QComboBox* ValiDateCmb;
  QComboBox* ShipCostCmb;
  QLabel* PostalLbl;
  QLabel* ExpressLbl;
  QLabel* EMSLbl;
  grid::TDBNumberEditX* PostalEdt;
  grid::TDBNumberEditX* ExpressEdt;
  grid::TDBNumberEditX* EMSEdt;
  QComboBox* cbbProvince;
  QComboBox* cbbCity;
  TVlURLLabel* PriceLbl;
  QComboBox* cbbPrice;
  QComboBox* cbbdiscount;
  QComboBox* cbbguarantee;
  QComboBox* cbbinvoice;
  QComboBox* cbbshopwindow;
  QComboBox* cbbapprovestatus;
  QDateEdit* dtpapprovestatus_Date;
  QTimeEdit* dtpapprovestatus_Time;
  QComboBox* cbbOuterid;
  QComboBox* cbbBarcode;
  QComboBox* cbbNumber;
  grid::TDBNumberEditX* edtNumber;
  QComboBox* cbbSaleNumber;
  grid::TDBNumberEditX* edtSaleNumber;
  QComboBox* cbbNewOld;
  QComboBox* cbbSevenDays;
  QComboBox* cbbOneThree;
  QComboBox* cbbSellPromise;
  QComboBox* cbbPayMethod;
  QComboBox* cbbAutoCreate;
  QComboBox* cbbBuyArea;
  QComboBox* cbbStockType;
  QComboBox* cbbStockCountry;
  grid::TDBNumberEditX* edtAuctionPoint;
  QLineEdit* edtPostage_id1;
  QLineEdit* edtPostage_id2;
  QPushButton* TemplateBtn;      // "选择店铺对应模板"
  QPushButton* TitleOrderBtn;    // "缩短和乱序"
  QPushButton* TitleReplaceBtn;  // "替换和删除"

  // The dialogs opened from here, null before their first open.
  QDialog* TemplateEditor() const { return templateEditor_; }
  QDialog* TitleOrderDialog() const { return titleOrder_; }
  QDialog* TitleReplaceDialog() const { return titleReplace_; }

  // The freight template editor's choice: the ids of a shop with and without free shipping.
  void ChooseTemplateIds(const QString& freeShippingId, const QString& paidShippingId);

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 5; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpAnchor() const override { return QStringLiteral("CustomFields"); }

 private:
  void FeeRule();
  void FillPlaces(const QString& region);
  void ListingRule();
  void QuantityRules();
  void OpenTemplateEditor();
  void OpenTitleOrder();
  void OpenTitleReplace();

  SqlConnection* templates_;
  std::vector<QLabel*> choiceLabels_;  // one per row of the choice table
  QLabel* titleLbl_ = nullptr;
  QLabel* provinceLbl_ = nullptr;
  TMoneyEditValue postal_;
  TMoneyEditValue express_;
  TMoneyEditValue ems_;
  QPointer<QDialog> templateEditor_;
  QPointer<QDialog> titleOrder_;
  QPointer<QDialog> titleReplace_;
};

}  // namespace velmora::ui
