// The list run's worker side: the first list worker reads the address's page, fixes the page
// range and the address of page N and inserts the page's items; page workers share the other
// pages through the run's page counter. Site work goes through the site dispatchers; rows go
// into table baby through the worker's GUI-thread insert.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora {

struct SettingsState;
class TMyThread;
struct WorkerProcedures;

// The rows one page has inserted over its attempts. A retry after a failed insert reads the
// page again; the rows that already went in are not inserted a second time.
class PageRows {
 public:
  // True when an earlier attempt inserted this link (and takes it off, so a link the page lists
  // twice is inserted twice).
  bool TakeInserted(const QString& link);
  void Inserted(const QString& link) { ++inserted_[link]; }
  // Starts an attempt: every link inserted so far is skipped once again.
  void NewAttempt() { pending_ = inserted_; }

 private:
  QHash<QString, int> inserted_;  // links inserted by any attempt of the page
  QHash<QString, int> pending_;   // of those, still to be met in the current attempt
};

// The first-page procedure of the first list worker.
void DownFirstPage(TMyThread& worker);
// One attempt of the first page.
bool ReadFirstPageOnce(TMyThread& worker, QStringList& lines, bool& retry, PageRows& rows);
// The procedure of a page worker: draws pages until the range is used up.
void DownOtherPage(TMyThread& worker);
// One attempt of the page at the worker's CurrentUrl.
bool ReadListPage(TMyThread& worker, QStringList& lines, bool& retry, PageRows& rows);

// Normalises the link of each ListLine and drops the lines that are not item addresses.
void NormalizeListLines(QStringList& lines);
// Link, price and title of one ListLine; a line without title is named "待定", one without
// price gives an empty price. The title is cleaned with options, the run's snapshot. Always
// true.
bool ParseListLine(const SettingsState& options, const QString& line, QString& link,
                   QString& price, QString& title);

// Puts DownFirstPage, DownOtherPage and the first worker's end event into the run's procedures.
void SetListRunProcedures(WorkerProcedures& procedures);

}  // namespace velmora
