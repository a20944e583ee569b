// The image-jump address dialog: placeholder edits, the default-server switch and the check
// that keeps the description options dialog's jump option consistent on every close.
#include "ui/desc_options/image_jump_option_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/desc_options/desc_option_form.h"
#include "ui/desc_options/form_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// Dynamic property name for each edit's tag: 1 while it holds a user value, 0 while it shows its
// placeholder. EditTag reads it. ShowValue, ShowPlaceholder, Leave and the textEdited handler
// write it. An edit whose property was never set reads 0, because an invalid QVariant converts to
// 0.
const char* const kTag = "tag";

// Works on a copy of the edit's palette and changes only its Text role. The colour comes from the
// application palette for the given role. A placeholder is drawn in the application's placeholder
// colour and a user value in normal text colour, and every other role is left as it was.
void SetTextColour(QLineEdit* edit, QPalette::ColorRole role) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, QApplication::palette().color(role));
  edit->setPalette(palette);
}

}  // namespace

// Builds and lays out the controls and routes both edits' focus events through this dialog's
// eventFilter. Each edit's textEdited signal sets its tag, and the help button is moved over to
// OpenHelp. No stored values are shown here; ValuesToControls fills the edits later.
TImageJumpOptionFrm::TImageJumpOptionFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("ImageJumpOptionFrm"));
  setWindowTitle(QStringLiteral("将淘宝空间的图片链接加以处理 选项"));
  TopMemo = MakeHintMemo(this);
  TopMemo->setText(QStringLiteral("这个功能实质上是间接访问淘宝空间图片，通过外部网站跳转访问，这样可以避免上传宝贝时出现盗链问题\r\n"
                                  "，建议使用自己的网站，可控性高，我们会提供源码和使用方法，详情请点击右下角的“帮助”。请将代码\r\n"
                                  "复制到自己的网站并将图片跳转功能调试成功，然后将“网址+具备该功能的文件名”复制到下面，软件在\r\n"
                                  "下载过程将自动替换每个淘宝空间的图片链接。"));
  ImageJumpMmo = MakeHintMemo(this);
  ImageJumpMmo->setObjectName(QStringLiteral("ImageJumpMmo"));
  // The same host text that ShowPlaceholder puts into the site edit, so the worked example in the
  // hint matches the grey placeholder.
  const QString host = SitePlaceholder();
  ImageJumpMmo->setText(QStringLiteral("推荐使用自己的网站，请先确认网站上的跳转文件能正常显示图片。\r\n例如跳转文件的地址是 http://") +
                        host + QLatin1Char('/') + FilePlaceholder() + QStringLiteral("，则“网站：”填入 ") + host +
                        QStringLiteral("(可带或不带http://和www)，“具备跳转功能的文件名：”填入 ") + FilePlaceholder() +
                        QStringLiteral("。"));
  ImageJumpSiteLbl = MakeLabel(this, QStringLiteral("网站："), "ImageJumpSiteLbl");
  ImageJumpSiteEdt = new QLineEdit(this);
  ImageJumpSiteEdt->setObjectName(QStringLiteral("ImageJumpSiteEdt"));
  ImageJumpFileLbl = MakeLabel(this, QStringLiteral("具备跳转功能的文件名："), "ImageJumpFileLbl");
  ImageJumpFileEdt = new QLineEdit(this);
  ImageJumpFileEdt->setObjectName(QStringLiteral("ImageJumpFileEdt"));
  ImageJump_UseDefaultChk = MakeCheck(this, "ImageJump_UseDefaultChk", QString());
  UseDefaultLbl = MakeLabel(this, QStringLiteral("如果您不想使用自己的网站(或者没有网站)，使用我们提供跳转的服务器也行，但因服务器跳转链接过\r\n"
                                                 "多，宽带有限，不能保证图片能随时显示。"));
  // textEdited is emitted only for user typing, never for setText. The tags written by ShowValue
  // and ShowPlaceholder are therefore not overwritten by their own text changes.
  for (QLineEdit* edit : {ImageJumpSiteEdt, ImageJumpFileEdt}) {
    edit->installEventFilter(this);
    // Typing makes a user value; an emptied edit holds none.
    connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) { edit->setProperty(kTag, text.isEmpty() ? 0 : 1); });
  }
  // clicked is emitted only for a user click, not for setChecked. Loading a value into the box
  // does not run ApplyRules by itself.
  connect(ImageJump_UseDefaultChk, &QCheckBox::clicked, this, &TImageJumpOptionFrm::ApplyRules);
  // Drops every connection from the help button's signals to this object, so anything wired to it
  // before no longer runs. After the next line, OpenHelp alone answers a click.
  HelpBtn->disconnect(this);
  connect(HelpBtn, &QPushButton::clicked, this, &TImageJumpOptionFrm::OpenHelp);

  auto* edits = new QGridLayout;
  edits->addWidget(ImageJumpSiteLbl, 0, 0);
  edits->addWidget(ImageJumpSiteEdt, 0, 1);
  edits->addWidget(ImageJumpFileLbl, 1, 0);
  edits->addWidget(ImageJumpFileEdt, 1, 1);
  // Spare width goes to the edit column; the labels keep their natural width.
  edits->setColumnStretch(1, 1);
  auto* useDefault = new QHBoxLayout;
  // Keeps the box level with the first line of the two-line label beside it.
  useDefault->addWidget(ImageJump_UseDefaultChk, 0, Qt::AlignTop);
  useDefault->addWidget(UseDefaultLbl, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addWidget(ImageJumpMmo);
  layout->addLayout(edits);
  layout->addLayout(useDefault);
  layout->addStretch(1);
  layout->addLayout(ButtonRow({HelpBtn, SaveBtn, ExitBtn}));
  resize(728, 308);
}

// Destroyed with the program: no closing check then.
TImageJumpOptionFrm::~TImageJumpOptionFrm() { closing_ = true; }

// Used both as the site edit's placeholder and in the example text of ImageJumpMmo.
QString TImageJumpOptionFrm::SitePlaceholder() { return HostOf(HostRole::ImageJumpService); }

int TImageJumpOptionFrm::EditTag(const QLineEdit* edit) { return edit->property(kTag).toInt(); }

// setText does not emit textEdited, so the tag must be set here explicitly. The colour is reset
// because the edit may have been showing a grey placeholder before.
void TImageJumpOptionFrm::ShowValue(QLineEdit* edit, const QString& value) {
  edit->setText(value);
  SetTextColour(edit, QPalette::Text);
  edit->setProperty(kTag, 1);
}

void TImageJumpOptionFrm::ShowPlaceholder(QLineEdit* edit) {
  // Any edit other than the site edit gets the file placeholder. Only the two jump edits are
  // passed in.
  edit->setText(edit == ImageJumpSiteEdt ? SitePlaceholder() : FilePlaceholder());
  SetTextColour(edit, QPalette::PlaceholderText);
  edit->setProperty(kTag, 0);
}

void TImageJumpOptionFrm::ValuesToControls(const SettingsState& values) {
  const auto& j = values.IMAGEJUMPOPTION;
  const std::pair<QLineEdit*, QString> edits[] = {{ImageJumpSiteEdt, j.ImageJumpSite}, {ImageJumpFileEdt, j.ImageJumpFile}};
  for (const auto& [edit, value] : edits) {
    // An empty stored value shows the placeholder. For example, a stored site of "" and a file of
    // "x.aspx" give a grey host tagged 0 and a normal "x.aspx" tagged 1.
    if (value.isEmpty())
      ShowPlaceholder(edit);
    else
      ShowValue(edit, value);
  }
  // setChecked emits no clicked signal, so this line alone does not change which own-site controls
  // are enabled.
  ImageJump_UseDefaultChk->setChecked(j.ImageJump_UseDefault);
}

bool TImageJumpOptionFrm::ControlsToValues(SettingsState& values) {
  auto& j = values.IMAGEJUMPOPTION;
  // Only a tagged user value is stored; a placeholder is stored as an empty string. For example, a
  // site edit showing the grey host with tag 0 saves ImageJumpSite as "". The method always
  // returns true, so saving is never refused here.
  j.ImageJumpSite = EditTag(ImageJumpSiteEdt) == 1 ? ImageJumpSiteEdt->text() : QString();
  j.ImageJumpFile = EditTag(ImageJumpFileEdt) == 1 ? ImageJumpFileEdt->text() : QString();
  j.ImageJump_UseDefault = ImageJump_UseDefaultChk->isChecked();
  return true;
}

void TImageJumpOptionFrm::ApplyRules() {
  // Checked means the default server is used. The hint memo, labels and edits for the user's own
  // site are then disabled; TopMemo and UseDefaultLbl stay enabled either way.
  const bool own = !ImageJump_UseDefaultChk->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{ImageJumpMmo, ImageJumpSiteLbl, ImageJumpSiteEdt, ImageJumpFileLbl,
                                                    ImageJumpFileEdt})
    w->setEnabled(own);
}

void TImageJumpOptionFrm::Enter(QLineEdit* edit) {
  // On entering, a placeholder is cleared so the user types into an empty edit, while a user value
  // is kept as it is. The tag stays 0 until the user types or leaves the edit.
  if (EditTag(edit) == 0) edit->clear();
  SetTextColour(edit, QPalette::Text);
}

void TImageJumpOptionFrm::Leave(QLineEdit* edit) {
  // Leaving an empty edit restores the placeholder with tag 0. This covers entering and leaving
  // without typing. Any text left behind counts as a user value.
  if (edit->text().isEmpty())
    ShowPlaceholder(edit);
  else
    edit->setProperty(kTag, 1);
}

// The event is never consumed: after Enter or Leave it always reaches the base filter. An
// exception from Enter or Leave is caught so that forwarding still happens.
bool TImageJumpOptionFrm::eventFilter(QObject* watched, QEvent* event) {
  try {
    for (QLineEdit* edit : {ImageJumpSiteEdt, ImageJumpFileEdt}) {
      if (watched != edit) continue;
      if (event->type() == QEvent::FocusIn) Enter(edit);
      // The edit's own menu takes the focus for a moment: the user has not left the edit.
      if (event->type() == QEvent::FocusOut &&
          static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        Leave(edit);
    }
  } catch (...) {
  }
  return TOptionDialog::eventFilter(watched, event);
}

void TImageJumpOptionFrm::hideEvent(QHideEvent* event) {
  TOptionDialog::hideEvent(event);
  // closing_ is set only in the destructor. Spontaneous hides, which come from the window system
  // rather than from the program, are skipped too, so the check runs only when the program itself
  // hides the dialog.
  if (closing_ || event->spontaneous()) return;
  try {
    // Saved, left or closed: a jump option without a usable address is switched off.
    if (descOptions_ && descOptions_->chk_ImageLinkJump->isChecked() && !TDescOptionFrm::JumpAddressUsable()) {
      // Unchecked first so that the silent save writes the switched-off state.
      descOptions_->UncheckImageLinkJump();
      descOptions_->SaveDescOptionSilently();
    }
  } catch (...) {
  }
}

void TImageJumpOptionFrm::OpenHelp() {
  try {
    // The help address is built here from the base address and the jump help path; HelpAnchor
    // returns empty for this dialog.
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + ImageJumpHelpPath()));
  } catch (...) {
  }
}

}  // namespace velmora::ui
