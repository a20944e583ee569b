// The title shuffle and cut dialog on the option dialog protocol; its preview goes through the
// same title operation as every downloaded title.
#include "ui/item_options/title_order_option_form.h"

#include "engine/steps/item_text.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/item_options/number_edits.h"
#include "grid/base/tools/text_memo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// Builds a named, read-only memo whose height fits the given number of text lines.
QPlainTextEdit* ReadOnlyMemo(QWidget* parent, const char* name, const QString& text, int lines) {
  auto* memo = new grid::TextMemo(text, parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  FitMemoLines(*memo, lines);
  return memo;
}

QComboBox* DirectionCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  // Index 0 counts from the left and index 1 from the right. The preview passes currentIndex() ==
  // 1 as the from-the-right flag.
  combo->addItems({QStringLiteral("左边算起"), QStringLiteral("右边算起")});
  return combo;
}

grid::TDBNumberEditX* PositionEdit(QWidget* parent, const char* name) {
  // The shuffle level and all four cut positions share this one kind of edit, with a range of 1 to
  // 999.
  return MakeNumberEdit(parent, name, 1, 999, 0, QStringLiteral("9999"));
}

// The whole number an edit's text gives; nothing for a text that is no number.
std::optional<int> TextNumber(const grid::TDBNumberEditX& edit) {
  int value = 0;
  // A text that is not a whole number gives nullopt instead of a default, so the caller can tell
  // it apart from a real value.
  if (!NumberEditInteger(edit, value)) return std::nullopt;
  return value;
}

}  // namespace

QString TTitleOrderOptionFrm::SampleTitle() {
  // The preview always runs on this fixed title, never on a downloaded one.
  return QStringLiteral("秋冬季新款气质修身毛呢连衣裙女长袖收腰显瘦打底美裙大码女装潮");
}

TTitleOrderOptionFrm::TTitleOrderOptionFrm(QWidget* parent)
    : TOptionDialog(parent),
      Memo1(MakeHintMemo(this)),
      chkTitleOutOrder(new QCheckBox(QStringLiteral("标题乱序，请选择乱序级别"), this)),
      edtTitleOutOrderLevel(PositionEdit(this, "edtTitleOutOrderLevel")),
      mmoTitleOutOrderTips(ReadOnlyMemo(
          this, "mmoTitleOutOrderTips",
          QStringLiteral("乱序级别为N时，在标题中随机选取N个位置，把标题分成N+1段，再按随机顺序重新组合。"
                         "有效的最高级别是标题的长度减1。级别越高，标题变化越大，可能影响搜索排名，不建议设置过高。"),
          4)),
      chkTitleCutDown(new QCheckBox(QStringLiteral("缩短标题，仅保留 从"), this)),
      cbbTitleCutDownSel1(DirectionCombo(this, "cbbTitleCutDownSel1")),
      edtTitleCutDownNum11(PositionEdit(this, "edtTitleCutDownNum11")),
      edtTitleCutDownNum12(PositionEdit(this, "edtTitleCutDownNum12")),
      cbbTitleCutDownSel2(DirectionCombo(this, "cbbTitleCutDownSel2")),
      edtTitleCutDownNum21(PositionEdit(this, "edtTitleCutDownNum21")),
      edtTitleCutDownNum22(PositionEdit(this, "edtTitleCutDownNum22")),
      mmoTitleCutTips(ReadOnlyMemo(
          this, "mmoTitleCutTips",
          QStringLiteral("例如：第一个范围是第1到第10个字符，第二个范围是第20到第30个字符，都从左边算起，"
                         "保留的部分可能是第1到第20个字符、第1到第30个、第10到第20个、第10到第30个或第5到第25个字符等，"
                         "长度和位置都是随机的。如果缩短后标题为空，则保持原标题不变。"),
          4)),
      mmoExample(ReadOnlyMemo(this, "mmoExample", QString(), 2)) {
  setObjectName(QStringLiteral("TitleOrderOptionFrm"));
  // The object names let each control be found by name.
  Memo1->setObjectName(QStringLiteral("Memo1"));
  chkTitleOutOrder->setObjectName(QStringLiteral("chkTitleOutOrder"));
  chkTitleCutDown->setObjectName(QStringLiteral("chkTitleCutDown"));
  // These are the seven pieces of text around the two cut ranges, in the index order the layouts
  // below use (0–2 on the first line, 3–6 on the second).
  for (const char16_t* text : {u"第（", u"<—>", u")个字符 <—> ", u"到", u"第（", u"<—>", u"）个字符"})
    CutLabels.push_back(new QLabel(QString::fromUtf16(text), this));

  const auto preview = [this] { ShowTitlePreview(); };
  // The preview follows the typing, and again once leaving an edit has applied its fallback.
  const std::pair<grid::TDBNumberEditX*, int> edits[] = {{edtTitleOutOrderLevel, 1},
                                                         {edtTitleCutDownNum11, 1},
                                                         {edtTitleCutDownNum12, 10},
                                                         {edtTitleCutDownNum21, 20},
                                                         {edtTitleCutDownNum22, 30}};
  for (const auto& [edit, fallback] : edits) {
    edit->OnChange = [this](grid::TCustomDBEditX*) { ShowTitlePreview(); };
    // Each edit gets two hooks. OnChange previews on every keystroke, and AddNumberEdit receives
    // the fallback together with the preview to run when leaving the edit.
    AddNumberEdit(edit, fallback, preview);
  }
  // clicked fires only for the user. The setChecked calls in ValuesToControls do not fire it, so
  // the enabling for loaded values comes from ApplyRules.
  connect(chkTitleOutOrder, &QCheckBox::clicked, this, [this] { ShuffleRule(); });
  connect(chkTitleCutDown, &QCheckBox::clicked, this, [this] { CutRule(); });
  for (QComboBox* combo : {cbbTitleCutDownSel1, cbbTitleCutDownSel2})
    connect(combo, &QComboBox::currentIndexChanged, this, preview);

  auto* shuffle = new QHBoxLayout;
  shuffle->addWidget(chkTitleOutOrder);
  shuffle->addWidget(edtTitleOutOrderLevel);
  shuffle->addStretch(1);
  auto* cutFrom = new QHBoxLayout;
  cutFrom->addWidget(chkTitleCutDown);
  cutFrom->addWidget(cbbTitleCutDownSel1);
  cutFrom->addWidget(CutLabels[0]);
  cutFrom->addWidget(edtTitleCutDownNum11);
  cutFrom->addWidget(CutLabels[1]);
  cutFrom->addWidget(edtTitleCutDownNum12);
  cutFrom->addWidget(CutLabels[2]);
  cutFrom->addStretch(1);
  auto* cutTo = new QHBoxLayout;
  // The second range line is indented by half the checkbox's width so it sits under the first
  // range.
  cutTo->addSpacing(chkTitleCutDown->sizeHint().width() / 2);
  cutTo->addWidget(CutLabels[3]);
  cutTo->addWidget(cbbTitleCutDownSel2);
  cutTo->addWidget(CutLabels[4]);
  cutTo->addWidget(edtTitleCutDownNum21);
  cutTo->addWidget(CutLabels[5]);
  cutTo->addWidget(edtTitleCutDownNum22);
  cutTo->addWidget(CutLabels[6]);
  cutTo->addStretch(1);
  auto* sample = new QLabel(QStringLiteral("修改过程请参考以下例子(原标题)：\n") + SampleTitle() +
                                QStringLiteral("\n修改后变为："),
                            this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // SaveBtn, ExitBtn and HelpBtn come from TOptionDialog and are only placed here.
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addLayout(shuffle);
  layout->addWidget(mmoTitleOutOrderTips);
  layout->addLayout(cutFrom);
  layout->addLayout(cutTo);
  layout->addWidget(mmoTitleCutTips);
  layout->addWidget(sample);
  layout->addWidget(mmoExample);
  layout->addLayout(buttons);
}

void TTitleOrderOptionFrm::SetSiteTexts() {
  // Clearing the flag stops previews until ValuesToControls has filled every control again.
  valuesLoaded_ = false;
  setWindowTitle(ItemWord() + QStringLiteral("标题 乱序和缩短功能"));
  Memo1->setText(QStringLiteral("更改") + ItemWord() +
                 QStringLiteral("标题的排列顺序或者缩短标题，都可以使您的") + ItemWord() +
                 QStringLiteral("上传不会出现类似于“检查到线上有相同的") + ItemWord() +
                 QStringLiteral("”等的错误，减少被各大平台判定为重复商品的几率，减少被扣分的可能。"));
}

// Setting the combos and edits can fire the preview hooks. valuesLoaded_ is still false during
// that, so no preview is built from half-loaded controls, and the flag is set only at the end.
void TTitleOrderOptionFrm::ValuesToControls(const SettingsState& values) {
  const auto& t = values.TITLEORDEROPTION;
  chkTitleOutOrder->setChecked(t.TitleOutOrder);
  edtTitleOutOrderLevel->SetText(QString::number(t.TitleOutOrderLevel));
  chkTitleCutDown->setChecked(t.TitleCutDown);
  cbbTitleCutDownSel1->setCurrentIndex(t.TitleCutDownSel1);
  cbbTitleCutDownSel2->setCurrentIndex(t.TitleCutDownSel2);
  edtTitleCutDownNum11->SetText(QString::number(t.TitleCutDownNum11));
  edtTitleCutDownNum12->SetText(QString::number(t.TitleCutDownNum12));
  edtTitleCutDownNum21->SetText(QString::number(t.TitleCutDownNum21));
  edtTitleCutDownNum22->SetText(QString::number(t.TitleCutDownNum22));
  valuesLoaded_ = true;
}

bool TTitleOrderOptionFrm::ControlsToValues(SettingsState& values) {
  auto& t = values.TITLEORDEROPTION;
  t.TitleOutOrder = chkTitleOutOrder->isChecked();
  // NumberOf reads the number edit's value when saving, whereas the preview uses TextNumber so it
  // can skip texts that are not numbers.
  t.TitleOutOrderLevel = NumberOf(*edtTitleOutOrderLevel);
  t.TitleCutDown = chkTitleCutDown->isChecked();
  t.TitleCutDownSel1 = cbbTitleCutDownSel1->currentIndex();
  t.TitleCutDownSel2 = cbbTitleCutDownSel2->currentIndex();
  t.TitleCutDownNum11 = NumberOf(*edtTitleCutDownNum11);
  t.TitleCutDownNum12 = NumberOf(*edtTitleCutDownNum12);
  t.TitleCutDownNum21 = NumberOf(*edtTitleCutDownNum21);
  t.TitleCutDownNum22 = NumberOf(*edtTitleCutDownNum22);
  // No value is rejected here.
  return true;
}

void TTitleOrderOptionFrm::ApplyRules() {
  // Each rule ends with a preview, so applying both rules builds the preview twice; the second one
  // shows.
  ShuffleRule();
  CutRule();
}

void TTitleOrderOptionFrm::ShuffleRule() {
  const bool on = chkTitleOutOrder->isChecked();
  edtTitleOutOrderLevel->setEnabled(on);
  // The tips memo is greyed out together with the level it explains.
  mmoTitleOutOrderTips->setEnabled(on);
  ShowTitlePreview();
}

void TTitleOrderOptionFrm::CutRule() {
  const bool on = chkTitleCutDown->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{cbbTitleCutDownSel1, cbbTitleCutDownSel2, edtTitleCutDownNum11,
                                                   edtTitleCutDownNum12, edtTitleCutDownNum21, edtTitleCutDownNum22,
                                                   mmoTitleCutTips})
    w->setEnabled(on);
  // The labels are disabled along with the cut controls, so the whole cut line greys out as one.
  for (QLabel* label : CutLabels) label->setEnabled(on);
  ShowTitlePreview();
}

void TTitleOrderOptionFrm::ShowTitlePreview() {
  // This returns before the first load and after SetSiteTexts, so nothing is drawn from controls
  // that have not been filled.
  if (!valuesLoaded_) return;
  const auto level = TextNumber(*edtTitleOutOrderLevel);
  const auto n11 = TextNumber(*edtTitleCutDownNum11), n12 = TextNumber(*edtTitleCutDownNum12);
  const auto n21 = TextNumber(*edtTitleCutDownNum21), n22 = TextNumber(*edtTitleCutDownNum22);
  // A text that is no number yet (typing under way) leaves the preview as it is.
  if (!level || !n11 || !n12 || !n21 || !n22) return;
  std::optional<QRandomGenerator> seeded;
  // A fresh generator with the same seed is made for each preview, so with a seed set the same
  // controls always give the same result text.
  if (previewSeed_) seeded.emplace(*previewSeed_);
  QString result;
  // The second range goes before the first: n22, n21 and the second direction, then n12, n11 and
  // the first direction, then the level. Passing null when there is no seed leaves the choice of
  // generator to ShuffleTitle.
  ShuffleTitle(SampleTitle(), chkTitleOutOrder->isChecked(), chkTitleCutDown->isChecked(), result, *n22, *n21,
               cbbTitleCutDownSel2->currentIndex() == 1, *n12, *n11, cbbTitleCutDownSel1->currentIndex() == 1, *level,
               seeded ? &*seeded : nullptr);
  mmoExample->setPlainText(result);
}

}  // namespace velmora::ui
