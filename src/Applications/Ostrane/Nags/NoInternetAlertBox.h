#pragma once
// The notice that feedback needs a connection; the caller shows it with exec().
#include "Util/Widgets/AlertBox.h"

namespace Tavrin::Converter {

class NoInternetAlertBox : public Util::AlertBox {
    Q_OBJECT
public:
    explicit NoInternetAlertBox(QWidget* parent = nullptr);
};

}  // namespace Tavrin::Converter
