/*
 * Builds, finds, saves and titles loan records in the ledger's loans collection. saveLoan copies
 * each form field that is present onto the stored record, or onto a new one. It then returns a new
 * ledger whose loans list holds the changed record in its old place, or the new record at the end.
 */
#include "core/loans/loan_edits.hpp"

#include "core/ledger/document.hpp"
#include "core/loans/loan.hpp"

namespace oxbel::loans {

json::Value newLoanForm(std::string_view today) {
    json::Object form;
    // Every field starts as an empty string, in kFormFields order; kind, freq and startDate are
    // then given their starting values.
    for (std::string_view field : kFormFields) form.emplace_back(std::string(field), std::string());
    json::Value v(std::move(form));
    v = json::withMember(v, "kind", std::string("mortgage"));
    v = json::withMember(v, "freq", std::string(periods::kMonthly.id));
    return json::withMember(v, "startDate", std::string(today));
}

ledger::RecordPtr findLoan(const ledger::LedgerData& ledger, std::string_view id) {
    for (const ledger::RecordPtr& loan : ledger::items(ledger.loans))
        if (loan->id == id) return loan;
    return nullptr;
}

Result<SavedLoan> saveLoan(const ledger::LedgerPtr& ledger, const json::Value& form, std::string_view newId) {
    using R = Result<SavedLoan>;
    const std::string id(form["id"].asString());
    const ledger::RecordPtr stored = id.empty() ? nullptr : findLoan(*ledger, id);
    // Starting from the stored data keeps the members the form does not carry.
    json::Value data = stored ? stored->data : json::Value(json::Object{{"id", std::string(newId)}});
    for (std::string_view field : kFormFields) {
        const json::Value& value = form[field];
        // An absent field is skipped and leaves the stored member as it was.
        if (value.isNull()) continue;
        // Returning here leaves the ledger untouched, since nothing has been written into it yet.
        if (!value.isString()) return R::failure("The loan's " + std::string(field) + " must be text.");
        data = json::withMember(data, field, json::Value(std::string(value.asString())));
    }
    // A form whose id names no stored loan is saved under newId, not under its own id.
    SavedLoan saved{ledger, stored ? stored->id : std::string(newId), stored != nullptr};
    std::vector<ledger::RecordPtr> next = ledger::items(ledger->loans);
    if (stored) {
        const ledger::RecordPtr changed = ledger::makeRecord(std::move(data));
        for (ledger::RecordPtr& loan : next)
            if (loan == stored) loan = changed;
    } else {
        next.push_back(ledger::makeRecord(std::move(data)));
    }
    saved.ledger = ledger::withCollection(ledger, &ledger::LedgerData::loans, ledger::makeCollection(std::move(next)));
    return saved;
}

std::string loanTitle(const json::Value& loan) {
    const std::string_view name = loan["name"].asString();
    if (!name.empty()) return std::string(name);
    return std::string(kindLabel(loan["kind"].asString()));
}

}  // namespace oxbel::loans
