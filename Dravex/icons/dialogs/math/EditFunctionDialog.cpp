#include "EditFunctionDialog.h"

#include "AnimatedPicture.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

CEditFunctionDialog::CEditFunctionDialog(QWidget* parent, bool saveMode, const QString& function,
                                         const QString& comment, CMathLibrary library)
    : QDialog(parent), m_Library(std::move(library)), m_SaveMode(saveMode), m_Function(function), m_Comment(comment)
{
    setWindowTitle(saveMode ? QString::fromLatin1(kSaveTitle) : QStringLiteral("Edit Math Function"));
    auto* picture = plat::ui::withControlId(new CAnimatedPicture(this), IDC_PICTURE);
    if (picture->LoadFromResource(QString::number(kPictureResource), QStringLiteral("GIF"))) {
        picture->SetBackgroundColor(palette().color(QPalette::Button));
        picture->setFixedSize(picture->GetSize());
        picture->Draw();
    }
    auto* functionEdit = plat::ui::withControlId(new QLineEdit(function, this), IDC_FUNCTION);
    functionEdit->setMinimumWidth(360);
    functionEdit->setReadOnly(saveMode);
    auto* commentEdit = plat::ui::withControlId(new QLineEdit(comment, this), IDC_COMMENT);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Function:"), this), 0, 0);
    fields->addWidget(functionEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Comment (optional):"), this), 1, 0);
    fields->addWidget(commentEdit, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(fields, 1);

    QHBoxLayout* buttons = IconDialogButtonRow(*this, [this] { return HelpContext(); });
    if (saveMode)
        static_cast<QPushButton*>(plat::ui::findControl(this, IDC_OK))->setText(QStringLiteral("Save"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Saving: the equation is given, the comment is what the user writes.
    (saveMode ? commentEdit : functionEdit)->setFocus();
}

void CEditFunctionDialog::accept()
{
    plat::ui::DataExchange dx(this, true);
    plat::ui::ddxText(dx, IDC_FUNCTION, m_Function);
    plat::ui::ddvMaxChars(dx, m_Function, kMaxChars);
    plat::ui::ddxText(dx, IDC_COMMENT, m_Comment);
    plat::ui::ddvMaxChars(dx, m_Comment, kMaxChars);
    if (!dx.succeeded())
        return;
    if (m_SaveMode) {
        // The first save makes the library: no section yet is no error.
        const CMathLibrary::SaveResult result = m_Library.Save({m_Function.toStdString(), m_Comment.toStdString()});
        if (result == CMathLibrary::SaveResult::Full) {
            plat::ui::messageBox(QString::fromLatin1(CMathLibrary::kFullText), QString::fromLatin1(kSaveTitle),
                                 plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
            return;
        }
        if (result == CMathLibrary::SaveResult::Failed) {
            plat::ui::messageBox(QString::fromLatin1(CMathLibrary::kNoAccessText), QString::fromLatin1(kSaveTitle),
                                 plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
            return;
        }
    }
    QDialog::accept();
}
