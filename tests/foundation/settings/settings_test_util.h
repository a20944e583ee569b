// Shared set-up of the settings tests: a clean settings folder per test, the site restored
// afterwards, and the settings fixture files.
#pragma once

#include "foundation/core/app_home.h"
#include "foundation/core/site_code.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace velmora {

inline QString FixturePath(const QString& name) { return TestFixturePath(QStringLiteral("settings/") + name); }

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSiteCodeOverride();
    QDir(AppHomeDir() + QStringLiteral("/settings")).removeRecursively();
    QDir(AppHomeDir() + QStringLiteral("/ItemCatalog")).removeRecursively();
  }
  void TearDown() override { ClearSiteCodeOverride(); }
};

}  // namespace velmora
