/*
 * Edits a live plotter: adding, changing or deleting a channel, the legend, the title switch and
 * the axis ranges reach the plot as soon as each is confirmed. The title text and the symbols
 * switch wait for OnOK, though adding or editing a channel applies the switch to that channel. The
 * plot may hold more channels than the plotter has entries with probe points, and the list shows
 * both kinds. A list row doubles as the channel index, so the handlers go from the selected row to
 * the plot's channel and redraw the row or the whole list afterwards.
 */
#include "PlotterProperties.h"

#include "AxisProperties.h"
#include "ChannelProperties.h"
#include "InstrumentIds.h"
#include "InstrumentObject.h"
#include "Plotter.h"
#include "XSpanProperties.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace tsc {
namespace {

namespace plot = dispid::plot;

// Holds the channel's colour on column 0, written by setRow and read by the delegate.
constexpr int kColourRole = Qt::UserRole;

QIcon channelIcon()
{
    QPixmap picture(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before drawing; what lies outside the
    // box stays transparent.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(90, 90, 100));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 13, 13);
    p.setPen(QPen(QColor(30, 90, 200), 1));
    const QPoint trace[] = {{3, 11}, {6, 6}, {9, 9}, {12, 3}};
    p.drawPolyline(trace, 4);
    return QIcon(picture);
}

// The rows that have a channel entry show the channel's colour over their
// icon; host-added channels keep the icon.
class ChannelSwatchDelegate : public QStyledItemDelegate {
public:
    ChannelSwatchDelegate(CPlotter& plotter, QObject* parent) : QStyledItemDelegate(parent), m_plotter(plotter) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row is painted as usual first, so that the swatch lands on top of the icon.
        QStyledItemDelegate::paint(painter, option, index);
        // Entries come first in the list: with 3 entries and 5 channels, rows 0 to 2 get a swatch
        // and rows 3 and 4 keep the icon.
        if (index.column() != 0 || index.row() >= m_plotter.GetChannelCount())
            return;
        QStyleOptionViewItem opt = option;
        // Fills in the item's icon and text, without which the style could not tell where the icon
        // goes.
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QRect r = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
        // Drawn a little inside the icon: a 16 by 16 rectangle becomes 14 by 13.
        r.adjust(1, 1, -1, -2);
        painter->fillRect(r, ColorFromColorRef(static_cast<COLORREF>(index.data(kColourRole).toInt())));
    }

private:
    CPlotter& m_plotter;
};

QPushButton* button(QWidget* parent, const char* text, int id)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    plat::ui::setControlId(b, id);
    // Push buttons in a QDialog are auto-default, so Enter could press one of these while the user
    // is typing the title.
    b->setAutoDefault(false);
    return b;
}

// One place for the missing plot: null comes back when there is none, and callers test the result
// before using it.
CInstrumentObject* objectOf(CPlotter& plotter, int dispId, int index = 0)
{
    return plotter.Plot() ? plotter.Plot()->GetObject(dispId, index) : nullptr;
}

}  // namespace

// Builds the controls and connects them; the plot's state is not read until showEvent. The plotter
// is held by reference, here and in the delegate, and must outlive the dialog.
CPlotterProperties::CPlotterProperties(QWidget* parent, CPlotter& plotter, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_plotter(plotter)
{
    setWindowTitle(QStringLiteral("Plotter Properties"));
    // "Close" and "Help" only.
    static_cast<QPushButton*>(plat::ui::findControl(this, IDOK))->setText(QStringLiteral("Close"));
    plat::ui::findControl(this, IDCANCEL)->hide();

    m_pDisplayTitle = new QCheckBox(QStringLiteral("Display Title"), this);
    m_pTitle = new QLineEdit(this);
    Body()->addWidget(withControlId(m_pDisplayTitle, IDC_DISPLAY_TITLE), 0, 0, 1, 2);
    Body()->addWidget(withControlId(m_pTitle, IDC_TITLE), 1, 0, 1, 2);

    auto* group = new QGroupBox(QStringLiteral(" Channels "), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_pChannels = new QTreeWidget(group);
    plat::ui::setControlId(m_pChannels, IDC_CHANNELS);
    m_pChannels->setRootIsDecorated(false);
    m_pChannels->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pChannels->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pChannels->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Name"), QStringLiteral("Probe Point")});
    m_pChannels->setColumnWidth(0, 57);
    m_pChannels->setColumnWidth(1, 205);
    m_pChannels->setColumnWidth(2, 70);
    m_pChannels->header()->setDefaultAlignment(Qt::AlignLeft);
    m_pChannels->header()->setStretchLastSection(false);
    // A view does not own its delegate, so the list is made its parent to have it deleted.
    m_pChannels->setItemDelegate(new ChannelSwatchDelegate(plotter, m_pChannels));
    m_pChannels->setMinimumSize(340, 120);
    groupLayout->addWidget(m_pChannels);
    auto* row = new QHBoxLayout;
    auto* add = button(group, "Add", IDC_ADD);
    auto* remove = button(group, "Delete", IDC_DELETE);
    auto* edit = button(group, "Edit", IDC_EDIT);
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(edit);
    row->addStretch();
    auto* switches = new QVBoxLayout;
    m_pShowLegend = new QCheckBox(QStringLiteral("Show Legend"), group);
    m_pShowSymbols = new QCheckBox(QStringLiteral("Show Symbols"), group);
    for (QCheckBox* box : {m_pShowLegend, m_pShowSymbols}) {
        box->setLayoutDirection(Qt::RightToLeft);  // the text on the left
        switches->addWidget(box);
    }
    plat::ui::setControlId(m_pShowLegend, IDC_SHOW_LEGEND);
    plat::ui::setControlId(m_pShowSymbols, IDC_SHOW_SYMBOLS);
    row->addLayout(switches);
    groupLayout->addLayout(row);
    Body()->addWidget(group, 2, 0, 1, 2);

    m_pXSpan = new QLabel(QStringLiteral("X Axis Range: 0 to 100"), this);
    m_pYRange = new QLabel(QStringLiteral("Y Axis Range: 0 to 100"), this);
    Body()->addWidget(withControlId(m_pXSpan, IDC_X_SPAN), 3, 0);
    Body()->addWidget(button(this, "Change", IDC_CHANGE_X), 3, 1);
    Body()->addWidget(withControlId(m_pYRange, IDC_Y_RANGE), 4, 0);
    Body()->addWidget(button(this, "Change", IDC_CHANGE_Y), 4, 1);
    Body()->setColumnStretch(0, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Body()->addWidget(line, 5, 0, 1, 2);

    // The check boxes are wired to clicked, which setChecked does not emit, so loading the plot's
    // state does not toggle it back. Show Symbols has no handler; applySymbols reads the box when
    // it is needed.
    connect(add, &QPushButton::clicked, this, [this] { onAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(edit, &QPushButton::clicked, this, [this] { onEdit(); });
    connect(m_pChannels, &QTreeWidget::itemDoubleClicked, this, [this] { onEdit(); });
    connect(m_pShowLegend, &QCheckBox::clicked, this, [this] { onShowLegend(); });
    connect(m_pDisplayTitle, &QCheckBox::clicked, this, [this] { onDisplayTitle(); });
    connect(static_cast<QPushButton*>(plat::ui::findControl(this, IDC_CHANGE_X)), &QPushButton::clicked, this,
            [this] { onChangeXSpan(); });
    connect(static_cast<QPushButton*>(plat::ui::findControl(this, IDC_CHANGE_Y)), &QPushButton::clicked, this,
            [this] { onChangeYRange(); });
}

void CPlotterProperties::showEvent(QShowEvent* event)
{
    // Loads once, so that a later show does not discard a title typed but not yet written.
    if (!m_bInitialized) {
        m_bInitialized = true;
        FillChannelList();
        if (CInstrumentObject* legend = objectOf(m_plotter, plot::Legend))
            m_pShowLegend->setChecked(legend->GetBool(plot::legend::Shown));
        // One box stands for the symbols of all channels, and it starts from the first channel's
        // state.
        if (CInstrumentObject* first = objectOf(m_plotter, plot::Channel, 0))
            m_pShowSymbols->setChecked(first->GetBool(plot::channel::SymbolsShown));
        if (CInstrument* p = m_plotter.Plot()) {
            m_pDisplayTitle->setChecked(p->GetBool(plot::TitleShown));
            m_pTitle->setText(QString::fromStdString(p->GetText(plot::TitleText)));
        }
        m_pTitle->setEnabled(m_pDisplayTitle->isChecked());
        showXSpan();
        showYRange();
    }
    CPropertyDialog::showEvent(event);
}

// Updates the row, or creates it when there is none. A new row may go in at the end at most, as Qt
// inserts nothing past the current count.
void CPlotterProperties::setRow(int row, int number, const QString& name, const QString& probe, int colour)
{
    QTreeWidgetItem* item = m_pChannels->topLevelItem(row);
    if (!item) {
        item = new QTreeWidgetItem;
        item->setIcon(0, channelIcon());
        m_pChannels->insertTopLevelItem(row, item);
    }
    item->setText(0, QString::number(number));
    item->setText(1, name);
    item->setText(2, probe);
    item->setData(0, kColourRole, colour);
}

// Rebuilds the list from the plot, which drops the selection. Channels past the plotter's entries
// have no probe point, so that column stays empty for them.
void CPlotterProperties::FillChannelList()
{
    m_pChannels->clear();
    const int channels = m_plotter.PlotChannelCount();
    const int entries = m_plotter.GetChannelCount();
    for (int i = 0; i < channels; ++i) {
        CInstrumentObject* channel = objectOf(m_plotter, plot::Channel, i);
        if (!channel)
            continue;
        // Rows count from 0 and the number shown from 1, so the first channel is row 0 with number
        // 1.
        setRow(m_pChannels->topLevelItemCount(), i + 1, QString::fromStdString(channel->GetText(plot::channel::Title)),
               i < entries ? QString::number(m_plotter.GetChannelProbePoint(i)) : QString(),
               channel->GetInt(plot::channel::Color));
    }
}

// Answers -1 for no selection, which the callers must test before using the row as a channel
// index.
int CPlotterProperties::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_pChannels->selectedItems();
    return selected.size() == 1 ? m_pChannels->indexOfTopLevelItem(selected.front()) : -1;
}

// Puts the box's state on one channel. Switching off leaves size and style alone; switching on
// sets both again.
void CPlotterProperties::applySymbols(int channel)
{
    CInstrumentObject* c = objectOf(m_plotter, plot::Channel, channel);
    if (!c)
        return;
    if (m_pShowSymbols->isChecked()) {
        c->PutProperty(plot::channel::SymbolsShown, true);
        c->PutProperty(plot::channel::SymbolSize, 0);
        c->PutProperty(plot::channel::SymbolStyle, 2);
    } else {
        c->PutProperty(plot::channel::SymbolsShown, false);
    }
}

// The new channel lives in the plot while its dialog is open; it stays only
// when the dialog ends with OK and a probe point.
void CPlotterProperties::onAdd()
{
    const int index = m_plotter.AddPlotChannel();
    const int n = m_plotter.PlotChannelCount();
    // Counted after the adding, so the new channel is the last: with 3 channels before, n is 4,
    // the index 3 and the number shown 4.
    CInstrumentObject* channel = n > 0 ? objectOf(m_plotter, plot::Channel, n - 1) : nullptr;
    CChannelProperties dialog(this, App());
    dialog.m_nChannel = n;
    dialog.m_nProbe = 0;
    if (channel) {
        dialog.m_crColor = static_cast<COLORREF>(channel->GetInt(plot::channel::Color));
        dialog.m_strName = QString::fromStdString(channel->GetText(plot::channel::Title));
    }
    // A channel the plot refused is not taken for another one.
    if (dialog.exec() == QDialog::Accepted && dialog.m_nProbe > 0 && index >= 0 && channel) {
        channel->PutProperty(plot::channel::Color, static_cast<int>(dialog.m_crColor));
        channel->PutProperty(plot::channel::Title, dialog.m_strName.toStdString());
        applySymbols(n - 1);
        // The entry is what gives the channel its probe point and its swatch in the list, so it is
        // added once the channel is sure to stay.
        m_plotter.AppendChannelEntry(dialog.m_nProbe);
        setRow(n - 1, n, dialog.m_strName, QString::number(dialog.m_nProbe), static_cast<int>(dialog.m_crColor));
        return;
    }
    // Takes back the channel added above; a negative index means there is nothing to take back.
    if (index >= 0)
        m_plotter.RemovePlotChannel(index);
}

void CPlotterProperties::onDelete()
{
    const int i = selectedRow();
    if (i < 0)
        return;
    const plat::ui::Answer answer =
        plat::ui::messageBox(QStringLiteral("Are you sure you want to delete\nchannel number %1 ?").arg(i + 1),
                             QStringLiteral("Confirm channel deletion"), plat::ui::Buttons::YesNoCancel,
                             plat::ui::Icon::Question, this);
    // No and Cancel both leave the channel in place.
    if (answer != plat::ui::Answer::Yes)
        return;
    m_plotter.DeleteChannel(i);
    // The whole list is filled again because the numbers after the gap move up: with channel 2 of
    // 4 gone, the old 3 and 4 are shown as 2 and 3.
    FillChannelList();
}

// Serves the Edit button and a double click alike. A row without an entry has no probe point to
// edit, so the call ends there without a message.
void CPlotterProperties::onEdit()
{
    const int i = selectedRow();
    if (i < 0 || i >= m_plotter.GetChannelCount())
        return;
    CInstrumentObject* channel = objectOf(m_plotter, plot::Channel, i);
    if (!channel)
        return;
    CChannelProperties dialog(this, App());
    dialog.m_nChannel = i + 1;
    dialog.m_crColor = static_cast<COLORREF>(channel->GetInt(plot::channel::Color));
    dialog.m_strName = QString::fromStdString(channel->GetText(plot::channel::Title));
    dialog.m_nProbe = m_plotter.GetChannelProbePoint(i);
    // The dialog works on copies, so Cancel needs no undoing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    channel->PutProperty(plot::channel::Color, static_cast<int>(dialog.m_crColor));
    channel->PutProperty(plot::channel::Title, dialog.m_strName.toStdString());
    applySymbols(i);
    m_plotter.SetChannelProbePoint(i, dialog.m_nProbe);
    setRow(i, i + 1, dialog.m_strName, QString::number(dialog.m_nProbe), static_cast<int>(dialog.m_crColor));
}

// Toggles what the legend itself reports and sets the box from the result, so the box follows the
// plot even if the two had drifted apart.
void CPlotterProperties::onShowLegend()
{
    CInstrumentObject* legend = objectOf(m_plotter, plot::Legend);
    if (!legend)
        return;
    legend->PutProperty(plot::legend::Shown, !legend->GetBool(plot::legend::Shown));
    m_pShowLegend->setChecked(legend->GetBool(plot::legend::Shown));
}

// Toggles the plot's own flag and lets the title field be typed in just while the title is shown.
void CPlotterProperties::onDisplayTitle()
{
    CInstrument* p = m_plotter.Plot();
    if (!p)
        return;
    p->PutProperty(plot::TitleShown, !p->GetBool(plot::TitleShown));
    m_pTitle->setEnabled(p->GetBool(plot::TitleShown));
}

// Reads the plotter's value and unit, so a change must be stored there before this is called.
void CPlotterProperties::showXSpan()
{
    m_pXSpan->setText(
        QStringLiteral("X Axis Span: %1 %2").arg(m_plotter.m_XAxisValue).arg(XSpanUnitName(m_plotter.m_XAxisUnits)));
}

// The axis keeps a minimum and a span, the label shows both ends: a minimum of 20 with a span of
// 80 reads "from 20.000000 to 100.000000". Without an axis both ends are 0.
void CPlotterProperties::showYRange()
{
    CInstrumentObject* y = objectOf(m_plotter, plot::YAxis);
    const double minimum = y ? y->GetDouble(plot::axis::Min) : 0.0;
    const double span = y ? y->GetDouble(plot::axis::Span) : 0.0;
    m_pYRange->setText(QString::asprintf("Y Axis Range: from %f to %f", minimum, minimum + span));
}

// The plotter keeps the value and unit as the user chose them, while the axis gets the single
// number SpanInDays makes of the two.
void CPlotterProperties::onChangeXSpan()
{
    CXSpanProperties dialog(this, App());
    dialog.m_nValue = m_plotter.m_XAxisValue;
    dialog.m_nUnit = m_plotter.m_XAxisUnits;
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_plotter.m_XAxisValue = dialog.m_nValue;
    m_plotter.m_XAxisUnits = dialog.m_nUnit;
    showXSpan();
    if (CInstrumentObject* x = objectOf(m_plotter, plot::XAxis))
        x->PutProperty(plot::axis::Span, CPlotter::SpanInDays(dialog.m_nValue, dialog.m_nUnit));
}

void CPlotterProperties::onChangeYRange()
{
    CInstrumentObject* y = objectOf(m_plotter, plot::YAxis);
    if (!y)
        return;
    CAxisProperties dialog(this, 1, App());
    // Both ends are kept aside to be compared exactly with the dialog's answers. Recomputing an
    // untouched range could shift it: a minimum of 0.1 and a span of 0.2 give a maximum of
    // 0.30000000000000004, and taking 0.1 off again gives 0.20000000000000004.
    const double minimum = y->GetDouble(plot::axis::Min);
    const double maximum = minimum + y->GetDouble(plot::axis::Span);
    dialog.m_dMinimum = minimum;
    dialog.m_dMaximum = maximum;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Untouched, the range keeps its span, which its maximum less its
    // minimum need not give back to the last bit.
    if (dialog.m_dMinimum == minimum && dialog.m_dMaximum == maximum)
        return;
    y->PutProperty(plot::axis::Min, dialog.m_dMinimum);
    // Back to the form the axis keeps: 20 to 100 is written as a span of 80.
    y->PutProperty(plot::axis::Span, dialog.m_dMaximum - dialog.m_dMinimum);
    showYRange();
}

// The title text is written here and not while it is typed. The symbols switch goes to each
// channel of the plot, those without an entry included, so after this the channels agree with the
// box.
void CPlotterProperties::OnOK()
{
    if (CInstrument* p = m_plotter.Plot())
        p->PutProperty(plot::TitleText, m_pTitle->text().toStdString());
    const int channels = m_plotter.PlotChannelCount();
    for (int i = 0; i < channels; ++i)
        applySymbols(i);
    accept();
}

}  // namespace tsc
