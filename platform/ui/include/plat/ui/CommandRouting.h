#pragma once
// The command routing a main window gives its menus and tool bars: each
// command id has one action, which offers the command to the window's
// targets in order (the active view, its document, the frame, the
// application) when triggered; the first that handles it wins, and an action
// that nobody handles is shown disabled.

#include "plat/ui/CommandTarget.h"

#include <array>
#include <functional>
#include <map>

class QAction;
class QObject;
class QString;

namespace plat::ui {

class CommandRouting {
public:
    // The targets in routing order; null ones are skipped.
    using Targets = std::array<CommandTarget*, 4>;
    // owner: the parent of the actions. targets: asked at every routing,
    // since the active view changes.
    CommandRouting(QObject* owner, std::function<Targets()> targets);

    // The action of command id (made on first use with text); it carries
    // the id as its control id.
    QAction* commandAction(int id, const QString& text);
    QAction* findCommand(int id) const;
    bool routeCommand(int id);
    // The first target that handles id now; null: nobody does.
    const CommandTarget* handler(int id) const;
    CommandMark currentCommandMark(int id) const;
    // Enables each action that some target handles now, and gives it that
    // target's mark.
    void updateCommandStates();

private:
    QObject* m_owner;
    std::function<Targets()> m_targets;
    std::map<int, QAction*> m_commands;
};

}  // namespace plat::ui
