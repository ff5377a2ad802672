/// @file What assistive technology sees of a document window's text.
#pragma once

namespace korvel {

/// Installs, once, the accessibility factory for the document window's text
/// control. The component's own answers count characters from the start of
/// the page on every change and every caret move, whoever listens; ours
/// reach any position through the component's line index.
void installMemoAccessibility();

} // namespace korvel
