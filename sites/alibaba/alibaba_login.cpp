// Login and check-code redirects of the 1688 reads. The run's prompt flags change only under
// WorkerLock; messages are posted after it is released.
#include "sites/alibaba/alibaba_login.h"

#include "runtime/http/http_client.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/desc_rules.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/search.h"
#include "sites/verify_pause.h"

#include <mutex>

namespace velmora {

namespace {

const QString kLoginText = QStringLiteral(
    "下载过程自动跳转到阿里巴巴登陆页面，请开启“登陆模式”，登陆成功请点击“继续下载产品”...");
const QString kCheckCodeText = QStringLiteral(
    "下载过程自动跳转到验证页面，请输入“验证码”确定后，再点击“继续下载产品”...");
const QString kWaitText = QStringLiteral("等待输入验证码，软件需要重新下载产品...");

// The 1688 domain and the Taobao one, as one pattern alternative.
QString EitherDomain() {
  return u'(' + EscapeRegex(HostOf(HostRole::AlibabaDomain)) + u'|' +
         EscapeRegex(HostOf(HostRole::TaobaoDomain) + HostOf(HostRole::TaobaoMainEnding)) + u')';
}

bool OnSecurityQueryPage(const QString& location) {
  return RegMatchesNoCase(location,
                          QStringLiteral("https?://sec\\.") + EitherDomain() + QStringLiteral("/query\\.htm"));
}

bool Contains(const QString& text, const QString& word) { return PosNoCase(word, text) > 0; }

QString CheckCodePage(HostRole securityHost) {
  return QStringLiteral("http://") + HostOf(securityHost) + QStringLiteral("/checkcodev3.php");
}

const SettingsState& Options(const TMyThread& worker) { return *worker.Run().Settings().Options; }

}  // namespace

// LastRedirect counts as a login page when its host starts with "login." on either domain, http or
// https, ignoring case, or when it is the security query page and also contains "checklogin".
bool IsLoginRedirect_Ali(const TMyThread& worker) {
  const QString& at = worker.LastRedirect;
  return RegMatchesNoCase(at, QStringLiteral("https?://login\\.") + EitherDomain()) ||
         (OnSecurityQueryPage(at) && Contains(at, QStringLiteral("checklogin")));
}

// Either security host's checkcodev3.php page counts as a check code, and so does the security
// query page when the address also contains "checkcode".
bool IsCheckCodeRedirect_Ali(const TMyThread& worker) {
  const QString& at = worker.LastRedirect;
  return Contains(at, CheckCodePage(HostRole::AlibabaSecurity)) ||
         Contains(at, CheckCodePage(HostRole::TmallSecurity)) ||
         (OnSecurityQueryPage(at) && Contains(at, QStringLiteral("checkcode")));
}

// A disarmed prompt is never due. The first-page worker is always due while armed. A page worker
// is due only while the client's cookie still equals the login cookie stored in the SockMonitor
// options, so a cookie changed by logging in keeps it silent.
bool LoginPromptDue_Ali(const TMyThread& worker, bool firstPage) {
  if (!worker.Run().LoginPromptArmed) return false;
  if (firstPage) return true;
  return QString::fromUtf8(worker.Http().Cookie()) == Options(worker).SockMonitor.LoginCookie;
}

bool RequestLogin_Ali(TMyThread& worker, bool firstPage) {
  // The predicate captures firstPage, so PostLoginRequest decides with the same worker mode as the
  // caller.
  return PostLoginRequest(worker, kLoginText, [&] { return LoginPromptDue_Ali(worker, firstPage); });
}

bool CheckVerifyPage_Ali(TMyThread& worker, QString& page, bool firstPage) {
  // The destructor runs on every return below, so LastRedirect is put back to CurrentUrl after the
  // login path, the no-verify path and the pause alike.
  struct ResetLocation {
    TMyThread& w;
    ~ResetLocation() { w.LastRedirect = w.CurrentUrl; }
  } reset{worker};
  DownloadState& run = worker.Run();
  const bool checkCode = IsCheckCodeRedirect_Ali(worker);
  // A check-code page takes the login path when ForbidCheckCode is set, so no pause is offered for
  // it.
  if (IsLoginRedirect_Ali(worker) || (checkCode && Options(worker).UPDATAINFO.ForbidCheckCode))
    return RequestLogin_Ali(worker, firstPage);
  if (!checkCode) return false;

  worker.ErrorText = kCheckCodeText;
  LogVerifyRedirect(worker);
  // The pause always works on the Alibaba security host: a Taobao security host in the address is
  // swapped for it.
  worker.VerifyUrl = FastReplace(worker.LastRedirect, HostOf(HostRole::TaobaoSecurity),
                                 HostOf(HostRole::AlibabaSecurity), false);
  ClearVerifyState(run);
  {
    // Only the flags change under the lock. A page worker also gives up PauseOwner, while the
    // first-page worker keeps it.
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    if (!firstPage) run.PauseOwner = 0;
    run.VerifyNeedsReload = true;
  }
  // The second argument is false only when the verify address is the security query page itself.
  PauseForUserAction(worker, !OnSecurityQueryPage(worker.VerifyUrl), false);
  return ResultAfterPause(worker, page, firstPage, true, kWaitText);
}

}  // namespace velmora
