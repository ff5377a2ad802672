/// @file The tags of the Input Field and Horizontal Rule dialogs, and the entities of the
/// Extended Characters palette.
#pragma once

#include <QString>

#include <optional>

namespace korvel {

/// The fields of the Input Field dialog.
struct InputChoices {
    enum class Type { Text, Password, Hidden, Checkbox, Radio, Submit, Reset };

    Type type = Type::Text;
    QString name;
    QString value;
    QString size;
    QString sizeBy;
    QString maxLength;
    bool checked = false;
};

/// Which fields the type shows.
bool showsName(InputChoices::Type type);
bool showsSize(InputChoices::Type type);
bool showsChecked(InputChoices::Type type);

/// The INPUT tag: the shown fields as they stand, empty ones included.
QString inputTag(const InputChoices& choices);

/// The ticked boxes of the Horizontal Rule dialog with their texts.
struct RuleChoices {
    std::optional<QString> size;
    /// The tens and units lists' texts.
    std::optional<std::pair<QString, QString>> width;
    std::optional<QString> align;
    bool noShade = false;
};

QString ruleTag(const RuleChoices& choices);

/// The entity a character button inserts: recorded is what the button
/// records (`&eacute;`), upperCase whether the right button was released on
/// it.
QString characterEntity(const QString& recorded, bool upperCase);

} // namespace korvel
