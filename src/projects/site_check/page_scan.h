/// @file What a page refers to and defines: the attributes that name files, its pictures and
/// its anchors. A scan for these attributes, as the BODY scan reads BODY's, and no validation:
/// whether the markup is sound is HTML Tidy's to say.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace korvel {

/// A file or address the page names.
struct PageReference {
    /// How the page names it, as messages quote it: "HREF", "SRC", "BACKGROUND" or "url".
    QString attribute;
    /// With its character references read ("&amp;" as "&").
    QString value;
    /// Where the value begins in the text.
    qsizetype at = 0;
    /// A style sheet: LINK with REL="stylesheet", or "@import".
    bool styleSheet = false;

    bool operator==(const PageReference&) const = default;
};

/// An IMG tag.
struct PageImage {
    /// Where the tag's "<" is.
    qsizetype at = 0;
    QString src;
    bool hasAlt = false;
    /// The values as written; empty when the tag has none.
    QString width;
    QString height;

    bool operator==(const PageImage&) const = default;
};

struct PageScan {
    /// In the order the page holds them; an IMG's SRC among them.
    QList<PageReference> references;
    QList<PageImage> images;
    /// The values of every NAME and ID attribute.
    QStringList anchors;
};

/// Reads every tag of text outside comments and script elements: HREF, SRC and BACKGROUND of
/// any tag, "url(...)" in STYLE attributes and elements, IMG's ALT, WIDTH and HEIGHT, and NAME
/// and ID. Names of tags and attributes are read without regard to case; the first of an
/// attribute given twice counts, as in a browser.
PageScan scanPage(QStringView text);

/// Adds the "url(...)" and "@import" addresses of style text that stands at base in a page or
/// sheet (comments left out).
void scanStyle(QStringView style, qsizetype base, QList<PageReference>& references);

/// Lines and columns of places in a text whose line breaks are "\n".
class TextPlaces {
public:
    explicit TextPlaces(QStringView text);
    /// The line and the column of at, both from 1.
    std::pair<int, int> place(qsizetype at) const;

private:
    std::vector<qsizetype> starts_;
};

} // namespace korvel
