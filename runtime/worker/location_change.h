// The worker's redirect event: every hop of the HTTP client's redirects passes through it in
// the worker thread, so the worker knows where the client went and follows affiliate jumps.
#pragma once

#include <QString>

namespace velmora {

class TMyThread;

// DoHttpLocationChange: LastRedirect := location. When location is an address of the affiliate
// jump host (plain HTTP, an optional port, path "/t_js"; compared without case), the location
// loses every ":<digits>" and every "%3A<digits>", and CurrentUrl becomes the URL-decoded text
// after its "tu=". location is the address the client requests next.
void DoHttpLocationChange(TMyThread& worker, QString& location, const QString& jumpHost);

}  // namespace velmora
