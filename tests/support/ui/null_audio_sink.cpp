// The sound tests' private sound server with a null sink.
#include "tests/support/ui/null_audio_sink.h"

#include "tests/support/event_wait.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>

namespace velmora {
namespace {

// Holds a private temporary folder, used as the server's runtime folder and home, and the server
// process inside it; the destructor stops the process if it still runs.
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
    // No daemonizing keeps the server a child that QProcess can watch and stop; an idle time of -1
    // stops it from exiting while unused; -n skips the default configuration, so only the null
    // sink and the anonymous socket in the private folder are loaded.
    process_.start(server, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"),
                            QStringLiteral("--load=module-null-sink"),
                            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
    // Waits up to 5 s for the process to start, then up to 10 s for the socket file to appear or
    // the process to end; the state is checked again because the wait also ends when the server
    // exits.
    if (!process_.waitForStarted(5000) ||
        !ServeUntil([this] { return QFileInfo::exists(socket_) || process_.state() == QProcess::NotRunning; },
                    std::chrono::seconds(10)) ||
        process_.state() == QProcess::NotRunning) {
      // Merged channels put the server's output and errors into this one read.
      why = QStringLiteral("the null sink did not start: ") + QString::fromLocal8Bit(process_.readAll());
      return false;
    }
    // Sound clients in this process find the server through this variable, so it is set only once
    // the socket exists.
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

}  // namespace

// The outcome of the first call is kept: a started sink lives until the application's post
// routines run, and a failure message is remembered, so later calls return the same answer without
// starting another server.
bool StartProcessSoundServer(QString& why) {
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

}  // namespace velmora
