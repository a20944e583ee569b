// The template list dialog: rows placed at a fixed pitch inside a scroll box (widened where the
// font needs it, so labels and buttons stay whole), and the add, edit, delete and move flows.
#include "ui/templates/batch_edit_desc_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/desc_templates.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/templates/edit_desc_form.h"
#include "ui/templates/template_texts.h"
#include "grid/base/tools/text_memo.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora::ui {

namespace {
// Asked before each delete; No leaves the list untouched.
const QString kDeleteQuestion =
    QStringLiteral("删除模板会将该模板的所有描述编辑内容都删除，是否继续？");

// The form's figures at its own font; the dialog widens them where its font needs more.
constexpr int kRowPitch = 40;
constexpr int kAddNewTop = 8;
constexpr int kAddNewWidth = 209;
constexpr int kLabelLeft = 10;
// The buttons' first column starts here unless a label is wider, as BuildRows decides.
constexpr int kEditLeft = 149;
constexpr int kButtonWidth = 60;
constexpr int kButtonGap = 14;
constexpr int kLabelGap = 8;
}  // namespace

// The order matters: the font, then the widgets, the metrics, the reload and the rows, and only
// then the window size, the error box and the read listener.
TBatchEditDescFrm::TBatchEditDescFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("宝贝描述 批量编辑 模板选择"));
  // Set before the children exist so that they measure themselves in it. Where the face is
  // missing the font matcher picks another; the serif hint leads it to a Song-style CJK face.
  QFont songFace(QStringLiteral("宋体"));
  songFace.setPixelSize(15);
  songFace.setStyleHint(QFont::Serif);
  setFont(songFace);

  auto* note = new grid::TextMemo(this);
  note->setObjectName(QStringLiteral("NoteMemo"));
  note->setReadOnly(true);
  note->setFrameShape(QFrame::NoFrame);
  note->setFocusPolicy(Qt::NoFocus);
  note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  note->setStyleSheet(QStringLiteral("QPlainTextEdit { color: blue; background: transparent; }"));
  note->setPlainText(QStringLiteral(
      "这里可以添加多个宝贝描述批量编辑的模板，每个模板可以从多种编辑方式里面选择一种，多个模板可以随便"
      "调整顺序，比如可以先用普通替换，再首尾去除内容，然后首尾添加内容，具体请根据实际情况设置。"));
  // The note is four text lines high plus 12 px, with its scroll bar off.
  note->setFixedHeight(note->fontMetrics().lineSpacing() * 4 + 12);

  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  // The vertical bar always takes its width, whether or not the rows overflow.
  ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // content_ has no parent until setWidget, where the scroll area takes ownership of it.
  content_ = new QWidget;
  btnAddNew = new QPushButton(QStringLiteral("点击按钮可以增加新的模板"), content_);
  btnAddNew->setObjectName(QStringLiteral("btnAddNew"));
  PressOnEnter(*btnAddNew);
  ScrollBox->setWidget(content_);

  Button1 = new QPushButton(QStringLiteral("&H帮  助"), this);
  Button2 = new QPushButton(QStringLiteral("&T退  出"), this);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(Button1);
  bottom->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addWidget(ScrollBox, 1);
  layout->addLayout(bottom);

  connect(btnAddNew, &QPushButton::clicked, this, [this] { EditTemplate(QString()); });
  connect(Button1, &QPushButton::clicked, this, [this] {
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + HelpPageUrl() + QStringLiteral("#Babydescribebulkedit")));
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // BuildRows reads buttonWidth_, pitch_ and the add button's size, so this must run first.
  ComputeMetrics();
  // A failed reload or a throwing BuildRows both lead to the single error box shown after the
  // resize.
  bool ok = session_.Reload();
  try {
    BuildRows();
  } catch (...) {
    ok = false;
  }
  // The width is at least 464 px, or the content width plus 40; the height is 362.
  resize(std::max(464, content_->width() + 40), 362);
  if (!ok) ErrorBox(this, windowTitle(), InitFailedText());
  // A read of the settings (the restore of the defaults) may replace the list: the rows follow
  // once the read is over, and never when this dialog read it itself.
  readListener_ = Settings().AddReadListener([this] {
    // Queued, so the rows are rebuilt after the read returns; any exception is swallowed so the
    // listener never throws.
    QMetaObject::invokeMethod(this, [this] {
      try {
        FollowStore();
      } catch (...) {
      }
    }, Qt::QueuedConnection);
  });
}

// Removing the listener keeps later reads from reaching a destroyed dialog.
TBatchEditDescFrm::~TBatchEditDescFrm() { Settings().RemoveReadListener(readListener_); }

void TBatchEditDescFrm::ComputeMetrics() {
  int buttonHeight = 0;
  for (const char16_t* caption : {u"修改", u"删除", u"向下", u"向上"}) {
    QPushButton probe(QString::fromUtf16(caption));
    // buttonWidth_ is a running maximum over the four captions' hinted widths and is never below
    // 60.
    buttonWidth_ = std::max({buttonWidth_, kButtonWidth, probe.sizeHint().width()});
    buttonHeight = std::max(buttonHeight, probe.sizeHint().height());
  }
  // A 34 px button gives a 44 px pitch, while a 28 px button keeps the 40 px pitch.
  pitch_ = std::max(kRowPitch, buttonHeight + 10);
  firstTop_ = kAddNewTop;
  labelLeft_ = kLabelLeft;
  buttonStep_ = buttonWidth_ + kButtonGap;
  // The add button is at least 209 px wide and takes the tallest caption's height, which BuildRows
  // then uses for every row button.
  btnAddNew->resize(std::max(kAddNewWidth, btnAddNew->sizeHint().width()), buttonHeight);
  btnAddNew->move(labelLeft_, firstTop_);
}

void TBatchEditDescFrm::RemoveAllRows() {
  // The clicked button may be one of them: freed once its click has returned.
  for (const Row& row : std::as_const(rows_)) {
    for (QWidget* w : {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.edit),
                       static_cast<QWidget*>(row.remove), static_cast<QWidget*>(row.up),
                       static_cast<QWidget*>(row.down)}) {
      // up and down stay null on the first and last rows, so they are skipped here.
      if (!w) continue;
      w->hide();
      w->deleteLater();
    }
  }
  rows_.clear();
  // Puts the add button back at the top, where BuildRows starts placing rows.
  btnAddNew->move(labelLeft_, firstTop_);
}

void TBatchEditDescFrm::BuildRows() {
  RemoveAllRows();
  const QStringList names = session_.RowNames();
  const int buttonHeight = btnAddNew->height();
  // The buttons stand where the form has them unless a label needs more room.
  int widestLabel = 0;
  for (const QString& name : names)
    if (const TEditDescInfo* t = session_.Find(name))
      widestLabel = std::max(widestLabel, fontMetrics().horizontalAdvance(t->Tips));
  // A widest label of 160 px gives 10+160+8 = 178, so the buttons move right; a 100 px label gives
  // 118, so they stay at 149.
  editLeft_ = std::max(kEditLeft, labelLeft_ + widestLabel + kLabelGap);
  for (int i = 0; i < names.size(); ++i) {
    const TEditDescInfo* t = session_.Find(names[i]);
    // A name with no template is skipped, and because the add button does not move for it, it
    // leaves no gap.
    if (!t) continue;
    // Each row takes the add button's current y, and the add button then moves one pitch down; at
    // pitch 40 the rows stand at 8, 48, 88, and so on.
    const int top = btnAddNew->y();
    const bool first = i == 0, last = i == names.size() - 1;
    Row row;
    row.name = names[i];
    row.label = new QLabel(t->Tips, content_);
    row.label->adjustSize();
    // The label is centred vertically on the button height.
    row.label->move(labelLeft_, top + (buttonHeight - row.label->height()) / 2);
    auto button = [&](const char16_t* caption, int column, auto handler) {
      auto* b = new QPushButton(QString::fromUtf16(caption), content_);
      PressOnEnter(*b);
      b->setGeometry(editLeft_ + column * buttonStep_, top, buttonWidth_, buttonHeight);
      const QString name = row.name;
      // The row's name is captured by value, so the click acts on the name current at build time
      // even after row goes out of scope.
      connect(b, &QPushButton::clicked, this, [this, name, handler] { (this->*handler)(name); });
      b->show();
      return b;
    };
    row.edit = button(u"修改", 0, &TBatchEditDescFrm::EditTemplate);
    row.remove = button(u"删除", 1, &TBatchEditDescFrm::DeleteTemplate);
    // The columns are edit 0, delete 1, down 2 and up 3; the last row has no down, so its up takes
    // column 2, and the first row has no up.
    if (!last) {
      auto* b = new QPushButton(QStringLiteral("向下"), content_);
      PressOnEnter(*b);
      b->setGeometry(editLeft_ + 2 * buttonStep_, top, buttonWidth_, buttonHeight);
      connect(b, &QPushButton::clicked, this, [this, name = row.name] { MoveTemplate(name, false); });
      b->show();
      row.down = b;
    }
    if (!first) {
      auto* b = new QPushButton(QStringLiteral("向上"), content_);
      PressOnEnter(*b);
      b->setGeometry(editLeft_ + (last ? 2 : 3) * buttonStep_, top, buttonWidth_, buttonHeight);
      connect(b, &QPushButton::clicked, this, [this, name = row.name] { MoveTemplate(name, true); });
      b->show();
      row.up = b;
    }
    row.label->show();
    rows_.append(row);
    btnAddNew->move(labelLeft_, top + pitch_);
  }
  // With editLeft_ at 149 and a 74 px step, the width is 149+296+10 = 455 px; the height runs to
  // the add button's bottom plus the top margin.
  content_->resize(std::max(editLeft_ + 4 * buttonStep_, labelLeft_ + btnAddNew->width()) + labelLeft_,
                   btnAddNew->y() + btnAddNew->height() + firstTop_);
}

// Returns true only when the store changed and the rows were rebuilt; callers then stop, so a
// click on a row that may be stale does nothing.
bool TBatchEditDescFrm::FollowStore() {
  if (!session_.StoreChanged()) return false;
  session_.Reload();
  BuildRows();
  return true;
}

void TBatchEditDescFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each show replaces the constructor's title with one built from ItemWord().
  setWindowTitle(ItemWord() + QStringLiteral("描述 批量编辑 模板选择"));
  FollowStore();
}

void TBatchEditDescFrm::SaveFailedBox() { ErrorBox(this, windowTitle(), SaveFailedText()); }

void TBatchEditDescFrm::EditTemplate(const QString& editName) {
  try {
    // Rows from a list read again behind the dialog are gone: the user sees the new ones first.
    if (FollowStore()) return;
    // An empty name means adding: AddNew makes the template, and Drop removes it again when the
    // editor is cancelled.
    const bool adding = editName.isEmpty();
    const QString name = adding ? session_.AddNew() : editName;
    const TEditDescInfo* t = session_.Find(name);
    if (!t) return;
    // The editor is made on first use and reused for every later edit.
    if (!editor_) editor_ = std::make_unique<TEditDescFrm>();
    editor_->SetTemplate(*t);
    editor_->hide();
    if (Prompts().RunModal(*editor_) != QDialog::Accepted) {
      if (adding) session_.Drop(name);
      return;
    }
    // The rows are rebuilt whether or not the save succeeded, and the error box follows a failed
    // save.
    const bool saved = session_.CommitEdit(name, editor_->Template());
    BuildRows();
    // After an add, the box scrolls to its end.
    if (adding) ScrollBox->verticalScrollBar()->setValue(ScrollBox->verticalScrollBar()->maximum());
    if (!saved) SaveFailedBox();
  } catch (...) {
    // Any exception is reported as a failed save.
    SaveFailedBox();
  }
}

void TBatchEditDescFrm::DeleteTemplate(const QString& name) {
  try {
    if (FollowStore()) return;
    if (!AskYesNo(this, windowTitle(), PromptIcon::Warning, kDeleteQuestion)) return;
    const bool saved = session_.Delete(name);
    BuildRows();
    if (!saved) SaveFailedBox();
  } catch (...) {
    SaveFailedBox();
  }
}

void TBatchEditDescFrm::MoveTemplate(const QString& name, bool upward) {
  try {
    if (FollowStore()) return;
    const DescTemplateSession::MoveResult result = session_.Move(name, upward);
    // None returns without a rebuild; any other result rebuilds the rows, and SaveFailed then
    // shows the error box.
    if (result == DescTemplateSession::MoveResult::None) return;
    BuildRows();
    if (result == DescTemplateSession::MoveResult::SaveFailed) SaveFailedBox();
  } catch (...) {
    SaveFailedBox();
  }
}

}  // namespace velmora::ui
