// The image link replace dialog and its three example links.
#include "ui/desc_options/replace_option_form.h"

#include "runtime/record/image_naming.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "ui/controls/form_helpers.h"
#include "ui/desc_options/desc_image_paths.h"
#include "ui/desc_options/form_parts.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// Used for the three example links: the user can select and copy them but not change them.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

TReplaceOptionFrm::TReplaceOptionFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("ReplaceOptionFrm"));
  setWindowTitle(QStringLiteral("替换宝贝描述图片链接选项"));
  TopMemo = MakeHintMemo(this);
  ReplaceTypeCmb = MakeCombo(this, "ReplaceTypeCmb", {QStringLiteral("本地地址"), QStringLiteral("指定域名空间")});
  ReplaceAddrlbl = MakeLabel(this, QStringLiteral("请输入域名空间文件夹地址"), "ReplaceAddrlbl");
  ReplaceAddrEdt = new QLineEdit(this);
  ReplaceAddrEdt->setObjectName(QStringLiteral("ReplaceAddrEdt"));
  ReplaceAddrEdt->installEventFilter(this);
  SourceEdt = ReadOnlyEdit(this, "SourceEdt");
  Realedt = ReadOnlyEdit(this, "Realedt");
  Replaceedt = ReadOnlyEdit(this, "Replaceedt");
  // The same order as ApplyRules: the address controls are switched first, then the examples are
  // rebuilt for the new type.
  connect(ReplaceTypeCmb, &QComboBox::currentIndexChanged, this, [this] {
    AddressRule();
    ExampleRule();
  });
  // textChanged also fires for setText, so loading a value or appending the slash on leaving
  // updates the examples too.
  connect(ReplaceAddrEdt, &QLineEdit::textChanged, this, &TReplaceOptionFrm::ExampleRule);

  auto* grid = new QGridLayout;
  // An empty caption marks the address row. It uses ReplaceAddrlbl, which AddressRule disables
  // together with the edit.
  const std::pair<QString, QWidget*> rows[] = {
      {QStringLiteral("选择图片空间类型"), ReplaceTypeCmb}, {QString(), ReplaceAddrEdt},
      {QStringLiteral("源代码图片链接："), SourceEdt},     {QStringLiteral("图片实际存放地址："), Realedt},
      {QStringLiteral("经过替换后链接："), Replaceedt}};
  int row = 0;
  for (const auto& [text, control] : rows) {
    grid->addWidget(text.isEmpty() ? ReplaceAddrlbl : MakeLabel(this, text), row, 0);
    grid->addWidget(control, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow({HelpBtn, SaveBtn, ExitBtn}));
  resize(640, sizeHint().height());
}

QString TReplaceOptionFrm::HelpPage() const { return DescImageHelpUrl(); }

void TReplaceOptionFrm::SetSiteTexts() {
  const QString item = ItemWord();
  setWindowTitle(QStringLiteral("替换") + item + QStringLiteral("描述图片链接选项"));
  TopMemo->setText(QStringLiteral("注意：这里只替换") + item +
                   QStringLiteral("描述的HTML源代码中图片的链接代码，并不会对图片本身有任何更动。如果选\r\n"
                                  "择了“域名空间”，请将图片从本地按照“替换后链接”的格式上传到您“输入域名空间的文件夹地址”。\r\n"
                                  "这里显示的“一(二)级文件夹”可以在“图片保存路径”设置，也可以选择忽略。\r\n"
                                  "默认是：一级文件夹为32位“随机码方式”，二级文件夹为“") +
                   item + QStringLiteral("编号”。"));
}

void TReplaceOptionFrm::ValuesToControls(const SettingsState& values) {
  // setCurrentIndex emits currentIndexChanged only if the index actually changes. AddressRule is
  // called below for the case where it stays the same.
  ReplaceTypeCmb->setCurrentIndex(values.ReplaceOption.ReplaceType);
  ReplaceAddrEdt->setText(values.ReplaceOption.ReplaceAddr);
  AddressRule();
}

bool TReplaceOptionFrm::ControlsToValues(SettingsState& values) {
  values.ReplaceOption.ReplaceType = ReplaceTypeCmb->currentIndex();
  values.ReplaceOption.ReplaceAddr = ReplaceAddrEdt->text();
  return true;
}

void TReplaceOptionFrm::ApplyRules() {
  // The source example is filled before the rules run, so ExampleRule always has it beside the
  // rebuilt links.
  SourceEdt->setText(SampleImageLink());
  AddressRule();
  ExampleRule();
}

void TReplaceOptionFrm::AddressRule() {
  // Index 1 is the web folder. With the local type (index 0), the address edit and its label are
  // disabled.
  const bool web = ReplaceTypeCmb->currentIndex() == 1;
  ReplaceAddrEdt->setEnabled(web);
  ReplaceAddrlbl->setEnabled(web);
}

void TReplaceOptionFrm::ExampleRule() {
  // The save dialog's levels as they are in effect, and the folder word of the last item run.
  const auto values = Settings().Snapshot();
  const LinkExamples e = LinkReplaceExamples(ReplaceAddrEdt->text(), values->SAVEIMAGE.DescImagefolderSelect,
                                             values->SAVEIMAGE.ImageSubfolder, DescImageFolderWord(false));
  Realedt->setText(e.local);
  // The real-location example is always the local path. The replaced link is the same local path
  // for the local type and the web address otherwise.
  Replaceedt->setText(ReplaceTypeCmb->currentIndex() == 0 ? e.local : e.web);
}

bool TReplaceOptionFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ReplaceAddrEdt && event->type() == QEvent::FocusOut) {
    // Leaving the edit for another control; switching windows is no leaving.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // These focus changes pass straight to the base filter, so no slash is appended.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
      return TOptionDialog::eventFilter(watched, event);
    try {
      // A web folder address always ends in "/".
      if (!ReplaceAddrEdt->text().endsWith(QLatin1Char('/'))) {
        ReplaceAddrEdt->setText(ReplaceAddrEdt->text() + QLatin1Char('/'));
        ExampleRule();
      }
    } catch (...) {
    }
  }
  // The event is never consumed here.
  return TOptionDialog::eventFilter(watched, event);
}

}  // namespace velmora::ui
