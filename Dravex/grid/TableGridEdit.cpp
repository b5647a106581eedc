/*
 * Turns keys and focus changes in an in-cell editor into the outcome of an edit. On gaining focus
 * an editor finds its grid, reads the edited cell and clears the last outcome. Each key press then
 * goes to handleKey, which uses it up, moves on through leaveTo, or returns false so that Qt's own
 * edit control handles it. Leaving means giving the focus to the grid's cell area: the focus-out
 * handler calls focusLost, which passes the text and the stored outcome to FinishEdit. The outcome
 * fields must therefore be set before the focus moves.
 */
#include "TableGridEdit.h"

#include "TableGrid.h"
#include "TableGridInput.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include <algorithm>
#include <climits>

void TableSetEditorText(QWidget* editor, const QString& text)
{
    // A null editor fails both casts and is skipped. On another widget, setProperty fills a
    // declared "text" property or, if there is none, adds a dynamic one that displays nothing.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
    else if (editor != nullptr)
        editor->setProperty("text", text);
}

void TableSetEditorMirrored(QWidget* editor, bool mirrored)
{
    // A mirrored editor keeps left-to-right reading ("-5" never turns into
    // "5-"); its text starts at the leading edge, which is then the right.
    const Qt::Alignment side = mirrored ? Qt::AlignRight : Qt::AlignLeft;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        plain->setLayoutDirection(Qt::LeftToRight);
        // defaultTextOption answers a copy, so the change takes effect once it is set back on the
        // document.
        QTextOption option = plain->document()->defaultTextOption();
        option.setAlignment(side);
        plain->document()->setDefaultTextOption(option);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setLayoutDirection(Qt::LeftToRight);
        // setAlignment replaces both axes at once; the vertical bits are carried over so that only
        // the side changes.
        line->setAlignment(side | (line->alignment() & Qt::AlignVertical_Mask));
    }
}

// --- what both editors share ---

void CTableEditBase::gridFromParent()
{
    if (m_Grid != nullptr)
        return;
    // A grid already set is kept. Otherwise the nearest CTableGrid ancestor is taken, and with
    // none m_Grid stays null, which the key and focus handlers check for.
    for (QWidget* w = editorWidget()->parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* grid = dynamic_cast<CTableGrid*>(w)) {
            m_Grid = grid;
            return;
        }
}

// Forgets the last key and the cancel and continue flags, so that an earlier edit's Escape cannot
// cancel the next one. The next column and row keep their values.
void CTableEditBase::resetOutcome()
{
    m_LastKey = 0;
    m_Cancel = 0;
    m_Continue = 0;
}

bool CTableEditBase::editedCellReadOnly()
{
    CTableCell cell;
    m_Grid->GetCell(m_Grid->GetEditCol(), m_Grid->GetEditRow(), cell);
    return cell.GetReadOnly() != 0;
}

int CTableEditBase::editedCellExtra()
{
    CTableCell cell;
    m_Grid->GetCell(m_Grid->GetEditCol(), m_Grid->GetEditRow(), cell);
    return cell.IsPropertySet(CELLPROP_CELLTYPEEX) ? cell.GetCellTypeEx() : 0;
}

// Asks the data source first, then the grid; a 0 from either refuses the character. The grid is
// asked about what the source left in typed: if the source turns "a" (97) into "A" (65), the grid
// sees 65. Needs a non-null m_Grid, which handleKey ensures.
bool CTableEditBase::validate(int& character)
{
    const int column = m_Grid->GetEditCol();
    const int row = m_Grid->GetEditRow();
    QChar typed(static_cast<char16_t>(character));
    if (m_Grid->GetSheet()->m_DataSource->OnValidateEdit(column, row, editorWidget(), typed) == 0)
        return false;
    character = typed.unicode();
    return m_Grid->OnValidateEdit(column, row, editorWidget(), character) != 0;
}

void CTableEditBase::typeCharacter(int character, QKeyEvent* original)
{
    takeCharacter(character, original);
}

// The outcome is stored first because setFocus can run focusOutEvent, and with it focusLost and
// FinishEdit, before it returns.
void CTableEditBase::leaveTo(int nextCol, int nextRow, int cont, int cancel)
{
    m_NextCol = nextCol;
    m_NextRow = nextRow;
    m_Continue = cont;
    m_Cancel = cancel;
    // The grid takes the focus, which ends the edit; where no focus change
    // is seen (the window is not active) the editor ends it itself.
    m_Leaving = true;
    QWidget* area = m_Grid->GetCellArea();
    area->setFocus(Qt::OtherFocusReason);
    // focusLost clears m_Leaving, so a flag still set means that no focus-out came. The test keeps
    // the edit from being finished twice.
    if (m_Leaving)
        focusLost(area);
}

bool CTableEditBase::handleKey(QKeyEvent* event, bool multiLineEnter)
{
    if (m_Grid == nullptr)
        return false;
    m_Grid->NoteInputModifiers(event->modifiers());
    const int key = TableGridKeyOf(*event);
    const int column = m_Grid->GetEditCol();
    const int row = m_Grid->GetEditRow();
    // Qt reports Shift+Tab as Key_Backtab, which therefore counts as shifted whatever the
    // modifiers say.
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0 || event->key() == Qt::Key_Backtab;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    m_LastKey = key;
    switch (key) {
    // From column 3, Tab asks for column 4 and Shift+Tab for column 2. The target is not checked
    // against the sheet's bounds here; it goes to FinishEdit as it is.
    case GRIDKEY_TAB: leaveTo(shift ? column - 1 : column + 1, row, 1, 0); return true;
    case GRIDKEY_RETURN:
        if (ctrl && multiLineEnter) {
            // A line break in a cell of several lines.
            int character = 10;
            if (validate(character))
                takeCharacter(character, nullptr);
            return true;
        }
        leaveTo(column, row + 1, 1, 0);
        return true;
    case GRIDKEY_DOWN: leaveTo(column, row + 1, 1, 0); return true;
    case GRIDKEY_UP: leaveTo(column, row - 1, 1, 0); return true;
    case GRIDKEY_LEFT:
        // Within the text, or with a selection, the key stays with Qt and moves the caret; the
        // cell is left only from the very start.
        if (!caretAtStart())
            return false;
        leaveTo(column - 1, row, 1, 0);
        return true;
    case GRIDKEY_RIGHT:
        // Focus-in selects the whole text, so Right pressed straight after entering moves to the
        // next cell, while Left first drops the selection.
        if (!caretAtEnd() && !allSelected())
            return false;
        leaveTo(column + 1, row, 1, 0);
        return true;
    case GRIDKEY_ESCAPE: leaveTo(m_NextCol, m_NextRow, 0, 1); return true;
    case GRIDKEY_DELETE: {
        // Delete is validated as character 127. When allowed, false is returned and Qt does the
        // deleting; when refused, true uses the key up.
        int character = 127;
        return !validate(character);
    }
    default: break;
    }
    int character = TableGridCharOf(*event);
    if (character == 0)
        return false;
    // From here the last key is the character's code and no longer the key's.
    m_LastKey = character;
    // Tab, carriage return and escape codes that get this far are used up without being validated
    // or inserted.
    if (character == 9 || character == 13 || character == 27)
        return true;
    if (validate(character))
        typeCharacter(character, event);
    return true;
}

void CTableEditBase::focusLost(QWidget* newFocus)
{
    m_Leaving = false;
    if (m_Grid == nullptr)
        return;
    // Undoes the read-only state that focus-in took from the cell.
    setEditorReadOnly(false);
    CTableGrid* grid = m_Grid;
    // With this option on, losing the focus to nothing or to a widget outside the grid cancels the
    // edit. A move to the grid or one of its descendants leaves m_Cancel as it was.
    if (grid->GetCancelEditOnFocusLoss() != 0 &&
        (newFocus == nullptr || (newFocus != grid && !grid->isAncestorOf(newFocus))))
        m_Cancel = 1;
    if (newFocus != grid)
        grid->OnKillFocus(GRIDSECTION_AREA, newFocus);
    else
        grid->GetCellArea()->setFocus();
    // Read before FinishEdit, which may change them: a refusal has to return to this cell, and
    // only if an edit was really under way.
    const bool editing = grid->IsEditing() != 0;
    const int editCol = grid->GetEditCol();
    const int editRow = grid->GetEditRow();
    if (grid->FinishEdit(editorText(), m_Cancel, m_Continue, m_NextCol, m_NextRow) == 0 && editing) {
        // Refused: the user goes on editing the same cell with the same text.
        grid->GotoCell(editCol, editRow);
        QWidget* editor = editorWidget();
        // The focus is still changing hands at this point, so taking it back waits for the event
        // loop. Passing the editor as context drops the call if the editor is destroyed first.
        QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
    }
}

// --- the default editor ---

CTableEdit::CTableEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { autoSize(); });
}

// Takes effect at the next focus-in, which copies the setting to m_AutoSizeActive; an edit already
// under way keeps its own copy.
int CTableEdit::SetAutoSize(int flag)
{
    const int previous = m_AutoSize;
    m_AutoSize = flag != 0 ? 1 : 0;
    return previous;
}

bool CTableEdit::caretAtStart() const
{
    return textCursor().position() == 0 && !textCursor().hasSelection();
}

bool CTableEdit::caretAtEnd() const
{
    return textCursor().atEnd() && !textCursor().hasSelection();
}

bool CTableEdit::allSelected() const
{
    const QTextCursor cursor = textCursor();
    // characterCount includes the closing paragraph separator: "abc" counts 4 and its selection
    // ends at 3. An empty text has no selection and so never counts as all selected.
    return cursor.hasSelection() && cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == document()->characterCount() - 1;
}

// An unchanged character replays its key event, so Qt edits as usual. One that a hook replaced, or
// that has no event, is put in directly: 8 deletes backwards, 10 and 13 become a line break.
void CTableEdit::takeCharacter(int character, QKeyEvent* original)
{
    if (original != nullptr && TableGridCharOf(*original) == character) {
        QPlainTextEdit::keyPressEvent(original);
        return;
    }
    if (character == 8)
        textCursor().deletePreviousChar();
    else
        insertPlainText(character == 10 || character == 13 ? QStringLiteral("\n")
                                                           : QString(QChar(static_cast<char16_t>(character))));
}

bool CTableEdit::event(QEvent* event)
{
    // QWidget::event moves the focus on Tab before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CTableEdit::keyPressEvent(QKeyEvent* event)
{
    const bool multiLine = m_Grid != nullptr && (editedCellExtra() & CELLTYPEEX_MULTILINE) != 0;
    if (!handleKey(event, multiLine))
        QPlainTextEdit::keyPressEvent(event);
    // Qt's handler may ignore a key it has no use for; accepting it here keeps it from travelling
    // on to the parent widgets.
    event->accept();
}

void CTableEdit::focusInEvent(QFocusEvent* event)
{
    gridFromParent();
    QPlainTextEdit::focusInEvent(event);
    if (m_Grid == nullptr)
        return;
    // A copy for this edit, so that a cell type that cannot overflow switches growing off below
    // without changing the setting itself.
    m_AutoSizeActive = m_AutoSize;
    CTableCell cell;
    m_Grid->GetCell(m_Grid->GetEditCol(), m_Grid->GetEditRow(), cell);
    if (m_Grid->GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0)->CanOverflow(cell) == 0)
        m_AutoSizeActive = 0;
    autoSize();
    resetOutcome();
    selectAll();
    ensureCursorVisible();
    setReadOnly(cell.GetReadOnly() != 0);
}

void CTableEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    focusLost(QApplication::focusWidget());
}

// Grows the editor over neighbouring cells to fit its text, snapping to cell edges. It runs at
// focus-in and after each text change, and does nothing while hidden or when overflow is off.
void CTableEdit::autoSize()
{
    if (m_AutoSizeActive == 0 || m_Grid == nullptr || m_Grid->GetSheet()->m_CellOverflow == 0 || !isVisible())
        return;
    const QWidget* holder = parentWidget();
    if (holder == nullptr)
        return;
    // Grown in the holder's logical pixels: right to left it grows leftward.
    const CTableGridMirror mirror = m_Grid->MirrorOf(*holder);
    const QRect now = mirror.ToLogical(geometry());
    const int room = holder->width() - now.left() - 2;
    if (room <= 0)
        return;
    // The sample leaves room for the next characters.
    const QFontMetrics metrics(font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, room, INT_MAX / 4), Qt::TextWordWrap,
                                              toPlainText() + QStringLiteral(" X X"));
    // The document margin on both sides plus 2 pixels: 6 with the margin of 2 set in the
    // constructor.
    const int margins = 2 * static_cast<int>(document()->documentMargin()) + 2;
    // A cell lower than a line still holds one: only more lines grow it.
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const int linesNeeded = std::max(1, needed.height() / lineHeight);
    // With a line height of 16 and margins of 6, an editor 22 high shows one line; one 15 high
    // gives 0, raised to 1.
    const int linesShown = std::max(1, (now.height() - margins) / lineHeight);
    int right = now.right();
    int bottom = now.bottom();
    int column = 0;
    int row = 0;
    QRect cell;
    if (needed.width() + margins > now.width()) {
        // Left 100, text 90 and margins 6 give x = 196. If the cell there ends at 259, so does the
        // editor; where no cell is found it runs to the holder's last pixel.
        const int x = std::min(now.left() + needed.width() + margins, holder->width() - 1);
        right = m_Grid->GetCellFromPoint(x, now.top(), column, row, &cell) == 0 ? cell.right() : holder->width() - 1;
    }
    if (linesNeeded > linesShown) {
        // The text was measured wrapped at the full room, so the editor needs that whole width for
        // the line count to hold.
        right = holder->width() - 1;
        const int y = std::min(now.top() + needed.height() + margins, holder->height() - 1);
        bottom = m_Grid->GetCellFromPoint(now.left(), y, column, row, &cell) == 0 ? cell.bottom() : holder->height() - 1;
    }
    // Never smaller, never past the area's bottom.
    right = std::max(right, now.right());
    // An editor that already reaches below the area keeps its bottom: with now.bottom() at 300 and
    // a holder 250 high, the result is 300.
    bottom = std::min(std::max(bottom, now.bottom()), std::max(now.bottom(), holder->height() - 1));
    if (right != now.right() || bottom != now.bottom())
        setGeometry(mirror.ToWindow(QRect(now.topLeft(), QPoint(right, bottom))));
}

// --- the masked editor ---

CTableMaskedEdit::CTableMaskedEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
}

void CTableMaskedEdit::SetMask(const QString& mask)
{
    m_Mask = mask;
    if (mask.isEmpty()) {
        m_MaskActive = 0;
        m_Parsed = TableInputMask();
        // 32767 is QLineEdit's default limit, which undoes the length of an earlier mask.
        setMaxLength(32767);
        return;
    }
    m_Parsed = TableInputMask::Parse(mask);
    m_MaskActive = 1;
    // Saved before setMaxLength and setText, both of which can drop the selection and move the
    // caret. selectionStart is -1 without a selection, and then the caret alone is restored.
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    const int caret = cursorPosition();
    setMaxLength(std::max(1, static_cast<int>(m_Parsed.positions.size())));
    ApplyMask(text());
    if (start >= 0)
        setSelection(start, length);
    else
        setCursorPosition(caret);
}

void CTableMaskedEdit::ApplyMask(const QString& text)
{
    setText(m_MaskActive != 0 ? m_Parsed.Apply(text) : text);
}

void CTableMaskedEdit::takeCharacter(int character, QKeyEvent* original)
{
    if (original != nullptr && TableGridCharOf(*original) == character) {
        QLineEdit::keyPressEvent(original);
        return;
    }
    if (character == 8)
        backspace();
    else
        insert(QString(QChar(static_cast<char16_t>(character))));
}

// Places a validated character by the mask position at the caret. The grid's hook is asked again
// here, so it can see the same character twice.
void CTableMaskedEdit::typeCharacter(int character, QKeyEvent* original)
{
    const int column = m_Grid->GetEditCol();
    const int row = m_Grid->GetEditRow();
    const QChar typed(static_cast<char16_t>(character));
    // Without a mask, or for control codes such as backspace, the mask is passed by. The key event
    // is replayed only if the hook left the character unchanged.
    if (m_MaskActive == 0 || !typed.isPrint()) {
        int asked = character;
        if (m_Grid->OnValidateEdit(column, row, this, asked) != 0)
            takeCharacter(asked, asked == character ? original : nullptr);
        return;
    }
    // Deleting the selection first puts the caret at its start, the position the character is
    // checked against.
    if (hasSelectedText())
        del();
    int caret = cursorPosition();
    // The editor types the literals at the caret itself, every one in a row.
    while (caret < m_Parsed.positions.size() && m_Parsed.IsLiteralAt(caret)) {
        insert(QString(m_Parsed.templ.at(caret)));
        ++caret;
    }
    // A character past the mask's end or of the wrong kind is dropped without asking the hook.
    if (caret >= m_Parsed.positions.size() || !TableInputMask::Fits(typed, m_Parsed.positions.at(caret)))
        return;
    int asked = character;
    if (m_Grid->OnValidateEdit(column, row, this, asked) != 0)
        takeCharacter(asked, nullptr);
}

bool CTableMaskedEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // As in CTableEdit, Tab must reach keyPressEvent before QWidget::event moves the focus on
        // its own.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CTableMaskedEdit::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event, false))
        QLineEdit::keyPressEvent(event);
    event->accept();
}

void CTableMaskedEdit::focusInEvent(QFocusEvent* event)
{
    gridFromParent();
    if (m_Grid != nullptr) {
        CTableCell cell;
        m_Grid->GetCell(m_Grid->GetEditCol(), m_Grid->GetEditRow(), cell);
        const QString* mask = cell.IsPropertySet(CELLPROP_MASK) ? cell.GetMaskText() : nullptr;
        // An unset or null mask becomes an empty one, which also clears the mask of the cell
        // edited before.
        SetMask(mask != nullptr ? *mask : QString());
        setReadOnly(cell.GetReadOnly() != 0);
    }
    // Comes after SetMask, whose setText would drop the selection.
    selectAll();
    QLineEdit::focusInEvent(event);
    resetOutcome();
}

void CTableMaskedEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Lifts the mask's length limit, so that a longer text set before the next focus-in is not cut
    // to the old mask.
    setMaxLength(32767);
    focusLost(QApplication::focusWidget());
}
