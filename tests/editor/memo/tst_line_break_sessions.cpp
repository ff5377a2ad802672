// Random editing sessions in a document window on pages of mixed line
// breaks: every step is saved and the file compared with a model of lines
// that each keep their own break. Sessions on pages of long lines show lines
// of more than 16 bytes in pieces of 8, so that their edits meet soft breaks
// all the time.
#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <numeric>

#include "common/memo/memo.h"
#include "editor/memo/line_model.h"
#include "editor/memo/loaded_page.h"
#include "editor/tags/remove_tags.h"

using namespace korvel;
using test::LineModel;

namespace {

constexpr int stepsPerSession = 30;

/// Lines cut as a window cuts lines of many kilobytes.
constexpr LineCut smallCut{16, 8};

/// One session: a generated page, edits through keys, the clipboard and the
/// memo, undo and redo, the page saved after each step.
class Session {
public:
    Session(quint32 seed, bool longLines)
        : seed_(seed)
        , random_(seed)
        , longLines_(longLines)
        , model_(generatePage())
        , page_(model_.bytes(), longLines ? smallCut : LineCut()) {}

    /// Whether the window showed a line in pieces at some step.
    bool metSoftBreaks() const { return metSoftBreaks_; }

    /// Empty when every save gave the model's bytes; else what went wrong.
    QString run() {
        if (QString failure = check(u"loaded "_qs + shown(QString::fromUtf8(model_.bytes())));
            !failure.isEmpty())
            return failure;
        for (int step = 0; step < stepsPerSession; ++step)
            if (QString failure = check(takeStep()); !failure.isEmpty())
                return failure;
        return {};
    }

private:
    struct Range {
        qsizetype from;
        qsizetype to;
    };

    int below(int bound) { return int(random_.bounded(bound)); }

    QString someText(bool withBreaks) {
        static const QString letters = u"ab<>/ x\u00E9\u20AC"_qs;
        static const QStringList breaks = {u"\r\n"_qs, u"\r"_qs, u"\n"_qs};
        QString text;
        const int letterCount = longLines_ ? 9 : 8;
        for (int i = below(longLines_ ? 40 : 7); i > 0; --i)
            text += withBreaks && below(longLines_ ? 12 : 3) == 0
                        ? breaks[below(3)]
                        : QString(letters[below(letterCount)]);
        return text;
    }

    LineModel generatePage() {
        std::vector<LineModel::Line> lines;
        const LineBreak styles[] = {LineBreak::Lf, LineBreak::Cr, LineBreak::CrLf};
        for (int i = below(8); i >= 0; --i) {
            QString text = someText(false);
            LineBreak lineBreak = styles[below(3)];
            // An empty line with LF after a CR would read back as one CR LF.
            if (text.isEmpty() && !lines.empty() && lines.back().lineBreak == LineBreak::Cr &&
                lineBreak == LineBreak::Lf)
                lineBreak = LineBreak::CrLf;
            lines.push_back({text, lineBreak});
        }
        lines.push_back({below(2) == 0 ? someText(false) : QString(), std::nullopt});
        return LineModel(std::move(lines));
    }

    qsizetype somePosition() {
        const auto& lines = model_.lines();
        const qsizetype line = below(int(lines.size()));
        return model_.position(line, below(int(lines[line].text.size()) + 1));
    }

    /// A range of the model, empty half of the time.
    Range someRange() {
        qsizetype from = somePosition();
        qsizetype to = below(2) == 0 ? from : somePosition();
        if (to < from)
            std::swap(from, to);
        return {from, to};
    }

    Range select() {
        const Range range = someRange();
        page_.memo.setSelection(range.from, range.to - range.from);
        // A caret at a soft break sits at the end of the piece before it;
        // the arrow keys take it over to the start of the piece after it.
        if (range.from == range.to && below(2) == 0) {
            press(Qt::Key_Right);
            if (page_.memo.selStart() != range.from)
                press(Qt::Key_Left);
        }
        return range;
    }

    bool breakAt(qsizetype position) const {
        return position >= 0 && position + 2 <= model_.length() &&
               model_.text(position, position + 2) == u"\r\n"_qs;
    }

    /// An edit the window makes through act, which the model makes as
    /// replacing the range by text. Replacing nothing by nothing is no
    /// step to undo.
    void edit(Range range, const QString& text, const std::function<void()>& act) {
        if (range.from != range.to || !text.isEmpty()) {
            undo_.push_back(model_);
            redo_.clear();
            model_.replace(range.from, range.to, text);
        }
        act();
    }

    /// Undo or redo in the model: the state on top of from comes back and
    /// the one it replaces goes onto to.
    void goBack(std::vector<LineModel>& from, std::vector<LineModel>& to) {
        if (from.empty())
            return;
        to.push_back(model_);
        model_ = from.back();
        from.pop_back();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {}) {
        test::press(page_.editor, key, modifiers, text);
    }

    /// Text for the log, its breaks shown as escapes.
    static QString shown(QString text) {
        return u'"' + text.replace(u'\r', u"\\r"_qs).replace(u'\n', u"\\n"_qs) + u'"';
    }

    static QString shown(Range range) {
        return QString::number(range.from) + u'-' + QString::number(range.to);
    }

    QString takeStep() {
        Memo& memo = page_.memo;
        switch (below(10)) {
        case 0: {
            const Range range = select();
            const QString letter = someText(false).left(1);
            const QString typed = letter.isEmpty() ? u"x"_qs : letter;
            edit(range, typed, [&] { press(Qt::Key_unknown, Qt::NoModifier, typed); });
            return shown(range) + u" type "_qs + shown(typed);
        }
        case 1: {
            const Range range = select();
            edit(range, u"\r\n"_qs, [&] { press(Qt::Key_Return); });
            return shown(range) + u" Enter"_qs;
        }
        case 2: {
            Range range = select();
            const bool cut = range.from != range.to && below(2) == 0;
            if (range.from == range.to && range.to < model_.length())
                range.to += breakAt(range.from) ? 2 : 1;
            const QString taken = model_.text(range.from, range.to);
            edit(range, {}, [&] {
                press(cut ? Qt::Key_X : Qt::Key_Delete, cut ? Qt::ControlModifier : Qt::NoModifier);
            });
            if (cut && QGuiApplication::clipboard()->text() != taken)
                mismatch_ =
                    u"the clipboard holds "_qs + shown(QGuiApplication::clipboard()->text());
            return shown(range) + (cut ? u" cut"_qs : u" Delete"_qs);
        }
        case 3: {
            Range range = select();
            if (range.from == range.to && range.from > 0)
                range.from -= breakAt(range.from - 2) ? 2 : 1;
            edit(range, {}, [&] { press(Qt::Key_Backspace); });
            return shown(range) + u" Backspace"_qs;
        }
        case 4: {
            const Range range = select();
            const QString pasted = someText(true);
            QGuiApplication::clipboard()->setText(pasted);
            edit(range, pasted, [&] { press(Qt::Key_V, Qt::ControlModifier); });
            return shown(range) + u" paste "_qs + shown(pasted);
        }
        case 5: {
            const Range range = select();
            const QString replacement = someText(true);
            edit(range, replacement, [&] { memo.replaceSelection(replacement); });
            return shown(range) + u" replaced by "_qs + shown(replacement);
        }
        case 6: {
            const Range range = select();
            edit(range, removeTags(model_.text(range.from, range.to)),
                 [&] { removeTagsFromSelection(memo); });
            return shown(range) + u" Remove Tags"_qs;
        }
        case 7: {
            // Two changes that undo as one, as the assistants make them.
            const LineModel before = model_;
            const Range first = someRange();
            const QString firstText = someText(true);
            model_.replace(first.from, first.to, firstText);
            const Range second = someRange();
            const QString secondText = someText(true);
            model_ = before;
            if (first.from != first.to || !firstText.isEmpty() || second.from != second.to ||
                !secondText.isEmpty()) {
                undo_.push_back(before);
                redo_.clear();
                model_.replace(first.from, first.to, firstText);
                model_.replace(second.from, second.to, secondText);
            }
            {
                MemoEdit group(memo);
                memo.replaceRange(first.from, first.to - first.from, firstText);
                memo.replaceRange(second.from, second.to - second.from, secondText);
            }
            return u"in one step "_qs + shown(first) + u" replaced by "_qs + shown(firstText) +
                   u", then "_qs + shown(second) + u" by "_qs + shown(secondText);
        }
        case 8:
            goBack(undo_, redo_);
            press(Qt::Key_Z, Qt::ControlModifier);
            return u"undo"_qs;
        default:
            goBack(redo_, undo_);
            press(Qt::Key_Y, Qt::ControlModifier);
            return u"redo"_qs;
        }
    }

    /// What the memo tells of its text that the model does not: the whole
    /// text, or a range of it.
    QString memoMismatch() {
        const QString text = model_.text(0, model_.length());
        if (page_.memo.text() != text)
            return u"the memo's text is "_qs + shown(page_.memo.text());
        if (page_.memo.textLength() != text.size())
            return u"the memo's length is "_qs + QString::number(page_.memo.textLength());
        const Range range = someRange();
        const QString part = page_.memo.textRange(range.from, range.to - range.from);
        if (part != text.sliced(range.from, range.to - range.from))
            return shown(range) + u" reads "_qs + shown(part);
        return {};
    }

    QString check(const QString& step) {
        log_ << step;
        metSoftBreaks_ = metSoftBreaks_ || page_.editor.send(QsciScintillaBase::SCI_GETLINECOUNT) >
                                               qsizetype(model_.lines().size());
        const QByteArray saved = page_.written();
        const QByteArray wanted = model_.bytes();
        const bool undoAgrees = page_.editor.isUndoAvailable() == !undo_.empty() &&
                                page_.editor.isRedoAvailable() == !redo_.empty();
        if (mismatch_.isEmpty())
            mismatch_ = memoMismatch();
        if (saved == wanted && undoAgrees && mismatch_.isEmpty())
            return {};
        return u"seed "_qs + QString::number(seed_) + u", after:\n  "_qs + log_.join(u"\n  "_qs) +
               u"\nsaved  "_qs + shown(QString::fromUtf8(saved)) + u"\nwanted "_qs +
               shown(QString::fromUtf8(wanted)) +
               (undoAgrees ? QString() : u"\nundo or redo is not as the model has it"_qs) +
               (mismatch_.isEmpty() ? QString() : u"\n"_qs + mismatch_);
    }

    quint32 seed_;
    QRandomGenerator random_;
    bool longLines_;
    LineModel model_;
    test::LoadedPage page_;
    std::vector<LineModel> undo_;
    std::vector<LineModel> redo_;
    QStringList log_;
    QString mismatch_;
    bool metSoftBreaks_ = false;
};

} // namespace

class TstLineBreakSessions : public QObject {
    Q_OBJECT
private slots:
    void sessions_data();
    void sessions();
};

void TstLineBreakSessions::sessions_data() {
    QTest::addColumn<QList<quint32>>("seeds");
    QTest::addColumn<bool>("longLines");
    // Undoing a join, redoing it and undoing it again.
    QTest::newRow("seeds that caught faults") << QList<quint32>{1697, 12207, 16460} << false;
    QList<quint32> sweep(300);
    std::iota(sweep.begin(), sweep.end(), 1);
    QTest::newRow("seeds 1 to 300") << sweep << false;
    QTest::newRow("long lines, seeds 1 to 300") << sweep << true;
}

void TstLineBreakSessions::sessions() {
    QFETCH(QList<quint32>, seeds);
    QFETCH(bool, longLines);
    QString firstFailure;
    int failed = 0;
    int metSoftBreaks = 0;
    for (const quint32 seed : seeds) {
        Session session(seed, longLines);
        const QString failure = session.run();
        if (!failure.isEmpty() && failed++ == 0)
            firstFailure = failure;
        metSoftBreaks += session.metSoftBreaks();
    }
    QCOMPARE(metSoftBreaks > seeds.size() * 9 / 10, longLines);
    QVERIFY2(failed == 0,
             qPrintable(QString::number(failed) + u" of "_qs + QString::number(seeds.size()) +
                        u" sessions failed; the first:\n"_qs + firstFailure));
}

QTEST_MAIN(TstLineBreakSessions)
#include "tst_line_break_sessions.moc"
