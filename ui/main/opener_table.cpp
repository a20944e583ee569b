// The opener rows as the window's option groups list them; the dialogs still to come have no
// factory yet, so their buttons stay disabled.
#include "ui/main/opener_table.h"

#include "foundation/core/files.h"
#include "ui/controls/form_helpers.h"
#include "ui/image_options/logo_image_fail_form.h"
#include "ui/image_options/logo_order_option_form.h"
#include "ui/image_options/rename_form.h"
#include "ui/image_options/sale_option_form.h"
#include "ui/item_options/addr_mgr_form.h"
#include "ui/item_options/edit_num_form.h"
#include "ui/item_options/edit_price_form.h"
#include "ui/desc_options/desc_image_fail_form.h"
#include "ui/desc_options/desc_image_option_form.h"
#include "ui/desc_options/desc_option_form.h"
#include "ui/desc_options/image_range_form.h"
#include "ui/desc_options/replace_option_form.h"
#include "ui/desc_options/save_image_form.h"
#include "ui/item_options/set_detail_form.h"
#include "ui/main/add_baby_form.h"
#include "ui/main/data_module.h"
#include "ui/main/main_form.h"
#include "ui/options/add_detail_form.h"
#include "ui/options/finish_sound_form.h"
#include "ui/options/options_page.h"
#include "ui/options/set_option_form.h"
#include "ui/options/set_proxy_form.h"
#include "ui/templates/batch_edit_desc_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <cstring>

namespace velmora::ui {

namespace {

// Factory for a dialog whose constructor takes only its parent: each call of the returned function
// makes a new Form parented to the main window.
template <class Form>
std::function<QDialog*(const OpenerContext&)> Make() {
  return [](const OpenerContext& c) -> QDialog* { return new Form(&c.window); };
}

}  // namespace

// A function-local static built on the first call, so every OpenerTable and RowOf see one order; a
// row's index here is also its slot in each table's dialogs_ vector.
const std::vector<OpenerRow>& OpenerRows() {
  static const std::vector<OpenerRow> rows = {
      {"Button3", "TSetDetailFrm", 0, nullptr,
       [](const OpenerContext& c) -> QDialog* { return new TSetDetailFrm(c.dm.Adc.get(), &c.window); }},
      {"Button4", "TAddDetailFrm", 0, nullptr, Make<TAddDetailFrm>()},
      {"Button9", "TSetOptionFrm", 0, nullptr, Make<TSetOptionFrm>()},
      {"Button5", "TSetProxyFrm", 0, nullptr, Make<TSetProxyFrm>()},
      {"PriceBtn", "TEditPriceFrm", 1, u"修改库存属性价格（拍拍助理库存属性页面))", Make<TEditPriceFrm>()},
      {"NumberBtn", "TEditNumFrm", 1, u"修改库存属性数量（拍拍助理库存属性页面))", Make<TEditNumFrm>()},
      {"SaleOptbtn", "TSaleOptionFrm", 0, nullptr, Make<TSaleOptionFrm>()},
      {"DownImageBtn", "TDownImageFrm", 0, nullptr, Make<TDownImageFrm>()},
      {"SaveImageBtn", "TSaveImageFrm", 0, nullptr, Make<TSaveImageFrm>(),
       [](QDialog& d, const OpenerContext& c) {
         // Runs on every open, so a dialog already made still gets the current save file's base
         // name without extension, e.g. a save file ending in csv01021530.csv gives csv01021530.
         static_cast<TSaveImageFrm&>(d).SetSaveFileName(BaseNameNoExt(c.window.SaveFileText()));
       }},
      {"ReplaceOptionBtn", "TReplaceOptionFrm", 0, nullptr, Make<TReplaceOptionFrm>()},
      {"RenameImageBtn", "TRenameImageFrm", 0, nullptr, Make<TRenameImageFrm>()},
      {"DescFailOptionBtn", "TDescImageFailFrm", 0, nullptr, Make<TDescImageFailFrm>()},
      {"DownImageOptionBtn", "TDescImageOptionFrm", 0, nullptr, Make<TDescImageOptionFrm>()},
      {"LogoFailOptionBtn", "TLogoImageFailFrm", 0, u"商品主图 下载选项", Make<TLogoImageFailFrm>()},
      {"RenameTbiBtn", "TRenameTbiFrm", 0, u"商品主图 命名选项", Make<TRenameTbiFrm>()},
      {"LogoOrderOptionBtn", "TLogoOrderOptionFrm", 0, u"宝贝主图 排序选项", Make<TLogoOrderOptionFrm>()},
      {"Button7", "TEditPriceFrm", 0, u"修改价格（拍拍助理基本信息页面))", Make<TEditPriceFrm>()},
      {"Button6", "TEditNumFrm", 0, u"修改数量（拍拍助理基本信息页面))", Make<TEditNumFrm>()},
      {"EditDescBtn", "TBatchEditDescFrm", 0, nullptr, Make<TBatchEditDescFrm>()},
      {"DeleteImageBtn", "TDeleteImageFrm", 0, nullptr, Make<TDeleteImageFrm>()},
      {"btnOtherOption", "TDescOptionFrm", 0, nullptr, Make<TDescOptionFrm>()},
      {"btnSoundOption", "TFinishSoundFrm", 0, nullptr, Make<TFinishSoundFrm>()},
      {"AddBtn", "TAddBabyFrm", 0, nullptr,
       [](const OpenerContext& c) -> QDialog* { return new TAddBabyFrm(c.window, c.dm); }},
      {"AddrMgrItem", "TAddrMgrFrm", 0, nullptr,
       [](const OpenerContext& c) -> QDialog* { return new TAddrMgrFrm(c.window.AddressCmb, &c.window); }},
  };
  return rows;
}

// A linear search by object name that returns the first match, or rows.size() when no row matches;
// Open and Dialog use at(), which throws for that value.
size_t OpenerTable::RowOf(const char* control) {
  const auto& rows = OpenerRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (std::strcmp(rows[i].control, control) == 0) return i;
  return rows.size();
}

// dialogs_ starts with one null slot per row; the table is a QObject child of the window, so Qt
// deletes it with the window.
OpenerTable::OpenerTable(TMainFrm& window, TDm& dm)
    : QObject(&window), context_{window, dm}, dialogs_(OpenerRows().size()) {}

// Each name is looked up first as a button, then as a menu action; a name found as neither is
// skipped without any message.
void OpenerTable::Connect() {
  const auto& rows = OpenerRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString name = QString::fromLatin1(rows[i].control);
    const bool landed = bool(rows[i].create);
    if (auto* button = context_.window.findChild<QAbstractButton*>(name)) {
      // Only buttons get this property, true when the row has no factory; actions are just enabled
      // or disabled.
      button->setProperty(kNoDialogYet, !landed);
      button->setEnabled(landed);
      // The lambda captures the row index, so every click goes through Open and reuses that row's
      // one dialog.
      if (landed) connect(button, &QAbstractButton::clicked, this, [this, i] { Open(i); });
    } else if (auto* action = context_.window.findChild<QAction*>(name)) {
      action->setEnabled(landed);
      if (landed) connect(action, &QAction::triggered, this, [this, i] { Open(i); });
    }
  }
}

QDialog* OpenerTable::Open(size_t index) {
  const OpenerRow& row = OpenerRows().at(index);
  if (!row.create) return nullptr;
  const QString caption = row.caption ? QString::fromUtf16(row.caption) : QString();
  const OpenerContext context = context_;
  // An existing dialog gets its hand-over here, before it is shown again; a QPointer whose dialog
  // was deleted reads as null, so the row counts as having no dialog.
  if (row.handOver && dialogs_[index]) row.handOver(*dialogs_[index], context);
  // Called only if ShowFormCaptioned needs a new dialog; that dialog gets the same hand-over an
  // existing one got above, before it is shown.
  const auto create = [&row, &context] {
    QDialog* made = row.create(context);
    if (row.handOver) row.handOver(*made, context);
    return made;
  };
  // The slot keeps what ShowFormCaptioned returns, shown with the row's caption (empty when the
  // row has none) and tag, so later opens reuse it.
  dialogs_[index] = ShowFormCaptioned(dialogs_[index], create, caption, row.tag);
  return dialogs_[index];
}

// Null before the row's first open or after its dialog is deleted; at() throws std::out_of_range
// for an index past the rows.
QDialog* OpenerTable::Dialog(size_t index) const { return dialogs_.at(index); }

}  // namespace velmora::ui
