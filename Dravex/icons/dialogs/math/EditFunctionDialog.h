#pragma once
// "Edit Math Function" (an entry of the library) or, in save mode, "Save
// Math Function": the math icon's equation, read-only, saved into the
// library with a comment.

#include "MathLibrary.h"

#include <QDialog>
#include <QString>

class CEditFunctionDialog final : public QDialog {
public:
    enum { IDD = 516 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_FUNCTION = 1001,
        IDC_COMMENT = 1002,
        IDC_PICTURE = 1482,
        IDC_HELP = 57670,
    };
    static constexpr int kMaxChars = 90;
    static constexpr int kPictureResource = 517;
    static constexpr const char* kSaveTitle = "Save Math Function";

    CEditFunctionDialog(QWidget* parent, bool saveMode, const QString& function, const QString& comment = {},
                        CMathLibrary library = CMathLibrary());

    const QString& GetFunction() const { return m_Function; }
    const QString& GetComment() const { return m_Comment; }
    int HelpContext() const { return m_SaveMode ? 131381 : 2091; }

    void accept() override;

protected:

private:
    CMathLibrary m_Library;
    bool m_SaveMode;
    QString m_Function;
    QString m_Comment;
};
