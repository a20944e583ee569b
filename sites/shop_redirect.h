// The end that every site's shop-to-list redirect shares.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class TMyThread;

// The shop page and the work list are spent either way. A list address found in
// worker.CurrentUrl is shown and reported; without one the redirect fails with the shop message.
bool EndShopRedirect(TMyThread& worker, QString& page, QStringList& workList);
// The same with the site's own failure text.
bool EndShopRedirect(TMyThread& worker, QString& page, QStringList& workList,
                     const QString& failureText);

}  // namespace velmora
