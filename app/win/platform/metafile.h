// EMF and WMF files drawn into images: recognised by their header, read
// record by record with libUEMF, painted with QPainter.
#pragma once

#include <string>

#include <QByteArray>
#include <QImage>

namespace vantry::metafile {

// Enough of a file's start to recognise a metafile header.
constexpr qint64 kSniffBytes = 44;
// A metafile is read whole; no barcode picture comes near this size.
constexpr qint64 kMaxMetafileBytes = qint64{64} * 1024 * 1024;

// Whether head, the first kSniffBytes of a file (or fewer, for a shorter
// file), starts like an EMF or WMF.
bool looksLikeMetafile(const QByteArray& head);

struct Drawing {
    QImage image;          // null on failure
    std::string failure;   // why it cannot be drawn, when image is null and memory was not the reason
    bool outOfMemory = false;
};

// Draws the metafile in bytes (which looksLikeMetafile accepted).
Drawing drawMetafile(const QByteArray& bytes);

}  // namespace vantry::metafile
