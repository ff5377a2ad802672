/// @file Finding a text in a memo, or ruling it out in a page's bytes, under the search's case
/// rule: letters A to Z match their lower case unless the search is case-sensitive; no other
/// character matches anything but itself.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace korvel {

class Memo;

/// Finds needle in a memo's text, match after match, while the text does not change. The text
/// is read in pieces that start at a few thousand characters and grow, so that a near match
/// costs little and a far one reads the page once, never a whole-page copy; a piece read for one
/// match serves the following ones. An empty needle is found nowhere.
class TextFinder {
public:
    TextFinder(const Memo& memo, QStringView needle, bool caseSensitive);

    /// The first position P >= from at which the text holds needle. from is a position the
    /// memo can place its caret at.
    std::optional<qsizetype> next(qsizetype from);

private:
    const Memo& memo_;
    QString needle_;
    bool caseSensitive_;
    qsizetype length_;
    /// The text of [start_, start_ + read_.size()), folded as the needle is.
    QString read_;
    qsizetype start_ = 0;
    qsizetype pieceSize_;
};

/// The first position P >= from at which the memo's text holds needle (see TextFinder).
std::optional<qsizetype> findText(const Memo& memo, qsizetype from, QStringView needle,
                                  bool caseSensitive);

/// Whether a page whose file holds these bytes may hold needle once read into a memo: false only
/// when it surely does not. A needle of ASCII characters without line breaks stands for the same
/// bytes in UTF-8 and in Windows-1252, so for it the answer is exact; any other needle may be
/// anywhere.
bool pageMayHold(QByteArrayView bytes, QStringView needle, bool caseSensitive);

} // namespace korvel
