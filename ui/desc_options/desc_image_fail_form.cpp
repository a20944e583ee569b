// The description-image failure dialog and its visibility table.
#include "ui/desc_options/desc_image_fail_form.h"

#include "foundation/core/site_code.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// Both retry counts are registered with AddNumberEdit using this value.
constexpr int kRetryFallback = 5;

// Which controls each failure choice shows.
struct Shown {
  // One flag per control, in table order. retryLabels drives both retry labels together.
  bool deleteHtml, retries, tryRetries, tryDeleteHtml, retryLabels;
  const char16_t* retryWord;
};
// Rows follow the combo's items in order, and the combo index picks the row. Adding an item to the
// combo needs a row here. Rows 0 and 3 differ in which count edit and which word follow the count.
constexpr Shown kShown[] = {
    {false, true, false, false, true, u"次，直到成功为止"},   // 重新下载
    {false, false, false, false, false, u"次，直到成功为止"},  // 保持不变
    {true, false, false, false, false, u"次，直到成功为止"},   // 删除图片
    {false, false, true, true, true, u"次，仍失败"},           // 重新下载，仍失败删除
};

}  // namespace

TDescImageFailFrm::TDescImageFailFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("DescImageFailFrm"));
  setWindowTitle(QStringLiteral("宝贝描述图片 下载失败选项"));
  TopMemo = MakeLabel(this, QStringLiteral("建议选择带删除代码的选项，上传时可避免出现盗链！"));
  FailDownloadCbb = MakeCombo(this, "FailDownloadCbb",
                              {QStringLiteral("重新下载"), QStringLiteral("保持不变"), QStringLiteral("删除图片"),
                               QStringLiteral("重新下载，仍失败删除")});
  Chk_DeleteHtml = MakeCheck(this, "Chk_DeleteHtml", QStringLiteral("同时删除对应的HTML源代码"));
  RepeatTimesLbl = MakeLabel(this, QStringLiteral("重试次数"), "RepeatTimesLbl");
  RepeatTimesEdt = MakeOptionNumberEdit(this, "RepeatTimesEdt", 0, 999);
  TryRepeatTimesEdt = MakeOptionNumberEdit(this, "TryRepeatTimesEdt", 0, 999);
  // The label starts with row 0's word until VisibilityRule runs.
  RepeatTimes1Lbl = MakeLabel(this, QString::fromUtf16(kShown[0].retryWord), "RepeatTimes1Lbl");
  Chk_TryDeleteHtml = MakeCheck(this, "Chk_TryDeleteHtml", QStringLiteral("删除HTML源代码"));
  AddNumberEdit(RepeatTimesEdt, kRetryFallback);
  AddNumberEdit(TryRepeatTimesEdt, kRetryFallback);
  // currentIndexChanged also fires when loading settings sets the index, so loaded values show the
  // right controls.
  connect(FailDownloadCbb, &QComboBox::currentIndexChanged, this, &TDescImageFailFrm::VisibilityRule);

  auto* choice = new QHBoxLayout;
  choice->addWidget(MakeLabel(this, QStringLiteral("无法下载的图片")));
  choice->addWidget(FailDownloadCbb, 1);
  auto* retry = new QHBoxLayout;
  // All six controls share one row; VisibilityRule decides which of them are visible.
  for (QWidget* w : std::initializer_list<QWidget*>{RepeatTimesLbl, RepeatTimesEdt, TryRepeatTimesEdt, RepeatTimes1Lbl,
                                                    Chk_TryDeleteHtml, Chk_DeleteHtml})
    retry->addWidget(w);
  retry->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(choice);
  layout->addLayout(retry);
  layout->addStretch(1);
  layout->addLayout(ButtonRow({HelpBtn, SaveBtn, ExitBtn}));
  resize(420, 163);

  bindings_ = {
      {FailDownloadCbb, QStringLiteral("DESCIMAGEFAIL.FailDownLoad"), BindKind::Index},
      {Chk_DeleteHtml, QStringLiteral("DESCIMAGEFAIL.DeleteHtml"), BindKind::Check},
      {RepeatTimesEdt, QStringLiteral("DESCIMAGEFAIL.RepeatTimes"), BindKind::Whole},
      {TryRepeatTimesEdt, QStringLiteral("DESCIMAGEFAIL.TryRepeatTimes"), BindKind::Whole},
      {Chk_TryDeleteHtml, QStringLiteral("DESCIMAGEFAIL.TryDeleteHtml"), BindKind::Check},
  };
}

QString TDescImageFailFrm::HelpPage() const { return DescImageHelpUrl(); }

void TDescImageFailFrm::SetSiteTexts() { setWindowTitle(ItemWord() + QStringLiteral("描述图片 下载失败选项")); }

void TDescImageFailFrm::ValuesToControls(const SettingsState& values) { BindingsToControls(bindings_, values); }

bool TDescImageFailFrm::ControlsToValues(SettingsState& values) { return BindingsToValues(bindings_, values); }

void TDescImageFailFrm::VisibilityRule() {
  const int index = FailDownloadCbb->currentIndex();
  // An index outside the table, such as -1 for no selection, uses row 1, which hides every
  // optional control.
  const Shown& s = kShown[index >= 0 && index < 4 ? index : 1];
  Chk_DeleteHtml->setVisible(s.deleteHtml);
  RepeatTimesEdt->setVisible(s.retries);
  TryRepeatTimesEdt->setVisible(s.tryRetries);
  Chk_TryDeleteHtml->setVisible(s.tryDeleteHtml);
  RepeatTimesLbl->setVisible(s.retryLabels);
  RepeatTimes1Lbl->setVisible(s.retryLabels);
  // Only the word after the count differs between rows 0 and 3.
  RepeatTimes1Lbl->setText(QString::fromUtf16(s.retryWord));
}

}  // namespace velmora::ui
