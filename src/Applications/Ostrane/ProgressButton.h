#pragma once
// A push button that turns into a progress bar while the job it started runs: the normal
// page shows an optional icon and the caption; the progress page shows a cancel button,
// and the button paints its background, a progress line from the left and the percentage
// over itself. Colours and font are properties for the style sheet. While progress shows,
// the button itself cannot be clicked; its cancel button can.
#include "Core/PropagateConstPtr.h"
#include "Gui/StylizedButton.h"
#include "src/Applications/Ostrane/Progress.h"

#include <QColor>
#include <QString>

namespace Tavrin {

class ProgressButton : public GUI::StylizedButton {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ GetBackgroundColor WRITE SetBackgroundColor NOTIFY BackgroundColorChanged)
    Q_PROPERTY(QColor progressLineColor READ GetProgressLineColor WRITE SetProgressLineColor NOTIFY ProgressLineColorChanged)
    Q_PROPERTY(QColor textColor READ GetTextColor WRITE SetTextColor NOTIFY TextColorChanged)
    Q_PROPERTY(QString progressFont READ GetProgressFont WRITE SetProgressFont NOTIFY ProgressFontChanged)
    Q_PROPERTY(bool isEnabledSaveIcon READ IsEnabledSaveIcon WRITE SetEnableSaveIcon NOTIFY EnableSaveIconChanged)
public:
    explicit ProgressButton(QWidget* parent = nullptr);
    ~ProgressButton() override;

    QColor GetBackgroundColor() const;
    void SetBackgroundColor(const QColor& color);
    QColor GetProgressLineColor() const;
    void SetProgressLineColor(const QColor& color);
    QColor GetTextColor() const;
    void SetTextColor(const QColor& color);
    // In the form of QFont::toString; empty: the default font.
    QString GetProgressFont() const;
    void SetProgressFont(const QString& font);
    bool IsEnabledSaveIcon() const;
    // Emits EnableSaveIconChanged every time.
    void SetEnableSaveIcon(bool enabled);

    void SetButtonText(const QString& text);
    bool IsProgressEnabled() const;
    // The percentage shown, 0 to 100.
    int GetProgress() const;

public slots:
    void SetProgressEnabled(bool enabled);
    // Only the percentage is used, clamped to 0..100.
    void SetProgress(Progress progress);

signals:
    void BackgroundColorChanged(QColor color);
    void ProgressLineColorChanged(QColor color);
    void TextColorChanged(QColor color);
    void ProgressFontChanged(QString font);
    void EnableSaveIconChanged(bool enabled);
    void Canceled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
