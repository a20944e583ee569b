// The list memo and its three buttons; files go through the form helpers in code page 936.
#include "ui/controls/list_memo.h"

#include "ui/controls/form_helpers.h"
#include "ui/controls/push_button_keys.h"
#include "grid/base/tools/text_memo.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

// Builds the memo above a right-aligned row of the three buttons; the memo takes all spare height.
TListMemo::TListMemo(QWidget* parent)
    : QWidget(parent),
      Memo(new grid::TextMemo(this)),
      ClearBtn(new QPushButton(QStringLiteral("&C清  空"), this)),
      ImportBtn(new QPushButton(QStringLiteral("&I导  入"), this)),
      ExportBtn(new QPushButton(QStringLiteral("&E导  出"), this)) {
  // Without wrapping, each list entry stays on one visible row.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ClearBtn, ImportBtn, ExportBtn}) {
    // Enter on a focused button clicks it once, even when the key is held, and the button never
    // becomes the dialog's automatic default.
    PressOnEnter(*b);
    buttons->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo, 1);
  layout->addLayout(buttons);
  connect(ClearBtn, &QPushButton::clicked, Memo, &QPlainTextEdit::clear);
  // Any exception from the import is dropped here, so it never propagates out through Qt's signal
  // dispatch; the export below does the same.
  connect(ImportBtn, &QPushButton::clicked, this, [this] {
    try {
      LoadTextFileDialog(*Memo);
    } catch (...) {
    }
  });
  connect(ExportBtn, &QPushButton::clicked, this, [this] {
    try {
      SaveTextFileDialog(*Memo);
    } catch (...) {
    }
  });
}

void TListMemo::SetLines(const QStringList& lines) { SetMemoLines(*Memo, lines); }

QStringList TListMemo::Lines() const { return MemoLines(*Memo); }

}  // namespace velmora::ui
