// Shared set-up of the Taobao property tests: the Taobao fixture hosts with the property query,
// the two category-property mirrors and the open-platform gateway, all reached through the
// fixture server's proxy, and every source of the category file on with one retry each.
#pragma once

#include "tests/sites/amazon/amazon_fixture.h"
#include "tests/sites/taobao/taobao_fixture.h"

#include "runtime/worker/run_state.h"
#include "foundation/global_lists.h"
#include "foundation/settings/catalog_files.h"
#include "tests/support/fixture_server.h"

namespace velmora {

inline const QString kApiToolsHost = QStringLiteral("api.tbfix.com");
inline const QString kMirror1Host = QStringLiteral("cat1.catfix.cn");
inline const QString kMirror2Host = QStringLiteral("cat2.catfix.cn");

inline QByteArray PropsFixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("taobao/props/") + name));
  // A file that cannot be opened fails the test without stopping it, and the bytes that readAll
  // returns are handed back.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

class TaobaoPropsTest : public TaobaoTest {
 protected:
  void SetUp() override {
    TaobaoTest::SetUp();
    // The counter keeps each SetUp's stamp distinct and later than the one before, even when two
    // SetUps fall in the same second.
    static int writes = 0;
    // The fixture hosts gain the ApiToolsHost line, then a [common] section with both mirror
    // hosts, all with CRLF line ends.
    const QByteArray hosts = QByteArray(kFixtureHosts) + "ApiToolsHost=" + kApiToolsHost.toUtf8() +
                             "\r\n[common]\r\nPropertyMirror1=" + kMirror1Host.toUtf8() +
                             "\r\nPropertyMirror2=" + kMirror2Host.toUtf8() + "\r\n";
    ASSERT_NO_FATAL_FAILURE(WriteBytes(HostsIniPath(), hosts));
    QFile file(HostsIniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(20000 + ++writes),
                                 QFileDevice::FileModificationTime));
    server_.AcceptProxy();
    EditSettings([&](SettingsState& s) {
      s.ProxyOption.UseProxy = 2;
      s.ProxyOption.PServer = QStringLiteral("127.0.0.1");
      s.ProxyOption.PPort = QString::number(server_.Port());
      CategoryFilesFromEverySourceOnce(s);
      s.PropFileOption.IsUpdateBeforeDown3 = false;
      s.UPDATAINFO.IpLimit = false;
      s.UPDATAINFO.Isproperty = true;
      s.UPDATAINFO.IsSalePros = true;
      s.UPDATAINFO.IsPropsFile = true;
      s.PropOption.PropUserInput = 0;
    });
    // Called both here and in TearDown, so category state from one test never reaches the next.
    ResetCategoryLists();
  }
  void TearDown() override {
    ResetCategoryLists();
    TaobaoTest::TearDown();
  }
  static void ResetCategoryLists() {
    RefreshedCatIdList(2);
    CatFileInUseList(2);
    ClearCatalogCache(0);
  }
  // The edit works on a copy of the current snapshot, and then the whole state is published. Later
  // edits therefore build on earlier ones, and callers set only the fields they change.
  template <typename Edit>
  void EditSettings(Edit edit) {
    SettingsState state = *Settings().Snapshot();
    edit(state);
    Settings().Publish(state);
  }

  FixtureServer server_;
};

}  // namespace velmora
