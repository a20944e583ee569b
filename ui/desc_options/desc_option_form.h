// The clean-up applied to every item description: tables, jump links, Flash and contact code,
// the shop's custom areas, picture-store links through a jump page, the CDN keyword and a
// fixed image width. "&D自定义" opens the jump address dialog, which may switch the jump
// option off again when it closes.
#pragma once

#include "ui/desc_options/form_parts.h"
#include "ui/options/option_dialog.h"

#include <QPointer>

class QCheckBox;
class QLabel;

namespace velmora::ui {

class TImageJumpOptionFrm;

class TDescOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TDescOptionFrm(QWidget* parent = nullptr);
  ~TDescOptionFrm() override;

  QLabel* TopMemo;
  QCheckBox* Chk_DeleteTableTag;
  QLabel* mmo_DeleteTableTag;
  QCheckBox* Chk_DeleteImageLink;
  QCheckBox* Chk_DeleteFlashLink;
  QCheckBox* Chk_DeleteWangLink;
  QCheckBox* chk_DescDefineModule;
  QCheckBox* chk_ImageLinkJump;
  QPushButton* ImageJumpOptionBtn;
  QCheckBox* chk_ImageLinkReplace;
  QCheckBox* chk_ImageChangeWidth;
  grid::TDBNumberEditX* edt_ImageChangeWidth1;
  QLabel* WidthLbl1;
  grid::TDBNumberEditX* edt_ImageChangeWidth2;
  QLabel* WidthLbl2;

  // The jump address dialog, null before "&D自定义" first opened it.
  TImageJumpOptionFrm* ImageJumpDialog() const;
  // The copy and write of a save without the success box; the dialog stays as it is.
  void SaveDescOptionSilently();
  // The jump option unchecked, as the jump dialog does when it closes without an address.
  void UncheckImageLinkJump();

  static QString JumpNoticeText();
  // The jump address held in the settings values can be used.
  static bool JumpAddressUsable();

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 36; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpAnchor() const override { return QStringLiteral("Babydescribetheotheroption"); }

 private:
  void TableRule();
  void WidthRule();
  // The button follows the box; a click that leaves the box checked without a usable address
  // tells the user and opens the jump dialog.
  void JumpRule(bool clicked);
  void OpenImageJump();

  Bindings bindings_;
  QPointer<TImageJumpOptionFrm> jump_;
};

}  // namespace velmora::ui
