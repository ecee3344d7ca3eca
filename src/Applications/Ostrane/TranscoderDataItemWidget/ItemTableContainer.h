#pragma once
// One row of the file list in five column frames; the rows and the list header share it
// so their columns line up.
#include "Gui/MFrame.h"

#include "Core/PropagateConstPtr.h"

class QLayout;

namespace Tavrin {

class ItemTableContainer : public GUI::MFrame {
    Q_OBJECT
public:
    explicit ItemTableContainer(QWidget* parent = nullptr);
    ~ItemTableContainer() override;

    // Each frame takes the layout (as QWidget::setLayout).
    void FillLeftFrame(QLayout* layout);
    void FillMiddleLabelFrame(QLayout* layout);
    void FillFirstMiddleFrame(QLayout* layout);
    void FillSecondMiddleFrame(QLayout* layout);
    void FillRightFrame(QLayout* layout);
    GUI::MFrame* GetMiddleFrameFirst() const;
    GUI::MFrame* GetMiddleFrameSecond() const;
    GUI::MFrame* GetLeftFrame() const;
    GUI::MFrame* GetMiddleLabelFrame() const;
    GUI::MFrame* GetRightFrame() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
