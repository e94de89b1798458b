/*
 * Brings the database to its expected layout and keeps the server's generated secrets.
 * `applySchema` runs the fixed statements and then the row-level security set-up for each client
 * table inside a single `transact` call. The first statement that fails stops the loop, and its
 * error is returned with a prefix. Every statement is written to succeed again on a later start,
 * and each policy is dropped and recreated, so each start installs the current `policyFor` text.
 * `serverSecret` stores a random value under a name once and returns that stored value on every
 * later call.
 */
#include "server/schema.hpp"

#include "server/crypto.hpp"

namespace oxbel::sync {

namespace {

// One transaction-wide advisory lock keeps two servers starting at once from racing.
constexpr const char* kStatements[] = {
    "SELECT pg_advisory_xact_lock(7305021)",
    "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'oxbel_sync_user') THEN "
    "CREATE ROLE oxbel_sync_user NOLOGIN NOBYPASSRLS; END IF; END $$",
    "DO $$ BEGIN IF NOT pg_has_role(current_user, 'oxbel_sync_user', 'MEMBER') THEN "
    "EXECUTE format('GRANT oxbel_sync_user TO %I', current_user); END IF; END $$",
    "CREATE SCHEMA IF NOT EXISTS oxbel_auth",
    "REVOKE ALL ON SCHEMA oxbel_auth FROM PUBLIC",
    "CREATE TABLE IF NOT EXISTS oxbel_auth.server_secrets ("
    " name text PRIMARY KEY, value text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS oxbel_auth.users ("
    " id uuid PRIMARY KEY, email text NOT NULL UNIQUE, password_hash text,"
    " email_confirmed_at timestamptz, created_at timestamptz NOT NULL DEFAULT now(),"
    " updated_at timestamptz NOT NULL DEFAULT now())",
    // One live code per address and purpose; only its hash is kept.
    "CREATE TABLE IF NOT EXISTS oxbel_auth.codes ("
    " email text NOT NULL, purpose text NOT NULL, code_hash text NOT NULL,"
    " expires_at timestamptz NOT NULL, attempts int NOT NULL DEFAULT 0,"
    " PRIMARY KEY (email, purpose))",
    "CREATE TABLE IF NOT EXISTS oxbel_auth.code_sends ("
    " email text NOT NULL, sent_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX IF NOT EXISTS code_sends_by_email ON oxbel_auth.code_sends (email, sent_at)",
    "CREATE TABLE IF NOT EXISTS oxbel_auth.sign_in_failures ("
    " email text NOT NULL, failed_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX IF NOT EXISTS sign_in_failures_by_email ON oxbel_auth.sign_in_failures (email, failed_at)",
    // `method` is how the session was opened: password, code or recovery.
    "CREATE TABLE IF NOT EXISTS oxbel_auth.sessions ("
    " id uuid PRIMARY KEY, user_id uuid NOT NULL REFERENCES oxbel_auth.users ON DELETE CASCADE,"
    " method text NOT NULL, aal text NOT NULL DEFAULT 'aal1',"
    " created_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS oxbel_auth.refresh_tokens ("
    " token_hash text PRIMARY KEY,"
    " session_id uuid NOT NULL REFERENCES oxbel_auth.sessions ON DELETE CASCADE,"
    " used boolean NOT NULL DEFAULT false, created_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS oxbel_auth.factors ("
    " id uuid PRIMARY KEY, user_id uuid NOT NULL REFERENCES oxbel_auth.users ON DELETE CASCADE,"
    " friendly_name text NOT NULL DEFAULT '', secret text NOT NULL, status text NOT NULL,"
    " last_step bigint NOT NULL DEFAULT -1, created_at timestamptz NOT NULL DEFAULT now(),"
    " updated_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS oxbel_auth.challenges ("
    " id uuid PRIMARY KEY, factor_id uuid NOT NULL REFERENCES oxbel_auth.factors ON DELETE CASCADE,"
    " expires_at timestamptz NOT NULL)",

    "CREATE TABLE IF NOT EXISTS public.records ("
    " user_id uuid NOT NULL REFERENCES oxbel_auth.users ON DELETE CASCADE, id text NOT NULL,"
    " collection text NOT NULL, data jsonb NOT NULL DEFAULT '{}',"
    " updated_at timestamptz NOT NULL DEFAULT now(), deleted_at timestamptz,"
    " PRIMARY KEY (user_id, id))",
    "CREATE TABLE IF NOT EXISTS public.user_settings ("
    " user_id uuid PRIMARY KEY REFERENCES oxbel_auth.users ON DELETE CASCADE,"
    " data jsonb NOT NULL DEFAULT '{}', updated_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS public.crypto_meta ("
    " user_id uuid PRIMARY KEY REFERENCES oxbel_auth.users ON DELETE CASCADE,"
    " salt text, wrapped_key jsonb, updated_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS public.bank_feed_events ("
    " user_id uuid PRIMARY KEY REFERENCES oxbel_auth.users ON DELETE CASCADE,"
    " last_event jsonb, last_event_at timestamptz)",
    "CREATE TABLE IF NOT EXISTS public.storage_objects ("
    " bucket text NOT NULL, name text NOT NULL,"
    " user_id uuid NOT NULL REFERENCES oxbel_auth.users ON DELETE CASCADE, id uuid NOT NULL,"
    " content_type text NOT NULL, size bigint NOT NULL, bytes bytea NOT NULL,"
    " created_at timestamptz NOT NULL DEFAULT now(), updated_at timestamptz NOT NULL DEFAULT now(),"
    " PRIMARY KEY (bucket, name))",
    "GRANT USAGE ON SCHEMA public TO oxbel_sync_user",
    "GRANT SELECT, INSERT, UPDATE, DELETE ON public.records, public.user_settings, public.crypto_meta,"
    " public.storage_objects TO oxbel_sync_user",
    "GRANT SELECT ON public.bank_feed_events TO oxbel_sync_user",
};

// Each name here gets row-level security and the owner_only policy, and the policy refers to
// `user_id`, so every table listed must have that column. A new client table that is missing from
// this list gets no policy.
constexpr const char* kOwnedTables[] = {"records", "user_settings", "crypto_meta", "bank_feed_events",
                                        "storage_objects"};

// `current_setting(..., true)` yields NULL when the setting is absent, and NULLIF turns an empty
// setting into NULL too. `user_id = NULL` is never true, so a transaction with no user set sees
// and writes no rows.
constexpr const char* kCurrentUser = "NULLIF(current_setting('oxbel.user_id', true), '')::uuid";

// The same condition is used for USING, which covers rows read, updated or deleted, and for WITH
// CHECK, which covers rows written. A caller therefore can neither see nor create another user's
// row.
std::string policyFor(const std::string& table) {
    std::string check = std::string("user_id = ") + kCurrentUser;
    // Storage rows must also sit in the owner's folder: for a name such as `u1/r.jpg` the first
    // segment `u1` must equal `user_id` written as text.
    if (table == "storage_objects") check += " AND split_part(name, '/', 1) = user_id::text";
    return "CREATE POLICY owner_only ON public." + table + " USING (" + check + ") WITH CHECK (" + check + ")";
}

}  // namespace

Status applySchema(Database& db) {
    // The advisory lock taken by the first statement is scoped to this transaction, so a second
    // server starting at once waits until this whole loop ends.
    auto applied = db.transact<Unit>([](Transaction& tx) -> Status {
        for (const char* statement : kStatements) {
            if (auto r = tx.run(statement); !r) return failure(r.error());
        }
        for (std::string table : kOwnedTables) {
            // FORCE makes the policies apply to the table's owner as well. The policy is dropped
            // before it is created because CREATE POLICY fails if the policy already exists.
            for (std::string statement :
                 {"ALTER TABLE public." + table + " ENABLE ROW LEVEL SECURITY",
                  "ALTER TABLE public." + table + " FORCE ROW LEVEL SECURITY",
                  "DROP POLICY IF EXISTS owner_only ON public." + table, policyFor(table)}) {
                if (auto r = tx.run(statement); !r) return failure(r.error());
            }
        }
        return success();
    });
    if (!applied) return failure("could not apply the database schema: " + applied.error());
    return success();
}

// A fresh random value is generated on every call, but it is stored only if the name is new.
Result<std::string> serverSecret(Database& db, const std::string& name, std::size_t bytes) {
    return db.transact<std::string>([&](Transaction& tx) -> Result<std::string> {
        // The conflict branch rewrites the name to its own value only so that RETURNING still
        // yields the existing row. DO NOTHING would return no row, so a second call would get no
        // value back. Once the secret is stored, later calls return the stored value and discard
        // the newly generated one.
        auto stored = tx.run(
            "INSERT INTO oxbel_auth.server_secrets (name, value) VALUES ($1, $2) "
            "ON CONFLICT (name) DO UPDATE SET name = EXCLUDED.name RETURNING value",
            {text(name), text(encodeBase64Url(randomBytes(bytes)))});
        if (!stored) return Result<std::string>::failure(stored.error());
        return stored->scalar();
    });
}

}  // namespace oxbel::sync
