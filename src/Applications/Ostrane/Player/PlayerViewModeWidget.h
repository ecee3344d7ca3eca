#pragma once
// The Input/Output switch of the player: two clickable labels around a check box
// (checked = output). It reports the mode the user chooses.
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

#include <QFrame>

#include <memory>

namespace Tavrin::Converter {

class PlayerViewModeWidget : public QFrame {
    Q_OBJECT
public:
    explicit PlayerViewModeWidget(QWidget* parent = nullptr);
    ~PlayerViewModeWidget() override;

    PlayerViewMode GetViewMode() const;

public slots:
    void SetViewModeChecked(Tavrin::PlayerViewMode mode);
    // mode as bits: 1 input, 2 output.
    void SetViewModeEnabled(Tavrin::PlayerViewMode mode, bool enabled,
                            Tavrin::PlayerViewModeDisabledReason reason = PlayerViewModeDisabledInvalidFormat);
    void SetViewModeVisible(bool visible);

signals:
    void ViewModeChanged(Tavrin::PlayerViewMode playerViewMode);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
