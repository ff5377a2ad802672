/*
 * Shows the findings of a site check in a tree grouped by file. check starts run_, whose progress
 * signal moves the bar and whose finished signal stores the report and fills the tree; showReport
 * fills it from a report made elsewhere. The items hold only the number of their finding in
 * report_, so the tree has to be filled anew whenever report_ changes. setChecking switches the
 * buttons between running and idle.
 */
#include "projects/site_check/site_check_form.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/paths.h"

namespace korvel {

namespace {

/// Where a finding's item keeps the finding's number in the report.
constexpr int findingRole = Qt::UserRole;

// Made without a parent: the form becomes its parent, and owner, once the button stands in the
// form's layout.
QPushButton* newButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

/// The summary as a sentence: "Checked 3 pages: ...".
QString summaryOf(const SiteReport& report) {
    QString text = summaryText(report) + u'.';
    // Needs a text that is not empty, which holds because summaryText begins with "checked" or
    // "cancelled after".
    text[0] = text[0].toUpper();
    // Not said of a cancelled check, whose unread pages may still hold problems.
    if (report.problemCount() == 0 && !report.cancelled)
        text += QObject::tr(" No problems.");
    return text;
}

} // namespace

TSiteCheckForm::TSiteCheckForm(PageOpener open, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , open_(std::move(open))
    , Summary(new QLabel)
    , Results(new QTreeWidget)
    , Progress(new QProgressBar)
    , CancelButton(newButton("CancelButton", tr("Cancel")))
    , CopyButton(newButton("CopyButton", tr("&Copy")))
    , CheckAgainButton(newButton("CheckAgainButton", tr("Check &Again")))
    , CloseButton(newButton("CloseButton", tr("Close"))) {
    setObjectName(QStringLiteral("SiteCheckForm"));
    setWindowTitle(QStringLiteral("Check Site"));
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    Results->setObjectName(QStringLiteral("Results"));
    Results->setAccessibleName(tr("Findings by file"));
    Results->setHeaderHidden(true);
    Results->setColumnCount(1);
    Results->setUniformRowHeights(true);
    Results->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Results->header()->setStretchLastSection(false);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(tr("Pages checked"));
    Progress->setFormat(tr("%v of %m pages"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Progress, 1);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CopyButton);
    buttons->addWidget(CheckAgainButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Results, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(&run_, &SiteCheckRun::progress, this, &TSiteCheckForm::showProgress);
    // The report is stored first, because showFindings and the later clicks read report_.
    connect(&run_, &SiteCheckRun::finished, this, [this](const SiteReport& report) {
        report_ = report;
        showFindings();
    });
    connect(Results, &QTreeWidget::itemActivated, this, &TSiteCheckForm::activateFinding);
    connect(CancelButton, &QPushButton::clicked, &run_, &SiteCheckRun::cancel);
    connect(CopyButton, &QPushButton::clicked, this, &TSiteCheckForm::copyLines);
    connect(CheckAgainButton, &QPushButton::clicked, this, [this] { check(input_); });
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    // With no report and no root yet, this leaves Cancel, Copy and Check Again disabled and hides
    // the bar.
    setChecking(false);
}

void TSiteCheckForm::check(const SiteCheckInput& input) {
    // Check Again passes input_ itself, so this may assign it to itself, which changes nothing.
    input_ = input;
    Results->clear();
    Summary->setText(tr("Checking the site in %1 ...").arg(input.root));
    // A range of 0 to 0 shows a busy bar until showProgress brings the real total.
    Progress->setRange(0, 0);
    setChecking(true);
    run_.start(input);
}

void TSiteCheckForm::showReport(const SiteCheckInput& input, const SiteReport& report) {
    input_ = input;
    report_ = report;
    showFindings();
}

// Reads report_ and input_, so both must be up to date before the call.
void TSiteCheckForm::setChecking(bool checking) {
    CancelButton->setEnabled(checking);
    CopyButton->setEnabled(!checking && !report_.problems.isEmpty());
    CheckAgainButton->setEnabled(!checking && !input_.root.isEmpty());
    Progress->setVisible(checking);
}

void TSiteCheckForm::showProgress(qsizetype done, qsizetype total) {
    // The range goes first, since the bar ignores a value outside it.
    Progress->setRange(0, int(total));
    Progress->setValue(int(done));
}

void TSiteCheckForm::showFindings() {
    Results->clear();
    QTreeWidgetItem* group = nullptr;
    QList<QTreeWidgetItem*> groups;
    for (qsizetype i = 0; i < report_.problems.size(); ++i) {
        const SiteProblem& problem = report_.problems[i];
        // Compares with the last group only, so the findings of a file must stand together in the
        // report: files a, a, b give "a (2)" and "b (1)", but a, b, a would give three groups.
        if (!group || group->data(0, findingRole).toString() != problem.file) {
            group = new QTreeWidgetItem;
            group->setData(0, findingRole, problem.file);
            groups << group;
        }
        auto* finding = new QTreeWidgetItem(group, {problemLine(problem)});
        finding->setData(0, findingRole, int(i));
        if (problem.inPage)
            finding->setToolTip(0, tr("Double-click or press Enter to open the page here"));
    }
    // The titles wait until here because the counts are known only when all findings are in place.
    for (QTreeWidgetItem* file : groups)
        file->setText(0, QStringLiteral("%1 (%2)")
                             .arg(file->data(0, findingRole).toString())
                             .arg(file->childCount()));
    Results->addTopLevelItems(groups);
    // Comes after the items are in the tree, as only then can they be expanded.
    Results->expandAll();
    if (!groups.isEmpty())
        Results->setCurrentItem(groups.first()->child(0));
    Summary->setText(summaryOf(report_));
    setChecking(false);
    emit reportShown();
}

void TSiteCheckForm::activateFinding(QTreeWidgetItem* item) {
    // A group has no parent and is turned away. Its data under the same role is a path, which
    // toInt would turn into 0, the number of the first finding.
    if (!item || !item->parent() || !open_)
        return;
    const SiteProblem& problem = report_.problems.at(item->data(0, findingRole).toInt());
    if (!problem.inPage)
        return;
    open_(nativeBelowRoot(input_.root, problem.file), problem.line, problem.column);
}

// Copies the findings in report order, without the file groups, and ends the last line with a
// break too.
void TSiteCheckForm::copyLines() {
    QStringList lines;
    for (const SiteProblem& problem : report_.problems)
        lines << problemLine(problem);
    QGuiApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void TSiteCheckForm::closeEvent(QCloseEvent* event) {
    // A check that nobody will see goes no further.
    run_.cancel();
    QWidget::closeEvent(event);
}

} // namespace korvel
