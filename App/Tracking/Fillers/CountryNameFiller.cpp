/*
 * Reads the system locale at each call and replaces a value already under its key.
 */
#include "App/Tracking/Fillers/CountryNameFiller.h"

#include <QLocale>

namespace Tavrin::Tracking::Fillers {

void CountryNameFiller::appendParams(std::map<std::string, std::string>& params)
{
    params["COUNTRY_NAME"] = QLocale::countryToString(QLocale::system().country()).toStdString();
}

}  // namespace Tavrin::Tracking::Fillers
