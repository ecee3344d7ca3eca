#pragma once
// The product's folder of temporary files: <system temp>/<product id>-<user id>/, made 0700.
#include <QString>

#include <string>

namespace Tavrin::App {

// With a trailing "/", so callers may append a file name directly. Empty when the product
// id is not a single path element or the folder cannot be made private.
QString GetProductTemporaryFilesDir(const std::string& productId);
// Removes what in the folder is older than the given number of days. Links are removed
// themselves, never followed; nothing outside the folder is touched.
void ClearProductTemporaryFilesDir(const std::string& productId, int olderThanDays);

}  // namespace Tavrin::App
