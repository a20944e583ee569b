// The three proxy modes: none (the environment is ignored), the system's (the proxy
// environment read through the proxy-list parser) and a custom proxy with credentials, checked
// by the fixture acting as the proxy.
#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "runtime/http/system_proxy.h"
#include "tests/runtime/http/http_test_support.h"
#include "foundation/text/codec.h"
#include "tests/support/fixture_server.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace velmora {

namespace {

using Reply = FixtureServer::Reply;

// A host name that never resolves: an answer for it can only have come through the proxy.
const QString kFarAway = QStringLiteral("http://shop.invalid/item?id=7");

TEST(ProxyList, HostAndPortOfTheScheme) {
  struct Case {
    const char* list;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"http=proxy.lan:3128;https=secure.lan:443", "proxy.lan", 3128},
      {"https=secure.lan:443;http=plain.lan:80", "plain.lan", 80},
      {"HTTP=proxy.lan:3128", "proxy.lan", 3128},
      {"proxy.lan:8080", "proxy.lan", 8080},
      {"proxy.lan:port", "proxy.lan", 0},
      {"proxy.lan", "", 0},
      {"", "", 0},
      // No entry for the scheme: a direct connection, not a host called "https=secure.lan".
      {"https=secure.lan:443", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    QString host = QStringLiteral("stale");
    int port = -1;
    ParseProxyList(QString::fromLatin1(c.list), QStringLiteral("http"), host, port);
    EXPECT_EQ(host, QString::fromLatin1(c.host));
    EXPECT_EQ(port, c.port);
  }
}

TEST(ProxyList, SystemListComesFromTheEnvironment) {
  {
    EnvGuard http("http_proxy", "http://user:pw@proxy.lan:3128/");
    EnvGuard https("https_proxy", "secure.lan:443");
    EXPECT_EQ(GetIEProxy(), "http=proxy.lan:3128;https=secure.lan:443");
  }
  EnvGuard http("http_proxy", {});
  EnvGuard httpUpper("HTTP_PROXY", {});
  EnvGuard https("https_proxy", {});
  EnvGuard httpsUpper("HTTPS_PROXY", {});
  EXPECT_EQ(GetIEProxy(), "");
}

TEST(ApplyProxySettings, SetsTheClientByMode) {
  EnvGuard http("http_proxy", {});
  EnvGuard httpUpper("HTTP_PROXY", {});
  HttpSettings settings;
  settings.PServer = "proxy.lan";
  settings.PPort = "8080";
  settings.PUser = "me";
  settings.PPassW = "pw";
  HttpClient client;

  settings.UseProxy = 2;
  ApplyProxySettings(client, settings);
  EXPECT_EQ(client.Proxy(), "proxy.lan");
  EXPECT_EQ(client.ProxyPort(), "8080");
  EXPECT_EQ(client.ProxyUsername(), "me");
  EXPECT_EQ(client.ProxyPassword(), "pw");

  // A system without a proxy: empty host, port "0", a direct connection.
  settings.UseProxy = 1;
  ApplyProxySettings(client, settings);
  EXPECT_EQ(client.Proxy(), "");
  EXPECT_EQ(client.ProxyPort(), "0");
  EXPECT_EQ(client.ProxyUsername(), "");

  settings.UseProxy = 0;
  ApplyProxySettings(client, settings);
  EXPECT_EQ(client.Proxy(), "");
  EXPECT_EQ(client.ProxyPort(), "");
  EXPECT_EQ(client.ProxyPassword(), "");
}

TEST(ProxyFetch, CustomProxySendsItsCredentials) {
  FixtureServer proxy;
  proxy.AcceptProxy("user", "s3cret");
  proxy.On("/item", Reply::Text("item via proxy"));
  HttpSettings settings = ThroughProxy(proxy.Port());
  settings.PUser = "user";
  settings.PPassW = "s3cret";
  HttpClient client;
  PrepareHttpClient(client, settings);

  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, kFarAway, text, error)) << error.toStdString();
  EXPECT_EQ(text, "item via proxy");
  const FixtureServer::Request seen = proxy.LastRequest("/item");
  EXPECT_TRUE(seen.ViaProxy);
  EXPECT_EQ(seen.Target, kFarAway.toUtf8());
  EXPECT_EQ(seen.Header("Proxy-Authorization"), "Basic dXNlcjpzM2NyZXQ=");

  // A wrong password: the proxy's 407 page comes back like any page.
  settings.PPassW = "wrong";
  PrepareHttpClient(client, settings);
  ASSERT_TRUE(HttpGetWideText(client, kFarAway, text, error));
  EXPECT_EQ(text, "proxy authentication required");
}

// A host typed in Chinese reaches that host, by its ASCII name, also when a redirect names it;
// the path and the query keep the marketplaces' GBK bytes. The proxy answers by the host on the
// request line, so a request for any other host finds no page.
TEST(ProxyFetch, AnInternationalHostIsTheHostTyped) {
  FixtureServer proxy;
  proxy.AcceptProxy();
  const QString gbkOnly = QStringLiteral("乗");  // GBK 81 5C: no UTF-8 reading at all
  const QByteArray gbkOnlyAce = QUrl::toAce(gbkOnly + QStringLiteral(".example"));
  ASSERT_FALSE(gbkOnlyAce.isEmpty());
  proxy.On(QStringLiteral("xn--vcw.example"), QStringLiteral("/item.htm"), Reply::Text("typed"));
  proxy.On(QString::fromLatin1(gbkOnlyAce), QStringLiteral("/item.htm"), Reply::Text("gbk only"));
  proxy.On(QStringLiteral("hop.example"), QStringLiteral("/go"),
           Reply::Redirect(QStringLiteral("http://模.example/item.htm?id=7")));
  HttpSettings settings = ThroughProxy(proxy.Port());
  HttpClient client;
  PrepareHttpClient(client, settings);

  const struct {
    QString address;
    QByteArray host;
    QByteArray target;
  } cases[] = {
      {QStringLiteral("http://模.example/item.htm?id=倇 1"), "xn--vcw.example",
       "http://xn--vcw.example/item.htm?id=" + TextToGbk(QStringLiteral("倇")) + "%201"},
      {QStringLiteral("http://") + gbkOnly + QStringLiteral(".example:8080/item.htm"), gbkOnlyAce,
       "http://" + gbkOnlyAce + ":8080/item.htm"},
      {QStringLiteral("http://hop.example/go"), "xn--vcw.example", "http://xn--vcw.example/item.htm?id=7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    QString text, error;
    ASSERT_TRUE(HttpGetWideText(client, c.address, text, error)) << error.toStdString();
    const FixtureServer::Request seen = proxy.LastRequest(QStringLiteral("/item.htm"));
    EXPECT_EQ(seen.Host.left(c.host.size()), c.host);
    EXPECT_EQ(seen.Target, c.target);
    EXPECT_EQ(text, c.host == "xn--vcw.example" ? QStringLiteral("typed") : QStringLiteral("gbk only"));
  }
}

// Only web addresses go out. An address, or a redirect, that names another scheme, or scheme
// text where the host belongs, fails in the log's language before any request: through a proxy
// it would otherwise ask for a host "file", "ftp", "javascript", "http" or "https".
TEST(ProxyFetch, OnlyWebAddressesAreEverRequested) {
  FixtureServer proxy;
  proxy.AcceptProxy();
  proxy.On(QStringLiteral("img.example"), QStringLiteral("/a.jpg"), Reply::Text("picture"));
  HttpSettings settings = ThroughProxy(proxy.Port());
  HttpClient client;
  PrepareHttpClient(client, settings);
  const QString folder = QDir::tempPath() + QStringLiteral("/velmora_refused_%1").arg(proxy.Port());
  QDir().mkpath(folder);

  const QString given[] = {
      QStringLiteral("file:///etc/img.example/a.jpg"),
      QStringLiteral("http://file:///etc/img.example/a.jpg"),
      QStringLiteral("file///etc/img.example/a.jpg"),
      QStringLiteral("ftp://img.example/a.jpg"),
      QStringLiteral("http://ftp://img.example/a.jpg"),
      QStringLiteral("javascript:alert(1)//img.example/a.jpg"),
      QStringLiteral("http://javascript:alert(1)//img.example/a.jpg"),
      QStringLiteral("https://https://img.example/a.jpg"),
      QStringLiteral("http://http://img.example/a.jpg"),
      QStringLiteral("//img.example/a.jpg"),
      QStringLiteral("img.example/a.jpg"),
  };
  for (const QString& address : given) {
    SCOPED_TRACE(address.toStdString());
    QString text, error;
    EXPECT_FALSE(HttpGetWideText(client, address, text, error));
    EXPECT_EQ(error, RefusedAddressText(address));
    const QString file = folder + QStringLiteral("/a.jpg");
    EXPECT_FALSE(DownloadFile(address, file, client, error, -1));
    EXPECT_EQ(error, RefusedAddressText(address));
    EXPECT_FALSE(QFile::exists(file));
  }
  EXPECT_EQ(proxy.ProxyHits(), 0);

  const QString targets[] = {
      QStringLiteral("ftp://img.example/a.jpg"),
      QStringLiteral("file:///etc/hostname"),
      QStringLiteral("https://https://img.example/a.jpg"),
  };
  int hop = 0;
  for (const QString& target : targets) {
    SCOPED_TRACE(target.toStdString());
    const QString path = QStringLiteral("/hop%1").arg(++hop);
    proxy.On(QStringLiteral("hop.example"), path, Reply::Redirect(target));
    QString text, error;
    EXPECT_FALSE(HttpGetWideText(client, QStringLiteral("http://hop.example") + path, text, error));
    EXPECT_EQ(error, RefusedRedirectText(target));
    EXPECT_TRUE(text.isEmpty());
  }
  // Only the pages that redirected were asked for.
  EXPECT_EQ(proxy.ProxyHits(), hop);
  // A web address still goes out.
  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, QStringLiteral("http://img.example/a.jpg"), text, error))
      << error.toStdString();
  EXPECT_EQ(text, QStringLiteral("picture"));
  QDir(folder).removeRecursively();
}

TEST(ProxyFetch, FailuresNeverShowTheProxyPassword) {
  FixtureServer proxy;
  proxy.AcceptProxy("user", "pw-9f3k");
  int closedPort = 0;
  {
    FixtureServer gone;
    closedPort = gone.Port();
  }
  const struct {
    const char* name;
    int port;
    QString url;
  } cases[] = {
      {"proxy not listening", closedPort, kFarAway},
      {"tunnel refused", proxy.Port(), QStringLiteral("https://shop.invalid/item")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpSettings settings = QuickSettings();
    settings.UseProxy = 2;
    settings.PServer = "127.0.0.1";
    settings.PPort = QString::number(c.port);
    settings.PUser = "user";
    settings.PPassW = "pw-9f3k";
    HttpClient client;
    PrepareHttpClient(client, settings);
    QString text, error;
    EXPECT_FALSE(HttpGetWideText(client, c.url, text, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("pw-9f3k"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("user:"))) << error.toStdString();
  }
}

TEST(ProxyFetch, NoProxyIgnoresTheEnvironment) {
  FixtureServer proxy;
  proxy.AcceptProxy();
  FixtureServer site;
  site.On("/page", Reply::Text("direct"));
  EnvGuard http("http_proxy", proxy.BaseUrl().toUtf8());
  EnvGuard httpUpper("HTTP_PROXY", proxy.BaseUrl().toUtf8());
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());

  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, site.Url("/page"), text, error)) << error.toStdString();
  EXPECT_EQ(text, "direct");
  EXPECT_EQ(proxy.ProxyHits(), 0);
}

TEST(ProxyFetch, SystemProxyComesFromHttpProxy) {
  FixtureServer proxy;
  proxy.AcceptProxy();
  proxy.On("/item", Reply::Text("system proxy"));
  EnvGuard http("http_proxy", proxy.BaseUrl().toUtf8() + "/");
  HttpSettings settings = QuickSettings();
  settings.UseProxy = 1;
  settings.PServer = "unused.lan";  // mode 1 never reads the custom proxy
  HttpClient client;
  PrepareHttpClient(client, settings);

  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, kFarAway, text, error)) << error.toStdString();
  EXPECT_EQ(text, "system proxy");
  EXPECT_EQ(proxy.ProxyHits(), 1);
  EXPECT_FALSE(proxy.LastRequest("/item").HasHeader("Proxy-Authorization"));
}

}  // namespace

}  // namespace velmora
