#pragma once
// Opening an address in the user's default browser or mail program (xdg-open). Only http, https
// and mailto addresses leave the application (core/legal/documents.hpp); anything else is refused.

#include <string>

#include "core/base/result.hpp"

namespace oxbel::app {

Status openInDefaultBrowser(const std::string& url);

}  // namespace oxbel::app
