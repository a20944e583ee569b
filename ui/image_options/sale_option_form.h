// "下载销售属性 选项": how the sale properties of an item are downloaded and cleaned (colour
// images, merchant and bar codes, SKU prices, zero-stock SKUs, custom names and types, how many
// groups and colours are kept), with the six dialogs it opens for the details.
#pragma once

#include "ui/options/option_dialog.h"

#include <QPointer>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace velmora::ui {

struct KeyBinding;

class TSaleOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TSaleOptionFrm(QWidget* parent = nullptr);

  // The form's height on the sites that show only the upper rows.
  static constexpr int kShortHeight = 280;

  QLabel* TopMemo;
  QComboBox* SaleImageModeCbb;
  QPushButton* SaleFailOptionBtn;
  QPushButton* RenameImageBtn;
  QLabel* Label11;
  QComboBox* cbbSaleOuterid;
  QComboBox* cbbSaleBarcode;
  QLabel* Label2;
  QComboBox* cbbSelectSalePriceBySale;
  QComboBox* ModifySalePriceSelectCbb;
  QCheckBox* Chk_DeleteSaleNumZero;
  QLabel* ZeroStockNote;
  QPushButton* SpecialCharBtn;
  QComboBox* cbbDeleteAliasSelect;
  QPushButton* AliasListBtn;
  QLabel* AliasNote;
  QComboBox* cbbDeleteSaleTypeSelect;
  QPushButton* SaleTypeListBtn;
  QLabel* SaleTypeNote;
  QCheckBox* chk_KeepSale;
  grid::TDBNumberEditX* edt_KeepSale;
  QLabel* lbl_KeepSale;
  QCheckBox* Chk_KeepColorSale;
  grid::TDBNumberEditX* edt_KeepColorSale;
  QCheckBox* chk_KeepSaleAlias;
  grid::TDBNumberEditX* edt_KeepSaleAlias;
  QLabel* lbl_KeepSaleAliasTips;
  QPushButton* btnSuppleSaleImage;

  // The dialogs the buttons open, each made on its first open and kept.
  enum SubDialog { ImageFail, Rename, SaleTypeList, SpecialCharList, AliasList, SupplyImage, SubDialogCount };
  QDialog* Opened(SubDialog which) const { return subDialogs_[which]; }

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 32; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpAnchor() const override { return QStringLiteral("Downloadsalesofpropertyoptions"); }

 private:
  // The rows a site layout shows or hides.
  enum Row { ModifyPriceRow, ZeroStockCheck, ZeroStockNoteRow, SpecialCharRow, AliasRow, SaleTypeRow,
             KeepSaleRow, KeepColorRow, KeepAliasRow, SupplyRow, RowCount };
  QWidget* MakeRow(Row row);
  // The site's colour-image items, rows and height.
  void ApplySiteLayout();
  std::vector<KeyBinding> Bindings() const;
  void ImageModeRule();
  void ZeroStockRule();
  void AliasRule();
  void SaleTypeRule();
  void KeepRules();
  void Open(SubDialog which);

  std::array<QWidget*, RowCount> rows_{};
  std::array<QPointer<QDialog>, SubDialogCount> subDialogs_;
};

}  // namespace velmora::ui
