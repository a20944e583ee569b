// The finish sound through Qt Multimedia for real: a WAV fixture played to a null audio sink that
// the test provides (a private sound server with a null sink), so it runs without sound hardware.
// In a program of its own: the sound server must be chosen before Qt Multimedia first starts.
#include "tests/support/test_files.h"
#include "tests/support/ui/scripted_prompts.h"
#include "ui/options/sound_player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmora::ui {
namespace {

template <class Done>
bool ServeUntil(Done done, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A sound server on a private socket whose only output is a null sink; stopped with the test.
class NullAudioSink {
 public:
  bool Start(QString& why) {
    const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (server.isEmpty()) {
      why = QStringLiteral("no pulseaudio to provide the null sink");
      return false;
    }
    socket_ = dir_.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("HOME"), dir_.path());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(server, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"),
                            QStringLiteral("--load=module-null-sink"),
                            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
    if (!process_.waitForStarted(5000) ||
        !ServeUntil([this] { return QFileInfo::exists(socket_) || process_.state() == QProcess::NotRunning; },
                    std::chrono::seconds(10)) ||
        process_.state() == QProcess::NotRunning) {
      why = QStringLiteral("the null sink did not start: ") + QString::fromLocal8Bit(process_.readAll());
      return false;
    }
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket_).toLocal8Bit());
    return true;
  }
  ~NullAudioSink() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(3000)) process_.kill();
      process_.waitForFinished(3000);
    }
  }

 private:
  QTemporaryDir dir_;
  QString socket_;
  QProcess process_;
};

// One sink for the process: Qt Multimedia keeps the sound server it found first, so the test
// repeated in the same process must find the same one. Stopped as the application ends.
bool ProcessSink(QString& why) {
  static NullAudioSink* sink = nullptr;
  static QString failure;
  if (sink == nullptr && failure.isEmpty()) {
    sink = new NullAudioSink;
    if (sink->Start(failure)) {
      qAddPostRoutine([] {
        delete sink;
        sink = nullptr;
      });
    } else {
      delete sink;
      sink = nullptr;
    }
  }
  why = failure;
  return sink != nullptr;
}

TEST(SoundPlayback, AWavFilePlaysToItsEndAndAnUnplayableFilePlaysNothing) {
  QString why;
  if (!ProcessSink(why)) GTEST_SKIP() << why.toStdString();
  ScriptedPrompts prompts;  // any box would fail the test

  std::unique_ptr<SoundPlayer> player = MakeMediaSoundPlayer();
  qint64 position = 0;
  qint64 duration = 0;
  QObject::connect(player.get(), &SoundPlayer::PositionChanged, [&](qint64 p, qint64 d) {
    position = std::max(position, p);
    duration = d;
  });
  player->SetVolume(5000);
  EXPECT_NEAR(player->Volume(), 5000, 1);
  player->PlayFile(TestFixturePath(QStringLiteral("sound/tip.wav")));
  EXPECT_TRUE(player->Active());
  // Returned at once; the sound plays on and reaches its end (400 ms).
  ASSERT_TRUE(ServeUntil([&] { return duration > 0 && position >= duration - 50; }, std::chrono::seconds(15)))
      << "position " << position << " of " << duration;
  EXPECT_NEAR(duration, 400, 20);

  QTemporaryDir dir;
  const QString bad = dir.filePath(QStringLiteral("bad.wav"));
  WriteBytes(bad, QByteArray("this is no sound"));
  position = 0;
  duration = 0;
  player->PlayFile(bad);
  ServeUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(position, 0);
  player.reset();
}

}  // namespace
}  // namespace velmora::ui
