#pragma once
// The overlay that shows how many of the files just added have been analysed: a title,
// a current/total counter with the current number in the accent colour, a progress bar
// and a cancel button. The accent colour comes from the style sheet ("accentColor").
#include "Core/PropagateConstPtr.h"

#include <QColor>
#include <QWidget>

namespace Tavrin::Converter {

class FilePreloadingWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor accentColor READ GetAccentColor WRITE SetAccentColor)
public:
    explicit FilePreloadingWidget(QWidget* parent = nullptr);
    ~FilePreloadingWidget() override;

    // Both numbers with at least two digits: 3 of 12 reads 03/12.
    void SetLoadedItemCount(unsigned long current, unsigned long total);
    void SetProgressRange(int minimum, int maximum);
    void SetProgressValue(int value);

    QColor GetAccentColor() const;
    void SetAccentColor(const QColor& color);

signals:
    void Canceled();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
