#pragma once
// The one message-box service. Programs show a QMessageBox; a test installs a
// MessageBoxRecorder, which captures every box and answers from a script, so
// no test ever blocks on a modal box.

#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

namespace plat::ui {

// Button sets, in the order of the Windows MB_ values they stand for.
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class Icon { None, Error, Question, Warning, Information };

// The numbers are those of the Windows IDOK... answers, which callers compare with.
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The answer of pressing Enter on a box of these buttons, unless the box
// names another.
Answer defaultAnswer(Buttons buttons);

// Shows a modal box over parent (or the active window) and answers the button
// pressed. Without a QApplication and a recorder nothing can be shown: the
// text goes to standard error and the default answer is given. So does a box
// with only OK on a platform without a screen (offscreen, minimal) before the
// program has shown a window, as at start-up, where nobody could press it; a
// question still waits for its answer there. defaultButton, one of
// buttons, is the one Enter presses (a question whose Yes replaces a file
// makes it No); without it, defaultAnswer's.
Answer messageBox(const QString& text, const QString& title, Buttons buttons = Buttons::Ok,
                  Icon icon = Icon::None, QWidget* parent = nullptr, std::optional<Answer> defaultButton = {});

// The box messageBox shows, not yet shown: at least as wide as its title
// with the title bar's buttons.
std::unique_ptr<QMessageBox> createMessageBox(const QString& text, const QString& title, Buttons buttons,
                                              Icon icon, QWidget* parent, std::optional<Answer> defaultButton = {});
// The width a title bar needs beside its text (icon and buttons).
inline constexpr int kTitleBarRoom = 140;

// Makes documents put their questions ("Save changes to ...?", a file that
// cannot be opened) as message boxes, unless other prompts are installed.
// Views, document templates and recorders install them.
void installMessageBoxPrompts();

class MessageBoxRecorder {
public:
    struct Box {
        QString title;
        QString text;
        Buttons buttons;
        Icon icon;
        // The button Enter presses, which answers the box once the script is spent.
        Answer defaultButton = Answer::Ok;
    };

    // Installs itself for its lifetime; the previous handler comes back after.
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers for the next boxes, in order; once spent, each box gets the
    // answer of its default button, as Enter gives.
    void scriptAnswer(Answer a);

    std::vector<Box> boxes() const;
    void clear();

private:
    friend Answer messageBox(const QString&, const QString&, Buttons, Icon, QWidget*, std::optional<Answer>);
    Answer record(Box box);

    mutable std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::deque<Answer> m_script;
    MessageBoxRecorder* m_previous;
};

}  // namespace plat::ui
