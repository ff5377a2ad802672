/*
 * Moves the program-wide settings between the INI file and a ProgramSettings value. Reading gives
 * every key a default, and the project number read along the way selects both the project section
 * and the list of files to reopen. Writing at shut-down covers less than reading does: the current
 * project's number and details, the browser settings and the preview browser are not written here.
 * The list of open files has its own function, which the shut-down write calls midway.
 */
#include "shell/program_settings.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/root_paths.h"

namespace korvel {

namespace {

// Default for string settings whose key is missing. It is ordinary text, so code that uses such a
// setting has to expect this word as well as a real value.
const QString none = QStringLiteral("None");
const QString hintSuffix = QStringLiteral(", click right to customize");

// Builds the numbered key names, for example "Hint" and 2 give "Hint2".
QString numbered(const char* key, int k) {
    return QString::fromLatin1(key) + QString::number(k);
}

} // namespace

// The hints include the suffix, so it is also part of what the shut-down write stores. The fourth
// tag inserts an attribute rather than an element and therefore has no closing text.
std::array<UserTag, 4> defaultUserTags() {
    return {{
        {QStringLiteral("Preformatted") + hintSuffix, QStringLiteral("<PRE>"),
         QStringLiteral("</PRE>")},
        {QStringLiteral("Definition list") + hintSuffix, QStringLiteral("<DL><DT>"),
         QStringLiteral("<DD></DL>")},
        {QStringLiteral("Bad taste") + hintSuffix, QStringLiteral("<BLINK>"),
         QStringLiteral("</BLINK>")},
        {QStringLiteral("Link attribute: mouse-over event") + hintSuffix,
         QStringLiteral("onMouseOver=\"window.status='Korvel says hello!'; return true\""),
         QString()},
    }};
}

ProgramSettings readProgramSettings(const IniAccess& file, const PathPolicy& paths) {
    ProgramSettings s;
    const QString& p = ini::program;
    // OFFSETY is the top and OFFSETX the left edge. The four defaults repeat the initial values of
    // WindowPlacement, so a change to one belongs in both places.
    s.placement.top = file.readInteger(p, QStringLiteral("OFFSETY"), 1);
    s.placement.left = file.readInteger(p, QStringLiteral("OFFSETX"), 1);
    s.placement.height = file.readInteger(p, QStringLiteral("Height"), 200);
    s.placement.width = file.readInteger(p, QStringLiteral("Width"), 400);

    EditorOptions& o = s.options;
    // The options are spread over two sections, the program's and [Korvel]. A key must stay in the
    // same section here and in writeShutdownSettings, or the saved value is not found at the next
    // start.
    o.fontName = file.readString(p, QStringLiteral("FontName"), none);
    o.fontSize = file.readInteger(p, QStringLiteral("FontSize"), 24);
    o.wordWrap = file.readBool(p, QStringLiteral("WordWrap"), true);
    o.retainOpenFiles = file.readBool(p, QStringLiteral("RetainOpenFiles"), true);
    o.urlDialog = file.readBool(p, QStringLiteral("URLDialog"), false);
    o.htmToHtml = file.readBool(p, QStringLiteral("HTMtoHTML"), true);
    o.wordWeb = file.readBool(p, QStringLiteral("WordWeb"), false);
    o.htmlColors = file.readBool(ini::korvel, QStringLiteral("HTMLColors"), true);
    o.toolbarIcons = file.readBool(ini::korvel, QStringLiteral("ToolbarIcons"), true);
    o.tagCompletion = file.readBool(ini::korvel, QStringLiteral("TagCompletion"), true);
    o.endTags = file.readBool(ini::korvel, QStringLiteral("EndTags"), false);
    o.matchingTag = file.readBool(ini::korvel, QStringLiteral("MatchingTag"), true);
    o.lineNumbers = file.readBool(ini::korvel, QStringLiteral("LineNumbers"), true);
    o.folding = file.readBool(ini::korvel, QStringLiteral("Folding"), true);
    o.spellChecking = file.readBool(ini::korvel, QStringLiteral("SpellChecking"), true);
    o.spellingLanguage = file.readString(ini::korvel, QStringLiteral("SpellingLanguage"), none);
    o.checkSiteBeforeUpload =
        file.readBool(ini::korvel, QStringLiteral("CheckSiteBeforeUpload"), true);
    s.search = readSearchMemory(file);
    s.tabs = file.readBool(ini::korvel, QStringLiteral("Tabs"), false);

    const std::array<UserTag, 4> defaults = defaultUserTags();
    // Keys count from 1 and the array from 0, so Hint1 goes to userTags[0]. Each text falls back
    // on its own: a file with only Hint2 still gets the default OpenTag2 and CloseTag2.
    for (int k = 1; k <= 4; ++k) {
        UserTag& tag = s.userTags[k - 1];
        const UserTag& def = defaults[k - 1];
        tag.hint = file.readString(ini::userDefined, numbered("Hint", k), def.hint);
        tag.openTag = file.readString(ini::userDefined, numbered("OpenTag", k), def.openTag);
        tag.closeTag = file.readString(ini::userDefined, numbered("CloseTag", k), def.closeTag);
    }

    CurrentProject& project = s.project;
    project.number = file.readInteger(p, QStringLiteral("CurrentProject"), 0);
    // Number 0 means that no project is selected, and the project's texts then stay empty. For a
    // selected project, a missing Name or Email reads as "None" instead.
    if (project.number != 0) {
        const QString section = ini::projectSection(project.number);
        project.name = file.readString(section, QStringLiteral("Name"), none);
        // The folders are not kept as read: heldRoot and belowRoot bring the stored text, or
        // "None" for a missing key, into the forms that CurrentProject describes.
        project.root = heldRoot(file.readString(section, QStringLiteral("Root"), none), paths);
        project.htmlDir = belowRoot(file.readString(section, QStringLiteral("HTML"), none));
        project.imagesDir = belowRoot(file.readString(section, QStringLiteral("Images"), none));
        project.email = file.readString(section, QStringLiteral("Email"), none);
    }

    s.browsers = readBrowserSettings(file);
    s.previewBrowser = file.readString(ini::korvel, QStringLiteral("PreviewBrowser"), none);

    // Must follow the reading of both the option and the project number, since the number names
    // the section. With project 0 the list of section 0 is read; with the option off the list
    // stays empty.
    if (o.retainOpenFiles)
        s.retainedFiles = file.readSection(ini::openFilesSection(project.number));
    return s;
}

QList<IniNameError> writeShutdownSettings(IniAccess& file, const ProgramSettings& s) {
    const QString& p = ini::program;
    file.writeString(p, QStringLiteral("Version"), ini::version);
    file.writeInteger(p, QStringLiteral("OFFSETY"), s.placement.top);
    file.writeInteger(p, QStringLiteral("OFFSETX"), s.placement.left);
    file.writeInteger(p, QStringLiteral("Height"), s.placement.height);
    file.writeInteger(p, QStringLiteral("Width"), s.placement.width);
    file.writeString(p, QStringLiteral("FontName"), s.options.fontName);
    file.writeInteger(p, QStringLiteral("FontSize"), s.options.fontSize);
    file.writeBool(p, QStringLiteral("WordWrap"), s.options.wordWrap);
    file.writeBool(p, QStringLiteral("RetainOpenFiles"), s.options.retainOpenFiles);
    file.writeBool(p, QStringLiteral("URLDialog"), s.options.urlDialog);
    for (int k = 1; k <= 4; ++k) {
        const UserTag& tag = s.userTags[k - 1];
        file.writeString(ini::userDefined, numbered("Hint", k), tag.hint);
        file.writeString(ini::userDefined, numbered("OpenTag", k), tag.openTag);
        file.writeString(ini::userDefined, numbered("CloseTag", k), tag.closeTag);
    }
    // The refusals are held back until the end, so that a path that cannot be stored does not keep
    // the settings below from being written.
    const QList<IniNameError> refused =
        writeOpenFiles(file, s.project.number, s.options.retainOpenFiles, s.retainedFiles);
    file.writeBool(ini::korvel, QStringLiteral("HTMLColors"), s.options.htmlColors);
    file.writeBool(ini::korvel, QStringLiteral("ToolbarIcons"), s.options.toolbarIcons);
    file.writeBool(ini::korvel, QStringLiteral("TagCompletion"), s.options.tagCompletion);
    file.writeBool(ini::korvel, QStringLiteral("EndTags"), s.options.endTags);
    file.writeBool(ini::korvel, QStringLiteral("MatchingTag"), s.options.matchingTag);
    file.writeBool(ini::korvel, QStringLiteral("LineNumbers"), s.options.lineNumbers);
    file.writeBool(ini::korvel, QStringLiteral("Folding"), s.options.folding);
    file.writeBool(ini::korvel, QStringLiteral("SpellChecking"), s.options.spellChecking);
    file.writeString(ini::korvel, QStringLiteral("SpellingLanguage"), s.options.spellingLanguage);
    file.writeBool(ini::korvel, QStringLiteral("CheckSiteBeforeUpload"),
                   s.options.checkSiteBeforeUpload);
    writeSearchMemory(file, s.search);
    file.writeBool(ini::korvel, QStringLiteral("Tabs"), s.tabs);
    return refused;
}

QList<IniNameError> writeOpenFiles(IniAccess& file, int number, bool retain,
                                   const QStringList& retained) {
    const QString openFiles = ini::openFilesSection(number);
    // Erasing comes first, so that files no longer in the list disappear. It also happens when
    // retain is off, which leaves no old list to return if the option is switched on later.
    file.eraseSection(openFiles);
    QList<IniNameError> refused;
    if (!retain)
        return refused;
    for (const QString& path : retained) {
        if (path.isEmpty()) // a never-saved project file has nothing to reopen
            continue;
        try {
            // The path itself is the key and the value stays empty; readProgramSettings gets the
            // paths back through readSection. This is why a path has to be acceptable as a key
            // name.
            file.writeString(openFiles, path, QString());
        } catch (const IniNameError& e) {
            // Only a refused name is collected and the loop goes on. Any other exception leaves
            // the function with the old section already erased and just the earlier paths written.
            refused.append(e);
        }
    }
    return refused;
}

} // namespace korvel
