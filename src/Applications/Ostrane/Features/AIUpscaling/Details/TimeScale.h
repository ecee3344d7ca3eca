#pragma once
// A time ruler: ticks over the zoom window with their times in the set format.
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/ITimeScale.h"

#include <QFrame>

namespace Tavrin::Converter::Gui::Details {

class TimeScale : public QFrame, public Adapters::ITimeScale {
    Q_OBJECT
public:
    explicit TimeScale(QWidget* parent = nullptr);

    void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) override;
    void SetZoomWindow(std::int64_t startUs, std::int64_t endUs) override;
    void SetTimeFormat(const QString& format) override;
    QString GetTimeFormat() const { return m_format; }
    // The labels a paint draws, left to right.
    QStringList Labels() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t m_min = 0, m_max = 0, m_start = 0, m_end = 0;
    QString m_format = "mm:ss";
};

}  // namespace Tavrin::Converter::Gui::Details
