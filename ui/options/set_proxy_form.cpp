// The proxy dialog and its connection test.
#include "ui/options/set_proxy_form.h"

#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/push_button_keys.h"
#include "ui/options/inet_checker.h"
#include "grid/base/tools/text_memo.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// The password edit echoes "*" whatever character the desktop style prefers.
class StarPasswordStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // The character is returned as its int code, and every other hint goes to the wrapped style.
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// The object name lets the control be found by name.
QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(QString::fromLatin1(name));
  return radio;
}

}  // namespace

TSetProxyFrm::TSetProxyFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("SetProxyFrm"));
  setWindowTitle(QStringLiteral("设置代理服务器"));
  TopMemo = MakeHintMemo(this);
  TopMemo->setText(QStringLiteral("如果您使用代理上网，请在这里设置代理服务器\n才能正常使用！"));
  rbNoProxy = Radio(this, "rbNoProxy", QStringLiteral("不使用代理服务器"));
  rbIEProxy = Radio(this, "rbIEProxy", QStringLiteral("使用IE代理服务器"));
  rbUserProxy = Radio(this, "rbUserProxy", QStringLiteral("使用自定义代理服务器"));
  // The group keeps the three proxy choices mutually exclusive.
  auto* group = new QButtonGroup(this);
  for (QRadioButton* r : {rbNoProxy, rbIEProxy, rbUserProxy}) {
    group->addButton(r);
    // Each click re-runs ApplyRules, which enables the four edits only while the custom proxy is
    // chosen.
    connect(r, &QRadioButton::clicked, this, &TSetProxyFrm::ApplyRules);
  }
  PServerEdt = Edit(this, "PServerEdt");
  PPortEdt = Edit(this, "PPortEdt");
  // The number style of the port edit: digits only.
  PPortEdt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), PPortEdt));
  PUserEdt = Edit(this, "PUserEdt");
  PPassWEdt = Edit(this, "PPassWEdt");
  PPassWEdt->setEchoMode(QLineEdit::Password);
  auto* stars = new StarPasswordStyle;
  // QWidget::setStyle does not take ownership of the style, so the dialog owns it and frees it.
  stars->setParent(this);
  PPassWEdt->setStyle(stars);
  tipMem = new grid::TextMemo(this);
  tipMem->setObjectName(QStringLiteral("tipMem"));
  tipMem->setReadOnly(true);
  FitMemoLines(*tipMem, 2);
  TestBtn = new QPushButton(QStringLiteral("&T测 试"), this);
  TestBtn->setObjectName(QStringLiteral("TestBtn"));
  PressOnEnter(*TestBtn);
  SaveBtn->setText(QStringLiteral("&S保 存"));
  ExitBtn->setText(QStringLiteral("&E退 出"));
  HelpBtn->setText(QStringLiteral("&H帮 助"));
  connect(TestBtn, &QPushButton::clicked, this, &TSetProxyFrm::Test);

  auto* edits = new QGridLayout;
  const std::pair<const char16_t*, QLineEdit*> rows[] = {{u"服务器：", PServerEdt},
                                                        {u"端  口：", PPortEdt},
                                                        {u"用户名：", PUserEdt},
                                                        {u"密  码：", PPassWEdt}};
  int row = 0;
  for (const auto& [text, edit] : rows) {
    auto* label = new QLabel(QString::fromUtf16(text), this);
    label->setBuddy(edit);
    edits->addWidget(label, row, 0);
    edits->addWidget(edit, row, 1);
    ++row;
  }
  // Indents the label and edit grid 24 px under the radios.
  edits->setContentsMargins(24, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ExitBtn, SaveBtn, TestBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addWidget(rbNoProxy);
  layout->addWidget(rbIEProxy);
  layout->addWidget(rbUserProxy);
  layout->addLayout(edits);
  layout->addWidget(tipMem);
  layout->addLayout(buttons);
  resize(420, sizeHint().height());
}

TSetProxyFrm::~TSetProxyFrm() = default;

void TSetProxyFrm::SetSiteTexts() {
  // Each show starts with the button usable and no result.
  TestBtn->setEnabled(true);
  tipMem->clear();
  // An invalid colour means no test result, and TipColor reports that colour.
  tipColor_ = QColor();
}

void TSetProxyFrm::ValuesToControls(const SettingsState& values) {
  const auto& p = values.ProxyOption;
  (p.UseProxy == 0 ? rbNoProxy : p.UseProxy == 1 ? rbIEProxy : rbUserProxy)->setChecked(true);
  PServerEdt->setText(p.PServer);
  PPortEdt->setText(p.PPort);
  PUserEdt->setText(p.PUser);
  PPassWEdt->setText(p.PPassW);
}

bool TSetProxyFrm::ControlsToValues(SettingsState& values) {
  auto& p = values.ProxyOption;
  // This is the inverse of the mapping in ValuesToControls, with 2 for custom, so a stored value
  // other than 0 or 1 comes back as 2.
  p.UseProxy = rbNoProxy->isChecked() ? 0 : rbIEProxy->isChecked() ? 1 : 2;
  // Every text is stored trimmed, the password included, the same way Test reads them.
  p.PServer = PServerEdt->text().trimmed();
  p.PPort = PPortEdt->text().trimmed();
  p.PUser = PUserEdt->text().trimmed();
  p.PPassW = PPassWEdt->text().trimmed();
  return true;
}

void TSetProxyFrm::ApplyRules() {
  const bool custom = rbUserProxy->isChecked();
  for (QLineEdit* e : {PServerEdt, PPortEdt, PUserEdt, PPassWEdt}) e->setEnabled(custom);
}

QString TSetProxyFrm::TipText() const { return tipMem->toPlainText(); }
QColor TSetProxyFrm::TipColor() const { return tipColor_; }

void TSetProxyFrm::ShowTip(const QString& text, const QColor& color) {
  tipColor_ = color;
  // The text colour goes through the palette before the text is set, so the new line appears in
  // its colour.
  QPalette palette = tipMem->palette();
  palette.setColor(QPalette::Text, color);
  tipMem->setPalette(palette);
  tipMem->setPlainText(text);
}

void TSetProxyFrm::Test() {
  try {
    // The button stays disabled until TestDone, so only one test runs at a time.
    TestBtn->setEnabled(false);
    // Each test gets a fresh checker; the previous one was handed to deleteLater in TestDone.
    checker_ = std::make_unique<TVeZInetChecker>();
    // The proxy exactly as the downloads would use it: mode, server, port, user and password.
    if (rbNoProxy->isChecked()) {
      checker_->AccessType = TVeZInetChecker::atDirectConnect;
    } else if (rbIEProxy->isChecked()) {
      checker_->AccessType = TVeZInetChecker::atPreConfig;
    } else {
      checker_->AccessType = TVeZInetChecker::atProxy;
      // Server "host" and port "8080" give "host:8080"; an empty port gives "host:".
      checker_->Proxy = PServerEdt->text().trimmed() + QLatin1Char(':') + PPortEdt->text().trimmed();
      checker_->ProxyUser = PUserEdt->text().trimmed();
      checker_->ProxyPassword = PPassWEdt->text().trimmed();
    }
    checker_->Url = HostOf(HostRole::ConnectionTest);
    // The request is asynchronous, so the result arrives through Complete, which is connected to
    // TestDone on the next line.
    checker_->AsynRequest = true;
    connect(checker_.get(), &TVeZInetChecker::Complete, this, &TSetProxyFrm::TestDone);
    ShowTip(QStringLiteral("正在测试网络连接..."), Qt::blue);
    // When Check returns false, TestDone runs at once with a failure.
    if (!checker_->Check()) TestDone(false);
  } catch (...) {
    // Any exception also ends as a failed test, which shows the red line and enables the button
    // again.
    TestDone(false);
  }
}

void TSetProxyFrm::TestDone(bool connected) {
  if (connected)
    ShowTip(QStringLiteral("网络连接成功，软件可以正常使用！"), Qt::darkGreen);
  else
    ShowTip(QStringLiteral("网络连接失败，请尝试使用其它方式！"), Qt::red);
  // Freed once its signal has returned.
  if (checker_) checker_.release()->deleteLater();
  // Re-enabling the button here covers both the signal path and the direct failure calls from
  // Test.
  TestBtn->setEnabled(true);
}

}  // namespace velmora::ui
