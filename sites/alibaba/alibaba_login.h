// The 1688 answer to a login or check-code page met by a list or feature read: the login-needed
// message once per armed period, and the check-code pause with the page the main window may
// deliver. firstPage is the single first-page worker's mode, else a page worker's.
#pragma once

#include <QString>

namespace velmora {

class TMyThread;

// On the worker's LastRedirect: a login host of either marketplace domain, or their security
// query page about a login; the check-code pages, or the security query page about a check code.
bool IsLoginRedirect_Ali(const TMyThread& worker);
bool IsCheckCodeRedirect_Ali(const TMyThread& worker);

// Whether the login-needed message is due; with WorkerLock held.
bool LoginPromptDue_Ali(const TMyThread& worker, bool firstPage);
// The login text into ErrorText; WM_USER+6 when due, the prompt disarmed. Always true.
bool RequestLogin_Ali(TMyThread& worker, bool firstPage);

// True when the attempt must fail (ErrorText says why); false otherwise, page then possibly
// the page the main window delivered. LastRedirect is CurrentUrl again afterwards.
bool CheckVerifyPage_Ali(TMyThread& worker, QString& page, bool firstPage);

}  // namespace velmora
