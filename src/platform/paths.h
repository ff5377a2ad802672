/// @file Paths: the case policy of the file system, and the program's
/// backslash form of paths below a project root.
#pragma once

#include <QString>

namespace korvel {

/// Whether the file system keeps the case of letters in names or ignores it.
enum class CaseRule { Keep, Ignore };

/// The one place that decides how paths are folded and compared. On a file
/// system that ignores case, paths are lower-cased (letters A to Z only) and
/// compared that way; on one that keeps case, they are left as they are and
/// compared exactly.
class PathPolicy {
public:
    explicit PathPolicy(CaseRule rule = nativeRule()) : rule_(rule) {}
    static CaseRule nativeRule();

    CaseRule rule() const { return rule_; }
    QString fold(const QString& path) const;
    bool same(const QString& a, const QString& b) const { return fold(a) == fold(b); }

private:
    CaseRule rule_;
};

/// Letters A to Z as a to z; nothing else changes.
QString lowerAsciiLetters(QString text);

/// A path below root written with backslashes ("pages\news.htm", "\pics" or
/// "\") as a native path on disk. The only way from the backslash form to disk.
QString nativeBelowRoot(const QString& root, const QString& relative);

/// A native relative path ("pages/news.htm") in the backslash form.
QString backslashForm(const QString& nativeRelative);

/// The path of name, a file or folder in folder. Unlike QDir::filePath, which takes a name
/// beginning with ":" for a path of its own, any name stays a name.
QString pathInFolder(const QString& folder, const QString& name);

} // namespace korvel
