#pragma once
// "Insert Background Image ": the picture behind a display page, shown in a
// preview, and whether it is stretched to the page. A web page's picture
// goes to the logger and is held to 81920 bytes and to a name the logger
// can keep whole; a trending page's picture is neither limited nor
// stretched. The path is taken whole, however long. The caller sets the
// path and the stretch flag before exec() and reads the path and both
// flags after OK.

#include "DialogChores.h"

#include <QDialog>
#include <QString>

class CAnimatedPicture;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CBackgroundImageDialog final : public CInitOnceDialog {
public:
    enum ControlId {
        IDD = 387,
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_BROWSE = 5,
        IDC_ENABLED = 1305,
        IDC_PATH = 1306,
        IDC_PREVIEW = 1307,
        IDC_STRETCH = 1308,
        IDC_NOTE = 1309,
        IDC_HELP = 57670,
    };
    static constexpr qint64 kMaxWebImageBytes = 81920;
    static constexpr const char* kFilter = "Image Files (*.bmp, *.gif, *.jpg)|*.bmp;*.gif;*.jpg|Bitmaps (*.bmp)|*.bmp|"
                                           "GIF Files (*.gif)|*.gif|JPEG Files (*.jpg)|*.jpg||";

    // trendingPage: the dialog serves a trending page (no limit, no stretch).
    explicit CBackgroundImageDialog(bool trendingPage, QWidget* parent = nullptr);

    QString m_PathText;
    bool m_Stretch = false;
    bool m_Enabled = false;

private:
    void OnInitDialog() override;
    void OnEnabledClicked();
    void OnBrowse();
    void OnOK();
    void ShowPreview(const QString& path);

    const bool m_TrendingPage;
    QLabel* m_Note;
    CAnimatedPicture* m_Preview;
    QCheckBox* m_StretchBox;
    QCheckBox* m_EnabledBox;
    QPushButton* m_BrowseButton;
    QLineEdit* m_PathEdit;
};

// A web page's picture goes to the logger under its file name: one the
// logger cannot keep, or not whole, is refused where it is chosen, told in
// a box over parent, rather than at the upload. True when refused.
bool RefusedAsWebPicture(const QString& path, QWidget* parent);

// A filter of the Windows form ("Name|patterns|...||") in Qt's form
// ("Name (patterns);;...").
QString QtFileFilter(const QString& windowsFilter);
