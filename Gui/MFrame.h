#pragma once
// The styled frame of the widget library: a QFrame that the style sheet paints by its
// object name and dynamic properties.
#include <QFrame>

namespace Tavrin::GUI {

class MFrame : public QFrame {
    Q_OBJECT
public:
    explicit MFrame(QWidget* parent = nullptr, const QString& objectName = {});
};

}  // namespace Tavrin::GUI
