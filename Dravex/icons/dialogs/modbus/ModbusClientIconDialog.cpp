/*
 * Lets the user type a Modbus register number beside each entry of the icon's list and writes the
 * numbers back once they pass a check together. The constructor has the icon fill its list, and
 * OnInitDialog then makes a tree row per entry in list order. m_Rows, m_Typed and the icon's list
 * are matched by index alone, so the list must not be refilled or reordered while the dialog is in
 * use. ValidateEntries gathers the texts in m_Typed and StoreEntries copies them into the icon.
 */
#include "ModbusClientIconDialog.h"

#include "IconDialogParts.h"
#include "LoggerString.h"
#include "ModalIconDialog.h"
#include "ModbusClientIcon.h"
#include "OptionEditors.h"
#include "PictureBitmaps.h"

#include "plat/ui/ControlId.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The rows' pictures: a probe point, a variable, a remote switch.
constexpr int kImageStrip = 526;

QImage ImageStrip()
{
    QImage strip(PictureBitmapSize(kImageStrip), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so the strip is filled before the
    // bitmap is drawn over it.
    strip.fill(QColor(255, 0, 255));
    QPainter painter(&strip);
    DrawPictureBitmap(painter, kImageStrip, strip.rect());
    return strip;
}

QLabel* Note(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CModbusProperties::CModbusProperties(CModbusClientIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Modbus Addressable Icons for RTU/Master or TCP/Client Access"));
    // No name is edited here, so the base's name edit is kept out of sight.
    NameEdit()->hide();
    // Must come before OnInitDialog, which makes its rows from this list.
    m_Icon.FillIconList();

    m_Tree = plat::ui::withControlId(new plat::ui::CTreeOptionsCtrl(this), IDC_TREE);
    m_Tree->SetImageStrip(ImageStrip());

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kHelpTopic; });
    layout->addWidget(m_Tree, 1);
    layout->addWidget(Note(this, QStringLiteral("Notes:")));
    layout->addWidget(Note(this, QStringLiteral("Icons in the currently open Program Net which can be assigned Modbus "
                                                "Register addresses and shared.  Valid table entries are 1 to 9900.  "
                                                "40,000 will be automatically added to the entry which will result in "
                                                "mapping of the entries to Modbus Holding Register locations 40,001 "
                                                "to 49,900.")));
    layout->addWidget(Note(this, QStringLiteral("1.  An entry of '0' indicates that the icon will not be accessible "
                                                "via Modbus. ")));
    layout->addWidget(Note(this, QStringLiteral("2.  As two 16 bit registers are used per entry, number assignments "
                                                "must be in steps of 2 (eg 100, 102, 104 which will be mapped to "
                                                "Holding Registers 40100, 40102, 40104 respectively)")));
    layout->addWidget(Note(this, QStringLiteral("3.  Registers 9001 through 9060 are pre-assigned... see icon Help "
                                                "for details. ")));
    resize(460, 480);
}

plat::ui::HTREEITEM CModbusProperties::Row(int i) const
{
    return i >= 0 && i < static_cast<int>(m_Rows.size()) ? m_Rows[static_cast<std::size_t>(i)] : nullptr;
}

void CModbusProperties::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    // The tree and m_Rows are emptied together; a handle left in m_Rows would point to a deleted
    // row and shift the index match.
    m_Tree->DeleteAllItems();
    m_Rows.clear();
    for (const ModbusIconListEntry& entry : m_Icon.IconList()) {
        plat::ui::HTREEITEM row = m_Tree->InsertItem(QString::fromStdString(entry.registerText), entry.kind);
        // The row's own text is the register number, which ValidateEntries reads back; the icon's
        // name goes in the separate label.
        m_Tree->SetItemLabel(row, FromLoggerText(entry.name) + QStringLiteral("     "));
        m_Tree->AddEditBox(row, "COptionsEdit");
        m_Rows.push_back(row);
    }
}

bool CModbusProperties::ValidateEntries()
{
    // The number being typed counts too.
    m_Tree->SelectItem(nullptr);
    // A copy, so that refused numbers leave the icon's own list as it was.
    std::vector<ModbusIconListEntry> typed = m_Icon.IconList();
    m_Typed.clear();
    for (std::size_t i = 0; i < typed.size() && i < m_Rows.size(); ++i) {
        typed[i].registerText = m_Tree->GetItemText(m_Rows[i]).toStdString();
        m_Typed.push_back(typed[i].registerText);
    }
    // The numbers are checked as a whole list, and an empty string means no fault was found.
    const std::string fault = CheckModbusRegisters(typed);
    if (fault.empty())
        return true;
    RefuseError(this, QString::fromStdString(fault), QStringLiteral("Modbus Address Error"));
    return false;
}

void CModbusProperties::StoreEntries()
{
    // A reference, so the assignments reach the icon. It relies on ValidateEntries having filled
    // m_Typed: with m_Typed empty nothing is written.
    std::vector<ModbusIconListEntry>& list = m_Icon.IconList();
    for (std::size_t i = 0; i < list.size() && i < m_Typed.size(); ++i)
        list[i].registerText = m_Typed[i];
}

void RegisterModbusClientIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CModbusProperties, CModbusClientIcon>(dialogs, CModbusClientIcon::kPlacedPicture);
}
