/// @file The page's BODY tag: finding it, checking its colours, reading them and building a new
/// one; and the FONT tag of a chosen colour.
#pragma once

#include <QString>

#include <optional>

namespace korvel {

class Memo;

/// What the BODY scan found in a page.
struct BodyScan {
    bool found = false;
    /// The text of every TITLE element before the BODY tag.
    QString title;
    QString bodyTag;
    /// Where the BODY tag's "<" is in the memo.
    qsizetype bodyStart = 0;
};

/// Walks the page's tags up to the first one that holds "body" anywhere (a
/// plain substring test on the whole tag, attributes included), collecting
/// the text after tags that hold "title".
BodyScan scanBody(const Memo& memo);

/// Checks that the BODY tag's attributes background, bgcolor, text, link,
/// vlink and alink close their quotes, and that the colours are written as
/// six hexadecimal digits after one character. A name counts where it stands
/// alone, not at the end of a longer name (data-text, alink). The message of
/// the first fault ("Missing end quote", "#... is not a correct hex value."),
/// or none.
std::optional<QString> checkBodyTag(const QString& bodyTag);

/// A colour as the program holds it: $00BBGGRR.
using BgrColour = quint32;

/// "#RRGGBB" in upper case.
QString htmlColour(BgrColour colour);
/// The six upper-case hexadecimal digits BBGGRR of colour, as the last
/// chosen colour is kept.
QString bbggrr(BgrColour colour);
/// The colour of six hexadecimal digits BBGGRR; black when they are not.
BgrColour fromBbggrr(const QString& digits);

/// The attributes of a BODY tag as the colour assistant reads them: the
/// whole background attribute (`BACKGROUND="..."`) and the colours, each
/// from the attribute of that name standing alone.
struct BodyAttributes {
    QString background;
    std::optional<BgrColour> bgcolor;
    std::optional<BgrColour> text;
    std::optional<BgrColour> link;
    std::optional<BgrColour> alink;
    std::optional<BgrColour> vlink;
};

BodyAttributes readBodyAttributes(const QString& bodyTag);

/// The file name a background attribute names (its value without quotes).
QString backgroundFile(const QString& backgroundAttribute);

/// The colours of the Document Colors assistant.
struct BodyColours {
    BgrColour background;
    BgrColour text;
    BgrColour link;
    BgrColour alink;
    BgrColour vlink;
};

/// The new BODY tag: with a background attribute it replaces BGCOLOR.
QString buildBodyTag(const QString& backgroundAttribute, const BodyColours& colours);

/// Puts the built BODY tag in the page: in place of the BODY tag the scan
/// found, or, without one, around the selection with "</BODY>" after it,
/// as a pair of tags goes (the caret between them when nothing was selected).
void placeBodyTag(Memo& memo, const BodyScan& scan, const QString& builtTag);

/// Wraps the selection in a FONT tag of the colour BBGGRR; the caret goes
/// after "</FONT>".
void wrapInFontTag(Memo& memo, const QString& lastChosenColour);

} // namespace korvel
