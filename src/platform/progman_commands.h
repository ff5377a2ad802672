/// @file The commands of the program-group service: bracketed calls such as
/// [CreateGroup(Tools)] and [AddItem(/opt/korvel/korvel, Korvel)], several to
/// one request.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

struct ProgmanCommand {
    QString name;
    QStringList arguments;

    bool operator==(const ProgmanCommand&) const = default;
};

/// One command as the service reads it: "[" name "(" arguments ")]", the
/// arguments separated by ", ". An argument that holds a character the
/// syntax gives a meaning to ("(", ")", "[", "]", ",", a double quote) or
/// begins or ends with a blank is sent in double quotes, a quote inside
/// doubled, so that no name can end its command or add another.
QString progmanCommand(const QString& name, const QStringList& arguments);

/// The commands of one request, in order; blanks and line breaks may stand
/// between them and their parts. A bare argument loses the spaces and tabs
/// around it and keeps every other character. Nothing when any part of the
/// text is not a well-formed command: the service then carries out none of
/// them.
std::optional<QList<ProgmanCommand>> parseProgmanCommands(const QString& text);

} // namespace korvel
