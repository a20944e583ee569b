// One JD item through a real item run: its page and its price, promotion, description and
// template answers on JD's fixture hosts through the proxy, written by the package writer of
// kind 0; the item's line must equal the golden line.
#include "tests/sites/jd/jd_fixture.h"

#include "foundation/settings/key_table.h"
#include "tests/engine/runs/one_item_run.h"

namespace velmora {
namespace {

TEST(JdItemRun, OneItemWritesTheGoldenLine) {
  ClearSiteCodeOverride();
  SettingsState state;
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  state.UPDATAINFO.DBThreadNum = 1;
  state.UPDATAINFO.BabyError = 0;
  state.UPDATAINFO.DownLoadImageMode = 7;  // no main pictures
  state.USERDEFINE.UDPrice = 0;
  state.DescOption.DescDefineModule = true;
  state.OtherINFO.SaveDataType = PackageTaobaoV5;
  Settings().Publish(state);
  FixtureServer server;
  ASSERT_NO_FATAL_FAILURE(UseJdFixtureHosts(server));
  const auto serve = [&](const char* host, const char* path, const char* fixture, QByteArray type) {
    server.On(QString::fromLatin1(host), QString::fromLatin1(path),
              FixtureServer::Reply::Text(JdFixture(QString::fromLatin1(fixture)), type));
  };
  serve("item.jdfix.com", "/1001.html", "item.html", "text/html; charset=utf-8");
  serve("p.pricefix.cn", "/prices/get", "price_item.json", "application/json");
  serve("pi.pricefix.cn", "/promoinfo/get", "promo.json", "application/json");
  serve("dx.jdfix.com", "/desc/1001", "desc.json", "application/json");
  serve("cd.jdfix.com", "/json/wareTemplate/queryWareTemplateContent.action", "template.json",
        "application/json");

  QString line;
  ASSERT_NO_FATAL_FAILURE(RunOneItem(QStringLiteral("http://item.jdfix.com/1001.html"), QStringLiteral("59"),
                                     AppHomeDir() + QStringLiteral("/out/jd.csv"), line));
  ExpectGoldenLine(QStringLiteral("jd/item_line.golden.txt"), line);
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora
