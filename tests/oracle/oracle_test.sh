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
failures=0

"$generate" --out "$gen" --transactions 2000 --years 3 --seed 7 >/dev/null
journal=$gen/ledger.journal

ox() { "$oxbel" "$@" --data-dir "$data"; }
# oxbel's CSV ("Groceries",12.34 with CR LF) and hledger's ("Expenses:Groceries","12.34") as
# name,amount lines in one order.
oxbel_rows() { tail -n +2 | tr -d '\r' | sed -E 's/^"([^"]*)",/\1,/' | sort; }
hledger_rows() { tail -n +2 | sed -E 's/^"[A-Za-z]+:([^"]*)","([^"]*)"$/\1,\2/' | sort; }
same() {  # label expected actual
  if diff -u "$2" "$3" >"$work/diff"; then
    echo "ok: $1 ($(wc -l <"$2") rows)"
  else
    echo "MISMATCH: $1 (- hledger, + oxbel)"; cat "$work/diff"; failures=$((failures + 1))
  fi
}

# Import every statement; the counts must add up to every row generated.
imported=0
while IFS=, read -r account kind file; do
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

for fy in $(seq 2021 2025); do
  hledger -f "$journal" balance '^Expenses:' -b "$fy-07-01" -e "$((fy + 1))-07-01" --flat -N -O csv | hledger_rows >"$work/expected"
  ox report categories --period "fy$fy" | oxbel_rows >"$work/actual"
  same "spending per category in FY $fy" "$work/expected" "$work/actual"
done

hledger -f "$journal" balance '^(Assets|Liabilities):' --flat -N -O csv | hledger_rows >"$work/expected"
ox report balances | oxbel_rows >"$work/all-balances"
awk -F, 'NR == FNR { generated[$1] = 1; next } $1 in generated' "$work/expected" "$work/all-balances" >"$work/actual"
awk -F, 'NR == FNR { generated[$1] = 1; next } !($1 in generated) && $2 != "0.00"' "$work/expected" "$work/all-balances" >"$work/others"
same "account balances" "$work/expected" "$work/actual"
if [ -s "$work/others" ]; then
  echo "MISMATCH: accounts the statements never touched hold money:"; cat "$work/others"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
