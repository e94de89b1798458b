#pragma once
// Opening an address in the user's default browser (xdg-open). Only http and https addresses
// leave the application; anything else is refused.

#include <string>

#include "core/base/result.hpp"

namespace oxbel::app {

Status openInDefaultBrowser(const std::string& url);

}  // namespace oxbel::app
