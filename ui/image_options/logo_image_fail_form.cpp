// The image size fallback dialog on the option dialog protocol.
#include "ui/image_options/logo_image_fail_form.h"

#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/image_options/dialog_parts.h"
#include "ui/image_options/key_bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// Size captions of rows 2 to 6 by site; row 1 is the original, row 7 the user's own size.
struct SizeCaptions {
  // Entry i is the caption of row i + 2.
  const char16_t* rows[5];
};
constexpr SizeCaptions kFormSizes{{u"下载720x720图片", u"下载640x640图片", u"下载460x460图片", u"下载400x400图片",
                                   u"下载200x200图片"}};
// The two empty entries hide rows 5 and 6 when SetSiteTexts picks this table.
constexpr SizeCaptions kPaipaiSizes{{u"下载300x300图片", u"下载200x200图片", u"下载80x80图片", u"", u""}};
constexpr SizeCaptions kJdSizes{{u"下载350x350图片", u"下载280x280图片", u"下载240x240图片", u"下载220x220图片",
                                 u"下载160x160图片"}};

// Indexed by the quality combo's item index.
constexpr int kQualities[] = {100, 90, 75, 60, 50, 40, 25, 10};

QString Key(bool sale, const char* name) {
  // For example, Key(false, "Image1Sel") gives "LOGOIMAGEFAI.LImage1Sel", and Key(true,
  // "Image1Sel") gives "SALEIMAGEFAI.SImage1Sel".
  return (sale ? QStringLiteral("SALEIMAGEFAI.S") : QStringLiteral("LOGOIMAGEFAI.L")) + QLatin1String(name);
}

}  // namespace

// Any choice outside 0..7, such as -1 from an empty combo, falls back to 100.
int QualityOfChoice(int choice) { return choice >= 0 && choice < 8 ? kQualities[choice] : kQualities[0]; }

TLogoImageFailFrm::TLogoImageFailFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("LogoImageFailFrm"));
  setWindowTitle(QStringLiteral("商品主图 下载选项"));
  TopMemo = MakeHintMemo(this);
  TopMemo->setText(QStringLiteral("请选择不同尺寸的图片，可选择多个，下载时将按照从上往下顺序\n"
                                  "执行，优先下载尺寸较大的图片，当某尺寸图片下载成功后即跳出\n"
                                  "该功能，继续下载下一张图片。"));
  auto* grid = new QGridLayout;
  for (int r = 0; r < kRows; ++r) {
    SizeRow& row = Rows[size_t(r)];
    const QByteArray n = QByteArray::number(r + 1);
    row.check = new QCheckBox(this);
    row.check->setObjectName(QString::fromLatin1("chkImage" + n));
    // Retries range from 0 to 999 per size.
    row.retry = MakeNumberEdit(this, ("edtImage" + n + "RT").constData(), 0, 999);
    auto* before = new QLabel(QStringLiteral("重试次数"), this);
    auto* after = new QLabel(QStringLiteral("次"), this);
    // SizeRule enables or disables these with the row's check box.
    row.enabledWithCheck = {row.retry, before, after};
    AddNumberEdit(row.retry, 1);
    // Column 1 stays empty except on the last row, which holds the user's own size edits.
    grid->addWidget(row.check, r, 0);
    grid->addWidget(before, r, 2);
    grid->addWidget(row.retry, r, 3);
    grid->addWidget(after, r, 4);
    // clicked fires after the check state has changed and only on a user's click, so SizeRule sees
    // the new state.
    connect(row.check, &QCheckBox::clicked, this, [this, r] { SizeRule(r); });
  }
  Rows[0].check->setText(QStringLiteral("下载原始图片"));
  Rows[6].check->setText(QStringLiteral("下载"));
  edtWidth = MakeNumberEdit(this, "edtMyImageSize1", 1, 10000);
  edtHeight = MakeNumberEdit(this, "edtMyImageSize2", 1, 10000);
  AddNumberEdit(edtWidth, DefaultLogoImageWidth());
  AddNumberEdit(edtHeight, DefaultLogoImageHeight());
  auto* times = new QLabel(QStringLiteral("x"), this);
  auto* picture = new QLabel(QStringLiteral("图片"), this);
  auto* ownSize = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{edtWidth, times, edtHeight, picture}) ownSize->addWidget(w);
  ownSize->addStretch(1);
  grid->addLayout(ownSize, kRows - 1, 1);
  grid->setColumnStretch(1, 1);
  // The width and height edits join the last row's list, so unticking that row disables them too.
  for (QWidget* w : std::initializer_list<QWidget*>{edtWidth, edtHeight, times, picture})
    Rows[kRows - 1].enabledWithCheck.push_back(w);

  cbbImageFailSel = new QComboBox(this);
  cbbImageFailSel->setObjectName(QStringLiteral("cbbImageFailSel"));
  cbbQualitySel = new QComboBox(this);
  cbbQualitySel->setObjectName(QStringLiteral("cbbQualitySel"));
  cbbQualitySel->addItems({QStringLiteral("源数据"), QStringLiteral("相当高"), QStringLiteral("很高"), QStringLiteral("高"),
                           QStringLiteral("中"), QStringLiteral("低"), QStringLiteral("很低"), QStringLiteral("相当低")});
  EdtQuality = MakeNumberEdit(this, "EdtQuality", 0, 100);
  AddNumberEdit(EdtQuality, -1);
  // Only a user's choice resets the quality text. ValuesToControls sets the enabling and the text
  // itself.
  connect(cbbQualitySel, &QComboBox::activated, this, [this] { QualityRule(); });

  auto* fail = new QHBoxLayout;
  fail->addWidget(new QLabel(QStringLiteral("当前图片仍然无法下载"), this));
  fail->addWidget(cbbImageFailSel);
  fail->addStretch(1);
  auto* quality = new QHBoxLayout;
  quality->addWidget(new QLabel(QStringLiteral("Jpg压缩品质"), this));
  quality->addWidget(cbbQualitySel);
  quality->addWidget(EdtQuality);
  quality->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(grid);
  layout->addLayout(fail);
  layout->addLayout(quality);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(460, sizeHint().height());
}

void TLogoImageFailFrm::SetSiteTexts() {
  // The sale-property variant keeps its opener's caption.
  if (Tag() == 0) setWindowTitle(ItemWord() + QStringLiteral("主图 下载选项"));
  const int site = SiteCode();
  // The site code picks one caption table, and any site other than the two listed uses the first.
  const SizeCaptions& sizes = site == SitePaipai ? kPaipaiSizes : site == SiteJd ? kJdSizes : kFormSizes;
  // Only rows 2 to 6 depend on the site; the original-size row and the own-size row are always
  // shown.
  for (int r = 1; r <= 5; ++r) {
    const QString caption = QString::fromUtf16(sizes.rows[r - 1]);
    const bool shown = !caption.isEmpty();
    if (shown) Rows[size_t(r)].check->setText(caption);
    Rows[size_t(r)].check->setVisible(shown);
    // Each hidden row hides its retry edit and labels along with the check box.
    for (QWidget* w : Rows[size_t(r)].enabledWithCheck) w->setVisible(shown);
  }
  // The selection is read before clear() so it survives the refill. A combo that was still empty
  // reads -1, which std::max turns into the first item.
  const int index = cbbImageFailSel->currentIndex();
  cbbImageFailSel->clear();
  if (site == SitePaipai)
    cbbImageFailSel->addItems({QStringLiteral("跳出下载当前") + ItemWord() + QStringLiteral("并继续下一个"),
                               QStringLiteral("跳过该图片并继续下载当前") + ItemWord()});
  else
    cbbImageFailSel->addItems({QStringLiteral("跳出下载当前宝贝并继续下一个"), QStringLiteral("跳过该图片并继续下载当前宝贝")});
  cbbImageFailSel->setCurrentIndex(std::max(index, 0));
}

std::vector<KeyBinding> TLogoImageFailFrm::Bindings() const {
  // The key names live as long as the table: the binding rows point into them.
  static const auto names = [] {
    std::array<std::vector<QByteArray>, 2> all;
    for (bool sale : {false, true}) {
      auto& v = all[sale ? 1 : 0];
      for (int r = 1; r <= kRows; ++r) {
        const QByteArray n = QByteArray::number(r);
        // Each row gives two names, Sel at 2r and RT at 2r+1. Row 3 (r = 2), for example, maps to
        // k[4] "…Image3Sel" and k[5] "…Image3RT".
        v.push_back(Key(sale, ("Image" + n + "Sel").constData()).toLatin1());
        v.push_back(Key(sale, ("Image" + n + "RT").constData()).toLatin1());
      }
      // These four names follow the 14 row names, at indexes 14 to 17.
      for (const char* k : {"MyImageSize1", "MyImageSize2", "ImageFailSel", "ImageQualitySel"})
        v.push_back(Key(sale, k).toLatin1());
    }
    return all;
  }();
  // Any non-zero Tag uses the sale-property keys.
  const auto& k = names[Tag() == 0 ? 0 : 1];
  std::vector<KeyBinding> bindings;
  for (int r = 0; r < kRows; ++r) {
    bindings.push_back({Rows[size_t(r)].check, k[size_t(2 * r)].constData(), BindKind::Check});
    bindings.push_back({Rows[size_t(r)].retry, k[size_t(2 * r + 1)].constData(), BindKind::Number});
  }
  bindings.push_back({edtWidth, k[14].constData(), BindKind::Number});
  bindings.push_back({edtHeight, k[15].constData(), BindKind::Number});
  bindings.push_back({cbbImageFailSel, k[16].constData(), BindKind::ComboIndex});
  bindings.push_back({cbbQualitySel, k[17].constData(), BindKind::ComboIndex});
  return bindings;
}

void TLogoImageFailFrm::ValuesToControls(const SettingsState& values) {
  const bool sale = Tag() != 0;
  edtWidth->SetTag(sale ? DefaultSaleImageWidth() : DefaultLogoImageWidth());
  edtHeight->SetTag(sale ? DefaultSaleImageHeight() : DefaultLogoImageHeight());
  BindingsToControls(Bindings(), values);
  // The edit is enabled only for a choice past 0.
  QualityEnabling();
  const int quality = sale ? values.SALEIMAGEFAI.SImageQuality : values.LOGOIMAGEFAI.LImageQuality;
  // A stored -1 (the first choice) shows as 100 in the disabled edit.
  EdtQuality->SetText(QString::number(quality == -1 ? 100 : quality));
  // When the stored values tick no row, the first call re-ticks row 1 and shows the info box. The
  // later calls then find a ticked row and only set enabling.
  for (int r = 0; r < kRows; ++r) SizeRule(r);
}

bool TLogoImageFailFrm::ControlsToValues(SettingsState& values) {
  if (!ControlsToBindings(Bindings(), values)) return false;
  // Choice 0 always stores -1, whatever the edit holds.
  const int quality = cbbQualitySel->currentIndex() == 0 ? -1 : NumberOf(*EdtQuality);
  (Tag() == 0 ? values.LOGOIMAGEFAI.LImageQuality : values.SALEIMAGEFAI.SImageQuality) = quality;
  return true;
}

void TLogoImageFailFrm::SizeRule(int row) {
  bool any = false;
  // The check is taken over all rows after the click, so unticking the last ticked row leaves any
  // false.
  for (const SizeRow& r : Rows) any = any || r.check->isChecked();
  SizeRow& r = Rows[size_t(row)];
  if (!any) {
    // Ticked again, the row is on with its controls.
    r.check->setChecked(true);
    for (QWidget* w : r.enabledWithCheck) w->setEnabled(true);
    InfoBox(this, windowTitle(), QStringLiteral("请至少选择下载一种尺寸的图片，否则图片将不会下载！"));
    return;
  }
  for (QWidget* w : r.enabledWithCheck) w->setEnabled(r.check->isChecked());
}

void TLogoImageFailFrm::QualityEnabling() { EdtQuality->setEnabled(cbbQualitySel->currentIndex() > 0); }

void TLogoImageFailFrm::QualityRule() {
  QualityEnabling();
  // Each user's choice overwrites the edit with its preset: choice 2 sets 75, and choice 0 sets
  // 100 in the now disabled edit.
  EdtQuality->SetText(QString::number(QualityOfChoice(cbbQualitySel->currentIndex())));
}

}  // namespace velmora::ui
