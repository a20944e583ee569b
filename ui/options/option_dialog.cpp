// The option dialog protocol: show steps, save steps, exit and help.
#include "ui/options/option_dialog.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/options/section_save.h"

#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QUrl>

#include <stdexcept>

namespace velmora::ui {

TOptionDialog::TOptionDialog(QWidget* parent)
    : QDialog(parent),
      SaveBtn(new QPushButton(QStringLiteral("&S保  存"), this)),
      ExitBtn(new QPushButton(QStringLiteral("&T退  出"), this)),
      HelpBtn(new QPushButton(QStringLiteral("&H帮  助"), this)) {
  SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
  ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) PressOnEnter(*b);
  connect(SaveBtn, &QPushButton::clicked, this, &TOptionDialog::Save);
  connect(ExitBtn, &QPushButton::clicked, this, &TOptionDialog::Exit);
  connect(HelpBtn, &QPushButton::clicked, this, &TOptionDialog::Help);
}

int TOptionDialog::Tag() const { return property("tag").toInt(); }

QString TOptionDialog::InitFailedText() {
  return QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");
}

QString TOptionDialog::SaveFailedText() {
  return QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");
}

QString TOptionDialog::HelpPage() const { return HelpPageUrl(); }

void TOptionDialog::AddNumberEdit(grid::TDBNumberEditX* edit, int fallback, std::function<void()> rangeRule) {
  numberEdits_.push_back({edit, fallback});
  // A number above the maximum is cut as it is typed; the dialog's own change handler, set
  // before, runs after the cut.
  edit->OnChange = [this, edit, own = std::move(edit->OnChange)](grid::TCustomDBEditX* sender) {
    if (!copyingIn_) CutToMaximum(*edit);
    if (own) own(sender);
  };
  // The fallback is checked when the user leaves the edit, not as they type: a cleared edit
  // would otherwise show its fallback before the new number is typed beside it.
  edit->OnExit = [this, edit, rule = std::move(rangeRule)](QObject*) {
    try {
      PriceEditExit(*edit);
      if (rule && !copyingIn_) rule();
    } catch (...) {
      // An exit handler is an error boundary: the text stays as typed.
    }
  };
}

int TOptionDialog::NumberOf(const grid::TDBNumberEditX& edit) {
  int value = 0;
  if (!NumberEditInteger(edit, value))
    throw std::invalid_argument("'" + edit.Text().toStdString() + "' is not a valid number");
  return value;
}

void TOptionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimised dialog is no new show.
  if (!event->spontaneous()) RunShowSteps();
}

void TOptionDialog::RunShowSteps() {
  try {
    SetSiteTexts();
    if (ListMemoStep() == MemoStep::BeforeRead) ListsToMemos(*Settings().Snapshot());
    bool ok = Settings().ReadParam(Selector());
    if (ok) {
      try {
        for (const NumberEdit& n : numberEdits_) n.edit->SetTag(n.fallback);
        const auto values = Settings().Snapshot();
        copyingIn_ = true;
        const auto copied = qScopeGuard([this] { copyingIn_ = false; });
        ValuesToControls(*values);
        if (ListMemoStep() == MemoStep::WithValues) ListsToMemos(*values);
      } catch (...) {
        ok = false;
      }
    }
    if (!ok) ErrorBox(this, windowTitle(), InitFailedText());
    if (ListMemoStep() == MemoStep::AfterRead) ListsToMemos(*Settings().Snapshot());
    ApplyRules();
    FitHeightToTexts();
  } catch (...) {
    ErrorBox(this, windowTitle(), InitFailedText());
  }
}

void TOptionDialog::FitHeightToTexts() {
  QLayout* box = layout();
  if (!box) return;
  // The site's texts arrive on show; wrapped hints may need more height than the dialog has.
  const int needed = box->hasHeightForWidth() ? box->totalHeightForWidth(width()) : box->totalSizeHint().height();
  if (height() < needed) resize(width(), needed);
}

void TOptionDialog::Save() {
  // Pressed by a click, its mnemonic or Enter alike, the button took the focus first: the edit
  // being typed in has been left and checked.
  try {
    const SectionSave result = SaveSection(Selector(), [this](SettingsState& values) {
      MemosToLists(values);
      return ControlsToValues(values);
    });
    if (result == SectionSave::Saved)
      InfoBox(this, windowTitle(), QStringLiteral("保存成功！"));
    else
      ErrorBox(this, windowTitle(), SaveFailedText());
  } catch (...) {
    ErrorBox(this, windowTitle(), SaveFailedText());
  }
  hide();
}

void TOptionDialog::Exit() { hide(); }

void TOptionDialog::Help() {
  try {
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + HelpPage() + QLatin1Char('#') + HelpAnchor()));
  } catch (...) {
  }
}

}  // namespace velmora::ui
