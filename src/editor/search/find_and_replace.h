/// @file Find and Replace in the active window, in all open windows or in all project files.
#pragma once

#include <QString>

#include "editor/expressions/replacement_template.h"
#include "editor/search/hidden_memo.h"
#include "editor/search/search_host.h"
#include "editor/search/search_memory.h"
#include "editor/search/search_pattern.h"

namespace korvel {

enum class SearchScope { ThisFile = 0, OpenFiles = 1, ProjectFiles = 2 };

/// What the Find or Replace dialog was closed with.
struct FindRequest {
    QString searchText;
    QString replacement;
    SearchScope scope = SearchScope::ThisFile;
    bool caseSensitive = false;
    bool fromTop = false;
    bool prompt = true;
    bool regularExpression = false;
    bool wholeWords = false;
};

/// The search state, kept between commands so that Find Next goes on from any window.
struct SearchState {
    /// Lower-cased (A to Z only) unless the search is case-sensitive; a regular expression as
    /// it was written.
    QString searchText;
    QString replaceText;
    SearchScope scope = SearchScope::ThisFile;
    /// Scope OpenFiles: how many further windows were searched; ProjectFiles: the index of the
    /// current entry of the project's list.
    int fileCounter = 0;
    /// Where the last match began, and its length.
    qsizetype position = 0;
    qsizetype length = 0;
    /// Where the last step in a window left its caret: a search from there takes no empty
    /// match at its start, so that an empty match is found once. -1 when no step left one.
    qsizetype emptyTaken = -1;
    bool caseSensitive = false;
    bool replaceMode = false;
    bool promptOnReplace = false;
};

/// The search state, the hidden memo and the search walk. A run looks in one place after
/// another (the active window, the next window, the next project file) in a loop, never a call
/// per place, and replaces as it goes; with prompts it waits for the user's decision on each
/// match. Messages and the wait go through SearchUser.
class FindAndReplace {
public:
    FindAndReplace(SearchWindows& windows, SearchProject& project, SearchUser& user);

    /// Takes a search from the Find dialog; caller is the memo of the window it came from.
    /// FindNext then runs it.
    void Find(const FindRequest& request, Memo& caller);
    /// Takes a search from the Replace dialog, as Find does.
    void Replace(const FindRequest& request, Memo& caller);
    /// Goes on with the search from where it stands. Ignored while a run waits for a decision.
    void FindNext();

    /// Whether a run is under way: it waits for a replace decision.
    bool running() const { return running_; }
    const SearchState& state() const { return state_; }
    const HiddenMemo& hiddenMemo() const { return hidden_; }
    /// The search texts and choices the dialogs remember; Find and Replace add to them.
    SearchMemory& memory() { return memory_; }

private:
    enum class Match { Found, NotFound, Failed };

    void take(const FindRequest& request, Memo& caller);
    void FindUntilFound(QString place);
    /// After nothing more was found where the run looked: place becomes the next place to look
    /// at (empty for the active window); false when the run ends here, after its message.
    bool moveOn(QString& place);
    /// The place of the project file the search file counter stands at: empty for the window
    /// that shows it, else its path for the hidden memo. False when no file is left, after the
    /// message that ends the run.
    bool projectPlace(QString& place);
    Match FindString(const QString& place);
    QString NextSearchFilename();
    bool SearchNextInMemo(const QString& place);
    /// Saves the hidden memo if it was changed, and lets go of its file.
    void leaveHiddenMemo();
    void SaveHiddenMemo();
    void ReplaceDecision();
    /// The match the memo's selection still is, if it is one.
    std::optional<TextMatch> selectedMatch(const Memo& memo) const;
    /// What replaces match in memo.
    QString replacementFor(const TextMatch& match, const Memo& memo) const;
    /// The message that ends a run without a further match, by scope.
    QString notFound() const;
    /// Why the search cannot run: an invalid expression or replacement; empty when it can.
    QString problem() const;

    SearchWindows& windows_;
    SearchProject& project_;
    SearchUser& user_;
    SearchState state_;
    SearchPattern pattern_;
    ReplacementTemplate replacement_ = ReplacementTemplate::plain({});
    /// The match FindString found last.
    TextMatch match_;
    HiddenMemo hidden_;
    SearchMemory memory_;
    bool running_ = false;
};

} // namespace korvel
