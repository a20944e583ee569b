// TDetailVar, the record of one item while its worker downloads it: the owning worker, the item
// page and the scratch texts the site members and field steps hand to each other, and the flags
// of the description and shipping steps.
#pragma once

#include <QString>

class TMyThread;

struct TDetailVar {
  explicit TDetailVar(TMyThread& owner) : OwnerWorker(owner) {}
  TDetailVar(const TDetailVar&) = delete;
  TDetailVar& operator=(const TDetailVar&) = delete;

  TMyThread& OwnerWorker;  // the worker's per-item texts: CurrentUrl, ItemId, ErrorText, ...
  QString DescImageFolder;
  QString PageText;  // the item page as downloaded
  QString WorkText2, WorkText3, WorkText4;
  QString WorkText;  // what a site's field member extracted, before the step converts it
  bool FreeShipping = false;
  bool DescImageFlag = false;
  bool HasFirstImagePlaceholder = false;
};
