/// @file The names of HTML 4 and HTML5: elements, their attributes, and how browsers end the
/// elements a page leaves open.
#pragma once

#include <QByteArrayView>

#include <string_view>
#include <vector>

namespace korvel::completion {

/// Every element name of HTML 4.01 and HTML5, in lower case and in order.
const std::vector<std::string_view>& tagNames();

/// The attribute names that element name (any case) takes: its own, the global ones and the
/// event handlers, in lower case and in order. An unknown element takes the global ones.
std::vector<std::string_view> attributeNames(QByteArrayView name);

/// An element without content or end tag (BR, IMG, ...).
bool isVoidElement(QByteArrayView name);
/// An element whose content is text up to its own end tag (SCRIPT, STYLE, TEXTAREA, TITLE).
bool isRawTextElement(QByteArrayView name);

/// Whether a start tag named start ends the open element named open, as browsers end P before
/// a block, LI before the next LI, a cell before the next cell.
bool startTagEnds(QByteArrayView start, QByteArrayView open);
/// Whether an open element named between keeps a tag named name (a start tag that could end an
/// element below it, or an end tag looking for its element) from reaching further down: a list
/// keeps LI from closing the LI of an outer list, a table cell keeps "</DIV>" from closing a DIV
/// outside the table.
bool isBoundary(QByteArrayView name, QByteArrayView between);
/// Whether an end tag named name with no element of its name open ends the elements opened
/// since an unknown start: the end of a list item, a cell, a list, a table or the body does;
/// a stray "</SPAN>" does not.
bool endTagEndsUnknownElements(QByteArrayView name);

} // namespace korvel::completion
