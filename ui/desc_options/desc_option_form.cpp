// The description options dialog: its binding table, the three rules and the silent save the
// jump address dialog uses.
#include "ui/desc_options/desc_option_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/desc_options/image_jump_option_form.h"
#include "ui/options/section_save.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// Passed with the source and destination width edits to AddNumberEdit below.
constexpr int kSourceWidthFallback = 790;
constexpr int kDestWidthFallback = 750;
}  // namespace

TDescOptionFrm::TDescOptionFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("DescOptionFrm"));
  setWindowTitle(QStringLiteral("宝贝描述其它选项设置"));
  TopMemo = MakeHintMemo(this);
  Chk_DeleteTableTag = MakeCheck(this, "Chk_DeleteTableTag", QString());
  mmo_DeleteTableTag = MakeHintMemo(this);
  mmo_DeleteTableTag->setObjectName(QStringLiteral("mmo_DeleteTableTag"));
  Chk_DeleteImageLink = MakeCheck(this, "Chk_DeleteImageLink", QStringLiteral("删除跳转链接(包含文字、图片跳转)"));
  Chk_DeleteFlashLink = MakeCheck(this, "Chk_DeleteFlashLink", QStringLiteral("删除Flash代码"));
  Chk_DeleteWangLink = MakeCheck(this, "Chk_DeleteWangLink", QStringLiteral("删除旺旺代码"));
  chk_DescDefineModule = MakeCheck(this, "chk_DescDefineModule", QString());
  chk_ImageLinkJump = MakeCheck(this, "chk_ImageLinkJump", QStringLiteral("将淘宝空间的图片链接加以处理"));
  // The "&D" in the caption makes Alt+D the button's Qt mnemonic.
  ImageJumpOptionBtn = new QPushButton(QStringLiteral("&D自定义"), this);
  ImageJumpOptionBtn->setObjectName(QStringLiteral("ImageJumpOptionBtn"));
  PressOnEnter(*ImageJumpOptionBtn);
  chk_ImageLinkReplace = MakeCheck(this, "chk_ImageLinkReplace",
                                   QStringLiteral("将图片链接关键词taobaocdn替换成alicdn，可防止上传出现盗用图片的错误"));
  chk_ImageChangeWidth = MakeCheck(this, "chk_ImageChangeWidth", QStringLiteral("图片img标签宽度为"));
  edt_ImageChangeWidth1 = MakeOptionNumberEdit(this, "edt_ImageChangeWidth1", 0, 100000);
  WidthLbl1 = MakeLabel(this, QStringLiteral("的代码，把宽度改为"));
  edt_ImageChangeWidth2 = MakeOptionNumberEdit(this, "edt_ImageChangeWidth2", 0, 100000);
  WidthLbl2 = MakeLabel(this, QStringLiteral("，并删除高度代码"));
  AddNumberEdit(edt_ImageChangeWidth1, kSourceWidthFallback);
  AddNumberEdit(edt_ImageChangeWidth2, kDestWidthFallback);

  // These connect to clicked, not toggled, so setChecked from ValuesToControls or
  // UncheckImageLinkJump never fires them; those callers run the rules themselves.
  connect(Chk_DeleteTableTag, &QCheckBox::clicked, this, &TDescOptionFrm::TableRule);
  connect(chk_ImageChangeWidth, &QCheckBox::clicked, this, &TDescOptionFrm::WidthRule);
  // The replace box also runs JumpRule as a click. Clicking it while the jump box is checked and
  // no address is usable shows the notice and opens the jump dialog too.
  connect(chk_ImageLinkJump, &QCheckBox::clicked, this, [this] { JumpRule(true); });
  connect(chk_ImageLinkReplace, &QCheckBox::clicked, this, [this] { JumpRule(true); });
  connect(ImageJumpOptionBtn, &QPushButton::clicked, this, &TDescOptionFrm::OpenImageJump);

  auto* jumpRow = new QHBoxLayout;
  jumpRow->addWidget(chk_ImageLinkJump);
  jumpRow->addWidget(ImageJumpOptionBtn);
  jumpRow->addStretch(1);
  auto* widthRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{chk_ImageChangeWidth, edt_ImageChangeWidth1, WidthLbl1,
                                                    edt_ImageChangeWidth2, WidthLbl2})
    widthRow->addWidget(w);
  widthRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addWidget(Chk_DeleteTableTag);
  layout->addWidget(mmo_DeleteTableTag);
  for (QCheckBox* box : {Chk_DeleteImageLink, Chk_DeleteFlashLink, Chk_DeleteWangLink, chk_DescDefineModule})
    layout->addWidget(box);
  layout->addLayout(jumpRow);
  layout->addWidget(chk_ImageLinkReplace);
  layout->addLayout(widthRow);
  layout->addStretch(1);
  layout->addLayout(ButtonRow({HelpBtn, SaveBtn, ExitBtn}));
  resize(654, 340);

  // BindingsToValues walks this table in order and stops at the first edit without a number. The
  // two width edits come last, so a bad width leaves every check box already copied.
  bindings_ = {
      {Chk_DeleteTableTag, QStringLiteral("DescOption.DeleteTableTag"), BindKind::Check},
      {Chk_DeleteImageLink, QStringLiteral("DescOption.DeleteImageLink"), BindKind::Check},
      {Chk_DeleteFlashLink, QStringLiteral("DescOption.DeleteFlashLink"), BindKind::Check},
      {Chk_DeleteWangLink, QStringLiteral("DescOption.DeleteWangLink"), BindKind::Check},
      {chk_DescDefineModule, QStringLiteral("DescOption.DescDefineModule"), BindKind::Check},
      {chk_ImageLinkJump, QStringLiteral("DescOption.ImageLinkJump"), BindKind::Check},
      {chk_ImageLinkReplace, QStringLiteral("DescOption.ImageLinkReplace"), BindKind::Check},
      {chk_ImageChangeWidth, QStringLiteral("DescOption.ImageChangeWidth"), BindKind::Check},
      {edt_ImageChangeWidth1, QStringLiteral("DescOption.ImageChangeWidth_Source"), BindKind::Whole},
      {edt_ImageChangeWidth2, QStringLiteral("DescOption.ImageChangeWidth_Dest"), BindKind::Whole},
  };
}

// QPointer gives null both before the dialog is first built and after it has been deleted.
TImageJumpOptionFrm* TDescOptionFrm::ImageJumpDialog() const { return jump_.data(); }

// The jump dialog goes first, while the box it may uncheck still stands.
TDescOptionFrm::~TDescOptionFrm() { delete jump_.data(); }

QString TDescOptionFrm::JumpNoticeText() {
  return QStringLiteral("选择该功能之前请先选择图片链接的处理方式，如选择通过个人网站跳转方式访问，请先设置网址。\r\n"
                        "点“确定”后将进入自定义选项！");
}

bool TDescOptionFrm::JumpAddressUsable() {
  // This reads the saved settings snapshot, not the jump dialog's controls, so an address counts
  // only once it has been saved.
  const auto& j = Settings().Snapshot()->IMAGEJUMPOPTION;
  // The default route is usable on its own; otherwise both the site and the file must be
  // non-empty.
  return j.ImageJump_UseDefault || (!j.ImageJumpSite.isEmpty() && !j.ImageJumpFile.isEmpty());
}

void TDescOptionFrm::SetSiteTexts() {
  const QString item = ItemWord();
  setWindowTitle(item + QStringLiteral("描述其它选项设置"));
  TopMemo->setText(QStringLiteral("这里提供下载") + item + QStringLiteral("描述其它常用选项。该功能未来升级可继续扩展，目前只提供部分选项。"));
  Chk_DeleteTableTag->setText(QStringLiteral("删除所有TABLE标签(") + item + QStringLiteral("描述源代码里面的表格标签)"));
  mmo_DeleteTableTag->setText(QStringLiteral("常见于“推荐窗口、团购模块、热卖") + item +
                              QStringLiteral("”，删除这些模块的同时，也可能会将正常展示的图片删除，使用后请看效果。"));
  chk_DescDefineModule->setText(QStringLiteral("下载") + item + QStringLiteral("描述自定义内容区"));
  // Sites other than these two keep whatever caption the box already has.
  if (SiteCode() == SiteTaobao)
    Chk_DeleteWangLink->setText(QStringLiteral("删除旺旺代码"));
  else if (SiteCode() == SitePaipai)
    Chk_DeleteWangLink->setText(QStringLiteral("删除QQ代码"));
}

// The rules run with clicked false, so loading values never shows the notice or opens the jump
// dialog.
void TDescOptionFrm::ValuesToControls(const SettingsState& values) {
  BindingsToControls(bindings_, values);
  TableRule();
  JumpRule(false);
  WidthRule();
}

bool TDescOptionFrm::ControlsToValues(SettingsState& values) { return BindingsToValues(bindings_, values); }

void TDescOptionFrm::ApplyRules() {
  TableRule();
  JumpRule(false);
  WidthRule();
}

void TDescOptionFrm::TableRule() { mmo_DeleteTableTag->setEnabled(Chk_DeleteTableTag->isChecked()); }

void TDescOptionFrm::WidthRule() {
  const bool on = chk_ImageChangeWidth->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{WidthLbl1, WidthLbl2, edt_ImageChangeWidth1, edt_ImageChangeWidth2})
    w->setEnabled(on);
}

// The button is updated before the early return, so it follows the box on every call.
void TDescOptionFrm::JumpRule(bool clicked) {
  // Any exception from the boxes or the dialog is swallowed here, so the click handler never lets
  // one out.
  try {
    ImageJumpOptionBtn->setEnabled(chk_ImageLinkJump->isChecked());
    // The notice appears only for a click that leaves the box checked with no usable address. For
    // example, ImageJump_UseDefault false and an empty ImageJumpFile give the info box, then the
    // jump dialog.
    if (!clicked || !chk_ImageLinkJump->isChecked() || JumpAddressUsable()) return;
    InfoBox(this, windowTitle(), JumpNoticeText());
    OpenImageJump();
  } catch (...) {
  }
}

void TDescOptionFrm::OpenImageJump() {
  try {
    // The factory builds the jump dialog with this form as its parent and hands it this form, so
    // the dialog can call UncheckImageLinkJump or SaveDescOptionSilently. The result is kept in
    // jump_ for ImageJumpDialog and the destructor.
    QDialog* shown = ShowFormCaptioned(
        jump_, [this]() -> QDialog* {
          auto* dialog = new TImageJumpOptionFrm(this);
          dialog->SetDescOptions(this);
          return dialog;
        },
        QString(), 0);
    jump_ = static_cast<TImageJumpOptionFrm*>(shown);
  } catch (...) {
  }
}

void TDescOptionFrm::UncheckImageLinkJump() {
  // setChecked emits no clicked signal, so JumpRule is called directly. With clicked false it only
  // disables the button and never reopens the dialog.
  chk_ImageLinkJump->setChecked(false);
  JumpRule(false);
}

void TDescOptionFrm::SaveDescOptionSilently() {
  try {
    // The save uses this dialog's selector and its ControlsToValues. A result other than Saved, or
    // any exception, shows the save-failed box; success shows nothing.
    const SectionSave result =
        SaveSection(Selector(), [this](SettingsState& values) { return ControlsToValues(values); });
    if (result != SectionSave::Saved) ErrorBox(this, windowTitle(), SaveFailedText());
  } catch (...) {
    ErrorBox(this, windowTitle(), SaveFailedText());
  }
}

}  // namespace velmora::ui
