#pragma once
// A ruler of times for the window shown above it: major ticks with labels at a round step
// that leaves room for the text, minor ticks between. Times in µs.
#include "Gui/Adapters/ITimeScale.h"

#include <QWidget>

namespace Tavrin::Gui::Details {

class TimeScale : public QWidget, public Adapters::ITimeScale {
    Q_OBJECT
public:
    explicit TimeScale(QWidget* parent = nullptr);

    void SetTimeBounds(std::int64_t min, std::int64_t max) override;
    void SetZoomWindow(std::int64_t start, std::int64_t end) override;
    void SetMajorLabelFormat(const QString& format) override;
    void SetMinorLabelFormat(const QString& format) override;
    QString GetMajorLabelFormat() const { return m_major; }
    // Pixels kept free at both ends, to line up with a slider's track.
    void SetMargin(int margin);

    // The step between labelled ticks for the current window and width, µs; 0 when nothing shows.
    std::int64_t MajorStep() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t m_min = 0, m_max = 0, m_start = 0, m_end = 0;
    QString m_major = "mm:ss";
    QString m_minor = "mm:ss";
    int m_margin = 8;
};

}  // namespace Tavrin::Gui::Details
