// What every site's paging-link step shares: whether the run wants pages after the first one,
// and the end that stores the address page N is made from.
#pragma once

#include <QString>

namespace velmora {

class TMyThread;

// False in current-page-only mode, and when the range holds only the page already read.
bool OtherPagesWanted(TMyThread& worker);
// An empty address fails with "读取下一页链接失败"; otherwise it is normalised and becomes the
// run's PageUrlTemplate.
bool StorePagingTemplate(TMyThread& worker, const QString& address);

}  // namespace velmora
