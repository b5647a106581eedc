/*
 * Keeps one QAction per command id and offers each triggered id to a list of targets until one
 * takes it. The list is fetched anew through m_targets on every dispatch or query, so its order is
 * the priority at that moment, and null entries are skipped. Dispatch stops at the first onCommand
 * that returns true, while enabled state and marks come from the first target whose handlesCommand
 * says yes.
 */
#include "plat/ui/CommandRouting.h"

#include "plat/ui/ControlId.h"

#include <QAction>
#include <QActionGroup>

namespace plat::ui {

CommandRouting::CommandRouting(QObject* owner, std::function<Targets()> targets)
    : m_owner(owner), m_targets(std::move(targets))
{
}

QAction* CommandRouting::commandAction(int id, const QString& text)
{
    // The reference is to the map's own slot, which starts null for a new id. A later call with
    // the same id returns the existing action and leaves its text alone.
    QAction*& action = m_commands[id];
    if (!action) {
        action = new QAction(text, m_owner);
        setControlId(action, id);
        QObject::connect(action, &QAction::triggered, m_owner, [this, id] { routeCommand(id); });
    }
    return action;
}

QAction* CommandRouting::findCommand(int id) const
{
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second;
}

bool CommandRouting::routeCommand(int id)
{
    for (CommandTarget* target : m_targets())
        if (target && target->onCommand(id))
            return true;
    return false;
}

const CommandTarget* CommandRouting::handler(int id) const
{
    for (const CommandTarget* target : m_targets())
        if (target && target->handlesCommand(id))
            return target;
    return nullptr;
}

CommandMark CommandRouting::currentCommandMark(int id) const
{
    const CommandTarget* target = handler(id);
    return target ? target->commandMark(id) : CommandMark::None;
}

void CommandRouting::updateCommandStates()
{
    for (auto& [id, action] : m_commands) {
        const CommandTarget* target = handler(id);
        action->setEnabled(target != nullptr);
        const CommandMark mark = target ? target->commandMark(id) : CommandMark::None;
        if (mark == CommandMark::Radio && !action->actionGroup()) {
            // In an exclusive group menus draw the round mark; a group of
            // its own lets the action be cleared again.
            auto* group = new QActionGroup(action);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            group->addAction(action);
        }
        // Triggering a checkable action toggles it, so the check is set again here from the
        // target's mark.
        action->setCheckable(mark != CommandMark::None);
        action->setChecked(mark != CommandMark::None);
    }
}

}  // namespace plat::ui
