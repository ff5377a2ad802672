/*
 * Keeps an INI text read at construction, changes it in memory and replaces the file only in
 * commit().
 */
#include "platform/ini_edit.h"

namespace korvel {

namespace {

IniText readable(const QString& path) {
    std::optional<IniText> text = readIniText(path);
    if (!text) {
        throw IniWriteError(path);
    }
    return std::move(*text);
}

} // namespace

IniEdit::IniEdit(const QString& path) : IniAccess(path), text_(readable(path)) {}

void IniEdit::commit() {
    if (changed_) {
        replaceIniFile(path(), text_);
        changed_ = false;
    }
}

void IniEdit::read(const std::function<void(const IniText&)>& look) const {
    look(text_);
}

void IniEdit::change(const std::function<bool(IniText&)>& edit) {
    // edit stands first, so an earlier change does not short-circuit the call.
    changed_ = edit(text_) || changed_;
}

} // namespace korvel
