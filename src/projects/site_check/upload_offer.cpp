/*
 * Runs a site check in a modal dialog and turns its outcome into the caller's next step. The
 * dialog starts the check as it is built and closes itself when the report arrives. offerSiteCheck
 * then goes back if the check was cancelled, lets the upload go on if nothing counts as a problem,
 * and otherwise asks the user.
 */
#include "projects/site_check/upload_offer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ask/asker.h"

namespace korvel {

TSiteCheckProgress::TSiteCheckProgress(const SiteCheckInput& input, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , Label1(new QLabel(tr("Checking the site before the upload ...")))
    , Progress(new QProgressBar)
    , CancelButton(new QPushButton(tr("Cancel"))) {
    setObjectName(QStringLiteral("SiteCheckProgress"));
    setWindowTitle(QStringLiteral("Check Site"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(tr("Pages checked"));
    Progress->setFormat(tr("%v of %m pages"));
    // An empty range shows a busy bar until the first progress brings the number of pages.
    Progress->setRange(0, 0);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Progress);
    layout->addWidget(CancelButton, 0, Qt::AlignRight);
    setMinimumWidth(420);

    connect(CancelButton, &QPushButton::clicked, this, &TSiteCheckProgress::reject);
    connect(&run_, &SiteCheckRun::progress, this, [this](qsizetype done, qsizetype total) {
        Progress->setRange(0, int(total));
        Progress->setValue(int(done));
    });
    connect(&run_, &SiteCheckRun::finished, this, [this](const SiteReport& report) {
        report_ = report;
        done_ = true;
        // A cancelled check closes through the base class: the override would only cancel again a
        // check that has ended.
        if (report.cancelled)
            QDialog::reject();
        else
            accept();
    });
    run_.start(input);
}

void TSiteCheckProgress::reject() {
    // The dialog closes without waiting for the worker; the destructor of run_ does the waiting.
    run_.cancel();
    QDialog::reject();
}

UploadOffer offerSiteCheck(Asker& asker, const SiteCheckInput& input, QWidget* parent) {
    TSiteCheckProgress progress(input, parent);
    if (!asker.showForm(progress) || !progress.done() || progress.report().cancelled)
        return {UploadOffer::Choice::Back, {}};
    const SiteReport& report = progress.report();
    if (report.problemCount() == 0)
        return {UploadOffer::Choice::Upload, report};
    QList<SiteProblem> problems = report.problems;
    // Only the copy loses its external links; the report handed back keeps them.
    problems.removeIf([](const SiteProblem& problem) { return !isProblem(problem.kind); });
    const QString question =
        QStringLiteral("Check Site found problems in the site: %1.\n\nUpload anyway, or show "
                       "the problems first? The files stay on the list to upload.")
            .arg(countTexts(problems).join(QStringLiteral(", ")));
    // Every answer but UploadAnyway leads to the problems, so nothing is uploaded unasked.
    if (asker.message(MessageKind::Warning, question, Buttons::UploadAnywayShowProblems) ==
        Answer::UploadAnyway)
        return {UploadOffer::Choice::Upload, report};
    return {UploadOffer::Choice::ShowProblems, report};
}

} // namespace korvel
