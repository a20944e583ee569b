// The Taobao list steps' answer to a login or check-code page: the default cookies by list kind,
// the login-needed message once per armed period, and the check-code pause with the page the
// main window may deliver. firstPage is the single first-page worker's mode, else a page
// worker's.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

class TMyThread;

// The Cookie request field of a list kind, when it has one.
std::optional<QByteArray> DefaultCookie_Tb(int kind);
// Sets the worker client's cookie for the current ListKind; a kind without one leaves it.
void SetDefaultCookie_Tb(TMyThread& worker);

// On the worker's LastRedirect: the login hosts, or the security query page about a login;
// the check-code pages, or the security query page about a check code.
bool IsLoginRedirect(const TMyThread& worker);
bool IsCheckCodeRedirect(const TMyThread& worker);

// Whether the login-needed message is due, by the worker's cookie; with WorkerLock held.
bool LoginPromptDue(const TMyThread& worker, bool firstPage);
// The login text into ErrorText; WM_USER+6 when due, the prompt disarmed. Always true.
bool RequestLogin(TMyThread& worker, bool firstPage);

// True when a login or check-code redirect was handled and the attempt fails (ErrorText says
// why); false otherwise, page then possibly the page the main window delivered.
bool CheckLoginRedirect_Tb(TMyThread& worker, QString& page, bool firstPage);
// The same for a fetch that ended on the security query page.
bool CheckSecurityQuery_Tb(TMyThread& worker, QString& page, bool firstPage);
// Both checks of one fetch in their order, then LastRedirect set back to CurrentUrl whatever
// happened. True: the attempt fails.
bool CheckFetchRedirects_Tb(TMyThread& worker, QString& page, bool firstPage);

}  // namespace velmora
