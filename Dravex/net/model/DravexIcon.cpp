/*
 * Gives net icons their common behaviour: the record, the connectors around the body, hit tests
 * and the property dialog. A new icon is set up by SetupIcon, one whose record is already filled
 * by SetupFromRecord; both make the connectors, derive the link kinds from them and lay them out
 * last. Connectors and record entries share one index, with the select input, if there is one, at
 * 0 and the data inputs after it, so counts and entry arrays must be in place first. m_Position is
 * the live place, and StorePosition and LoadPosition exchange its corner with the record.
 */
#include "DravexIcon.h"

#include "IconNumberAllocator.h"
#include "IconPropertyDialogs.h"
#include "NetDoc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A record's length is a 16-bit word.
constexpr std::size_t kLargestNetFileRecord = 0xFFFF;

// Every icon of the net as the net file holds it: a dialog OK'd with them
// all as they were leaves nothing to save.
std::vector<std::vector<std::uint8_t>> NetFileRecords(CNetDoc& net)
{
    // The records follow the order of the net's objects, so comparing two such lists also shows an
    // icon added, removed or moved in the order.
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& object : net.GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
            records.push_back(icon->NetFileRecord());
    return records;
}

}  // namespace

std::vector<std::uint8_t> CDravexIcon::NetFileRecord()
{
    // Staged at the size of the largest record; what is kept is a copy of
    // its own length, as a shrunk buffer would keep all it had.
    std::vector<std::uint8_t> staged(kLargestNetFileRecord);
    const int length = ExchangeRecord(false, staged, true);
    // An icon that yields no record is kept as an empty one, so it still has its place in the
    // comparison.
    if (length <= 0)
        return {};
    return std::vector<std::uint8_t>(staged.begin(), staged.begin() + length);
}

CDravexIcon::CDravexIcon()
{
    m_Shape = kShapeRectangle;
    m_Resizable = false;
    m_Flag2 = false;
    m_Deletable = true;
}

CDravexIcon::CDravexIcon(const CRect& rect) : CDravexObj(rect.Normalized().Inflated(8))
{
    m_Shape = kShapeRectangle;
    m_Resizable = false;
    m_Flag2 = false;
    m_Deletable = true;
}

CDravexIcon::~CDravexIcon() = default;

// --- set-up

void CDravexIcon::ClearRecord()
{
    m_Record.length = 0;
    // An id of 0 makes InitRecord take a new number.
    m_Record.id = 0;
    m_Record.typeWord = 0;
    m_Record.x = 0;
    m_Record.y = 0;
    m_Record.name.fill(0);
    m_Record.trigger = {};
    m_Record.enable = {};
    m_Record.inputCount = 0;
    m_Record.outputCount = 0;
    // The arrays are let go, not freed; whoever clears the record sets the pointers again.
    m_Record.inputs = nullptr;
    m_Record.outputs = nullptr;
    m_SelectInputCount = 0;
    m_DataInputCount = 0;
    m_OutputCount = 0;
}

// The steps build on each other: counts and entries first, then connectors, then link kinds, which
// are read from the connectors, and the layout at the end. Either entry array may be null, and its
// loops are then skipped.
void CDravexIcon::SetupIcon(int x, int y, int dataInputs, int outputs, InputEntry* inputEntries,
                            OutputEntry* outputEntries, std::uint16_t recordType, bool triggerVisible,
                            bool enableVisible, bool selectInput, const std::string& name)
{
    ClearRecord();
    m_Record.x = static_cast<std::int16_t>(x);
    m_Record.y = static_cast<std::int16_t>(y);
    m_Record.inputs = inputEntries;
    m_Record.outputs = outputEntries;
    m_SelectInputCount = selectInput ? 1 : 0;
    m_DataInputCount = dataInputs;
    m_OutputCount = outputs;
    for (int i = 0; i < m_SelectInputCount + m_DataInputCount && inputEntries; ++i)
        inputEntries[i] = {};
    for (int i = 0; i < m_OutputCount && outputEntries; ++i)
        outputEntries[i] = {};
    m_Record.typeWord = recordType;
    // The base version, called by its qualified name, sets number, position and cleared links
    // before the top-edge inputs are made. The unqualified call after them reaches the override of
    // a derived kind; the number is set by then, so the base code does not take another.
    CDravexIcon::InitRecord();
    MakeTopEdgeInputs(triggerVisible, enableVisible, selectInput);
    InitRecord();
    // A kind's default name is plain ASCII, which the logger's code page
    // holds as it stands.
    m_Name = LoggerText::FromLoggersOwnBytes(name).Left(IconRecord::kNameChars);
    m_Name.StoreInField(m_Record.name, IconRecord::kNameChars);
    m_KindName = name.substr(0, IconRecord::kNameChars);
    SetLinkKinds();
    LayoutConnectors();
}

// Needs the connectors in place, as the kind comes from the trigger bit of their signal type: 2
// and 6 give a trigger link, 4 a data link.
void CDravexIcon::SetLinkKinds()
{
    m_Record.trigger.linkKind = kTriggerLink;
    m_Record.enable.linkKind = kTriggerLink;
    for (int i = 0; i < m_SelectInputCount + m_DataInputCount && m_Record.inputs; ++i)
        m_Record.inputs[i].linkKind =
            (m_Inputs[static_cast<std::size_t>(i)].GetInputSignalType() & CConnector::kTrigger) ? kTriggerLink
                                                                                                  : kDataLink;
    for (int i = 0; i < m_OutputCount && m_Record.outputs; ++i)
        m_Record.outputs[i].kind =
            (m_Outputs[static_cast<std::size_t>(i)].GetInputSignalType() & CConnector::kTrigger) ? kTriggerLink
                                                                                                   : kDataLink;
}

// Works on a record that already holds its number and links. It therefore goes through
// RebuildConnectors, which makes connectors without touching either, where InitRecord would clear
// the links.
void CDravexIcon::SetupFromRecord(bool triggerVisible, bool enableVisible, bool selectInput)
{
    m_Shape = kShapeRectangle;
    // The data count at first takes in the select input. One is moved over, so 5 becomes 1 and 4
    // and the total still matches the entries.
    if (selectInput && m_DataInputCount > 0) {
        m_SelectInputCount = 1;
        --m_DataInputCount;
    }
    CDravexIcon::RebuildConnectors();
    MakeTopEdgeInputs(triggerVisible, enableVisible, selectInput);
    RebuildConnectors();
    SetLinkKinds();
    LayoutConnectors();
}

void CDravexIcon::PrepareEntries(int dataInputs, int outputs, bool selectInput)
{
    // ClearRecord drops counts and pointers, so it comes first; both must be back before
    // ClearAllLinks, which goes by them.
    ClearRecord();
    m_SelectInputCount = selectInput ? 1 : 0;
    m_DataInputCount = dataInputs;
    m_OutputCount = outputs;
    m_Record.inputs = GetInputEntries();
    m_Record.outputs = GetOutputEntries();
    ClearAllLinks();
}

void CDravexIcon::ClearAllLinks()
{
    // The trigger and enable inputs lie outside the input array and are reached by index values of
    // their own.
    ClearLink(kTriggerIndex);
    ClearLink(kEnableIndex);
    for (int i = 0; i < m_SelectInputCount + m_DataInputCount; ++i)
        ClearLink(i);
    for (int i = 0; i < m_OutputCount; ++i)
        RelinkOutput(i);
}

// Offsets are from the icon's top-left corner; at y -9 a mark 8 high ends one pixel above the
// body. Hidden trigger and enable inputs are made as well, so other code need not ask whether they
// exist, just whether they are visible. The select input takes slot 0, which is why data inputs
// start at m_SelectInputCount.
void CDravexIcon::MakeTopEdgeInputs(bool triggerVisible, bool enableVisible, bool selectInput)
{
    m_EnableInput = CInput(CConnector::kRoleEnable, enableVisible, true, {3, -9}, CConnector::kTrigger, this);
    m_TriggerInput = CInput(CConnector::kRoleTrigger, triggerVisible, true, {14, -9}, CConnector::kTrigger, this);
    if (selectInput)
        m_Inputs[0] = CInput(CConnector::kRoleSelect, true, true, {24, -9}, CConnector::kTrigger, this);
}

// Adds one blank input when the data inputs in use are all wired; a sourceId of 0 marks a free
// one. With a select input and two wired data inputs, entry 3 is blanked and the data count
// becomes 3. The kind's own limit covers data inputs, while kMaxInputs covers the select input
// too. The connector in the new slot must already have been made, since just the entry and the
// count change here.
bool CDravexIcon::GrowSpareInput()
{
    if (!m_Record.inputs || m_DataInputCount >= m_MaxDataInputs ||
        m_SelectInputCount + m_DataInputCount >= IconRecord::kMaxInputs)
        return false;
    for (int i = m_SelectInputCount; i < m_SelectInputCount + m_DataInputCount; ++i)
        if (m_Record.inputs[i].sourceId == 0)
            return false;
    m_Record.inputs[m_SelectInputCount + m_DataInputCount] = {};
    ++m_DataInputCount;
    return true;
}

void CDravexIcon::InitRecord()
{
    m_TextFlags = 0;
    // A number already given is kept, so this may run again on the same icon.
    if (m_Record.id == 0)
        m_Record.id = CIconNumberAllocator::NextIconNumber();
    m_Position = CRect::FromPointSize({m_Record.x, m_Record.y}, {32, 32});
    ClearAllLinks();
}

void CDravexIcon::RebuildConnectors()
{
    m_Position = CRect::FromPointSize({m_Record.x, m_Record.y}, {32, 32});
    CreateConnectors();
}

// i counts from 1. Each started group of four connectors adds 32 pixels of height, shared out
// evenly: 4 connectors stand at y 2, 10, 18 and 26, while 5 get 64 / 5 = 12 and stand at 2, 14,
// 26, 38 and 50. Outputs of kRoleOutput go to the right edge, input roles to the left.
CPoint CDravexIcon::GetConnectorAnchor(int i, int n, int role)
{
    const int x = role >= CConnector::kRoleBottomOutput ? -9 : 33;
    const int rows = std::max((n + 3) / 4, 1);
    return {x, n > 0 ? (i - 1) * (rows * 32 / n) + 2 : 2};
}

void CDravexIcon::CreateStandardConnectors(bool inputs, std::uint32_t signalType, bool two, bool four)
{
    int count = 1;
    if (two)
        count *= 2;
    if (four)
        count *= 2;
    if (inputs) {
        // Makes connectors up to the kind's maximum: with a maximum of 2 the second is ready
        // before it is counted, for GrowSpareInput to bring into use.
        count = std::max(count, m_MaxDataInputs);
        const auto input = [&](int i, int n) {
            return CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(i, n, CConnector::kRoleInput),
                          signalType, this);
        };
        const std::size_t first = static_cast<std::size_t>(m_SelectInputCount);
        if (count == 1) {
            m_Inputs[first] = input(1, 1);
            m_Inputs[first + 1] = CInput(CConnector::kRoleInput, false, false, {}, signalType, this);
        } else if (count == 2) {
            m_Inputs[first] = input(1, 2);
            m_Inputs[first + 1] = input(2, 2);
        }
    } else {
        const auto output = [&](int i, int n, std::uint32_t extra) {
            return COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(i, n, CConnector::kRoleOutput),
                           signalType | extra, this);
        };
        int made = 0;
        if (count == 1) {
            m_Outputs[0] = output(1, 1, 0);
            made = 1;
        } else if (count == 2) {
            m_Outputs[0] = output(1, 2, 0);
            // Reached by two or by four alone; in the second case the extra output starts
            // unresolved and is drawn grey.
            m_Outputs[1] = output(2, 2, four ? CConnector::kUnresolved : 0);
            made = 2;
        } else if (count == 4) {
            // Slots 0 and 1 take rows 1 and 3, y 2 and 18, the same places as in a pair. The
            // unresolved outputs fill the rows between and below, at 10 and 26.
            m_Outputs[0] = output(1, 4, 0);
            m_Outputs[1] = output(3, 4, 0);
            m_Outputs[2] = output(2, 4, CConnector::kUnresolved);
            m_Outputs[3] = output(4, 4, CConnector::kUnresolved);
            made = 4;
        }
        // The unused slots are overwritten with hidden outputs, so nothing is left there from an
        // earlier set-up.
        for (int i = made; i < 4; ++i)
            m_Outputs[static_cast<std::size_t>(i)] =
                COutput(CConnector::kRoleOutput, false, false, {}, signalType, this);
    }
    LayoutConnectors();
}

// --- layout and hit tests

CRect CDravexIcon::BodyRect() const
{
    // The fuller side sets the height: up to 4 connectors give one row of 32 pixels, 5 give two, 9
    // give three, matching the spacing in GetConnectorAnchor. Top and horizontal centre stay put,
    // so a wider rectangle shrinks about its middle: 100 to 148 becomes 108 to 140.
    const int most = std::max(m_DataInputCount, m_OutputCount);
    const int rows = most / 4 < 1 ? 1 : (most + 3) / 4;
    const int centre = m_Position.left + m_Position.Width() / 2;
    return {centre - 16, m_Position.top, centre + 16, m_Position.top + rows * 32};
}

// The spare input comes first because it can add a row to the body, and the marks are placed last
// because they hang on the body's corner.
void CDravexIcon::LayoutConnectors()
{
    // A variable list always shows one spare input once every input is wired.
    if (m_VariableInputs)
        GrowSpareInput();
    // The body grows with its connectors, so that they can be hit before it is first drawn.
    m_Position = BodyRect();
    const CPoint topLeft = m_Position.TopLeft();
    m_EnableInput.Place(topLeft);
    m_TriggerInput.Place(topLeft);
    for (int i = 0; i < m_SelectInputCount + m_DataInputCount; ++i)
        m_Inputs[static_cast<std::size_t>(i)].Place(topLeft);
    for (int i = 0; i < m_OutputCount; ++i)
        m_Outputs[static_cast<std::size_t>(i)].Place(topLeft);
}

// Answers twice: the code is returned and the connector is left in m_pHitConnector, which is
// cleared first so that a miss does not leave an old one. A code of 0 means beyond the 8-pixel
// margin; kHitBody with no connector means on the icon but on none of its wire ends.
int CDravexIcon::HitTestConnectors(CPoint point)
{
    m_pHitConnector = nullptr;
    const CRect r = m_Position.Normalized();
    if (!r.Inflated(8).ContainsClosed(point))
        return 0;
    const auto firstInput = [&](int x) -> CConnector* {
        for (int i = m_SelectInputCount; i < m_SelectInputCount + m_DataInputCount; ++i)
            if (m_Inputs[static_cast<std::size_t>(i)].HitTest(x, point.y))
                return &m_Inputs[static_cast<std::size_t>(i)];
        return nullptr;
    };
    const auto firstOutput = [&](int x) -> CConnector* {
        for (int i = 0; i < m_OutputCount; ++i)
            if (m_Outputs[static_cast<std::size_t>(i)].HitTest(x, point.y))
                return &m_Outputs[static_cast<std::size_t>(i)];
        return nullptr;
    };
    if (point.y <= r.top) {
        int code = kHitBody;
        // The three tests are not exclusive, and the last match wins where hit areas overlap.
        // Measured from the icon's left, enable covers -2 to 13, trigger 9 to 24 and select 19 to
        // 34, so x 10 goes to a visible trigger and x 20 to the select input.
        if (m_EnableInput.HitTest(point.x, point.y)) {
            m_pHitConnector = &m_EnableInput;
            code = kHitEnable;
        }
        if (m_TriggerInput.HitTest(point.x, point.y)) {
            m_pHitConnector = &m_TriggerInput;
            code = kHitTrigger;
        }
        if (m_SelectInputCount > 0 && m_Inputs[0].HitTest(point.x, point.y)) {
            m_pHitConnector = &m_Inputs[0];
            code = kHitSelect;
        }
        return code;
    }
    if (point.y >= r.bottom) {
        m_pHitConnector = firstOutput(point.x);
        return m_pHitConnector ? kHitBottomOutput : kHitBody;
    }
    // Beside the body, a connector is found by its row: x is taken just outside the edge.
    if (point.x <= r.left) {
        m_pHitConnector = firstInput(r.left - 1);
        return m_pHitConnector ? kHitInput : kHitBody;
    }
    if (point.x >= r.right) {
        m_pHitConnector = firstOutput(r.right + 1);
        return m_pHitConnector ? kHitOutput : kHitBody;
    }
    return kHitBody;
}

// When the icon has a single connector that could take the wire, the whole icon serves as the
// target, so the user need not aim at the mark. Otherwise the connector under the point decides.
int CDravexIcon::HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                   const CDravexIcon* from)
{
    // An icon does not take its own wire; its hit connector is left as it was.
    if (from == this)
        return 0;
    if (dragged && dragged->IsOnInputEdge() && m_OutputCount == 1) {
        m_pHitConnector = &m_Outputs[0];
        return kHitOutput;
    }
    if (dragged && !dragged->IsOnInputEdge() && m_SelectInputCount + m_DataInputCount == 1) {
        const bool dataOutput = !(dragged->GetInputSignalType() & CConnector::kTrigger);
        // A trigger wire could also be meant for the enable or trigger input, so it goes to the
        // lone input just when the point is on the body.
        if (dataOutput || HitTest(point, view) == kHitBody) {
            m_pHitConnector = &m_Inputs[0];
            return kHitInput;
        }
    }
    return HitTestConnectors(point);
}

ObjCursor CDravexIcon::GetHandleCursor(int handle) const
{
    // The labelled cursor of each hit code from kHitEnable on.
    static constexpr int kCursorIds[] = {167, 137, 166, 280, 466, 546, 544, 599, 279, 570, 569,
                                         577, 578, 580, 579, 575, 576, 598, 574, 573, 597};
    // The last code the table covers; the tests below keep the index within it.
    constexpr int kLastCode = kHitEnable + static_cast<int>(std::size(kCursorIds)) - 1;
    if (handle < kHitEnable)
        return CDravexObj::GetHandleCursor(handle);
    const bool hasInputs = m_DataInputCount > 0;
    const bool hasOutputs = m_OutputCount > 0;
    bool present = false;
    switch (handle) {
    case kHitEnable: present = m_EnableInput.IsVisible(); break;
    case kHitTrigger: present = m_TriggerInput.IsVisible(); break;
    case kHitSelect: present = m_SelectInputCount > 0 && m_Inputs[0].IsVisible(); break;
    case kHitBottomOutput:
        present = std::any_of(m_Outputs.begin(), m_Outputs.begin() + m_OutputCount,
                              [](const COutput& output) { return output.GetRole() == CConnector::kRoleBottomOutput; });
        break;
    case kHitInput: present = hasInputs; break;
    // Codes without a case of their own count as outputs up to kHitInput and as inputs from there
    // to the end of the table. Beyond that present stays false, and the table is not read.
    default: present = handle <= kHitInput ? hasOutputs : handle <= kLastCode && hasInputs; break;
    }
    // A wire end over a connector the icon does not have keeps the arrow.
    if (!present)
        return ObjCursor::Arrow;
    return ResourceCursor(kCursorIds[handle - kHitEnable]);
}

// The connector marks hold their own rectangles, so they must be placed again once the body has
// moved.
void CDravexIcon::MoveTo(const CRect& position, IObjectView* view)
{
    CDravexObj::MoveTo(position, view);
    LayoutConnectors();
}

bool CDravexIcon::IntersectsRect(const CRect& rect) const
{
    // The margin of 8 takes in the marks around the body, as in HitTestConnectors.
    return !m_Position.Normalized().Inflated(8).Intersected(rect.Normalized()).IsRectEmpty();
}

// --- small accessors

void CDravexIcon::StorePosition()
{
    m_Record.x = static_cast<std::int16_t>(m_Position.left);
    m_Record.y = static_cast<std::int16_t>(m_Position.top);
}

void CDravexIcon::LoadPosition()
{
    // The record has no size, so the current one is kept.
    m_Position = CRect::FromPointSize({m_Record.x, m_Record.y}, {m_Position.Width(), m_Position.Height()});
}

// Takes the same index as EntryAt, so one number finds both the connector and its record entry.
// The bound is the capacity, not the count in use: a slot past the last input is still returned,
// and an index out of range gives null.
CInput* CDravexIcon::InputAt(int index)
{
    if (index == kTriggerIndex)
        return &m_TriggerInput;
    if (index == kEnableIndex)
        return &m_EnableInput;
    if (index < 0 || index >= IconRecord::kMaxInputs)
        return nullptr;
    return &m_Inputs[static_cast<std::size_t>(index)];
}

InputEntry* CDravexIcon::EntryAt(int index)
{
    if (index == kTriggerIndex)
        return &m_Record.trigger;
    if (index == kEnableIndex)
        return &m_Record.enable;
    // The top-edge entries are part of the record itself, so they exist even when there is no
    // input array.
    if (index < 0 || index >= IconRecord::kMaxInputs || !m_Record.inputs)
        return nullptr;
    return &m_Record.inputs[index];
}

LoggerText CDravexIcon::GetUnits(int outputIndex) const
{
    if (!m_Record.outputs || outputIndex < 0 || outputIndex >= m_OutputCount)
        return {};
    return LoggerText::FromField(m_Record.outputs[outputIndex].units);
}

void CDravexIcon::StoreUnits(OutputEntry& entry, const LoggerText& units)
{
    units.StoreInField(entry.units, entry.units.size());
}

// The dialog is made on the first request and kept until EditProperties drops it. Null is returned
// when the icon has no net or the net's services offer no dialogs.
CIconPropertyDialog* CDravexIcon::GetPropertyDialog(IObjectView* view)
{
    if (!m_PropertyDialog) {
        const CNetDoc* net = GetNet();
        if (const IconPropertyDialogs* dialogs = net ? net->GetServices().propertyDialogs : nullptr)
            m_PropertyDialog = dialogs->Make(*this, view);
    }
    return m_PropertyDialog.get();
}

void CDravexIcon::EditProperties(IObjectView* view)
{
    // A second double click while the dialog runs opens no second one.
    if (m_PropertiesRunning)
        return;
    CIconPropertyDialog* dialog = GetPropertyDialog(view);
    if (!dialog)
        return;
    m_PropertiesRunning = true;
    CNetDoc* net = GetNet();
    // Taken from the whole net, not just this icon, so a change that the dialog makes to another
    // icon counts too.
    const std::vector<std::vector<std::uint8_t>> before = net ? NetFileRecords(*net) : decltype(before){};
    const bool accepted = dialog->Run();
    m_PropertiesRunning = false;
    // Called while the dialog still exists. It is dropped right after, so the next edit builds a
    // new one from the icon as it is then.
    OnPropertiesClosed();
    m_PropertyDialog.reset();
    if (accepted && net) {
        if (NetFileRecords(*net) != before)
            net->setModified(true);
        // The views are refreshed after OK even when the records came out equal; just the modified
        // mark depends on a difference.
        net->updateAllViews(nullptr);
    }
}
