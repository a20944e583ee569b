// Shared set-up of the template dialog tests: a clean settings folder and store per test, real
// template folders written through section 30, and readers of what is on disk.
#pragma once

#include "foundation/core/site_code.h"
#include "foundation/settings/desc_templates.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/settings_store.h"
#include "tests/support/test_files.h"
#include "tests/support/ui/scripted_prompts.h"
#include "ui/main/program_start.h"
#include "ui/templates/edit_desc_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::ui {

class TemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallKeyboardHandling(QCoreApplication::instance());
    ClearSiteCodeOverride();
    QDir(SettingsFolder(false)).removeRecursively();
    ASSERT_TRUE(Settings().ReadParam(0));
  }
  void TearDown() override {
    QFile::setPermissions(SettingsIniPath(false), QFile::ReadOwner | QFile::WriteOwner);
    ClearSiteCodeOverride();
  }

  // Templates of these modes saved through section 30, OrderIDs 1, 2, ... named desc1_9, ...
  static void Seed(const std::vector<int>& modes) {
    SettingsState state = *Settings().Snapshot();
    for (int mode : modes) {
      TEditDescInfo& t = NewDescEditTemplate(state.DescEditTemplates);
      t.DescEditMode = mode;
      t.Tips = TemplateModeLabel(mode, t.OrderID);
      t.AddContent1List = QStringList{QStringLiteral("<p>头部") + QString::number(t.OrderID) + u'>'};
    }
    ASSERT_TRUE(Settings().SaveParam(30, state));
  }

  static QString MainValue(const char* section, const char* key) {
    IniFile file;
    if (!file.Load(SettingsIniPath(false), nullptr)) return QStringLiteral("<unreadable>");
    return file.Doc().Value(QLatin1String(section), QLatin1String(key)).value_or(QStringLiteral("<none>"));
  }
  static QString TemplateValue(const QString& name, const char* key) {
    IniFile file;
    if (!file.Load(TemplateIniPath(name, false), nullptr)) return QStringLiteral("<unreadable>");
    return file.Doc().Value(QStringLiteral("DESCEDIT"), QLatin1String(key)).value_or(QStringLiteral("<none>"));
  }
  static QStringList FolderFiles(const QString& name) {
    return QDir(SettingsFolder(false) + u'/' + name).entryList(QDir::Files, QDir::Name);
  }
  static void MakeSettingsReadOnly() {
    ASSERT_TRUE(QFile::setPermissions(SettingsIniPath(false), QFile::ReadOwner));
  }
  static void MakeSettingsWritable() {
    ASSERT_TRUE(QFile::setPermissions(SettingsIniPath(false), QFile::ReadOwner | QFile::WriteOwner));
  }

  // The caption the rule editor shows for a template label.
  static QString EditorTitle(const QString& tips) {
    return ItemWord() + QStringLiteral("描述 批量编辑 ") + tips;
  }

  // Puts the caret in the memo by clicking it, then types.
  static void TypeInto(QPlainTextEdit* memo, const QString& text) {
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    memo->setFocus();
    QTest::keyClicks(memo, text);
  }

  ScriptedPrompts prompts_;
};

}  // namespace velmora::ui
