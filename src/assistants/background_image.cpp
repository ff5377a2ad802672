/*
 * Turns the user's choice of image into the address a page refers to it by, and loads the picture
 * its preview shows; the two functions share no state.
 */
#include "assistants/background_image.h"

#include <QFileInfo>

#include "assistants/root_dir.h"
#include "common/ask/asker.h"

namespace korvel {

std::optional<BackgroundImage> askBackgroundImage(Asker& asker, const BackgroundPage& page) {
    // Tested before the dialog opens, because ImageURL below is given the page's own file name,
    // which an unsaved page lacks.
    if (page.projectFile && page.documentFile.isEmpty()) {
        asker.error(imageSaveMessage);
        return std::nullopt;
    }
    const std::optional<QString> chosen =
        asker.openFileName({imageFilter, page.imagesDirectory, QString()});
    if (!chosen)
        return std::nullopt;
    if (!page.projectFile)
        return BackgroundImage{*chosen, fileAddress(*chosen)};
    TRootDir root(page.paths);
    root.SetRoot(page.projectRoot);
    const ImageAddress address = root.ImageURL(*chosen, page.documentFile);
    if (!address.relative())
        asker.message(address.error ? MessageKind::Error : MessageKind::Information, address.notice,
                      Buttons::Ok);
    return BackgroundImage{*chosen, address.url};
}

QPixmap backgroundPicture(const QString& file) {
    if (file.isEmpty())
        return {};
    QPixmap picture(file);
    if (picture.isNull()) {
        const QFileInfo info(file);
        // completeBaseName drops only the last extension, so photos/a.b.jpg is tried again as
        // photos/a.b.bmp.
        picture.load(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bmp"));
    }
    return picture;
}

} // namespace korvel
