/*
 * Answers program-group requests by way of a DesktopMenu. open() gives each conversation on the
 * topic a channel with a menu of its own, built from places_. A channel's request() lists the
 * groups, while execute() parses the text, checks the whole list with acceptable() and only then
 * changes the menu, command by command.
 */
#include "platform/progman_back_end.h"

#include "platform/progman_commands.h"

namespace korvel {

namespace {

const QString createGroup = QStringLiteral("CreateGroup");
const QString addItem = QStringLiteral("AddItem");

// The name is compared without regard to case; both bounds on the number of arguments are
// inclusive.
bool isCommand(const ProgmanCommand& command, const QString& name, qsizetype fewest,
               qsizetype most) {
    return command.name.compare(name, Qt::CaseInsensitive) == 0 &&
           command.arguments.size() >= fewest && command.arguments.size() <= most;
}

/// Whether every command is one the service carries out, with arguments the menu can hold:
/// checked whole before anything is written, so that a refused request leaves no group behind.
bool acceptable(const QList<ProgmanCommand>& commands) {
    // Once a group is named, the rest of the request may add items: AddItem, CreateGroup is
    // refused at its first command, CreateGroup, AddItem, AddItem passes.
    bool inGroup = false;
    for (const ProgmanCommand& command : commands) {
        if (isCommand(command, createGroup, 1, 1) && !command.arguments[0].isEmpty())
            inGroup = true;
        else if (!(isCommand(command, addItem, 1, 2) && inGroup &&
                   isItemPath(command.arguments[0])))
            return false;
    }
    // An empty list also passes, so execute() with blank text succeeds and writes nothing.
    return true;
}

class ProgmanChannel final : public ConversationChannel {
public:
    explicit ProgmanChannel(const MenuPlaces& places) : menu_(places) {}

    std::optional<QString> request(const QString& item, std::chrono::milliseconds) override {
        if (item.compare(QStringLiteral("progman"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        QString answer;
        // A name holding a line break would read as two groups.
        for (QString group : menu_.groups())
            answer += group.replace(u'\r', u' ').replace(u'\n', u' ') + QStringLiteral("\r\n");
        return answer;
    }

    bool execute(const QString& text, std::chrono::milliseconds) override {
        const std::optional<QList<ProgmanCommand>> commands = parseProgmanCommands(text);
        if (!commands || !acceptable(*commands))
            return false;
        QString group;
        for (const ProgmanCommand& command : *commands) {
            // An item sent with a path alone has no a[1]; value(1) then gives an empty name
            // instead of reading past the end.
            const QStringList& a = command.arguments;
            if (isCommand(command, createGroup, 1, 1)) {
                const std::optional<QString> made = menu_.createGroup(a[0]);
                if (!made)
                    return false;
                // Later items use the name createGroup() returned, not the one that was asked for.
                group = *made;
            } else if (!menu_.addItem(group, a[0], a.value(1))) {
                return false;
            }
        }
        return true;
    }

private:
    DesktopMenu menu_;
};

} // namespace

std::unique_ptr<ConversationChannel> ProgmanBackEnd::open(const QString& topic) {
    if (topic.compare(QStringLiteral("Progman"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return std::make_unique<ProgmanChannel>(places_);
}

} // namespace korvel
