// The pictures of the mobile description, each an element "<img>" + address + "</img>": the
// mobile delete rules, and the download of the chosen pictures into the item's mobile image
// folder with their addresses rewritten. The mobile twin of the description images, on the
// option sections whose names end in "_Wap".
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class AttemptFiles;
class TMyThread;
struct SettingsState;

bool WapDeleteByRuleOn(const SettingsState& s);
// On, and the range is not the whole list (begin 1 from the front, end 1 from the back).
bool WapDeleteByCountOn(const SettingsState& s);
// RepeatTimes_Wap for failure mode 0, TryRepeatTimes_Wap for mode 3, else 0.
int WapRetryLimit(const SettingsState& s);

void DeleteWapDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                         QStringList& list);
// folder receives the item's mobile image folder when a picture is to be fetched. Failures
// never fail the item: they are logged, filed and reset in the mobile image table.
void DownloadWapDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                           QString& folder, QStringList& list, AttemptFiles* files = nullptr);
// Every occurrence of the old address becomes the new one (ASCII case-insensitive).
void ReplaceWapImageLink(QString& description, const QString& oldAddress, const QString& newAddress);

}  // namespace velmora
