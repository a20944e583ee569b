// The one gate between UTF-16 text and code page 936 (GBK). Used only at the boundaries: list
// and INI files, description files, pages without a UTF-8 charset, ANSI exports.
#pragma once

#include <QByteArray>
#include <QString>

// Bytes GBK cannot decode become U+FFFD; never an error.
QString GbkToText(const QByteArray& bytes);
// Characters GBK cannot hold become "?"; never an error.
QByteArray TextToGbk(const QString& text);
// True when every character of text survives a round trip through GBK.
bool FitsGbk(const QString& text);
