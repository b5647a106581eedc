#pragma once
// "Calibration": the dates of the last calibration and of the next one due,
// and a short comment (item 22). The fields are read-only when the settings
// file's [Hidden] MakeCalControlsReadOnly is non-zero.

#include "ConfigPage.h"
#include "LoggerText.h"

#include <QDate>

#include <cstdint>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

class CCalibrationPage final : public CConfigPage {
public:
    enum ControlId {
        IDC_COMMENTS = 11064,
        IDC_DUE_DATE = 11065,
        IDC_LAST_DATE = 11066,
    };

    explicit CCalibrationPage(CConfigSheet& sheet);

    void LoadFromImage() override;
    bool OnOK() override;
    void OnSetActive() override;
    std::optional<ConfigSection> Section() const override { return ConfigSection::CfgCalib; }
    QString WriteErrorTitle() const override { return QStringLiteral("System Configuration"); }

    // Dates as the fields show them (local time), and back.
    static QString DateText(std::uint32_t seconds);
    static std::optional<std::uint32_t> DateSeconds(const QString& text);

private:
    void ApplyReadOnlySetting();
    std::uint32_t FieldTime(QLineEdit* field, int which);

    QLineEdit* m_LastDate;
    QLineEdit* m_DueDate;
    QPlainTextEdit* m_Comments;
    // What each date field showed when loaded: a field left as it was keeps
    // its time to the second.
    QString m_LoadedText[2];
    // The comments as the image holds them and as the edit showed them: left
    // as shown, they go back with their own bytes.
    LoggerText m_LoadedComments;
    QString m_ShownComments;
};
