// The first-page and page-worker procedures of the list run, the reading of ListLines and the
// row inserts. Every count the summary shows is the number of rows that went into the table.
#include "engine/runs/list_run.h"

#include "runtime/record/edits.h"
#include "runtime/record/url_edits.h"
#include "engine/runs/list_start.h"
#include "runtime/worker/attempts.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "sites/list_kind.h"
#include "sites/site_dispatch.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace velmora {

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// List kinds whose pages must all hold the agreed number of items.
bool KindCountsItems(int kind) { return kind >= 1 && kind <= 6; }

QString LinkOf(const QString& line) {
  return RegExtract(line, QStringLiteral(R"~(href="(.+?)")~"), QStringLiteral("$1"));
}

// Adds the rows an attempt inserted to the run's total when the attempt ends, however it ends,
// so the summary counts exactly the rows that are in the table.
class InsertedRowsCount {
 public:
  explicit InsertedRowsCount(TMyThread& worker) : worker_(worker) {}
  ~InsertedRowsCount() {
    DownloadState& run = worker_.Run();
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.ListedItemTotal += count_;
    worker_.ListedTotalSnapshot = run.ListedItemTotal;
  }
  InsertedRowsCount(const InsertedRowsCount&) = delete;
  InsertedRowsCount& operator=(const InsertedRowsCount&) = delete;
  void Add() { ++count_; }

 private:
  TMyThread& worker_;
  int count_ = 0;
};

// Inserts the lines in order through the GUI thread; the first failed insert stops them with
// ErrorText set. Lines an earlier attempt of the page inserted are skipped.
bool InsertLines(TMyThread& worker, const QStringList& lines, PageRows& rows) {
  InsertedRowsCount count(worker);
  rows.NewAttempt();
  const SettingsState& options = *worker.Run().Settings().Options;
  for (const QString& line : lines) {
    QString link, price, title;
    ParseListLine(options, line, link, price, title);
    if (rows.TakeInserted(link)) continue;
    worker.ErrorText.clear();
    if (!SyncAddBabyRow(worker, title, price, link, worker.TaskFile)) return false;
    rows.Inserted(link);
    count.Add();
  }
  return true;
}

// The items of the page read from pageUrl as normalised ListLines.
void ParsePage(const DownloadState& run, const QString& page, const QString& pageUrl,
               const QString& prices, QStringList& work, QStringList& lines) {
  QString text;
  ParseListPage(run, page, pageUrl, prices, work, text);
  SetListText(lines, text);
  NormalizeListLines(lines);
}

// After a page's rows went in: the grid shows them when asked, then the page's success line.
void PageDone(TMyThread& worker) {
  if (worker.Run().Settings().RealTimeDisplay) SyncRefreshGrid(worker);
  ReportState(worker, StateCode::ListPageRead);
}

// The attempts of one page; a page that never succeeds is filed in the failed-page list.
void ReadPageWithRetries(TMyThread& worker,
                         bool (*attempt)(TMyThread&, QStringList&, bool&, PageRows&)) {
  QStringList lines;
  PageRows rows;
  const AttemptPlan plan{worker.Run().Settings().ListError, &worker.ListAttempt,
                         StateCode::ListPageFailed,
                         false};
  const bool ok = RunAttempts(worker, plan, [&](bool& retry) {
    lines.clear();
    return attempt(worker, lines, retry, rows);
  });
  if (!ok) worker.Run().FileFailedListPage(worker.CurrentUrl);
}

}  // namespace

bool PageRows::TakeInserted(const QString& link) {
  auto it = pending_.find(link);
  if (it == pending_.end() || it.value() <= 0) return false;
  --it.value();
  return true;
}

void DownFirstPage(TMyThread& worker) {
  worker.TakeStepSettings();
  ReadPageWithRetries(worker, ReadFirstPageOnce);
}

bool ReadFirstPageOnce(TMyThread& worker, QStringList& lines, bool& retry, PageRows& rows) {
  DownloadState& run = worker.Run();
  const RunSettings& settings = run.Settings();
  retry = true;
  worker.CurrentPage = 1;
  if (!settings.RealTimeDisplay) SyncCloseGridQuery(worker);

  QStringList work;
  QString page, prices, redirectText;
  std::optional<QString> parseText;
  if (!ReadFirstListPage(worker, work, page, prices)) return false;
  if (!RedirectToList(worker, work, page, prices, redirectText, parseText)) return false;
  GetTruePage(run, page, worker.CurrentUrl, redirectText, work);

  int runStart = 1, runEnd = 1, currentListPage = 1;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    if (settings.CurrentPageOnly) {
      run.RunStartPage = run.RunEndPage = run.LastListPage = run.CurrentListPage;
    } else {
      run.RunStartPage = std::max(settings.StartPage, run.CurrentListPage);
      run.RunEndPage = std::min(settings.EndPage, run.LastListPage);
    }
    runStart = run.RunStartPage;
    runEnd = run.RunEndPage;
    currentListPage = run.CurrentListPage;
  }
  worker.CurrentPage = runStart;
  ReportState(worker, StateCode::PageRangeFound);
  if (runEnd < runStart) {
    retry = false;
    worker.ErrorText = QStringLiteral("开始页码大于结束页码，请检查输入的“") + SiteName() +
                       QStringLiteral("地址”页码和选项的页区间设置！");
    return false;
  }
  if (!GetOtherPageLinks(worker, page, work)) return false;
  // The address's own page is stored only when it lies in the range.
  if (!settings.CurrentPageOnly && currentListPage < settings.StartPage) return true;

  ReportState(worker, StateCode::ReadingListPage);
  // A site whose list is not the page itself (an offer list loaded apart, a search list given
  // by the redirect) hands it over as the parse text.
  ParsePage(run, parseText ? *parseText : page, worker.CurrentUrl, prices, work, lines);
  page.clear();
  parseText.reset();
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.ItemsPerPage = int(lines.size());
  }
  if (!InsertLines(worker, lines, rows)) return false;
  lines.clear();
  PageDone(worker);
  return true;
}

void DownOtherPage(TMyThread& worker) {
  DownloadState& run = worker.Run();
  while (run.DrawPageTicket(worker)) {
    // A save during the run reaches the next page, never the one under way.
    worker.TakeStepSettings();
    // A site that cannot page this kind leaves the address empty: the page fails, and no
    // earlier page is read again in its place.
    QString url;
    PageUrl(run, worker.CurrentPage, url);
    worker.CurrentUrl = url;
    ReadPageWithRetries(worker, ReadListPage);
  }
}

bool ReadListPage(TMyThread& worker, QStringList& lines, bool& retry, PageRows& rows) {
  DownloadState& run = worker.Run();
  retry = true;
  QStringList work;
  QString page, prices;
  if (!ReadNextListPage(worker, work, page, prices, retry)) return false;
  ParsePage(run, page, worker.CurrentUrl, prices, work, lines);
  page.clear();
  const int count = int(lines.size());
  const int kind = ListKind;

  if (count > 0) {
    int runEnd = 0, perPage = 0;
    bool confirmed = false;
    {
      std::lock_guard<std::mutex> guard(run.WorkerLock);
      runEnd = run.RunEndPage;
      confirmed = run.ItemsPerPageConfirmed;
    }
    // The last page of the range may hold fewer items: it is never counted or compared.
    const bool lastPage = worker.CurrentPage >= runEnd;
    if (!confirmed && !lastPage) run.UpdateListPageCount(count);
    {
      std::lock_guard<std::mutex> guard(run.WorkerLock);
      confirmed = run.ItemsPerPageConfirmed;
      perPage = run.ItemsPerPage;
    }
    if (KindCountsItems(kind) && confirmed && count != perPage && !lastPage) {
      worker.ErrorText = QStringLiteral("读取") + ItemWord() + QStringLiteral("列表数量") +
                         (count < perPage ? QStringLiteral("不足") : QStringLiteral("太多")) +
                         QStringLiteral("，当前读取了 ") + QString::number(count) +
                         QStringLiteral(" 个，每页数量应该为 ") + QString::number(perPage) +
                         QStringLiteral(" 个，") + kCrlf + QStringLiteral("本页链接：") +
                         worker.CurrentUrl;
      return false;
    }
    if (!InsertLines(worker, lines, rows)) return false;
    lines.clear();
    PageDone(worker);
    return true;
  }

  if (kind == kKindPaipaiOneThread) {
    // The list ended before the range did: no further page is drawn.
    {
      std::lock_guard<std::mutex> guard(run.WorkerLock);
      run.RunEndPage = run.NextListPage;
    }
    retry = false;
    ReportState(worker, StateCode::ListEndedEarly);
    return true;
  }
  worker.ErrorText = QStringLiteral("读取") + ItemWord() + QStringLiteral("列表数量为0，本页链接：") +
                     worker.CurrentUrl;
  return false;
}

void NormalizeListLines(QStringList& lines) {
  QStringList prefixes{QString(), QString(), QString()};
  ItemUrlPrefix(prefixes[0]);
  PaipaiItemUrlPrefix1(prefixes[1]);
  PaipaiItemUrlPrefix2(prefixes[2]);
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const QString old = LinkOf(lines[i]);
    QString url = old;
    for (const QString& prefix : prefixes) {
      if (prefix.isEmpty()) continue;
      const qsizetype pos = PosNoCase(prefix, url);
      if (pos > 1) url = url.mid(pos - 1);
    }
    url = NormalizeItemUrl(url);
    if (!IsItemUrl(url)) {
      lines.removeAt(i);
      continue;
    }
    if (url != old) lines[i] = FastReplace(lines[i], old, url, false);
  }
}

bool ParseListLine(const SettingsState& options, const QString& line, QString& link,
                   QString& price, QString& title) {
  link = LinkOf(line);
  price = RegExtract(line, QStringLiteral(R"~(price="(.+?)")~"), QStringLiteral("$1"));
  title = RegExtract(line, QStringLiteral(R"~(title="(.+)")~"), QStringLiteral("$1"));
  if (title.isEmpty()) {
    title = QStringLiteral("待定");
  } else {
    title = CleanTitle(options, title, true);
  }
  return true;
}

void SetListRunProcedures(WorkerProcedures& procedures) {
  procedures.DownFirstPage = DownFirstPage;
  procedures.DownOtherPage = DownOtherPage;
  procedures.StartListPageThreads = [](TMyThread& first) {
    StartListPageThreads(first.RunPtr(), first.LogOwner, first.TaskFile);
  };
}

}  // namespace velmora
