/*
 * Builds the choices setup starts from; the homepage and import directories copy the editor
 * directory after labelDirectory, so all three hold equal text.
 */
#include "setup/setup_choices.h"

#include "setup/install_files.h"

namespace korvel {

SetupChoices SetupChoices::presets(const QString& setupDir, const QString& startDir) {
    SetupChoices choices;
    choices.setupDirectory = labelDirectory(setupDir);
    choices.editorDirectory = labelDirectory(startDir);
    choices.homepageDirectory = choices.editorDirectory;
    choices.importDirectory = choices.editorDirectory;
    return choices;
}

} // namespace korvel
