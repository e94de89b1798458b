#pragma once
// Events from the host to the page (a toast, the ledger changed, a notice) travel one channel:
// the window turns each into the DOM event "oxbel-event", browser mode sends it on GET /events.
//
// Invariants:
// - An event is the JSON text {"type": ..., "data": ...}, built once and handed to every listener;
//   a toast's data is {"text": ...}, whoever sends it.
// - `publish` may be called from any thread; listeners run on the publishing thread, outside the
//   hub's lock, so a listener may itself stop listening.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "core/json/value.hpp"

namespace oxbel::app {

class EventHub {
public:
    using Listener = std::function<void(const std::string& eventJson)>;

    int listen(Listener listener);
    void stopListening(int id);
    void publish(std::string_view type, json::Value data);
    // Shows `text` as a toast on the page.
    void toast(std::string_view text);

private:
    std::mutex mutex_;
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace oxbel::app
