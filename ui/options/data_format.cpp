// The package-format items per site and the V4.X question.
#include "ui/options/data_format.h"

#include "foundation/core/site_code.h"
#include "ui/controls/prompt_service.h"

#include <QRadioButton>

namespace velmora::ui {

namespace {
const QString kV4Question = QStringLiteral(
    "由于淘宝助理升级，淘宝助理V4.X版数据格式已经逐渐被淘汰，多数类目的销售属性部分已经无法在5.X助理正常"
    "显示和上传，仍然需要下载旧版本数据吗？");
}  // namespace

// The site's own format comes first, and V5.X then V4.X follow. On Paipai the order is
// Paipai-2013, V5.X, V4.X, Alibaba; on Alibaba it is Alibaba, V5.X, V4.X, Paipai.
QStringList DataFormatItems() {
  const QString v5 = QStringLiteral("最新版本：淘宝助理V5.X版");
  const QString v4 = QStringLiteral("经典稳定版本：淘宝助理V4.X版");
  const QString pp = QStringLiteral("拍拍助理数据格式");
  const QString ali = QStringLiteral("阿里巴巴数据格式");
  switch (SiteCode()) {
    case SitePaipai: return {QStringLiteral("拍拍助理2013系列数据格式"), v5, v4, ali};
    case SiteAlibaba: return {ali, v5, v4, pp};
    default: return {v5, v4, pp, ali};
  }
}

// The position of V4.X in DataFormatItems: 2 on Paipai and Alibaba, 1 on every other site.
int V4FormatIndex() { return SiteCode() == SitePaipai || SiteCode() == SiteAlibaba ? 2 : 1; }

void FillDataFormatItems(const std::vector<QRadioButton*>& buttons) {
  const QStringList items = DataFormatItems();
  // The loop stops at the shorter list, so extra buttons keep their text and extra items go
  // unused.
  for (size_t i = 0; i < buttons.size() && int(i) < items.size(); ++i) buttons[i]->setText(items[int(i)]);
}

void ConfirmV4Format(QWidget* owner, const std::vector<QRadioButton*>& buttons) {
  // On No, the button one above V4.X is checked, which is V5.X on every site: index 0 by default,
  // index 1 on Paipai and Alibaba. The buttons must be in DataFormatItems order.
  if (!AskYesNo(owner, owner->window()->windowTitle(), PromptIcon::Information, kV4Question))
    buttons[size_t(V4FormatIndex() - 1)]->setChecked(true);
}

}  // namespace velmora::ui
