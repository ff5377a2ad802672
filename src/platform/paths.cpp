/*
 * Builds and folds path text only, never looking at the disk. PathPolicy takes its rule from the
 * platform at compile time and sends a path through lowerAsciiLetters() when case is ignored. The
 * other functions turn backslash paths into native ones and back, and join names with "/".
 */
#include "platform/paths.h"

#include <QDir>

namespace korvel {

CaseRule PathPolicy::nativeRule() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return CaseRule::Ignore;
#else
    return CaseRule::Keep;
#endif
}

QString PathPolicy::fold(const QString& path) const {
    return rule_ == CaseRule::Ignore ? lowerAsciiLetters(path) : path;
}

QString lowerAsciiLetters(QString text) {
    char16_t* p = reinterpret_cast<char16_t*>(text.data());
    const qsizetype n = text.size();
    auto fold = [p](qsizetype i) {
        // The subtraction wraps in 16 bits, so one comparison tests both ends: 'A' gives 0 and 'Z'
        // 25, while '@' wraps to 65535 and stays.
        p[i] = char16_t(p[i] + (char16_t(p[i] - u'A') < 26 ? u'a' - u'A' : 0));
    };
    // Blocks of a fixed size without a branch, so that many characters fold at a time.
    constexpr qsizetype block = 64;
    qsizetype i = 0;
    for (; i + block <= n; i += block)
        for (qsizetype j = 0; j < block; ++j)
            fold(i + j);
    for (; i < n; ++i)
        fold(i);
    return text;
}

QString nativeBelowRoot(const QString& root, const QString& relative) {
    QString below = relative;
    below.replace(u'\\', u'/');
    while (below.startsWith(u'/'))
        below.remove(0, 1);
    QString base = root;
    // Stops at one character so that the root "/" survives; "/srv//" becomes "/srv".
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        return below;
    if (below.isEmpty())
        return base;
    return base.endsWith(u'/') ? base + below : base + u'/' + below;
}

QString backslashForm(const QString& nativeRelative) {
    QString path = QDir::fromNativeSeparators(nativeRelative);
    path.replace(u'/', u'\\');
    return path;
}

QString pathInFolder(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace korvel
