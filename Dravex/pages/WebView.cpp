#include "WebView.h"

CWebView::CWebView(QWidget* parent) : CPlaceholderView(QStringLiteral("The web page designer"), parent) {}
