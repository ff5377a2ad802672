/// @file Completion and the matching tag in a document window's text control.
#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

#include "editor/completion/matching_tag.h"

namespace korvel {

class MemoEditor;

/// The component's indicator that marks the matching tag's two names. The component's lexers use
/// the indicators below 8; others of ours take other numbers.
constexpr int matchingTagIndicator = 17;

/// Offers tag and attribute names in the component's autocompletion list as a tag is typed,
/// completes "</" with the innermost open element's name, inserts the end tag after the ">" of
/// a start tag, and highlights the matching tag while the caret is in a tag name. Each reads a
/// bounded stretch of the page around the caret; the matching tag is looked for once the events
/// of a move of the caret are over, and after an edit once typing pauses, so that typing never
/// waits for it.
class TagAssist : public QObject {
    Q_OBJECT
public:
    explicit TagAssist(MemoEditor& editor);

    void setCompletion(bool on) { completion_ = on; }
    void setEndTags(bool on) { endTags_ = on; }
    void setMatchingTag(bool on);

    /// Moves the caret to the start of the matching tag's name; false when the caret is not in
    /// a tag name that has one.
    bool goToMatchingTag();
    /// The two names marked now, in byte positions: the one at the caret, then its match.
    std::optional<completion::TagPair> marked() const { return marked_; }

private:
    void charAdded(int character);
    /// The page's bytes [from, to), which the component may keep in two pieces.
    QByteArray stretch(qsizetype from, qsizetype to) const;
    /// The names of the matching tags around the caret, in byte positions.
    std::optional<completion::TagPair> pairAtCaret() const;
    void markMatch();
    void mark(const std::optional<completion::TagPair>& pair);

    MemoEditor& editor_;
    QTimer matchLater_;
    std::optional<completion::TagPair> marked_;
    /// Where the caret was after the last edit, while the look for the match waits for typing
    /// to pause.
    qsizetype editedAt_ = -1;
    bool completion_ = false;
    bool endTags_ = false;
    bool matchingTag_ = false;
};

} // namespace korvel
