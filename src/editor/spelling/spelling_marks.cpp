/*
 * Underlines misspelt words in an editor, checking only around what is on screen and in short
 * slices between events. Edits, scrolling, resizing and changed verdicts call schedule, which
 * drops the pass under way and starts timer_. work then calls step until the visible spans have
 * each gone through extendCheckpoints, scanSpan, checkSome and applyMarks. checkpoints_ holds
 * scanner states along the page so that a scan need not begin at the top, and beforeChange removes
 * those that lie after an edit. The marks live in the editor's indicator, where applyMarks
 * compares them and offerCorrections looks up the word clicked.
 */
#include "editor/spelling/spelling_marks.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>

#include <algorithm>

#include "common/ask/asker.h"
#include "common/memo/memo.h"
#include "editor/memo/memo_editor.h"
#include "editor/memo/page_file.h"
#include "editor/page/page_codec.h"
#include "editor/spelling/spell_checker.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

/// How long typing must pause before the words on screen are checked, and
/// how long scrolling or moving the caret must.
constexpr int editPause = 250;
constexpr int viewPause = 30;
/// How often to look whether the dictionary has been read.
constexpr int readingPoll = 50;
/// The most a slice of checking takes before the event loop has its turn.
constexpr qint64 sliceBudget = 3'000'000; // ns
/// Bytes scanned for each checkpoint: the most the scan of a screen of text
/// reads before the screen.
constexpr qsizetype checkpointSpacing = 64 << 10;
/// A line longer than this is checked only around the part on screen, and
/// that part and each span is read this much further either way, to take in
/// the words cut at its ends.
constexpr qsizetype longLine = 4096;
constexpr qsizetype margin = 256;
/// Words checked between two looks at the clock.
constexpr std::size_t wordsPerStep = 64;
constexpr int mostSuggestions = 5;

/// Maps the UTF-16 positions of a piece of UTF-8 text to bytes and back,
/// going forward only.
class Utf8Walk {
public:
    // Positions must be asked for in rising order, across both methods: for one already passed,
    // the answer is the point the walk has reached, not the one asked for.
    explicit Utf8Walk(QByteArrayView bytes) : bytes_(bytes) {}

    qsizetype unitsAt(qsizetype byte) {
        while (byte_ < byte && advance()) {
        }
        return unit_;
    }
    qsizetype byteAt(qsizetype units) {
        while (unit_ < units && advance()) {
        }
        return byte_;
    }

private:
    bool advance() {
        if (byte_ >= bytes_.size())
            return false;
        const auto lead = (unsigned char)bytes_[byte_];
        // The lead byte gives the character's length, so the bytes must be UTF-8 and begin at the
        // start of a character.
        const int width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character cut off at the end of the bytes must not carry the walk past them.
        byte_ = std::min(byte_ + width, bytes_.size());
        // A four-byte character is a surrogate pair in UTF-16. For a two-byte letter followed by a
        // four-byte emoji, byteAt(3) gives 6.
        unit_ += width == 4 ? 2 : 1;
        return true;
    }

    QByteArrayView bytes_;
    qsizetype byte_ = 0;
    qsizetype unit_ = 0;
};

} // namespace

SpellingMarks::SpellingMarks(MemoEditor& editor, Memo& memo, SpellChecker& checker, Asker& asker)
    : QObject(&editor)
    , editor_(editor)
    , memo_(memo)
    , checker_(checker)
    , asker_(asker) {
    editor_.send(Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_SQUIGGLEPIXMAP);
    editor_.send(Sci::SCI_INDICSETFORE, indicator, 0x0000E0); // red, as the component takes BGR
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SpellingMarks::work);
    // Caught before the text changes, so that a pass holding byte positions is dropped before
    // those go stale.
    connect(&editor_, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int, int, int, int, int, int) {
                if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))
                    beforeChange(quint32(position));
            });
    // A caret move matters only while an edited word may be waiting for its verdict, that is while
    // lastEdit_ is not negative. A timer already running is left alone, so that a caret move does
    // not cut the longer pause after an edit short.
    connect(&editor_, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL))
            schedule(viewPause);
        else if ((updated & Sci::SC_UPDATE_SELECTION) && !(updated & Sci::SC_UPDATE_CONTENT) &&
                 lastEdit_ >= 0 && !timer_.isActive())
            // The word typed last may be left now.
            schedule(viewPause);
    });
    connect(&checker_, &SpellChecker::checkingChanged, this, &SpellingMarks::setChecking);
    // Marks off screen may be wrong now as well and the new pass does not reach them, so all are
    // removed first.
    connect(&checker_, &SpellChecker::wordsChanged, this, [this] {
        clearMarks();
        schedule(0);
    });
    // Resizing the viewport can bring unchecked text into view; eventFilter listens for that.
    editor_.viewport()->installEventFilter(this);
    // The dictionary is read while the window opens.
    schedule(0);
}

void SpellingMarks::setChecking(bool on) {
    if (on) {
        schedule(0);
        return;
    }
    // The timer and the pass go first, so that no slice left over draws marks again after they are
    // cleared.
    timer_.stop();
    pass_.reset();
    clearMarks();
}

void SpellingMarks::pageLoaded(qint64 size) {
    pageFits_ = size <= colourLimit;
    // The checkpoint at 0 with the default state stands for the top of the page. back(), begin() +
    // 1 and checkpointBefore rely on it being there.
    checkpoints_ = {{0, {}}};
    lastEdit_ = -1;
    // A pass begun on the previous page holds positions that mean nothing in this one.
    timer_.stop();
    pass_.reset();
    if (isMarking())
        schedule(0);
}

bool SpellingMarks::isMarking() const {
    // The language is empty when no dictionary is installed, and then there is nothing to check
    // with.
    return checker_.isChecking() && pageFits_ && !checker_.language().isEmpty();
}

bool SpellingMarks::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize)
        schedule(viewPause);
    // The event is only observed; the viewport must still handle it.
    return false;
}

void SpellingMarks::schedule(int delay) {
    // The spans and words of a pass hold only for the text and view it began with. Starting the
    // timer again also restarts the pause, so a burst of events leads to one pass after the last
    // of them.
    pass_.reset();
    if (isMarking())
        timer_.start(delay);
}

void SpellingMarks::beforeChange(qsizetype position) {
    // A checkpoint's state comes from the text before it, which is unchanged up to position.
    const auto after = std::upper_bound(
        checkpoints_.begin() + 1, checkpoints_.end(), position,
        [](qsizetype at, const Checkpoint& checkpoint) { return at < checkpoint.at; });
    // The search begins after the first checkpoint, so the one at 0 survives. With checkpoints at
    // 0, 65000 and 130000, a change at 70000 removes only the last.
    checkpoints_.erase(after, checkpoints_.end());
    lastEdit_ = position;
    schedule(editPause);
}

void SpellingMarks::work() {
    if (!isMarking())
        return;
    // Asking also starts the reading if none is under way, so polling is all that is needed here.
    if (!checker_.isReady()) {
        timer_.start(readingPoll);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // A pass that ran out of time in an earlier slice goes on from where it stopped; the visible
    // spans are worked out only for a new one.
    if (!pass_)
        pass_.emplace().spans = visibleSpans();
    // The clock is read only between steps, so at least one step is made in each slice and a slow
    // step can overrun the budget. Work added to a step should stay small.
    while (!step(*pass_)) {
        if (clock.nsecsElapsed() >= sliceBudget) {
            // The timer is started directly because schedule would throw away the pass that is to
            // be continued.
            timer_.start(0);
            return;
        }
    }
    pass_.reset();
}

// Does one stage of the work and returns true when the pass is finished. The stage is found from
// the fields of pass, so the order of the tests matters: checkpoints must come near the span
// before it is scanned, and its words must all be checked before marks are drawn.
bool SpellingMarks::step(Pass& pass) {
    if (pass.span >= pass.spans.size())
        return true;
    if (extendCheckpoints(pass.spans[pass.span].from, pass))
        return false;
    if (!pass.scanned) {
        scanSpan(pass);
        return false;
    }
    if (!checkSome(pass))
        return false;
    applyMarks(pass.spans[pass.span], pass.found, pass.misspelt);
    // The fields that belong to one span are emptied, or the next span would take over its words
    // and marks.
    pass.span++;
    pass.scanned = false;
    pass.found.clear();
    pass.checked = 0;
    pass.misspelt.clear();
    return pass.span >= pass.spans.size();
}

std::vector<SpellingMarks::Range> SpellingMarks::visibleSpans() const {
    std::vector<Range> spans;
    const long top = editor_.send(Sci::SCI_GETFIRSTVISIBLELINE);
    // One row more takes in a row that shows only in part at the bottom.
    const long rows = editor_.send(Sci::SCI_LINESONSCREEN) + 1;
    const long lines = editor_.send(Sci::SCI_GETLINECOUNT);
    const long rowHeight = std::max(1L, editor_.send(Sci::SCI_TEXTHEIGHT, 0));
    const long width = editor_.viewport()->width();
    const auto middleOf = [&](long row) { return row * rowHeight + rowHeight / 2; };
    long row = 0;
    while (row < rows) {
        const long line = editor_.send(Sci::SCI_DOCLINEFROMVISIBLE, top + row);
        long last = row;
        // A wrapped line fills several rows; this finds the last of them on screen, so that the
        // line is handled once.
        while (last + 1 < rows && editor_.send(Sci::SCI_DOCLINEFROMVISIBLE, top + last + 1) == line)
            ++last;
        qsizetype from = editor_.send(Sci::SCI_POSITIONFROMLINE, line);
        qsizetype to = editor_.send(Sci::SCI_GETLINEENDPOSITION, line);
        if (to - from > longLine) {
            // The part on screen runs from the left edge of the line's first visible row to the
            // right edge of its last, widened by margin. In a line of 100000 bytes showing 20000
            // to 23000, the span is about 19744 to 23256.
            from =
                std::max(from, editor_.send(Sci::SCI_POSITIONFROMPOINT, 0, middleOf(row)) - margin);
            to = std::min(to,
                          editor_.send(Sci::SCI_POSITIONFROMPOINT, width, middleOf(last)) + margin);
            // margin counts bytes and can land inside a character, which would spoil the
            // conversion of the piece to text.
            from = characterStart(from);
            to = characterStart(to);
        }
        // Consecutive lines are one span: a line break lies between them.
        if (!spans.empty() && from <= spans.back().to + 2)
            spans.back().to = std::max(spans.back().to, to);
        else if (from < to)
            spans.push_back({from, to});
        // Rows below the end of the page have no line of their own.
        if (line + 1 >= lines)
            break;
        row = last + 1;
    }
    return spans;
}

const SpellingMarks::Checkpoint& SpellingMarks::checkpointBefore(qsizetype at) const {
    const auto after = std::upper_bound(
        checkpoints_.begin(), checkpoints_.end(), at,
        [](qsizetype position, const Checkpoint& checkpoint) { return position < checkpoint.at; });
    // There is an entry before after for any position from 0 on, because the first checkpoint lies
    // at 0.
    return *(after - 1);
}

// Adds at most one checkpoint and returns true if it read anything, so that step comes back until
// the last one is near enough. For a span at 200000 and a lone checkpoint at 0, three calls add
// checkpoints near 65536, 131072 and 196608.
bool SpellingMarks::extendCheckpoints(qsizetype at, Pass& pass) {
    const Checkpoint last = checkpoints_.back();
    if (at - last.at <= checkpointSpacing)
        return false;
    const qsizetype length = editor_.length();
    const qsizetype end =
        characterStart(std::min(length, last.at + checkpointSpacing * pass.growth));
    const QByteArray bytes = bytesOf(last.at, end);
    const QString text = windowText(bytes);
    // With wordsFrom at the end of the text no words are collected; only the place and state to
    // resume from are wanted.
    const WordScan scan = scanPageWords(text, last.state, text.size(), end == length);
    // At the page's end the scan resumes at the full size, not at 0, so the doubling comes to an
    // end there at the latest.
    if (scan.resumeAt == 0) {
        // One run of text characters fills the piece: a longer piece has its end.
        pass.growth *= 2;
        return true;
    }
    pass.growth = 1;
    // resumeAt counts UTF-16 units from the start of the piece, while checkpoints are byte
    // positions in the page.
    checkpoints_.push_back({last.at + Utf8Walk(bytes).byteAt(scan.resumeAt), scan.resumeState});
    return true;
}

void SpellingMarks::scanSpan(Pass& pass) {
    const Range& span = pass.spans[pass.span];
    const Checkpoint& start = checkpointBefore(span.from);
    const qsizetype length = editor_.length();
    // Reading on past the span completes a word that its end cuts through.
    const qsizetype end = characterStart(std::min(length, span.to + margin));
    const QByteArray bytes = bytesOf(start.at, end);
    // Mapping words back to bytes needs windowText to turn each character into as many units as
    // Utf8Walk counts for it.
    Utf8Walk walk(bytes);
    // The text between the checkpoint and the span is read only to bring the state up to date;
    // words that end before the span are not listed.
    const WordScan scan = scanPageWords(windowText(bytes), start.state,
                                        walk.unitsAt(span.from - start.at), end == length);
    for (const PageWord& word : scan.words) {
        const qsizetype from = start.at + walk.byteAt(word.start);
        // Words come in order, so the first that starts at or after the span's end finishes the
        // list. The margin is there to complete words, not to add any.
        if (from >= span.to)
            break;
        pass.found.push_back({{from, start.at + walk.byteAt(word.start + word.length)}, word.text});
    }
    pass.scanned = true;
}

bool SpellingMarks::checkSome(Pass& pass) {
    // Read anew for each batch, since the caret may have moved between slices.
    const qsizetype caret = editor_.send(Sci::SCI_GETCURRENTPOS);
    for (std::size_t n = 0; n < wordsPerStep && pass.checked < pass.found.size();
         ++n, ++pass.checked) {
        const Found& found = pass.found[pass.checked];
        // Both ends count, as the caret stands just after the letter typed last. For a word at 10
        // to 15 edited at 14, a caret at 15 puts the word off, while a caret at 16 lets it be
        // checked.
        if (lastEdit_ >= found.at.from && lastEdit_ <= found.at.to) {
            // A word is marked once the caret has left it, not while it is typed.
            if (caret >= found.at.from && caret <= found.at.to)
                continue;
            // The word is left and gets its verdict now; with -1, further caret moves no longer
            // start a pass.
            lastEdit_ = -1;
        }
        if (!checker_.isCorrect(found.word))
            pass.misspelt.push_back(found.at);
    }
    return pass.checked == pass.found.size();
}

void SpellingMarks::applyMarks(const Range& span, const std::vector<Found>& found,
                               const std::vector<Range>& misspelt) {
    // The range to redraw starts as the span and grows to cover the words found, then any mark
    // that crosses its ends. Otherwise half of an old mark could be left beside the new ones.
    qsizetype from = span.from;
    qsizetype to = span.to;
    if (!found.empty()) {
        from = std::min(from, found.front().at.from);
        to = std::max(to, found.back().at.to);
    }
    // Marks reaching into the span are taken whole.
    if (editor_.send(Sci::SCI_INDICATORVALUEAT, indicator, from))
        from = editor_.send(Sci::SCI_INDICATORSTART, indicator, from);
    // to lies just past the range, so the last byte inside it is the one to ask about.
    if (to > from && editor_.send(Sci::SCI_INDICATORVALUEAT, indicator, to - 1))
        to = editor_.send(Sci::SCI_INDICATOREND, indicator, to - 1);
    std::vector<Range> shown;
    for (qsizetype at = from; at < to;) {
        // The end of a run is given for unmarked stretches as well as marked ones, so the loop
        // steps over gaps and marks in turn.
        const qsizetype end = editor_.send(Sci::SCI_INDICATOREND, indicator, at);
        // Without progress the loop would never end.
        if (end <= at)
            break;
        if (editor_.send(Sci::SCI_INDICATORVALUEAT, indicator, at))
            shown.push_back({at, std::min(end, to)});
        at = end;
    }
    // Drawn again only where something changed.
    if (shown == misspelt)
        return;
    // Clearing and filling act on the current indicator, so it has to be chosen first. The whole
    // range is cleared before the fill, which removes the marks of words that are now right.
    editor_.send(Sci::SCI_SETINDICATORCURRENT, indicator);
    editor_.send(Sci::SCI_INDICATORCLEARRANGE, from, to - from);
    for (const Range& range : misspelt)
        editor_.send(Sci::SCI_INDICATORFILLRANGE, range.from, range.to - range.from);
}

void SpellingMarks::clearMarks() {
    editor_.send(Sci::SCI_SETINDICATORCURRENT, indicator);
    editor_.send(Sci::SCI_INDICATORCLEARRANGE, 0, editor_.length());
}

std::optional<SpellingMarks::Range> SpellingMarks::markAt(qsizetype position) const {
    // Also turns away the -1 that the component gives for a point with no text close by.
    if (position < 0 || position >= editor_.length() ||
        !editor_.send(Sci::SCI_INDICATORVALUEAT, indicator, position))
        return std::nullopt;
    return Range{editor_.send(Sci::SCI_INDICATORSTART, indicator, position),
                 editor_.send(Sci::SCI_INDICATOREND, indicator, position)};
}

QByteArray SpellingMarks::bytesOf(qsizetype from, qsizetype to) const {
    return editor_.copyBytes(from, to);
}

qsizetype SpellingMarks::characterStart(qsizetype at) const {
    // Continuation bytes of UTF-8 have 10 as their top bits, so this steps back to the lead byte:
    // from the second byte of a two-byte letter at 10, position 11 becomes 10. The page's end is a
    // boundary already and stays as it is.
    while (at > 0 && at < editor_.length() && (editor_.send(Sci::SCI_GETCHARAT, at) & 0xC0) == 0x80)
        --at;
    return at;
}

void SpellingMarks::offerCorrections(QMenu& menu, const QPoint& point) {
    // Items from an earlier call may still be there; they are removed even when nothing new is
    // offered.
    qDeleteAll(std::exchange(offered_, {}));
    if (!isMarking())
        return;
    const qsizetype position = editor_.send(Sci::SCI_POSITIONFROMPOINTCLOSE, std::max(0, point.x()),
                                            std::max(0, point.y()));
    std::optional<Range> mark = markAt(position);
    // A click on the right half of a word's last letter gives the position after it, which is
    // outside the mark, so the character before is tried too.
    if (!mark && position > 0)
        mark = markAt(position - 1);
    if (!mark)
        return;
    const Range at = *mark;
    const QString word = windowText(bytesOf(at.from, at.to));
    // New items go before the menu's first one and keep the order in which they are offered. In an
    // empty menu this is null, and they are simply appended.
    QAction* usual = menu.actions().value(0);
    const auto offer = [&](const QString& caption, const char* name) {
        auto* action = new QAction(caption, &menu);
        action->setObjectName(QString::fromLatin1(name));
        menu.insertAction(usual, action);
        offered_ << action;
        return action;
    };
    // This waits if the dictionary is still being read.
    const QStringList suggestions = checker_.suggestions(word, mostSuggestions);
    // An "&" in a caption would mark a shortcut letter, so it is doubled there; the handler keeps
    // the suggestion as it was.
    for (const QString& suggestion : suggestions)
        connect(offer(QString(suggestion).replace(u'&', QStringLiteral("&&")), "Suggestion1"),
                &QAction::triggered, this,
                [this, at, word, suggestion] { replaceWord(at, word, suggestion); });
    if (suggestions.isEmpty())
        offer(QStringLiteral("(No Suggestions)"), "NoSuggestions1")->setEnabled(false);
    offer(QString(), "SpellingSeparator1")->setSeparator(true);
    connect(offer(QStringLiteral("Add to Dictionary"), "AddToDictionary1"), &QAction::triggered,
            this, [this, word] { addToDictionary(word); });
    connect(offer(QStringLiteral("Ignore"), "IgnoreWord1"), &QAction::triggered, this,
            [this, word] { checker_.ignore(word); });
    offer(QString(), "SpellingSeparator2")->setSeparator(true);
    // Gone once the menu is: a chosen item is handled before its deletion comes round.
    connect(
        &menu, &QMenu::aboutToHide, this,
        [this] {
            for (QAction* action : std::exchange(offered_, {}))
                action->deleteLater();
        },
        Qt::SingleShotConnection);
}

void SpellingMarks::replaceWord(const Range& at, const QString& word, const QString& replacement) {
    // The text may have changed while the menu was open.
    if (at.to > editor_.length() || windowText(bytesOf(at.from, at.to)) != word)
        return;
    // The marks are in bytes and the memo is edited in UTF-16 positions; both ends are converted
    // before the text changes.
    const qsizetype start = editor_.utf16Position(at.from);
    const qsizetype end = editor_.utf16Position(at.to);
    MemoEdit edit(memo_);
    memo_.replaceRange(start, end - start, replacement);
}

void SpellingMarks::addToDictionary(const QString& word) {
    // On failure only the message is left to show: the checker has already accepted the word and
    // announced the change.
    if (checker_.addToDictionary(word))
        return;
    const PersonalWords& personal = checker_.personalWords();
    asker_.error(QStringLiteral("Unable to write to %1\n\n%2")
                     .arg(QDir::toNativeSeparators(personal.path()), personal.errorString()));
}

} // namespace korvel
