/// @file Generated HTML pages for the editor's benchmarks.
#pragma once

#include <QByteArray>

namespace korvel::bench {

/// An HTML page of at least `bytes` bytes (a few hundred more at most): a
/// head, then body lines of 60 to 120 characters with CR LF breaks, mixing
/// headings, paragraphs with inline tags and links, list items, table rows,
/// images and comments, then the closing tags. The same size always gives
/// the same bytes, so a script can hand a peer tool the very page a
/// benchmark measures.
QByteArray generateHtmlPage(qsizetype bytes);

/// `count` body lines as generateHtmlPage makes them, each ending with CR LF.
QByteArray generateHtmlLines(qsizetype count);

} // namespace korvel::bench
