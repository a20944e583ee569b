// The state codes a worker reports, one name per code for every step that logs. The code is
// all the GUI thread needs to pick the log lines (the texts live in the log-line table).
#pragma once

#include <cstdint>

namespace velmora {

class TMyThread;

enum class StateCode : std::int32_t {
  // list run (main log only)
  VerifyRedirect = -5,  // the marketplace's login or check-code step: ErrorText
  CategoryRedirected = -4,
  ToCategoryRedirect = -3,
  ShopRedirected = -2,
  ToShopRedirect = -1,
  ListRead = 0,
  ReadingListPage = 1,
  ListPageRead = 2,
  ReadingPageLinks = 3,
  PageRangeFound = 4,
  // Failed attempt of a list page: main log only, unlike the item's (36), which the worker's
  // tab shows as well.
  ListPageFailed = 42,
  ListEndedEarly = 45,
  // item run (main log and tab)
  DownloadingItem = 5,
  ItemWritten = 6,
  StartingUnnamedItem = 7,
  WorkerFinished = 8,
  ItemAttemptFailed = 36,
  ItemDatabaseError = 37,
  // A save changed "下载描述图片" (or its mobile twin) during the run; main log, once a run.
  DescImageChoiceKept = 160,
  // item steps (tab only)
  UpdatingProps = 16,
  PropsUpdated = 17,
  ApiFailedPropsFromFile = 19,  // the open platform refused; properties from the category file
  ApiFailedNoProps = 31,        // the open platform refused; the item gets no properties
  ApiKeySwitch = 30,            // the pair in use was refused; the next spare pair is tried
  DownloadingDescription = 20,
  DescriptionDone = 21,
  DownloadingDescImage = 22,
  DescImagesDone = 23,
  ImageUnreachable = 24,
  DownloadingPicture = 25,
  PicturesDone = 26,
  WritingSaveFile = 27,
  DownloadingSalePictures = 28,
  SalePicturesDone = 29,
  ImageRetry = 50,
  RetrySucceeded = 51,
  ImageSucceeded = 52,
  ImageFailed = 53,
  ImageStillFailed = 54,
  DeletingDescImages = 55,
  DescImagesDeleted = 56,
  EditingDescription = 57,
  DescriptionEdited = 58,
  ImageLinkDropped = 60,
  ImageExists = 61,
  SwitchingPicture = 62,
  DeletingMobileImages = 63,
  MobileImagesDeleted = 64,
  DownloadingMobileDetail = 90,
  MobileDetailDone = 91,
  DownloadingMobileImage = 92,
  MobileImagesDone = 93,
  // the sites' price, promotion and description-template services
  DownloadingCustomAreas = 80,
  CustomAreasDone = 81,
  DownloadingShopVipPrice = 72,
  ShopVipPriceDone = 73,
  DownloadingAuctionPrice = 76,
  AuctionPriceDone = 77,
  DownloadingPrice = 85,
  PriceDone = 86,
  DownloadingPromoPrice = 87,
  PromoPriceDone = 88,
  ImageUnfit = 95,
  // Taobao's category fallback through the recommendation service
  DownloadingCategory = 150,
  CategoryDone = 151,
  // category files (16 is UpdatingProps's code; the log line is the site's)
  CatFileDownloading = 12,
  CatFileRetry = 13,        // PropFileName, PropFileRetry, ErrorText
  CatFileCached = 14,
  CatFileDone = 17,         // the properties of the item resolved
  CatFileDownloaded = 15,
  CatFileReading = 16,
  CatFileSourceSwitch = 99,  // PropFileName, ErrorText, NextPropFileName
  FeatureProduct = 110,
  FeatureTrade = 111,
  FeatureChild = 112,         // PropText
  FeatureChildRetried = 113,  // PropText
  FeatureProductRetried = 114,
  FeatureTradeRetried = 115,
};

// State := code, then the worker's log line(s) through the GUI thread and a step boundary
// (pause holds, stop throws RunStopped).
void ReportState(TMyThread& worker, StateCode code);

}  // namespace velmora
