#pragma once
// The program-net document (workspace 1): the icons of the net with two
// indexes that keep the wiring walks from scanning the whole net (icons by
// id, and the icons whose inputs name a source), and what a compile
// collects while it orders them (the check errors and the execution-order
// counter). The .nt2 file is not built yet; the document holds only the
// path of the file opened.

#include "DravexDoc.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CDravexIcon;

class CNetDoc : public CDravexDoc {
public:
    // The first icon of the list with that id, or null.
    CDravexIcon* FindIconById(std::uint16_t id);
    // Icons that may have an input naming source (each once, none removed
    // from the net); callers check the entries themselves.
    std::vector<CDravexIcon*> ConsumersOf(std::uint16_t source);
    // consumer's input now names source.
    void NoteLink(CDravexIcon* consumer, std::uint16_t source);
    // Links were written without NoteLink (records read in place): the
    // index is rebuilt when next asked.
    void LinksChanged() { m_ConsumersValid = false; }

    void AddCheckError(const std::string& text) { m_CheckErrors.push_back(text); }
    const std::vector<std::string>& GetCheckErrors() const { return m_CheckErrors; }
    void ClearCheckErrors() { m_CheckErrors.clear(); }
    // The execution number of the next icon ordered, counting from 1.
    int NextExecutionIndex() { return ++m_ExecutionCounter; }
    void ResetExecutionCounter() { m_ExecutionCounter = 0; }

protected:
    void ObjectAdded(CDravexObj* object) override;
    void ObjectRemoved(CDravexObj* object) override;

private:
    void RebuildConsumers();

    std::vector<std::string> m_CheckErrors;
    int m_ExecutionCounter = 0;
    // Ids are given as icons are set up, which may be after they were
    // listed: a miss rebuilds the map.
    std::unordered_map<std::uint16_t, CDravexIcon*> m_IconsById;
    std::unordered_map<std::uint16_t, std::vector<CDravexIcon*>> m_Consumers;
    // The sources each consumer was noted under, to take it out again.
    std::unordered_map<CDravexIcon*, std::vector<std::uint16_t>> m_NotedSources;
    bool m_ConsumersValid = true;
};
