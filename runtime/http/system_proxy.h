// The system's proxy for proxy mode 1: the http_proxy / https_proxy environment, turned into a
// proxy list of the form "http=host:port;https=host:port" and read back per scheme.
#pragma once

#include <QString>

namespace velmora {

// The proxy list from the environment (lower-case names first, then upper-case); empty when
// neither variable is set. Scheme, user and path parts of a variable are dropped.
QString GetIEProxy();

// Host and port of scheme's entry in list; empty host and port 0 when there is none. A list
// that is one plain "host:port" serves every scheme.
void ParseProxyList(const QString& list, const QString& scheme, QString& host, int& port);

// ParseProxyList over GetIEProxy().
void ParseIEProxy(const QString& scheme, QString& host, int& port);

}  // namespace velmora
