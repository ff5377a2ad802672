/*
 * Reacts to two signals of the text control. A typed character, through charAdded, leads to a
 * completed closing tag, an inserted end tag or a list of names. A change of content or selection
 * starts the one-shot timer matchLater_, whose timeout finds the pair of names at the caret and
 * hands it to mark, the one place that changes marked_ and the highlight. The completion functions
 * work on copied bytes, so positions count from the copied stretch going in and are moved back to
 * page positions coming out.
 */
#include "editor/assist/tag_assist.h"

#include <algorithm>

#include "editor/completion/tag_completion.h"
#include "editor/memo/memo_editor.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

/// How long typing must pause before the matching tag is looked for: the look reads up to a
/// megabyte of the page, which a key typed into a tag name would otherwise wait for.
constexpr int typingPause = 150;

bool isWordCharacter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

TagAssist::TagAssist(MemoEditor& editor) : QObject(&editor), editor_(editor) {
    editor_.send(Sci::SCI_AUTOCSETSEPARATOR, ' ');
    editor_.send(Sci::SCI_AUTOCSETIGNORECASE, 1);
    // Presorted means the control takes the list in the order charAdded passes it, so the names
    // must arrive sorted without regard to case.
    editor_.send(Sci::SCI_AUTOCSETORDER, Sci::SC_ORDER_PRESORTED);
    editor_.send(Sci::SCI_AUTOCSETAUTOHIDE, 1);
    editor_.send(Sci::SCI_INDICSETSTYLE, matchingTagIndicator, Sci::INDIC_ROUNDBOX);
    editor_.send(Sci::SCI_INDICSETFORE, matchingTagIndicator, 0x00A0A0);
    editor_.send(Sci::SCI_INDICSETALPHA, matchingTagIndicator, 80);
    editor_.send(Sci::SCI_INDICSETUNDER, matchingTagIndicator, 1);
    matchLater_.setSingleShot(true);
    connect(&matchLater_, &QTimer::timeout, this, &TagAssist::markMatch);
    connect(&editor_, &Sci::SCN_CHARADDED, this, &TagAssist::charAdded);
    connect(&editor_, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (!matchingTag_)
            return;
        const qsizetype caret = editor_.send(Sci::SCI_GETCURRENTPOS);
        if (updated & Sci::SC_UPDATE_CONTENT) {
            // An edit moves the caret too. Typing at 40 leaves editedAt_ at 41, so a selection
            // update at 41 keeps the pause running, while one at 60 restarts the timer with no
            // wait.
            editedAt_ = caret;
            matchLater_.start(typingPause);
        } else if ((updated & Sci::SC_UPDATE_SELECTION) &&
                   !(matchLater_.isActive() && caret == editedAt_)) {
            matchLater_.start(0);
        }
    });
}

void TagAssist::setMatchingTag(bool on) {
    matchingTag_ = on;
    // Turning it off need not stop the timer, as markMatch checks the flag again.
    if (on)
        matchLater_.start(0);
    else
        mark(std::nullopt);
}

QByteArray TagAssist::stretch(qsizetype from, qsizetype to) const {
    return editor_.copyBytes(from, to);
}

void TagAssist::charAdded(int character) {
    if (!completion_ && !endTags_)
        return;
    const qsizetype caret = editor_.send(Sci::SCI_GETCURRENTPOS);
    if (editor_.send(Sci::SCI_GETSELECTIONSTART) != editor_.send(Sci::SCI_GETSELECTIONEND))
        return;
    const qsizetype from = std::max<qsizetype>(0, caret - completion::lookBehind);
    // Text inserted at the caret leaves the caret before it: an added end tag keeps the caret
    // between the two tags, while a completed name needs the move past it.
    auto insert = [&](const QByteArray& text, bool after) {
        editor_.SendScintilla(Sci::SCI_INSERTTEXT, caret, text.constData());
        if (after)
            editor_.send(Sci::SCI_GOTOPOS, caret + text.size());
    };
    if (character == '/' && completion_) {
        const QByteArray name = completion::closeTagCompletion(stretch(from, caret), from == 0);
        if (!name.isEmpty())
            insert(name, true);
    } else if (character == '>' && endTags_) {
        const QByteArray endTag = completion::endTagFor(stretch(from, caret), from == 0);
        if (!endTag.isEmpty())
            insert(endTag, false);
    } else if (isWordCharacter(character) && completion_ && !editor_.send(Sci::SCI_AUTOCACTIVE)) {
        // A short look back comes first, so that words typed in running text skip the longer
        // search.
        if (!completion::mayBeInTag(stretch(std::max(from, caret - completion::tagReach), caret)))
            return;
        const std::optional<completion::CompletionList> list =
            completion::completionList(stretch(from, caret), from == 0);
        if (!list)
            return;
        QByteArray names;
        for (const QByteArray& name : list->names)
            names += (names.isEmpty() ? "" : " ") + name;
        editor_.SendScintilla(Sci::SCI_AUTOCSHOW, list->typed, names.constData());
    }
}

std::optional<completion::TagPair> TagAssist::pairAtCaret() const {
    const qsizetype caret = editor_.send(Sci::SCI_GETCURRENTPOS);
    const qsizetype length = editor_.length();
    // A look at the bytes around the caret first: most carets are in no tag name.
    constexpr qsizetype near = 80;
    // With the caret at 1000 the look starts at 920 and gets 80 as the caret's place; at 30 it
    // starts at 0 and gets 30.
    const qsizetype nearFrom = std::max<qsizetype>(0, caret - near);
    if (!completion::inTagName(stretch(nearFrom, std::min(length, caret + near)), caret - nearFrom))
        return std::nullopt;
    const qsizetype from = std::max<qsizetype>(0, caret - completion::matchReach);
    const qsizetype to = std::min(length, caret + completion::matchReach);
    std::optional<completion::TagPair> pair =
        completion::matchingTag(stretch(from, to), caret - from, from == 0);
    if (pair) {
        for (completion::NameRange* range : {&pair->here, &pair->match}) {
            range->start += from;
            range->end += from;
        }
    }
    return pair;
}

void TagAssist::markMatch() {
    if (matchingTag_)
        mark(pairAtCaret());
}

void TagAssist::mark(const std::optional<completion::TagPair>& pair) {
    // The names are compared only when both pairs exist; two empty ones count as the same.
    const bool same = pair.has_value() == marked_.has_value() &&
                      (!pair || (pair->here == marked_->here && pair->match == marked_->match));
    if (same)
        return;
    editor_.send(Sci::SCI_SETINDICATORCURRENT, matchingTagIndicator);
    // The marks move with edits, where the names kept for them do not: all of them go.
    if (marked_)
        editor_.send(Sci::SCI_INDICATORCLEARRANGE, 0, editor_.length());
    marked_ = pair;
    if (marked_)
        for (const completion::NameRange& range : {marked_->here, marked_->match})
            editor_.send(Sci::SCI_INDICATORFILLRANGE, range.start, range.end - range.start);
}

// Looks afresh instead of reading marked_, which may lag behind typing and is empty while
// highlighting is off.
bool TagAssist::goToMatchingTag() {
    const std::optional<completion::TagPair> pair = pairAtCaret();
    if (!pair)
        return false;
    editor_.send(Sci::SCI_GOTOPOS, pair->match.start);
    return true;
}

} // namespace korvel
