#pragma once
// What every display control shares: its hosted instrument, its window, its
// probe point, and its settings document (a VALUES element with one child
// element per setting) that it writes and reads by a list of its settings.

#include "ControlCatalogue.h"
#include "ControlSurface.h"
#include "Instrument.h"
#include "VisualControl.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class CXmlParser;

namespace tsc {

// The catalogue's row of a type; out_of_range for a number it lacks.
const ControlTypeEntry& SetupOfType(int type);

class CInstrumentControl : public CVisualControl {
public:
    explicit CInstrumentControl(const ControlTypeEntry& setup);
    ~CInstrumentControl() override;

    int Create(std::intptr_t parent, unsigned childId) override;
    int MoveTo(int x, int y) override;
    int GetType(int* type) override;
    int GetLengthOfXmlString(int* length) override;
    int LoadFromSettings(const char* text) override;
    int GetLeft() override;
    int GetTop() override;
    int GetWidth() override;
    int GetHeight() override;
    int SetSize(int width, int height) override;
    int SaveExtendedSettingsToFile(const char* path) override;
    int GetXmlSettingsString(char* buffer, int length) override;
    int DisplayProperties(std::intptr_t parent) override;
    int IsResizable(int* flag) override;
    int IsSymmetric(int* flag) override;
    int GetExtendedSettingsStringSize(int* size) override;
    int GetExtendedSettingsString(char* buffer, int length) override;
    int Repaint() override;
    int GetProbePoint(int* probe) override;

    // The settings document; kinds with a document of their own replace
    // both.
    virtual std::string BuildValuesXml();
    virtual int LoadValuesXml(const std::string& text);

    CInstrument* Instrument() const { return m_pInstrument.get(); }
    CControlSurface* Surface() const { return m_pSurface.get(); }
    const ControlTypeEntry& Setup() const { return m_setup; }

    int m_ProbePoint = 0;

protected:
    // A setting kept in another form than its text: what is written (a null
    // get: read, never written) and what reading does with the text (a null
    // set: written, never read).
    struct SettingText {
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };
    using SettingMember = std::variant<int*, double*, std::string*, SettingText>;
    struct Setting {
        const char* name;
        SettingMember member;
    };
    // The kind's settings in document order, after the probe point's.
    void AddSetting(const char* name, SettingMember member) { m_settings.push_back({name, member}); }
    // ProbePoint, ProbePointUnits and ProbePointName at this place among the
    // kind's settings instead of first.
    void AddProbePointSettings();
    // A kind whose document names no probe point.
    void OmitProbePointSettings() { m_probeEntries = ProbeEntries::None; }
    // After the settings are read: puts them into the instrument.
    virtual void ApplySettings() {}
    // Whether the settings document last read had a child of this name (in
    // any letter case).
    bool SettingRead(const char* name) const;
    // The instrument properties of a scale that a kind keeps in settings
    // of its own (its range and auto-scale).
    struct ScaleIds {
        int scaleMin, scaleMax, autoScaleStyle, autoScale;
    };
    // Puts such a scale into the instrument after the property set. With
    // auto-scale the scale widens from where it starts (the property set's,
    // else the range the document names) and the range is read back from
    // it; a fixed scale is the document's range and no longer widens.
    void ApplyScaleSettings(const ScaleIds& ids, double& positionMin, double& positionMax, int autoScaleEnabled);
    // After the instrument is made: the creation defaults of the kind. A kind
    // with size properties has its window sized by what it puts there.
    virtual void PutCreationDefaults() {}
    // Puts each value into the instrument, in order (an id twice where it is
    // put twice).
    void PutInOrder(const std::vector<std::pair<int, InstrumentValue>>& puts);
    // The type the control answers (LEDs and bars change with their settings).
    virtual int CurrentType() const { return m_setup.type; }
    // The instrument property that a Control element's WIDTH or HEIGHT is
    // put to, and that sizes the window when put; 0: the window is sized.
    virtual int SizeProperty(bool width) const;
    // After a Control element has been read whole; the argument tells
    // whether it had a Settings child.
    virtual void ControlElementRead(bool) {}
    // The window Create makes for the control's instrument (or picture);
    // kinds with a window of their own replace it.
    virtual std::unique_ptr<CControlSurface> MakeSurface(const SurfaceRequest& request);

    // For documents of their own: moves into the VALUES element of the
    // text (escaped or not); false when there is none.
    static bool OpenValuesDocument(CXmlParser& xml, const std::string& text);
    // Adds ExtendedSettings with the property set, when the exchange gives
    // one; and loads one into the instrument, which keeps what it had when
    // that fails.
    void AddExtendedSettings(CXmlParser& xml);
    // False when the load failed (the instrument keeps what it had). The
    // LEDs and bar graphs first make the instrument their document names.
    virtual bool LoadExtendedSettings(const std::string& text);
    // The instrument Create makes and its window's caption; the shaped LEDs
    // and the bar graphs change theirs with their form.
    virtual const char* InstrumentName() const { return m_setup.instrument; }
    virtual const char* CaptionText() const { return m_setup.caption; }
    // Makes the instrument again at the window's place and size: the
    // LEDs' and bar graphs' change of form.
    int CreateKeepingPlace(unsigned childId);

    const ControlTypeEntry& m_setup;

private:
    // Saves the instrument's property set through a temporary file.
    std::string extendedSettingsText();
    void instrumentChanged(int dispId);
    void instrumentMethodCalled(int dispId);
    // The name and units of the probe point as registered now.
    std::pair<std::string, std::string> probePointNameAndUnits() const;

    enum class ProbeEntries { First, Listed, None };
    ProbeEntries m_probeEntries = ProbeEntries::First;
    std::vector<Setting> m_settings;
    // The children the last settings document had, as named there.
    std::vector<std::string> m_readSettings;
    std::unique_ptr<CInstrument> m_pInstrument;
    std::unique_ptr<CControlSurface> m_pSurface;
};

}  // namespace tsc
