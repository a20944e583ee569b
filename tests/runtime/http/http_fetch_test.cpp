// Page fetches against the fixture server: what each kind of answer becomes (text or error
// text), the fields every request carries, redirects with their event, the cookie's host, and
// a stop that ends a transfer under way.
#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "foundation/text/codec.h"
#include "tests/runtime/http/http_test_support.h"
#include "tests/support/fixture_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmora {

namespace {

using Reply = FixtureServer::Reply;

// Starts from a text reply and overrides only its status, so a case can pair any status with any
// body; the reason phrase is left to the server, which is why the 500 case expects "Internal
// Server Error" as the error text.
Reply WithStatus(int status, QByteArray body) {
  Reply reply = Reply::Text(std::move(body));
  reply.Status = status;
  return reply;
}

// One row of the table below: ok and expected are compared against whichever of text and error the
// fetch fills, and the five-second page time-out is overridden only by the redirect-loop and
// slow-answer rows.
struct FetchCase {
  const char* name;
  // Scripts the server and returns the address to fetch.
  std::function<QString(FixtureServer&)> script;
  bool ok;
  QString expected;  // the page text on success, the error text on failure
  std::chrono::milliseconds pageTimeout = std::chrono::seconds(5);
  const char* countedPath = nullptr;  // a route that must have been requested at least minHits times
  int minHits = 0;
};

TEST(HttpFetch, AnswersBecomeTextOrTheirErrorText) {
  const QString page = QStringLiteral("中文页面，价格￥12.50");
  const QString beyondGbk = QStringLiteral("商品 😀 한국어");
  const std::vector<FetchCase> cases = {
      {"200", [](FixtureServer& s) {
         s.On("/ok", Reply::Text("<html>ok</html>"));
         return s.Url("/ok");
       }, true, "<html>ok</html>"},
      {"404 with the server's own reason phrase", [](FixtureServer& s) {
         // OnRaw sends these bytes unchanged and returns the address itself, so the row can use a
         // reason phrase the server would not choose; the error text is that phrase, a space, then
         // ErrorCode and the status.
         return s.OnRaw("/gone", "HTTP/1.0 404 Nicht Gefunden\r\nContent-Length: 4\r\n\r\nnope");
       }, false, "Nicht Gefunden ErrorCode:404"},
      {"status line without a reason phrase", [](FixtureServer& s) {
         // With no reason phrase the error text is the empty phrase plus the same suffix, so it
         // starts with the lone space: "" + " ErrorCode:503".
         return s.OnRaw("/bare", "HTTP/1.0 503\r\nContent-Length: 0\r\n\r\n");
       }, false, " ErrorCode:503"},
      {"500", [](FixtureServer& s) {
         s.On("/broken", WithStatus(500, "oops"));
         return s.Url("/broken");
       }, false, "Internal Server Error ErrorCode:500"},
      {"401 returns its body", [](FixtureServer& s) {
         // 401, 407 and 501 count as success and hand back their body, unlike the 404, 500 and 503
         // rows above, which fail with the status text.
         s.On("/login", WithStatus(401, "please log in"));
         return s.Url("/login");
       }, true, "please log in"},
      {"407 returns its body", [](FixtureServer& s) {
         s.On("/proxy-auth", WithStatus(407, "proxy says no"));
         return s.Url("/proxy-auth");
       }, true, "proxy says no"},
      {"501 returns its body", [](FixtureServer& s) {
         s.On("/unimplemented", WithStatus(501, "not here"));
         return s.Url("/unimplemented");
       }, true, "not here"},
      {"302 -> 302 -> 200", [](FixtureServer& s) {
         // The first hop gives a relative Location and the second an absolute one with status 301,
         // so both forms and both statuses are followed.
         s.On("/hop1", Reply::Redirect("/hop2"));
         s.On("/hop2", Reply::Redirect(s.Url("/end"), 301));
         s.On("/end", Reply::Text("the end"));
         return s.Url("/hop1");
       }, true, "the end"},
      {"redirect loop ends after 20 hops, long before the time-out", [](FixtureServer& s) {
         // A route that redirects to itself: the first request plus 20 followed hops makes at
         // least 21 hits, and the 60-second time-out shows the stop comes from the hop limit, not
         // the clock.
         s.On("/loop", Reply::Redirect("/loop"));
         return s.Url("/loop");
       }, false, TooManyRedirectsText(), std::chrono::seconds(60), "/loop", 21},
      {"gzip body without Content-Encoding", [](FixtureServer& s) {
         // The body is gzipped but the reply names no Content-Encoding, so only its leading bytes
         // tell the client to inflate it.
         s.On("/packed", Reply::Text(Gzip("packed page"), "text/html"));
         return s.Url("/packed");
       }, true, "packed page"},
      {"body that only looks gzipped", [](FixtureServer& s) {
         // The explicit length 20 keeps the leading NUL; these first three bytes are ones
         // LooksGzipped accepts in the gzip body test, so inflation is tried and fails with zlib's
         // header message.
         s.On("/fake-gzip", Reply::Text(QByteArray("\x00\x8B\x08 not gzip at all", 20)));
         return s.Url("/fake-gzip");
       }, false, "incorrect header check"},
      {"cut gzip body", [](FixtureServer& s) {
         // The first 20 bytes of a 5000-byte gzip stream: inflation runs out of input before the
         // stream ends, which zlib reports as "buffer error".
         s.On("/cut-gzip", Reply::Text(Gzip(QByteArray(5000, 'x')).left(20)));
         return s.Url("/cut-gzip");
       }, false, "buffer error"},
      {"body shorter than its Content-Length", [](FixtureServer& s) {
         // The header promises 1000 bytes but 999 arrive, so the fetch fails with the page-mode
         // incomplete text rather than returning the short body.
         Reply reply = Reply::Text(QByteArray(999, 'a'));
         reply.DeclaredLength = 1000;
         s.On("/short", reply);
         return s.Url("/short");
       }, false, FetchIncompleteText(FetchMode::Page)},
      {"no Content-Length, no completeness check", [](FixtureServer& s) {
         // HTTP/1.0 with no Content-Length: the body runs until the server closes, and the client
         // has no length to hold it to.
         return s.OnRaw("/unsized", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nto the end");
       }, true, "to the end"},
      {"slow answer past the time-out", [](FixtureServer& s) {
         Reply reply = Reply::Text("too late");
         // A 3000 ms delay against the row's 100 ms page time-out, so the reply always arrives too
         // late.
         reply.Delay = std::chrono::milliseconds(3000);
         s.On("/slow", reply);
         return s.Url("/slow");
       }, false, FetchTimeoutText(FetchMode::Page), std::chrono::milliseconds(100)},
      {"GBK page without charset", [&](FixtureServer& s) {
         // GBK bytes under a type with no charset: the row passes only if the client decodes such
         // a body as GBK.
         s.On("/gbk", Reply::Text(TextToGbk(page), "text/html"));
         return s.Url("/gbk");
       }, true, page},
      {"UTF-8 page with charset, any letter case", [&](FixtureServer& s) {
         // The emoji in this text lies outside GBK, so only a UTF-8 decode can give it back, and
         // the mixed-case "Charset" checks the parameter name is matched in any case.
         s.On("/utf8", Reply::Text(beyondGbk.toUtf8(), "text/html; Charset=UTF-8"));
         return s.Url("/utf8");
       }, true, beyondGbk},
      {"blank in the address", [](FixtureServer& s) {
         s.On("/a b", Reply::Text("blank"));
         // Blanks in both path and query: the fetch still reaches the "/a b" route, so the client
         // sends the address in a form the server reads back as that path.
         return s.Url("/a b?q=x y");
       }, true, "blank"},
      {"NUL bytes removed", [](FixtureServer& s) {
         // The length 5 is needed because a QByteArray built from a bare char pointer stops at the
         // first NUL; the client drops both NULs from the text.
         s.On("/nul", Reply::Text(QByteArray("a\0b\0c", 5)));
         return s.Url("/nul");
       }, true, "abc"},
  };

  // Each row gets a server and client of its own, so routes and hit counts from one row never
  // reach the next.
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureServer server;
    const QString url = c.script(server);
    HttpClient client;
    PrepareHttpClient(client, QuickSettings(c.pageTimeout));
    QString text;
    // Starting the error as "stale" lets the check below prove a successful fetch clears the
    // error, and a failed one leaves the text empty.
    QString error = QStringLiteral("stale");
    const bool ok = HttpGetWideText(client, url, text, error);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(ok ? text : error, c.expected);
    EXPECT_TRUE(ok ? error.isEmpty() : text.isEmpty());
    if (c.countedPath) {
      EXPECT_GE(server.Hits(c.countedPath), c.minHits);
    }
  }
}

// A raw body reads as text and keeps as file bytes in the encoding its content type names, in
// every spelling a server writes it; a GBK body is kept byte for byte.
TEST(HttpFetch, RawBodyReadsAndKeepsInTheEncodingItsTypeNames) {
  const QString beyondGbk = QStringLiteral("京东 乗俓亄倇亇倉 ™ 😀");
  const QString gbkOnly = QStringLiteral("京东 乗俓亄倇亇倉");
  const struct {
    const char* type;
    bool utf8;
  } cases[] = {
      {"text/html; charset=utf-8", true},
      {"text/html;charset=UTF-8", true},
      {"application/json; Charset=Utf-8", true},
      {"text/plain; charset=\"utf-8\"", true},
      {"text/html; charset = utf-8", true},
      {"text/html; charset=gbk", false},
      {"text/html", false},
      {"", false},
  };
  FixtureServer server;
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  for (const auto& c : cases) {
    for (const QString& text : {beyondGbk, gbkOnly}) {
      SCOPED_TRACE(std::string(c.type) + " " + text.toStdString());
      // A text outside GBK cannot be sent as a GBK body, so those pairs are only run for the UTF-8
      // types.
      if (!c.utf8 && text == beyondGbk) continue;
      // A stray lead byte at the end shows a GBK body is kept as received, not re-encoded.
      const QByteArray sent = c.utf8 ? text.toUtf8() : TextToGbk(text) + "\x81";
      server.On("/raw", Reply::Text(sent, c.type));
      HttpBody body;
      QString error;
      ASSERT_TRUE(HttpGetRaw(client, server.Url("/raw"), body, error)) << error.toStdString();
      // Comparing only the first text.size() characters keeps whatever the stray lead byte decodes
      // to out of the check.
      EXPECT_EQ(body.Text().left(text.size()), text);
      EXPECT_EQ(GbkOrUtf8ToText(body.FileBytes()).left(text.size()), text);
      // Non-UTF-8 bodies are kept exactly as sent, stray byte included; a UTF-8 body whose text
      // fits GBK is re-encoded as GBK, and one that does not keeps its UTF-8 bytes behind
      // kUtf8Bom.
      EXPECT_EQ(body.FileBytes(), !c.utf8 ? sent : FitsGbk(text) ? TextToGbk(text) : kUtf8Bom + sent);
    }
  }
}

// Only a charset inside a meta tag that names UTF-8 counts: the same words in page text or a
// script do not, nor does utf-16 or gb2312, and an empty page answers false.
TEST(HttpFetch, MetaTagsNamingUtfEight) {
  const struct {
    const char* page;
    bool utf8;
  } cases[] = {
      {R"(<head><meta charset="utf-8"></head>)", true},
      {R"(<head><META Charset='UTF-8' /></head>)", true},
      {"<meta charset=utf-8>", true},
      {R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)", true},
      {R"(<meta http-equiv="content-type" content="text/html;charset=UTF-8"/>)", true},
      {R"(<meta name="x" charset = "utf-8")", true},
      {R"(<meta charset="gbk"><p>charset=utf-8</p>)", false},
      {R"(<meta charset="utf-16">)", false},
      {R"(<meta http-equiv="Content-Type" content="text/html; charset=gb2312">)", false},
      {"<script>charset='utf-8'</script>", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MetaNamesUtf8(QByteArray(c.page)), c.utf8) << c.page;
}

TEST(HttpFetch, ShortBodiesAreNeverTakenForGzip) {
  FixtureServer server;
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  // Empty, one byte and the two magic bytes alone: each is shorter than the three bytes
  // LooksGzipped needs, so each comes back unchanged rather than as an inflation error.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("\x1f"), QByteArray("\x1f\x8b")}) {
    server.On("/tiny", Reply::Text(bytes));
    HttpBody body;
    QString error;
    ASSERT_TRUE(HttpGetRaw(client, server.Url("/tiny"), body, error)) << error.toStdString();
    EXPECT_EQ(body.Bytes, bytes);
  }
}

TEST(HttpFetch, BodiesPastTheCeilingFailAndLeaveTheClientReady) {
  FixtureServer server;
  const QByteArray big(5000, 'b');
  server.On("/sized", Reply::Text(big));
  // No Content-Length here, so the overflow can only be found while the body is being read, not
  // from the header.
  const QString unsized = server.OnRaw("/unsized", "HTTP/1.0 200 OK\r\n\r\n" + big);
  // Five thousand repeated bytes pack far below 4096, so the received body fits and only the
  // inflated size passes the ceiling.
  server.On("/bomb", Reply::Text(Gzip(big)));
  // A body of exactly MaxBodyBytes succeeds, so the ceiling itself is allowed.
  server.On("/fits", Reply::Text(QByteArray(4096, 'f')));
  HttpSettings settings = QuickSettings();
  settings.MaxBodyBytes = 4096;
  HttpClient client;
  PrepareHttpClient(client, settings);

  const struct {
    QString url;
    const char* error;  // how the error text starts; nullptr: success
  } cases[] = {
      {server.Url("/sized"), "接收的内容超过"},
      {unsized, "接收的内容超过"},
      {server.Url("/bomb"), "解压后的内容超过"},
      {server.Url("/fits"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    HttpBody body;
    QString error;
    const bool ok = HttpGetRaw(client, c.url, body, error);
    EXPECT_EQ(ok, c.error == nullptr) << error.toStdString();
    if (c.error) {
      EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
      // A body refused for size is emptied, not left holding the part received.
      EXPECT_TRUE(body.Bytes.isEmpty());
    } else {
      EXPECT_EQ(body.Bytes.size(), 4096);
    }
  }
}

TEST(HttpFetch, RequestsCarryTheClientFields) {
  FixtureServer server;
  server.On("/page", Reply::Text("x"));
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  client.SetReference(server.Url("/from"));
  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, server.Url("/page?q=1"), text, error)) << error.toStdString();

  const FixtureServer::Request get = server.LastRequest("/page");
  EXPECT_EQ(get.Method, "GET");
  EXPECT_EQ(get.Target, "/page?q=1");
  EXPECT_EQ(get.Version, "HTTP/1.0");
  EXPECT_EQ(get.Header("User-Agent"), "Mozilla/4.0");
  EXPECT_EQ(get.Header("Accept"), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
  EXPECT_EQ(get.Header("Pragma"), "no-cache");
  EXPECT_EQ(get.Header("Referer"), server.Url("/from").toUtf8());
  // No Accept-Encoding is sent even though gzip bodies are inflated when they come, and no Cookie
  // is sent when none was set.
  EXPECT_FALSE(get.HasHeader("Accept-Encoding"));
  EXPECT_FALSE(get.HasHeader("Cookie"));

  server.On("/form", Reply::Text("posted"));
  HttpBody body;
  // The form body reaches the server byte for byte, its percent escape untouched, under the form
  // content type.
  ASSERT_TRUE(HttpPostTextSsl(client, server.Url("/form"), "a=1&b=%E4", body, error));
  EXPECT_EQ(body.Text(), "posted");
  const FixtureServer::Request post = server.LastRequest("/form");
  EXPECT_EQ(post.Method, "POST");
  EXPECT_EQ(post.Version, "HTTP/1.0");
  EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(post.Body, "a=1&b=%E4");
}

TEST(HttpFetch, EveryRedirectRaisesTheEventAndMayBeRewritten) {
  FixtureServer server;
  server.On("/r1", Reply::Redirect("/r2"));
  server.On("/r2", Reply::Redirect(server.Url("/r3?x=1")));
  server.On("/r3", Reply::Text("r3"));
  server.On("/elsewhere", Reply::Text("rewritten"));
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  QStringList seen;
  // The event reports each hop's Location as an absolute address, even when the reply gave the
  // relative "/r2".
  client.SetOnLocationChange([&](HttpClient::RedirectHop& hop) { seen << hop.Location; });

  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, server.Url("/r1"), text, error)) << error.toStdString();
  EXPECT_EQ(text, "r3");
  EXPECT_EQ(seen, QStringList({server.Url("/r2"), server.Url("/r3?x=1")}));
  // LastRedirect holds the target of the final hop, query included.
  EXPECT_EQ(client.LastRedirect(), server.Url("/r3?x=1"));

  // Setting NextUrl sends the fetch somewhere else; /r2 keeps the single hit from the first fetch,
  // so the rewritten one never requested it.
  client.SetOnLocationChange([&](HttpClient::RedirectHop& hop) {
    if (hop.Location.endsWith("/r2")) hop.NextUrl = server.Url("/elsewhere");
  });
  ASSERT_TRUE(HttpGetWideText(client, server.Url("/r1"), text, error));
  EXPECT_EQ(text, "rewritten");
  EXPECT_EQ(server.Hits("/r2"), 1);
}

TEST(HttpFetch, RedirectLoopEndsAfterTwentyHops) {
  FixtureServer server;
  server.On("/a", Reply::Redirect("/b"));
  server.On("/b", Reply::Redirect("/a"));
  server.On("/end", Reply::Text("end"));
  HttpClient client;
  PrepareHttpClient(client, QuickSettings(std::chrono::seconds(60)));
  int events = 0;
  client.SetOnLocationChange([&](HttpClient::RedirectHop&) { ++events; });
  QString text, error;
  EXPECT_FALSE(HttpGetWideText(client, server.Url("/a"), text, error));
  EXPECT_EQ(error, TooManyRedirectsText());
  // Twenty-one requests but 20 events: each followed hop raises one event, and the redirect that
  // passes the limit raises none and is not followed.
  EXPECT_EQ(server.Hits("/a") + server.Hits("/b"), 21);
  EXPECT_EQ(events, 20);
  // The limit is per fetch: the next one starts afresh, and 20 hops still arrive.
  for (int i = 1; i <= 20; ++i)
    server.On(QStringLiteral("/c%1").arg(i), Reply::Redirect(i < 20 ? QStringLiteral("/c%1").arg(i + 1) : QStringLiteral("/end")));
  ASSERT_TRUE(HttpGetWideText(client, server.Url("/c1"), text, error)) << error.toStdString();
  EXPECT_EQ(text, "end");
}

TEST(HttpFetch, BodyRoomNeverPassesTheCeiling) {
  // A body that just fits its ceiling holds no more memory than the ceiling, as received and
  // as inflated; doubling growth would hold up to twice as much.
  constexpr int kCeiling = 3000000;
  FixtureServer server;
  server.On("/big", Reply::Text(QByteArray(kCeiling, 'b')));
  const QString unsized =
      server.OnRaw("/unsized", "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(kCeiling, 'u'));
  HttpSettings settings = QuickSettings();
  settings.MaxBodyBytes = kCeiling;
  HttpClient client;
  PrepareHttpClient(client, settings);
  for (const QString& url : {server.Url("/big"), unsized}) {
    SCOPED_TRACE(url.toStdString());
    HttpClient::Response response;
    QString error;
    // Calls Perform directly so the Response buffer itself can be checked, since a text helper
    // would copy the body away.
    ASSERT_EQ(client.Perform(url, nullptr, std::chrono::seconds(30), response, error),
              HttpClient::Outcome::Completed)
        << error.toStdString();
    EXPECT_EQ(response.Body.size(), kCeiling);
    EXPECT_LE(response.Body.capacity(), kCeiling);
  }
}

TEST(HttpFetch, RedirectKeepsPostOnlyFor307And308) {
  FixtureServer server;
  server.On("/post-302", Reply::Redirect("/after-302"));
  server.On("/post-307", Reply::Redirect("/after-307", 307));
  server.On("/after-302", Reply::Text("a"));
  server.On("/after-307", Reply::Text("b"));
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  QString text, error;
  ASSERT_TRUE(HttpPostText(client, server.Url("/post-302"), "k=v", text, error));
  ASSERT_TRUE(HttpPostText(client, server.Url("/post-307"), "k=v", text, error));
  // After 302 the next request is a GET without the body, while after 307 the method and body are
  // kept.
  EXPECT_EQ(server.LastRequest("/after-302").Method, "GET");
  EXPECT_TRUE(server.LastRequest("/after-302").Body.isEmpty());
  EXPECT_EQ(server.LastRequest("/after-307").Method, "POST");
  EXPECT_EQ(server.LastRequest("/after-307").Body, "k=v");
}

TEST(HttpFetch, CookieNeverFollowsARedirectToAnotherHost) {
  FixtureServer server;
  // localhost reaches the same server under another host name.
  const QString otherHost = QStringLiteral("http://localhost:%1/other").arg(server.Port());
  server.On("/start", Reply::Redirect("/same"));
  server.On("/same", Reply::Redirect(otherHost));
  server.On("/other", Reply::Redirect(server.Url("/back")));
  server.On("/back", Reply::Text("done"));
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  client.SetCookie("sid=secret");
  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, server.Url("/start"), text, error)) << error.toStdString();
  EXPECT_EQ(text, "done");
  EXPECT_EQ(server.LastRequest("/start").Header("Cookie"), "sid=secret");
  EXPECT_EQ(server.LastRequest("/same").Header("Cookie"), "sid=secret");
  // Only the request to the other host goes without the cookie; /back returns to the first host
  // and carries it again, so the cookie follows the host, not the chain.
  EXPECT_FALSE(server.LastRequest("/other").HasHeader("Cookie"));
  EXPECT_EQ(server.LastRequest("/back").Header("Cookie"), "sid=secret");
}

TEST(HttpFetch, LineBreaksInCookieAndRefererNeverStartANewHeader) {
  FixtureServer server;
  server.On("/page", Reply::Text("ok"));
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  client.SetCookie("sid=1\r\nX-Injected: yes");
  client.SetReference(QStringLiteral("http://a/\r\nX-Other: yes"));
  QString text, error;
  ASSERT_TRUE(HttpGetWideText(client, server.Url("/page"), text, error)) << error.toStdString();
  const auto request = server.LastRequest("/page");
  EXPECT_FALSE(request.HasHeader("X-Injected"));
  EXPECT_FALSE(request.HasHeader("X-Other"));
  // The CR and LF are removed and the rest is kept in the same header: "sid=1\r\nX-Injected: yes"
  // becomes "sid=1X-Injected: yes".
  EXPECT_EQ(request.Header("Cookie"), "sid=1X-Injected: yes");
  EXPECT_EQ(request.Header("Referer"), "http://a/X-Other: yes");
}

TEST(HttpFetch, FailuresLeaveTheClientReady) {
  FixtureServer server;
  server.On("/ok", Reply::Text("fine"));
  Reply slow = Reply::Text("late");
  slow.Delay = std::chrono::milliseconds(3000);
  server.On("/slow", slow);
  HttpClient client;
  // The short limit only for the request meant to time out.
  PrepareHttpClient(client, QuickSettings(std::chrono::milliseconds(100)));
  QString text, error;
  EXPECT_FALSE(HttpGetWideText(client, server.Url("/slow"), text, error));
  // Restores the default limits so the ftp and /ok fetches are not held to 100 ms as well.
  client.SetSettings(QuickSettings());
  // A non-HTTP scheme fails with an error text, and the /ok fetch after it shows neither this
  // failure nor the time-out leaves the client unusable.
  EXPECT_FALSE(HttpGetWideText(client, "ftp://127.0.0.1/file", text, error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(HttpGetWideText(client, server.Url("/ok"), text, error)) << error.toStdString();
  EXPECT_EQ(text, "fine");
}

TEST(HttpFetch, ARedirectToAnotherSchemeIsNotFollowed) {
  FixtureServer server;
  server.On("/to-file", Reply::Redirect("file:///etc/hostname"));
  HttpClient client;
  PrepareHttpClient(client, QuickSettings());
  QString text, error;
  // A redirect to a file address fails the fetch with an error, and no text is returned.
  EXPECT_FALSE(HttpGetWideText(client, server.Url("/to-file"), text, error));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(HttpFetch, StopAbortsATransferUnderWay) {
  FixtureServer server;
  Reply held = Reply::Text("never");
  held.Hold = true;
  server.On("/held", held);
  HttpClient client;
  // A page time-out far beyond the stop: a missed stop shows as the time-out text.
  PrepareHttpClient(client, QuickSettings(std::chrono::seconds(30)));
  std::atomic<bool> stop{false};
  client.SetShouldAbort([&] { return stop.load(); });

  std::thread stopper([&] {
    // Waiting for the server to see the request makes the stop land while the transfer is held
    // open, not before it begins.
    server.WaitForHits("/held", 1, std::chrono::seconds(10));
    stop = true;
  });
  QString text, error;
  const bool ok = HttpGetWideText(client, server.Url("/held"), text, error);
  stopper.join();
  // The held reply is released only after the fetch has returned, so the server can finish without
  // the client waiting on it.
  server.ReleaseHeld();
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, FetchStoppedText());

  // Once stopped, a fetch does not even start.
  server.On("/ok", Reply::Text("x"));
  // The abort callback still answers true, so the client checks it before sending and the server
  // never sees /ok.
  EXPECT_FALSE(HttpGetWideText(client, server.Url("/ok"), text, error));
  EXPECT_EQ(server.Hits("/ok"), 0);
}

TEST(HttpFetch, OneShotPostUsesAClientOfItsOwn) {
  FixtureServer server;
  // The handler echoes the request body under a UTF-8 XML type, so the expected text shows the
  // body arrived intact and the answer was decoded as UTF-8.
  server.On("/router/rest", [](const FixtureServer::Request& request) {
    return Reply::Text("echo:" + request.Body, "text/xml;charset=utf-8");
  });
  QString text, error;
  // HttpRequestOnce is given only settings, never a client, so it builds one for this request and
  // posts the body.
  ASSERT_TRUE(HttpRequestOnce(QuickSettings(), server.Url("/router/rest"), "method=x&v=2", text,
                              error))
      << error.toStdString();
  EXPECT_EQ(text, "echo:method=x&v=2");
}

}  // namespace

}  // namespace velmora
