// The description-image options dialog: binding table, size ranges, the quality choice and the
// enabling of each row by its check box.
#include "ui/desc_options/desc_image_option_form.h"

#include "foundation/core/site_code.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// Qualities pair by position with kQualityItems, eight entries each.
constexpr int kQualities[] = {100, 90, 75, 60, 50, 40, 25, 10};
const QStringList kQualityItems = {QStringLiteral("最高"), QStringLiteral("相当高"), QStringLiteral("很高"),
                                   QStringLiteral("高"),   QStringLiteral("中"),     QStringLiteral("低"),
                                   QStringLiteral("很低"), QStringLiteral("相当低")};
const QStringList kCopyItems = {QStringLiteral("全部下载"), QStringLiteral("只下载第一张图片")};

// Widgets go left to right with a trailing stretch, so they keep their natural widths at the left.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch(1);
  return row;
}

}  // namespace

// Index 2 gives 75. Any index outside the table, including -1, gives the highest quality, 100.
int TDescImageOptionFrm::QualityOfItem(int index) {
  return index >= 0 && index < int(std::size(kQualities)) ? kQualities[index] : kQualities[0];
}

TDescImageOptionFrm::TDescImageOptionFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("DescImageOptionFrm"));
  setWindowTitle(QStringLiteral("宝贝描述图片 其它选项"));
  TopMemo = MakeHintMemo(this);
  chkRepairSuffix = MakeCheck(this, "chkRepairSuffix", QStringLiteral("自动修正图片的后缀名"));
  chkNoRepeatImage = MakeCheck(this, "chkNoRepeatImage", QStringLiteral("遇到已经存在的图片不再重复下载"));
  chkGuardImage = MakeCheck(this, "chkGuardImage",
                            QStringLiteral("开启图片防盗，保护描述中的图片，在浏览器访问的时候，您的图片不能被右键保存和复制"));
  lblGuardImage = MakeLabel(this,
                            QStringLiteral("不参与防盗保护的图片包括：宽度小于300的图片(一般都是推荐窗口的小图)、带有压缩宽度高\r\n"
                                           "度属性的图片(防盗要求图片保持原始大小，压缩了宽高的图片按原始大小显示会打乱描述模板)"),
                            "lblGuardImage");
  // These captions depend on the site's words and are filled in by SetSiteTexts.
  chkCopyTitleImage = MakeCheck(this, "chkCopyTitleImage", QString());
  cbbCopyTitleImage = MakeCombo(this, "cbbCopyTitleImage", kCopyItems);
  chkCopySaleImage = MakeCheck(this, "chkCopySaleImage", QString());
  cbbCopySaleImage = MakeCombo(this, "cbbCopySaleImage", kCopyItems);

  FitGroup = new QGroupBox(QStringLiteral("图片适配选项(只有选择了下载的图片才能进行适配)"), this);
  chkImageSize = MakeCheck(FitGroup, "chkImageSize", QStringLiteral("约束图片的尺寸(单位:像素px)"));
  // SizeLabels keeps this order (width minimum, maximum, height minimum, maximum), and the grid
  // below places them by index.
  for (const QString& text : {QStringLiteral("宽度最小"), QStringLiteral("最大"), QStringLiteral("高度最小"), QStringLiteral("最大")})
    SizeLabels << MakeLabel(FitGroup, text);
  edtMinWidth = MakeOptionNumberEdit(FitGroup, "edtMinWidth", 0, 100000);
  edtMaxWidth = MakeOptionNumberEdit(FitGroup, "edtMaxWidth", 0, 100000);
  edtMinHeight = MakeOptionNumberEdit(FitGroup, "edtMinHeight", 0, 100000);
  edtMaxHeight = MakeOptionNumberEdit(FitGroup, "edtMaxHeight", 0, 100000);
  chkDelImgWidthHeight = MakeCheck(FitGroup, "chkDelImgWidthHeight",
                                   QStringLiteral("对有缩放的图片删除其对应img标签里面的宽度、高度代码"));
  chkDelOutSize = MakeCheck(FitGroup, "chkDelOutSize", QStringLiteral("删除无法按比例缩放到上面输入范围内的图片和链接"));
  chkQuality = MakeCheck(FitGroup, "chkQuality", QStringLiteral("Jpg压缩品质"));
  cbbQualitySel = MakeCombo(FitGroup, "cbbQualitySel", kQualityItems);
  EdtQuality = MakeOptionNumberEdit(FitGroup, "EdtQuality", 1, 100);
  chkScale = MakeCheck(FitGroup, "chkScale", QStringLiteral("删除宽度、高度比例>x或者<(1/x)的图片，其中x="));
  EdtScale = MakeOptionNumberEdit(FitGroup, "EdtScale", 0, 100, true);
  chkLimitSize = MakeCheck(FitGroup, "chkLimitSize", QStringLiteral("图片文件小于"));
  edtLimitMinSize = MakeOptionNumberEdit(FitGroup, "edtLimitMinSize", 0, 1000000, true);
  LimitLbl1 = MakeLabel(FitGroup, QStringLiteral("KB、或者大于"));
  edtLimitMaxSize = MakeOptionNumberEdit(FitGroup, "edtLimitMaxSize", 0, 1000000, true);
  LimitLbl2 = MakeLabel(FitGroup, QStringLiteral("KB的将被删除"));

  // Each size edit registers its default value and a range check naming itself as the changed
  // edit, so the edit just changed is the one pulled back.
  AddNumberEdit(edtMinWidth, 0, [this] { SizeRangeRule(edtMinWidth, edtMinWidth, edtMaxWidth); });
  AddNumberEdit(edtMaxWidth, 750, [this] { SizeRangeRule(edtMaxWidth, edtMinWidth, edtMaxWidth); });
  AddNumberEdit(edtMinHeight, 0, [this] { SizeRangeRule(edtMinHeight, edtMinHeight, edtMaxHeight); });
  AddNumberEdit(edtMaxHeight, 100000, [this] { SizeRangeRule(edtMaxHeight, edtMinHeight, edtMaxHeight); });
  AddNumberEdit(EdtQuality, 100);
  AddNumberEdit(EdtScale, 8);
  AddNumberEdit(edtLimitMinSize, 2);
  AddNumberEdit(edtLimitMaxSize, 1536);
  // Only the user's choice sets the quality; typing a quality leaves the choice as it is.
  connect(cbbQualitySel, &QComboBox::activated, this,
          [this](int index) { EdtQuality->SetText(QString::number(QualityOfItem(index))); });

  // The size check box governs the four edits, their labels and the two checks that depend on
  // sizing.
  QList<QWidget*> sizeControls = {edtMinWidth, edtMaxWidth, edtMinHeight, edtMaxHeight, chkDelOutSize, chkDelImgWidthHeight};
  for (QLabel* l : SizeLabels) sizeControls << l;
  enabling_ = {
      {chkGuardImage, {lblGuardImage}},
      {chkCopyTitleImage, {cbbCopyTitleImage}},
      {chkCopySaleImage, {cbbCopySaleImage}},
      {chkImageSize, sizeControls},
      {chkQuality, {cbbQualitySel, EdtQuality}},
      {chkScale, {EdtScale}},
      {chkLimitSize, {edtLimitMinSize, edtLimitMaxSize, LimitLbl1, LimitLbl2}},
  };
  // clicked fires only on a user's click, so each check box here enables its own controls at once.
  // The lambda keeps its own copy of the control list.
  for (const auto& [box, controls] : enabling_) {
    connect(box, &QCheckBox::clicked, this, [box, controls] {
      for (QWidget* w : controls) w->setEnabled(box->isChecked());
    });
  }

  auto* sizes = new QGridLayout;
  sizes->addWidget(SizeLabels[0], 0, 0);
  sizes->addWidget(edtMinWidth, 0, 1);
  sizes->addWidget(SizeLabels[1], 0, 2);
  sizes->addWidget(edtMaxWidth, 0, 3);
  sizes->addWidget(SizeLabels[2], 1, 0);
  sizes->addWidget(edtMinHeight, 1, 1);
  sizes->addWidget(SizeLabels[3], 1, 2);
  sizes->addWidget(edtMaxHeight, 1, 3);
  // The fifth column absorbs extra width, keeping the size edits packed at the left.
  sizes->setColumnStretch(4, 1);
  // The size grid is indented under its check box.
  sizes->setContentsMargins(24, 0, 0, 0);
  auto* fit = new QVBoxLayout(FitGroup);
  fit->addWidget(chkImageSize);
  fit->addLayout(sizes);
  fit->addWidget(chkDelImgWidthHeight);
  fit->addWidget(chkDelOutSize);
  fit->addLayout(Row({chkQuality, cbbQualitySel, EdtQuality}));
  fit->addLayout(Row({chkScale, EdtScale}));
  fit->addLayout(Row({chkLimitSize, edtLimitMinSize, LimitLbl1, edtLimitMaxSize, LimitLbl2}));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addWidget(chkRepairSuffix);
  layout->addWidget(chkNoRepeatImage);
  layout->addWidget(chkGuardImage);
  layout->addWidget(lblGuardImage);
  layout->addLayout(Row({chkCopyTitleImage, cbbCopyTitleImage}));
  layout->addLayout(Row({chkCopySaleImage, cbbCopySaleImage}));
  layout->addWidget(FitGroup);
  layout->addLayout(ButtonRow({HelpBtn, SaveBtn, ExitBtn}));
  // The width is fixed and the height taken from the laid-out contents.
  resize(659, sizeHint().height());

  // Each row ties a control to a settings key and a value kind. The scale and file-size limits are
  // stored as Real, the other numbers as Whole.
  bindings_ = {
      {chkRepairSuffix, QStringLiteral("DESCIMAGEOPTION.RepairSuffix"), BindKind::Check},
      {chkNoRepeatImage, QStringLiteral("DESCIMAGEOPTION.NoRepeatImage"), BindKind::Check},
      {chkGuardImage, QStringLiteral("DESCIMAGEOPTION.UDGuardImage"), BindKind::Check},
      {cbbCopyTitleImage, QStringLiteral("DESCIMAGEOPTION.CopyTitleImageRange"), BindKind::Index},
      {chkCopyTitleImage, QStringLiteral("DESCIMAGEOPTION.CopyTitleImage"), BindKind::Check},
      {cbbCopySaleImage, QStringLiteral("DESCIMAGEOPTION.CopySaleImageRange"), BindKind::Index},
      {chkCopySaleImage, QStringLiteral("DESCIMAGEOPTION.CopySaleImage"), BindKind::Check},
      {chkImageSize, QStringLiteral("DESCIMAGEOPTION.UDImageSize"), BindKind::Check},
      {edtMinWidth, QStringLiteral("DESCIMAGEOPTION.UDMinWidth"), BindKind::Whole},
      {edtMaxWidth, QStringLiteral("DESCIMAGEOPTION.UDMaxWidth"), BindKind::Whole},
      {edtMinHeight, QStringLiteral("DESCIMAGEOPTION.UDMinHeight"), BindKind::Whole},
      {edtMaxHeight, QStringLiteral("DESCIMAGEOPTION.UDMaxHeight"), BindKind::Whole},
      {chkDelImgWidthHeight, QStringLiteral("DESCIMAGEOPTION.UDDelImgWidthHeight"), BindKind::Check},
      {chkDelOutSize, QStringLiteral("DESCIMAGEOPTION.UDDelOutSize"), BindKind::Check},
      {chkQuality, QStringLiteral("DESCIMAGEOPTION.IsImageQuality"), BindKind::Check},
      {cbbQualitySel, QStringLiteral("DESCIMAGEOPTION.ImageQualitySel"), BindKind::Index},
      {EdtQuality, QStringLiteral("DESCIMAGEOPTION.ImageQuality"), BindKind::Whole},
      {chkScale, QStringLiteral("DESCIMAGEOPTION.IsImageScale"), BindKind::Check},
      {EdtScale, QStringLiteral("DESCIMAGEOPTION.ImageScale"), BindKind::Real},
      {chkLimitSize, QStringLiteral("DESCIMAGEOPTION.IsLimitSize"), BindKind::Check},
      {edtLimitMinSize, QStringLiteral("DESCIMAGEOPTION.LimitMinSize"), BindKind::Real},
      {edtLimitMaxSize, QStringLiteral("DESCIMAGEOPTION.LimitMaxSize"), BindKind::Real},
  };
}

QString TDescImageOptionFrm::HelpPage() const { return DescImageHelpUrl(); }

void TDescImageOptionFrm::SetSiteTexts() {
  const QString item = ItemWord();
  setWindowTitle(item + QStringLiteral("描述图片 其它选项"));
  // Every text that names the item is rebuilt from ItemWord, so it follows the current site.
  TopMemo->setText(QStringLiteral("这里提供下载") + item +
                   QStringLiteral("描述图片的其它常用选项。该功能未来升级可继续扩展，目前只提供部分选项。\r\n淘宝集市店") + item +
                   QStringLiteral("描述图片的尺寸最大宽度是750px，天猫是790px，从天猫下载到淘宝的") + item +
                   QStringLiteral("，软件可自动把宽度为790px的图片按比较缩放到750px。\r\n"
                                  "如果img标签里面宽度代码为790px，即使图片实际宽度为750px，也会按宽度790px显示，勾选删\r\n"
                                  "除img标签里面的宽度、高度代码，可以让图片按实际的宽高显示。\r\n"
                                  "Jpg压缩品质控制图片的清晰度，也可以左右图片的大小，默认为原图片的品质。\r\n"
                                  "图片宽高超过一定比例(太长或太宽)也可以删除，手机端宽高比>8或<(1/8)的图片默认删除。"));
  chkCopyTitleImage->setText(QStringLiteral("将“") + item + QStringLiteral("图片”下载一份到“") + item + QStringLiteral("描述图片”文件夹下"));
  chkCopySaleImage->setText(QStringLiteral("将“") + SalePropWord() + QStringLiteral("图片”下载一份到“") + item +
                            QStringLiteral("描述图片”文件夹下"));
}

void TDescImageOptionFrm::ValuesToControls(const SettingsState& values) {
  BindingsToControls(bindings_, values);
  // Loading sets check boxes without a click, so the enabling is applied here. Otherwise controls
  // would keep their old enabled state.
  ApplyRules();
}

bool TDescImageOptionFrm::ControlsToValues(SettingsState& values) { return BindingsToValues(bindings_, values); }

void TDescImageOptionFrm::ApplyRules() {
  // Enables each control from its check box's current state. The click handlers follow the same
  // rule.
  for (const auto& [box, controls] : enabling_)
    for (QWidget* w : controls) w->setEnabled(box->isChecked());
}

void TDescImageOptionFrm::SizeRangeRule(grid::TDBNumberEditX* changed, grid::TDBNumberEditX* min,
                                        grid::TDBNumberEditX* max) {
  int low = 0;
  int high = 0;
  // Nothing happens unless both edits hold integers and the maximum is below the minimum. With min
  // 800 and max 750, changing the min pulls it back to 750, while changing the max lifts it to
  // 800.
  if (!NumberEditInteger(*min, low) || !NumberEditInteger(*max, high) || high >= low) return;
  changed->SetText((changed == min ? max : min)->Text());
}

}  // namespace velmora::ui
