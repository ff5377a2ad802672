/*
 * Answers questions about HTML names from fixed tables: which tags and attributes there are, which
 * elements have no content or hold plain text, and when a start tag or an end tag closes an open
 * element. Lookups go through lowered, so the case of the page's tags does not matter, and the
 * tables must hold lower-case names. startTagEnds and isBoundary work as a pair for a search down
 * the open elements: the first says whether a tag ends an element, the second whether an element
 * in between stops the search.
 */
#include "editor/completion/html_vocabulary.h"

#include <algorithm>
#include <array>
#include <map>

namespace korvel::completion {

namespace {

using Names = std::vector<std::string_view>;

/// name in lower case, or empty when it is longer than any name of the tables.
std::string_view lowered(QByteArrayView name, std::array<char, 32>& buffer) {
    // A name that does not fit comes back empty, which no table holds, so it counts as unknown
    // rather than as its first 32 characters. A name of exactly 32 still fits.
    if (name.size() > qsizetype(buffer.size()))
        return {};
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        buffer[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    // The view points into the caller's buffer, so it is good only as long as that buffer lives
    // and is not written again.
    return {buffer.data(), std::size_t(name.size())};
}

bool among(QByteArrayView name, const Names& names) {
    std::array<char, 32> buffer;
    const std::string_view lower = lowered(name, buffer);
    return !lower.empty() && std::find(names.begin(), names.end(), lower) != names.end();
}

// tagNames hands this list out as it stands, so a new name belongs in its alphabetical place. The
// rules for closing further down also know marquee, rb and rtc, which are left out here.
const Names elements = {
    "a",        "abbr",       "acronym", "address",  "applet",   "area",       "article",
    "aside",    "audio",      "b",       "base",     "basefont", "bdi",        "bdo",
    "big",      "blockquote", "body",    "br",       "button",   "canvas",     "caption",
    "center",   "cite",       "code",    "col",      "colgroup", "data",       "datalist",
    "dd",       "del",        "details", "dfn",      "dialog",   "dir",        "div",
    "dl",       "dt",         "em",      "embed",    "fieldset", "figcaption", "figure",
    "font",     "footer",     "form",    "frame",    "frameset", "h1",         "h2",
    "h3",       "h4",         "h5",      "h6",       "head",     "header",     "hgroup",
    "hr",       "html",       "i",       "iframe",   "img",      "input",      "ins",
    "isindex",  "kbd",        "label",   "legend",   "li",       "link",       "main",
    "map",      "mark",       "menu",    "meta",     "meter",    "nav",        "noframes",
    "noscript", "object",     "ol",      "optgroup", "option",   "output",     "p",
    "param",    "picture",    "pre",     "progress", "q",        "rp",         "rt",
    "ruby",     "s",          "samp",    "script",   "search",   "section",    "select",
    "slot",     "small",      "source",  "span",     "strike",   "strong",     "style",
    "sub",      "summary",    "sup",     "table",    "tbody",    "td",         "template",
    "textarea", "tfoot",      "th",      "thead",    "time",     "title",      "tr",
    "track",    "tt",         "u",       "ul",       "var",      "video",      "wbr",
};

// The order here is free, since attributeNames sorts after adding the element's own names.
const Names globalAttributes = {
    "accesskey",
    "autocapitalize",
    "autofocus",
    "class",
    "contenteditable",
    "dir",
    "draggable",
    "enterkeyhint",
    "hidden",
    "id",
    "inert",
    "inputmode",
    "is",
    "itemid",
    "itemprop",
    "itemref",
    "itemscope",
    "itemtype",
    "lang",
    "nonce",
    "popover",
    "spellcheck",
    "style",
    "tabindex",
    "title",
    "translate",
    // Event handlers.
    "onabort",
    "onblur",
    "onchange",
    "onclick",
    "oncontextmenu",
    "ondblclick",
    "onerror",
    "onfocus",
    "oninput",
    "onkeydown",
    "onkeypress",
    "onkeyup",
    "onload",
    "onmousedown",
    "onmouseenter",
    "onmouseleave",
    "onmousemove",
    "onmouseout",
    "onmouseover",
    "onmouseup",
    "onreset",
    "onresize",
    "onscroll",
    "onselect",
    "onsubmit",
    "onunload",
};

// Shared by td and th, so that a change here reaches both.
const Names cellAttributes = {"abbr",    "align",   "axis",    "bgcolor", "char",
                              "charoff", "colspan", "headers", "height",  "nowrap",
                              "rowspan", "scope",   "valign",  "width"};
// Shared by thead, tbody and tfoot.
const Names rowGroupAttributes = {"align", "char", "charoff", "valign"};
// Shared by col and colgroup.
const Names columnAttributes = {"align", "char", "charoff", "span", "valign", "width"};

/// The attributes of each element beyond the global ones, HTML 4's presentational ones
/// included: hand-written pages use them.
const std::map<std::string_view, Names>& ownAttributes() {
    // Built on the first call and kept. The shared lists above are copied in at that moment, so
    // they must have been built by then. An element with no attributes of its own, such as span or
    // em, needs no entry.
    static const std::map<std::string_view, Names> table = {
        {"a",
         {"charset", "coords", "download", "href", "hreflang", "name", "ping", "referrerpolicy",
          "rel", "rev", "shape", "target", "type"}},
        {"applet",
         {"align", "alt", "archive", "code", "codebase", "height", "hspace", "name", "object",
          "vspace", "width"}},
        {"area",
         {"alt", "coords", "download", "href", "hreflang", "nohref", "ping", "referrerpolicy",
          "rel", "shape", "target", "type"}},
        {"audio", {"autoplay", "controls", "crossorigin", "loop", "muted", "preload", "src"}},
        {"base", {"href", "target"}},
        {"basefont", {"color", "face", "size"}},
        {"blockquote", {"cite"}},
        {"body", {"alink", "background", "bgcolor", "link", "text", "vlink"}},
        {"br", {"clear"}},
        {"button",
         {"disabled", "form", "formaction", "formenctype", "formmethod", "formnovalidate",
          "formtarget", "name", "popovertarget", "popovertargetaction", "type", "value"}},
        {"canvas", {"height", "width"}},
        {"caption", {"align"}},
        {"col", columnAttributes},
        {"colgroup", columnAttributes},
        {"data", {"value"}},
        {"del", {"cite", "datetime"}},
        {"details", {"name", "open"}},
        {"dialog", {"open"}},
        {"dir", {"compact"}},
        {"div", {"align"}},
        {"dl", {"compact"}},
        {"embed", {"height", "src", "type", "width"}},
        {"fieldset", {"disabled", "form", "name"}},
        {"font", {"color", "face", "size"}},
        {"form",
         {"accept", "accept-charset", "action", "autocomplete", "enctype", "method", "name",
          "novalidate", "rel", "target"}},
        {"frame",
         {"frameborder", "longdesc", "marginheight", "marginwidth", "name", "noresize", "scrolling",
          "src"}},
        {"frameset", {"cols", "rows"}},
        {"h1", {"align"}},
        {"h2", {"align"}},
        {"h3", {"align"}},
        {"h4", {"align"}},
        {"h5", {"align"}},
        {"h6", {"align"}},
        {"head", {"profile"}},
        {"hr", {"align", "noshade", "size", "width"}},
        {"html", {"manifest", "version", "xmlns"}},
        {"iframe",
         {"align", "allow", "allowfullscreen", "frameborder", "height", "loading", "longdesc",
          "marginheight", "marginwidth", "name", "referrerpolicy", "sandbox", "scrolling", "src",
          "srcdoc", "width"}},
        {"img",
         {"align", "alt", "border", "crossorigin", "decoding", "fetchpriority", "height", "hspace",
          "ismap", "loading", "longdesc", "name", "referrerpolicy", "sizes", "src", "srcset",
          "usemap", "vspace", "width"}},
        {"input", {"accept",        "align",
                   "alt",           "autocomplete",
                   "checked",       "dirname",
                   "disabled",      "form",
                   "formaction",    "formenctype",
                   "formmethod",    "formnovalidate",
                   "formtarget",    "height",
                   "ismap",         "list",
                   "max",           "maxlength",
                   "min",           "minlength",
                   "multiple",      "name",
                   "pattern",       "placeholder",
                   "popovertarget", "popovertargetaction",
                   "readonly",      "required",
                   "size",          "src",
                   "step",          "type",
                   "usemap",        "value",
                   "width"}},
        {"ins", {"cite", "datetime"}},
        {"isindex", {"prompt"}},
        {"label", {"for", "form"}},
        {"legend", {"align"}},
        {"li", {"type", "value"}},
        {"link",
         {"as", "charset", "crossorigin", "disabled", "fetchpriority", "href", "hreflang",
          "imagesizes", "imagesrcset", "integrity", "media", "referrerpolicy", "rel", "rev",
          "sizes", "target", "type"}},
        {"map", {"name"}},
        {"menu", {"compact"}},
        {"meta", {"charset", "content", "http-equiv", "media", "name", "scheme"}},
        {"meter", {"high", "low", "max", "min", "optimum", "value"}},
        {"object",
         {"align", "archive", "border", "classid", "codebase", "codetype", "data", "declare",
          "form", "height", "hspace", "name", "standby", "type", "usemap", "vspace", "width"}},
        {"ol", {"compact", "reversed", "start", "type"}},
        {"optgroup", {"disabled", "label"}},
        {"option", {"disabled", "label", "selected", "value"}},
        {"output", {"for", "form", "name"}},
        {"p", {"align"}},
        {"param", {"name", "type", "value", "valuetype"}},
        {"pre", {"width"}},
        {"progress", {"max", "value"}},
        {"q", {"cite"}},
        {"script",
         {"async", "charset", "crossorigin", "defer", "fetchpriority", "integrity", "language",
          "nomodule", "referrerpolicy", "src", "type"}},
        {"select", {"autocomplete", "disabled", "form", "multiple", "name", "required", "size"}},
        {"slot", {"name"}},
        {"source", {"height", "media", "sizes", "src", "srcset", "type", "width"}},
        {"style", {"media", "type"}},
        {"table",
         {"align", "bgcolor", "border", "cellpadding", "cellspacing", "frame", "rules", "summary",
          "width"}},
        {"tbody", rowGroupAttributes},
        {"td", cellAttributes},
        {"template", {"shadowrootmode"}},
        {"textarea",
         {"autocomplete", "cols", "dirname", "disabled", "form", "maxlength", "minlength", "name",
          "placeholder", "readonly", "required", "rows", "wrap"}},
        {"tfoot", rowGroupAttributes},
        {"th", cellAttributes},
        {"thead", rowGroupAttributes},
        {"time", {"datetime"}},
        {"tr", {"align", "bgcolor", "char", "charoff", "valign"}},
        {"track", {"default", "kind", "label", "src", "srclang"}},
        {"ul", {"compact", "type"}},
        {"video",
         {"autoplay", "controls", "crossorigin", "height", "loop", "muted", "playsinline", "poster",
          "preload", "src", "width"}},
    };
    return table;
}

/// Block elements whose start tag ends an open P.
const Names endParagraph = {
    "address", "article", "aside",   "blockquote", "center",   "details",    "dialog", "dir",
    "div",     "dl",      "dd",      "dt",         "fieldset", "figcaption", "figure", "footer",
    "form",    "h1",      "h2",      "h3",         "h4",       "h5",         "h6",     "header",
    "hgroup",  "hr",      "li",      "main",       "menu",     "nav",        "ol",     "p",
    "pre",     "search",  "section", "summary",    "table",    "ul"};

/// What every search down the open elements stops at: the elements that scope their content.
const Names scopes = {"applet", "caption", "html", "marquee", "object",
                      "table",  "td",      "th",   "template"};

// How an element closes when its end tag is left out. For an open li, another li is in startTags
// and ends it; an ul in between is in boundaries, so the li of a nested list leaves the outer one
// open.
struct Ending {
    /// Start tags that end the element.
    Names startTags;
    /// Open elements, beyond the scopes, that keep them from reaching it.
    Names boundaries;
};

// Keyed by the open element, not by the tag that arrives. An element without an entry, such as div
// or span, is ended by no start tag.
const std::map<std::string_view, Ending>& endings() {
    // Empty boundaries mean different things. For caption, colgroup, head and a, the scopes alone
    // apply; for tr, thead, tbody and tfoot, isBoundary decides by its own table rules and never
    // reads the field. A cell is ended by a new cell, row or row group, so tr or tbody closes an
    // open td with no end tag.
    static const std::map<std::string_view, Ending> table = {
        {"p", {endParagraph, {"button"}}},
        {"li", {{"li"}, {"ol", "ul", "menu", "dir"}}},
        {"dt", {{"dt", "dd"}, {"dl"}}},
        {"dd", {{"dt", "dd"}, {"dl"}}},
        {"option", {{"option", "optgroup"}, {"select", "datalist"}}},
        {"optgroup", {{"optgroup"}, {"select"}}},
        {"tr", {{"tr", "tbody", "thead", "tfoot"}, {}}},
        {"td", {{"td", "th", "tr", "tbody", "thead", "tfoot"}, {"tr"}}},
        {"th", {{"td", "th", "tr", "tbody", "thead", "tfoot"}, {"tr"}}},
        {"thead", {{"tbody", "thead", "tfoot"}, {}}},
        {"tbody", {{"tbody", "thead", "tfoot"}, {}}},
        {"tfoot", {{"tbody", "thead", "tfoot"}, {}}},
        {"colgroup", {{"colgroup", "tbody", "thead", "tfoot", "tr", "td", "th"}, {}}},
        {"caption",
         {{"caption", "colgroup", "col", "tbody", "thead", "tfoot", "tr", "td", "th"}, {}}},
        {"rb", {{"rb", "rt", "rtc", "rp"}, {"ruby"}}},
        {"rt", {{"rb", "rt", "rtc", "rp"}, {"ruby"}}},
        {"rtc", {{"rb", "rtc"}, {"ruby"}}},
        {"rp", {{"rb", "rt", "rtc", "rp"}, {"ruby"}}},
        {"head", {{"body"}, {}}},
        {"a", {{"a"}, {}}},
    };
    return table;
}

// The rules for name, or null when it has none. The pointer leads into the static table, so it
// stays valid and must not be freed.
const Ending* endingOf(QByteArrayView name) {
    std::array<char, 32> buffer;
    const auto found = endings().find(lowered(name, buffer));
    return found == endings().end() ? nullptr : &found->second;
}

} // namespace

const std::vector<std::string_view>& tagNames() {
    return elements;
}

// Returns a new list, the global attributes and the element's own in one order. For blockquote,
// cite lands between autofocus and class. An unknown element gets the global ones alone. The names
// point at string literals, so they outlive the list.
std::vector<std::string_view> attributeNames(QByteArrayView name) {
    Names names = globalAttributes;
    std::array<char, 32> buffer;
    const auto own = ownAttributes().find(lowered(name, buffer));
    if (own != ownAttributes().end())
        names.insert(names.end(), own->second.begin(), own->second.end());
    // Sorting comes first because unique drops only neighbours that are equal; a name listed as
    // both global and own then comes out once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// True for elements that have no content and no end tag, the obsolete basefont, frame and isindex
// among them. No end tag is to be expected or added for these.
bool isVoidElement(QByteArrayView name) {
    static const Names voids = {"area",  "base",  "basefont", "br",    "col",     "embed",
                                "frame", "hr",    "img",      "input", "isindex", "link",
                                "meta",  "param", "source",   "track", "wbr"};
    return among(name, voids);
}

// Markup inside these is text: a b tag written in a title is part of the title and opens no
// element. Only the element's own end tag finishes it.
bool isRawTextElement(QByteArrayView name) {
    static const Names rawText = {"script", "style", "textarea", "title"};
    return among(name, rawText);
}

// Looks only at the two names: a div start tag ends an open p, a span does not. Whether the tag
// reaches the open element past those in between is for isBoundary to say.
bool startTagEnds(QByteArrayView start, QByteArrayView open) {
    const Ending* ending = endingOf(open);
    return ending && among(start, ending->startTags);
}

// name is the open element sought and between is one met on the way to it. A button keeps a search
// for p from passing, while a div does not; without an entry in endings, the scopes alone stop the
// search.
bool isBoundary(QByteArrayView name, QByteArrayView between) {
    std::array<char, 32> buffer;
    const std::string_view lower = lowered(name, buffer);
    // The parts of a table close across the cells and rows inside them, not across a table.
    static const Names outsideTables = {"html", "template"};
    static const Names outsideRows = {"html", "table", "template"};
    // The table names are settled before scopes is tried, because scopes holds td, th and caption,
    // which would stop the end of a table or row at its own cells.
    if (lower == "table")
        return among(between, outsideTables);
    // A search for tr passes a td but stops at a table, so a nested table cannot close a row of
    // the outer one.
    if (lower == "tbody" || lower == "thead" || lower == "tfoot" || lower == "tr")
        return among(between, outsideRows);
    if (among(between, scopes))
        return true;
    const Ending* ending = endingOf(name);
    return ending && among(between, ending->boundaries);
}

// True for the tags that shape the page, its lists and its tables. Among the names that answer
// false are p, div and inline elements such as b and span.
bool endTagEndsUnknownElements(QByteArrayView name) {
    static const Names structure = {"body",  "dd", "dl",    "dt", "html",  "li", "ol", "table",
                                    "tbody", "td", "tfoot", "th", "thead", "tr", "ul"};
    return among(name, structure);
}

} // namespace korvel::completion
