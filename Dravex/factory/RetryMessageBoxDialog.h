#pragma once
// "Production Test": the factory's prompt to the operator, a message with
// OK and Cancel, and Retry when the step can be repeated.

#include <QDialog>
#include <QString>

#include <deque>
#include <vector>

class CRetryMessageBoxDialog final : public QDialog {
public:
    enum ControlId { IDC_OK = 1, IDC_CANCEL = 2, IDC_RETRY = 4, IDC_MESSAGE = 1519 };
    static constexpr int kTemplateId = 540;

    // The caption goes into the title bar; Retry is shown only when offered.
    CRetryMessageBoxDialog(const QString& message, const QString& caption, bool retry, QWidget* parent = nullptr);
};

// The answers of AskOperator: the ids of the buttons.
constexpr int kOperatorOk = CRetryMessageBoxDialog::IDC_OK;
constexpr int kOperatorCancel = CRetryMessageBoxDialog::IDC_CANCEL;
constexpr int kOperatorRetry = CRetryMessageBoxDialog::IDC_RETRY;

// Puts message to the operator in the "Production Test" box (no parent
// window), modally, and answers 1 for OK, 2 for Cancel, 4 for Retry.
int AskOperator(const QString& message, const QString& caption, bool retry);

// While one lives (a test's), AskOperator records each prompt instead of
// showing it and answers from a script; once the script is spent, OK. The
// previous recorder comes back after.
class OperatorPromptRecorder {
public:
    struct Prompt {
        QString message;
        QString caption;
        bool retry;
    };

    OperatorPromptRecorder();
    ~OperatorPromptRecorder();
    OperatorPromptRecorder(const OperatorPromptRecorder&) = delete;
    OperatorPromptRecorder& operator=(const OperatorPromptRecorder&) = delete;

    void ScriptAnswer(int answer) { m_Script.push_back(answer); }
    const std::vector<Prompt>& Prompts() const { return m_Prompts; }

private:
    friend int AskOperator(const QString&, const QString&, bool);
    int Record(Prompt prompt);

    std::vector<Prompt> m_Prompts;
    std::deque<int> m_Script;
    OperatorPromptRecorder* m_Previous;
};
