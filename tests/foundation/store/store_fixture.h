// A fresh item database per test, in its own folder under the test home folder, opened the way
// the program opens it at start-up.
#pragma once

#include "foundation/core/app_home.h"
#include "foundation/core/site_code.h"
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OverrideSiteCodeForTests(SiteAmazon);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = AppHomeDir() + QLatin1Char('/') + QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') +
              QString::fromLatin1(info->name()).replace(QLatin1Char('/'), QLatin1Char('_'));
    QDir(folder_).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder_));
    path_ = folder_ + QStringLiteral("/DB9.db");
    QString error;
    db_ = StartItemDatabase(path_, error);
    ASSERT_TRUE(db_) << error.toStdString();
  }
  void TearDown() override { ClearSiteCodeOverride(); }

  // Another thread's (or worker's) own connection to the same file.
  std::unique_ptr<SqlConnection> Connect() {
    QString error;
    auto connection = OpenDatabase(path_, error);
    EXPECT_TRUE(connection) << error.toStdString();
    return connection;
  }

  qint64 Count(const QString& sql, const QVariantList& args = {}) { return db_->QueryValue(sql, args).toLongLong(); }

  QString folder_;
  QString path_;
  std::unique_ptr<SqlConnection> db_;
};

}  // namespace velmora
