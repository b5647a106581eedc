#include "NetView.h"

CNetView::CNetView(QWidget* parent) : CPlaceholderView(QStringLiteral("The program net editor"), parent) {}
