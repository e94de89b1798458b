// generate_ledger --out DIR [--transactions N] [--seed S] [--years Y] [--one-statement FILE]
//
// Writes a made-up household ledger for benchmarks and the correctness oracle: one bank statement
// CSV per account (accounts.csv says which is which), the same ledger as "ledger.journal" for
// plain-text accounting tools, and "merchants.csv", the category each merchant is filed under.
// With --one-statement it writes only FILE: every row of the ledger as a single statement, for
// timing the import of one long statement. The same arguments always give the same files.

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/dates.hpp"
#include "core/periods/periods.hpp"
#include "tools/generate_ledger/ledger_files.hpp"
#include "tools/generate_ledger/ledger_plan.hpp"

namespace fs = std::filesystem;

namespace {

// Printed for any argument error, with exit status 2.
constexpr const char* kUsage =
    "Usage: generate_ledger --out DIR [--transactions N] [--seed S] [--years Y] [--one-statement FILE]\n"
    "  --transactions N   statement rows in all (default 2000)\n"
    "  --seed S           the seed of the made-up ledger (default 1)\n"
    "  --years Y          financial years ending with FY 2024-25 (default: about 2,500 rows a\n"
    "                     year, 3 to 20 years)\n"
    "  --one-statement FILE  write only FILE in DIR: every row as one statement, in the first\n"
    "                     account's layout\n";

// The whole text must be a number: "12a" fails, and from_chars rejects "-3" for an unsigned type.
template <typename T>
std::optional<T> wholeNumber(const std::string& text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Arguments {
    generator::Options options;
    fs::path out;
    std::string oneStatement;  // "" for the whole ledger's files
};

std::optional<Arguments> parse(const std::vector<std::string>& args) {
    Arguments parsed;
    // Arguments are read as name and value pairs. A later repeat of a name overrides the earlier
    // one.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--out") {
            parsed.out = value;
        } else if (name == "--transactions") {
            auto n = wholeNumber<std::int64_t>(value);
            // At least one row is required.
            if (!n || *n < 1) return std::nullopt;
            parsed.options.transactions = *n;
        } else if (name == "--seed") {
            auto n = wholeNumber<std::uint64_t>(value);
            if (!n) return std::nullopt;
            parsed.options.seed = *n;
        } else if (name == "--years") {
            auto n = wholeNumber<int>(value);
            // Only 1 to 50 years are accepted; 0, the automatic choice, comes from leaving the
            // flag out.
            if (!n || *n < 1 || *n > 50) return std::nullopt;
            parsed.options.years = *n;
        } else if (name == "--one-statement") {
            if (value.empty()) return std::nullopt;
            parsed.oneStatement = value;
        } else {
            return std::nullopt;
        }
    }
    // An odd count means a name without a value. --out is the only required flag.
    if (args.size() % 2 != 0 || parsed.out.empty()) return std::nullopt;
    return parsed;
}

bool writeFile(const fs::path& path, const std::string& content) {
    // Binary mode writes the content without newline translation.
    std::ofstream file(path, std::ios::binary);
    file << content;
    // Closing first means a failure to flush is reflected in the stream state checked next.
    file.close();
    if (!file) std::cerr << "generate_ledger: could not write " << path.string() << '\n';
    return static_cast<bool>(file);
}

std::string heading(const generator::Plan& plan, const generator::Options& options) {
    // The plan's first day is mapped to its financial year for the label.
    const auto first = oxbel::periods::financialYearOf(oxbel::dates::isoText(oxbel::dates::fromDayNumber(plan.firstDay)));
    return "Made up by generate_ledger: seed " + std::to_string(options.seed) + ", " +
           std::to_string(plan.rows.size()) + " transactions, " +
           oxbel::periods::financialYearLabel(*first) + " to " +
           oxbel::periods::financialYearLabel(static_cast<int>(generator::kLastYear)) + ".";
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> args = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!args) {
        std::cerr << kUsage;
        return 2;
    }
    const int years = generator::planYears(args->options);
    // Checked here because makePlan throws when the row count is too small.
    if (args->options.transactions < generator::scheduledRows(years)) {
        std::cerr << "generate_ledger: " << years << " years of regular payments take "
                  << generator::scheduledRows(years) << " transactions; ask for more or fewer years\n";
        return 2;
    }
    const generator::Plan plan = generator::makePlan(args->options);
    std::error_code error;
    // The error_code overload reports failure instead of throwing; it also succeeds when the
    // directory already exists.
    fs::create_directories(args->out, error);
    bool written = !error;
    if (!args->oneStatement.empty()) {
        // Exits with 1 when the directory or the file cannot be written.
        if (!written || !writeFile(args->out / args->oneStatement, generator::wholePlanStatement(plan))) return 1;
        std::cout << plan.rows.size() << " rows in " << args->oneStatement << '\n';
        return 0;
    }
    // Stops at the first statement that fails to write.
    for (std::size_t a = 0; written && a < generator::accounts().size(); ++a)
        written = writeFile(args->out / generator::accounts()[a].file, generator::statementFile(plan, a));
    const std::string title = heading(plan, args->options);
    // && short-circuits, so the later files are not written after a failure.
    written = written && writeFile(args->out / "ledger.journal", generator::journalFile(plan, title)) &&
              writeFile(args->out / "merchants.csv", generator::merchantKeyFile(plan)) &&
              writeFile(args->out / "accounts.csv", generator::accountListFile());
    if (!written) {
        std::cerr << "generate_ledger: could not write to " << args->out.string() << '\n';
        return 1;
    }
    std::cout << title << '\n';
    return 0;
}
