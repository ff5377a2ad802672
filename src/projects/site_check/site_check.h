/// @file The site check: every page of a project, its links and sources, its pictures and its
/// markup; the project list against the disk; and the files nothing links to.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

#include "platform/paths.h"
#include "projects/site_check/site_problem.h"

namespace korvel {

/// What a site check reads.
struct SiteCheckInput {
    /// The site's top folder: absolute, native.
    QString root;
    PathPolicy paths;
    /// The project list whose [AllHTML] names the site's files; empty for a site without one.
    QString listPath;
    /// The size of a picture file as the Image command reads it; nothing when it has none.
    /// Called from several threads at once.
    std::function<std::optional<QSize>(const QString& path)> pictureSize;
};

/// What the check found, sorted (see sortProblems).
struct SiteReport {
    QList<SiteProblem> problems;
    /// The pages read: all of them unless the check was cancelled.
    qsizetype pages = 0;
    /// The check stopped early: problems holds what the pages read until then showed.
    bool cancelled = false;

    /// The findings that are problems (see isProblem).
    qsizetype problemCount() const;
};

/// What a check found, in one line: "checked 3 pages: 2 links to no file, 1 external link",
/// "checked 1 page: nothing found", "cancelled after 40 pages: ...".
QString summaryText(const SiteReport& report);

/// Follows and stops a running check.
struct SiteCheckControl {
    /// Set from any thread to stop the check; it stops once each page being read is done.
    std::atomic<bool> cancel = false;
    /// Pages done of the total, about a hundred times over the check; called from the
    /// threads that read pages.
    std::function<void(qsizetype done, qsizetype total)> progress;
};

/// Checks the site below input.root: every file there with an HTML extension (.htm, .html in
/// any case) and every other file that [AllHTML] lists, but pictures, style sheets and scripts.
/// Files and folders whose names begin with "." are left out. Pages are read on threads
/// (threads of them; 0 for as many as the machine runs at once), each page once.
SiteReport checkSite(const SiteCheckInput& input, SiteCheckControl* control = nullptr,
                     int threads = 0);

} // namespace korvel
