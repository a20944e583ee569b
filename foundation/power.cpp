// Power actions through logind (org.freedesktop.login1) over the system D-Bus.
#include "foundation/power.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

namespace velmora {

namespace {

// The logind bus name and the manager object and interfaces every call here goes through.
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// Shut-down, restart, stand-by and hibernate go to the manager object; log-off and lock go to the
// session object of this process.
class LogindPowerActions final : public PowerActions {
 public:
  bool ShutDown() override { return CallManager(QStringLiteral("PowerOff")); }
  bool Restart() override { return CallManager(QStringLiteral("Reboot")); }
  bool LogOff() override { return CallSession(QStringLiteral("Terminate")); }
  bool Lock() override { return CallSession(QStringLiteral("Lock")); }
  bool StandBy() override { return CallManager(QStringLiteral("Suspend")); }
  bool Hibernate() override { return CallManager(QStringLiteral("Hibernate")); }

 private:
  // interactive = false: no authentication prompt; a refusal is an error reply.
  static bool CallManager(const QString& method) {
    QDBusInterface manager(kService, kManagerPath, kManagerInterface, QDBusConnection::systemBus());
    if (!manager.isValid()) return false;
    const QDBusMessage reply = manager.call(method, false);
    return reply.type() != QDBusMessage::ErrorMessage;
  }

  // The object path of the session that owns this process, asked of the manager by process id; the
  // fixed ".../session/auto" path is used when the manager cannot be reached or gives no valid
  // reply.
  static QString SessionPath() {
    QDBusInterface manager(kService, kManagerPath, kManagerInterface, QDBusConnection::systemBus());
    if (manager.isValid()) {
      const QDBusReply<QDBusObjectPath> reply = manager.call(QStringLiteral("GetSessionByPID"), uint(::getpid()));
      if (reply.isValid()) return reply.value().path();
    }
    return QStringLiteral("/org/freedesktop/login1/session/auto");
  }

  static bool CallSession(const QString& method) {
    // Each call looks the session path up again, so it costs a second round trip on the system
    // bus.
    QDBusInterface session(kService, SessionPath(), kSessionInterface, QDBusConnection::systemBus());
    if (!session.isValid()) return false;
    // Terminate and Lock are called without arguments; any reply that is not an error counts as
    // done.
    return session.call(method).type() != QDBusMessage::ErrorMessage;
  }
};

}  // namespace

// The caller owns the returned object.
std::unique_ptr<PowerActions> NewSystemPowerActions() { return std::make_unique<LogindPowerActions>(); }

// The message is cleared first, so it stays empty on every path that returns true.
bool PowerAction(PowerActions& actions, int code, QString& message) {
  message.clear();
  switch (code) {
    // The results of shut-down, restart and log-off are dropped, so these three return true even
    // when refused.
    case PowerShutDown: actions.ShutDown(); return true;
    case PowerRestart: actions.Restart(); return true;
    case PowerLogOff: actions.LogOff(); return true;
    case PowerLock:
      if (actions.Lock()) return true;
      message = QStringLiteral("无法锁定计算机！");
      return false;
    case PowerStandBy:
      if (actions.StandBy()) return true;
      message = QStringLiteral("无法待机计算机！");
      return false;
    case PowerHibernate:
      if (actions.Hibernate()) return true;
      message = QStringLiteral("无法休眠计算机！");
      return false;
    // PowerQuit (1) falls here too, since the caller carries it out itself.
    default: return true;
  }
}

// Shared by the three refusal messages PowerAction sets.
QString PowerActionCaption() { return QStringLiteral("系统提示"); }

}  // namespace velmora
