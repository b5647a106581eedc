#pragma once
// A dialog whose OnInitDialog runs once, at its first show, as the dialogs
// of the programs set themselves up: before the dialog is placed over its
// parent (for one that sizes itself then), after it, or a moment after it
// is up (for one that opens another window then).

#include <QDialog>

class QShowEvent;

namespace plat::ui {

class InitOnceDialog : public QDialog {
public:
    enum class InitAt { kBeforePlacing, kAfterShow, kOnceUp };

protected:
    explicit InitOnceDialog(QWidget* parent, InitAt at = InitAt::kAfterShow) : QDialog(parent), m_InitAt(at) {}
    virtual void OnInitDialog() = 0;
    void showEvent(QShowEvent* event) override;

private:
    InitAt m_InitAt;
    bool m_Initialised = false;
};

}  // namespace plat::ui
