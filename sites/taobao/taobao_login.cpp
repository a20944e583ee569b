// Login and check-code redirects of the Taobao list steps. The run's prompt flags change only
// under WorkerLock; messages are posted after it is released.
#include "sites/taobao/taobao_login.h"

#include "runtime/http/http_client.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/search.h"
#include "sites/list_kind.h"
#include "sites/verify_pause.h"

#include <mutex>

namespace velmora {

namespace {

// A fixed token of 32 lower-case hexadecimal digits.
const QByteArray kTrackingCookie =
    "tracknick=;t=5e0c7a91d24b6f38a0e1c9d75b2f4a86;_tb_token_=0;cookie2=0";
// Sent only for list kind 11, through DefaultCookie_Tb.
const QByteArray kGroupListCookie = "mt=; cookie2=; _tb_token_=";

// RequestLogin puts this into ErrorText; kCheckCodeText is set before a check-code pause, and
// kWaitText is handed to ResultAfterPause.
const QString kLoginText = QStringLiteral(
    "下载过程自动跳转到淘宝登陆页面，请开启“登陆模式”，登陆成功请点击“继续下载宝贝”...");
const QString kCheckCodeText = QStringLiteral(
    "下载过程自动跳转到验证页面，请输入“验证码”确定后，再点击“继续下载宝贝”...");
const QString kWaitText = QStringLiteral("等待输入验证码，软件需要重新下载宝贝...");

QString SecurityQueryPage() {
  return HostOf(HostRole::TaobaoSecurityQuery) + QStringLiteral("/query.htm");
}
QString CheckCodePage(bool tmall) {
  return QStringLiteral("http://") +
         HostOf(tmall ? HostRole::TmallSecurity : HostRole::TaobaoSecurity) +
         QStringLiteral("/checkcodev3.php");
}
// Accepts either scheme, ignoring case.
bool OnSecurityQueryPage(const QString& location) {
  return RegMatchesNoCase(location, QStringLiteral("https?://") + SecurityQueryPage());
}
// Only a positive position from PosNoCase counts as found.
bool Contains(const QString& text, const QString& word) { return PosNoCase(word, text) > 0; }

const SettingsState& Options(const TMyThread& worker) { return *worker.Run().Settings().Options; }

}  // namespace

// Kinds 2, 4, 5, 6, 25, 26, 29 and 30 share the tracking cookie, kind 11 has the group-list one,
// and every other kind has none.
std::optional<QByteArray> DefaultCookie_Tb(int kind) {
  switch (kind) {
    case 2: case 4: case 5: case 6: case 25: case 26: case 29: case 30:
      return kTrackingCookie;
    case 11:
      return kGroupListCookie;
    default:
      return std::nullopt;
  }
}

// Reads the global ListKind, so the client's cookie follows whichever kind the run is on.
void SetDefaultCookie_Tb(TMyThread& worker) {
  if (const std::optional<QByteArray> cookie = DefaultCookie_Tb(ListKind))
    worker.Http().SetCookie(*cookie);
}

bool IsLoginRedirect(const TMyThread& worker) {
  const QString& at = worker.LastRedirect;
  return Contains(at, QStringLiteral("https://") + HostOf(HostRole::TaobaoLoginHost)) ||
         Contains(at, QStringLiteral("http://") + HostOf(HostRole::TmallLoginHost)) ||
         (OnSecurityQueryPage(at) && Contains(at, QStringLiteral("checklogin")));
}

bool IsCheckCodeRedirect(const TMyThread& worker) {
  const QString& at = worker.LastRedirect;
  return Contains(at, CheckCodePage(false)) || Contains(at, CheckCodePage(true)) ||
         (OnSecurityQueryPage(at) && Contains(at, QStringLiteral("checkcode")));
}

// Nothing is due unless the prompt is armed. A kind without a default cookie: a first page is
// always due, a further page only when the client's cookie equals the configured login cookie. A
// kind with one: a first page is due on its default or on the login cookie; a further page
// compares with the login cookie, or with the default when no login cookie is set. For example,
// kind 11 with no login cookie and a page worker still sending kGroupListCookie is due.
bool LoginPromptDue(const TMyThread& worker, bool firstPage) {
  if (!worker.Run().LoginPromptArmed) return false;
  const QString cookie = QString::fromUtf8(worker.Http().Cookie());
  const QString login = Options(worker).SockMonitor.LoginCookie;
  const std::optional<QByteArray> byKind = DefaultCookie_Tb(ListKind);
  if (!byKind) return firstPage || cookie == login;
  const QString kindCookie = QString::fromUtf8(*byKind);
  if (firstPage) return cookie == kindCookie || cookie == login;
  return login.isEmpty() ? cookie == kindCookie : cookie == login;
}

// The check is passed as a callable, so PostLoginRequest decides when it runs.
bool RequestLogin(TMyThread& worker, bool firstPage) {
  return PostLoginRequest(worker, kLoginText, [&] { return LoginPromptDue(worker, firstPage); });
}

bool CheckLoginRedirect_Tb(TMyThread& worker, QString& page, bool firstPage) {
  DownloadState& run = worker.Run();
  // A JSON answer that points at the query page stands for a redirect there.
  if (RegMatchesNoCase(page, QStringLiteral("\"url\":\"https?://") + SecurityQueryPage()))
    worker.LastRedirect = RegExtract(page, QStringLiteral("\"url\":\"(.*?)\""), QStringLiteral("$1"));
  // With ForbidCheckCode set, a check-code redirect takes the login path instead of the pause.
  const bool forbid = Options(worker).UPDATAINFO.ForbidCheckCode;
  if (IsLoginRedirect(worker) || (forbid && IsCheckCodeRedirect(worker)))
    return RequestLogin(worker, firstPage);
  if (!IsCheckCodeRedirect(worker)) return false;

  worker.ErrorText = kCheckCodeText;
  LogVerifyRedirect(worker);
  if (ListKind == 11) {
    worker.VerifyUrl = worker.CurrentUrl;
    worker.VerifyUrl.replace(QStringLiteral("json=on"), QStringLiteral("json=off"));
  } else {
    worker.VerifyUrl = worker.LastRedirect;
    if (worker.VerifyUrl.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
      worker.VerifyUrl.replace(0, 8, QStringLiteral("http://"));
  }
  ClearVerifyState(run);
  {
    // Page workers release PauseOwner; VerifyNeedsReload true matches the true passed to
    // ResultAfterPause below, unlike CheckSecurityQuery_Tb.
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    if (!firstPage) run.PauseOwner = 0;
    run.VerifyNeedsReload = true;
  }
  // The query page pauses with both flags off; a check-code page passes true and whether the
  // redirect is the Tmall check-code page.
  if (OnSecurityQueryPage(worker.LastRedirect))
    PauseForUserAction(worker, false, false);
  else
    PauseForUserAction(worker, true, Contains(worker.LastRedirect, CheckCodePage(true)));
  return ResultAfterPause(worker, page, firstPage, true, kWaitText);
}

bool CheckSecurityQuery_Tb(TMyThread& worker, QString& page, bool firstPage) {
  DownloadState& run = worker.Run();
  if (!OnSecurityQueryPage(worker.LastRedirect)) return false;
  worker.VerifyUrl = RegExtract(
      page, QStringLiteral("(http://") + LowerAscii(SecurityQueryPage()) + QStringLiteral(".*?)'"),
      QStringLiteral("$1"));
  // The login path is taken when check codes are forbidden or the extracted address is about a
  // login.
  if (Options(worker).UPDATAINFO.ForbidCheckCode ||
      Contains(worker.VerifyUrl, QStringLiteral("checklogin")))
    return RequestLogin(worker, firstPage);

  worker.ErrorText = kCheckCodeText;
  LogVerifyRedirect(worker);
  ClearVerifyState(run);
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    if (!firstPage) run.PauseOwner = 0;
    run.VerifyNeedsReload = false;
  }
  PauseForUserAction(worker, false, false);
  // Nothing is read again here: the caller goes on with the delivered page.
  return ResultAfterPause(worker, page, firstPage, false, kWaitText);
}

bool CheckFetchRedirects_Tb(TMyThread& worker, QString& page, bool firstPage) {
  // The destructor resets LastRedirect on every exit, exceptions included. The query-page check
  // runs only when the first check returned false.
  struct ResetLocation {
    TMyThread& w;
    ~ResetLocation() { w.LastRedirect = w.CurrentUrl; }
  } reset{worker};
  return CheckLoginRedirect_Tb(worker, page, firstPage) ||
         CheckSecurityQuery_Tb(worker, page, firstPage);
}

}  // namespace velmora
