#pragma once
// The view of a workspace whose editor is not built yet: it says so plainly,
// with the document's title, so that the workspaces can be switched and
// files opened into their documents before the editors exist.

#include "plat/ui/View.h"

class QLabel;

class CPlaceholderView : public plat::ui::View {
public:
    // what: "The program net editor", ...
    explicit CPlaceholderView(const QString& what, QWidget* parent = nullptr);

    QString Text() const;
    void onUpdate(plat::ui::View* sender) override;
    // Shown below the notice; empty for none.
    void SetDetail(const QString& detail);

private:
    QString m_What;
    QString m_Detail;
    QLabel* m_Label;
};
