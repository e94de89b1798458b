#!/usr/bin/env bash
# The correctness oracle. A generated ledger of 2,000 transactions goes into oxbel the way a person
# would put it there: each account's bank statement imported through the command line, the
# transfers linked, each merchant filed under its category. Then oxbel's spending per category in
# every financial year, and every account's balance, must equal hledger's figures for the same
# ledger written as a journal, to the cent.
#
# Usage: oracle_test.sh OXBEL GENERATE_LEDGER
set -euo pipefail
oxbel=$1
generate=$2
command -v hledger >/dev/null || { echo "oracle: hledger is missing (scripts/install-deps installs it)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gen=$work/generated
data=$work/data
export LC_ALL=C.UTF-8

"$generate" --out "$gen" --transactions 2000 --years 3 --seed 7 >/dev/null
journal=$gen/ledger.journal
# The generator is deterministic: the same arguments give the same files.
"$generate" --out "$work/again" --transactions 2000 --years 3 --seed 7 >/dev/null
diff -r "$gen" "$work/again" >/dev/null || { echo "the generator gave different files for the same seed"; exit 1; }

ox() { "$oxbel" "$@" --data-dir "$data"; }

# Import every statement; the counts must add up to every row generated.
imported=0
while IFS=, read -r account _ file; do
  line=$(ox import --account "$account" "$gen/$file" | tail -n 1)
  count=$(sed -E 's/.*: imported ([0-9]+), skipped 0 already present$/\1/' <<<"$line")
  [[ $count =~ ^[0-9]+$ ]] || { echo "unexpected import output: $line"; exit 1; }
  imported=$((imported + count))
done < <(tail -n +2 "$gen/accounts.csv")
[ "$imported" -eq 2000 ] || { echo "imported $imported of 2000 rows"; exit 1; }
echo "ok: imported 2000 rows from $(($(wc -l <"$gen/accounts.csv") - 1)) statements"

# The same statement again adds nothing.
first=$(sed -n 2p "$gen/accounts.csv")
again=$(ox import --account "${first%%,*}" "$gen/${first##*,}")
[[ $again == *": imported 0, skipped "*" already present" ]] || { echo "second import: $again"; exit 1; }

# Every planned transfer, and nothing else, is linked.
transfers=$(grep -c '^[0-9-]* Transfer from ' "$journal")
linked=$(ox link-transfers)
[ "$linked" = "linked $transfers" ] || { echo "expected linked $transfers, got: $linked"; exit 1; }
echo "ok: $linked"

ox categorise "$gen/merchants.csv" >/dev/null

periods=()
for fy in $(seq 2021 2025); do periods+=("fy$fy"); done
"$(dirname "$0")/same_figures.sh" "$oxbel" "$data" "$journal" "${periods[@]}" all
