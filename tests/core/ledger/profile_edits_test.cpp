/*
 * Tests the profile edits. saveProfile validates a form and either returns an error message or a
 * new ledger with the profile list in settings and the affected transactions updated.
 * deleteProfile files that profile's rows back under Unassigned, and deleteProfileQuestion words
 * the confirmation from profileRowCount. holdsHospitalCover and withHospitalCover read and write
 * one settings flag. When no customProfiles are stored, profileList yields the defaults Personal,
 * Contractor and Employee.
 */
#include "core/ledger/profile_edits.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ledger/categories.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::ledger {
namespace {

using testing::ledgerFrom;

// Each transaction as "id:profile" ("id:" for a row without one).
std::string filing(const LedgerData& ledger) {
    std::string out;
    // Rows keep their order, and each entry ends with a space, so the expected strings also end
    // with one.
    for (const TxPtr& tx : items(ledger.transactions)) out += std::string(tx->id) + ":" + std::string(tx->profile) + " ";
    return out;
}

std::string names(const LedgerData& ledger) {
    std::string out;
    // Lists each profile as name/colour/taxType in profileList order, each followed by a space.
    for (const Profile& p : profileList(ledger.settings)) out += p.name + "/" + p.color + "/" + p.taxType + " ";
    return out;
}

// p2 has no profile, and u1 is marked "Unassigned" explicitly. The cases below show that rows with
// no profile are counted as Personal.
constexpr std::string_view kHousehold = R"(
    p1 2025-01-06 expense 10 A {"profile": "Personal"}
    p2 2025-01-07 expense 11 A
    c1 2025-01-08 income 900 A {"profile": "Contractor"}
    u1 2025-01-09 expense 12 A {"profile": "Unassigned"})";

// Each refusal comes back as an error value holding the user-facing message rather than as a
// ledger. An empty oldName means a new profile is being added.
TEST(ProfileSave, RefusalsLeaveTheLedgerAsItWas) {
    const LedgerPtr ledger = ledgerFrom(kHousehold);
    struct Case {
        std::string_view name;
        std::string_view oldName;
        ProfileForm form;
        std::string message;
    } cases[] = {
        {"reserved word", "", {" Unassigned ", "#112233", "salary"},
         "\"Unassigned\" is how Oxbel marks a transaction with no profile, so a profile cannot be called that."},
        {"another profile's name, ignoring case and blanks", "", {" contractor ", "#112233", "business"},
         "There is already a profile called \"contractor\"."},
        {"renaming onto another profile", "Employee", {"Personal", "#112233", "salary"},
         "There is already a profile called \"Personal\"."},
        {"a pasted page", "", {std::string(10000, 'x'), "#112233", "salary"},
         "A profile name can be at most 60 characters."},
        {"a line break inside", "", {"Side\nhustle", "#112233", "salary"},
         "A profile name cannot hold tabs, line breaks or other control characters."},
        {"not a picked colour", "", {"Side", "red", "salary"}, "Choose the colour with the colour picker."},
        {"no income type", "", {"Side", "#112233", "wages"}, "Choose how this profile's income is reported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = saveProfile(ledger, c.oldName, c.form);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), c.message);
    }
}

TEST(ProfileSave, AnEmptyNameDoesNothing) {
    const LedgerPtr ledger = ledgerFrom(kHousehold);
    // A name that is blank after trimming returns success with the very same ledger pointer, not
    // an error.
    const auto saved = saveProfile(ledger, "Personal", {"   ", "#112233", "salary"});
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, ledger);
}

// With no profiles stored, the three defaults are first copied into settings. An edit then
// replaces its entry in place, while a new profile is appended at the end. Renaming rewrites the
// profile of each row filed under the old name.
TEST(ProfileSave, CopiesTheDefaultsThenReplacesOrAppends) {
    struct Case {
        std::string_view name;
        std::string_view oldName;
        ProfileForm form;
        std::string profiles;
        std::string filing;
    } cases[] = {
        {"a new profile goes after the defaults", "", {" Side gig ", "#a1b2c3", "business"},
         "Personal/#60a5fa/salary Contractor/#fbbf24/business Employee/#fbbf24/salary Side gig/#a1b2c3/business ",
         "p1:Personal p2: c1:Contractor u1:Unassigned "},
        {"an edit keeps the name and the rows", "Contractor", {"Contractor", "#000000", "salary"},
         "Personal/#60a5fa/salary Contractor/#000000/salary Employee/#fbbf24/salary ",
         "p1:Personal p2: c1:Contractor u1:Unassigned "},
        {"a renamed profile takes its rows along", "Contractor", {"ABN work", "#fbbf24", "business"},
         "Personal/#60a5fa/salary ABN work/#fbbf24/business Employee/#fbbf24/salary ",
         "p1:Personal p2: c1:ABN work u1:Unassigned "},
        {"renaming Personal moves the rows without a profile too", "Personal", {"Me", "#60a5fa", "salary"},
         "Me/#60a5fa/salary Contractor/#fbbf24/business Employee/#fbbf24/salary ",
         "p1:Me p2:Me c1:Contractor u1:Unassigned "},
        {"a change of case only is the same profile", "Employee", {"employee", "#fbbf24", "salary"},
         "Personal/#60a5fa/salary Contractor/#fbbf24/business employee/#fbbf24/salary ",
         "p1:Personal p2: c1:Contractor u1:Unassigned "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = saveProfile(ledgerFrom(kHousehold), c.oldName, c.form);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(names(**saved), c.profiles);
        EXPECT_EQ(filing(**saved), c.filing);
    }
}

// The edit rewrites name, color and taxType and leaves other members such as "icon" in place. A
// row of another profile keeps its pointer.
TEST(ProfileSave, KeepsMembersItDoesNotKnowAndUntouchedRows) {
    const LedgerPtr ledger = ledgerFrom(R"(
        a 2025-01-06 expense 10 A {"profile": "Solo"}
        b 2025-01-06 expense 10 A {"profile": "Other"}
        settings {"customProfiles": [{"name": "Solo", "color": "#111111", "taxType": "salary", "icon": "star"}, {"name": "Other"}]})");
    const auto saved = saveProfile(ledger, "Solo", {"Duo", "#222222", "business"});
    ASSERT_TRUE(saved);
    EXPECT_EQ(json::stringify((*saved)->settings["customProfiles"]),
              R"([{"name":"Duo","color":"#222222","taxType":"business","icon":"star"},{"name":"Other"}])");
    EXPECT_EQ(items((*saved)->transactions)[1], items(ledger->transactions)[1]) << "a row of another profile is not copied";
}

// The question quotes the row count, using "transaction" for 1 and leaving out the sentence about
// rows at 0. Personal counts 2 because p2 has no profile. After deleting, two of the three
// defaults remain and all four rows survive with new filings.
TEST(ProfileDelete, CountsAsksAndHandsTheRowsBack) {
    struct Case {
        std::string_view profile;
        std::string question;
        std::string filing;
    } cases[] = {
        {"Personal",
         "Delete profile \"Personal\"? 2 transactions will go back to Unassigned. Nothing is deleted, but Tax will "
         "not produce a figure until you reassign them.",
         "p1:Unassigned p2:Unassigned c1:Contractor u1:Unassigned "},
        {"Contractor",
         "Delete profile \"Contractor\"? 1 transaction will go back to Unassigned. Nothing is deleted, but Tax will "
         "not produce a figure until you reassign them.",
         "p1:Personal p2: c1:Unassigned u1:Unassigned "},
        {"Employee", "Delete profile \"Employee\"?", "p1:Personal p2: c1:Contractor u1:Unassigned "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const LedgerPtr ledger = ledgerFrom(kHousehold);
        EXPECT_EQ(deleteProfileQuestion(c.profile, profileRowCount(*ledger, c.profile)), c.question);
        const LedgerPtr after = deleteProfile(ledger, c.profile);
        EXPECT_EQ(filing(*after), c.filing);
        EXPECT_EQ(profileList(after->settings).size(), 2u);
        EXPECT_EQ(items(after->transactions).size(), 4u) << "nothing is deleted";
    }
    const LedgerPtr ledger = ledgerFrom(kHousehold);
    // An unknown profile returns the same pointer.
    EXPECT_EQ(deleteProfile(ledger, "Nobody"), ledger) << "a profile that is gone changes nothing";
}

// The cover counts as held when the flag is absent, true or null; only a stored false turns it
// off. withHospitalCover writes the flag both ways.
TEST(HospitalCover, HeldUnlessStoredAsFalse) {
    struct Case {
        std::string_view settings;
        bool held;
    } cases[] = {{"", true}, {R"(settings {"hospitalCover": true})", true}, {R"(settings {"hospitalCover": null})", true},
                 {R"(settings {"hospitalCover": false})", false}};
    for (const Case& c : cases) EXPECT_EQ(holdsHospitalCover(ledgerFrom(c.settings)->settings), c.held) << c.settings;
    const LedgerPtr off = withHospitalCover(ledgerFrom(""), false);
    EXPECT_FALSE(holdsHospitalCover(off->settings));
    EXPECT_TRUE(holdsHospitalCover(withHospitalCover(off, true)->settings));
}

}  // namespace
}  // namespace oxbel::ledger
