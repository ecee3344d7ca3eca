#pragma once
// The in-application feedback form: an e-mail address and a message, with a privacy consent
// row until the first message went out. Send is enabled only for a valid address, a message
// of 1 to the maximum UTF-8 bytes and, while the row shows, the consent given.
#include <QColor>
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace Tavrin::Converter::Feedback {

class FeedbackDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QColor accentColor READ GetAccentColor WRITE SetAccentColor)
    Q_PROPERTY(int accentFontSize READ GetAccentFontSize WRITE SetAccentFontSize)
    Q_PROPERTY(QString linkStyle READ GetLinkStyle WRITE SetLinkStyle)
public:
    explicit FeedbackDialog(QWidget* parent = nullptr);

    QString GetEmail() const;
    void SetEmail(const QString& email);
    QString GetFeedback() const;
    void SetFeedback(const QString& feedback);
    void ClearFeedback();
    void SetMaxFeedbackLength(int bytes);
    void SetTitle(const QString& title);
    void SetProductName(const QString& name);
    void SetPrivacyPolicyURL(const QString& url);
    void SetTechnicalSupportURL(const QString& url);
    // Applied when the dialog is shown next.
    void ShowPrivacyPolicy(bool show);
    bool CheckValidEmailField() const;
    bool CheckValidDescriptionField() const;

    QColor GetAccentColor() const { return m_accentColor; }
    void SetAccentColor(const QColor& color);
    int GetAccentFontSize() const { return m_accentFontSize; }
    void SetAccentFontSize(int size);
    QString GetLinkStyle() const { return m_linkStyle; }
    void SetLinkStyle(const QString& style);

signals:
    void FeedbackChanged();
    void EmailChanged();
    void SendRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Retranslate();
    void UpdateSendButton();

    QString m_linkStyle;
    QString m_title;
    QString m_productName;
    QString m_privacyPolicyUrl;
    QString m_supportUrl;
    int m_maxFeedbackLength = 0;
    QColor m_accentColor;
    int m_accentFontSize = 0;
    bool m_showPrivacy = false;

    QLabel* m_hello;
    QLabel* m_message;
    QLabel* m_emailLabel;
    QLineEdit* m_email;
    QLabel* m_descriptionLabel;
    QPlainTextEdit* m_description;
    QLabel* m_bottomText;
    QCheckBox* m_privacyCheck;
    QLabel* m_privacyLabel;
    QToolButton* m_send;
};

}  // namespace Tavrin::Converter::Feedback
