#pragma once
// The inbox's notices in the device preferences ("oxbel_notices"), shared by the inbox commands,
// the shell's badge and the notices other commands post.

#include "core/inbox/notices.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::api {

inbox::Notices loadNotices(ports::DevicePreferences& preferences);
Status saveNotices(ports::DevicePreferences& preferences, const inbox::Notices& notices);
// Posts one notice now (see inbox::postNotice).
Status postNotice(ports::DevicePreferences& preferences, ports::Clock& clock, ports::RandomSource& random,
                  std::string_view type, json::Value data, bool read);
// Brings the cards-due notices in line with `ledger` as of today.
Status refreshCardsDue(ports::DevicePreferences& preferences, ports::Clock& clock, const ledger::LedgerData& ledger);

}  // namespace oxbel::api
