// The program's modules found and loaded from their folders: the real picture module, and the
// ways a module can be missing or broken, each a message instead of a crash.
#include <gtest/gtest.h>

#include "foundation/core/program_module.h"
#include "foundation/picture_codec.h"
#include "tests/support/test_files.h"

#include <QTemporaryDir>

namespace velmora {

namespace {

const QString kPicture = QLatin1String(kPictureCodecModule);

TEST(ProgramModule, FoundInTheFirstFolderThatHoldsIt) {
  QTemporaryDir empty;
  QStringList folders = ProgramModuleFolders();
  ASSERT_FALSE(folders.isEmpty());
  folders.prepend(empty.path());
  folders.prepend(QString());
  QString error;
  EXPECT_NE(LoadProgramModule(kPicture, kPictureCodecEntry, folders, error), nullptr) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
}

TEST(ProgramModule, MissingOrBrokenModulesFailWithWhy) {
  QTemporaryDir dir;
  // A file of the module's name that is no library, in a folder before the real one.
  ASSERT_NO_FATAL_FAILURE(WriteBytes(dir.filePath(u"libvelmora_picture.so"_qs), "not a library\n"));
  const QStringList withBroken = QStringList{dir.path()} + ProgramModuleFolders();
  struct Case {
    const char* name;
    QString module;
    const char* entry;
    QStringList folders;
    QString expected;  // a part of the message
  };
  const Case cases[] = {
      {"no folder holds it", u"velmora_absent"_qs, "entry", ProgramModuleFolders(), u"libvelmora_absent.so"_qs},
      {"no folder at all", kPicture, kPictureCodecEntry, {}, u"libvelmora_picture.so"_qs},
      {"the first one found does not load", kPicture, kPictureCodecEntry, withBroken, u"无法加载"_qs},
      {"the entry is not there", kPicture, "velmora_no_such_entry", ProgramModuleFolders(),
       u"velmora_no_such_entry"_qs},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_EQ(LoadProgramModule(c.module, c.entry, c.folders, error), nullptr) << c.name;
    EXPECT_TRUE(error.contains(c.expected)) << c.name << ": " << error.toStdString();
  }
}

}  // namespace

}  // namespace velmora
