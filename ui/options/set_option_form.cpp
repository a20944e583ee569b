// The other-settings dialog on the option dialog protocol.
#include "ui/options/set_option_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "ui/controls/form_helpers.h"
#include "ui/options/data_format.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora::ui {

TSetOptionFrm::TSetOptionFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("SetOptionFrm"));
  setWindowTitle(QStringLiteral("其它选项设置"));
  TopMemo = MakeHintMemo(this);
  TopMemo->setText(QStringLiteral("这里的选项一般比较固定，一些选项按平常的使用习惯设置即可。"));
  auto* version = new QGroupBox(QStringLiteral("软件下载出来的数据格式，您是选择:"), this);
  auto* versionLayout = new QVBoxLayout(version);
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(version);
    versionLayout->addWidget(button);
    VersionRG.push_back(button);
    connect(button, &QRadioButton::clicked, this, [this, i] {
      // clicks_ is false only while ValuesToControls fills the radios, so the confirmation can
      // come up only for a click outside that fill, and only on the radio at V4FormatIndex().
      if (clicks_ && i == V4FormatIndex()) ConfirmV4Format(this, VersionRG);
    });
  }
  // The four format radios get their captions here, not at creation, and again on each
  // SetSiteTexts call.
  FillDataFormatItems(VersionRG);
  auto* close = new QGroupBox(QStringLiteral("您点击了关闭按钮，您是想:"), this);
  auto* closeLayout = new QVBoxLayout(close);
  // The order fixes the indices: 0 is the tray and 1 is quit, as ValuesToControls and
  // ControlsToValues read them.
  for (const QString& text : {QStringLiteral("隐藏到任务栏通知区域，不退出程序"), QStringLiteral("退出程序")}) {
    auto* button = new QRadioButton(text, close);
    closeLayout->addWidget(button);
    DoRG.push_back(button);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addWidget(version);
  layout->addWidget(close);
  layout->addLayout(buttons);
}

// Only the format captions are refilled; the close-box captions stay fixed.
void TSetOptionFrm::SetSiteTexts() { FillDataFormatItems(VersionRG); }

void TSetOptionFrm::ValuesToControls(const SettingsState& values) {
  clicks_ = false;
  DoRG[values.CLOSEINFO.MinWhenClose ? 0 : 1]->setChecked(true);
  const int index = PackageKindToRadio(values.OtherINFO.SaveDataType);
  // A negative index checks no format radio, so whichever radio was checked before stays checked.
  if (index >= 0) VersionRG[size_t(index)]->setChecked(true);
  clicks_ = true;
}

bool TSetOptionFrm::ControlsToValues(SettingsState& values) {
  // chosen stays -1 when no format radio is checked, and RadioToPackageKind receives -1 as it is.
  int chosen = -1;
  for (size_t i = 0; i < VersionRG.size(); ++i)
    if (VersionRG[i]->isChecked()) chosen = int(i);
  RadioToPackageKind(chosen, values);
  // The close box follows at once (the values are published); selector 38 does not write it,
  // the file learns it with the next save of all sections or of the close section.
  values.CLOSEINFO.MinWhenClose = DoRG[0]->isChecked();
  // No control of this dialog can fail, so SaveSection never reports CopyFailed for it.
  return true;
}

}  // namespace velmora::ui
