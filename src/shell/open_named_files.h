/// @file Files named from outside the editor: on its command line, by a second start, or
/// dropped from a file manager onto the main window.
#pragma once

#include <QList>

#include "shell/command_line.h"

namespace korvel {

class EditorInstance;
class TFrameForm;

/// Opens each file as a plain document, at its line when it has one, and
/// brings the main window to the front. A file that a document window
/// already holds is not opened twice: that window comes to the front.
void openNamedFiles(TFrameForm& frame, const QList<FileToOpen>& files);

/// Opens the files that later starts of the editor hand over to instance,
/// from now on, and those handed over before.
void acceptHandOvers(EditorInstance& instance, TFrameForm& frame);

} // namespace korvel
