#pragma once
// A push button whose icon follows its state: one picture at rest, one under the cursor,
// one held down under the cursor and one disabled. The pictures are resource paths given
// through properties, so a form or the style sheet can set them.
#include <QPushButton>

#include <memory>

namespace Tavrin {

class DynamicIconButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString iconNormal READ GetIconNormal WRITE SetIconNormal DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(QString iconHovered READ GetIconHovered WRITE SetIconHovered DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(QString iconPressed READ GetIconPressed WRITE SetIconPressed DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(QString iconDisabled READ GetIconDisabled WRITE SetIconDisabled DESIGNABLE true SCRIPTABLE true STORED true)
public:
    explicit DynamicIconButton(QWidget* parent = nullptr);
    DynamicIconButton(const QString& text, QWidget* parent = nullptr);
    ~DynamicIconButton() override;

    QString GetIconNormal() const;
    QString GetIconHovered() const;
    QString GetIconPressed() const;
    QString GetIconDisabled() const;
    // A path equal to the stored one changes nothing.
    void SetIconNormal(const QString& path);
    void SetIconHovered(const QString& path);
    void SetIconPressed(const QString& path);
    void SetIconDisabled(const QString& path);

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Impl;
    void UpdateIcon();
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin
