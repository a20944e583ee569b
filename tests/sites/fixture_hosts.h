// The hosts a site test reads its pages from: hosts.ini naming each role with a fixture host
// that only the fixture server's proxy knows, and the workers' client sent through that proxy.
#pragma once

#include "tests/sites/amazon/amazon_fixture.h"

#include "foundation/settings/hosts.h"
#include "tests/support/fixture_server.h"

#include <QDateTime>
#include <QFile>

namespace velmora {

// hosts.ini with text, each write with a later time stamp than any before, so the host cache
// reads it again even when the size stays.
inline void WriteFixtureHosts(const QByteArray& text) {
  static int writes = 0;
  const QString path = HostsIniPath();
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, text));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5000 + ++writes),
                               QFileDevice::FileModificationTime));
}

// The published settings send every worker's client through server's proxy.
inline void ProxyWorkersThrough(FixtureServer& server) {
  server.AcceptProxy();
  SettingsState s = *Settings().Snapshot();
  s.ProxyOption.UseProxy = 2;
  s.ProxyOption.PServer = QStringLiteral("127.0.0.1");
  s.ProxyOption.PPort = QString::number(server.Port());
  Settings().Publish(s);
}

}  // namespace velmora
