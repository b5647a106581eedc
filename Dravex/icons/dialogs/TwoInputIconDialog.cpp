#include "TwoInputIconDialog.h"

#include <QLabel>

void CTwoInputIconDialog::OnInitDialog()
{
    m_SecondInput = true;
    CIconDialog::OnInitDialog();
    InputLabel(2)->show();
    SourceEdit(2)->show();
    ShowSourceName(1);
}
