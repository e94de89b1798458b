/*
 * Keeps listeners in a map keyed by id, under a mutex, and fans each published event out to all of
 * them. Ids come from a counter that only grows, so a removed id is never handed out again;
 * publish copies the listeners under the lock and calls them after releasing it.
 */
#include "app/events.hpp"

#include <vector>

namespace oxbel::app {

int EventHub::listen(Listener listener) {
    std::lock_guard lock(mutex_);
    listeners_.emplace(nextId_, std::move(listener));
    return nextId_++;
}

void EventHub::stopListening(int id) {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
}

void EventHub::publish(std::string_view type, json::Value data) {
    const std::string event = json::stringify(json::Value(json::Object{{"type", json::Value(type)}, {"data", std::move(data)}}));
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, listener] : listeners_) listeners.push_back(listener);
    }
    for (const Listener& listener : listeners) listener(event);
}

void EventHub::toast(std::string_view text) {
    publish("toast", json::Value(json::Object{{"text", json::Value(text)}}));
}

}  // namespace oxbel::app
