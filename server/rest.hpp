#pragma once
// The REST tables: select with `eq.` and `gt.` filters, ordering and paging; insert or upsert;
// delete.
//
// Invariants:
// - Table and column names in SQL come only from the allow-list below; a name in a request is
//   looked up there and the list's own text is used. Values always travel as parameters.
// - Every statement runs after `actAs(caller)`, so row-level security limits it to the caller's
//   rows even if a check here were wrong. The checks here come first so refusals read clearly.
// - Rows come back in the requested order with the primary key breaking ties, so `limit`/`offset`
//   pages neither repeat nor skip rows while the table is unchanged.
// - Keyset pages (`order=id.asc&id=gt.<last id>&limit=N`) are read from the primary key's index:
//   a page costs its own rows, however deep into the table it starts.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/auth.hpp"
#include "server/database.hpp"
#include "server/reply.hpp"

namespace oxbel::sync {

using Query = std::vector<std::pair<std::string, std::string>>;

inline constexpr int kMaxRowsPerRequest = 1000;

class Rest {
public:
    explicit Rest(Database& db) : db_(db) {}

    Reply select(const Caller& caller, std::string_view table, const Query& query);
    Reply upsert(const Caller& caller, std::string_view table, const Query& query, std::string_view prefer,
                 const std::string& body);
    Reply remove(const Caller& caller, std::string_view table, const Query& query);

private:
    Database& db_;
};

}  // namespace oxbel::sync
