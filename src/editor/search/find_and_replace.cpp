#include "editor/search/find_and_replace.h"

#include <QFileInfo>

#include "platform/file_replacement.h"
#include "platform/paths.h"

namespace korvel {

namespace {

/// Groups the replacements a run makes in one window without prompts into one undo step.
class UndoGroup {
public:
    UndoGroup() = default;
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;
    ~UndoGroup() { end(); }

    void join(Memo& memo) {
        if (&memo == memo_)
            return;
        end();
        memo.beginEdit();
        memo_ = &memo;
    }
    /// Ends the step; false when there was none.
    bool end() {
        if (!memo_)
            return false;
        memo_->endEdit();
        memo_ = nullptr;
        return true;
    }

private:
    Memo* memo_ = nullptr;
};

/// Sets a flag for its lifetime.
class Running {
public:
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

FindAndReplace::FindAndReplace(SearchWindows& windows, SearchProject& project, SearchUser& user)
    : windows_(windows)
    , project_(project)
    , user_(user) {}

void FindAndReplace::Find(const FindRequest& request, Memo& caller) {
    state_.replaceMode = false;
    take(request, caller);
}

void FindAndReplace::Replace(const FindRequest& request, Memo& caller) {
    state_.replaceText = request.replacement;
    state_.replaceMode = true;
    state_.promptOnReplace = request.prompt;
    take(request, caller);
    replacement_ =
        request.regularExpression
            ? ReplacementTemplate::withReferences(request.replacement, pattern_.captureCount())
            : ReplacementTemplate::plain(request.replacement);
}

void FindAndReplace::take(const FindRequest& request, Memo& caller) {
    state_.caseSensitive = request.caseSensitive;
    state_.searchText = request.caseSensitive || request.regularExpression
                            ? request.searchText
                            : lowerAsciiLetters(request.searchText);
    pattern_ = SearchPattern(request.searchText, request.caseSensitive, request.regularExpression,
                             request.wholeWords);
    state_.scope = request.scope;
    if (request.scope != SearchScope::ThisFile || request.fromTop)
        caller.setCaret(0);
    state_.fileCounter = 0;
    state_.emptyTaken = -1;
    memory_.remember(request.searchText);
    memory_.regularExpression = request.regularExpression;
    memory_.wholeWords = request.wholeWords;
}

QString FindAndReplace::problem() const {
    if (pattern_.isExpression() && !pattern_.expression().isValid())
        return QStringLiteral("Invalid regular expression \"%1\": %2 at offset %3")
            .arg(state_.searchText, pattern_.expression().errorText())
            .arg(pattern_.expression().errorOffset());
    if (state_.replaceMode && !replacement_.error().isEmpty())
        return QStringLiteral("Invalid replacement \"%1\": %2")
            .arg(state_.replaceText, replacement_.error());
    return {};
}

QString FindAndReplace::notFound() const {
    const QString text =
        QStringLiteral("Searchstring ") + state_.searchText + QStringLiteral(" was not found");
    switch (state_.scope) {
    case SearchScope::ThisFile:
        break;
    case SearchScope::OpenFiles:
        return QStringLiteral("Last open file: ") + text;
    case SearchScope::ProjectFiles:
        return QStringLiteral("Finished last file: ") + text;
    }
    return text;
}

void FindAndReplace::FindNext() {
    if (running_)
        return;
    const Running running(running_);
    if (state_.scope == SearchScope::ProjectFiles && project_.number() == 0) {
        user_.error(QStringLiteral("No default project available."));
        return;
    }
    // An empty text is found nowhere: the search ends at once, as a search through
    // everything would.
    if (state_.searchText.isEmpty()) {
        user_.inform(notFound());
        return;
    }
    if (const QString why = problem(); !why.isEmpty()) {
        user_.error(why);
        return;
    }
    QString place;
    if (state_.scope == SearchScope::ProjectFiles && !projectPlace(place))
        return;
    FindUntilFound(place);
}

void FindAndReplace::FindUntilFound(QString place) {
    UndoGroup group;
    for (;;) {
        const Match match = FindString(place);
        if (match == Match::Failed)
            return;
        if (match == Match::NotFound) {
            // The window the run replaced in without showing it shows where the run left it.
            if (group.end())
                windows_.focusActive();
            if (!moveOn(place))
                return;
            continue;
        }
        if (place.isEmpty()) {
            Memo& memo = *windows_.activeMemo();
            if (state_.replaceMode && !state_.promptOnReplace) {
                group.join(memo);
                memo.replaceRange(state_.position, state_.length, replacementFor(match_, memo));
            } else {
                memo.setSelection(state_.position, state_.length);
                windows_.focusActive();
                if (state_.replaceMode)
                    ReplaceDecision();
            }
            if (const Memo* active = windows_.activeMemo())
                state_.emptyTaken = active->selStart() + active->selLength();
        } else if (state_.replaceMode && state_.promptOnReplace) {
            // The match opened its file in a window: the run goes on there, from its start,
            // asking as before, rather than finding the same match in the hidden memo again.
            place.clear();
        } else if (state_.replaceMode && !moveOn(place)) {
            // The hidden memo replaced every match of its file at once.
            return;
        }
        if (!state_.replaceMode)
            return;
    }
}

bool FindAndReplace::moveOn(QString& place) {
    state_.emptyTaken = -1;
    switch (state_.scope) {
    case SearchScope::ThisFile:
        user_.inform(notFound());
        return false;
    case SearchScope::OpenFiles: {
        const int windows = windows_.count();
        if (windows == 0)
            return false;
        if (state_.fileCounter >= windows - 1) {
            user_.inform(notFound());
            windows_.activateNext();
            return false;
        }
        ++state_.fileCounter;
        windows_.activateNext();
        if (Memo* memo = windows_.activeMemo())
            memo->setCaret(0);
        place.clear();
        return true;
    }
    case SearchScope::ProjectFiles:
        ++state_.fileCounter;
        return projectPlace(place);
    }
    return false;
}

bool FindAndReplace::projectPlace(QString& place) {
    place = NextSearchFilename();
    if (place.isEmpty()) {
        // No file is left. The active window need not be a project file, so it is not searched
        // in place of one: the run ends.
        leaveHiddenMemo();
        user_.inform(notFound());
        return false;
    }
    if (SearchNextInMemo(place))
        place.clear();
    return true;
}

FindAndReplace::Match FindAndReplace::FindString(const QString& place) {
    const Memo* memo = nullptr;
    if (!place.isEmpty()) {
        if (hidden_.label() != place) {
            if (hidden_.isModified())
                SaveHiddenMemo();
            switch (hidden_.load(place, pattern_)) {
            case HiddenMemo::Load::Failed:
                user_.error(cannotOpenFile(place));
                return Match::Failed;
            case HiddenMemo::Load::HoldsNoMatch:
                return Match::NotFound;
            case HiddenMemo::Load::Loaded:
                break;
            }
        }
        memo = &hidden_.memo();
    } else {
        leaveHiddenMemo();
        memo = windows_.activeMemo();
        if (!memo)
            return Match::Failed;
    }
    const qsizetype from = memo->selStart() + memo->selLength();
    std::optional<TextMatch> found =
        PatternFinder(*memo, pattern_).next(from, !place.isEmpty() || from != state_.emptyTaken);
    if (!found)
        return Match::NotFound;
    match_ = std::move(*found);
    state_.position = match_.start;
    state_.length = match_.length;
    if (!place.isEmpty()) {
        if (state_.replaceMode && !state_.promptOnReplace)
            hidden_.replaceFrom(match_.start, pattern_, replacement_);
        else if (!windows_.openProjectFile(place))
            return Match::Failed;
    }
    return Match::Found;
}

QString FindAndReplace::NextSearchFilename() {
    const QStringList entries = project_.entries();
    if (state_.fileCounter < entries.size())
        return project_.pathOf(entries.at(state_.fileCounter));
    return {};
}

bool FindAndReplace::SearchNextInMemo(const QString& place) {
    if (place.isEmpty())
        return false;
    // Any window that shows the file is searched, also one the retained-file list does not
    // name (opened with Open, or a new project file saved there): changing the file on disk
    // behind it would leave two versions, and saving the window would undo the replacements.
    if (windows_.activateFile(place))
        return true;
    if (windows_.isRetained(place))
        user_.inform(QStringLiteral("Oh, oh... Child got lost!"));
    return false;
}

void FindAndReplace::leaveHiddenMemo() {
    if (!hidden_.holdsFile())
        return;
    if (hidden_.isModified())
        SaveHiddenMemo();
    hidden_.release();
}

void FindAndReplace::SaveHiddenMemo() {
    const QString& file = hidden_.label();
    if (isReadOnly(file)) {
        user_.warn(QStringLiteral("%1 is read only.").arg(QFileInfo(file).fileName()));
        user_.warn(file + QStringLiteral(" is read-only. Results can not be saved"));
    } else {
        bool fits = hidden_.fitsEncoding();
        if (!fits && user_.confirm(asUtf8Question(file))) {
            hidden_.switchToUtf8();
            fits = true;
        }
        if (fits) {
            const SaveResult saved = hidden_.save();
            if (saved.ok)
                project_.pageWritten(file);
            else
                user_.error(saved.errorText);
        }
    }
    hidden_.setModified(false);
}

std::optional<TextMatch> FindAndReplace::selectedMatch(const Memo& memo) const {
    // An empty selection is an empty match or none; any other is the match that is not empty
    // there, if there is one.
    std::optional<TextMatch> match =
        PatternFinder(memo, pattern_).at(memo.selStart(), memo.selLength() == 0);
    if (match && match->length == memo.selLength())
        return match;
    return std::nullopt;
}

QString FindAndReplace::replacementFor(const TextMatch& match, const Memo& memo) const {
    return replacement_.expand([&](int group) {
        const TextSpan& span = match.groups.at(std::size_t(group));
        return span.start < 0 ? QString() : memo.textRange(span.start, span.length);
    });
}

void FindAndReplace::ReplaceDecision() {
    const Decision decision = user_.awaitDecision();
    // The user may have gone on in another window meanwhile: the decision is for the
    // active one, and replaces only a selection that still is a match.
    Memo* memo = windows_.activeMemo();
    switch (decision) {
    case Decision::All:
        state_.promptOnReplace = false;
        [[fallthrough]];
    case Decision::Replace:
        if (const std::optional<TextMatch> match = memo ? selectedMatch(*memo) : std::nullopt)
            memo->replaceSelection(replacementFor(*match, *memo));
        break;
    case Decision::Skip:
        break;
    case Decision::Abort:
        state_.replaceMode = false;
        break;
    }
}

} // namespace korvel
