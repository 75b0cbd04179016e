#!/bin/sh
# The built mtsim-lote as a shell runs it: exit codes, nothing written on a refusal, UTF-8 on the
# terminal, and its diagrams accepted by Graphviz.
# Usage: end_to_end.sh MTSIM_LOTE EXAMPLES_FOLDER SCRATCH_FOLDER
set -u
lote=$1
examples=$2
scratch=$3
failures=0

fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# expect CODE DESCRIPTION -- COMMAND...: the exit code must be CODE.
expect() {
  code=$1; what=$2; shift 3
  "$@" >"$scratch/out" 2>"$scratch/err"
  got=$?
  [ "$got" -eq "$code" ] || fail "$what: exit $got, expected $code ($(cat "$scratch/err"))"
}

rm -rf "$scratch" && mkdir -p "$scratch/work" || exit 1
cd "$scratch/work" || exit 1

expect 0 "help" -- "$lote" --help
grep -q "califica" "$scratch/out" || fail "help lists the commands"
expect 0 "version" -- "$lote" --version
expect 0 "command help" -- "$lote" ejecuta --help

expect 0 "run" -- "$lote" ejecuta "$examples/VedOD-Incremento_binario.trn" "<1011>"
grep -q "acepta en 8 pasos" "$scratch/out" || fail "run prints its result"
expect 0 "a Latin letter goes in and out as UTF-8" -- \
  "$lote" ejecuta "$examples/VedOD-Incremento_binario.trn" "<ñ1>" --formato csv
grep -q "^<ñ1>,1,aborta" "$scratch/out" || fail "UTF-8 out: $(cat "$scratch/out")"

printf '<0110> acepta 14\n<10> rechaza\n' >"$scratch/casos"
expect 0 "all cases pass" -- "$lote" prueba "$examples/VedOD-Palindromo.trn" "$scratch/casos"
grep -q "^2 passed, 0 failed$" "$scratch/out" || fail "summary line"
printf '<0110> rechaza\n' >"$scratch/malos"
expect 1 "a case fails" -- "$lote" prueba "$examples/VedOD-Palindromo.trn" "$scratch/malos"

# Refusals: exit 2, one ERROR line, nothing on standard output, no file left behind.
for args in "corre" "ejecuta" "ejecuta $scratch/VedOD-no.trn <1>" \
            "ejecuta $examples/VedOD-Palindromo.trn <1111111111111111111111111111>" \
            "convierte $scratch/VedOD-no.trn x.txt" "convierte $examples/VedOD-Palindromo.trn x.dat" \
            "diagrama $examples/RE_Duvodizid_Ayuda.txt.trn" "califica $scratch/no-casos ."; do
  # shellcheck disable=SC2086
  expect 2 "$args" -- "$lote" $args
  [ -s "$scratch/out" ] && fail "$args wrote to standard output"
  [ "$(wc -l <"$scratch/err")" -ge 1 ] && grep -q "^ERROR: " "$scratch/err" || fail "$args: no ERROR line"
  [ -z "$(ls -A .)" ] || fail "$args left files: $(ls -A .)"
done

expect 0 "convert" -- "$lote" convierte "$examples/VedOD-Palindromo.trn" VedOD-p.txt
cmp -s VedOD-p.txt "$examples/VedOD-Palindromo.txt" || fail "converted text differs"
expect 2 "no overwrite" -- "$lote" convierte "$examples/VedOD-Palindromo.trn" VedOD-p.txt
expect 0 "forced overwrite" -- "$lote" convierte "$examples/VedOD-Palindromo.trn" VedOD-p.txt --forzar
rm -f VedOD-p.txt

for machine in "$examples"/VedOD-*.trn; do
  "$lote" diagrama "$machine" >"$scratch/dot" || fail "diagram of $machine"
  dot -Tsvg "$scratch/dot" >"$scratch/svg" 2>"$scratch/err" || fail "dot refuses $machine: $(cat "$scratch/err")"
  grep -q "<svg" "$scratch/svg" || fail "no SVG for $machine"
done

[ "$failures" -eq 0 ] && echo "all end-to-end checks passed"
exit "$failures"
