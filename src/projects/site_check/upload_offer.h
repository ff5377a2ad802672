/// @file The site check offered before an upload: its progress, and the question when it finds
/// problems.
#pragma once

#include <QDialog>

#include "projects/site_check/site_check.h"
#include "projects/site_check/site_check_run.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvel {

class Asker;

/// A modal window that checks a site with a progress bar and Cancel, and closes itself when
/// the check is done (accepted) or cancelled (rejected).
class TSiteCheckProgress : public QDialog {
    Q_OBJECT
public:
    TSiteCheckProgress(const SiteCheckInput& input, QWidget* parent = nullptr);

    /// The check has ended; report() holds what it found.
    bool done() const { return done_; }
    const SiteReport& report() const { return report_; }
    /// Cancel, the close box and Escape: the check stops.
    void reject() override;

private:
    SiteCheckRun run_;
    SiteReport report_;
    bool done_ = false;

    QLabel* Label1;
    QProgressBar* Progress;
    QPushButton* CancelButton;
};

/// What the user chose before an upload.
struct UploadOffer {
    enum class Choice {
        Upload,       ///< no problem found, or "Upload anyway"
        Back,         ///< the check was cancelled: nothing is uploaded yet
        ShowProblems, ///< nothing is uploaded; report holds the problems to show
    };
    Choice choice = Choice::Upload;
    SiteReport report;
};

/// Checks the site of input before an upload, in TSiteCheckProgress shown through asker; when
/// it finds problems (external links are none), asks whether to upload anyway or show them.
UploadOffer offerSiteCheck(Asker& asker, const SiteCheckInput& input, QWidget* parent);

} // namespace korvel
