#!/usr/bin/env bash
# Checks that oxbel's figures for a data directory equal hledger's for a journal of the same
# ledger, to the cent: spending per category in each period given (all, or fy2024 for FY 2024-25)
# and every account's balance. Accounts the journal does not name must hold nothing.
#
# Usage: same_figures.sh OXBEL DATA_DIR JOURNAL PERIOD...   (exit 1 on any difference)
set -euo pipefail
oxbel=$1
data=$2
journal=$3
shift 3
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# oxbel's CSV ("Groceries",12.34 with CR LF) and hledger's ("Expenses:Groceries","12.34") as
# name,amount lines in one order.
oxbel_rows() { tail -n +2 | tr -d '\r' | sed -E 's/^"([^"]*)",/\1,/' | sort; }
hledger_rows() { tail -n +2 | sed -E 's/^"[A-Za-z]+:([^"]*)","([^"]*)"$/\1,\2/' | sort; }
same() {  # label expected actual
  if diff -u "$2" "$3" >"$work/diff"; then
    echo "ok: $1 ($(wc -l <"$2") rows)"
  else
    echo "MISMATCH: $1 (- hledger, + oxbel)"
    cat "$work/diff"
    failures=$((failures + 1))
  fi
}

for period in "$@"; do
  window=()
  [[ $period =~ ^fy([0-9]{4})$ ]] && window=(-b "${BASH_REMATCH[1]}-07-01" -e "$((BASH_REMATCH[1] + 1))-07-01")
  hledger -f "$journal" balance '^Expenses:' "${window[@]}" --flat -N -O csv | hledger_rows >"$work/expected"
  "$oxbel" report categories --data-dir "$data" --period "$period" | oxbel_rows >"$work/actual"
  same "spending per category, $period" "$work/expected" "$work/actual"
done

hledger -f "$journal" balance '^(Assets|Liabilities):' --flat -N -O csv | hledger_rows >"$work/expected"
"$oxbel" report balances --data-dir "$data" | oxbel_rows >"$work/all"
awk -F, 'NR == FNR { named[$1] = 1; next } $1 in named' "$work/expected" "$work/all" >"$work/actual"
awk -F, 'NR == FNR { named[$1] = 1; next } !($1 in named) && $2 != "0.00"' "$work/expected" "$work/all" >"$work/others"
same "account balances" "$work/expected" "$work/actual"
if [ -s "$work/others" ]; then
  echo "MISMATCH: accounts the journal does not name hold money:"
  cat "$work/others"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
