#pragma once
// The base of every program-net icon. It adds to a drawn object the icon's
// record (the kind's storage), up to 25 data inputs and 24 outputs plus the
// enable and trigger inputs on the top edge, their layout and hit tests,
// the record exchange with its stored big-endian form, the execution-order
// walk, the wiring over the net it is placed in, names and units passed along
// wires, and the message-template helpers. An icon kind supplies its
// record storage, connectors, header fields and tail by overriding the
// virtual operations below; see README.md in this folder.
//
// Connector index convention of every link operation: -3 trigger input, -2
// enable input, -1 nothing, 0 and up the data-input slots (select input
// first when present).

#include "Connector.h"
#include "DravexObj.h"
#include "IconRecord.h"
#include "LoggerText.h"
#include "RecordIo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CIconPropertyDialog;
class CNetDoc;
class IListedIcon;
class QRect;
struct ModulePollResult;
class IWebPageIcon;

class CDravexIcon : public CDravexObj {
public:
    static constexpr int kTriggerIndex = -3;
    static constexpr int kEnableIndex = -2;
    static constexpr int kNoIndex = -1;
    // Text-inheritance flags.
    static constexpr std::uint16_t kNeverInheritUnits = 0x80;
    static constexpr std::uint16_t kKeepSetUnits = 0x04;
    // Hit codes of the connector hit tests.
    static constexpr int kHitBody = 1;
    static constexpr int kHitEnable = 10;
    static constexpr int kHitTrigger = 11;
    static constexpr int kHitSelect = 12;
    static constexpr int kHitOutput = 13;
    static constexpr int kHitBottomOutput = 14;
    static constexpr int kHitInput = 18;
    // Missing-connection bits of CheckConnections.
    static constexpr int kMissingTrigger = 0x01;
    static constexpr int kMissingBottomOutput = 0x02;
    static constexpr int kMissingInputs = 0x04;
    static constexpr int kMissingOutput = 0x08;
    static constexpr int kMissingSelect = 0x10;
    static constexpr int kIsolated = 0x20;
    static constexpr const char* kCircularDependencyText =
        "A circular icon dependency has been found, Net can not be uploaded.";

    CDravexIcon();
    // An icon dropped at rect: normalised and widened by 8 on every side.
    explicit CDravexIcon(const CRect& rect);
    ~CDravexIcon() override;

    // The net the icon is placed in, which its wiring walks; null outside
    // a net, where every walk finds nothing.
    CNetDoc* GetNet() const
    {
        // The net that listed the icon answers without a cast: every wiring
        // step asks.
        return m_pListingDocument && GetDocument() == m_pListingDocument ? m_pListingNet : CastNet();
    }

    // --- operations an icon kind overrides
    virtual int HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                  const CDravexIcon* from);
    virtual InputEntry* GetInputEntries() { return nullptr; }
    virtual OutputEntry* GetOutputEntries() { return nullptr; }
    virtual void SetVariantFlags(std::uint16_t flags) { (void)flags; }
    virtual void CreateConnectors() {}
    virtual void InitRecord();
    virtual void RebuildConnectors();
    // The missing-connection bits; wholly unconnected set when nothing at all is wired.
    virtual int CheckConnections(bool& whollyUnconnected);
    virtual void InheritSourceText(CDravexIcon* source, int outputIndex);
    // The kind's header fields after the common header, in both directions;
    // answers the header length (70 plus the fields).
    virtual int ConvertRecordHeader(RecordIo& io) = 0;
    // The kind's tail; answers its length.
    virtual int ExchangeTail(RecordIo& io) { (void)io; return 0; }
    // A text the icon shows in place of its name (a note's): the logger's text.
    virtual LoggerText CopyText() const { return {}; }
    virtual void OnPropertiesClosed() {}
    // Sample-rate clocks pass a revisited mark in the execution-order walk.
    virtual bool IsSampleRateClock() const { return false; }
    // Logic gates keep only their wired inputs when compacted.
    virtual bool IsLogicGate() const { return false; }
    // The bitmap resource the icon is drawn from: its palette type id,
    // unless the kind switches to another picture.
    virtual int GetDisplayTypeId() const { return m_PaletteTypeId; }

    // --- what the net's compile, file and queries ask of a kind; the net
    // names no kind of its own
    // The icon holding the net's own settings (one per net): ordered first,
    // stored first, it names a net read back from a logger and carries the
    // logger model word and the net's path.
    virtual bool HoldsNetSettings() const { return false; }
    // In the net image however it is wired.
    virtual bool IsAlwaysAccepted() const { return false; }
    // Ordered after the clocks, before the rest of the net.
    virtual bool IsOrderedAfterClocks() const { return false; }
    // Where the compile's ordering starts the icon when it is ordered ahead
    // of the rest (the net's settings, clocks, what follows the clocks):
    // the common walk from its sources unless the kind has its own.
    virtual void StartExecutionOrder() { AssignExecutionOrder(); }
    // Some time of the icon is in milliseconds (the net's clock mode).
    virtual bool UsesMilliseconds() const { return false; }
    // The model word of the net's logger; 0 for an icon without one.
    virtual std::uint32_t GetLoggerModelWord() const { return 0; }
    // The model word follows the model of the icon's net; false when it stays.
    virtual bool SetLoggerModelWord() { return false; }
    // The path the net was saved to, as the icon keeps it (the settings
    // icon, cut to what its record holds); empty for an icon without one.
    virtual const std::string& GetNetFilePath() const
    {
        static const std::string kNone;
        return kNone;
    }
    virtual void SetNetFilePath(const std::string& path) { (void)path; }
    // What a module-bus poll found (every slot's status, the modules present).
    virtual void StoreModulePoll(const ModulePollResult& bus) { (void)bus; }
    // The web page the icon carries; null for an icon without one.
    virtual IWebPageIcon* GetWebPage() { return nullptr; }
    // The icon's place in the net's memory or probe point list; null for
    // an icon in neither.
    virtual IListedIcon* GetListedIcon() { return nullptr; }
    // The icon was added to a net (placed, read from a file, pasted).
    virtual void JoinedNet() {}
    // The icon was cut or deleted from its net.
    virtual void LeftNet() {}
    // The icon was read from the saved icon file at path ("Add Saved
    // Icons"): the links of the net it was saved from mean nothing here, and
    // every one is cleared unless the kind lets go of them its own way.
    virtual void TakeFromSavedFile(const std::string& path);

    // The icon was read from a stored record into net (a net file, a net
    // read back from a logger, a paste), before it is listed there.
    virtual void OnReadIntoNet(CNetDoc& net) { (void)net; }
    // What the compile asks of an icon in the net image, after its channel
    // checks passed, for a logger of that type byte (0 the VE family): false
    // after adding check errors (or showing a box) when the icon cannot go
    // to that logger.
    virtual bool CheckForUpload(CNetDoc& net, std::uint8_t loggerType)
    {
        (void)net;
        (void)loggerType;
        return true;
    }

    // --- the property dialog
    // The dialog its net's registry holds for the icon's kind, made when
    // none is open and kept by the icon while it is; null when the kind has
    // none, or the icon is in no net that was handed dialogs.
    CIconPropertyDialog* GetPropertyDialog(IObjectView* view);
    // Runs the property dialog modally over view; OnPropertiesClosed
    // follows either way, then the dialog is deleted. On OK the net's views
    // are repainted, and the net is marked changed when what its file holds
    // of its icons is no longer byte for byte what it was.
    void EditProperties(IObjectView* view);
    void EditProperties() override { EditProperties(nullptr); }
    // A double click: the property dialog.
    void OnOpen(IObjectView* view) override { EditProperties(view); }

    // --- drawn-object operations
    void Draw(QPainter& painter) override;
    ObjCursor GetHandleCursor(int handle) const override;
    void MoveTo(const CRect& position, IObjectView* view) override;
    bool IntersectsRect(const CRect& rect) const override;
    void Remove() override;
    // The marks, name and units beside the body and the wires the icon draws.
    CRect GetDrawnExtent() const override;
    // The wires the icon's consumers draw to it.
    std::vector<CRect> GetDependentExtents() const override;
    // The icons wired to this one's outputs.
    std::vector<const CDravexObj*> GetDependentObjects() const override;
    // The tool tip names the icon.
    int GetToolTipId() const override { return m_Record.id; }

    // --- set-up
    // name: the kind's default name as the program writes it, which the
    // record's name and the kind's name take.
    void SetupIcon(int x, int y, int dataInputs, int outputs, InputEntry* inputEntries, OutputEntry* outputEntries,
                   std::uint16_t recordType, bool triggerVisible, bool enableVisible, bool selectInput,
                   const std::string& name);
    void SetupFromRecord(bool triggerVisible, bool enableVisible, bool selectInput);
    void PrepareEntries(int dataInputs, int outputs, bool selectInput);
    void ClearRecord();
    void CreateStandardConnectors(bool inputs, std::uint32_t signalType, bool two, bool four);
    static CPoint GetConnectorAnchor(int i, int n, int role);

    // --- layout and hit tests
    // The body: 32 wide about the icon's centre, 32 high per row of four connectors.
    virtual CRect BodyRect() const;
    // Where the text of CopyText is drawn, in place of the name: below the body.
    QRect NoteTextRect() const;
    void LayoutConnectors();
    int HitTestConnectors(CPoint point);
    CConnector* GetHitConnector() const { return m_pHitConnector; }
    void ClearHitConnector() { m_pHitConnector = nullptr; }

    // --- record
    // Converts between the icon and its stored record. Answers the record
    // length, or -1 when a stored record is malformed (counts beyond the
    // connector slots, fields past the buffer, a length field that
    // disagrees with what was read) or the buffer is too small to write.
    // Written full, it is the record a net file and the clipboard hold;
    // else the compact one of the net image (RecordIo::CompactWriter).
    int ExchangeRecord(bool reading, std::span<std::uint8_t> buffer, bool full);
    // The icon's whole record as a net file holds it, of its own length;
    // empty when it cannot be written.
    std::vector<std::uint8_t> NetFileRecord();
    int ReadRecord(std::span<const std::uint8_t> stored);
    void ConvertCommonHeader(RecordIo& io);
    // The configuration word of the net whose records are being read, once
    // the reader met the net's settings icon (records of older nets are read
    // by it); none outside a net's reading.
    static std::optional<std::uint32_t> GetReadingConfigWord();
    static void SetReadingConfigWord(std::optional<std::uint32_t> word);
    static void ExchangeInputEntry(RecordIo& io, InputEntry& entry);
    static void ExchangeOutputEntry(RecordIo& io, OutputEntry& entry);
    IconRecord& GetRecord() { return m_Record; }
    const IconRecord& GetRecord() const { return m_Record; }
    std::uint16_t GetId() const { return m_Record.id; }
    std::uint16_t GetRecordType() const { return m_Record.RecordType(); }

    // --- execution order
    // Numbers the icon after its sources, walking to them first.
    void AssignExecutionOrder();
    void ResetExecutionOrder() { m_ExecutionOrder = -1; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void ClearVisitMark() { m_VisitMark = 0; }

    // --- wiring over the icon's net
    void ClearLink(int index);
    void LinkFrom(CDravexIcon* source);
    void RelinkOutput(int outputIndex);
    // The last input of the next consumer icon that names this icon and
    // output; position counts the consumers looked at (start it at 0).
    CConnector* FindNextConsumer(const COutput* output, std::size_t& position, int* inputIndex = nullptr);
    // An icon of this icon's net; mode 0: by id; mode 1: by palette type id.
    CDravexIcon* FindIcon(int mode, int key) const;
    void RefreshWireEnds();
    // The adaptive inputs take their types again from the outputs they are
    // wired to (after a net is read).
    void AdaptSignalTypes();
    void CompactInputs();
    int GetMissingConnections(bool& whollyUnconnected, bool triggerRequired, bool selectRequired,
                              int minimumLinked, bool outputsRequired, bool isolatedAllowed);

    // --- names and units: the logger's text (the record keeps 20
    // characters of the name, 8 of each output's units)
    void SetName(const LoggerText& name);
    const LoggerText& GetName() const { return m_Name; }
    // The kind's name as the program writes it (plain ASCII); the default
    // name a placed icon's record takes.
    const std::string& GetKindName() const { return m_KindName; }
    LoggerText GetUnits(int outputIndex) const;
    // Stores units in an output entry's field: at most 8 characters.
    static void StoreUnits(OutputEntry& entry, const LoggerText& units);

    // --- message templates
    static int ParseFormatSpec(const char*& text, std::string& output, bool numeric, int inputNumber, int& width,
                               int& decimals);
    std::string ExpandTextTemplate(std::string_view text, bool toEnd, int inputNumber, int width, int decimals,
                                   bool numeric) const;
    static std::string ValueField(bool numeric, int width, int decimals);
    static int ExchangeString(RecordIo& io, std::string& text, int maximum, bool pad);
    static int ExchangeString(RecordIo& io, LoggerText& text, int maximum, bool pad);

    // --- small accessors
    void StorePosition();
    void LoadPosition();
    void SetDeletable(bool deletable) { m_Deletable = deletable; }
    int GetPaletteTypeId() const { return m_PaletteTypeId; }
    int GetSelectInputCount() const { return m_SelectInputCount; }
    int GetDataInputCount() const { return m_DataInputCount; }
    int GetOutputCount() const { return m_OutputCount; }
    std::uint16_t GetTextFlags() const { return m_TextFlags; }
    bool HasVariableInputs() const { return m_VariableInputs; }
    CInput& GetTriggerInput() { return m_TriggerInput; }
    CInput& GetEnableInput() { return m_EnableInput; }
    CInput& GetDataInput(int slot) { return m_Inputs[static_cast<std::size_t>(slot)]; }
    COutput& GetOutput(int index) { return m_Outputs[static_cast<std::size_t>(index)]; }
    // Every source id the icon's inputs name (enable, trigger, data).
    template <typename F>
    void ForEachSource(F&& f);
    // The connector of a link index (-3, -2, 0 and up); null for -1.
    CInput* InputAt(int index);
    InputEntry* EntryAt(int index);

protected:
    // Every input entry of the record with its index: enable, trigger, data.
    template <typename F>
    void ForEachInput(F&& f);
    void SetLinkKinds();
    // The signal types of an input and its source output adapt to each other.
    void AdaptAlongWire(CInput& input, InputEntry& entry);
    void ClearAllLinks();
    void MakeTopEdgeInputs(bool triggerVisible, bool enableVisible, bool selectInput);
    // One more, empty data input when every one is wired and the list may grow.
    bool GrowSpareInput();
    // The execution-order walk from the enable and trigger sources alone
    // (a sample-rate clock's start).
    void AssignExecutionOrderFromTopEdge();

    IconRecord m_Record;
    // The execution-order walk reads these beside the record's links: kept
    // together, a walk down a large net pulls few cache lines per icon.
    int m_ExecutionOrder = -1;
    int m_VisitMark = 0;
    // The icon's place in the table the net's ordering walks (CNetDoc::OrderIcons).
    int m_OrderNode = -1;
    // The net listing the icon, set and cleared by that net.
    CNetDoc* m_pListingNet = nullptr;
    const CDravexDoc* m_pListingDocument = nullptr;
    std::uint16_t m_TextFlags = 0;
    int m_PaletteTypeId = 0;
    CConnector* m_pHitConnector = nullptr;
    int m_SelectInputCount = 0;
    int m_DataInputCount = 0;
    int m_OutputCount = 0;
    int m_MinDataInputs = 1;
    int m_MaxDataInputs = 0;
    bool m_VariableInputs = false;
    LoggerText m_Name;
    std::string m_KindName;
    CInput m_TriggerInput;
    CInput m_EnableInput;
    std::array<CInput, IconRecord::kMaxInputs> m_Inputs;
    std::array<COutput, IconRecord::kMaxOutputs> m_Outputs;

private:
    friend class CNetDoc;
    CNetDoc* CastNet() const;
    struct IconOrderGraph;
    void WalkExecutionOrderFrom(bool topEdgeOnly);
    std::unique_ptr<CIconPropertyDialog> m_PropertyDialog;
    bool m_PropertiesRunning = false;
};

template <typename F>
void CDravexIcon::ForEachSource(F&& f)
{
    ForEachInput([&](int, CInput&, InputEntry& entry) {
        if (entry.sourceId != 0)
            f(entry.sourceId);
    });
}

template <typename F>
void CDravexIcon::ForEachInput(F&& f)
{
    f(kEnableIndex, m_EnableInput, m_Record.enable);
    f(kTriggerIndex, m_TriggerInput, m_Record.trigger);
    const int count = m_SelectInputCount + m_DataInputCount;
    for (int i = 0; i < count && m_Record.inputs; ++i)
        f(i, m_Inputs[static_cast<std::size_t>(i)], m_Record.inputs[i]);
}
