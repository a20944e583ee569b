// The shared whole-file writer on real files: what it refuses, the modes it leaves, and that a
// failure at any step keeps the old file and leaves no temporary file behind.
#include <gtest/gtest.h>

#include "foundation/core/atomic_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace velmora {

namespace {

// Every way of writing a whole file refuses and fails alike on an existing target; they differ
// only in the flush, and in how a file of a new name is written.
using Writer = bool (*)(const QString&, const QByteArray&, QString&);
const struct {
  const char* name;
  Writer write;
} kWriters[] = {
    {"flushed", [](const QString& p, const QByteArray& b, QString& r) { return WriteFileAtomically(p, b, r); }},
    {"unflushed", WriteFileAtomicallyNoSync},
    {"unpublished", WriteUnpublishedFile},
};

class AtomicFileTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes, mode_t mode = 0644) const {
    ASSERT_NO_FATAL_FAILURE(WriteBytes(PathOf(name), bytes));
    ::chmod(QFile::encodeName(PathOf(name)).constData(), mode);
  }
  QByteArray Read(const QString& name) const { return ReadBytes(PathOf(name)); }
  mode_t ModeOf(const QString& name) const {
    struct stat st {};
    ::stat(QFile::encodeName(PathOf(name)).constData(), &st);
    return st.st_mode & 07777;
  }
  QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot); }
  QTemporaryDir dir_;
};

TEST_F(AtomicFileTest, RefusedTargetsKeepTheirBytes) {
  ASSERT_NO_FATAL_FAILURE(Write(u"readonly.ini"_qs, "old", 0444));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(u"folder"_qs));
  const struct {
    const char* name;
    QString target;
  } cases[] = {
      {"read-only file", PathOf(u"readonly.ini"_qs)},
      {"folder", PathOf(u"folder"_qs)},
      {"missing folder", PathOf(u"no/such/x.txt"_qs)},
  };
  const QStringList before = Entries();
  for (const auto& w : kWriters)
    for (const auto& c : cases) {
      QString reason;
      EXPECT_FALSE(w.write(c.target, "new", reason)) << w.name << ", " << c.name;
      EXPECT_FALSE(reason.isEmpty()) << w.name << ", " << c.name;
      EXPECT_EQ(Entries(), before) << w.name << ", " << c.name << ": nothing added";
    }
  EXPECT_EQ(Read(u"readonly.ini"_qs), QByteArray("old"));
  EXPECT_EQ(ModeOf(u"readonly.ini"_qs), 0444u);
}

TEST_F(AtomicFileTest, ModesAndLongNames) {
  QString reason;
  ASSERT_TRUE(WriteFileAtomically(PathOf(u"new.txt"_qs), "a", reason)) << reason.toStdString();
  EXPECT_EQ(ModeOf(u"new.txt"_qs), 0644u);
  ASSERT_NO_FATAL_FAILURE(Write(u"shared.txt"_qs, "old", 0664));
  ASSERT_TRUE(WriteFileAtomically(PathOf(u"shared.txt"_qs), "new", reason));
  EXPECT_EQ(ModeOf(u"shared.txt"_qs), 0664u) << "an existing file keeps its mode";
  EXPECT_EQ(Read(u"shared.txt"_qs), QByteArray("new"));
  ASSERT_TRUE(WriteFileAtomically(PathOf(u"shared.txt"_qs), "secret", reason, FileMode::Private));
  EXPECT_EQ(ModeOf(u"shared.txt"_qs), 0600u);

  // A name at the file system's limit still finds room for its temporary file.
  const QString longName = QString(85, QChar(u'中'));  // 255 bytes in UTF-8
  ASSERT_TRUE(WriteFileAtomically(PathOf(longName), "x", reason)) << reason.toStdString();
  EXPECT_EQ(Read(longName), QByteArray("x"));
  EXPECT_EQ(Entries().size(), 3);
}

TEST_F(AtomicFileTest, FullDiskAtAnySizeKeepsTheOldFile) {
  // Bigger and smaller than any write buffer: a lost last flush must fail as a lost write does.
  for (const auto& w : kWriters)
    for (const qsizetype size : {qsizetype(1), qsizetype(100), qsizetype(20'000), qsizetype(200'000)}) {
      ASSERT_NO_FATAL_FAILURE(Write(u"t.bin"_qs, "old"));
      QString reason;
      bool written = true;
      {
        const FileSizeLimit fullDisk(size / 2);
        written = w.write(PathOf(u"t.bin"_qs), QByteArray(size, 'n'), reason);
      }
      EXPECT_FALSE(written) << w.name << " " << size;
      EXPECT_FALSE(reason.isEmpty()) << w.name << " " << size;
      EXPECT_EQ(Read(u"t.bin"_qs), QByteArray("old")) << w.name << " " << size;
      EXPECT_EQ(Entries(), QStringList{u"t.bin"_qs}) << w.name << " " << size;
    }
}

// A file of a new name is written in place: on a full disk nothing of it stays, and a whole one
// gets the mode of a new file, with no temporary file beside it.
TEST_F(AtomicFileTest, UnpublishedNewFileIsWholeOrAbsent) {
  for (const qsizetype size : {qsizetype(1), qsizetype(100), qsizetype(20'000), qsizetype(200'000)}) {
    QString reason;
    bool written = true;
    {
      const FileSizeLimit fullDisk(size / 2);
      written = WriteUnpublishedFile(PathOf(u"new.jpg"_qs), QByteArray(size, 'n'), reason);
    }
    EXPECT_FALSE(written) << size;
    EXPECT_FALSE(reason.isEmpty()) << size;
    EXPECT_EQ(Entries(), QStringList()) << size;
  }
  QString reason;
  ASSERT_TRUE(WriteUnpublishedFile(PathOf(u"new.jpg"_qs), "whole", reason)) << reason.toStdString();
  EXPECT_EQ(Read(u"new.jpg"_qs), QByteArray("whole"));
  EXPECT_EQ(ModeOf(u"new.jpg"_qs), 0644u);
  EXPECT_EQ(Entries(), QStringList{u"new.jpg"_qs});
}

TEST_F(AtomicFileTest, StagedFileIsDroppedWithoutCommit) {
  ASSERT_NO_FATAL_FAILURE(Write(u"t.txt"_qs, "old"));
  {
    AtomicFile file(PathOf(u"t.txt"_qs));
    QString reason;
    ASSERT_TRUE(file.Stage("new", reason));
    EXPECT_EQ(Read(u"t.txt"_qs), QByteArray("old")) << "nothing replaced before the commit";
  }
  EXPECT_EQ(Entries(), QStringList{u"t.txt"_qs});
  EXPECT_EQ(Read(u"t.txt"_qs), QByteArray("old"));
}

}  // namespace

}  // namespace velmora
