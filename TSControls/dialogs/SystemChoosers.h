#pragma once
// The system dialogs that the property dialogs use: the colour dialog and
// the font dialog. Programs get Qt's own; a test installs a ChooserRecorder,
// which captures every request and answers it from a script, so that
// nothing in a test blocks on a modal dialog.

#include <QColor>
#include <QFont>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tsc {

// The chosen colour, or nothing when the user cancelled.
std::optional<QColor> ChooseSystemColor(const QColor& initial, QWidget* parent);

struct FontChoice {
    QFont font;
    QColor colour;  // only when the request carried one
};
// The chosen font (and colour when withColour), or nothing on Cancel.
std::optional<FontChoice> ChooseSystemFont(const QFont& initial, const std::optional<QColor>& colour,
                                           QWidget* parent);

class ChooserRecorder {
public:
    ChooserRecorder();
    ~ChooserRecorder();
    ChooserRecorder(const ChooserRecorder&) = delete;
    ChooserRecorder& operator=(const ChooserRecorder&) = delete;

    // Answers of the next colour and font dialogs, in order; once spent,
    // each dialog is cancelled.
    void ScriptColor(std::optional<QColor> answer) { m_colorScript.push_back(answer); }
    void ScriptFont(std::optional<FontChoice> answer) { m_fontScript.push_back(std::move(answer)); }

    std::vector<QColor> ColorRequests() const { return m_colorRequests; }
    struct FontRequest {
        QFont font;
        std::optional<QColor> colour;
    };
    std::vector<FontRequest> FontRequests() const { return m_fontRequests; }
    // Called while a colour dialog is "open", before its answer is given.
    void WhileColorDialogOpen(std::function<void()> action) { m_whileColor = std::move(action); }

private:
    friend std::optional<QColor> ChooseSystemColor(const QColor&, QWidget*);
    friend std::optional<FontChoice> ChooseSystemFont(const QFont&, const std::optional<QColor>&, QWidget*);

    std::deque<std::optional<QColor>> m_colorScript;
    std::deque<std::optional<FontChoice>> m_fontScript;
    std::vector<QColor> m_colorRequests;
    std::vector<FontRequest> m_fontRequests;
    std::function<void()> m_whileColor;
    ChooserRecorder* m_previous;
};

}  // namespace tsc
