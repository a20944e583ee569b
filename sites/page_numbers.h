// Which page of its list the first list page is, and how many pages the list has, on the
// Taobao/Tmall, Paipai, 1688 and JD sites: one table of rules per site by ListKind, reading the
// page text, the list address or the redirect text. The numbers of a pager shown twice (above
// and below the items) are taken from its first showing.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace velmora {

class DownloadState;

// The run's page numbers a rule reads and sets; a rule sets only what it names.
struct ListPageNumbers {
  std::int32_t current = 1;
  std::int32_t last = 1;
  std::int32_t itemStep = 0;  // PageItemStep: items per page of the offset and size addresses
};

// What a rule reads besides the numbers.
struct ListPageSource {
  int kind = 0;  // ListKind
  QString page;
  QString address;
  QString redirectText;
  bool asyncListMode = false;  // 1688: one marketplace page read as three list pages
};

// The leading decimal number of text (leading blanks and a sign allowed), 0 when it has none.
int NumberOfText(const QString& text);

// The rules of each site on numbers. Taobao kind 8 with "totalPage" throws the conversion error
// when a number is missing, as the first-page attempt expects.
void TaobaoPageNumbers(const ListPageSource& source, ListPageNumbers& numbers);
void PaipaiPageNumbers(const ListPageSource& source, ListPageNumbers& numbers);
void AlibabaPageNumbers(const ListPageSource& source, ListPageNumbers& numbers);
void JdPageNumbers(const ListPageSource& source, ListPageNumbers& numbers);

// The site members: the rule of the current ListKind over the run's CurrentListPage,
// LastListPage and PageItemStep. The work list is cleared.
void GetTruePage_Tb(DownloadState& run, const QString& page, const QString& address,
                    const QString& redirectText, QStringList& workList);
void GetTruePage_Pp(DownloadState& run, const QString& page, const QString& address,
                    const QString& redirectText, QStringList& workList);
void GetTruePage_Jd(DownloadState& run, const QString& page, const QString& address,
                    const QString& redirectText, QStringList& workList);
// 1688 also needs whether its first page loaded the offer list asynchronously.
void GetTruePage_Ali(DownloadState& run, const QString& page, const QString& redirectText,
                     bool asyncListMode, QStringList& workList);

}  // namespace velmora
