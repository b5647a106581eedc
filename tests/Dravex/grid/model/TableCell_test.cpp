// The grid cell: the mask and its defaults, the one merge behind every
// copy, shared user buffers and backups, and the texts of numbers, booleans
// and dates in the user's locale.

#include "GridTestHost.h"
#include "TableCell.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// --- mask and defaults ---

TEST(TableCellMask, AClearedCellCarriesTypeColoursAlignmentAndVisualElement)
{
    FixedGridColors colors;
    CTableCell cell;
    // A new cell has the very mask that ClearProperties and ClearAll leave, as the same number
    // further down shows.
    EXPECT_EQ(cell.GetPropertyMask(), 0x8008788u);
    cell.SetText(QStringLiteral("x"));
    cell.SetParam(7);
    cell.SetCellType(3);
    cell.SetBorder(5);
    cell.SetJoinPosition(1, 2, 3);
    cell.SetUseVisualStyles(0);
    cell.ClearProperties();
    EXPECT_EQ(cell.GetPropertyMask(), 0x8008788u);
    EXPECT_EQ(cell.GetDisplayText(), nullptr);
    // The bit is clear, so this is the getter's default and says nothing about the field behind
    // it.
    EXPECT_EQ(cell.GetParam(), 0);
    EXPECT_EQ(cell.GetUseVisualStyles(), 0) << "the clears leave the visual-styles byte";
    // Cell type, border and join keep their fields: setting only the bit back
    // shows them.
    cell.SetPropertyMask(cell.GetPropertyMask() | CELLPROP_CELLTYPE | CELLPROP_BORDER | CELLPROP_JOIN);
    EXPECT_EQ(cell.GetCellType(), 3);
    EXPECT_EQ(cell.GetBorder(), 5);
    int origin = 0, colOffset = 0, rowOffset = 0;
    EXPECT_EQ(cell.GetJoinPosition(origin, colOffset, rowOffset), 0);
    EXPECT_EQ(origin, 1);
    EXPECT_EQ(colOffset, 2);
    EXPECT_EQ(rowOffset, 3);

    // Unlike ClearProperties, this resets the fields as well as the mask, which the bits set back
    // below bring to light: the border 5 is now 0, and the join 1, 2, 3 is now 0, -1, -1.
    cell.ClearAll();
    EXPECT_EQ(cell.GetPropertyMask(), 0x8008788u);
    cell.SetPropertyMask(cell.GetPropertyMask() | CELLPROP_CELLTYPE | CELLPROP_CELLTYPEEX | CELLPROP_BORDER |
                         CELLPROP_JOIN);
    EXPECT_EQ(cell.GetCellType(), -1) << "the field of a full clear holds -1";
    EXPECT_EQ(cell.GetCellTypeEx(), -1);
    EXPECT_EQ(cell.GetBorder(), 0);
    EXPECT_EQ(cell.GetJoinPosition(origin, colOffset, rowOffset), 0);
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(colOffset, -1);
    EXPECT_EQ(rowOffset, -1);
}

TEST(TableCellMask, AClearForReadEmptiesTheMaskAndTheFieldsWithoutAskingForColours)
{
    // The base constructor registers this object, so a cell's question for a colour reaches the
    // override below and is counted. The counter is mutable because GetSysColor is const.
    struct CountingColors : FixedGridColors {
        mutable int asked = 0;
        std::uint32_t GetSysColor(int index) const override
        {
            ++asked;
            return FixedGridColors::GetSysColor(index);
        }
    } colors;
    CTableCell cell;
    cell.SetNumber(2.5);
    cell.SetPrecision(2);
    cell.SetReadOnly(1);
    cell.SetCellType(3);
    cell.SetJoinPosition(1, 2, 3);
    cell.SetLabel(QStringLiteral("label"));
    // Building the cell and setting it up may have asked for colours; the count must cover the
    // clear alone.
    colors.asked = 0;
    cell.ClearForRead();
    EXPECT_EQ(colors.asked, 0);
    // The mask ends at 0, not at the 0x8008788 of the other clears. No colour bit is set, so no
    // colour has to be fetched to go with it.
    EXPECT_EQ(cell.GetPropertyMask(), 0u);
    // The fields are those of a full clear: a bit set back shows no stale value.
    cell.SetPropertyMask(CELLPROP_TEXT | CELLPROP_DATATYPE | CELLPROP_PRECISION | CELLPROP_READONLY |
                         CELLPROP_CELLTYPE | CELLPROP_JOIN | CELLPROP_LABEL);
    EXPECT_EQ(cell.GetDataType(), CELLDATA_TEXT);
    // With the bit set back there is a text, and it is empty; with the bit clear the getter would
    // answer null. The two cases must not be mixed up.
    ASSERT_NE(cell.GetDisplayText(), nullptr);
    EXPECT_EQ(*cell.GetDisplayText(), QString());
    EXPECT_EQ(cell.GetPrecision(), 0);
    EXPECT_EQ(cell.GetReadOnly(), 0);
    EXPECT_EQ(cell.GetCellType(), -1);
    int origin = 0, colOffset = 0, rowOffset = 0;
    cell.GetJoinPosition(origin, colOffset, rowOffset);
    EXPECT_EQ(rowOffset, -1);
    // The starting text shows that GetLabel does write: an untouched argument would still read
    // "kept".
    QString label = QStringLiteral("kept");
    cell.GetLabel(label);
    EXPECT_EQ(label, QString());
}

TEST(TableCellMask, ClearBitsAnswerTheirDefaults)
{
    FixedGridColors colors;
    CTableCell cell;
    // With no bit set, the getters below must answer their defaults whatever the fields hold. The
    // cell type shows the difference: the field is -1, the answer 0.
    cell.SetPropertyMask(0);
    EXPECT_EQ(cell.GetCellType(), 0) << "the field holds -1";
    EXPECT_EQ(cell.GetCellTypeEx(), 0);
    EXPECT_EQ(cell.GetDataType(), CELLDATA_TEXT);
    EXPECT_EQ(cell.GetParam(), 0);
    EXPECT_EQ(cell.GetTextColor(), FixedGridColors::kWindowText);
    EXPECT_EQ(cell.GetBackColor(), FixedGridColors::kWindow);
    EXPECT_EQ(cell.GetHighlightTextColor(), FixedGridColors::kHighlightText);
    EXPECT_EQ(cell.GetHighlightBackColor(), FixedGridColors::kHighlight);
    EXPECT_EQ(cell.GetAlignment(), 0);
    EXPECT_EQ(cell.GetBorder(), 0);
    EXPECT_EQ(cell.GetBorderPen(), nullptr);
    EXPECT_EQ(cell.GetFont(), nullptr);
    EXPECT_EQ(cell.GetBitmap(), nullptr);
    EXPECT_EQ(cell.GetReadOnly(), 0);
    EXPECT_EQ(cell.GetPrecision(), 0);
    EXPECT_EQ(cell.GetVisualElement(), 16);
    EXPECT_EQ(cell.GetStyleCell(), nullptr);
    EXPECT_EQ(cell.GetFormatObject(), nullptr);
    EXPECT_EQ(cell.GetUserBuffer(), nullptr);
    EXPECT_EQ(cell.GetUserBufferSize(), 0);
    EXPECT_EQ(cell.GetMaskText(), nullptr);
    EXPECT_EQ(cell.GetLabelText(), nullptr);
    // The getters that fill an argument answer 1 when the bit is clear and leave the argument
    // alone, so a caller has to look at the result before using the text.
    QString out = QStringLiteral("kept");
    EXPECT_EQ(cell.GetMask(out), 1);
    EXPECT_EQ(cell.GetLabel(out), 1);
    EXPECT_EQ(cell.GetText(out), 1);
    EXPECT_EQ(out, QStringLiteral("kept"));
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(cell.GetJoinPosition(a, b, c), 1);
}

TEST(TableCellMask, ASystemColourIsReadAtTheTimeOfTheCall)
{
    CTableCell cell;
    cell.ClearProperty(CELLPROP_BACKCOLOR);
    // No colour object is installed yet, so this is the answer a cell gives without one. The cell
    // is not touched in between, and still the second call gives kWindow: the colour is not stored
    // when the bit is cleared.
    const std::uint32_t classic = cell.GetBackColor();
    FixedGridColors colors;
    EXPECT_EQ(cell.GetBackColor(), FixedGridColors::kWindow);
    EXPECT_NE(classic, FixedGridColors::kWindow);
}

TEST(TableCellProperties, EachSetterSetsItsBitAndItsGetterAnswersIt)
{
    FixedGridColors colors;
    CTableCell style;
    // The checks compare these three pointers by address and never read through them. The
    // addresses differ, so a getter that gave back the wrong pointer would be noticed.
    const auto* pen = reinterpret_cast<const QPen*>(&style);
    const auto* font = reinterpret_cast<const QFont*>(&colors);
    const auto* bitmap = reinterpret_cast<const QPixmap*>(&pen);
    CTableCell cell;
    // Starting from an empty mask, a bit found set must come from a setter and not from the
    // defaults of a new cell.
    cell.SetPropertyMask(0);
    struct Case {
        std::uint32_t bit;
        std::function<void()> set;
        std::function<bool()> check;
    };
    // Setter and getter need not agree to the letter: SetReadOnly(5) reads back as 1, so the flag
    // is normalised. Join offsets may be negative, here -2 and -1, and pass through unchanged.
    const Case cases[] = {
        {CELLPROP_MASK, [&] { cell.SetMask(QStringLiteral("##")); },
         [&] { return cell.GetMaskText() != nullptr && *cell.GetMaskText() == QStringLiteral("##"); }},
        {CELLPROP_LABEL, [&] { cell.SetLabel(QStringLiteral("L")); },
         [&] { return cell.GetLabelText() != nullptr && *cell.GetLabelText() == QStringLiteral("L"); }},
        {CELLPROP_PARAM, [&] { cell.SetParam(-9); }, [&] { return cell.GetParam() == -9; }},
        {CELLPROP_CELLTYPE, [&] { cell.SetCellType(2); }, [&] { return cell.GetCellType() == 2; }},
        {CELLPROP_CELLTYPEEX, [&] { cell.SetCellTypeEx(0x40); }, [&] { return cell.GetCellTypeEx() == 0x40; }},
        {CELLPROP_TEXTCOLOR, [&] { cell.SetTextColor(0xABCDEF); }, [&] { return cell.GetTextColor() == 0xABCDEF; }},
        {CELLPROP_BACKCOLOR, [&] { cell.SetBackColor(0x123456); }, [&] { return cell.GetBackColor() == 0x123456; }},
        {CELLPROP_HTEXTCOLOR, [&] { cell.SetHighlightTextColor(7); },
         [&] { return cell.GetHighlightTextColor() == 7; }},
        {CELLPROP_HBACKCOLOR, [&] { cell.SetHighlightBackColor(8); },
         [&] { return cell.GetHighlightBackColor() == 8; }},
        {CELLPROP_BORDER, [&] { cell.SetBorder(0x2000); }, [&] { return cell.GetBorder() == 0x2000; }},
        {CELLPROP_BORDERPEN, [&] { cell.SetBorderPen(pen); }, [&] { return cell.GetBorderPen() == pen; }},
        {CELLPROP_FONT, [&] { cell.SetFont(font); }, [&] { return cell.GetFont() == font; }},
        {CELLPROP_BITMAP, [&] { cell.SetBitmap(bitmap); }, [&] { return cell.GetBitmap() == bitmap; }},
        {CELLPROP_ALIGNMENT, [&] { cell.SetAlignment(36); }, [&] { return cell.GetAlignment() == 36; }},
        {CELLPROP_READONLY, [&] { cell.SetReadOnly(5); }, [&] { return cell.GetReadOnly() == 1; }},
        {CELLPROP_JOIN, [&] { cell.SetJoinPosition(0, -2, -1); },
         [&] {
             // None of the expected parts is 9, so an argument the getter failed to write would
             // show.
             int o = 9, c = 9, r = 9;
             return cell.GetJoinPosition(o, c, r) == 0 && o == 0 && c == -2 && r == -1;
         }},
        {CELLPROP_STYLE, [&] { cell.SetStyleCell(&style); }, [&] { return cell.GetStyleCell() == &style; }},
        {CELLPROP_PRECISION, [&] { cell.SetPrecision(3); }, [&] { return cell.GetPrecision() == 3; }},
    };
    // The cases share one cell and run in order, so the bits add up; each check looks at its own
    // bit.
    for (const Case& c : cases) {
        c.set();
        EXPECT_TRUE(cell.IsPropertySet(c.bit)) << std::hex << c.bit;
        EXPECT_TRUE(c.check()) << std::hex << c.bit;
    }
    // The setter stores 128 but sets no bit, so the getter goes on answering its default of 16.
    // Only with the bit set by hand does the 128 appear. Code that wants the element to take
    // effect has to see to the mask itself.
    cell.SetVisualElement(128);
    EXPECT_FALSE(cell.IsPropertySet(CELLPROP_VISUALELEMENT)) << "the visual element's setter leaves the mask";
    EXPECT_EQ(cell.GetVisualElement(), 16);
    cell.SetPropertyMask(cell.GetPropertyMask() | CELLPROP_VISUALELEMENT);
    EXPECT_EQ(cell.GetVisualElement(), 128);
}

TEST(TableCellProperties, ANullBitmapClearsItsBitAndANullFormatObjectIsRefused)
{
    CTableCell cell;
    const auto* bitmap = reinterpret_cast<const QPixmap*>(&cell);
    cell.SetBitmap(bitmap);
    ASSERT_TRUE(cell.IsPropertySet(CELLPROP_BITMAP));
    // Null is a valid request here and answers 0: it removes the bitmap. The format object's
    // setter below treats null as an error, answers 1 and keeps the old object, so null cannot be
    // used to remove a format.
    EXPECT_EQ(cell.SetBitmap(nullptr), 0);
    EXPECT_FALSE(cell.IsPropertySet(CELLPROP_BITMAP));
    EXPECT_EQ(cell.GetBitmap(), nullptr);

    auto* format = reinterpret_cast<CTableCellFormat*>(&cell);
    EXPECT_EQ(cell.SetFormatObject(format), 0);
    EXPECT_EQ(cell.SetFormatObject(nullptr), 1);
    EXPECT_EQ(cell.GetFormatObject(), format) << "a refused null changes nothing";
    EXPECT_TRUE(cell.IsPropertySet(CELLPROP_FORMAT));
}

TEST(TableCellProperties, ClearPropertyAndIsPropertySet)
{
    CTableCell cell;
    // A question for several bits answers 1 as soon as one of them is set: a new cell has the back
    // colour but, as the next line shows, no text. The answer is 1, not the matching bits.
    EXPECT_EQ(cell.IsPropertySet(CELLPROP_TEXT | CELLPROP_BACKCOLOR), 1);
    EXPECT_EQ(cell.IsPropertySet(CELLPROP_TEXT), 0);
    cell.ClearProperty(CELLPROP_BACKCOLOR);
    EXPECT_EQ(cell.IsPropertySet(CELLPROP_BACKCOLOR), 0);
    // The second clear must change nothing; a clear that toggled the bit would set it again. The
    // mask ends at 0x8008788 less 0x100, which is 0x8008688.
    cell.ClearProperty(CELLPROP_BACKCOLOR);
    EXPECT_EQ(cell.GetPropertyMask(), 0x8008688u);
}

// --- merge and copies ---

TEST(TableCellMerge, AMergeFromABackColourOnlyCellKeepsTheRestButTakesItsReferences)
{
    CTableCell dest;
    dest.SetText(QStringLiteral("kept"));
    dest.SetParam(4);
    ASSERT_NE(dest.AllocUserBuffer(8), nullptr);
    dest.SaveBackup();
    // Set to 0 so that the source's value, 1 in a new cell, can be seen to arrive.
    dest.SetUseVisualStyles(0);
    const std::uint32_t destMask = dest.GetPropertyMask();

    CTableCell source;
    // The mask is cut down to the back colour's bit, so that is the one property the source has to
    // give. Without this line the defaults of a new cell would be merged too.
    source.SetPropertyMask(0x100);
    source.SetBackColor(0x00FF00);
    // A merge treats two kinds of data differently. Properties go over where the source has the
    // bit, so text and parameter survive. The visual-styles byte and the references to user buffer
    // and backup go over regardless of the mask, so a source without them takes them from the
    // destination.
    dest.MergeFrom(source);

    EXPECT_EQ(dest.GetBackColor(), 0x00FF00u);
    // The destination had the 0x100 bit from the start, so its mask comes out unchanged; bits are
    // added by a merge, not removed.
    EXPECT_EQ(dest.GetPropertyMask(), destMask | 0x100);
    EXPECT_EQ(*dest.GetDisplayText(), QStringLiteral("kept"));
    EXPECT_EQ(dest.GetParam(), 4);
    EXPECT_EQ(dest.GetUseVisualStyles(), 1) << "the byte follows the source";
    EXPECT_TRUE(dest.IsPropertySet(CELLPROP_USERBUFFER)) << "the mask bit stays";
    // The bit is set and the pointer is null at once. After a merge, code must test the pointer
    // and not rely on the bit.
    EXPECT_EQ(dest.GetUserBuffer(), nullptr) << "the reference is the source's";
    EXPECT_EQ(dest.GetBackup(), nullptr);
}

TEST(TableCellMerge, CopyFromWithoutAUserBufferLeavesNeitherCellOne)
{
    CTableCell dest;
    ASSERT_NE(dest.AllocUserBuffer(4), nullptr);
    CTableCell source;
    ASSERT_NE(source.AllocUserBuffer(4), nullptr);
    // A clear drops the bit but keeps the reference.
    source.ClearProperties();
    // The source's buffer bit is clear, so no buffer is handed over and the destination's own
    // reference goes as well. The source is changed too, although it is the one copied from.
    dest.CopyFrom(source);
    EXPECT_EQ(dest.GetPropertyMask(), source.GetPropertyMask());
    EXPECT_EQ(dest.GetUserBuffer(), nullptr);
    // Without the bit the getter would answer null by default; setting it back shows that the
    // reference itself is gone.
    source.SetPropertyMask(source.GetPropertyMask() | CELLPROP_USERBUFFER);
    EXPECT_EQ(source.GetUserBuffer(), nullptr) << "the merge drops the source's reference too";
}

TEST(TableCellMerge, CopiesTakeEveryPropertyAndTheMaskExactly)
{
    CTableCell style;
    CTableCell source;
    source.SetText(QStringLiteral("t"));
    source.SetMask(QStringLiteral("m"));
    source.SetLabel(QStringLiteral("l"));
    source.SetStyleCell(&style);
    source.SetParam(1);
    source.SetCellType(2);
    source.SetCellTypeEx(3);
    source.SetTextColor(4);
    source.SetBorder(6);
    source.SetAlignment(CELLALIGN_RIGHT);
    source.SetJoinPosition(1, 4, 5);
    source.SetPrecision(2);
    source.SetReadOnly(1);
    void* buffer = source.AllocUserBuffer(16);
    // The sixteen characters fill the buffer to its end and leave no room for the literal's
    // closing zero.
    std::memcpy(buffer, "0123456789abcdef", 16);

    using Copy = void (*)(CTableCell&, CTableCell&);
    // CopyTo and CopyFrom read in opposite directions; the wrappers put the source first, so one
    // loop can hold all three ways to the same result.
    const Copy copies[] = {
        [](CTableCell& s, CTableCell& d) { s.CopyTo(d); },
        [](CTableCell& s, CTableCell& d) { d.CopyFrom(s); },
        [](CTableCell& s, CTableCell& d) { CTableCell::CopyCell(s, d); },
    };
    for (const Copy copy : copies) {
        CTableCell dest;
        // The font is there to be lost. A copy sets the mask to the source's, where a merge would
        // keep the bit and with it the font.
        dest.SetFont(reinterpret_cast<const QFont*>(&dest));
        copy(source, dest);
        EXPECT_EQ(dest.GetPropertyMask(), source.GetPropertyMask());
        EXPECT_EQ(dest.GetFont(), nullptr) << "a property the source lacks is gone from the mask";
        EXPECT_EQ(*dest.GetDisplayText(), QStringLiteral("t"));
        EXPECT_EQ(*dest.GetMaskText(), QStringLiteral("m"));
        EXPECT_EQ(*dest.GetLabelText(), QStringLiteral("l"));
        EXPECT_EQ(dest.GetStyleCell(), &style);
        EXPECT_EQ(dest.GetCellTypeEx(), 3);
        EXPECT_EQ(dest.GetAlignment(), CELLALIGN_RIGHT);
        int o = 0, c = 0, r = 0;
        dest.GetJoinPosition(o, c, r);
        // One number checks three parts: 1, 4 and 5 give 100 + 40 + 5 = 145, and two parts swapped
        // would give another.
        EXPECT_EQ(o * 100 + c * 10 + r, 145);
        EXPECT_EQ(dest.GetPrecision(), 2);
        EXPECT_EQ(dest.GetReadOnly(), 1);
        EXPECT_EQ(dest.GetUserBuffer(), buffer) << "the buffer is shared, not copied";
        EXPECT_EQ(dest.GetUserBufferSize(), 16);
    }
}

TEST(TableCellMerge, MergeToKeepsWhatTheSourceLacks)
{
    CTableCell source;
    // Emptying the mask first leaves the parameter as the source's one property, so the merge has
    // no label to put over the destination's own.
    source.SetPropertyMask(0);
    source.SetParam(12);
    CTableCell dest;
    dest.SetLabel(QStringLiteral("own"));
    source.MergeTo(dest);
    EXPECT_EQ(dest.GetParam(), 12);
    EXPECT_EQ(*dest.GetLabelText(), QStringLiteral("own"));
}

// --- shared buffers and backups ---

TEST(TableCellStorage, FreeingACopysBufferLeavesTheOriginalsIntact)
{
    CTableCell stored;
    auto* bytes = static_cast<char*>(stored.AllocUserBuffer(6));
    ASSERT_NE(bytes, nullptr);
    // Five letters and the closing zero, which the string comparison at the end needs.
    std::memcpy(bytes, "hello", 6);
    EXPECT_TRUE(stored.IsPropertySet(CELLPROP_USERBUFFER));
    EXPECT_EQ(stored.GetUserBufferSize(), 6);
    {
        CTableCell copy;
        copy.CopyFrom(stored);
        ASSERT_EQ(copy.GetUserBuffer(), bytes);
        // Three copies let go of the shared buffer in three ways: by freeing it, by allocating
        // another and by releasing their storage. None of them may free the memory, because the
        // stored cell still refers to it.
        copy.FreeUserBuffer();
        EXPECT_EQ(copy.GetUserBuffer(), nullptr);
        EXPECT_FALSE(copy.IsPropertySet(CELLPROP_USERBUFFER));
        CTableCell other;
        other.CopyFrom(stored);
        ASSERT_NE(other.AllocUserBuffer(3), bytes) << "a new buffer replaces only this cell's reference";
        CTableCell released;
        released.CopyFrom(stored);
        released.ReleaseStorage();
    }
    // Read under the address sanitizer: a buffer freed through a copy fails here.
    EXPECT_STREQ(static_cast<const char*>(stored.GetUserBuffer()), "hello");
}

TEST(TableCellStorage, SaveBackupOnACopyKeepsTheStoredCellsBackup)
{
    CTableCell stored;
    stored.SetText(QStringLiteral("before"));
    stored.SaveBackup();
    CTableCell* backup = stored.GetBackup();
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->GetBackup(), nullptr) << "a backup refers to no backup, itself included";
    {
        CTableCell copy;
        copy.CopyFrom(stored);
        ASSERT_EQ(copy.GetBackup(), backup);
        // The copy shares the stored cell's backup until this call. Saving has to make a new
        // backup: writing into the shared one would replace the state that the stored cell counts
        // on for its own restore.
        copy.SaveBackup();
        EXPECT_NE(copy.GetBackup(), backup);
        copy.ReleaseStorage();
    }
    ASSERT_EQ(stored.GetBackup(), backup);
    EXPECT_EQ(*backup->GetDisplayText(), QStringLiteral("before"));
}

TEST(TableCellStorage, RestoreBackupBringsThePropertiesBackAndKeepsTheBackup)
{
    CTableCell cell;
    // Without a backup there is nothing to restore, and the call answers 1.
    EXPECT_EQ(cell.RestoreBackup(), 1);
    cell.SetText(QStringLiteral("saved"));
    cell.SetBackColor(0x111111);
    cell.SaveBackup();
    CTableCell* backup = cell.GetBackup();
    cell.SetText(QStringLiteral("edited"));
    cell.SetParam(3);
    EXPECT_EQ(cell.RestoreBackup(), 0);
    EXPECT_EQ(*cell.GetDisplayText(), QStringLiteral("saved"));
    // The parameter was set after the save, so it has to vanish. A restore is therefore an exact
    // copy of the saved state and not a merge into the edited one.
    EXPECT_FALSE(cell.IsPropertySet(CELLPROP_PARAM));
    // The backup itself refers to no backup, so copying it over the cell would lose this reference
    // unless the restore keeps it. The second edit and restore below depend on it.
    EXPECT_EQ(cell.GetBackup(), backup);
    cell.SetText(QStringLiteral("again"));
    EXPECT_EQ(cell.RestoreBackup(), 0);
    EXPECT_EQ(*cell.GetDisplayText(), QStringLiteral("saved"));
    EXPECT_EQ(cell.ReleaseStorage(), 0);
    EXPECT_EQ(cell.GetBackup(), nullptr);
}

// --- text ---

TEST(TableCellText, AnEmptyTextEmptiesTheCellButKeepsItsType)
{
    CTableCell cell;
    cell.SetText(QStringLiteral("abc"));
    EXPECT_TRUE(cell.IsPropertySet(CELLPROP_TEXT | CELLPROP_DATATYPE));
    EXPECT_EQ(cell.GetTextLength(), 3);
    cell.SetText(QString());
    // An empty text counts as no text: the bit goes and the display text becomes null, not an
    // empty string. The data type stays, so the cell is still a text cell.
    EXPECT_FALSE(cell.IsPropertySet(CELLPROP_TEXT));
    EXPECT_EQ(cell.GetDisplayText(), nullptr);
    EXPECT_EQ(cell.GetTextLength(), 0);
    EXPECT_TRUE(cell.IsPropertySet(CELLPROP_DATATYPE));
    EXPECT_EQ(cell.GetDataType(), CELLDATA_TEXT);
    // Appending needs a text that is already there; it does not create one, so the first piece has
    // to go in through SetText.
    EXPECT_EQ(cell.AppendText(QStringLiteral("x")), 1) << "nothing to append to";
    cell.SetText(QStringLiteral("ab"));
    EXPECT_EQ(cell.AppendText(QStringLiteral("cd")), 0);
    QString out;
    EXPECT_EQ(cell.GetText(out), 0);
    EXPECT_EQ(out, QStringLiteral("abcd"));
}

TEST(TableCellText, GetBoolOfNumbersAndTexts)
{
    struct Case {
        std::function<void(CTableCell&)> set;
        int expected;
    };
    // Numbers are true above zero here, so -3 gives 0 although it is not zero. A text is true as
    // the word, in either spelling tried, or as a number such as "2.5"; "yes" is neither. A cell
    // with nothing set is false.
    const Case cases[] = {
        {[](CTableCell& c) { c.SetNumber(3); }, 1},
        {[](CTableCell& c) { c.SetNumber(-3); }, 0},
        {[](CTableCell& c) { c.SetText(QStringLiteral("true")); }, 1},
        {[](CTableCell& c) { c.SetText(QStringLiteral("True")); }, 1},
        {[](CTableCell& c) { c.SetText(QStringLiteral("yes")); }, 0},
        {[](CTableCell& c) { c.SetText(QStringLiteral("2.5")); }, 1},
        {[](CTableCell& c) { c.SetBool(1); }, 1},
        {[](CTableCell& c) { c.SetBool(0); }, 0},
        {[](CTableCell&) {}, 0},
    };
    // Fixes the point in "2.5" as the decimal separator, whatever locale the machine runs in.
    UserLocale locale("en_US");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CTableCell cell;
        cases[i].set(cell);
        EXPECT_EQ(cell.GetBool(), cases[i].expected) << "case " << i;
    }
}

TEST(TableCellText, ParseBoolAnswersFalseOnlyForZeroAndF)
{
    // The results follow from the first character: "false" goes with F, while " 0" begins with a
    // space and is true, as is an empty text. This is not GetBool's rule: "no" is true here, while
    // GetBool answers 0 for "yes".
    const std::pair<const char*, int> cases[] = {{"0", 0},  {"F", 0},     {"false", 0}, {"1", 1},
                                                 {"no", 1}, {"True", 1}, {"", 1},      {" 0", 1}};
    for (const auto& [text, expected] : cases) {
        int flag = -1;
        EXPECT_EQ(CTableCell::ParseBool(QString::fromLatin1(text), flag), 0);
        EXPECT_EQ(flag, expected) << text;
    }
}

TEST(TableCellText, NumberTextsInEnglish)
{
    UserLocale locale("en_US");
    struct Case {
        double value;
        int precision;  // -1: none
        bool plain;
        const char* text;
    };
    // Without a precision the text has up to twenty decimals with the closing zeros cut, so 0.25
    // stays short while 0.1 shows the double's true value, 0.10000000000000000555. With a
    // precision the zeros stay: 2.5 at 3 gives 2.500. At precision 0 the half goes to the even
    // neighbour, so 2.5 gives 2 and not 3. A plain number loses both the grouping and the zero
    // before the point.
    const Case cases[] = {
        {1234.5, -1, false, "1,234.5"},
        {0, -1, false, "0"},
        {0.25, -1, false, "0.25"},
        {0.25, -1, true, ".25"},
        {0.1, -1, false, "0.10000000000000000555"},
        {-0.5, -1, false, "-0.5"},
        {2.5, 3, false, "2.500"},
        {100, -1, false, "100"},
        {1234567, 2, false, "1,234,567.00"},
        {-1234567.25, -1, false, "-1,234,567.25"},
        {1234567.25, -1, true, "1234567.25"},
        {2.5, 0, false, "2"},
    };
    for (const Case& c : cases) {
        CTableCell cell;
        cell.SetNumber(c.value);
        // A precision of 0 is a setting of its own and not the same as none, so the table marks
        // "none" with -1 and the setter is skipped.
        if (c.precision >= 0)
            cell.SetPrecision(c.precision);
        if (c.plain)
            cell.SetPropertyMask(cell.GetPropertyMask() | CELLPROP_PLAINNUMBER);
        ASSERT_NE(cell.GetDisplayText(), nullptr);
        EXPECT_EQ(*cell.GetDisplayText(), QString::fromLatin1(c.text)) << c.value;
        EXPECT_EQ(cell.GetTextLength(), static_cast<int>(std::strlen(c.text))) << "the text is stored";
    }
}

TEST(TableCellText, NumberTextsInGerman)
{
    UserLocale locale("de_DE");
    // The separators change places against English: the point groups and the comma marks the
    // decimals. The seven digits of -1234567.5 need two group marks.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1.234,5"}, {0.25, "0,25"}, {-1234567.5, "-1.234.567,5"}, {7, "7"}};
    for (const auto& [value, text] : cases) {
        CTableCell cell;
        cell.SetNumber(value);
        EXPECT_EQ(*cell.GetDisplayText(), QString::fromUtf8(text)) << value;
    }
}

TEST(TableCellText, ANumberPastTheLocaleRoomKeepsThePlainTextWithTheLocaleSeparator)
{
    UserLocale locale("de_DE");
    CTableCell cell;
    cell.SetNumber(1e300);
    cell.SetPrecision(2);
    const QString text = *cell.GetDisplayText();
    // 1e300 has 301 digits before the separator; with the comma and two decimals that makes 304
    // characters, more than the 255 tested for.
    EXPECT_GT(text.size(), 255);
    EXPECT_TRUE(text.endsWith(QStringLiteral(",00")));
    // In German the point is the group mark, so its absence shows that the digits were left
    // ungrouped.
    EXPECT_FALSE(text.contains(u'.')) << "no grouping in the fallback";

    CTableCell notANumber;
    notANumber.SetNumber(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(*notANumber.GetDisplayText(), QStringLiteral("nan"));
}

TEST(TableCellText, ParseNumberInBothLocales)
{
    struct Case {
        const char* locale;
        const char* text;
        double value;
    };
    // Group marks are skipped, so "1.234,56" in German is 1234.56. A currency sign may stand
    // before or after the number, and reading stops at the first character that does not fit: "
    // -3.5e2xyz" gives -3.5 times 100, which is -350. A text without a number gives 0.0 and still
    // answers 0, so the result code does not tell "abc" from a real zero.
    const Case cases[] = {
        {"de_DE", "1.234,56", 1234.56}, {"de_DE", "12,5 \xE2\x82\xAC", 12.5}, {"de_DE", "abc", 0.0},
        {"en_US", "1,234.56", 1234.56}, {"en_US", "$12.50", 12.5},           {"en_US", "  -3.5e2xyz", -350.0},
        {"en_US", "", 0.0},
    };
    for (const Case& c : cases) {
        UserLocale locale(c.locale);
        // Starts at -1, so that the zeros expected for "abc" and the empty text must have been
        // written by the call.
        double value = -1;
        EXPECT_EQ(CTableCell::ParseNumber(QString::fromUtf8(c.text), value), 0);
        EXPECT_DOUBLE_EQ(value, c.value) << c.locale << " " << c.text;
    }
}

TEST(TableCellText, GetNumberOfEachDataType)
{
    UserLocale locale("en_US");
    CTableCell cell;
    // An empty cell reads as 0.0 in this form, which cannot be told from a stored zero. The form
    // with an argument, used next, answers 1 and so can tell.
    EXPECT_EQ(cell.GetNumber(), 0.0);
    int whole = 5;
    EXPECT_EQ(cell.GetNumber(whole), 1);
    cell.SetText(QStringLiteral("1,024.75 units"));
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 1024.75);
    EXPECT_EQ(cell.GetNumber(whole), 0);
    // The fraction is cut, not rounded: 1024.75 gives 1024. Below, -7.9 gives -7, so the cut goes
    // toward zero and not down to -8.
    EXPECT_EQ(whole, 1024);
    cell.SetNumber(-7.9);
    long longer = 0;
    float single = 0;
    cell.GetNumber(longer);
    cell.GetNumber(single);
    EXPECT_EQ(longer, -7);
    EXPECT_FLOAT_EQ(single, -7.9f);
    cell.SetNumber(1e30);
    EXPECT_EQ(cell.GetNumber(whole), 0);
    // Converting 1e30 to an int directly is undefined in C++, so the value has to be limited
    // first. The call still answers 0, and the caller gets no sign that the number was too large.
    EXPECT_EQ(whole, std::numeric_limits<int>::max()) << "saturated, not overflowed";
}

TEST(TableCellText, SetDataTypeConverts)
{
    UserLocale locale("en_US");
    CTableCell currency;
    currency.SetNumber(3.456);
    // Currency rounds the text to two decimals, 3.456 to 3.46, and leaves the number as it was, so
    // later sums do not pick up the rounding.
    currency.SetDataType(CELLDATA_CURRENCY);
    EXPECT_EQ(*currency.GetDisplayText(), QStringLiteral("3.46"));
    EXPECT_DOUBLE_EQ(currency.GetNumber(), 3.456) << "the value stays";

    CTableCell text;
    text.SetText(QStringLiteral("12.75"));
    text.SetDataType(CELLDATA_CURRENCY);
    EXPECT_DOUBLE_EQ(text.GetNumber(), 12.75) << "the fraction stays";
    EXPECT_EQ(*text.GetDisplayText(), QStringLiteral("12.75"));

    CTableCell number;
    number.SetText(QStringLiteral("1,234.5"));
    number.SetDataType(CELLDATA_NUMBER);
    EXPECT_DOUBLE_EQ(number.GetNumber(), 1234.5);
    EXPECT_EQ(*number.GetDisplayText(), QStringLiteral("1,234.5"));

    CTableCell date;
    date.SetText(QStringLiteral("1/2/2000"));
    date.SetDataType(CELLDATA_DATE);
    // In the US form the month comes first, so this is 2 January 2000, one day after day 36526.
    EXPECT_DOUBLE_EQ(date.GetNumber(), 36527.0);
    CTableCell notADate;
    notADate.SetText(QStringLiteral("soon"));
    notADate.SetDataType(CELLDATA_DATE);
    // A text that is no date becomes 0.0, which as a date is day zero, 30 December 1899, and not
    // an error.
    EXPECT_EQ(notADate.GetNumber(), 0.0);

    CTableCell kept;
    kept.SetNumber(2);
    kept.SetDataType(CELLDATA_BOOL);
    EXPECT_EQ(kept.GetDataType(), CELLDATA_BOOL);
    EXPECT_EQ(kept.GetTextLength(), 0) << "types 1 and 3 keep the text";

    CTableCell empty;
    // With no text to convert, the type is still recorded but no text comes into being. Once the
    // mask is emptied, the getter falls back to the text type although the field was set.
    empty.SetDataType(CELLDATA_NUMBER);
    EXPECT_EQ(empty.GetDataType(), CELLDATA_NUMBER);
    EXPECT_EQ(empty.GetDisplayText(), nullptr);
    empty.SetPropertyMask(0);
    EXPECT_EQ(empty.GetDataType(), CELLDATA_TEXT) << "answered 1 while bit 8 is clear";
}

// --- dates ---

TEST(TableCellDate, SetDateStoresTheDayCountAndTheShortLocaleText)
{
    struct Case {
        const char* locale;
        const char* text;
    };
    const Case cases[] = {{"en_US", "3/4/21"}, {"de_DE", "04.03.21"}};
    for (const Case& c : cases) {
        UserLocale locale(c.locale);
        CTableCell cell;
        // The parts run from second to year: 18:15:30 on 4 March 2021. The US text puts the month
        // first, 3/4/21, the German one the day.
        EXPECT_EQ(cell.SetDate(30, 15, 18, 4, 3, 2021), 0);
        EXPECT_EQ(cell.GetDataType(), CELLDATA_DATE);
        // The whole part counts days and the fraction is the share of a day: 64800 + 900 + 30 =
        // 65730 seconds of 86400, about 0.7608.
        EXPECT_DOUBLE_EQ(cell.GetNumber(), 44259.0 + (18 * 3600 + 15 * 60 + 30) / 86400.0);
        // The time follows the date in the text, so just the beginning is compared.
        EXPECT_TRUE(cell.GetDisplayText()->startsWith(QString::fromLatin1(c.text))) << cell.GetDisplayText()->toStdString();
        int s = 0, mi = 0, h = 0, d = 0, mo = 0, y = 0;
        EXPECT_EQ(cell.GetDate(s, mi, h, d, mo, y), 0);
        EXPECT_EQ((std::array{s, mi, h, d, mo, y}), (std::array{30, 15, 18, 4, 3, 2021}));

        // The stored text reads back as the same minute.
        CTableCell text;
        text.SetText(*cell.GetDisplayText());
        EXPECT_EQ(text.GetDate(s, mi, h, d, mo, y), 0) << cell.GetDisplayText()->toStdString();
        // The seconds are left out of the comparison: the text goes down to the minute, so the 30
        // seconds are lost on the way through it.
        EXPECT_EQ((std::array{mi, h, d, mo, y}), (std::array{15, 18, 4, 3, 2021}));
    }
}

TEST(TableCellDate, AnInvalidDateAnswersMinusOneInEveryPart)
{
    UserLocale locale("en_US");
    CTableCell cell;
    // 31 February passes a check of day and month taken separately; the date as a whole has to be
    // tested.
    EXPECT_EQ(cell.SetDate(0, 0, 0, 31, 2, 2021), 1);
    EXPECT_FALSE(cell.IsPropertySet(CELLPROP_TEXT)) << "a refused date changes nothing";
    cell.SetText(QStringLiteral("not a date"));
    int s = 0, mi = 0, h = 0, d = 0, mo = 0, y = 0;
    EXPECT_EQ(cell.GetDate(s, mi, h, d, mo, y), 1);
    // On failure the parts are overwritten with -1. A zero left standing could pass for midnight,
    // since 0 is a valid second, minute and hour.
    EXPECT_EQ((std::array{s, mi, h, d, mo, y}), (std::array{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(CTableCell::ParseDate(QString(), s, mi, h, d, mo, y), 1);
    EXPECT_EQ(y, -1);
    // Far past the last day in the table below, 2958465, and refused with a result, as is
    // infinity, instead of giving a wrong date.
    EXPECT_EQ(TableDateFromDays(1e12, s, mi, h, d, mo, y), 1);
    EXPECT_EQ(TableDateFromDays(std::numeric_limits<double>::infinity(), s, mi, h, d, mo, y), 1);
    EXPECT_EQ(s, -1);
}

TEST(TableCellDate, DayCountsAroundDayZero)
{
    struct Case {
        double days;
        std::array<int, 6> parts;  // second, minute, hour, day, month, year
    };
    // The fraction counts forward within its day even when the day count is negative. So -1.25 is
    // one day back, 29 December, and then a quarter of a day on, 6:00; read as a plain sum it
    // would be 18:00 on the 28th. Negative counts can therefore not be compared or subtracted like
    // ordinary numbers. The last two entries are the far ends tested, the years 9999 and 100.
    const Case cases[] = {
        {0.0, {0, 0, 0, 30, 12, 1899}},   {1.5, {0, 0, 12, 31, 12, 1899}},
        {-1.25, {0, 0, 6, 29, 12, 1899}}, {36526.0, {0, 0, 0, 1, 1, 2000}},
        {2958465.0, {0, 0, 0, 31, 12, 9999}}, {-657434.5, {0, 0, 12, 1, 1, 100}},
    };
    for (const Case& c : cases) {
        std::array<int, 6> parts{};
        EXPECT_EQ(TableDateFromDays(c.days, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]), 0);
        EXPECT_EQ(parts, c.parts) << c.days;
        double back = 0;
        EXPECT_EQ(TableDaysFromDate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], back), 0);
        // The way back must take the fraction away for days before zero: 29 December at 6:00 is -1
        // - 0.25, not -1 + 0.25.
        EXPECT_DOUBLE_EQ(back, c.days);
    }
}

TEST(TableCellDate, ParseDateReadsTheLocalesForms)
{
    struct Case {
        const char* locale;
        const char* text;
        std::array<int, 6> parts;
    };
    // Two-digit years land in different centuries: 99 is 1999 and 03 is 2003. The locale settles
    // the order, so "1/2/03" and "02.01.03" are both 2 January. A time without seconds gives
    // second 0, and a date without a time gives midnight.
    const Case cases[] = {
        {"en_US", "12/31/99", {0, 0, 0, 31, 12, 1999}},
        {"en_US", "1/2/03", {0, 0, 0, 2, 1, 2003}},
        {"en_US", "1/2/2003", {0, 0, 0, 2, 1, 2003}},
        {"de_DE", "31.12.1999", {0, 0, 0, 31, 12, 1999}},
        {"de_DE", "02.01.03 07:08", {0, 8, 7, 2, 1, 2003}},
    };
    for (const Case& c : cases) {
        UserLocale locale(c.locale);
        std::array<int, 6> parts{};
        EXPECT_EQ(CTableCell::ParseDate(QString::fromLatin1(c.text), parts[0], parts[1], parts[2], parts[3],
                                        parts[4], parts[5]),
                  0)
            << c.text;
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

}  // namespace
