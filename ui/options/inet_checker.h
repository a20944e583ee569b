// The connection tester: one GET of Url through the HTTP layer the downloads use, with the same
// proxy choice, made on a thread of its own. Start, status and completion arrive on the owner's
// thread by queued signals. A reply of 200 or 302 means connected.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace velmora::ui {

class TVeZInetChecker final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Url MEMBER Url)
  Q_PROPERTY(AccessKind AccessType MEMBER AccessType)
  Q_PROPERTY(QString Proxy MEMBER Proxy)
  Q_PROPERTY(QString ProxyUser MEMBER ProxyUser)
  Q_PROPERTY(QString ProxyPassword MEMBER ProxyPassword)
  Q_PROPERTY(QString UserAgent MEMBER UserAgent)
  Q_PROPERTY(bool AsynRequest MEMBER AsynRequest)

 public:
  enum AccessKind { atDirectConnect, atPreConfig, atPreConfigWithNoProxy, atProxy };
  Q_ENUM(AccessKind)

  // Status codes of StatusChange.
  static constexpr unsigned kStatusRedirect = 110;
  static constexpr unsigned kStatusRequestComplete = 100;

  explicit TVeZInetChecker(QObject* parent = nullptr);
  // A check still running is aborted and waited for.
  ~TVeZInetChecker() override;
  TVeZInetChecker(const TVeZInetChecker&) = delete;
  TVeZInetChecker& operator=(const TVeZInetChecker&) = delete;

  QString Url;
  AccessKind AccessType = atDirectConnect;
  // For atProxy: "server:port" as the downloads are given them, with their user and password.
  QString Proxy;
  QString ProxyUser;
  QString ProxyPassword;
  // Kept for the record only: the request carries the HTTP layer's own agent, as downloads do.
  QString UserAgent = QStringLiteral("ZaDOvur Internet Checker 1.0");
  bool AsynRequest = true;

  // Starts the check; false when the address is empty or the request could not start. With
  // AsynRequest the result comes by Complete, otherwise Complete has fired when this returns.
  bool Check();

 signals:
  void Start();
  void StatusChange(unsigned statusCode);
  void Complete(bool connected);

 private:
  void Run();

  std::atomic<bool> abort_{false};
  std::thread thread_;
};

}  // namespace velmora::ui
