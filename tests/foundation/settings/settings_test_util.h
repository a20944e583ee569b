// Shared set-up of the settings tests: a clean settings folder per test, the site restored
// afterwards, and small file helpers.
#pragma once

#include "foundation/app_home.h"
#include "foundation/site.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

inline QString FixturePath(const QString& name) {
  return QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
         QStringLiteral("/../../fixtures/settings/") + name;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSiteCodeOverride();
    QDir(AppHomeDir() + QStringLiteral("/settings")).removeRecursively();
    QDir(AppHomeDir() + QStringLiteral("/ItemCatalog")).removeRecursively();
  }
  void TearDown() override { ClearSiteCodeOverride(); }
};
