// The document window's spell checking items of its Options menu.
#include <QActionGroup>

#include "common/menus/menu_items.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"
#include "editor/spelling/spell_checker.h"

namespace korvel {

void TEditForm::buildSpellingItems(QMenu& options) {
    SpellChecker& checker = host_.spellChecker();
    QAction* checking = addItem(options, "SpellChecking1", QStringLiteral("&Spell Checking"));
    checking->setCheckable(true);
    checking->setChecked(checker.isChecking());
    connect(checking, &QAction::triggered, this, &TEditForm::SpellChecking1Click);
    connect(&checker, &SpellChecker::checkingChanged, checking, &QAction::setChecked);
    QMenu& languages =
        *addSubmenu(options, "SpellingLanguage1", QStringLiteral("Spelling &Language"));
    // Another window may have chosen since.
    connect(&languages, &QMenu::aboutToShow, this,
            [this, &languages] { fillLanguages(languages); });
}

void TEditForm::fillLanguages(QMenu& languages) {
    languages.clear();
    delete languages.findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
    SpellChecker& checker = host_.spellChecker();
    if (checker.dictionaries().isEmpty()) {
        addItem(languages, "NoDictionaries1", QStringLiteral("(No Dictionaries Installed)"))
            ->setEnabled(false);
        return;
    }
    auto* group = new QActionGroup(&languages);
    for (const DictionaryFiles& dictionary : checker.dictionaries()) {
        QAction* item = languages.addAction(dictionaryCaption(dictionary.name));
        item->setObjectName(QStringLiteral("Language_") + dictionary.name);
        item->setCheckable(true);
        item->setChecked(dictionary.name == checker.language());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, name = dictionary.name] {
            host_.options().spellingLanguage = name;
            host_.spellChecker().setLanguage(name);
        });
    }
}

void TEditForm::SpellChecking1Click() {
    SpellChecker& checker = host_.spellChecker();
    const bool on = !checker.isChecking();
    host_.options().spellChecking = on;
    checker.setChecking(on);
}

} // namespace korvel
