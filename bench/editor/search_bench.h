/// @file A main window for the search benchmarks, on an editor directory of its own whose
/// project 1 has its root at a given folder.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "editor/edit_form.h"
#include "editor/search/find_and_replace.h"
#include "platform/temporary_folder.h"
#include "quiet_asker.h"
#include "shell/frame_form.h"

namespace korvel::bench {

struct SearchBench {
    QTemporaryDir home;
    TemporaryFolder temporaries{home.filePath(QStringLiteral("tmp"))};
    QuietAsker asker;
    std::unique_ptr<TFrameForm> frame;

    /// entries: the project's list, in the stored backslash form.
    SearchBench(const QString& root, const QStringList& entries) {
        write(QStringLiteral("KORVEL.INI"),
              "[VovAzadadi]\nCurrentProject=1\n[Browsers]\nRunNetscape=1\n[Project1]\nName=Bench\n"
              "Root=" +
                  root.toUtf8() + "\n");
        QByteArray list = "[AllHTML]\n";
        for (const QString& entry : entries)
            list += entry.toUtf8() + "=\n";
        write(QStringLiteral("P1.INI"), list);
        frame = std::make_unique<TFrameForm>(
            FrameContext{home.path(), temporaries, asker, PathPolicy(), BrowserEnvironment()});
        frame->resize(900, 700);
        frame->show();
    }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(home.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }

    /// Find Next in form, as F3 starts it, until the search ends.
    static void findNext(TEditForm& form) {
        form.item(QStringLiteral("FindNext1"))->trigger();
        QApplication::processEvents();
    }

    static FindRequest request(const QString& text, SearchScope scope, bool caseSensitive) {
        FindRequest r;
        r.searchText = text;
        r.scope = scope;
        r.caseSensitive = caseSensitive;
        r.fromTop = true;
        return r;
    }
};

} // namespace korvel::bench
