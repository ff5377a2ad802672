/// @file The program-group service "Progman" over the user's desktop menu.
#pragma once

#include "platform/conversation.h"
#include "platform/desktop_menu.h"

namespace korvel {

/// Serves the topic "Progman": a request for the item "progman" answers with
/// the names of the groups, each followed by a line break; an execute request
/// carries [CreateGroup(name)] and [AddItem(path[, name])] commands, an item
/// going to the group created last in the same request. A request that is
/// not well formed, names another command, adds an item before any group or
/// adds one for a path no item can stand for (isItemPath) is refused whole,
/// before anything is written.
class ProgmanBackEnd final : public ConversationBackEnd {
public:
    explicit ProgmanBackEnd(MenuPlaces places) : places_(std::move(places)) {}

    std::unique_ptr<ConversationChannel> open(const QString& topic) override;

private:
    MenuPlaces places_;
};

} // namespace korvel
