/// @file The size of an image file, read from its header.
#pragma once

#include <QSize>
#include <QString>

#include <optional>

#include "assistants/image_tag.h"

namespace korvel {

/// An image's size, or why it could not be read.
struct ImageSizeRead {
    ImageSize size;
    /// The message for the user when the file could not be read; the command
    /// then inserts nothing.
    QString failure;
};

/// A ".gif" file gives the logical screen size of its header (its first ten
/// bytes must be there; the signature is not examined). PNG and JPEG files
/// give the size their headers state, without their pixels being decoded,
/// turned as their orientation (Exif) says they are to be shown, or none
/// when they state none. Other files give no size.
ImageSizeRead readImageSize(const QString& path);

/// The size readImageSize reads, in pixels; nothing for a file it reads none of. Safe to call
/// from several threads at once.
std::optional<QSize> pictureSize(const QString& path);

} // namespace korvel
