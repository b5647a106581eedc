#pragma once
// "Enter Temperature": the calibration page asks the operator for the
// temperature that the reference thermometer reads beside the logger.

#include <QDialog>

class QLineEdit;

class CEnterTemperatureDialog final : public QDialog {
public:
    enum ControlId { IDC_TEMPERATURE = 1001 };
    static constexpr int kTemplateId = 503;

    // On OK the edit's value goes into temperature; a text that is no
    // number keeps the dialog open.
    explicit CEnterTemperatureDialog(float& temperature, QWidget* parent = nullptr);

    void accept() override;

private:
    float& m_Temperature;
    QLineEdit* m_Edit;
};
