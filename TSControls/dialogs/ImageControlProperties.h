#pragma once
// The image control's picture: its file, chosen while a page is designed,
// and a preview. On a live page the picture is the page viewer's copy in
// its picture cache, shown read-only.

#include "PropertyDialog.h"

#include <QString>

class CAnimatedPicture;

namespace tsc {

class CImageControlProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2045;
    static constexpr int IDC_BROWSE = 2072;
    static constexpr int IDC_FILE = 2073;
    static constexpr int IDC_PREVIEW = 2074;

    // The open-file dialog's filter.
    static const QString kFilter;

    CImageControlProperties(QWidget* parent, CControlsApp& app);

    void OnOK() override;
    void OnBrowse();
    CAnimatedPicture* Preview() const { return m_pPreview; }

    QString m_strFilename;

    // "FileCache/" and the base name and extension of a path written with
    // either separator.
    static QString CachedPictureName(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadPreview();

    CAnimatedPicture* m_pPreview;
    bool m_bInitialized = false;
};

}  // namespace tsc
