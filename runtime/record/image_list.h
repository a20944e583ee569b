// The main-picture list every site's picture member hands over, cut to the number of pictures the
// user's download choice selects.
#pragma once

#include <QStringList>

namespace velmora {

// By UPDATAINFO.DownLoadImageMode, after dropping empty lines: 0 the first 6, 1 the first 5,
// 2 the first 3, 3 the first, 4 the second (the first when there is one), 5 all but the first,
// 6 all but the first when there are two or more; 7 and other values keep the list.
void TrimImageListByType(QStringList& list, int downLoadImageMode);

}  // namespace velmora
