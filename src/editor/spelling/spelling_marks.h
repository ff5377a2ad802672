/// @file Misspelt words of a document window marked as the user types, and
/// the pop-up items that correct them.
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <optional>
#include <vector>

#include "editor/spelling/page_words.h"

class QAction;
class QMenu;

namespace korvel {

class Asker;
class Memo;
class MemoEditor;
class SpellChecker;

/// Underlines the misspelt words of the lines on screen with a squiggle.
/// Nothing is checked while a key is handled: an edit, a scroll or a change
/// of words only asks for the marks to be brought up to date once the user
/// pauses, and that work runs in slices of a few milliseconds from the event
/// loop. To know where the page's text is without reading the page from its
/// start each time, it keeps scan states at points spread through the text
/// before the lines it has checked, and drops those after a change.
class SpellingMarks : public QObject {
    Q_OBJECT
public:
    /// The editor's indicator that draws the marks; others keep other numbers.
    static constexpr int indicator = 10;

    SpellingMarks(MemoEditor& editor, Memo& memo, SpellChecker& checker, Asker& asker);

    /// A page of size bytes is shown: marking starts again, unless the page
    /// is too large to colour.
    void pageLoaded(qint64 size);
    /// Whether misspelt words are marked: spell checking is on, the page is
    /// small enough and a dictionary is installed.
    bool isMarking() const;
    /// Puts the corrections of the misspelt word at point (in the editor's
    /// viewport), if there is one, at the top of menu, for as long as it is
    /// shown: up to five suggestions, "Add to Dictionary" and "Ignore".
    void offerCorrections(QMenu& menu, const QPoint& point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Checkpoint {
        qsizetype at;
        ScanState state;
    };
    /// Bytes [from, to) of the text.
    struct Range {
        qsizetype from;
        qsizetype to;
        bool operator==(const Range&) const = default;
    };
    struct Found {
        Range at;
        QString word;
    };
    /// Bringing the marks of the lines on screen up to date, piece by piece.
    struct Pass {
        std::vector<Range> spans;
        std::size_t span = 0;
        bool scanned = false;
        std::vector<Found> found;
        std::size_t checked = 0;
        std::vector<Range> misspelt;
        int growth = 1;
    };

    void setChecking(bool on);
    void schedule(int delay);
    void work();
    /// One piece of the pass, a fraction of a millisecond; true when the pass is over.
    bool step(Pass& pass);
    std::vector<Range> visibleSpans() const;
    /// Adds the checkpoint after the last one; false when that is already within reach of at.
    bool extendCheckpoints(qsizetype at, Pass& pass);
    const Checkpoint& checkpointBefore(qsizetype at) const;
    void scanSpan(Pass& pass);
    bool checkSome(Pass& pass);
    void applyMarks(const Range& span, const std::vector<Found>& found,
                    const std::vector<Range>& misspelt);
    void clearMarks();
    std::optional<Range> markAt(qsizetype position) const;
    QByteArray bytesOf(qsizetype from, qsizetype to) const;
    qsizetype characterStart(qsizetype at) const;
    void beforeChange(qsizetype position);
    void replaceWord(const Range& at, const QString& word, const QString& replacement);
    void addToDictionary(const QString& word);

    MemoEditor& editor_;
    Memo& memo_;
    SpellChecker& checker_;
    Asker& asker_;
    QTimer timer_;
    std::vector<Checkpoint> checkpoints_{{0, {}}};
    std::optional<Pass> pass_;
    QList<QAction*> offered_;
    /// Where the text last changed, while the word there may still be being typed.
    qsizetype lastEdit_ = -1;
    bool pageFits_ = true;
};

} // namespace korvel
