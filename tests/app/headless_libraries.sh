#!/usr/bin/env bash
# A headless command maps only what it uses: a category report loads no PDF library, no keyring
# library and no window toolkit, while an import of a PDF loads the PDF module from beside the
# executable and answers with the reader's own verdict on the file.
# Usage: headless_libraries.sh OXBEL
set -euo pipefail
oxbel="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The dynamic linker names every object it loads, dlopen'd or not, on standard error.
loaded() { grep -oE 'file=[^ ]+' "$1" | sed 's/^file=//' | sort -u; }

LD_DEBUG=files "$oxbel" report categories --data-dir "$scratch/data" >"$scratch/report.out" 2>"$scratch/report.err"
loaded "$scratch/report.err" >"$scratch/report.libs"
grep -q 'libsqlite3' "$scratch/report.libs" || { echo "the linker's trace names no library:"; cat "$scratch/report.err"; exit 1; }
if grep -E 'libpoppler|liboxbel_pdf|libsecret|libglib|libgio|libgtk|libwebkit|libcurl' "$scratch/report.libs"; then
  echo "a headless report mapped the libraries above"
  exit 1
fi

printf '%%PDF-1.4\nnot a statement\n' >"$scratch/broken.pdf"
status=0
LD_DEBUG=files "$oxbel" import --data-dir "$scratch/data" --account Everyday "$scratch/broken.pdf" \
  >"$scratch/import.out" 2>"$scratch/import.err" || status=$?
[ "$status" -eq 1 ] || { echo "import of a damaged PDF answered $status"; cat "$scratch/import.err"; exit 1; }
loaded "$scratch/import.err" | grep -q "$(dirname "$(readlink -f "$oxbel")")/liboxbel_pdf.so" ||
  { echo "the PDF module was not loaded from beside the executable"; exit 1; }
grep -q "This PDF could not be opened: it is damaged or not a PDF." "$scratch/import.err" ||
  { echo "no verdict of the PDF reader:"; grep -v '^ *[0-9]*:' "$scratch/import.err"; exit 1; }
echo "headless libraries test passed"
