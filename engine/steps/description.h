// The description step of an item: the description fetched through the site adapter, cleaned,
// its images deleted and downloaded, the user's edit templates and description options applied,
// and the result left in the record's description column; the Paipai package kind saves it as
// an ".htm" file. The text functions the site members use on raw descriptions are in desc_text.
#pragma once

#include "runtime/record/desc_text.h"

#include <QString>

namespace velmora {

class TDetailVar;
class TMyThread;
struct SettingsState;

// The step; false fails the item attempt with the worker's ErrorText.
bool GetItemDesc(TDetailVar& record);
// Paipai package kind: placeholders filled, the description saved as a new ".htm" in the
// worker's picture folder and the column set to its file name.
bool SaveDescFile(TDetailVar& record);
// Taobao's mobile description into wireless_desc (other sites, or USERDEFINE.UserWireless 1:
// nothing, true); false with the worker's ErrorText.
bool GetWapItemDesc(TDetailVar& record);

// The template tokens 【标题】 【链接】 【编号】 【<contact tool>】 【ShopId】 【userid】 filled.
QString ExpandDescTokens(const TMyThread& worker, const SettingsState& s, const QString& text);
// Every template of the settings in ascending OrderID, then CR and LF removed; logged 57 / 58.
void ApplyDescTemplates(TMyThread& worker, const SettingsState& s, QString& description);

}  // namespace velmora
