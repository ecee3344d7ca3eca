#pragma once
// The in-application survey: one score from 0 to 10 and Send.
#include <QDialog>

#include <memory>

namespace Tavrin::Converter::Feedback {

class NPSDialog : public QDialog {
    Q_OBJECT
public:
    explicit NPSDialog(QWidget* parent = nullptr);
    ~NPSDialog() override;

    int GetRating() const;  // -1 when none is chosen
    void SetRating(int rating);
    void ClearRating();
    void SetTitle(const QString& title);
    void SetProductName(const QString& name);
    void SetSendEnabled(bool enabled);

signals:
    void RatingChanged();
    void SendRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Feedback
