// The save-file writer on real files with real worker threads: lines appended by several item
// workers all arrive once, whole and in each worker's order; the file stays locked for the run;
// a stop still drains SaveStream; and a locked file, a missing folder or a failing device reach
// the run's writer-failure path, after which no line is taken.
#include "package_fixture.h"

#include "engine/package/save_file_writer.h"
#include "foundation/core/files.h"
#include "foundation/text/codec.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

namespace velmora {

namespace {

using namespace std::chrono_literals;

const QString kHint = QStringLiteral("请重新下载，仍有问题请联系软件开发商！");

// One item run whose item workers each append their lines through AppendOutputLine, with the
// real writer on path.
class WriterRun {
 public:
  WriterRun(int workers, int linesPerWorker, std::function<void(TMyThread&, int)> beforeLine = {})
      : workers_(workers), lines_(linesPerWorker), beforeLine_(std::move(beforeLine)) {
    RunSettings settings;
    settings.DBThreadNum = workers;
    WorkerProcedures procedures;
    procedures.DownLoadDetail = [this](TMyThread& w) { Detail(w); };
    procedures.SaveFileWriter = &SaveFileWriter;
    run = NewRun(gui, counter, settings, procedures);
  }

  static QString Line(int worker, int index) {
    // Lines of different lengths, with characters outside ASCII, so a torn line shows.
    return QStringLiteral("%1\t商品%2\t%3\r\n").arg(worker).arg(index).arg(QString(index % 7, u'价'));
  }

  void Start(const QString& path) {
    run->BeginItemRun(workers_);
    std::vector<std::shared_ptr<TMyThread>> all;
    for (int no = 1; no <= run->DetailThreadCount; ++no)
      all.push_back(run->AddWorker(kItemTask, no, nullptr, path));
    all.push_back(run->AddWorker(kWriterTask, run->DetailThreadCount + 1, nullptr, path));
    for (auto& w : all) w->Resume();
  }

  void Wait() { ASSERT_TRUE(run->WaitUntilNoWorkerRuns(60s)); }

  MessageCounter counter;
  RecordingView* gui = nullptr;
  std::shared_ptr<DownloadState> run;
  std::atomic<int> appended{0};
  std::atomic<int> refused{0};
  // Each worker waits for its line in the file before the next, as an item worker does, and
  // claims its next item under the busy flag; set before Start.
  bool asItems = false;
  std::atomic<int> unsaved{0};
  Latch allAppended;  // every line of every worker is in SaveStream
  std::mutex errorsMutex;
  QStringList errors;

 private:
  void Detail(TMyThread& w) {
    for (int i = 0; i < lines_; ++i) {
      if (beforeLine_) beforeLine_(w, i);
      if (asItems) BusyFlagHold claim(*run, BusyFlag::NextItem);
      std::int32_t lineNo = 0;
      if (run->AppendOutputLine(w, Line(w.ThreadNo, i), lineNo)) {
        if (asItems && !run->WaitLineSaved(w, lineNo)) ++unsaved;
        if (++appended == workers_ * lines_) allAppended.Open();
      } else {
        ++refused;
        std::lock_guard<std::mutex> guard(errorsMutex);
        errors << w.ErrorText;
      }
    }
  }

  const int workers_;
  const int lines_;
  const std::function<void(TMyThread&, int)> beforeLine_;
};

class SaveFileWriterTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    folder = AppHomeDir() + QStringLiteral("/writer");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    path = folder + QStringLiteral("/save.csv");
    QString message;
    ASSERT_TRUE(WritePackageHeader(KindState(PackageTaobaoV4), PackageTaobaoV4, path, message));
    header = ReadBytes(path);
  }

  // The lines after the header, each checked to be one of the run's lines; per worker in order.
  static std::map<int, QStringList> LinesByWorker(const QByteArray& body) {
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()),
                                            body.size() / 2);
    std::map<int, QStringList> byWorker;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      byWorker[line.section(u'\t', 0, 0).toInt()] << line + QStringLiteral("\r\n");
    }
    return byWorker;
  }

  static void ExpectAllLines(const std::map<int, QStringList>& byWorker, int workers, int lines) {
    ASSERT_EQ(int(byWorker.size()), workers);
    for (const auto& [no, list] : byWorker) {
      ASSERT_EQ(list.size(), lines) << "worker " << no;
      for (int i = 0; i < lines; ++i) ASSERT_EQ(list.at(i), WriterRun::Line(no, i));
    }
  }

  QString folder;
  QString path;
  QByteArray header;
};

TEST_F(SaveFileWriterTest, LinesOfManyWorkersArriveOnceWholeAndInOrder) {
  WriterRun r(10, 100);
  r.Start(path);
  ASSERT_NO_FATAL_FAILURE(r.Wait());
  EXPECT_EQ(r.appended.load(), 1000);
  EXPECT_EQ(r.refused.load(), 0);
  EXPECT_EQ(r.run->ItemsWritten, 1000);
  EXPECT_TRUE(r.run->WriterError.isEmpty());
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);

  const QByteArray bytes = ReadBytes(path);
  ASSERT_TRUE(bytes.startsWith(header));
  ASSERT_NO_FATAL_FAILURE(ExpectAllLines(LinesByWorker(bytes.mid(header.size())), 10, 100));
  EXPECT_FALSE(FileInUse(path));  // unlocked at the end
}

// Item workers that each wait for their line and claim under a busy flag, one or eight of them,
// while the run is paused and continued over and over: no hand-off is lost (a lost one waits out
// a one-minute poll) and every line reaches the file, also the ones appended while the writer
// wrote the batch before.
TEST_F(SaveFileWriterTest, ItemHandOffsThroughPausesLoseNoLineAndNoWakeUp) {
  for (const int workers : {1, 8}) {
    SCOPED_TRACE(workers);
    QString message;
    ASSERT_TRUE(WritePackageHeader(KindState(PackageTaobaoV4), PackageTaobaoV4, path, message));
    const int lines = 150;
    WriterRun r(workers, lines);
    r.asItems = true;
    const auto started = std::chrono::steady_clock::now();
    r.Start(path);
    for (int pauses = 0; r.appended.load() < workers * lines && pauses < 40; ++pauses) {
      r.run->Pause();
      // Held at the pause, or the run ended meanwhile: its last line may have come after the
      // loop's look at the count, and nothing is left to hold then.
      const auto limit = std::chrono::steady_clock::now() + 30s;
      bool held = false, ended = false;
      while (!(held = r.run->Control.WaitUntilHeld(1, 20ms)) && !(ended = r.run->WaitUntilNoWorkerRuns(0ms)) &&
             std::chrono::steady_clock::now() < limit) {
      }
      EXPECT_TRUE(held || ended);
      r.run->Continue();
      std::this_thread::yield();
    }
    ASSERT_NO_FATAL_FAILURE(r.Wait());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 50s);
    EXPECT_EQ(r.appended.load(), workers * lines);
    EXPECT_EQ(r.unsaved.load(), 0);
    EXPECT_EQ(r.run->ItemsSaved, workers * lines);
    EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);
    const QByteArray bytes = ReadBytes(path);
    ASSERT_TRUE(bytes.startsWith(header));
    ASSERT_NO_FATAL_FAILURE(
        ExpectAllLines(LinesByWorker(bytes.mid(header.size())), workers, lines));
  }
}

TEST_F(SaveFileWriterTest, ExistingFileIsLockedDuringTheRunAndTheLinesFollowIt) {
  const QByteArray existing = header + QByteArray(5000 - header.size(), 'x');
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, existing));
  Latch release;
  WriterRun r(1, 3, [&release](TMyThread&, int i) {
    if (i == 0) {
      EXPECT_TRUE(release.Wait());
    }
  });
  r.run->Pause();
  r.Start(path);
  // With nothing to write yet the writer holds at its poll, after it opened and locked the file.
  ASSERT_TRUE(r.run->Control.WaitUntilHeld(1, 30s));
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 5000;
  EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &probe), -1);  // the first 5000 bytes are held
  ::close(fd);
  EXPECT_TRUE(FileInUse(path));
  // A header for the same file meanwhile is refused and the file left alone: the running
  // writer's lines would otherwise go to a file that was replaced under it.
  QString message;
  EXPECT_FALSE(WritePackageHeader(SettingsState(), PackageTaobaoV5, path, message));
  EXPECT_TRUE(message.startsWith(QStringLiteral("写入文件(") + path + u')'))
      << message.toStdString();
  EXPECT_EQ(ReadBytes(path), existing);
  r.run->Continue();
  release.Open();
  ASSERT_NO_FATAL_FAILURE(r.Wait());

  const QByteArray bytes = ReadBytes(path);
  ASSERT_TRUE(bytes.startsWith(existing));
  ASSERT_NO_FATAL_FAILURE(ExpectAllLines(LinesByWorker(bytes.mid(existing.size())), 1, 3));
  EXPECT_FALSE(FileInUse(path));
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);
}

TEST_F(SaveFileWriterTest, StopStillWritesEveryLineInTheStream) {
  // Every worker appends while the run is paused, so the writer holds the lines unwritten; then
  // the run stops. Each of these lines belongs to an item whose row is gone: all must arrive.
  Latch go;
  const int workers = 4, lines = 50;
  WriterRun r(workers, lines, [&](TMyThread&, int i) {
    if (i == 0) {
      EXPECT_TRUE(go.Wait());
    }
  });
  r.run->Pause();
  r.Start(path);
  ASSERT_TRUE(r.run->Control.WaitUntilHeld(1, 30s));  // the writer at its poll
  go.Open();
  ASSERT_TRUE(r.allAppended.Wait());
  {
    std::lock_guard<std::mutex> guard(r.run->WorkerLock);
    ASSERT_TRUE(r.run->SaveStream);
    EXPECT_FALSE(r.run->SaveStream->isEmpty());
  }
  r.run->Stop();
  ASSERT_NO_FATAL_FAILURE(r.Wait());
  const QByteArray bytes = ReadBytes(path);
  ASSERT_TRUE(bytes.startsWith(header));
  ASSERT_NO_FATAL_FAILURE(ExpectAllLines(LinesByWorker(bytes.mid(header.size())), workers, lines));
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);
}

// A writer that cannot open its file: every later line is refused with its text, and exactly
// one end message comes, from the last item worker.
void ExpectOpenFailure(WriterRun& r, const QString& expected) {
  ASSERT_NO_FATAL_FAILURE(r.Wait());
  EXPECT_EQ(r.run->WriterError, expected);
  EXPECT_FALSE(r.run->WriterAlive);
  EXPECT_EQ(r.appended.load(), 0);
  EXPECT_EQ(r.refused.load(), 6);
  for (const QString& error : r.errors) EXPECT_EQ(error, expected);
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);
}

// Holds an item worker until the writer has ended.
void WaitForWriterEnd(DownloadState& run) {
  std::unique_lock<std::mutex> lock(run.WorkerLock);
  EXPECT_TRUE(run.Control.WaitUntil(lock, std::chrono::steady_clock::now() + 30s,
                                    [&run] { return run.WriterEnded; }));
}

TEST_F(SaveFileWriterTest, FileLockedByAnotherOpenFails) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

  DownloadState* state = nullptr;
  WriterRun r(2, 3, [&state](TMyThread&, int i) {
    if (i == 0) WaitForWriterEnd(*state);
  });
  state = r.run.get();
  r.Start(path);
  ExpectOpenFailure(r, QStringLiteral("打开“保存文件”失败，错误号：") + QString::number(EAGAIN) +
                           u'！' + kHint);
  ::close(fd);
  EXPECT_EQ(ReadBytes(path), header);  // untouched
}

TEST_F(SaveFileWriterTest, FolderRemovedBeforeTheRunFails) {
  ASSERT_TRUE(QDir(folder).removeRecursively());
  DownloadState* state = nullptr;
  WriterRun r(2, 3, [&state](TMyThread&, int i) {
    if (i == 0) WaitForWriterEnd(*state);
  });
  state = r.run.get();
  r.Start(path);
  ExpectOpenFailure(r, QStringLiteral("打开“保存文件”失败，错误号：2！") + kHint);
}

TEST_F(SaveFileWriterTest, FailedWriteEndsTheWriterAndRefusesLaterLines) {
  // The full device takes the open and the lock but refuses every write.
  const QString full = QStringLiteral("/dev/full");
  const int probe = ::open("/dev/full", O_RDWR | O_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "no /dev/full";
  ::close(probe);

  DownloadState* state = nullptr;
  WriterRun r(1, 3, [&state](TMyThread&, int i) {
    if (i == 1) WaitForWriterEnd(*state);
  });
  state = r.run.get();
  r.Start(full);
  ASSERT_NO_FATAL_FAILURE(r.Wait());
  if (r.run->WriterError.startsWith(QStringLiteral("打开"))) GTEST_SKIP() << "cannot lock /dev/full";
  EXPECT_EQ(r.run->WriterError, QStringLiteral("写入“保存文件”失败！") + kHint);
  EXPECT_EQ(r.appended.load(), 1);  // the line of the failed batch
  EXPECT_EQ(r.refused.load(), 2);
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);
}

}  // namespace

}  // namespace velmora
