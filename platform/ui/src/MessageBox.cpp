/*
 * Asks the user through modal message boxes and turns the button pressed into an Answer.
 * messageBox first settles the answer Enter gives, then takes one of three ways: an installed
 * MessageBoxRecorder answers, a box that cannot be shown or pressed goes to stderr, or a
 * QMessageBox runs. Recorders are reached through one global pointer and nest, so they must end in
 * the reverse order of their creation. The document prompts go through messageBox too, so a
 * recorder also catches those.
 */
#include "plat/ui/MessageBox.h"

#include "plat/ui/Document.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace plat::ui {
namespace {

// The innermost recorder, or null when boxes are really shown. The pointer does not own it.
std::atomic<MessageBoxRecorder*> g_messageBoxRecorder{nullptr};

QMessageBox::StandardButtons standardButtons(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton standardButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The button Enter presses: the one asked for when the box has it.
Answer enterAnswer(Buttons b, std::optional<Answer> wanted)
{
    // For example, Yes asked of an OkCancel box is not among its buttons, so Enter gives that
    // set's own default, Ok.
    return wanted && standardButtons(b).testFlag(standardButton(*wanted)) ? *wanted : defaultAnswer(b);
}

QMessageBox::Icon boxIcon(Icon i)
{
    switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A program on a platform that shows nothing (offscreen, minimal) that has
// shown no window yet, as at start-up: nobody sees it or could press a box.
bool nobodyToPress()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        return false;
    // Hidden windows do not count, and with no windows at all none_of is true.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

Answer answerOf(int button, Buttons buttons, Answer enter)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default:
        // Closed without a button: Cancel where there is one, as Windows does.
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        // These sets have no Cancel to fall back on, so the Enter answer stands in: a YesNo box
        // whose default is No yields No here.
        if (buttons == Buttons::YesNo || buttons == Buttons::AbortRetryIgnore)
            return enter;
        return Answer::Cancel;
    }
}

}  // namespace

// The answer for Enter when the caller names none, or one the box lacks: the first button of the
// set. Ok and OkCancel both take the default branch.
Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    default: return Answer::Ok;
    }
}

Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon, QWidget* parent,
                  std::optional<Answer> defaultButton)
{
    // Settled before the ways part, because the recorder, the stderr path and the shown box all
    // use the same Enter answer.
    const Answer enter = enterAnswer(buttons, defaultButton);
    if (MessageBoxRecorder* r = g_messageBoxRecorder.load(std::memory_order_acquire))
        return r->record({title, text, buttons, icon, enter});

    // The order of the tests matters: nobodyToPress asks the application for its windows, so it
    // runs only once a QApplication is known to exist. A box that offers a choice is still shown
    // on an offscreen platform; only an Ok box is skipped there.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || (buttons == Buttons::Ok && nobodyToPress())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return enter;
    }

    // Without a parent, the active window becomes the owner; if there is none either, the box
    // stands alone.
    const std::unique_ptr<QMessageBox> box =
        createMessageBox(text, title, buttons, icon, parent ? parent : QApplication::activeWindow(), enter);
    return answerOf(box->exec(), buttons, enter);
}

// Builds the box without running it. The caller owns the result even when parent is set, and must
// release it before the parent is destroyed, since a Qt parent deletes its children.
std::unique_ptr<QMessageBox> createMessageBox(const QString& text, const QString& title, Buttons buttons, Icon icon,
                                              QWidget* parent, std::optional<Answer> defaultButton)
{
    auto box = std::make_unique<QMessageBox>(boxIcon(icon), title, QString(), standardButtons(buttons), parent);
    // A box tells its text as written: a name holding "<b>" or "&lt;" is no
    // markup, whatever Qt would guess of it.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setDefaultButton(standardButton(enterAnswer(buttons, defaultButton)));
    // The box is as wide as its title needs, with room for the title bar's
    // icon and buttons: a short text must not cut a long title. The box
    // sizes itself to its layout, so the width goes in as a spacer.
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int width = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarRoom;
    // The spacer takes a new row below the existing ones and spans all columns, so it forces the
    // width while asking for no height. The layout owns it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

// Takes the place of the recorder in force and remembers it. The prompts are installed here so
// that a document's questions reach messageBox, unless other prompts are already set.
MessageBoxRecorder::MessageBoxRecorder() : m_previous(g_messageBoxRecorder.exchange(this, std::memory_order_acq_rel))
{
    installMessageBoxPrompts();
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Restores the remembered recorder without looking at the current one. With A made before B,
    // ending B brings back A, and ending A brings back what was there before.
    g_messageBoxRecorder.store(m_previous, std::memory_order_release);
}

// Answers are used oldest first, one for each box, and are not checked against the buttons that
// box has.
void MessageBoxRecorder::scriptAnswer(Answer a)
{
    std::lock_guard g(m_mutex);
    m_script.push_back(a);
}

// Returns a copy made under the lock, so the caller can read it while other boxes are being
// recorded.
std::vector<MessageBoxRecorder::Box> MessageBoxRecorder::boxes() const
{
    std::lock_guard g(m_mutex);
    return m_boxes;
}

// Drops unused scripted answers along with the recorded boxes.
void MessageBoxRecorder::clear()
{
    std::lock_guard g(m_mutex);
    m_boxes.clear();
    m_script.clear();
}

// Keeps the box and takes the next scripted answer, or the Enter answer once the script is empty.
// With only No scripted, two YesNoCancel boxes with no default named get No, then Yes.
Answer MessageBoxRecorder::record(Box box)
{
    std::lock_guard g(m_mutex);
    // Read before the box is moved into the list.
    const Answer enter = box.defaultButton;
    m_boxes.push_back(std::move(box));
    if (m_script.empty())
        return enter;
    const Answer a = m_script.front();
    m_script.pop_front();
    return a;
}

namespace {

class MessageBoxPrompts final : public DocumentPrompts {
public:
    SaveAnswer askSaveChanges(const QString& name) override
    {
        // Closing the box without a button gives Cancel. Where there is no QApplication,
        // messageBox returns the Enter answer, which is Yes here.
        switch (messageBox(QStringLiteral("Save changes to %1?").arg(name), QString(), Buttons::YesNoCancel,
                           Icon::Warning)) {
        case Answer::Cancel: return SaveAnswer::Cancel;
        case Answer::No: return SaveAnswer::No;
        default: return SaveAnswer::Yes;
        }
    }
    void tellCannotOpen(const QString& path) override
    {
        messageBox(QStringLiteral("%1\nCannot open this file.").arg(path), QStringLiteral("Open File"), Buttons::Ok,
                   Icon::Warning);
    }
};

}  // namespace

void installMessageBoxPrompts()
{
    // Static because Document is given its address, which must stay valid after this call.
    static MessageBoxPrompts prompts;
    if (!Document::prompts())
        Document::setPrompts(&prompts);
}

}  // namespace plat::ui
