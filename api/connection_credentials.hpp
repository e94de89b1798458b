#pragma once
// The credentials of the ledger's connections (a token, as a JSON object of the connection's
// fields), kept only in this device's secret store under the connection's entry
// (core/feeds/connections.hpp). One keeper per command table, shared by every command that adds,
// uses or removes a connection, so removing a connection anywhere removes its credentials too.

#include <memory>
#include <string_view>

#include "core/base/result.hpp"
#include "core/feeds/connections.hpp"
#include "core/json/value.hpp"
#include "core/ports/secret_store.hpp"

namespace oxbel::api {

class ConnectionCredentials {
public:
    explicit ConnectionCredentials(std::unique_ptr<ports::SecretStore> secrets) : secrets_(std::move(secrets)) {}

    // The stored fields, or {} when none (or none readable) are kept.
    json::Value read(std::string_view connectionId) {
        return feeds::readCredentials(secrets_->read(feeds::credentialName(connectionId)));
    }
    Status store(std::string_view connectionId, const json::Value& fields) {
        return secrets_->write(feeds::credentialName(connectionId), json::stringify(fields));
    }
    void forget(std::string_view connectionId) { (void)secrets_->remove(feeds::credentialName(connectionId)); }

private:
    std::unique_ptr<ports::SecretStore> secrets_;
};

}  // namespace oxbel::api
