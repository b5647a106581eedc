#pragma once
// What the net upload and download dialogs share: a busy animation (its
// place later taken by the warning icon), the status text, the progress bar
// that follows the transfer, one button that ends the dialog whatever it
// says ("Cancel", "&Done" or "Close") and Help, which F1 opens too.

#include "CommsDialog.h"
#include "NetDialogMessages.h"

#include <cstdint>
#include <memory>

class CAnimatedPicture;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class ThrottledProgress;

class CNetTransferDialog : public CCommsDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_PROGRESS = 1350,
        IDC_STATUS = 1412,
        IDC_ANIMATION = 1475,
        IDC_WARNING_ICON = 1480,
        IDC_HELP = 57670,
    };

    const QString& GetStatus() const { return m_status; }
    // Where the progress stands (the bar shows it shortly after).
    int GetProgress() const;

protected:
    CNetTransferDialog(const QString& title, int helpContext, QWidget* parent);
    ~CNetTransferDialog() override;

    // A widget of the derived dialog below the progress bar.
    void AddBelowProgress(QWidget* widget);
    // The animation of the program's GIF resource playing, the status shown,
    // progress 0 of 100, the button "Cancel".
    void StartBusy(int animationResource, const QString& status);
    // The warning icon in the animation's place, no progress bar, "Close".
    void ShowFailed();
    void ShowDone(const QString& status);
    void StopAnimation();
    void ShowStatus(const QString& status);
    void SetProgressRange(int upper);
    void SetProgress(int position);
    void Post(std::uint32_t message);


private:
    void OnHelp();

    QString m_Title;
    int m_HelpContext;
    QString m_status;
    CAnimatedPicture* m_Animation;
    QLabel* m_StatusText;
    QProgressBar* m_Progress;
    std::unique_ptr<ThrottledProgress> m_ProgressShown;
    QLabel* m_WarningIcon;
    QPushButton* m_OkButton;
    QVBoxLayout* m_Layout;
};
