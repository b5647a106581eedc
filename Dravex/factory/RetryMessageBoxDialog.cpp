/*
 * Puts a message to the operator and returns the answer as a button id, or hands it to a recorder
 * that answers in the operator's place. AskOperator chooses by g_PromptRecorder, which is null
 * when no recorder lives. Recorders link back through m_Previous and nest like a stack, so they
 * must be destroyed in the reverse order of their creation.
 */
#include "RetryMessageBoxDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

OperatorPromptRecorder* g_PromptRecorder = nullptr;

}  // namespace

CRetryMessageBoxDialog::CRetryMessageBoxDialog(const QString& message, const QString& caption, bool retry,
                                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* text = new QLabel(message, this);
    text->setWordWrap(true);
    text->setMinimumWidth(260);
    plat::ui::setControlId(text, IDC_MESSAGE);

    // Each button ends the dialog with its own id, which exec() then returns to AskOperator.
    const auto [ok, cancel, again] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(IDC_OK, [this] { done(IDC_OK); }),
               plat::ui::CancelButton(IDC_CANCEL, [this] { done(IDC_CANCEL); }),
               {.text = QStringLiteral("Retry"), .id = IDC_RETRY, .own = [this] { done(IDC_RETRY); }}});
    again->setVisible(retry);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(again);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
}

int AskOperator(const QString& message, const QString& caption, bool retry)
{
    if (g_PromptRecorder)
        return g_PromptRecorder->Record({message, caption, retry});
    CRetryMessageBoxDialog dialog(message, caption, retry);
    const int answer = dialog.exec();
    // Closing the box from its title bar or with Escape is Cancel.
    return answer == kOperatorOk || answer == kOperatorRetry ? answer : kOperatorCancel;
}

OperatorPromptRecorder::OperatorPromptRecorder() : m_Previous(g_PromptRecorder)
{
    g_PromptRecorder = this;
}

OperatorPromptRecorder::~OperatorPromptRecorder()
{
    g_PromptRecorder = m_Previous;
}

int OperatorPromptRecorder::Record(Prompt prompt)
{
    m_Prompts.push_back(std::move(prompt));
    // With 4 and 2 scripted, the first prompt is answered Retry, the second Cancel, and the third
    // and later ones OK.
    if (m_Script.empty())
        return kOperatorOk;
    const int answer = m_Script.front();
    m_Script.pop_front();
    return answer;
}
