// The close dialog's layout: the radio group, "不再提醒", OK and Cancel.
#include "ui/main/tips_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora::ui {

// Builds the close dialog; the group's object name "DoRG" matches the index DoRGIndex reports.
TTipsFrm::TTipsFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关闭提示"));
  auto* group = new QGroupBox(QStringLiteral("您点击了关闭按钮，您是想:"), this);
  group->setObjectName(QStringLiteral("DoRG"));
  MinimizeChoice = new QRadioButton(QStringLiteral("最小化到系统托盘区，不退出程序"), group);
  QuitChoice = new QRadioButton(QStringLiteral("退出程序"), group);
  // Minimise is preselected, so accepting without a choice gives index 0 and the program stays in
  // the tray.
  MinimizeChoice->setChecked(true);
  auto* choices = new QVBoxLayout(group);
  choices->addWidget(MinimizeChoice);
  choices->addWidget(QuitChoice);
  Chk_Notice = new QCheckBox(QStringLiteral("不再提醒"), this);
  OkBtn = new QPushButton(QStringLiteral("确定"), this);
  CancelBtn = new QPushButton(QStringLiteral("取消"), this);
  // As the default button, OK is what Enter presses.
  OkBtn->setDefault(true);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Chk_Notice);
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  // Comes after every widget is laid out, so the fixed size fits all of them and the dialog cannot
  // be resized.
  setFixedSize(sizeHint());
}

// Only QuitChoice is read: the two buttons share one group and exclude each other, so anything
// else is 0.
int TTipsFrm::DoRGIndex() const { return QuitChoice->isChecked() ? 1 : 0; }

}  // namespace velmora::ui
