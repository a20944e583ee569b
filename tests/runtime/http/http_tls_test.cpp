// TLS: peers and host names are verified. The fixture's certificate verifies only against the
// CA it was made with, and only for the address it names.
#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "tests/runtime/http/http_test_support.h"
#include "tests/support/fixture_server.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {

TEST(HttpTls, CertificateVerifiesOnlyWithTheTestCa) {
  FixtureServer server(FixtureServer::Scheme::Https);
  server.On("/secure", FixtureServer::Reply::Text("over tls"));
  const QString localhost = QStringLiteral("https://localhost:%1/secure").arg(server.Port());

  struct Case {
    const char* name;
    QString url;
    bool trustTestCa;
    bool ok;
  };
  const Case cases[] = {
      {"test CA trusted", server.Url("/secure"), true, true},
      {"system CA store only", server.Url("/secure"), false, false},
      {"trusted CA, host name not in the certificate", localhost, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpSettings settings = QuickSettings();
    if (c.trustTestCa) settings.CaFile = server.CaFile();
    HttpClient client;
    PrepareHttpClient(client, settings);
    QString text, error;
    EXPECT_EQ(HttpGetWideText(client, c.url, text, error), c.ok) << error.toStdString();
    EXPECT_EQ(text, c.ok ? QStringLiteral("over tls") : QString());
    EXPECT_EQ(error.isEmpty(), c.ok);
  }
  // Only the trusted fetch got as far as a request.
  EXPECT_EQ(server.Hits("/secure"), 1);
}

}  // namespace

}  // namespace velmora
