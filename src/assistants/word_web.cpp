/*
 * Runs the thesaurus window out of a library that is loaded only for the call. Candidate paths are
 * tried in order, and the first one that loads and has the entry point settles the result, even if
 * the user then cancels.
 */
#include "assistants/word_web.h"

#include <QDir>
#include <QLibrary>

#include <array>
#include <cstdint>

namespace korvel {

namespace {

using ShowModalWordWeb = std::int16_t (*)(const char*, char*, std::int16_t, std::uintptr_t);

// Has no prefix or extension; QLibrary adds those of the platform.
const QString libraryName = QStringLiteral("wweb32");

} // namespace

WordWebResult runWordWeb(const QString& text, quintptr window, const QStringList& directories) {
    QStringList candidates;
    // An empty entry is skipped because QDir would take it for the working directory.
    for (const QString& directory : directories)
        if (!directory.isEmpty())
            candidates << QDir(directory).absoluteFilePath(libraryName);
    candidates << libraryName;
    for (const QString& candidate : candidates) {
        QLibrary library(candidate);
        if (!library.load())
            continue;
        const auto show = reinterpret_cast<ShowModalWordWeb>(library.resolve("ShowModalWordWeb"));
        if (!show) {
            library.unload();
            continue;
        }
        // The library writes its answer into this local buffer, so the word can still be read
        // after unloading.
        std::array<char, 256> chosen{};
        const bool picked = show(text.toUtf8().constData(), chosen.data(), 1, window) != 0;
        library.unload();
        if (!picked)
            return {WordWebResult::Outcome::Cancelled, {}};
        return {WordWebResult::Outcome::Chosen, QString::fromUtf8(chosen.data())};
    }
    return {WordWebResult::Outcome::NotFound, {}};
}

} // namespace korvel
