/*
 * Puts the IMG tag together as plain text; src is not escaped.
 */
#include "assistants/image_tag.h"

namespace korvel {

QString imgTag(const QString& src, const std::optional<ImageSize>& size) {
    QString tag = QStringLiteral("<IMG ");
    if (size)
        tag += QStringLiteral("HEIGHT=\"%1\" WIDTH=\"%2\" ").arg(size->height, size->width);
    // altTextFromEnd counts the last two characters written here.
    return tag + QStringLiteral("SRC=\"") + src + QStringLiteral("\" ALT=\"\">");
}

} // namespace korvel
