// The item run's worker side: each item worker claims the pending rows of the save file one by
// one on its own database connection, tries each item up to the retry count plus one times,
// hands the finished line to the writer and deletes the row once the line is in the file; an
// item no attempt delivers is filed under its failure or filter reason.
#pragma once

#include <QString>

#include <memory>

class QObject;

namespace velmora {

class DownloadState;
class TMyThread;
struct SettingsState;
struct DetailWorkObjects;
struct WorkerProcedures;

// The item loop of an item worker.
void DownLoadDetail(TMyThread& worker);
// One attempt of the worker's current item; retry false asks for no further attempt.
bool ProcessOneBaby(TMyThread& worker, DetailWorkObjects& objects, bool& retry);
// Files the current item's address under FailReason (outside 1 to 17: failed) and resets it.
void CountFailReason(TMyThread& worker);

// Puts the item loop, the claim and the row delete (each item worker on its own connection of
// the run's item store; rows matching keywordText only when it is not empty) and the save-file
// writer into the run's procedures.
void SetItemRunProcedures(WorkerProcedures& procedures, const QString& keywordText);

// The folders of one item run, as the item command makes them before its workers start.
struct ItemRunFolders {
  QString images;         // the main pictures and the Paipai side files
  QString descImages;     // the description images' run folder; "" unless they are downloaded
  QString wapDescImages;  // the mobile description images' run folder, likewise
  QString descWord;       // their first-level folder words, as the image links name them
  QString wapDescWord;
};
// Computes the folders of an item run on saveFilePath from the settings and creates them with
// their parents: the pictures go to "images" beside the save file (UPDATAINFO.ImageDirName 1)
// or to the folder named as the save file without extension; the description images to the
// first-level folder in SAVEIMAGE.DescImagePath (the save file's folder when that is empty),
// made anew for the run. False with the message when a folder cannot be made.
bool PrepareItemRunFolders(const SettingsState& settings, const QString& saveFilePath,
                           ItemRunFolders& folders, QString& message);

// The start of an item run on saveFilePath whose header is already written: refuses a package
// kind outside 0 to 3 and a run without a picture folder (false with the message), then starts
// the item workers (at most one per pending row), each with the run's folders, and the writer.
bool StartItemRun(const std::shared_ptr<DownloadState>& run, int pendingItemCount,
                  const QString& saveFilePath, const ItemRunFolders& folders, QObject* logOwner,
                  QString& message);

}  // namespace velmora
