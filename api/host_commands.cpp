// The sixteen host commands: the record store and the file services, one line of wiring each.
//
// Host commands run one at a time, each to completion, whichever thread the bridge calls from:
// they share one lock. The record store keeps its connection between calls under that lock.

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "core/views/view_json.hpp"
#include "host/backups.hpp"
#include "host/error_log_writer.hpp"
#include "host/exports.hpp"
#include "host/install_stamp.hpp"
#include "host/receipts.hpp"
#include "host/record_store.hpp"

namespace oxbel::api {

namespace {

using Texts = std::vector<std::string>;

Reply reply(const Status& status) { return status ? Reply(json::Value()) : Reply::failure(status.error()); }

Reply reply(const Result<bool>& result) {
    return result ? Reply(json::Value(*result)) : Reply::failure(result.error());
}

// Moves the text into the reply: db_read's text can be tens of megabytes.
Reply reply(Result<std::string>&& result) {
    return result ? Reply(json::Value(std::move(result).value())) : Reply::failure(result.error());
}

Reply reply(const Result<std::filesystem::path>& result) {
    return result ? Reply(json::Value(result->string())) : Reply::failure(result.error());
}

Reply reply(const std::optional<std::string>& text) { return views::textOrNull(text); }

// A handler that reads the named text arguments in order (the first missing or mistyped one is
// the error) and hands their values to `body`.
template <typename Body>
Handler withTexts(std::initializer_list<std::string_view> names, Body body) {
    return [names = std::vector<std::string_view>(names), body](const json::Value& args) -> Reply {
        Texts values;
        for (std::string_view name : names) {
            auto value = textArg(args, name);
            if (!value) return Reply::failure(value.error());
            values.push_back(std::move(value).value());
        }
        return body(values);
    };
}

}  // namespace

void addHostCommands(CommandTable& table, const Context& context) {
    auto services = servicesOf(context);
    auto add = [&](std::string name, Handler handler) {
        table.add(std::move(name), [services, handler = std::move(handler)](const json::Value& args) {
            std::lock_guard<std::mutex> held(services->lock);
            return handler(args);
        });
    };
    auto store = std::shared_ptr<host::RecordStore>(services, &services->store);
    const std::filesystem::path dataDir = context.dataDir;

    add("db_is_empty", [store](const json::Value&) { return reply(store->isEmpty()); });
    add("db_read", [store](const json::Value&) { return reply(store->readAllText()); });
    add("db_write", withTexts({"patch"}, [store](const Texts& a) {
        auto patch = host::parsePatch(a[0]);
        return patch ? reply(store->write(*patch)) : Reply::failure(patch.error());
    }));
    add("db_stats", [store](const json::Value&) { return reply(store->statsText()); });
    add("flush_db", [store](const json::Value&) { return reply(store->checkpoint()); });

    add("save_backup", withTexts({"content", "date"}, [dataDir](const Texts& a) {
        return reply(host::saveBackup(dataDir, a[0], a[1]));
    }));
    add("save_receipt", withTexts({"id", "data"}, [dataDir](const Texts& a) {
        return reply(host::saveReceipt(dataDir, a[0], a[1]));
    }));
    add("read_receipt", withTexts({"name"}, [dataDir](const Texts& a) {
        return reply(host::readReceipt(dataDir, a[0]));
    }));
    add("delete_receipt", withTexts({"name"}, [dataDir](const Texts& a) {
        return reply(host::deleteReceipt(dataDir, a[0]));
    }));
    add("purge_receipts",
        [dataDir, store](const json::Value&) { return reply(host::purgeReceipts(dataDir, *store)); });
    add("log_error", withTexts({"entry"}, [dataDir](const Texts& a) {
        return reply(host::appendErrorLog(dataDir, a[0]));
    }));
    add("export_error_log", [dataDir](const json::Value&) { return reply(host::exportErrorLog(dataDir)); });
    add("save_file", withTexts({"content", "filename"}, [](const Texts& a) {
        return reply(host::writeExportFile(a[1], a[0]));
    }));
    add("share_file", [](const json::Value&) {
        return Reply::failure("sharing a file is only implemented on Android");
    });
    add("install_stamp", [](const json::Value&) { return reply(host::installStamp()); });
    add("greet", withTexts({"name"}, [](const Texts& a) {
        return Reply(json::Value("Hello, " + a[0] + "! oxbel is listening."));
    }));
}

}  // namespace oxbel::api
