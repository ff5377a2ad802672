// The wizard's seven pages, each a group box captioned with its title.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "setup/install_form.h"

namespace korvel {

namespace {

// Wrapping lets a long sentence grow downwards instead of widening the window. An empty hint means
// no tool tip.
QLabel* text(const QString& caption, const QString& hint = {}) {
    auto* label = new QLabel(caption);
    label->setWordWrap(true);
    label->setToolTip(hint);
    return label;
}

QLabel* hint(const QString& caption) {
    auto* label = text(QStringLiteral("Hint: ") + caption);
    // Disabled only for its look: the label is drawn in the palette's greyed colour.
    label->setEnabled(false);
    return label;
}

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression. The names are more than labels for the directory buttons, where
// KorvelDirBtnClick compares them.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The label starts without text; the wizard's constructor fills it through showDirectory once all
// pages are built.
QLabel* directoryLabel(const char* name) {
    auto* label = named(new QLabel, name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

/// A field with its question above it; the question's hint is shown when the
/// pointer rests on either.
QLineEdit* field(QVBoxLayout& layout, const QString& question, const QString& tip,
                 const char* name) {
    // The field is created before its label because the label needs it as its buddy. The buddy
    // link also tells assistive technology which question belongs to the field.
    auto* edit = named(new QLineEdit, name);
    QLabel* label = text(question, tip);
    label->setBuddy(edit);
    edit->setToolTip(tip);
    layout.addWidget(label);
    layout.addWidget(edit);
    return edit;
}

} // namespace

// Adds a page at the end of Notebook1 and hands the caller an empty group box to lay out. The
// number goes only into the object name; the position comes from the order of the calls. page()
// and showPage take page n to be at index n - 1, so the pages must be built from 1 to 7 without a
// gap.
QWidget* TInstallForm::buildPage(int number, const QString& title, QGroupBox*& box) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page") + QString::number(number));
    box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    // The stack becomes the page's parent and deletes it with the wizard.
    Notebook1->addWidget(page);
    return page;
}

QPushButton* TInstallForm::directoryButton(const char* name) {
    auto* button = named(new QPushButton(QStringLiteral("Change Directory")), name);
    // One slot serves the three buttons and tells them apart by object name, so a name changed
    // here must be changed in KorvelDirBtnClick as well.
    connect(button, &QPushButton::clicked, this, &TInstallForm::KorvelDirBtnClick);
    return button;
}

void TInstallForm::buildPage1() {
    QGroupBox* box;
    buildPage(1, QStringLiteral("Korvel's directory"), box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(text(QStringLiteral("Korvel is glad to see you!")));
    layout->addWidget(text(QStringLiteral("If you like Korvel to live in another directory, then "
                                          "press the Change Directory button. Otherwise, "
                                          "continue.")));
    KorvelDirLabel = directoryLabel("KorvelDirLabel");
    layout->addWidget(KorvelDirLabel);
    // Left alignment keeps the button at its own width; without it the layout would stretch it
    // across the page.
    layout->addWidget(directoryButton("KorvelDirBtn"), 0, Qt::AlignLeft);
    layout->addStretch();
}

void TInstallForm::buildPage2() {
    QGroupBox* box;
    buildPage(2, QStringLiteral("Your first project"), box);
    auto* layout = new QVBoxLayout(box);
    ProjectNameEdit = field(*layout, QStringLiteral("What name will your first project have?"), {},
                            "ProjectNameEdit");
    // The name goes into choices() as it stands if the user just presses Next.
    ProjectNameEdit->setText(QStringLiteral("My First Homepage"));
    // The stretch comes before the hint and so pushes it to the bottom of the page.
    layout->addStretch();
    layout->addWidget(hint(
        QStringLiteral("You can change the project's name anytime with File| Select Project.")));
}

void TInstallForm::buildPage3() {
    QGroupBox* box;
    buildPage(3, QStringLiteral("Your homepage's directory"), box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(text(QStringLiteral("Will this be the first page you make?")));
    YesFirstRadio = named(new QRadioButton(QStringLiteral("Yes, it will.")), "YesFirstRadio");
    // The two radio buttons get the same parent, the group box, and Qt makes such siblings
    // exclusive without a button group. Checking one therefore unchecks the other, although the
    // directory's label and button are laid out between them.
    YesFirstRadio->setChecked(true);
    layout->addWidget(YesFirstRadio);
    layout->addWidget(text(QStringLiteral("Where do you want your homepage?")));
    HomepageDirLabel = directoryLabel("HomepageDirLabel");
    layout->addWidget(HomepageDirLabel);
    layout->addWidget(directoryButton("HomepageDirBtn"), 0, Qt::AlignLeft);
    // The page rules receive this button's state through pageAfter and pageBefore, so it affects
    // which page Next and Previous lead to. choices() reads the Yes button instead.
    NoFirstRadio = named(new QRadioButton(QStringLiteral("No, I already have pages. Continue.")),
                         "NoFirstRadio");
    layout->addWidget(NoFirstRadio);
    layout->addStretch();
}

void TInstallForm::buildPage4() {
    QGroupBox* box;
    buildPage(4, QStringLiteral("Import existing HTML files"), box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(text(QStringLiteral("Where are they to be found?")));
    ImportDirLabel = directoryLabel("ImportDirLabel");
    layout->addWidget(ImportDirLabel);
    layout->addWidget(directoryButton("ImportDirBtn"), 0, Qt::AlignLeft);
    layout->addWidget(hint(
        QStringLiteral("If your using subdirectories with your homepage: Korvel needs the root!")));
    auto* import = named(new QPushButton(QStringLiteral("Start Importing")), "ImportBtn");
    // The click hides the wizard while the import window is open. The directory above should be
    // chosen first, because it is passed to that window at the click.
    connect(import, &QPushButton::clicked, this, &TInstallForm::ImportBtnClick);
    layout->addWidget(import, 0, Qt::AlignLeft);
    layout->addStretch();
}

void TInstallForm::buildPage5() {
    QGroupBox* box;
    buildPage(5, QStringLiteral("Your internet provider"), box);
    auto* layout = new QVBoxLayout(box);
    // Four questions with their fields stand on this page, so the gaps are kept small to limit the
    // height of the fixed window.
    layout->setSpacing(2);
    EmailEdit =
        field(*layout, QStringLiteral("What is your E-mail address?"),
              QStringLiteral("Your E-mail address will be used for the mailto tag"), "EmailEdit");
    // A filter is used because the focus event carries its reason, which eventFilter needs to tell
    // a move within the wizard from a switch to another window. On a real exit EmailEditExit may
    // fill in the domain and login fields created below.
    EmailEdit->installEventFilter(this);
    DomainEdit =
        field(*layout, QStringLiteral("What is the domain-name of your internet provider?"),
              QStringLiteral("The domain-name is the part of your E-mail address after "
                             "the @ sign: for ann@example.net it is example.net"),
              "DomainEdit");
    InlogEdit = field(*layout, QStringLiteral("Which is your FTP inlog-name?"),
                      QStringLiteral("Ask your provider if you're not sure"), "InlogEdit");
    UploadEdit =
        field(*layout, QStringLiteral("If any, which upload directory do you need to use?"),
              QStringLiteral("Ie, something like www, ask your provider if you are not "
                             "sure"),
              "UploadEdit");
}

void TInstallForm::buildPage6() {
    QGroupBox* box;
    buildPage(6, QStringLiteral("Your internet-browser"), box);
    auto* layout = new QGridLayout(box);
    layout->addWidget(text(QStringLiteral("Which browser do you employ?")), 0, 0, 1, 2);
    auto* group = new QButtonGroup(box);
    // Both arrays are indexed by the numeric value of the Browser, so their order has to follow
    // the enumeration, and a further browser needs an entry in each as well as room in the two
    // member arrays.
    const std::array<const char*, 3> radios{"NetscapeRadio", "MosaicRadio", "ExplorerRadio"};
    const std::array<const char*, 3> labels{"NetscapeLabel", "MosaicLabel", "ExplorerLabel"};
    for (Browser b : allBrowsers) {
        const auto k = static_cast<std::size_t>(b);
        const QString name = browserName(b);
        // The Netscape caption ends with a blank, as it always has.
        auto* radio =
            named(new QRadioButton(b == Browser::Netscape ? name + u' ' : name), radios[k]);
        // Cannot be chosen until BrowserButtonClick has a program for it.
        radio->setEnabled(false);
        group->addButton(radio);
        auto* path = named(new QLabel, labels[k]);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* install = new QPushButton(QStringLiteral("Install ") + name);
        install->setObjectName(QStringLiteral("Install") + name + QStringLiteral("Btn"));
        // The browser is captured by value, since the loop variable is gone by the time of a
        // click. It travels as an int, which BrowserButtonClick turns back into a Browser and uses
        // as the index below.
        connect(install, &QPushButton::clicked, this,
                [this, b] { BrowserButtonClick(static_cast<int>(b)); });
        // A browser takes two rows below the question, one for its buttons and one for its path:
        // index 0 gets rows 1 and 2, index 2 gets rows 5 and 6.
        const int row = 1 + 2 * int(k);
        layout->addWidget(radio, row, 0);
        layout->addWidget(install, row, 1);
        layout->addWidget(path, row + 1, 0, 1, 2);
        browserRadios_[k] = radio;
        browserLabels_[k] = path;
    }
    layout->setColumnStretch(0, 1);
    // Row 7 is the first one below the last path; it takes the spare height and keeps the rows
    // above together.
    layout->setRowStretch(7, 1);
}

void TInstallForm::buildPage7() {
    QGroupBox* box;
    buildPage(7, QStringLiteral("Add Korvel to a program group "), box);
    auto* layout = new QGridLayout(box);
    QLabel* question = text(QStringLiteral("Korvel will be added to the following group."));
    layout->addWidget(question, 0, 0, 1, 2);
    // This group name is used unless the user types another or picks one from the list, which
    // overwrites it.
    GroupEdit = named(new QLineEdit(QStringLiteral("Korvel's rebuilding the web!")), "GroupEdit");
    question->setBuddy(GroupEdit);
    layout->addWidget(GroupEdit, 1, 0, 1, 2);
    ProgManYesRadio = named(new QRadioButton(QStringLiteral("Fine with me.")), "ProgManYesRadio");
    ProgManYesRadio->setChecked(true);
    // Not kept in a member: the two buttons exclude each other as siblings, so choices() needs to
    // read only the Yes button.
    auto* no = named(new QRadioButton(QStringLiteral("No, stop it!.")), "ProgManNoRadio");
    layout->addWidget(ProgManYesRadio, 2, 0);
    layout->addWidget(no, 2, 1);
    GroupListBox = named(new QListWidget, "GroupListBox");
    // No label stands beside the list of the groups there are.
    GroupListBox->setAccessibleName(QStringLiteral("Program groups"));
    // A click and an activation, such as Enter on a row, lead to the same slot. When both arrive
    // for one row, the second merely sets the same text again.
    connect(GroupListBox, &QListWidget::itemClicked, this, &TInstallForm::GroupListBoxClick);
    connect(GroupListBox, &QListWidget::itemActivated, this, &TInstallForm::GroupListBoxClick);
    layout->addWidget(GroupListBox, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
}

} // namespace korvel
