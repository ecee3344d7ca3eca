#pragma once
// The small pop-up under the main window's help button that points new users at it. The
// style sheet draws its picture and its arrow; its close button hides it.
#include "Core/PropagateConstPtr.h"

#include <QWidget>

namespace Tavrin::Converter {

class MainFormHelpTooltip : public QWidget {
    Q_OBJECT
public:
    explicit MainFormHelpTooltip(QWidget* parent);
    ~MainFormHelpTooltip() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
