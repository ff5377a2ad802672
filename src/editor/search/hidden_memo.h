/// @file The hidden memo: a project file searched, and changed, without a window.
#pragma once

#include <QString>

#include <vector>

#include "common/memo/text_memo.h"
#include "platform/text_file.h"

namespace korvel {

class ReplacementTemplate;
class SearchPattern;

/// Holds one project file that no window shows, as plain text: searching ten thousand files
/// lays out none of them. It keeps the file's encoding and every line break as the file had it,
/// so that writing it back changes only what was replaced. Its label is the full path of the
/// file it holds, or "FilenameLabel" while it holds none.
class HiddenMemo {
public:
    enum class Load { Loaded, HoldsNoMatch, Failed };

    HiddenMemo();

    const QString& label() const { return label_; }
    bool holdsFile() const;
    const Memo& memo() const { return memo_; }
    bool isModified() const { return memo_.isModified(); }
    void setModified(bool modified) { memo_.setModified(modified); }

    /// Loads the file at path with the caret at its start. A file whose bytes surely hold no
    /// match (see SearchPattern::mayHold) is not decoded: the memo then holds no file. A file
    /// that cannot be read changes nothing.
    Load load(const QString& path, const SearchPattern& pattern);
    /// Lets go of the file: the label becomes "FilenameLabel".
    void release();

    /// Replaces every match of pattern from position on, left to right, each search resuming
    /// after the match before it, where it takes no empty match; the caret ends after the last
    /// replacement. The number replaced.
    qsizetype replaceFrom(qsizetype position, const SearchPattern& pattern,
                          const ReplacementTemplate& replacement);

    /// Whether the file's encoding can hold every character of the text.
    bool fitsEncoding() const;
    /// From now on the file is written as UTF-8.
    void switchToUtf8() { format_.encoding = TextEncoding::Utf8; }
    /// Writes the text to the file the way Save does (see saveWithBackup).
    SaveResult save() const;

private:
    /// A line break other than the file's usual one, at the memo position of its CR.
    struct BreakAt {
        qsizetype position;
        LineBreak lineBreak;
    };

    QString label_;
    TextMemo memo_;
    TextFormat format_;
    std::vector<BreakAt> odd_;
};

} // namespace korvel
