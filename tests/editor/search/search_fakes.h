/// @file Plain windows, project and user for tests of the search walk.
#pragma once

#include <QFile>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "common/memo/text_memo.h"
#include "editor/search/search_host.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace korvel::test {

/// Document windows held as in-memory memos, in creation order. Every activation is logged.
struct FakeWindows final : SearchWindows {
    struct Window {
        QString fileName;
        TextMemo memo;
    };
    // Held by pointer so that a memo stays where it is when the vector grows; tests keep
    // references to memos while the search opens more windows.
    std::vector<std::unique_ptr<Window>> windows;
    // Index into windows, or -1 while there is none, for which activeMemo gives null.
    int active = -1;
    // Set apart from windows on purpose: a path may be listed here with no window to match, as in
    // projectChildGotLost.
    QStringList retained;
    QStringList log;

    Window& add(const QString& text, const QString& fileName = {}) {
        windows.push_back(std::make_unique<Window>(Window{fileName, TextMemo(text)}));
        // A new window counts as unchanged, whatever building its memo did to the flag.
        windows.back()->memo.setModified(false);
        // The newest window becomes active, so a test that starts elsewhere sets active after its
        // last add.
        active = int(windows.size()) - 1;
        return *windows.back();
    }
    TextMemo& memo(int index) { return windows.at(index)->memo; }

    int count() const override { return int(windows.size()); }
    Memo* activeMemo() override { return active < 0 ? nullptr : &windows.at(active)->memo; }
    void focusActive() override {}
    // Wraps round in creation order: with three windows, 2 is followed by (2 + 1) % 3 = 0. Needs
    // at least one window, as count() is the divisor.
    void activateNext() override {
        active = (active + 1) % count();
        log << QStringLiteral("activate %1").arg(active);
    }
    bool isRetained(const QString& path) const override { return retained.contains(path); }
    // Compares paths as exact strings and takes the first window that fits; on false, neither
    // active nor the log has changed.
    bool activateFile(const QString& path) override {
        for (int i = 0; i < count(); ++i)
            if (windows.at(i)->fileName == path) {
                active = i;
                log << QStringLiteral("activate %1").arg(i);
                return true;
            }
        return false;
    }
    // Reads the real file from disk. The log gets "open" but no "activate" line, although add
    // makes the window active; a file that cannot be opened leaves no trace.
    bool openProjectFile(const QString& path) override {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        add(decodeText(file.readAll()).text, path);
        retained << path;
        log << QStringLiteral("open %1").arg(path);
        return true;
    }
};

/// A project whose entries lie below root.
struct FakeProject final : SearchProject {
    // Set to 0 by a test that wants no project to be available.
    int projectNumber = 1;
    QString root;
    QStringList list;
    int reads = 0;
    /// The files written back, in order.
    QStringList written;

    int number() const override { return projectNumber; }
    QStringList entries() override {
        ++reads;
        return list;
    }
    QString pathOf(const QString& entry) const override { return nativeBelowRoot(root, entry); }
    void pageWritten(const QString& path) override { written << path; }
};

/// Records what the search says, as "information: text" and so on, and answers from queues.
struct FakeUser final : SearchUser {
    QStringList said;
    std::deque<Decision> decisions;
    std::deque<bool> confirmations;
    int decisionsAsked = 0;
    /// Runs while a decision waits, as a user might meanwhile.
    std::function<void()> whileWaiting;

    void inform(const QString& text) override { said << QStringLiteral("information: ") + text; }
    void warn(const QString& text) override { said << QStringLiteral("warning: ") + text; }
    void error(const QString& text) override { said << QStringLiteral("error: ") + text; }
    // An unplanned question fails the test, but qFail does not leave the function, so an answer is
    // still needed: No.
    bool confirm(const QString& text) override {
        said << QStringLiteral("question: ") + text;
        if (confirmations.empty()) {
            QTest::qFail("Unexpected question", __FILE__, __LINE__);
            return false;
        }
        const bool yes = confirmations.front();
        confirmations.pop_front();
        return yes;
    }
    // Counts first, then runs whileWaiting, then looks at the queue, so the callback may still
    // change windows or queue a decision.
    Decision awaitDecision() override {
        ++decisionsAsked;
        if (whileWaiting)
            whileWaiting();
        if (decisions.empty()) {
            // Abort ends the search, which would otherwise go on asking an empty queue.
            QTest::qFail("Unexpected replace decision", __FILE__, __LINE__);
            return Decision::Abort;
        }
        const Decision d = decisions.front();
        decisions.pop_front();
        return d;
    }
};

/// Decisions written as letters: R Replace, A All, S Skip, B Abort.
inline std::deque<Decision> decisionsOf(const QString& letters) {
    std::deque<Decision> out;
    // Letters other than R, A and S give Abort, so "RB" means one Replace and then Abort.
    for (const QChar c : letters)
        out.push_back(c == u'R'   ? Decision::Replace
                      : c == u'A' ? Decision::All
                      : c == u'S' ? Decision::Skip
                                  : Decision::Abort);
    return out;
}

} // namespace korvel::test
