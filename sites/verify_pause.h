// The verification pause that the Taobao/Tmall and 1688 steps share: the first worker that meets
// a check-code page waits until every other worker of the run is paused, asks the main window to
// show the verification (WM_USER+7), waits until the user is done and then until every worker
// runs again. Every wait also wakes on stop, which ends the worker's attempt as stopped.
#pragma once

#include <QString>

#include <functional>

namespace velmora {

class DownloadState;
class TMyThread;

// checkCodeForm: the verification is a check-code page (its Tmall form with tmallForm), else the
// security query page. Always true; a stop throws RunStopped.
bool PauseForUserAction(TMyThread& worker, bool checkCodeForm, bool tmallForm);
// Waits until every unfinished pausable worker is paused (paused true) or none is (false).
void WaitForAllWorkers(TMyThread& worker, bool paused);
// The workers the pause waits for: the item workers of an item run, else the list workers; the
// writer never. With WorkerLock held.
int PausableThreadCount(const DownloadState& run);
// Empties the delivered page and description address. Takes WorkerLock.
void ClearVerifyState(DownloadState& run);
// The main window's answer: the user has finished the verification.
void SetUserActionDone(DownloadState& run);

// The login text into ErrorText; when due() (asked with WorkerLock held) holds, the prompt is
// disarmed, the text kept for the window and WM_USER+6 posted after the lock. Always true.
bool PostLoginRequest(TMyThread& worker, const QString& text, const std::function<bool()>& due);
// The log line of a redirect step (State -5) without a boundary: the check runs before the
// worker queues for the pause, so a pause under way never holds it before it counts itself
// paused.
void LogVerifyRedirect(TMyThread& worker);
// After the pause: the attempt fails (true) for a page worker that did not raise the prompt
// (ErrorText waitText) and, when reloadDecides, for a page to be read again; otherwise page is
// the page the main window delivered and the caller goes on with it.
bool ResultAfterPause(TMyThread& worker, QString& page, bool firstPage, bool reloadDecides,
                      const QString& waitText);

}  // namespace velmora
