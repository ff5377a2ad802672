// The document window's tag commands and the menus that carry them.
#include "common/ask/asker.h"
#include "common/menus/menu_items.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"
#include "editor/memo/memo_editor.h"
#include "editor/tags/list_commands.h"
#include "editor/tags/remove_tags.h"
#include "editor/tags/tag_insertion.h"

namespace korvel {

namespace {

/// A command that puts a fixed pair of tags around the selection. A null
/// close tag stands for the close tag derived from the open tag.
struct PlainTag {
    // Also the key by which buildPopupMenu() finds the finished action through item(), so the tag
    // tables serve both menus and a renamed entry stays in step.
    const char* name;
    const char* caption;
    QKeyCombination shortcut;
    const char* open;
    // Tested as a pointer in insertTagsOf(): null asks for derivation, and non-null text is used
    // exactly as written.
    const char* close;
};

constexpr QKeyCombination none{};
const char* const derived = nullptr;

// buildTagsMenu() takes these entries by index, 0 to 2, and pairs each with its own handler, so
// the order here must match the calls there.
constexpr PlainTag structureTags[] = {
    {"HTML1", "&HTML", none, "<HTML>", "</HTML>"},
    {"Head1", "H&ead", none, "<HEAD>", "</HEAD>"},
    {"Title1", "&Title", none, "<TITLE>", "</TITLE>"},
};
// Shown twice, under Style and in the popup menu; the popup borrows the actions built from this
// table instead of making its own.
constexpr PlainTag headerTags[] = {
    {"N1TopLevel1", "&1 Top Level", none, "<H1>", derived},
    {"N2SecondLevel1", "&2 Second Level", none, "<H2>", derived},
    {"N3ThirdLevel1", "&3 Third Level", none, "<H3>", derived},
    {"N4FourthLevel1", "&4 Fourth Level", none, "<H4>", derived},
    {"N5FifthLevel1", "&5 Fifth Level", none, "<H5>", derived},
    {"N6BottomLevel1", "&6 Bottom Level", none, "<H6>", derived},
};
constexpr PlainTag fontStyleTags[] = {
    {"Bold1", "&Bold", Qt::CTRL | Qt::Key_B, "<B>", derived},
    {"Italic1", "&Italic", Qt::CTRL | Qt::Key_I, "<I>", derived},
    {"Underline1", "&Underline", none, "<U>", derived},
    {"Center1", "&Center", none, "<CENTER>", derived},
};
// The close tag is spelled out, so derivedCloseTag() is not called for an open tag that carries an
// attribute. Unlike the absolute sizes, these do not appear in the popup menu.
constexpr PlainTag relativeSizeTags[] = {
    {"FontSizeMinus2", "&a Size -2", none, "<FONT SIZE=\"-2\">", "</FONT>"},
    {"FontSizeMinus1", "&b Size -1", none, "<FONT SIZE=\"-1\">", "</FONT>"},
    {"FontSizePlus1", "&c Size +1", none, "<FONT SIZE=\"+1\">", "</FONT>"},
    {"FontSizePlus2", "&d Size +2", none, "<FONT SIZE=\"+2\">", "</FONT>"},
    {"FontSizePlus3", "&e Size +3", none, "<FONT SIZE=\"+3\">", "</FONT>"},
    {"FontSizePlus4", "&f Size +4", none, "<FONT SIZE=\"+4\">", "</FONT>"},
};
constexpr PlainTag absoluteSizeTags[] = {
    {"Smallest1", "&1 Smallest", none, "<FONT SIZE=\"1\">", "</FONT>"},
    {"Small1", "&2 Small", none, "<FONT SIZE=\"2\">", "</FONT>"},
    {"Normal1", "&3 Normal", none, "<FONT SIZE=\"3\">", "</FONT>"},
    {"Big1", "&4 Big", none, "<FONT SIZE=\"4\">", "</FONT>"},
    {"Bigger1", "&5 Bigger", none, "<FONT SIZE=\"5\">", "</FONT>"},
    {"Biggest1", "&6 Biggest", none, "<FONT SIZE=\"6\">", "</FONT>"},
    {"Giant1", "&7 Giant", none, "<FONT SIZE=\"7\">", "</FONT>"},
};
// Used by index in buildTagsMenu(), where each entry has its own handler, and as a whole in
// buildPopupMenu(). An entry added here needs an addTagItem() call too, or the popup will look up
// an action that was not built.
constexpr PlainTag paragraphTags[] = {
    {"Paragraph2", "&Paragraph", Qt::CTRL | Qt::Key_P, "<P>", ""},
    {"LineBreak1", "&Line Break", Qt::CTRL | Qt::Key_L, "<BR>", ""},
    {"HorizontalRule1", "&Horizontal Rule", Qt::CTRL | Qt::Key_H, "<HR>", ""},
};
constexpr PlainTag blockquoteTag = {"Blockquote1", "Block&quote", none, "<blockquote>",
                                    "</blockquote>"};
constexpr PlainTag formTags[] = {
    {"Form1", "&Form", none, "<FORM>", "</FORM>"},
    {"TextArea1", "&Text Area", none, "<TEXTAREA NAME=FREETEXT ROWS=5 COLS=45>", "</TEXTAREA>"},
};
// Option1 has to stay last: buildTagsMenu() gives the last action of this submenu the tip that it
// belongs inside a box.
constexpr PlainTag selectionTags[] = {
    {"Listbox1", "&Listbox", none, "<SELECT SIZE=1 NAME=\"Whatever\"><OPTION SELECTED>",
     "<OPTION></SELECT>"},
    {"Option1", "&Option", none, "<OPTION>", ""},
};
// Each entry starts one level further in: a whole table with one cell, then a row with one cell,
// then a bare cell.
constexpr PlainTag tableTags[] = {
    {"Table2", "&Table", none, "<TABLE><TR><TD>", "</TD></TR></TABLE>"},
    {"RowwithCell1", "&Row with Cell", none, "<TR><TD>", "</TD></TR>"},
    {"Cell1", "&Cell", none, "<TD>", "</TD>"},
};
// The pair is split inside TITLE, so selected text ends up as the page title while the empty body
// comes after it. The breaks are CR LF, the form in which the window holds every line break.
constexpr PlainTag basicStructureTag = {"BasicStructure1", "&Basic Structure", none,
                                        "<HTML>\r\n<HEAD><TITLE>",
                                        "</TITLE></HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>"};

// The property that ties an action to its PlainTag. addTagItem() writes it and insertTagsOf()
// reads it; an action without it inserts nothing.
const char* const plainTagProperty = "korvelPlainTag";

using Handler = void (TEditForm::*)(QObject*);

// Adds a menu item that carries its tag with it. The action keeps the address of tag, not a copy,
// so tag must outlive the action; the tables above do, being static. On a click the handler
// receives the action itself as sender and can reach the tag from there.
QAction* addTagItem(TEditForm& form, QMenu& menu, const PlainTag& tag, Handler handler) {
    QAction* action =
        addItem(menu, tag.name, QString::fromLatin1(tag.caption), QKeySequence(tag.shortcut));
    // Stored as const void*, the same type insertTagsOf() asks for; a different pointer type on
    // either side would make the lookup come back null.
    action->setProperty(plainTagProperty, QVariant::fromValue(static_cast<const void*>(&tag)));
    // The form is the context object, so the connection ends when the form is destroyed and the
    // captured reference is not used after that.
    QObject::connect(action, &QAction::triggered, &form,
                     [&form, action, handler] { (form.*handler)(action); });
    return action;
}

// Takes the table by reference to an array, which lets the compiler find its length and keeps the
// entries' own addresses for addTagItem().
template <std::size_t N>
void addTagItems(TEditForm& form, QMenu& menu, const PlainTag (&tags)[N], Handler handler) {
    // The loop variable must remain a reference. A copy would die at the end of each pass and
    // leave the action with a dangling address.
    for (const PlainTag& tag : tags)
        addTagItem(form, menu, tag, handler);
}

// Adds an item that has no handler and is disabled, so neither a click nor its shortcut triggers
// it. The action is returned so that the caller can go on to hide it.
QAction* addLaterItem(QMenu& menu, const char* name, const QString& caption,
                      const QKeySequence& shortcut = {}) {
    QAction* action = addItem(menu, name, caption, shortcut);
    action->setEnabled(false);
    return action;
}

} // namespace

// Creates the named actions that buildPopupMenu() later looks up, so it has to run before
// popupMenu() is first called. Items made by addTagItem() carry their tag; the others are
// connected directly and their handlers must work out what to do without one.
void TEditForm::buildTagsMenu(QMenu& tags, QMenu& assistants) {
    addTagItem(*this, assistants, basicStructureTag, &TEditForm::BasicStructure1Click);

    QMenu& structure = *addSubmenu(tags, "Structure1", QStringLiteral("&Structure"));
    addTagItem(*this, structure, structureTags[0], &TEditForm::HTML1Click);
    addTagItem(*this, structure, structureTags[1], &TEditForm::Head1Click);
    addTagItem(*this, structure, structureTags[2], &TEditForm::Title1Click);
    // These two have no PlainTag, so Body1Click() is handed the action instead. The lambda
    // captures the pointer by value because the loop's variables are gone by the time of the
    // click.
    for (const auto& [name, caption] : {std::pair{"BodyPlain1", "Body &Plain"},
                                        std::pair{"BodyBackground1", "Body &Background"}}) {
        QAction* action = addItem(structure, name, QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, action] { Body1Click(action); });
    }

    QMenu& style = *addSubmenu(tags, "Style1", QStringLiteral("St&yle"));
    addTagItems(*this, *addSubmenu(style, "Header1", QStringLiteral("&Header")), headerTags,
                &TEditForm::HeaderClick);
    addTagItems(*this, style, fontStyleTags, &TEditForm::FontStyleClick);
    addTagItems(*this,
                *addSubmenu(style, "FontSizeRelative1", QStringLiteral("Font Size &Relative")),
                relativeSizeTags, &TEditForm::SizeRelativeClick);
    addTagItems(*this,
                *addSubmenu(style, "FontSizeAbsolute1", QStringLiteral("Font Size &Absolute")),
                absoluteSizeTags, &TEditForm::FontSizeClick);

    QMenu& paragraph = *addSubmenu(tags, "Paragraph1", QStringLiteral("&Paragraph"));
    addTagItem(*this, paragraph, paragraphTags[0], &TEditForm::Paragraph2Click);
    addTagItem(*this, paragraph, paragraphTags[1], &TEditForm::LineBreak1Click);
    addTagItem(*this, paragraph, paragraphTags[2], &TEditForm::HorizontalRule1Click);
    connect(addItem(paragraph, "HorizontalRulePlus1", QStringLiteral("Horizontal &Rule +")),
            &QAction::triggered, this, &TEditForm::HorizontalRulePlus1Click);
    addTagItem(*this, paragraph, blockquoteTag, &TEditForm::Blockquote1Click);

    QMenu& lists = *addSubmenu(tags, "Lists1", QStringLiteral("&Lists"));
    // List1Click() chooses the list by these object names, so a name changed here must be changed
    // there as well.
    for (const auto& [name, caption] :
         {std::pair{"ListItem1", "List &Item"}, std::pair{"Numbered1", "&Numbered"},
          std::pair{"Bulleted1", "&Bulleted"}, std::pair{"Definition1", "&Definition"}}) {
        QAction* action = addItem(lists, name, QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, action] { List1Click(action); });
    }

    QMenu& links = *addSubmenu(tags, "Hyperlinks1", QStringLiteral("H&yperlinks"));
    buildLinksMenu(links);
    addLaterItem(links, "Target1", QStringLiteral("&Target"))->setVisible(false);

    QMenu& forms = *addSubmenu(tags, "Forms1", QStringLiteral("&Forms"));
    // FormsClick() serves this table and the selection submenu below. That works because the tag
    // comes from the clicked action, not from the handler.
    addTagItems(*this, forms, formTags, &TEditForm::FormsClick);
    connect(addItem(forms, "Input1", QStringLiteral("&Input")), &QAction::triggered, this,
            &TEditForm::Input1Click);
    QMenu& selection = *addSubmenu(forms, "Selection1", QStringLiteral("&Selection"));
    addTagItems(*this, selection, selectionTags, &TEditForm::FormsClick);
    // The last action is Option1, the final entry of selectionTags; this line and the next depend
    // on that order.
    selection.actions().constLast()->setStatusTip(QStringLiteral("Only as part of a box"));
    selection.actions().constLast()->setToolTip(QStringLiteral("Only as part of a box"));

    addTagItems(*this, *addSubmenu(tags, "Table1", QStringLiteral("T&able")), tableTags,
                &TEditForm::TablesClick);
    addLaterItem(tags, "Frames1", QStringLiteral("Fra&mes"))->setVisible(false);
    connect(addItem(tags, "Characters1", QStringLiteral("Cha&racters"),
                    QKeySequence(Qt::CTRL | Qt::Key_E)),
            &QAction::triggered, this, &TEditForm::Characters1Click);
}

// Builds the menu on the first call and returns the same one afterwards. The menu is a child of
// this window, which deletes it.
QMenu& TEditForm::popupMenu() {
    if (!popup_)
        buildPopupMenu();
    return *popup_;
}

void TEditForm::buildPopupMenu() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu& style = *addSubmenu(*popup_, "PopupStyle1", QStringLiteral("Style"));
    QMenu& header = *addSubmenu(style, "PopupHeader1", QStringLiteral("&Header"));
    for (const PlainTag& tag : headerTags)
        header.addAction(item(QString::fromLatin1(tag.name)));
    for (const PlainTag& tag : fontStyleTags)
        style.addAction(item(QString::fromLatin1(tag.name)));
    QMenu& size = *addSubmenu(style, "PopupFontSize1", QStringLiteral("&Font Size"));
    for (const PlainTag& tag : absoluteSizeTags)
        size.addAction(item(QString::fromLatin1(tag.name)));
    QMenu& paragraph = *addSubmenu(*popup_, "PopupParagraph1", QStringLiteral("Paragraph"));
    for (const PlainTag& tag : paragraphTags)
        paragraph.addAction(item(QString::fromLatin1(tag.name)));
    QAction* getURL = addItem(*popup_, "GetURL1", QStringLiteral("Get URL"));
    connect(getURL, &QAction::triggered, this, [this, getURL] { GetURLClick(getURL); });
    QAction* image = addItem(*popup_, "PopupImage1", QStringLiteral("Image"));
    connect(image, &QAction::triggered, this, [this, image] { Image1Click(image); });
    addLaterItem(*popup_, "LocalURL1", QStringLiteral("Local URL"))->setVisible(false);
    popup_->addSeparator();
    addUndoItems(*popup_);
    connect(addItem(*popup_, "Cut2", QStringLiteral("Cut")), &QAction::triggered, this,
            &TEditForm::CutToClipboard);
    connect(addItem(*popup_, "Copy2", QStringLiteral("Copy")), &QAction::triggered, this,
            &TEditForm::CopyToClipboard);
    connect(addItem(*popup_, "Paste2", QStringLiteral("Paste")), &QAction::triggered, this,
            &TEditForm::PasteFromClipboard);
    popup_->addSeparator();
    connect(addItem(*popup_, "Save2", QStringLiteral("Save")), &QAction::triggered, this,
            [this] { Save1Click(); });

    connect(popup_, &QMenu::aboutToShow, this, [this, getURL] { enableGetURL(*getURL); });
}

// Common end of the plain tag commands: reads the tag from the action, fills openTag_ and
// closeTag_, then has CenterCursor() insert them. A null sender, or one without the tag property,
// leaves the text and both members untouched.
void TEditForm::insertTagsOf(QObject* sender) {
    const auto* tag =
        sender
            ? static_cast<const PlainTag*>(sender->property(plainTagProperty).value<const void*>())
            : nullptr;
    if (!tag)
        return;
    openTag_ = QString::fromLatin1(tag->open);
    // Bold1 has a null close tag, so derivedCloseTag() is given "<B>"; Cell1 has "</TD>", which is
    // taken as it stands. openTag_ must be set first, since the derivation reads it.
    closeTag_ = tag->close ? QString::fromLatin1(tag->close) : derivedCloseTag(openTag_);
    CenterCursor(sender);
}

// Ignores its argument and works from openTag_ and closeTag_, so a caller must set both before the
// call; otherwise the pair of the previous command would go in again.
void TEditForm::CenterCursor(QObject*) {
    centerCursor(memo_, openTag_, closeTag_);
}

// This handler and those down to BasicStructure1Click() differ only in name. The action passed as
// sender decides what is inserted, so one handler can serve a whole table.
void TEditForm::HTML1Click(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::Head1Click(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::Title1Click(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::HeaderClick(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::FontStyleClick(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::SizeRelativeClick(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::FontSizeClick(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::Paragraph2Click(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::LineBreak1Click(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::HorizontalRule1Click(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::Blockquote1Click(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::FormsClick(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::TablesClick(QObject* sender) {
    insertTagsOf(sender);
}
void TEditForm::BasicStructure1Click(QObject* sender) {
    insertTagsOf(sender);
}

// Chooses by object name, as these items carry no PlainTag. A null sender gives an empty name,
// which matches none of the four, and nothing is inserted.
void TEditForm::List1Click(QObject* sender) {
    const QString name = sender ? sender->objectName() : QString();
    if (name == u"ListItem1")
        insertListItem(memo_);
    else if (name == u"Numbered1")
        insertNumberedList(memo_);
    else if (name == u"Bulleted1")
        insertBulletedList(memo_);
    else if (name == u"Definition1")
        insertDefinitionList(memo_);
}

// Inserts the tag pair of a user button, whose number is read from the end of its object name.
void TEditForm::UserDefClick(QObject* sender) {
    const QString name = sender ? sender->objectName() : QString();
    // The prefix is 10 characters long, so "UserButton3" leaves "3" and k is 3. toInt() gives 0
    // when the rest is not a number, and the range check below turns that away.
    const int k = name.startsWith(u"UserButton") ? name.mid(10).toInt() : 0;
    // userTag() is defined for 1 to 4 only, so "UserButton12", which gives 12, must not get
    // through.
    if (k < 1 || k > 4)
        return;
    // Fetched at each click, so the pair used is the one the host holds at that moment. The close
    // tag is taken as stored; nothing is derived from the open tag here.
    const UserTag& tag = host_.userTag(k);
    openTag_ = tag.openTag;
    closeTag_ = tag.closeTag;
    CenterCursor(sender);
}

// With a selection, removes the tags inside it without asking. With none, the command would reach
// the whole text, so it goes ahead only on an explicit Yes.
void TEditForm::RemoveTagsClick(QObject*) {
    if (memo_.selLength() > 0) {
        removeTagsFromSelection(memo_);
        return;
    }
    if (host_.asker().message(MessageKind::Confirmation,
                              QStringLiteral("No text selected. Remove all tags?"),
                              Buttons::YesNo) == Answer::Yes)
        removeTagsFromText(memo_);
}

} // namespace korvel
