/// @file The program's own folder for its temporary files.
#pragma once

#include <QString>

namespace korvel {

/// The system's temporary folder, also while it does not exist: TMPDIR, else /tmp.
QString systemTemporaryFolder();

/// A folder of the program's own inside the system's temporary folder, for the files it writes
/// there, such as the table preview: under a fixed name in a folder that everyone may write,
/// another user could have put a link in the file's place. Made at first use under a new name,
/// open to this user only, and made again under another new name should it vanish (cleaners of
/// old files may take it). Owns the folder and what is in it, and removes them when it goes.
class TemporaryFolder {
public:
    /// A folder inside `inside`, which is made too when missing.
    explicit TemporaryFolder(QString inside = systemTemporaryFolder());
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The folder, made when there is none yet; empty when it cannot be made.
    QString path();
    /// Where the folder is made.
    const QString& inside() const { return inside_; }

private:
    QString inside_;
    QString path_;
};

} // namespace korvel
