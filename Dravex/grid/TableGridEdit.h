#pragma once
// The in-cell editors: Qt widgets the grid lays over the cell being edited.
// The editor decides how editing ends (stored, cancelled or continued in a
// neighbouring cell) and hands the outcome to the grid's FinishEdit when it
// loses the focus. CTableEdit edits ordinary cells over several lines;
// CTableMaskedEdit edits the cells that carry an input mask.

#include "TableInputMask.h"

#include <QLineEdit>
#include <QPlainTextEdit>

class CTableGrid;
class QKeyEvent;

// What both editors share: where editing goes on, whether it is cancelled,
// the last key, and the grid it edits for.
class CTableEditBase {
public:
    virtual ~CTableEditBase() = default;
    void SetGrid(CTableGrid* grid) { m_Grid = grid; }
    CTableGrid* GetGrid() const { return m_Grid; }
    int GetNextCol() const { return m_NextCol; }
    int GetNextRow() const { return m_NextRow; }
    int GetCancel() const { return m_Cancel; }
    int GetContinue() const { return m_Continue; }
    int GetLastKey() const { return m_LastKey; }

protected:
    // The editor's own widget, its text and caret.
    virtual QWidget* editorWidget() = 0;
    virtual QString editorText() const = 0;
    virtual bool caretAtStart() const = 0;
    virtual bool caretAtEnd() const = 0;
    virtual bool allSelected() const = 0;
    virtual void setEditorReadOnly(bool readOnly) = 0;
    // Gives a character to the edit control itself.
    virtual void takeCharacter(int character, QKeyEvent* original) = 0;
    // A typed character after the two validation hooks; the masked editor
    // checks its mask here.
    virtual void typeCharacter(int character, QKeyEvent* original);

    void gridFromParent();
    void resetOutcome();
    // The key handling both editors share; true when the key was used.
    bool handleKey(QKeyEvent* event, bool multiLineEnter);
    // The two OnValidateEdit checks, the source's then the grid's.
    bool validate(int& character);
    void leaveTo(int nextCol, int nextRow, int cont, int cancel);
    void focusLost(QWidget* newFocus);
    bool editedCellReadOnly();
    // The edited cell's type extra bits.
    int editedCellExtra();

    int m_NextCol = 0;
    int m_NextRow = 0;
    int m_Cancel = 0;
    int m_Continue = 0;
    int m_LastKey = 0;
    CTableGrid* m_Grid = nullptr;

private:
    // Set while the editor hands the focus to the grid, until it loses it.
    bool m_Leaving = false;
};

class CTableEdit : public QPlainTextEdit, public CTableEditBase {
public:
    explicit CTableEdit(QWidget* parent);
    // Answers the previous setting.
    int SetAutoSize(int flag);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    QWidget* editorWidget() override { return this; }
    QString editorText() const override { return toPlainText(); }
    bool caretAtStart() const override;
    bool caretAtEnd() const override;
    bool allSelected() const override;
    void setEditorReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void takeCharacter(int character, QKeyEvent* original) override;

private:
    void autoSize();

    int m_AutoSize = 1;
    int m_AutoSizeActive = 0;
};

// The text an editor shows: ours and Qt's text editors, else the widget's
// "text" property.
void TableSetEditorText(QWidget* editor, const QString& text);
// Ours and Qt's text editors, over a mirrored or a plain cell.
void TableSetEditorMirrored(QWidget* editor, bool mirrored);

class CTableMaskedEdit : public QLineEdit, public CTableEditBase {
public:
    explicit CTableMaskedEdit(QWidget* parent);
    // No mask or an empty one leaves the editor unmasked.
    void SetMask(const QString& mask);
    void ApplyMask(const QString& text);
    int IsMaskActive() const { return m_MaskActive; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    QWidget* editorWidget() override { return this; }
    QString editorText() const override { return text(); }
    bool caretAtStart() const override { return cursorPosition() == 0 && !hasSelectedText(); }
    bool caretAtEnd() const override { return cursorPosition() == text().size() && !hasSelectedText(); }
    bool allSelected() const override { return !text().isEmpty() && selectedText() == text(); }
    void setEditorReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void takeCharacter(int character, QKeyEvent* original) override;
    void typeCharacter(int character, QKeyEvent* original) override;

private:
    int m_MaskActive = 0;
    QString m_Mask;
    TableInputMask m_Parsed;
};
