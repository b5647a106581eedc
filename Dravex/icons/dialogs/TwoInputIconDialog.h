#pragma once
// An icon dialog over two data inputs (flip-flops, comparators): the second
// input's label and source field shown, and the second filled, as the
// dialog starts.

#include "IconDialog.h"

class CTwoInputIconDialog : public CIconDialog {
protected:
    using CIconDialog::CIconDialog;

    void OnInitDialog() override;
};
