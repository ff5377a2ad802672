/*
 * Writes and reads the bracketed command text of the program-group service. progmanCommand()
 * quotes the arguments that need it. parseProgmanCommands() walks a request with one
 * CommandReader, which readCommand() asks for each bracket, name and argument in turn. The
 * reader's position only carries forward from one part to the next, and the first part that does
 * not fit makes the whole request yield nothing.
 */
#include "platform/progman_commands.h"

namespace korvel {

namespace {

/// What a bare argument is trimmed of.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

/// What may stand between the parts of a request.
bool isSeparator(QChar c) {
    return isBlank(c) || c == u'\r' || c == u'\n';
}

// A blank inside an argument needs no quotes, since a bare argument is trimmed only at its ends:
// "My Tools" goes bare, " Tools" is quoted.
bool needsQuotes(const QString& argument) {
    static const QString special = QStringLiteral("()[],\"");
    for (QChar c : argument)
        if (special.contains(c))
            return true;
    return !argument.isEmpty() && (isSeparator(argument.front()) || isSeparator(argument.back()));
}

/// Reads the text from a position on; every read moves past what it took.
class CommandReader {
public:
    explicit CommandReader(const QString& text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    void skipSeparators() {
        while (!atEnd() && isSeparator(text_[at_]))
            ++at_;
    }
    // On failure the separators are passed but the character after them stays, so the caller can
    // try another one, as readCommand() does with "(" and then "]".
    bool take(QChar c) {
        skipSeparators();
        if (atEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    std::optional<QString> name() {
        skipSeparators();
        const qsizetype start = at_;
        while (!atEnd() && text_[at_].isLetterOrNumber())
            ++at_;
        if (at_ == start)
            return std::nullopt;
        return text_.mid(start, at_ - start);
    }

    /// An argument in double quotes (a doubled quote standing for one) or a
    /// bare one up to the next "," or ")", trimmed of spaces and tabs only.
    std::optional<QString> argument() {
        const qsizetype start = at_;
        skipSeparators();
        if (!atEnd() && text_[at_] == u'"')
            return quoted();
        // Steps back over the separators, because bare() drops only spaces and tabs and must still
        // see a line break, which belongs to the argument.
        at_ = start;
        return bare();
    }

private:
    // Starts on the opening quote and ends just past the closing one. The text "a ""b""" with its
    // outer quotes reads as a "b"; text that ends before a closing quote gives nothing.
    std::optional<QString> quoted() {
        QString value;
        ++at_;
        while (!atEnd()) {
            const QChar c = text_[at_++];
            if (c != u'"') {
                value += c;
            } else if (!atEnd() && text_[at_] == u'"') {
                value += c;
                ++at_;
            } else {
                return value;
            }
        }
        return std::nullopt;
    }

    // The result may be empty: (a,,b) holds three arguments, the middle one empty. Stopping at a
    // bracket or quote makes readCommand() fail, as it then finds neither "," nor ")".
    QString bare() {
        while (!atEnd() && isBlank(text_[at_]))
            ++at_;
        const qsizetype start = at_;
        while (!atEnd() && !QStringLiteral(",()[]\"").contains(text_[at_]))
            ++at_;
        qsizetype end = at_;
        while (end > start && isBlank(text_[end - 1]))
            --end;
        return text_.mid(start, end - start);
    }

    // Held by reference, so the text must outlive the reader.
    const QString& text_;
    qsizetype at_ = 0;
};

std::optional<ProgmanCommand> readCommand(CommandReader& reader) {
    if (!reader.take(u'['))
        return std::nullopt;
    std::optional<QString> name = reader.name();
    if (!name)
        return std::nullopt;
    ProgmanCommand command{*name, {}};
    // The second take() uses up the ")" of an empty list, so [Name()] and [Name] both give a
    // command without arguments.
    if (reader.take(u'(') && !reader.take(u')')) {
        do {
            std::optional<QString> argument = reader.argument();
            if (!argument)
                return std::nullopt;
            command.arguments << *argument;
        } while (reader.take(u','));
        if (!reader.take(u')'))
            return std::nullopt;
    }
    if (!reader.take(u']'))
        return std::nullopt;
    return command;
}

} // namespace

QString progmanCommand(const QString& name, const QStringList& arguments) {
    QStringList written;
    for (const QString& argument : arguments) {
        if (!needsQuotes(argument)) {
            written << argument;
            continue;
        }
        QString quoted = argument;
        // Inner quotes are doubled before the outer ones are added: Tom "T" is sent as "Tom
        // ""T""".
        quoted.replace(u'"', QStringLiteral("\"\""));
        written << u'"' + quoted + u'"';
    }
    return u'[' + name + u'(' + written.join(QStringLiteral(", ")) + QStringLiteral(")]");
}

std::optional<QList<ProgmanCommand>> parseProgmanCommands(const QString& text) {
    CommandReader reader(text);
    QList<ProgmanCommand> commands;
    // Skipping here and after each command lets blank text give an empty list, and keeps a
    // trailing line break from being read as a broken command.
    reader.skipSeparators();
    while (!reader.atEnd()) {
        std::optional<ProgmanCommand> command = readCommand(reader);
        if (!command)
            return std::nullopt;
        commands << *command;
        reader.skipSeparators();
    }
    return commands;
}

} // namespace korvel
