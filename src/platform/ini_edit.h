/// @file Several changes to one initialization file put on disk together.
#pragma once

#include "platform/ini_file.h"

namespace korvel {

/// One edit of an initialization file: the file is read once when the edit begins, every read,
/// write and erase works on that reading with the names, values and rules of IniFile, and
/// commit() puts the result in the file's place in one atomic replacement. The file then holds,
/// byte for byte, what the same calls on an IniFile would have left; until then it stays as it
/// was, and so it does when the edit is dropped without commit(). A refused name throws as
/// IniFile does and leaves the edit as it was, to go on or to drop.
class IniEdit final : public IniAccess {
public:
    /// Throws IniWriteError when the file exists but cannot be read.
    explicit IniEdit(const QString& path);

    /// Writes the edited file when anything was changed; throws IniWriteError, leaving the file
    /// as it was, when it cannot be written.
    void commit();

protected:
    void read(const std::function<void(const IniText&)>& look) const override;
    void change(const std::function<bool(IniText&)>& edit) override;

private:
    IniText text_;
    bool changed_ = false;
};

} // namespace korvel
