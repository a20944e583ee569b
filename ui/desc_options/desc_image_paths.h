// The example paths and links the save-path and link-replace dialogs show while the user edits:
// worked out here without widgets, from the dialog's choices and the folder word of the last
// item run. Working them out never changes what a running item run writes.
#pragma once

#include <QString>

namespace velmora::ui {

// The second-level choices of the save-path dialog.
enum SubfolderChoice { kSubTitle = 0, kSubItemId = 1, kSubRandom = 2, kSubDateTime = 3, kSubNone = 4 };
// The first-level choices that may leave the first level out.
enum FolderChoice { kFolderCustom = 4, kFolderNone = 5 };

// The full path of a description image folder: the base folder with the first level the choice
// gives (the random code or date-time of the last item run of this process, nothing before the
// first one), the folder separator and the second level's placeholder.
QString SaveImageExamplePath(const QString& baseFolder, int folderChoice, const QString& saveName,
                             const QString& customName, int subfolderChoice);

// The link replace dialog's examples: where a sample image is saved and the address it gets in
// a web folder; a level the save choices leave out is left out of both.
struct LinkExamples {
  QString local;
  QString web;
};
LinkExamples LinkReplaceExamples(const QString& webFolder, int folderChoice, int subfolderChoice,
                                 const QString& runFolderWord);

// The sample link of a description image on the served marketplace's host.
QString SampleImageLink();

}  // namespace velmora::ui
