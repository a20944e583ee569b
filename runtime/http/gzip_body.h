// Bodies that arrive gzip-compressed without saying so: recognised by their bytes, never by the
// Content-Encoding field, and inflated with a ceiling on the inflated size. Also how a body
// grows under its ceiling.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// The ceiling of an inflated body; a body that would grow past it fails.
inline constexpr qsizetype kMaxInflatedBody = qsizetype(256) << 20;

// Room for needed bytes in body: doubled as usual, but never past limit (or needed, when that
// is more), so a body near its ceiling never holds twice the ceiling's memory.
void GrowWithin(QByteArray& body, qsizetype needed, qsizetype limit);

// At least three bytes, and bytes 1 and 2 are 0x8B 0x08.
bool LooksGzipped(const QByteArray& body);

// zlib with window bits 47 (a zlib or gzip header recognised by itself). False with zlib's
// message, or the ceiling message, in errorText.
bool InflateBody(const QByteArray& body, QByteArray& inflated, QString& errorText,
                 qsizetype limit = kMaxInflatedBody);

}  // namespace velmora
