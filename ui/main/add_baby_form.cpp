// The add-items dialog. Lines are normalised for the check and the insert only; the memo keeps
// what the user typed.
#include "ui/main/add_baby_form.h"

#include "runtime/record/url_edits.h"
#include "runtime/worker/gui_bridge.h"
#include "foundation/core/site_code.h"
#include "foundation/site.h"
#include "foundation/store/item_rows.h"
#include "sites/site_dispatch.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"
#include "grid/base/tools/text_memo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

// The dialog is modeless; window_ and dm_ are references that must outlive it.
TAddBabyFrm::TAddBabyFrm(TMainFrm& window, TDm& dm) : QDialog(&window), window_(window), dm_(dm) {
  setModal(false);
  Label12 = new QLabel(this);
  AddMemo = new grid::TextMemo(this);
  AddMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  AddMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  AddMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ClearBtn = new QPushButton(QStringLiteral("&C清  空"), this);
  ImportBtn = new QPushButton(QStringLiteral("&I导  入"), this);
  AddaBtn = new QPushButton(QStringLiteral("&A添  加"), this);
  ExitBtn = new QPushButton(QStringLiteral("&T退  出"), this);
  ExportBtn = new QPushButton(QStringLiteral("&E导  出"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ClearBtn, ImportBtn, ExportBtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(AddaBtn);
  buttons->addWidget(ExitBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label12);
  layout->addWidget(AddMemo, 1);
  layout->addLayout(buttons);
  resize(640, 420);

  connect(ClearBtn, &QPushButton::clicked, AddMemo, &QPlainTextEdit::clear);
  connect(ImportBtn, &QPushButton::clicked, this, [this] { LoadTextFileDialog(*AddMemo); });
  connect(ExportBtn, &QPushButton::clicked, this, [this] { SaveTextFileDialog(*AddMemo); });
  connect(ExitBtn, &QPushButton::clicked, this, &QDialog::close);
  // Any exception from adding is shown in an error box and the dialog stays open with the memo
  // unchanged.
  connect(AddaBtn, &QPushButton::clicked, this, [this] {
    try {
      AddItems();
    } catch (...) {
      ErrorBox(this, ProductTitle(), CurrentExceptionText());
    }
  });
}

void TAddBabyFrm::showEvent(QShowEvent* event) {
  // The texts are rebuilt on each show because they include ItemWord.
  setWindowTitle(QStringLiteral("添加单个") + ItemWord() + QStringLiteral("下载链接"));
  Label12->setText(QStringLiteral("请输入要下载的") + ItemWord() + QStringLiteral("地址（一行一个") + ItemWord() +
                   QStringLiteral("地址）"));
  QDialog::showEvent(event);
}

void TAddBabyFrm::AddItems() {
  const QString title = ProductTitle();
  // A memo of blank lines holds no address either.
  if (AddMemo->toPlainText().trimmed().isEmpty()) {
    // Nothing is checked or inserted, and the user gets the address format hint.
    InfoBox(this, title, AddressFormatHint());
    return;
  }
  const QStringList lines = AddMemo->toPlainText().split(QLatin1Char('\n'));
  // Walked from the last line up, so the box names the lowest bad line.
  QStringList links;
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (lines[i].trimmed().isEmpty()) continue;
    // Each line is normalised before the check. The box shows the normalised text, and the memo
    // keeps what was typed.
    const QString link = NormalizeItemUrl(lines[i]);
    if (!IsItemUrl(link)) {
      InfoBox(this, title,
              AddressFormatHint() + QStringLiteral("\r\n\r\n当前错误的行内容：") + link +
                  QStringLiteral("\r\n当前错误的行 号：") + QString::number(i));
      return;
    }
    // Prepending while walking upward keeps the links in the memo's order.
    links.prepend(link);
  }
  QString error;
  const QString saveFile = window_.SaveFileText();
  // Without an Adc, lastId stays 0 and the failure box below is shown.
  const qint64 lastId = dm_.Adc ? AddListRows(*dm_.Adc, QStringLiteral("待定"), saveFile, links, error) : 0;
  // A positive id that comes with an error text still counts as a failure.
  if (lastId <= 0 || !error.isEmpty()) {
    InfoBox(this, title,
            error + QStringLiteral("\r\n请检查输入的") + ItemWord() + QStringLiteral("地址是否正确，") +
                QStringLiteral("请重试该功能，如果仍然出现该问题，请联系我们协助解决！"));
    return;
  }
  // The item list is requeried with the id of the last added row before the success box is shown
  // and the dialog closes.
  window_.Items().Requery(lastId, true);
  InfoBox(this, title, QStringLiteral("添加成功！"));
  close();
}

}  // namespace velmora::ui
