#pragma once
// The Inbox screen: the list of notices and one notice opened.

#include <string_view>

#include "core/inbox/notices.hpp"
#include "core/json/value.hpp"

namespace oxbel::views {

json::Value inboxJson(const inbox::Notices& notices);
// One notice as it opens; null when there is no such notice.
json::Value noticeJson(const inbox::Notices& notices, std::string_view id);

}  // namespace oxbel::views
