// The open platform's item query: the signed request, its XML answer (read with patterns) into
// the item record, and the rotation through the spare key pairs when the platform refuses one.
// The secret and the signed body are never logged or shown.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

class TDetailVar;
class TMyThread;
struct HttpSettings;

// "https://" + the gateway host + "/router/rest".
QString TopGatewayUrl();
// The clock of the request time stamps; an empty function restores the local time.
void SetTopClock(std::function<QDateTime()> clock);
// The parameter lines of the item query, in key order, without the signature.
QStringList ItemGetParams_Tb(const QString& appKey, const QString& itemId, const QDateTime& now);
// Those lines with "sign=" appended, joined by "&", as UTF-8.
QByteArray ItemGetBody_Tb(const QString& appKey, const QString& secret, const QString& itemId,
                          const QDateTime& now);

// One item query with the worker's pair in use: the property pairs ("pid:vid;"), the rest of the
// answer into the record. A failed call sets the worker's ErrorText, a refusal its ApiErrorCode
// and the platform's three message texts.
QString CallItemGetApi_Tb(TDetailVar& record);
// Under the key-pool flag, on the worker's own connection: mode 0 takes a pair (0 a pair, 1 none
// left, 2 a failure), mode 1 marks the pair in use as failed (0 done, 2 a failure).
int FetchAppParams(TMyThread& worker, int mode);
// The open-platform path of the property step: WorkText gets the pairs (possibly none); false
// with ErrorText when the step fails. A refusal with no pair left turns the platform off for this
// worker only.
bool UpdatePropsFromApi_Tb(TDetailVar& record);
// The key test before an item run, on a client of its own: 0 the pair works, the platform's
// error code when it refuses one, -1 when the call failed (message says why).
int TestTopApp_Tb(const HttpSettings& http, const QString& key, const QString& secret, QString& subCode,
                  QString& message, QString& subMessage);

// "pid:vid:value name;" of every SKU property name, repeats dropped.
QString ApiPropNames_Tb(const QString& answer);
// Keeps the aliases whose value the seller typed for a sale property, moving those typed
// values out of the input lists; unequal input lists change nothing.
void ApiSalePropAliases_Tb(const QString& answer, QString& propAlias, QString& inputPids,
                           QString& inputValues);
// "contact:…;design_code:…;…;supplier:…" of the food-safety block; empty for an empty block.
QString FoodSafetyFromApiXml(const QString& text);

}  // namespace velmora
