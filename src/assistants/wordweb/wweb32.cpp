// The thesaurus library's entry point, which the editor looks up by name.
#include <QStandardPaths>
#include <QWidget>

#include <cstdint>
#include <cstring>

#include "assistants/wordweb/word_web_form.h"

namespace {

/// The first bytes of text that fit in capacity - 1 bytes without cutting a
/// character, followed by a zero.
void copyWhole(const QByteArray& text, char* out, qsizetype capacity) {
    qsizetype length = std::min(text.size(), capacity - 1);
    while (length > 0 && length < text.size() && (uchar(text.at(length)) & 0xC0) == 0x80)
        --length;
    std::memcpy(out, text.constData(), size_t(length));
    out[length] = '\0';
}

} // namespace

/// Shows the thesaurus for the zero-terminated UTF-8 text input over the
/// window with the handle window. When the user chooses a word, it is
/// written to output (256 bytes, zero-terminated) and the result is 1;
/// otherwise 0. The third argument is 1.
extern "C" Q_DECL_EXPORT std::int16_t ShowModalWordWeb(const char* input, char* output,
                                                       std::int16_t, std::uintptr_t window) {
    const QString index = korvel::Thesaurus::englishIndex(
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    const QString data = index.isEmpty() ? QString() : index.chopped(4) + QStringLiteral(".dat");
    const korvel::Thesaurus thesaurus(index, data);
    korvel::TWordWebForm form(thesaurus, QString::fromUtf8(input), QWidget::find(window));
    if (form.exec() != QDialog::Accepted)
        return 0;
    copyWhole(form.chosenWord().toUtf8(), output, 256);
    return 1;
}
