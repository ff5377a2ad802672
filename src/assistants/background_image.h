/// @file Choosing a page's background image and the address the page gives it.
#pragma once

#include <QPixmap>
#include <QString>

#include <optional>

#include "platform/paths.h"

namespace korvel {

class Asker;

/// The page a background image is chosen for, and its project.
struct BackgroundPage {
    QString documentFile;
    bool projectFile = false;
    QString projectRoot;
    QString imagesDirectory;
    PathPolicy paths;
};

/// A chosen background image: the file and the address the page refers to
/// it by.
struct BackgroundImage {
    QString file;
    QString address;
};

/// Asks for an image in the image dialog and returns it with its address:
/// relative to a project page (after ImageURL's notice, the file address),
/// else the file address. None when the user cancels, or for a project page
/// never saved (after the image-save message).
std::optional<BackgroundImage> askBackgroundImage(Asker& asker, const BackgroundPage& page);

/// The picture the preview tiles for an image file: the file itself when it
/// can be read, else a bitmap of the same name with the extension ".bmp".
/// Null when there is neither.
QPixmap backgroundPicture(const QString& file);

} // namespace korvel
