/// @file Table rows for memo commands: text and selection before, text and caret after.
#pragma once

#include <QTest>

#include <functional>

#include "editor/memo/screen_memo.h"
#include "editor/tags/undo_step_memo.h"

namespace korvel::test {

/// Columns "before", "start" and "length": a text and its selection.
inline void addSelectionColumns() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
}

/// Columns "after" and "caret": the text and caret a command leaves.
inline void addResultColumns() {
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
}

/// Runs command on the current row's text and selection, then checks the
/// row's result, that nothing stays selected and that it was one undo step:
/// in memory, and again in a document window's text control.
inline void verifyCommand(const std::function<void(Memo&)>& command) {
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, after);
    QFETCH(int, caret);

    UndoStepMemo memo(before);
    memo.setSelection(start, length);
    command(memo);

    QCOMPARE(memo.text(), after);
    QCOMPARE(memo.selStart(), caret);
    QCOMPARE(memo.selLength(), 0);
    QCOMPARE(memo.undoSteps(), 1);
    QCOMPARE(memo.openGroups(), 0);

    ScreenMemo screen(before);
    screen.memo.setSelection(start, length);
    command(screen.memo);

    QCOMPARE(screen.memo.text(), after);
    QCOMPARE(screen.memo.selStart(), caret);
    QCOMPARE(screen.memo.selLength(), 0);
    QVERIFY(screen.memo.isModified());
    QCOMPARE(screen.undoAll(), 1);
    QCOMPARE(screen.memo.text(), before);
}

} // namespace korvel::test
