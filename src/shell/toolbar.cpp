/*
 * Builds the main window's button sections from one static table and sends their clicks on. The
 * constructor creates the section frames first, then addButtons fills four of them by matching
 * object names, while the replace section gets its four buttons by hand. An ordinary click looks
 * up the active document window at that moment and either calls a handler on it or triggers its
 * menu action; user buttons and replace buttons have paths of their own. Object names tie the
 * parts together: they pick the section, the font, the icon and the user tag, so renaming a button
 * touches all of these.
 */
#include "shell/toolbar.h"

#include <QFrame>
#include <QMouseEvent>
#include <QToolButton>

#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "shell/decision_keys.h"
#include "shell/frame_form.h"
#include "shell/toolbar_icons.h"
#include "shell/user_def_form.h"

namespace korvel {

namespace {

using Handler = void (TEditForm::*)(QObject*);

/// One speed button: where it sits, what it shows, and what it calls. With
/// an item name the handler gets that menu item of the active window as
/// Sender, otherwise the button itself. A button without handler does
/// nothing.
struct ButtonEntry {
    // Must equal the object name that the constructor gives the section frame; an entry whose
    // section matches no frame gets no button.
    const char* section;
    const char* name;
    // 0 for the upper row, 1 for the lower. It indexes both rowTop and the column counters in
    // addButtons, so no other value is valid.
    int row;
    const char* caption;
    const char* hint;
    // When this is null but item is set, the click triggers the menu action itself, as for "Cut1".
    Handler handler;
    // The name given to TEditForm::item of the active window. It is looked up anew at each click,
    // since every document window has its own items.
    const char* item;
};

// Within a section and row, the order here is the order on screen from left to right. TagSection
// has 19 buttons in each row, which end at 3 + 19 * 25 = 478 of its 481 pixels, so another one
// there needs a wider section and the sections to its right moved.
const ButtonEntry buttons[] = {
    {"EditSection", "FileButton1", 0, "Prj", "Open project file", nullptr, "SelectProjectFile1"},
    {"EditSection", "FileButton2", 0, "Add", "Add file to project", nullptr, "AddFile1"},
    {"EditSection", "TestButton", 0, "Tst", "Test", nullptr, "Test1"},
    {"EditSection", "FTPButton", 0, "FTP", "Upload", nullptr, "Upload1"},
    {"EditSection", "CutButton", 1, "Cut", "Cut", nullptr, "Cut1"},
    {"EditSection", "CopyButton", 1, "Cpy", "Copy", nullptr, "Copy1"},
    {"EditSection", "PasteButton", 1, "Pst", "Paste", nullptr, "Paste1"},
    {"EditSection", "EraseButton", 1, "<X>", "Remove tags", &TEditForm::RemoveTagsClick, nullptr},

    {"TagSection", "StyleButton1", 0, "B", "Bold", &TEditForm::FontStyleClick, "Bold1"},
    {"TagSection", "StyleButton2", 0, "I", "Italic", &TEditForm::FontStyleClick, "Italic1"},
    {"TagSection", "StyleButton3", 0, "U", "Underline", &TEditForm::FontStyleClick, "Underline1"},
    {"TagSection", "StyleButton4", 0, "C", "Center", &TEditForm::FontStyleClick, "Center1"},
    {"TagSection", "H1Button", 0, "H1", "Header 1", &TEditForm::HeaderClick, "N1TopLevel1"},
    {"TagSection", "H2Button", 0, "H2", "Header 2", &TEditForm::HeaderClick, "N2SecondLevel1"},
    {"TagSection", "H3Button", 0, "H3", "Header 3", &TEditForm::HeaderClick, "N3ThirdLevel1"},
    {"TagSection", "H4Button", 0, "H4", "Header 4", &TEditForm::HeaderClick, "N4FourthLevel1"},
    {"TagSection", "H5Button", 0, "H5", "Header 5", &TEditForm::HeaderClick, "N5FifthLevel1"},
    {"TagSection", "H6Button", 0, "H6", "Header 6", &TEditForm::HeaderClick, "N6BottomLevel1"},
    {"TagSection", "ListButton1", 0, "OL", "Numbered list", &TEditForm::List1Click, "Numbered1"},
    {"TagSection", "ListButton2", 0, "UL", "Butteted list", &TEditForm::List1Click, "Bulleted1"},
    {"TagSection", "ListButton3", 0, "LI", "List item", &TEditForm::List1Click, "ListItem1"},
    {"TagSection", "ListButton4", 0, "DL", "Definition list", &TEditForm::List1Click,
     "Definition1"},
    {"TagSection", "FormButton1", 0, "Frm", "Form", &TEditForm::FormsClick, "Form1"},
    {"TagSection", "FormButton2", 0, "Inp", "Input field", nullptr, "Input1"},
    {"TagSection", "FormButton3", 0, "Txt", "Text", &TEditForm::FormsClick, "TextArea1"},
    {"TagSection", "FormButton4", 0, "Sel", "Selection", &TEditForm::FormsClick, "Listbox1"},
    {"TagSection", "FormButton5", 0, "Opt", "Option (part of selection)", &TEditForm::FormsClick,
     "Option1"},

    {"TagSection", "LinkButton1", 1, "URL", "URL", &TEditForm::URL1Click, "URL1"},
    {"TagSection", "LinkButton6", 1, "Loc", "Reserved for local link", nullptr, nullptr},
    {"TagSection", "LinkButton2", 1, "Img", "Image", &TEditForm::Image1Click, "Image1"},
    {"TagSection", "LinkButton3", 1, "#", "Name", &TEditForm::URL1Click, "Anchor1"},
    {"TagSection", "LinkButton4", 1, "@", "Mail me!", &TEditForm::URL1Click, "Email1"},
    {"TagSection", "LinkButton5", 1, "Nws", "Newsgroup", &TEditForm::URL1Click, "Newsgroup1"},
    {"TagSection", "F1Button", 1, "-2", "Font size -2", &TEditForm::SizeRelativeClick,
     "FontSizeMinus2"},
    {"TagSection", "F2Button", 1, "-1", "Font size -1", &TEditForm::SizeRelativeClick,
     "FontSizeMinus1"},
    {"TagSection", "F4Button", 1, "+1", "Font size +1", &TEditForm::SizeRelativeClick,
     "FontSizePlus1"},
    {"TagSection", "F5Button", 1, "+2", "Font size +2", &TEditForm::SizeRelativeClick,
     "FontSizePlus2"},
    {"TagSection", "F6Button", 1, "+3", "Font size +3", &TEditForm::SizeRelativeClick,
     "FontSizePlus3"},
    {"TagSection", "F7Button", 1, "+4", "Font size +4", &TEditForm::SizeRelativeClick,
     "FontSizePlus4"},
    {"TagSection", "TableButton1", 1, "Tbl", "Table", &TEditForm::TablesClick, "Table2"},
    {"TagSection", "TableButton2", 1, "Row", "Table row with cell", &TEditForm::TablesClick,
     "RowwithCell1"},
    {"TagSection", "TableButton3", 1, "Cel", "Table cell", &TEditForm::TablesClick, "Cell1"},
    {"TagSection", "ParagraphButton1", 1, "&LB", "Line break", &TEditForm::LineBreak1Click,
     "LineBreak1"},
    {"TagSection", "ParagraphButton2", 1, "P", "Paragraph", &TEditForm::Paragraph2Click,
     "Paragraph2"},
    {"TagSection", "ParagraphButton3", 1, "HR", "Horizontal rule", &TEditForm::HorizontalRule1Click,
     "HorizontalRule1"},
    {"TagSection", "UserDefButton", 1, "...", "Reserved for user defined toolbar", nullptr,
     nullptr},

    {"UserSection", "UserButton1", 0, "U1", "Userdefined tag 1", nullptr, nullptr},
    {"UserSection", "UserButton2", 0, "U2", "Userdefined tag 2", nullptr, nullptr},
    {"UserSection", "UserButton3", 1, "U3", "Userdefined tag 3", nullptr, nullptr},
    {"UserSection", "UserButton4", 1, "U4", "Userdefined tag 4", nullptr, nullptr},

    {"PreviewSection", "PreviewButton", 0, "Prv", "Preview", nullptr, "Preview1"},
};

// The bold Arial of the relative font-size buttons, in pixels.
int sizeButtonPixels(const QString& name) {
    // Built at the first call and kept, since addButtons asks once for each button it creates.
    static const QHash<QString, int> pixels = {
        {QStringLiteral("F1Button"), 11}, {QStringLiteral("F2Button"), 12},
        {QStringLiteral("F4Button"), 13}, {QStringLiteral("F5Button"), 15},
        {QStringLiteral("F6Button"), 16}, {QStringLiteral("F7Button"), 19}};
    // 0 stands for a button that is not one of these; addButtons then takes the small standard
    // font.
    return pixels.value(name, 0);
}

/// The hint shows where the pointer rests, and names the button for a screen reader: its
/// caption ("Prj", "<X>") is short for it.
void showHint(QToolButton& button, const QString& hint) {
    button.setToolTip(hint);
    button.setAccessibleName(hint);
}

// Pixels from one button to the next in a row; the buttons touch, with no gap between them.
constexpr int buttonWidth = 25;
constexpr int buttonHeight = 21;
// The tops of the two rows: the upper one covers 2 to 22 with buttonHeight 21, and the lower one
// starts at 24 and ends at 44, inside the section height of 49.
constexpr int rowTop[] = {2, 24};

} // namespace

Toolbar::Toolbar(TFrameForm& frame) : frame_(frame) {
    setObjectName(QStringLiteral("ToolbarPanel"));
    // The same height that addSection gives each section, so change both together.
    setFixedHeight(49);
    editSection_ = addSection("EditSection", 4, 111);
    tagSection_ = addSection("TagSection", 120, 481);
    userSection_ = addSection("UserSection", 604, 55);
    // After the sections of old, whose places stay as they were.
    previewSection_ = addSection("PreviewSection", 662, 31);
    // The same place and width as EditSection, which it covers while shown. No table entry names
    // it, so it is left out of the addButtons loop below.
    replaceSection_ = addSection("ReplaceSection", 4, 111);
    for (QFrame* section : {editSection_, tagSection_, userSection_, previewSection_})
        addButtons(*section);

    // Without this the frame would not paint a background of its own, and the highlight colour set
    // below would not show.
    replaceSection_->setAutoFillBackground(true);
    QPalette titleBar = replaceSection_->palette();
    // Setting the colour without a group applies it to all of them, so the section keeps the
    // active highlight even when the window is inactive.
    titleBar.setColor(QPalette::Window, titleBar.color(QPalette::Active, QPalette::Highlight));
    replaceSection_->setPalette(titleBar);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    // names and captions belong together by index. An ampersand marks the mnemonic letter, and the
    // four letters R, S, A and b differ so that each one reaches a single button.
    const char* names[] = {"ReplaceButton", "SkipButton", "AllButton", "AbortButton"};
    const char* captions[] = {"&Replace", "&Skip", "&All", "A&bort"};
    QList<QAbstractButton*> decisions;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(replaceSection_);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setText(QString::fromLatin1(captions[i]));
        b->setFont(arial);
        // Two columns by two rows: i = 0 lands at (4, 2), 1 at (56, 2), 2 at (4, 24) and 3 at (56,
        // 24). The right column ends at 106, within the width of 111.
        b->setGeometry(4 + (i % 2) * 52, rowTop[i / 2], 50, buttonHeight);
        connect(b, &QToolButton::clicked, this, [this, b] { frame_.ReplaceSectionClick(b); });
        decisions << b;
    }
    decisionKeys_ = new DecisionKeys(decisions, this);
    replaceSection_->hide();
    // Hidden explicitly, so that showing the toolbar does not bring the sections up with it; they
    // wait for a later showSections(true).
    showSections(false);
}

// The frame is a child of the toolbar, which therefore deletes it. Its object name is what
// addButtons compares with the table.
QFrame* Toolbar::addSection(const char* name, int left, int width) {
    auto* section = new QFrame(this);
    section->setObjectName(QString::fromLatin1(name));
    section->setFrameStyle(QFrame::Panel | QFrame::Raised);
    section->setGeometry(left, 0, width, 49);
    return section;
}

void Toolbar::addButtons(QFrame& section) {
    QFont small = font();
    small.setPixelSize(10);
    // The next free column of each row. Counting per row lets the table mix rows: CutButton is the
    // fifth entry of EditSection but the first in row 1, so it starts again at x = 3.
    int column[2] = {0, 0};
    for (const ButtonEntry& entry : buttons) {
        if (section.objectName() != QLatin1String(entry.section))
            continue;
        auto* b = new QToolButton(&section);
        const QString name = QString::fromLatin1(entry.name);
        b->setObjectName(name);
        b->setText(QString::fromLatin1(entry.caption));
        showHint(*b, QString::fromLatin1(entry.hint));
        // A click must not take the keyboard focus from the document window, whose selection the
        // commands work on.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        // 0 means no special size, so the branch doubles as the test for a font-size button.
        if (const int pixels = sizeButtonPixels(name)) {
            QFont arial(QStringLiteral("Arial"));
            arial.setBold(true);
            arial.setPixelSize(pixels);
            b->setFont(arial);
        } else {
            b->setFont(small);
        }
        // The column is used and then advanced: StyleButton1 gets x = 3, StyleButton2 gets 28, and
        // LinkButton1, the first of row 1, gets 3 again at top 24.
        b->setGeometry(3 + buttonWidth * column[entry.row]++, rowTop[entry.row], buttonWidth,
                       buttonHeight);
        // User buttons need the right mouse button as well, which clicked does not report, hence
        // the event filter. The continue keeps them off the table-driven connection below.
        if (name.startsWith(u"UserButton")) {
            b->installEventFilter(this);
            connect(b, &QToolButton::clicked, this, [this, b] { UserGroupClick(b); });
            continue;
        }
        // The lambda holds a reference to the table entry. That works because the table has static
        // storage and outlives the buttons; a reference to a local copy would dangle after the
        // loop.
        connect(b, &QToolButton::clicked, this, [this, &entry, b] {
            TEditForm* form = frame_.activeChild();
            // No document window is open, or the entry is a reserved button such as LinkButton6:
            // the click does nothing.
            if (!form || (!entry.handler && !entry.item))
                return;
            QObject* sender = b;
            if (entry.item)
                sender = form->item(QString::fromLatin1(entry.item));
            // A handler takes precedence over the action. StyleButton1 calls FontStyleClick with
            // Bold1 as sender, EraseButton calls RemoveTagsClick with the button itself, and
            // CutButton, having no handler, triggers the Cut1 action.
            if (entry.handler)
                (form->*entry.handler)(sender);
            else if (auto* action = qobject_cast<QAction*>(sender))
                action->trigger();
        });
    }
}

// Leaves ReplaceSection alone; that one is switched by showReplaceSection.
void Toolbar::showSections(bool visible) {
    for (QFrame* section : {editSection_, tagSection_, userSection_, previewSection_})
        section->setVisible(visible);
}

void Toolbar::showReplaceSection(bool visible) {
    // The buttons give the focus back before they hide, lest it go on to the next window.
    if (!visible)
        decisionKeys_->setActive(false);
    replaceSection_->setVisible(visible);
    // On showing, the order is reversed: a hidden button cannot hold the keyboard focus, so the
    // section is made visible and put on top of EditSection before the decision keys become
    // active.
    if (visible) {
        replaceSection_->raise();
        decisionKeys_->setActive(true);
    }
}

void Toolbar::showIcons(bool on) {
    // The search is recursive, so it also meets the replace buttons. toolbarIcon has no entry for
    // them and they keep their captions.
    for (QToolButton* b : findChildren<QToolButton*>()) {
        // The caption is never removed. A tool button in its default style draws the icon when
        // there is one and its text when the icon is null, so a null icon is enough to bring the
        // caption back.
        const QIcon icon = on ? toolbarIcon(b->objectName()) : QIcon();
        b->setIcon(icon);
        b->setIconSize(QSize(16, 16));
    }
}

// Buttons are numbered from 1 and the array from 0: UserButton1 shows tags[0]. The result of
// button() is used unchecked, so the four user buttons must exist by then, as they do once the
// constructor has run.
void Toolbar::showUserTags(const std::array<UserTag, 4>& tags) {
    for (int k = 1; k <= 4; ++k)
        showHint(*button(QStringLiteral("UserButton%1").arg(k)), tags[k - 1].hint);
}

// Searches the sections too, not just direct children; null when no tool button has that name.
QToolButton* Toolbar::button(const QString& name) const {
    return findChild<QToolButton*>(name);
}

// Does nothing while no document window is active.
void Toolbar::UserGroupClick(QToolButton* button) {
    if (TEditForm* form = frame_.activeChild())
        form->UserDefClick(button);
}

void Toolbar::UserGroupMouseDown(QToolButton* button) {
    // "UserButton" has 10 letters, so the rest of the name is the number: "UserButton3" gives 3
    // and thus tags[2]. The names must keep this form, since the index is not checked.
    const int k = button->objectName().mid(10).toInt();
    // A reference into the frame's settings, so the assignment below changes the settings
    // themselves and not a copy.
    std::array<UserTag, 4>& tags = frame_.settings().userTags;
    TUserDefForm form(button->objectName(), tags[k - 1], &frame_);
    // When showForm returns false, the tag and the hint stay as they were.
    if (!frame_.asker().showForm(form))
        return;
    // The slot to write comes from the name the dialog kept, by the same rule as above.
    const int recorded = form.buttonName().mid(10).toInt();
    tags[recorded - 1] = form.tag();
    showUserTags(tags);
}

// The filter is installed on the user buttons alone, which is what makes the cast of watched to
// QToolButton valid. Installing it on another kind of widget would break that.
bool Toolbar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        UserGroupMouseDown(static_cast<QToolButton*>(watched));
        // The right press ends here and does not reach the button; other events, left clicks
        // included, pass on as usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel
