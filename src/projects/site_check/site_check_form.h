/// @file The Check Site window: a site check's findings by file, while the check runs and after.
#pragma once

#include <QWidget>

#include <functional>

#include "projects/site_check/site_check.h"
#include "projects/site_check/site_check_run.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvel {

/// A window of its own, not modal: the findings of a site check, one line each
/// ("file:line:column: text") under the file they concern, with their counts by kind. The
/// check runs off the window's thread, with a progress bar and Cancel; the window and the
/// editor stay usable meanwhile. Activating a finding in a page (double-click, Enter) opens the
/// page at its place; Copy puts every line on the clipboard.
class TSiteCheckForm : public QWidget {
    Q_OBJECT
public:
    /// Opens the page at path (a full path) at line and column, both from 1.
    using PageOpener = std::function<void(const QString& path, int line, int column)>;

    TSiteCheckForm(PageOpener open, QWidget* parent = nullptr);

    /// Checks the site of input, the window showing its progress, then its findings.
    void check(const SiteCheckInput& input);
    /// Shows the findings of a check already made on input; Check Again checks it anew.
    void showReport(const SiteCheckInput& input, const SiteReport& report);
    const SiteReport& report() const { return report_; }
    bool checking() const { return run_.running(); }

signals:
    /// The findings are shown: the check ended or was cancelled.
    void reportShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress(qsizetype done, qsizetype total);
    void showFindings();
    void activateFinding(QTreeWidgetItem* item);
    void copyLines();
    void setChecking(bool checking);

    PageOpener open_;
    SiteCheckInput input_;
    SiteReport report_;
    SiteCheckRun run_;

    QLabel* Summary;
    QTreeWidget* Results;
    QProgressBar* Progress;
    QPushButton* CancelButton;
    QPushButton* CopyButton;
    QPushButton* CheckAgainButton;
    QPushButton* CloseButton;
};

} // namespace korvel
