// The sale-property list dialogs on the option dialog protocol in its pure-list form.
#include "ui/image_options/sale_list_form.h"

#include "foundation/settings/settings_state.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// One row per list dialog. It holds everything that differs between the three: the object name,
// the selector, the settings list, the caption, the hint and the help anchor.
struct ListForm {
  const char* objectName;
  int selector;
  QStringList SettingsState::* list;
  const char16_t* caption;
  const char16_t* hint;
  const char* anchor;
};

// The rows must stay in SaleList's order (DeleteAlias, DeleteSpecialChar, DeleteSaleType), because
// FormOf indexes by the enum's integer value.
const ListForm kForms[] = {
    {"DeleteAliasFrm", 19, &SettingsState::DeleteAliasList, u"删除销售属性自定义名称",
     u"这里填写需要删除的销售属性自定义名称（别名），每行一个。例如源数据的颜色分类自定义了“颜色”、"
     u"“尺码”这样的名称，填写“颜色”和“尺码”之后，下载时这些自定义名称将被删除，只保留标准名称。",
     "DeleteAlias"},
    {"DeleteSpecialCharFrm", 20, &SettingsState::DeleteSpecialCharList, u"删除销售属性自定义名称特殊字符",
     u"这里填写需要从销售属性自定义名称里删除的特殊字符，每行一个。例如加号“+”、减号“-”、乘号“×”、"
     u"除号“÷”等字符可能导致上传失败，填写之后下载时将从自定义名称里删除这些字符。",
     "DeleteSpecialChar"},
    {"DeleteSaleTypeFrm", 21, &SettingsState::DeleteSaleTypeList, u"删除销售属性类型",
     u"这里填写需要删除的销售属性类型（名称），每行一个。例如下载的宝贝有“颜色分类”和“大小”，"
     u"而助理里面的类目没有“大小”这个销售属性，填写“大小”之后，下载时将删除该销售属性类型。",
     "DeleteSaleType"},
};

// There is no range check; the index is only valid for the three enumerators.
const ListForm& FormOf(SaleList list) { return kForms[int(list)]; }

}  // namespace

// Static, so openers can get the caption without building the form.
QString TSaleListFrm::CaptionOf(SaleList list) { return QString::fromUtf16(FormOf(list).caption); }

TSaleListFrm::TSaleListFrm(SaleList list, QWidget* parent) : TOptionDialog(parent), list_(list) {
  const ListForm& form = FormOf(list);
  setObjectName(QString::fromLatin1(form.objectName));
  setWindowTitle(CaptionOf(list));
  SaveBtn->setText(QStringLiteral("&S保 存"));
  Memo1 = MakeHintMemo(this);
  Memo1->setText(QString::fromUtf16(form.hint));
  DeleteMemo = new TListMemo(this);
  // The object name goes on the inner editor of the TListMemo.
  DeleteMemo->Memo->setObjectName(QStringLiteral("DeleteMemo"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addWidget(DeleteMemo, 1);
  layout->addLayout(buttons);
  resize(440, 400);
}

int TSaleListFrm::Selector() const { return FormOf(list_).selector; }

// The member pointer in the row picks the one settings list this instance edits. MemosToLists
// writes back to the same list.
void TSaleListFrm::ListsToMemos(const SettingsState& values) { DeleteMemo->SetLines(values.*FormOf(list_).list); }

void TSaleListFrm::MemosToLists(SettingsState& values) const { values.*FormOf(list_).list = DeleteMemo->Lines(); }

QString TSaleListFrm::HelpAnchor() const { return QString::fromLatin1(FormOf(list_).anchor); }

}  // namespace velmora::ui
